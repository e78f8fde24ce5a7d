#include "app/GameMenuLayout.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "app/GameManager.h"
#include "app/GameMenu.h"
#include "app/InvisibleGraphic.h"
#include "app/LanguageFonts.h"
#include "app/LocalizedLabel.h"
#include "app/Localizer.h"
#include "app/VolumeSlider.h"
#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Slider.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "platform/ArabicShaper.h"

namespace game {

using engine::Color;
using engine::Vector2;

namespace {

// Dark ink on the parchment controls, light ink on the menu's wooden panel.
const Color kInk(0.27f, 0.19f, 0.12f, 1.0f);
const Color kLightInk(0.97f, 0.93f, 0.83f, 1.0f);
// What a control shows when its picture is missing from the resources.
const Color kPanelColour(0.25f, 0.2f, 0.15f, 1.0f);
const Color kControlColour(0.93f, 0.88f, 0.77f, 1.0f);
// Dims what lies behind the dialog and the picker, which take every press.
const Color kShade(0.0f, 0.0f, 0.0f, 0.5f);

// The row and list positions count from their container's left edge.
constexpr float kChapterStep = 200.0f;
constexpr float kSlotX0 = 40.0f;
constexpr float kSlotStep = 72.0f;

engine::RectTransform* RectOf(engine::GameObject* object) {
    return static_cast<engine::RectTransform*>(object->transform());
}

// A rect child placed by its centre relative to the parent's centre.
engine::GameObject* Place(const char* name, engine::Transform* parent, Vector2 centre, Vector2 size) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, parent);
    engine::RectTransform* rect = RectOf(object);
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(centre);
    return object;
}

// A rect child spanning its parent, less an inset on every side.
engine::GameObject* Fill(const char* name, engine::Transform* parent, float inset = 0.0f) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, parent);
    engine::RectTransform* rect = RectOf(object);
    rect->set_anchorMin({0.0f, 0.0f});
    rect->set_anchorMax({1.0f, 1.0f});
    rect->set_sizeDelta({-2.0f * inset, -2.0f * inset});
    return object;
}

// The menu's picture of that name (data/resources/menu/); without it the
// image keeps the fallback colour, so a missing file shows as a flat box.
engine::Image* Picture(engine::GameObject* object, std::string_view sprite, Color fallback) {
    auto* image = object->AddComponent<engine::Image>();
    if (engine::Sprite* picture = engine::Resources::Load<engine::Sprite>("menu/" + std::string(sprite))) {
        image->set_sprite(picture);
        image->set_color(Color::white());
    } else {
        image->set_color(fallback);
    }
    return image;
}

engine::Text* Caption(engine::Transform* parent, const std::string& text, Vector2 size, int fontSize, Color ink,
                      engine::Font* font, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    engine::GameObject* object = Place("Label", parent, {0.0f, 0.0f}, size);
    auto* label = object->AddComponent<engine::Text>();
    if (font != nullptr) label->set_font(font);
    label->set_fontSize(fontSize);
    label->set_color(ink);
    label->set_alignment(alignment);
    label->set_raycastTarget(false);
    label->set_text(text);
    return label;
}

// Keeps a row whose positions count from its left edge centred in its
// parent, shrunk to the parent's width when it is wider: the chapter row and
// the save list change their width as they are laid out, and are fitted at
// once, before the frame draws them.
class FitRowToParent : public engine::MonoBehaviour {
protected:
    void OnEnable() override { Fit(); }
    void OnRectTransformDimensionsChange() override { Fit(); }
    void LateUpdate() override { Fit(); }

private:
    void Fit() {
        auto* row = static_cast<engine::RectTransform*>(transform());
        auto* view = dynamic_cast<engine::RectTransform*>(row->parent());
        const float width = row->sizeDelta().x;
        if (view == nullptr || width <= 0.0f) return;
        const float scale = std::min(1.0f, view->rect().width / width);
        row->set_localScale({scale, scale, 1.0f});
        row->set_anchoredPosition({-0.5f * width * scale, 0.0f});
    }
};

