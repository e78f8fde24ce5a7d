#include "app/CreditsRollLayout.h"

#include <string>
#include <string_view>

#include "app/CreditsRoll.h"
#include "app/LanguageFonts.h"
#include "app/Localizer.h"
#include "app/SlidePanel.h"
#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Shadow.h"
#include "engine/Text.h"

namespace game {

using engine::Vector2;

namespace {

const engine::Color kInk(0.16f, 0.13f, 0.1f, 1.0f);
const engine::Color kGlow(1.0f, 1.0f, 1.0f, 1.0f);
const engine::Color kControl(0.36f, 0.3f, 0.24f, 1.0f);
const engine::Color kControlInk(1.0f, 1.0f, 1.0f, 1.0f);
constexpr Vector2 kButtonSize{72.0f, 72.0f};
// The buttons' centres from the middle of the roll's lower edge: side by
// side, clear of the screen's corners (where the book's pages are taken).
constexpr float kButtonApart = 50.0f;
constexpr float kButtonRise = 60.0f;

engine::RectTransform* RectOf(engine::GameObject* object) {
    return static_cast<engine::RectTransform*>(object->transform());
}

void Stretch(engine::RectTransform* rect) {
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({0.0f, 0.0f});
}

// A line template: the page places each clone in a band across the roll
// (its horizontal anchors) centred on the roll's middle line; a line too
// long for the roll wraps and the band grows by its preferred height.
void LineTemplate(std::string_view style, engine::Transform* roll, int fontSize) {
    engine::GameObject* line = engine::GameObject::CreateWithRect(std::string(style), roll);
    engine::RectTransform* band = RectOf(line);
    band->set_anchorMin({0.1f, 0.5f});
    band->set_anchorMax({0.9f, 0.5f});
    auto* text = line->AddComponent<engine::Text>();
    text->set_font(CurrentOrSystemFont());
    text->set_fontSize(fontSize);
    text->set_color(kInk);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_verticalOverflow(engine::VerticalWrapMode::Overflow);
    text->set_raycastTarget(false);
    // Two light shadows, the second copying the first, give a halo on
    // every side, which keeps the dark ink readable over the pictures; the
    // page fades the first with its line, both fade with the line's alpha.
    for (Vector2 distance : {Vector2{2.0f, -2.0f}, Vector2{-2.0f, 2.0f}}) {
        auto* shadow = line->AddComponent<engine::Shadow>();
        shadow->set_effectColor(kGlow);
        shadow->set_effectDistance(distance);
    }
}

engine::GameObject* StepButton(const char* name, engine::Transform* roll, Vector2 anchor, Vector2 offset,
                               const char* arrow) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, roll);
    engine::RectTransform* rect = RectOf(object);
    rect->set_anchorMin(anchor);
    rect->set_anchorMax(anchor);
    rect->set_sizeDelta(kButtonSize);
    rect->set_anchoredPosition(offset);
    auto* image = object->AddComponent<engine::Image>();
    image->set_color(kControl);
    auto* button = object->AddComponent<engine::Button>();
    button->set_targetGraphic(image);
    engine::GameObject* label = engine::GameObject::CreateWithRect("Label", object->transform());
    Stretch(RectOf(label));
    auto* text = label->AddComponent<engine::Text>();
    text->set_font(CurrentOrSystemFont());
    text->set_fontSize(40);
    text->set_color(kControlInk);
    text->set_alignment(engine::TextAnchor::MiddleCenter);
    text->set_raycastTarget(false);
    text->set_text(arrow);
    return object;
}

}  // namespace

CreditsRoll* BuildCreditsRoll(const char* name, engine::Transform* parent) {
    engine::GameObject* go = engine::GameObject::CreateWithRect(name, parent);
    Stretch(RectOf(go));
    // Raycast so that, over the menu, a tap beside the buttons stays on
    // the roll rather than reaching the controls below it.
    go->AddComponent<engine::RawImage>();
    LineTemplate(CreditsRoll::DefaultStyle, go->transform(), 26);
    LineTemplate("Heading", go->transform(), 38);
    auto* roll = go->AddComponent<CreditsRoll>();
    const engine::Ref<CreditsRoll> self(roll);
    engine::GameObject* next =
        StepButton("Next", go->transform(), {0.5f, 0.0f}, {kButtonApart, kButtonRise}, ">");
    engine::GameObject* back = StepButton("Back", go->transform(), {0.5f, 0.0f}, {-kButtonApart, kButtonRise}, "<");
    next->GetComponent<engine::Button>()->onClick().AddListener([self] {
        if (CreditsRoll* r = self.Get()) r->OnNext();
    });
    back->GetComponent<engine::Button>()->onClick().AddListener([self] {
        if (CreditsRoll* r = self.Get()) r->OnBack();
    });
    roll->SetButtons(next, back);
    go->SetActive(false);
    return roll;
}

}  // namespace game
