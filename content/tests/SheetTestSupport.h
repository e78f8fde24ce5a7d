// A resources folder of small page textures and sheet texts for the sprite
// tests, with the texture cache and the frame loop reset around each test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/SpriteFrame.h"
#include "engine/MonoBehaviour.h"
#include "engine/Player.h"
#include "engine/Png.h"
#include "engine/Resources.h"
#include "engine/tests/TempFolder.h"

namespace game::testing {

// A component to run the cache's unload routine on.
class CacheHost : public engine::MonoBehaviour {};

class SheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Player::Reset();
        SpriteFrame::ResetCache();
        ASSERT_TRUE(engine::Resources::SetRoot(temp_.path()));
    }
    void TearDown() override {
        SpriteFrame::ResetCache();
        engine::Player::Reset();
        engine::Resources::SetRoot(engine::testing::DemoResources());
    }

    // A width x height page of one colour at the resource path (no extension).
    void WritePage(const std::string& path, int width, int height, std::uint8_t red = 200) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = red;
            rgba[i + 3] = 255;
        }
        std::filesystem::path file = temp_.path() / (path + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(engine::WritePngFile(file, width, height, rgba));
        engine::Resources::Refresh();
    }
    void WriteText(const std::string& path, const std::string& text) {
        temp_.Write(path + ".xml", text);
        engine::Resources::Refresh();
    }

    static SpriteFrame::Attributes FrameAttributes(const std::string& name, std::vector<int> numbers) {
        static const char* const names[] = {"x", "y", "width", "height",
                                            "offset-x", "offset-y", "source-width", "source-height"};
        SpriteFrame::Attributes attributes;
        attributes.Set("name", name);
        for (std::size_t i = 0; i < numbers.size() && i < 8; ++i) {
            attributes.Set(names[i], std::to_string(numbers[i]));
        }
        return attributes;
    }

    engine::testing::TempFolder temp_;
};

}  // namespace game::testing
