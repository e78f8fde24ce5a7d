// Fixture for UI tests: an overlay canvas on a 400 x 300 screen, helpers to
// add graphics under it, and a graphic that counts its mesh rebuilds.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/Canvas.h"
#include "engine/GameObject.h"
#include "engine/MaskableGraphic.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "engine/StencilMaterial.h"
#include "engine/tests/EngineFixture.h"

namespace engine {

class CountingGraphic : public MaskableGraphic {
public:
    int populates = 0;
    bool fail = false;
    Graphic* touchDuringRebuild = nullptr;

protected:
    void OnPopulateMesh(VertexHelper& vh) override {
        ++populates;
        if (fail) throw std::runtime_error("broken mesh");
        MaskableGraphic::OnPopulateMesh(vh);
        if (touchDuringRebuild != nullptr) touchDuringRebuild->SetVerticesDirty();
    }
};

class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(400, 300);
        canvas = GameObject::CreateWithRect("canvas")->AddComponent<Canvas>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        StencilMaterial::ClearAll();
        Screen::Reset();
    }

    // A new object under parent (the canvas when null) with a graphic of type
    // T covering rect, given in the parent's rectangle from its lower-left
    // corner.
    template <class T>
    T* Add(const std::string& name, Rect rect, Transform* parent = nullptr) {
        GameObject* go = GameObject::CreateWithRect(name, parent != nullptr ? parent : canvas->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->set_anchorMin(Vector2::zero());
        rt->set_anchorMax(Vector2::zero());
        rt->set_pivot(Vector2::zero());
        rt->set_sizeDelta(rect.size());
        rt->set_anchoredPosition(rect.position());
        return go->AddComponent<T>();
    }

    Canvas* canvas = nullptr;
};

}  // namespace engine
