/*
 * Sets real environment variables and checks how EnvSetting reads them as text, numbers, booleans,
 * colours and category sets. A setting looks up its prefixed key on each read and uses its default
 * text only when the variable is unset. The environment belongs to the whole process, so these
 * tests must not run while another thread reads or changes it.
 */
#include "foundation/EnvSetting.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace game {
namespace {

// Sets (or, with nullptr, unsets) an environment variable for the life of the
// guard.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const char* value) : name_(name) {
        // The old text is copied before the variable changes, since the pointer from getenv may
        // stop being valid once setenv or unsetenv runs.
        if (const char* old = std::getenv(name.c_str())) old_ = old;
        if (value != nullptr) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    // Guards on one variable must end in the reverse order of their creation, as scopes make them
    // do; otherwise an older guard's value would be overwritten by a later one's.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
    // Empty means the variable did not exist, which differs from existing with empty text: the
    // first is unset again, the second is set back to "".
    std::optional<std::string> old_;
};

TEST(EnvSettingTest, VariableWinsOverTheDefault) {
    EnvSetting withDefault("ProbeSetting", "fallback");
    EnvSetting without("ProbeAbsent", std::nullopt);
    EXPECT_EQ(withDefault.key(), "EnvSetting_ProbeSetting");
    EXPECT_EQ(EnvSetting::MakeKey("X"), "EnvSetting_X");
    {
        ScopedEnv unset(withDefault.key(), nullptr);
        EXPECT_EQ(withDefault.Text(), "fallback");
        EXPECT_EQ(without.Text(), std::nullopt);
        EXPECT_EQ(without.ToString(), "");
    }
    ScopedEnv set(withDefault.key(), "from the environment");
    EXPECT_EQ(withDefault.Text(), "from the environment") << "read when asked, not cached";
    ScopedEnv empty(without.key(), "");
    EXPECT_EQ(without.Text(), "") << "a variable set to nothing is still set";
}

TEST(EnvSettingTest, BuiltInDefaults) {
    EXPECT_EQ(EnvSetting::TraceCategories().defaultText(), std::nullopt);
    EXPECT_EQ(EnvSetting::DataFolder().defaultText(), std::nullopt);
    EXPECT_EQ(EnvSetting::NameSeparator().defaultText(), std::string(EnvSetting::KeySeparator));
    EXPECT_EQ(EnvSetting::DeviceGeneration().defaultText(), "Unknown");
    EXPECT_TRUE(EnvSetting::ActivateSoundPlayers);
}

