// A drawable kind for the tests of the container drawables: read from
// attributes like any drawable (it registers under its id, so containers
// find it by reference), it gives one record placed by the transform it was
// handed and remembers what it was asked. Its timing answers are settable.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "content/DrawableElement.h"
#include "content/tests/ContentTestSupport.h"
#include "content/tests/RegistryFixture.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector3.h"

namespace game::testing {

class DrawableProbe : public DrawableElement {
public:
    std::string_view GetElementName() const override { return "probe"; }

    bool IsTimed() override { return timed; }
    bool IsStatic() override { return isStatic; }
    int GetComposeMode() override { return composeMode; }
    engine::Vector2 GetAnimatedOffset(float eased) override { return {eased * 100.0f, 0.0f}; }

    DrawRecordList* BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override {
        ++builds;
        seen = transform;
        seenEased = eased;
        seenC1 = c1;
        seenC2 = c2;
        DrawRecordList* list = DrawRecord::NewList();
        for (int i = 0; i < records; ++i) {
            DrawRecord* record = DrawRecord::Acquire();
            record->m_transform = transform;
            record->m_alpha = alpha;
            record->m_label = GetName();
            list->push_back(record);
        }
        return list;
    }

    bool timed = true;
    bool isStatic = false;
    int composeMode = 3;
    int records = 1;
    float alpha = 1.0f;
    int builds = 0;
    engine::Matrix4x4 seen;
    float seenEased = -1.0f;
    float seenC1 = 0.0f;
    float seenC2 = 0.0f;
};

// Rewinds the draw-record pool and empties the id registry around a test.
class DrawableTest : public RegistryTest {
protected:
    void TearDown() override {
        DrawRecord::ReleaseAll();
        RegistryTest::TearDown();
    }

    // A probe named and registered under id, visible and placed at the
    // view's origin unless extra says otherwise.
    static std::shared_ptr<DrawableProbe> Probe(const std::string& id, const std::string& extra = "") {
        std::string attributes = extra;
        for (const char* name : {"anchor", "offset-units", "offset-pixels"}) {
            if (extra.find(std::string(name) + "=") == std::string::npos) {
                attributes += std::string(" ") + name + "=\"0;0\"";
            }
        }
        if (extra.find("visible=") == std::string::npos) attributes += R"( visible="true")";
        auto probe = std::make_shared<DrawableProbe>();
        auto reader = ReaderOn(R"(<probe id=")" + id + R"(" name=")" + id +
                               R"(" format="1" alignment="None" draw-mode="Normal" )" + attributes + "/>");
        EXPECT_TRUE(probe->ReadElement(reader)) << id;
        return probe;
    }

    // A drawable of a factory kind read from its element text.
    static std::shared_ptr<DrawableElement> ReadDrawable(const std::string& text) {
        auto reader = ReaderOn(text);
        return DrawableElement::Create(reader);
    }

    template <class T>
    static std::shared_ptr<T> ReadAs(const std::string& text) {
        std::shared_ptr<DrawableElement> drawable = ReadDrawable(text);
        auto typed = std::dynamic_pointer_cast<T>(drawable);
        EXPECT_NE(typed, nullptr) << text;
        return typed;
    }
};

// The attributes every drawable must carry, with a placement at the view's
// origin.
inline constexpr const char* kDrawableBase =
    R"(format="1" alignment="None" draw-mode="Normal" anchor="0;0" offset-units="0;0" offset-pixels="0;0")";

inline void ExpectPoint(const engine::Matrix4x4& m, engine::Vector3 p, engine::Vector3 expected,
                        float tolerance = 0.0f) {
    const engine::Vector3 got = m.MultiplyPoint(p);
    EXPECT_NEAR(got.x, expected.x, tolerance) << "x of (" << p.x << ", " << p.y << ")";
    EXPECT_NEAR(got.y, expected.y, tolerance) << "y of (" << p.x << ", " << p.y << ")";
    EXPECT_NEAR(got.z, expected.z, tolerance) << "z of (" << p.x << ", " << p.y << ")";
}

}  // namespace game::testing
