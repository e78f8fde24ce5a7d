#include "foundation/EnvSetting.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace game {
namespace {

// Sets (or, with nullptr, unsets) an environment variable for the life of the
// guard.
class ScopedEnv {
public:
    ScopedEnv(const std::string& name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name.c_str())) old_ = old;
        if (value != nullptr) {
            ::setenv(name.c_str(), value, 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }

private:
    std::string name_;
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
    for (const char* bad : {"Scene,Nope", " Scene", "Scene;Audio"}) {
        SCOPED_TRACE(bad);
        ScopedEnv env(key, bad);
        EXPECT_THROW(EnvSetting::ParseEnumSet(), std::invalid_argument);
    }
}

}  // namespace
}  // namespace game
