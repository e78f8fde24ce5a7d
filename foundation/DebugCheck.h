// A developer's consistency probe: logs when an object reports a suspicious
// state or fails its consistency test.
#pragma once

namespace game {

// What DebugCheck examines: two questions an object answers about itself.
class IDebugCheckTarget {
public:
    virtual ~IDebugCheckTarget() = default;
    // True when the object is in a state worth a look.
    virtual bool IsSuspicious() const = 0;
    // True when the object's own invariants hold.
    virtual bool IsConsistent() const = 0;
};

class DebugCheck {
public:
    static constexpr const char* SuspiciousLine = "Debug check: the target reports a suspicious state";
    static constexpr const char* InconsistentLine = "Debug check: the target failed its consistency test";

    // One log line for a suspicious target, another for an inconsistent one.
    static void Check(const IDebugCheckTarget& target);
};

}  // namespace game