TEST(EnvSettingTest, TraceCategoryListParsing) {
    const std::string key = EnvSetting::TraceCategories().key();
    struct Case {
        const char* text;
        std::set<TraceCategory> expected;
    };
    // Names match in any letter case, empty pieces between commas are dropped and repeats merge,
    // so ",,rules,,Rules," leaves just Rules.
    const Case cases[] = {
        {nullptr, {}},
        {"", {}},
        {"Scene", {TraceCategory::Scene}},
        {"scene,AUDIO", {TraceCategory::Scene, TraceCategory::Audio}},
        {",,rules,,Rules,", {TraceCategory::Rules}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
        ScopedEnv env(key, c.text);
        EXPECT_EQ(EnvSetting::ParseEnumSet(), c.expected);
    }
    {
        // Spaces around a piece are ignored, and a piece may be a member's number: 3 reads as
        // Input.
        ScopedEnv env(key, " Views , 3");
        EXPECT_EQ(EnvSetting::ParseEnumSet(),
                  (std::set<TraceCategory>{TraceCategory::Views, TraceCategory::Input}))
            << "pieces read as the enumeration parse reads them";
    }
    // A semicolon does not separate, so "Scene;Audio" is one unknown name. In " , ," the first
    // piece is a space, which is not empty and so is parsed and refused.
    for (const char* bad : {"Scene,Nope", "Scene;Audio", " , ,"}) {
        SCOPED_TRACE(bad);
        ScopedEnv env(key, bad);
        EXPECT_THROW(EnvSetting::ParseEnumSet(), engine::FormatException);
    }
}

// Values read from the environment, in the game's one number culture whatever
// the machine's locale.
TEST(EnvSettingTest, TypedValues) {
    EnvSetting probe("ProbeValue", std::nullopt);
    enum class Outcome { Value, Format, Overflow };
    struct Case {
        const char* text;  // nullptr: unset
        Outcome intOutcome;
        int intValue;
        Outcome floatOutcome;
        float floatValue;
        Outcome boolOutcome;
        bool boolValue;
    };
    constexpr Outcome V = Outcome::Value, F = Outcome::Format, O = Outcome::Overflow;
    // A value column counts only where its outcome is V. Integers refuse decimal points, group
    // commas and exponents as format errors, while floats accept all three. Well-formed numbers
    // that are too large overflow instead: 99999999999 is beyond a 32-bit int but fits a float,
    // and 1e39 is beyond the largest float, about 3.4e38. An unset variable with no default is a
    // format error, not zero.
    const Case cases[] = {
        {"42", V, 42, V, 42.0f, F, false},
        {" -7 ", V, -7, V, -7.0f, F, false},
        {"2.5", F, 0, V, 2.5f, F, false},
        {"1,000.5", F, 0, V, 1000.5f, F, false},
        {"1e3", F, 0, V, 1000.0f, F, false},
        {"99999999999", O, 0, V, 99999999999.0f, F, false},
        {"1e39", F, 0, O, 0.0f, F, false},
        {"TRUE", F, 0, F, 0.0f, V, true},
        {" false ", F, 0, F, 0.0f, V, false},
        {"yes", F, 0, F, 0.0f, F, false},
        {"", F, 0, F, 0.0f, F, false},
        {nullptr, F, 0, F, 0.0f, F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text == nullptr ? "(unset)" : c.text);
        ScopedEnv env(probe.key(), c.text);
        // The read is passed as a callable so that it runs inside the chosen branch, where its
        // exception can be caught.
        auto check = [&](Outcome outcome, auto read, auto expected) {
            switch (outcome) {
                case Outcome::Value:
                    EXPECT_EQ(read(), expected);
                    break;
                case Outcome::Format:
                    // Caught by hand instead of with EXPECT_THROW, because the message must be
                    // searched for the variable's key.
                    try {
                        read();
                        ADD_FAILURE() << "no format error";
                    } catch (const engine::FormatException& e) {
                        EXPECT_NE(std::string(e.what()).find(probe.key()), std::string::npos)
                            << "the error names the variable: " << e.what();
                    }
                    break;
                case Outcome::Overflow:
                    EXPECT_THROW(read(), engine::OverflowException);
                    break;
            }
        };
        check(c.intOutcome, [&] { return probe.IntValue(); }, c.intValue);
        check(c.floatOutcome, [&] { return probe.FloatValue(); }, c.floatValue);
        check(c.boolOutcome, [&] { return probe.BoolValue(); }, c.boolValue);
    }
}

TEST(EnvSettingTest, DefaultsParseAndTheColourIsWhite) {
    // Both variables are unset for the test, so the numbers come from the built-in defaults and
    // not from the machine's environment.
    ScopedEnv hold(EnvSetting::HoldTime().key(), nullptr);
    ScopedEnv drag(EnvSetting::DragDistance().key(), nullptr);
    EXPECT_EQ(EnvSetting::HoldTime().IntValue(), 200);
    EXPECT_EQ(EnvSetting::DragDistance().FloatValue(), 2.0f);
    ScopedEnv colour(EnvSetting::ContentFolder().key(), "0.5,0,0,1");
    // The text set above is not white, so the white result shows that ColorValue does not take its
    // channels from it.
    const engine::Color c = EnvSetting::ContentFolder().ColorValue();
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 1.0f);
    EXPECT_EQ(c.a, 1.0f);
}

}  // namespace
}  // namespace game