// Shrinks a label's font when its text in the current language is wider
// than the label, so long words stay on one line (down to a least size, past
// which the text wraps); measured again only when the text or the font
// changes.
class FitLabelToWidth : public engine::MonoBehaviour {
public:
    void set_baseSize(int size) { baseSize_ = size; }

protected:
    // The save list clones its slots, labels and all; a clone measures anew.
    engine::Component* CreateClone() const override {
        auto* clone = engine::Object::New<FitLabelToWidth>();
        clone->baseSize_ = baseSize_;
        return clone;
    }
    void LateUpdate() override {
        auto* label = GetComponent<engine::Text>();
        if (label == nullptr || (label->text() == fitted_ && label->font() == fittedFont_)) return;
        fitted_ = label->text();
        fittedFont_ = label->font();
        label->set_fontSize(baseSize_);
        const float room = label->rectTransform()->rect().width - 10.0f;
        const float width = label->preferredWidth();
        if (width > room && width > 0.0f) {
            label->set_fontSize(std::max(10, static_cast<int>(static_cast<float>(baseSize_) * room / width)));
        }
    }

private:
    int baseSize_ = 20;
    std::string fitted_;
    engine::Ref<engine::Font> fittedFont_;
};

// A label whose text is a key of the string table: it follows every
// language change, text and font, and keeps to one line.
engine::Text* KeyLabel(engine::Transform* parent, std::string_view key, Vector2 size, int fontSize, Color ink,
                       engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    engine::Text* label = Caption(parent, std::string(key), size, fontSize, ink, CurrentOrSystemFont(), alignment);
    label->gameObject()->AddComponent<LocalizedLabel>();
    // Before the localizer has its fonts, the label keeps the system's face.
    if (label->font() == nullptr) label->set_font(CurrentOrSystemFont());
    label->gameObject()->AddComponent<FitLabelToWidth>()->set_baseSize(fontSize);
    return label;
}

engine::Button* PlainButton(const char* name, engine::Transform* parent, Vector2 centre, Vector2 size,
                            std::string_view sprite = "button") {
    engine::GameObject* object = Place(name, parent, centre, size);
    engine::Image* image = Picture(object, sprite, kControlColour);
    auto* button = object->AddComponent<engine::Button>();
    button->set_targetGraphic(image);
    return button;
}

engine::Button* KeyButton(const char* name, engine::Transform* parent, Vector2 centre, Vector2 size,
                          std::string_view key, int fontSize = 20) {
    engine::Button* button = PlainButton(name, parent, centre, size);
    KeyLabel(button->transform(), key, size, fontSize, kInk);
    return button;
}

// A box and a label beside it. The first child is the picture that shows
// the state.
engine::Toggle* MakeToggle(const char* name, engine::Transform* parent, Vector2 centre, std::string_view key) {
    const Vector2 size(300.0f, 52.0f);
    engine::GameObject* object = Place(name, parent, centre, size);
    engine::GameObject* box = Place("State", object->transform(), {-126.0f, 0.0f}, {44.0f, 44.0f});
    engine::Image* boxImage = Picture(box, "toggle-off", kControlColour);
    object->AddComponent<InvisibleGraphic>();
    auto* toggle = object->AddComponent<engine::Toggle>();
    toggle->set_targetGraphic(boxImage);
    engine::Text* label = KeyLabel(object->transform(), key, {250.0f, size.y}, 22, kLightInk,
                                   engine::TextAnchor::MiddleLeft);
    RectOf(label->gameObject())->set_anchoredPosition({43.0f, 0.0f});
    return toggle;
}

// The option toggle's first child shows its on or off picture; the menu
// switches them.
engine::Toggle* MakeOptionToggle(GameMenu::Layout& layout, engine::Transform* parent, Vector2 centre) {
    engine::Toggle* toggle = MakeToggle("Option", parent, centre, "menu.hints");
    layout.optionOnSprite = engine::Resources::Load<engine::Sprite>("menu/toggle-on");
    layout.optionOffSprite = engine::Resources::Load<engine::Sprite>("menu/toggle-off");
    return toggle;
}

// The full-screen toggle shows a tick over its box while it is on.
engine::Toggle* MakeCheckToggle(const char* name, engine::Transform* parent, Vector2 centre, std::string_view key) {
    engine::Toggle* toggle = MakeToggle(name, parent, centre, key);
    engine::GameObject* tick = Fill("Tick", toggle->transform()->GetChild(0));
    engine::Image* tickImage = Picture(tick, "toggle-on", kInk);
    tickImage->set_raycastTarget(false);
    toggle->set_graphic(tickImage);
    return toggle;
}

