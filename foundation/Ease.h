// The easing object that content elements and other code hold: an optional
// inner curve (none means linear), and the eleven shared curves that content
// names. The shared curves live for the whole process.
#pragma once

#include "foundation/EaseCurve.h"

#include <string_view>

namespace game {

class Ease {
public:
    // The shared curves in index order; content names them by EaseNames().
    enum class Index {
        Linear,
        SineInOut,
        AccelDecel,
        Reverse,
        SineInOutReverse,
        SineInReverse,
        SineOutReverse,
        SineIn,
        SineOut,
        SoftStart,
        SoftEnd,
    };
    static constexpr int SharedCount = 11;

    Ease() = default;
    explicit Ease(EaseCurvePtr curve) : inner_(std::move(curve)) {}
    virtual ~Ease() = default;

    Ease(const Ease&) = delete;
    Ease& operator=(const Ease&) = delete;

    // t itself when there is no inner curve.
    virtual float Evaluate(float t) const;

    const EaseCurvePtr& Inner() const { return inner_; }

    // The shared curve with that content name (ordinal, case-sensitive), the
    // same object every time; null for a null or unknown name.
    static const Ease* Parse(const char* name);
    static const Ease* Parse(std::string_view name);

    static const Ease& Shared(Index index);
    // The content name of each shared curve, in index order.
    static std::string_view NameOf(Index index);

    static const Ease& Linear() { return Shared(Index::Linear); }
    static const Ease& SineInOut() { return Shared(Index::SineInOut); }
    static const Ease& AccelDecel() { return Shared(Index::AccelDecel); }
    static const Ease& Reverse() { return Shared(Index::Reverse); }
    static const Ease& SineInOutReverse() { return Shared(Index::SineInOutReverse); }
    static const Ease& SineInReverse() { return Shared(Index::SineInReverse); }
    static const Ease& SineOutReverse() { return Shared(Index::SineOutReverse); }
    static const Ease& SineIn() { return Shared(Index::SineIn); }
    static const Ease& SineOut() { return Shared(Index::SineOut); }
    static const Ease& SoftStart() { return Shared(Index::SoftStart); }
    static const Ease& SoftEnd() { return Shared(Index::SoftEnd); }

private:
    EaseCurvePtr inner_;
};

// Linear, except that the first tenth eases in along a sine.
class SoftStartEase final : public Ease {
public:
    float Evaluate(float t) const override;
};

// Linear, except that the last tenth eases out along a sine.
class SoftEndEase final : public Ease {
public:
    float Evaluate(float t) const override;
};

}  // namespace game
