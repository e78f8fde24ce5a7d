#include "app/GameMenuLayout.h"

#include <string>

#include "app/GameMenu.h"
#include "app/LocalizedLabel.h"
#include "app/Localizer.h"
#include "engine/Button.h"
#include "engine/Color.h"
#include "engine/Font.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RectTransform.h"
#include "engine/Text.h"
#include "engine/Toggle.h"

namespace game {

using engine::Vector2;

namespace {

// The language's font, or the system's sans face before the localizer has one.
engine::Font* LabelFont() {
    if (engine::Font* font = Localizer::CurrentFont()) return font;
    return engine::Font::FindSystemFont("DejaVu Sans");
}

constexpr int kLanguageCount = 18;
const engine::Color kPanel(0.93f, 0.9f, 0.82f, 1.0f);
const engine::Color kControl(0.36f, 0.3f, 0.24f, 1.0f);
const engine::Color kInk(1.0f, 1.0f, 1.0f, 1.0f);

// A rect child placed by its centre relative to the parent's centre.
engine::GameObject* Place(const char* name, engine::Transform* parent, Vector2 centre, Vector2 size) {
    engine::GameObject* object = engine::GameObject::CreateWithRect(name, parent);
    auto* rect = static_cast<engine::RectTransform*>(object->transform());
    rect->set_sizeDelta(size);
    rect->set_anchoredPosition(centre);
    return object;
}

engine::Text* Label(engine::Transform* parent, const std::string& text, Vector2 size, int fontSize) {
    engine::GameObject* object = Place("Label", parent, {0.0f, 0.0f}, size);
    auto* label = object->AddComponent<engine::Text>();
    if (engine::Font* font = LabelFont()) label->set_font(font);
    label->set_fontSize(fontSize);
    label->set_color(kInk);
    label->set_alignment(engine::TextAnchor::MiddleCenter);
    label->set_raycastTarget(false);
    label->set_text(text);
    // A key of the string table follows every language change.
    if (text.find('.') != std::string::npos) {
        object->AddComponent<LocalizedLabel>();
        if (label->font() == nullptr) label->set_font(LabelFont());
    }
    return label;
}

engine::Button* MakeButton(const char* name, engine::Transform* parent, Vector2 centre, Vector2 size,
                           const std::string& text) {
    engine::GameObject* object = Place(name, parent, centre, size);
    auto* image = object->AddComponent<engine::Image>();
    image->set_color(kControl);
    auto* button = object->AddComponent<engine::Button>();
    button->set_targetGraphic(image);
    Label(object->transform(), text, size, 22);
    return button;
}

engine::Toggle* MakeToggle(const char* name, engine::Transform* parent, Vector2 centre, const std::string& text) {
    engine::GameObject* object = Place(name, parent, centre, {220.0f, 48.0f});
    // The first child is the picture that shows the state.
    engine::GameObject* mark = Place("State", object->transform(), {-86.0f, 0.0f}, {40.0f, 40.0f});
    auto* markImage = mark->AddComponent<engine::Image>();
    markImage->set_color(kControl);
    auto* background = object->AddComponent<engine::Image>();
    background->set_color(engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    auto* toggle = object->AddComponent<engine::Toggle>();
    toggle->set_targetGraphic(background);
    toggle->set_graphic(markImage);
    Label(object->transform(), text, {220.0f, 48.0f}, 22)->set_color(kControl);
    return toggle;
}

engine::GameObject* Panel(const char* name, engine::Transform* parent, Vector2 centre, Vector2 size) {
    engine::GameObject* object = Place(name, parent, centre, size);
    object->AddComponent<engine::Image>()->set_color(kPanel);
    return object;
}

}  // namespace

void BuildGameMenuScreen(GameMenu* menu, Vector2 size) {
    engine::Transform* root = menu->transform();
    static_cast<engine::RectTransform*>(root)->set_sizeDelta(size);
    Panel("Menu Background", root, {0.0f, 0.0f}, size);
    const engine::Ref<GameMenu> self(menu);

    // Page buttons along the top.
    const float top = size.y * 0.5f - 50.0f;
    const char* pageNames[] = {"Load", "Save", "Chapters", "Snapshots"};
    const char* pageKeys[] = {"menu.load", "menu.save", "menu.chapters", "menu.snapshots"};
    void (GameMenu::*pageActions[])() = {&GameMenu::OnLoadClicked, &GameMenu::OnSaveClicked,
                                         &GameMenu::OnChaptersClicked, &GameMenu::OnSnapshotsClicked};
    for (int i = 0; i < 4; ++i) {
        engine::Button* button =
            MakeButton(pageNames[i], root, {-240.0f + 160.0f * static_cast<float>(i), top}, {150.0f, 56.0f},
                       pageKeys[i]);
        auto action = pageActions[i];
        button->onClick().AddListener([self, action] {
            if (self) (self.Get()->*action)();
        });
    }

    GameMenu::Layout layout;
    // Options page: the boolean option and full screen.
    engine::GameObject* options = Place("Options Page", root, {0.0f, top - 80.0f}, {size.x, 60.0f});
    layout.optionToggle = MakeToggle("Option", options->transform(), {-130.0f, 0.0f}, "menu.options");
    layout.fullscreenToggle =
        MakeToggle("Full Screen", options->transform(), {130.0f, 0.0f}, "menu.fullscreen");
    layout.optionToggle->onValueChanged().AddListener([self, toggle = engine::Ref<engine::Toggle>(layout.optionToggle)](bool) {
        if (self) self->OnOptionToggle(toggle.Get());
    });
    layout.fullscreenToggle->onValueChanged().AddListener(
        [self, toggle = engine::Ref<engine::Toggle>(layout.fullscreenToggle)](bool) {
            if (self) self->OnFullscreenToggle(toggle.Get());
        });

    // The chapter page and the list page share the middle; the row and the
    // list sit in a viewport each, whose parent is the page.
    const Vector2 pageSize(size.x - 40.0f, 120.0f);
    engine::GameObject* chapterPage = Place("Chapter Page", root, {0.0f, 0.0f}, pageSize);
    engine::GameObject* chapterView = Place("Chapter View", chapterPage->transform(), {0.0f, 0.0f}, pageSize);
    engine::GameObject* row = Place("Chapter Row", chapterView->transform(), {0.0f, 0.0f}, {500.0f, 100.0f});
    for (int i = 0; i < 6; ++i) {
        MakeButton("Chapter", row->transform(), {-150.0f + 200.0f * static_cast<float>(i), 0.0f}, {180.0f, 90.0f},
                   std::to_string(i + 1));
    }
    Place("Row End", row->transform(), {350.0f, 0.0f}, {100.0f, 90.0f});
    layout.chapterRow = static_cast<engine::RectTransform*>(row->transform());

    engine::GameObject* listPage = Place("List Page", root, {0.0f, 0.0f}, pageSize);
    engine::GameObject* listView = Place("List View", listPage->transform(), {0.0f, 0.0f}, pageSize);
    engine::GameObject* list = Place("Slot List", listView->transform(), {0.0f, 0.0f}, {pageSize.x, 100.0f});
    const float x0 = -pageSize.x * 0.5f + 50.0f;
    MakeButton("Slot", list->transform(), {x0, 0.0f}, {66.0f, 80.0f}, "");
    MakeButton("Slot", list->transform(), {x0 + 76.0f, 0.0f}, {66.0f, 80.0f}, "");
    layout.slotList = static_cast<engine::RectTransform*>(list->transform());
    listPage->SetActive(false);

    // The dialog, above the pages.
    engine::GameObject* dialog = Panel("Dialog", root, {0.0f, -40.0f}, {520.0f, 260.0f});
    dialog->GetComponent<engine::Image>()->set_color(kControl);
    engine::GameObject* message = Place("Message", dialog->transform(), {0.0f, 40.0f}, {480.0f, 140.0f});
    auto* messageText = message->AddComponent<engine::Text>();
    if (engine::Font* font = LabelFont()) messageText->set_font(font);
    messageText->set_fontSize(24);
    messageText->set_alignment(engine::TextAnchor::MiddleCenter);
    messageText->set_color(kInk);
    engine::Button* ok = MakeButton("OK", dialog->transform(), {-110.0f, -80.0f}, {180.0f, 56.0f}, "dialog.ok");
    engine::Button* cancel =
        MakeButton("Cancel", dialog->transform(), {110.0f, -80.0f}, {180.0f, 56.0f}, "dialog.cancel");
    ok->onClick().AddListener([self] {
        if (self) self->OnDialogOk();
    });
    cancel->onClick().AddListener([self] {
        if (self) self->OnDialogCancel();
    });
    layout.dialog = dialog;

    // The language picker: one button per language, three rows of six.
    engine::Button* language =
        MakeButton("Language", root, {0.0f, -size.y * 0.5f + 50.0f}, {220.0f, 56.0f}, "menu.language");
    language->onClick().AddListener([self] {
        if (self) self->OpenLanguagePicker();
    });
    engine::GameObject* picker = Panel("Language Picker", root, {0.0f, 0.0f}, {size.x - 20.0f, 280.0f});
    for (int i = 0; i < kLanguageCount; ++i) {
        const float x = -325.0f + 130.0f * static_cast<float>(i % 6);
        const float y = 80.0f - 70.0f * static_cast<float>(i / 6);
        engine::Button* pick = MakeButton("Pick", picker->transform(), {x, y}, {120.0f, 56.0f}, std::to_string(i));
        pick->onClick().AddListener([self, i] {
            if (self) self->PickLanguage(i);
        });
    }
    picker->SetActive(false);
    layout.languagePicker = picker;
    menu->SetLayout(layout);
}

}  // namespace game