// A labelled track whose knob sets one of the two stored volumes.
void MakeVolumeSlider(const char* name, engine::Transform* parent, Vector2 centre, int channel,
                      std::string_view key) {
    engine::GameObject* group = Place(name, parent, centre, {320.0f, 72.0f});
    engine::Text* label = KeyLabel(group->transform(), key, {300.0f, 30.0f}, 20, kLightInk);
    RectOf(label->gameObject())->set_anchoredPosition({0.0f, 18.0f});
    engine::GameObject* track = Place("Track", group->transform(), {0.0f, -16.0f}, {260.0f, 20.0f});
    Picture(track, "slider-track", kPanelColour);
    // The fill and the knob stop short of the ends, so the knob's centre
    // reaches them without the fill showing past the rounded track.
    engine::GameObject* fillArea = Fill("Fill Area", track->transform(), 2.0f);
    engine::GameObject* fill = Fill("Fill", fillArea->transform());
    Picture(fill, "slider-fill", kControlColour)->set_raycastTarget(false);
    engine::GameObject* handleArea = Fill("Handle Area", track->transform());
    RectOf(handleArea)->set_sizeDelta({-36.0f, 0.0f});
    engine::GameObject* handle = Fill("Handle", handleArea->transform());
    RectOf(handle)->set_sizeDelta({36.0f, 16.0f});
    engine::Image* knob = Picture(handle, "slider-handle", kControlColour);
    auto* slider = track->AddComponent<engine::Slider>();
    slider->set_fillRect(RectOf(fill));
    slider->set_handleRect(RectOf(handle));
    slider->set_targetGraphic(knob);
    track->AddComponent<VolumeSlider>()->set_channel(channel);
}

engine::RectTransform* MakeRow(const char* name, engine::Transform* view, Vector2 size) {
    engine::GameObject* row = Place(name, view, {0.0f, 0.0f}, size);
    RectOf(row)->set_pivot({0.0f, 0.5f});
    row->AddComponent<FitRowToParent>();
    return RectOf(row);
}

// A child of a row, its centre at x from the row's left edge.
void AtRowX(engine::Component* child, float x) {
    engine::RectTransform* rect = RectOf(child->gameObject());
    rect->set_anchorMin({0.0f, 0.5f});
    rect->set_anchorMax({0.0f, 0.5f});
    rect->set_anchoredPosition({x, 0.0f});
}

// The chapter buttons ask before they jump; the trailing one goes to the
// finale, asked the same way, as it too replaces the game being played.
engine::RectTransform* MakeChapterRow(GameMenu* menu, engine::Transform* page, Vector2 pageSize) {
    engine::GameObject* view = Fill("Chapter View", page);
    engine::RectTransform* row = MakeRow("Chapter Row", view->transform(), {500.0f, pageSize.y});
    const Vector2 buttonSize(180.0f, std::min(120.0f, pageSize.y));
    engine::Font* numbers = engine::Font::FindSystemFont("DejaVu Sans");
    for (int i = 0; i < 6; ++i) {
        engine::Button* button = PlainButton("Chapter", row, {0.0f, 0.0f}, buttonSize);
        AtRowX(button, 150.0f + kChapterStep * static_cast<float>(i));
        Caption(button->transform(), std::to_string(i + 1), buttonSize, 48, kInk, numbers);
        // As the row stands at the start of a game, until the menu lays it
        // out by the progress.
        button->gameObject()->SetActive(i == 0);
        const int chapter = i + 1;
        button->onClick().AddListener([chapter] {
            if (GameManager* manager = GameManager::Instance()) manager->ConfirmChapter(chapter);
        });
    }
    engine::Button* finale = KeyButton("Finale", row, {0.0f, 0.0f}, buttonSize, "menu.finale", 30);
    AtRowX(finale, 350.0f);
    const engine::Ref<GameMenu> self(menu);
    finale->onClick().AddListener([self] {
        if (!self) return;
        self->ShowDialog(Localizer::Localize("chapter") + "\n" + Localizer::Localize("warning"),
                         [](int) {
                             if (GameManager* manager = GameManager::Instance()) manager->JumpToFinale();
                         },
                         0);
    });
    return row;
}

// The list's first two buttons are its template and spacing sample; the
// menu clones the rest.
engine::RectTransform* MakeSlotList(engine::Transform* page, Vector2 pageSize) {
    engine::GameObject* view = Fill("List View", page);
    const Vector2 slotSize(64.0f, std::min(84.0f, pageSize.y));
    engine::RectTransform* list = MakeRow("Slot List", view->transform(), {2.0f * kSlotX0 + kSlotStep, pageSize.y});
    for (int i = 0; i < 2; ++i) {
        engine::Button* slot = PlainButton("Slot", list, {0.0f, 0.0f}, slotSize, "slot");
        AtRowX(slot, kSlotX0 + kSlotStep * static_cast<float>(i));
        // Slot and asset names are the menu's own: smaller for a long one,
        // which then wraps.
        Caption(slot->transform(), "", slotSize, 15, kInk, engine::Font::FindSystemFont("DejaVu Sans"))
            ->gameObject()
            ->AddComponent<FitLabelToWidth>()
            ->set_baseSize(15);
    }
    return list;
}

