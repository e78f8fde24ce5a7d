/*
 * Runs DebugCheck on each combination of the two flags a target can report and reads the captured
 * log to see which lines were written.
 */
#include "foundation/DebugCheck.h"

#include <gtest/gtest.h>

#include "engine/Debug.h"

namespace game {
namespace {

struct Target : IDebugCheckTarget {
    bool suspicious;
    bool consistent;
    Target(bool s, bool c) : suspicious(s), consistent(c) {}
    bool IsSuspicious() const override { return suspicious; }
    bool IsConsistent() const override { return consistent; }
};

TEST(DebugCheckTest, LogsOneLinePerFinding) {
    struct Case {
        bool suspicious, consistent;
        bool suspiciousLine, inconsistentLine;
    };
    const Case cases[] = {
        {false, true, false, false},
        {true, true, true, false},
        {false, false, false, true},
        {true, false, true, true},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps lines of an earlier case from satisfying this one.
        engine::LogCapture log;
        DebugCheck::Check(Target(c.suspicious, c.consistent));
        EXPECT_EQ(log.Contains(DebugCheck::SuspiciousLine), c.suspiciousLine);
        EXPECT_EQ(log.Contains(DebugCheck::InconsistentLine), c.inconsistentLine);
        // The total catches extra lines that the two searches above would miss: a suspicious and
        // inconsistent target must give exactly 1 + 1 = 2.
        EXPECT_EQ(log.Count(engine::LogLevel::Info), int(c.suspiciousLine) + int(c.inconsistentLine));
    }
}

}  // namespace
}  // namespace game
