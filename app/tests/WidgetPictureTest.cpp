// What the widgets look like once the player has used them, drawn by the GL
// renderer: a button under the pointer, a toggle clicked on, a slider
// dragged to 60 % with its value in a text label beside it.
#include <gtest/gtest.h>

#include "app/tests/UiInputFixture.h"
#include "engine/Button.h"
#include "engine/Font.h"
#include "engine/NumberText.h"
#include "engine/RenderTexture.h"
#include "engine/Slider.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "engine/tests/support/RenderTestSupport.h"

namespace game {
namespace {

using engine::Color;
using engine::Rect;

class WidgetPictureTest : public UiInputTest {
protected:
    // Returns the image rather than its object, so that callers can go on to set its raycast flag
    // or stretch it.
    engine::Image* Box(const std::string& name, Rect rect, Color color, engine::Transform* parent = nullptr) {
        auto* image = Place(name, rect, parent)->GetComponent<engine::Image>();
        image->set_color(color);
        return image;
    }
    // A rect transform that fills its parent.
    static engine::RectTransform* Stretch(engine::Image* image) {
        // With the anchors on the parent's corners, sizeDelta is the difference from the parent's
        // size, so zero means exactly as large. The rect given to Box is overwritten by this.
        auto* rt = image->rectTransform();
        rt->set_anchorMin(engine::Vector2::zero());
        rt->set_anchorMax(engine::Vector2::one());
        rt->set_sizeDelta(engine::Vector2::zero());
        rt->set_anchoredPosition(engine::Vector2::zero());
        return rt;
    }
};

TEST_F(WidgetPictureTest, AButtonUnderThePointerAToggleOnAndASliderAtSixtyPercent) {
    GAME_REQUIRE_GL();
    // After the context: opening its window sets the screen to the window's size.
    engine::Screen::SetSize(160, 80);
    engine::Font* font = engine::Font::FindSystemFont("DejaVu Sans");
    if (font == nullptr) GTEST_SKIP() << "DejaVu Sans is not installed";

    // The background covers the whole picture; without raycasts it never stands between the
    // pointer and a widget.
    Box("background", Rect(0, 0, 160, 80), Color(0.15f, 0.15f, 0.18f, 1.0f))->set_raycastTarget(false);
    auto* button = Box("button", Rect(10, 45, 60, 25), Color(0.3f, 0.5f, 0.9f, 1.0f))
                       ->gameObject()->AddComponent<engine::Button>();
    // The tint multiplies the image's own colour: (0.3, 0.5, 0.9) by (1.0, 0.8, 0.5) gives (0.3,
    // 0.4, 0.45).
    engine::ColorBlock colors;
    // The pointer rests on it: its blue is tinted to a grey teal.
    colors.highlightedColor = Color(1.0f, 0.8f, 0.5f, 1.0f);
    // Without a fade the tint is complete as soon as the pointer enters.
    colors.fadeDuration = 0.0f;
    button->set_colors(colors);

    auto* toggle = Box("toggle", Rect(85, 45, 25, 25), Color::white())->gameObject()->AddComponent<engine::Toggle>();
    // The mark sits in the middle of the 25 unit box: 6 + 13 + 6 = 25.
    toggle->set_graphic(Box("check", Rect(6, 6, 13, 13), Color(0.1f, 0.6f, 0.2f, 1.0f), toggle->transform()));

    engine::Image* track = Box("track", Rect(10, 12, 100, 10), Color(0.4f, 0.4f, 0.4f, 1.0f));
    auto* slider = track->gameObject()->AddComponent<engine::Slider>();
    // The two areas are invisible parents as large as the track. The slider moves the anchors of
    // the fill and the handle inside them, so a value maps straight to a share of the track's
    // width.
    engine::Image* fillArea = Box("fill area", Rect(0, 0, 0, 0), Color(0, 0, 0, 0), track->transform());
    Stretch(fillArea);
    fillArea->set_raycastTarget(false);
    engine::Image* fill = Box("fill", Rect(0, 0, 0, 0), Color(0.2f, 0.8f, 0.3f, 1.0f), fillArea->transform());
    slider->set_fillRect(Stretch(fill));
    engine::Image* handleArea = Box("handle area", Rect(0, 0, 0, 0), Color(0, 0, 0, 0), track->transform());
    Stretch(handleArea);
    handleArea->set_raycastTarget(false);
    engine::Image* handle = Box("handle", Rect(0, 0, 0, 0), Color::white(), handleArea->transform());
    auto* handleRect = Stretch(handle);
    // The slider puts both x anchors at the value, which leaves a width of 6; in y the handle
    // still stretches, so it is 10 + 8 = 18 high.
    handleRect->set_sizeDelta({6.0f, 8.0f});
    slider->set_handleRect(handleRect);

    engine::GameObject* labelObject = engine::GameObject::CreateWithRect("label", canvas->transform());
    auto* labelRect = static_cast<engine::RectTransform*>(labelObject->transform());
    // Anchors and pivot at the lower-left corner make the anchored position the label's own
    // corner: it spans x 118 to 158, just inside the 160 wide screen.
    labelRect->set_anchorMin(engine::Vector2::zero());
    labelRect->set_anchorMax(engine::Vector2::zero());
    labelRect->set_pivot(engine::Vector2::zero());
    labelRect->set_anchoredPosition({118.0f, 6.0f});
    labelRect->set_sizeDelta({40.0f, 22.0f});
    auto* label = labelObject->AddComponent<engine::Text>();
    label->set_font(font);
    label->set_fontSize(14);
    label->set_color(Color::white());
    // The label's text is set only from here, so it has to be connected before the drag.
    slider->onValueChanged().AddListener(
        [label = engine::Ref<engine::Text>(label)](float v) { label->set_text(engine::FormatFloat(v)); });

    MouseAt({5, 75});
    Click({97, 57});
    // The press lands on the track at (20 - 10) / 100 = 0.1, clear of the handle at 0; the move to
    // x 70 then gives 0.6.
    Press({20, 17});
    MouseAt({70, 17});
    Release({70, 17});
    // The pointer must end over the button, or its highlight would be missing from the picture.
    MouseAt({40, 57});
    engine::Player::RunFrames(10);  // the check mark's fade is done
    // The states are checked before drawing, so that input that went astray fails here and not as
    // a puzzling picture difference.
    ASSERT_TRUE(toggle->isOn());
    ASSERT_FLOAT_EQ(slider->value(), 0.6f);
    ASSERT_EQ(label->text(), "0.6");

    auto* target = engine::Object::New<engine::RenderTexture>(160, 80, 24);
    engine::testing::RenderScene(target);
    const engine::testing::Picture picture = engine::testing::ReadTarget(target);
    EXPECT_TRUE(engine::testing::MatchesReference(picture, engine::testing::ReferenceFile("app", "widgets-in-use"), 3));
}

}  // namespace
}  // namespace game