// A shade over the whole menu that takes every press, and a parchment panel
// on it: what the dialog and the language picker stand on.
engine::GameObject* MakeModal(const char* name, engine::Transform* root, Vector2 panelSize,
                              engine::GameObject*& panel) {
    engine::GameObject* modal = Fill(name, root);
    modal->AddComponent<engine::Image>()->set_color(kShade);
    panel = Place("Panel", modal->transform(), {0.0f, 0.0f}, panelSize);
    Picture(panel, "dialog", kControlColour);
    return modal;
}

engine::GameObject* MakeDialog(GameMenu* menu, engine::Transform* root) {
    engine::GameObject* panel = nullptr;
    engine::GameObject* dialog = MakeModal("Dialog", root, {560.0f, 300.0f}, panel);
    // The first text under the dialog is the one that carries the message.
    engine::Text* message = Caption(panel->transform(), "", {500.0f, 170.0f}, 24, kInk, CurrentOrSystemFont());
    RectOf(message->gameObject())->set_anchoredPosition({0.0f, 45.0f});
    message->gameObject()->set_name("Message");
    engine::Button* ok = KeyButton("OK", panel->transform(), {-110.0f, -95.0f}, {180.0f, 56.0f}, "dialog.ok");
    engine::Button* cancel =
        KeyButton("Cancel", panel->transform(), {110.0f, -95.0f}, {180.0f, 56.0f}, "dialog.cancel");
    const engine::Ref<GameMenu> self(menu);
    ok->onClick().AddListener([self] {
        if (self) self->OnDialogOk();
    });
    cancel->onClick().AddListener([self] {
        if (self) self->OnDialogCancel();
    });
    return dialog;
}

// Each language's own name, in its own font (Arabic shaped for display),
// whatever the current language: the player finds theirs in any of them.
std::string LanguageName(const Localizer* localizer, int language) {
    const std::string code(Localizer::LanguageCodes[static_cast<std::size_t>(language)]);
    if (localizer == nullptr) return code;
    const auto entry = localizer->entries().find("language.name");
    if (entry == localizer->entries().end()) return code;
    const auto& text = entry->second.m_texts[static_cast<std::size_t>(language)];
    if (!text || text->empty()) return code;
    return language == Localizer::ArabicLanguage ? platform::ArabicShaper::Shape(*text) : *text;
}

engine::GameObject* MakeLanguagePicker(GameMenu* menu, engine::Transform* root, Vector2 size) {
    engine::GameObject* panel = nullptr;
    const Vector2 panelSize(size.x - 40.0f, size.y - 40.0f);
    engine::GameObject* picker = MakeModal("Language Picker", root, panelSize, panel);
    const float top = panelSize.y * 0.5f;
    engine::Text* heading = KeyLabel(panel->transform(), "language.choose", {panelSize.x - 40.0f, 44.0f}, 26, kInk);
    RectOf(heading->gameObject())->set_anchoredPosition({0.0f, top - 46.0f});

    const Localizer* localizer = Localizer::Instance();
    const engine::Ref<GameMenu> self(menu);
    const Vector2 buttonSize(210.0f, 48.0f);
    // Six rows of three between the heading and the back button.
    const float rowStep = std::min(72.0f, (panelSize.y - 200.0f) / 6.0f);
    const float firstRow = 2.5f * rowStep;
    for (int i = 0; i < Localizer::LanguageCount; ++i) {
        const float x = -225.0f + 225.0f * static_cast<float>(i % 3);
        const float y = firstRow - rowStep * static_cast<float>(i / 3);
        engine::Button* pick = PlainButton("Pick", panel->transform(), {x, y}, buttonSize);
        engine::Font* font = localizer != nullptr ? localizer->font(i) : nullptr;
        Caption(pick->transform(), LanguageName(localizer, i), buttonSize, 20, kInk,
                font != nullptr ? font : CurrentOrSystemFont());
        pick->onClick().AddListener([self, i] {
            if (self) self->PickLanguage(i);
        });
    }
    engine::Button* back =
        KeyButton("Back", panel->transform(), {0.0f, -top + 50.0f}, {180.0f, 52.0f}, "menu.back");
    back->onClick().AddListener([self] {
        if (self) self->CloseLanguagePicker();
    });
    return picker;
}

}  // namespace

void BuildGameMenuScreen(GameMenu* menu, Vector2 size) {
    engine::Transform* root = menu->transform();
    RectOf(menu->gameObject())->set_sizeDelta(size);
    Picture(Fill("Menu Background", root), "panel", kPanelColour);
    const engine::Ref<GameMenu> self(menu);
    GameMenu::Layout layout;

    // The page buttons along the top.
    const float top = size.y * 0.5f - 66.0f;
    const char* pageNames[] = {"Load", "Save", "Chapters", "Snapshots"};
    const char* pageKeys[] = {"menu.load", "menu.save", "menu.chapters", "menu.snapshots"};
    void (GameMenu::*pageActions[])() = {&GameMenu::OnLoadClicked, &GameMenu::OnSaveClicked,
                                         &GameMenu::OnChaptersClicked, &GameMenu::OnSnapshotsClicked};
    for (int i = 0; i < 4; ++i) {
        engine::Button* button = KeyButton(pageNames[i], root, {-246.0f + 164.0f * static_cast<float>(i), top},
                                           {156.0f, 52.0f}, pageKeys[i]);
        auto action = pageActions[i];
        button->onClick().AddListener([self, action] {
            if (self) (self.Get()->*action)();
        });
    }

    // The options: the hints option and full screen, then the two volumes.
    const float optionsY = top - 80.0f;
    layout.optionToggle = MakeOptionToggle(layout, root, {-180.0f, optionsY});
    layout.fullscreenToggle = MakeCheckToggle("Full Screen", root, {180.0f, optionsY}, "menu.fullscreen");
    layout.optionToggle->onValueChanged().AddListener(
        [self, toggle = engine::Ref<engine::Toggle>(layout.optionToggle)](bool) {
            if (self) self->OnOptionToggle(toggle.Get());
        });
    layout.fullscreenToggle->onValueChanged().AddListener(
        [self, toggle = engine::Ref<engine::Toggle>(layout.fullscreenToggle)](bool) {
            if (self) self->OnFullscreenToggle(toggle.Get());
        });
    const float slidersY = optionsY - 80.0f;
    MakeVolumeSlider("Music", root, {-190.0f, slidersY}, 0, "menu.music");
    MakeVolumeSlider("Effects", root, {190.0f, slidersY}, 1, "menu.effects");

    // The game's own actions along the bottom.
    const float bottom = -size.y * 0.5f + 68.0f;
    struct Action {
        const char* name;
        const char* key;
        void (*run)(GameMenu& menu);
    };
    const Action actions[] = {
        {"Resume", "menu.resume", [](GameMenu&) { if (GameManager* m = GameManager::Instance()) m->ShowMenu(false); }},
        {"New Game", "menu.restart", [](GameMenu&) { if (GameManager* m = GameManager::Instance()) m->ConfirmRestart(); }},
        {"Credits", "menu.credits",
         [](GameMenu&) { if (GameManager* m = GameManager::Instance()) m->ShowCreditsFromMenu(); }},
        {"Language", "menu.language", [](GameMenu& menu) { menu.OpenLanguagePicker(); }},
        {"Quit", "menu.quit", [](GameMenu&) { if (GameManager* m = GameManager::Instance()) m->ConfirmQuit(); }},
    };
    for (int i = 0; i < 5; ++i) {
        const Action& action = actions[i];
        engine::Button* button = KeyButton(action.name, root, {-272.0f + 136.0f * static_cast<float>(i), bottom},
                                           {128.0f, 52.0f}, action.key, 18);
        button->onClick().AddListener([self, run = action.run] {
            if (self) run(*self.Get());
        });
    }

    // The chapter page and the list page share the middle; the row and the
    // list sit in a view each, whose parent is the page.
    const float pageTop = slidersY - 40.0f;
    const float pageBottom = bottom + 30.0f;
    const Vector2 pageSize(size.x - 80.0f, std::min(150.0f, pageTop - pageBottom));
    const Vector2 pageCentre(0.0f, 0.5f * (pageTop + pageBottom));
    engine::GameObject* chapterPage = Place("Chapter Page", root, pageCentre, pageSize);
    layout.chapterRow = MakeChapterRow(menu, chapterPage->transform(), pageSize);
    engine::GameObject* listPage = Place("List Page", root, pageCentre, pageSize);
    layout.slotList = MakeSlotList(listPage->transform(), pageSize);
    listPage->SetActive(false);

    // The dialog and the picker above everything else.
    layout.dialog = MakeDialog(menu, root);
    engine::GameObject* picker = MakeLanguagePicker(menu, root, size);
    picker->SetActive(false);
    layout.languagePicker = picker;
    menu->SetLayout(layout);
    // Its box shows the option's state from the start.
    if (auto* box = layout.optionToggle->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>()) {
        box->set_sprite(layout.optionToggle->isOn() ? layout.optionOnSprite : layout.optionOffSprite);
    }
}

}  // namespace game
