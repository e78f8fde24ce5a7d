/*
 * Runs the in-game menu: opening and closing it, a confirmation dialog, the save-slot, snapshot
 * and chapter lists, and the option, full-screen and language controls. Page buttons build a list
 * and then switch the visible page. The slot and snapshot lists share one container and reuse its
 * buttons, so a build renames, rewires and recolours what the last one left. A list button carries
 * its target in its object name, which is read when it is clicked and passed to GameManager. The
 * layout has to be set before a list can be built, and its first two children must be buttons,
 * because position and spacing are measured from them.
 */
#include "app/GameMenu.h"

#include <string>
#include <utility>

#include "app/GameManager.h"
#include "app/GameSettings.h"
#include "app/Haptics.h"
#include "app/Localizer.h"
#include "app/PageBook.h"
#include "app/SlidePanel.h"
#include "audio/RandomClipPlayer.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/RawImage.h"
#include "engine/RectTransform.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/Text.h"
#include "engine/TextAsset.h"
#include "engine/Toggle.h"
#include "presentation/CameraTargetSlot.h"
#include "scene/SceneController.h"

namespace game {

using engine::Vector3;

// The name is read at the click, not when the listener is added, so the button acts on whatever
// its object is called by then. An empty reference makes the click do nothing.
void GameMenuEntryClosure::Load() const {
    if (button) GameManager::LoadSaveByName(button->gameObject()->name());
}

void GameMenuEntryClosure::Save() const {
    if (button) GameManager::SaveByName(button->gameObject()->name());
}

// The object name already includes the folder: for an asset called "intro", BuildAssetList names
// the button "snapshots/intro", and that whole string is passed on.
void GameMenuAssetEntryClosure::Load() const {
    if (button) GameManager::LoadSnapshotAssetByName(button->gameObject()->name());
}

void GameMenu::SetLayout(const Layout& layout) {
    m_slotList = layout.slotList;
    m_chapterRow = layout.chapterRow;
    m_optionToggle = layout.optionToggle;
    m_optionToggle2 = layout.optionToggle2;
    m_optionOnSprite = layout.optionOnSprite;
    m_optionOffSprite = layout.optionOffSprite;
    m_dialog = layout.dialog;
    m_fullscreenToggle = layout.fullscreenToggle;
    m_languagePicker = layout.languagePicker;
    m_toggleOnSound = layout.toggleOnSound;
    m_toggleOffSound = layout.toggleOffSound;
    m_dialogOpenSound = layout.dialogOpenSound;
    m_dialogCloseSound = layout.dialogCloseSound;
    // Awake hides the dialog too, but it can do so only if the layout was set before it ran.
    // Hiding it here covers the other order.
    if (m_dialog) m_dialog->SetActive(false);
}

void GameMenu::Awake() {
    if (m_dialog) m_dialog->SetActive(false);
}

// Sounds go through the game manager, so without an instance, or with no player assigned, the menu
// works on silently.
void GameMenu::PlaySound(RandomClipPlayer* player) const {
    if (player == nullptr) return;
    if (GameManager* gm = GameManager::Instance()) gm->PlayUiSound(player);
}

// --- open and close

void GameMenu::SetOpen(bool open) {
    // The menu's parent object is switched together with the camera in slot 1. If that slot has no
    // camera, the parent is left as it is.
    if (engine::Camera* camera = CameraTargetSlot::CameraAt(1)) {
        camera->gameObject()->SetActive(open);
        if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(open);
    }
    SlidePanel* panel = gameObject()->GetComponent<SlidePanel>();
    if (open) {
        gameObject()->SetActive(true);
        // Both toggles show the same stored option, so they are refreshed together from the
        // settings on opening.
        if (m_optionToggle) m_optionToggle->set_isOn(GameSettings::GetOption());
        if (m_optionToggle2) m_optionToggle2->set_isOn(GameSettings::GetOption());
        if (m_fullscreenToggle) m_fullscreenToggle->set_isOn(engine::Screen::fullScreen());
        if (panel != nullptr) panel->SetState(SlidePanel::Shown);
    } else {
        PageBook::TurnBackLater();
        // With a panel, the hiding is handed over to it and this method leaves the menu's own
        // object active. Without one the object is deactivated at once.
        if (panel != nullptr) {
            panel->SetState(SlidePanel::Hiding);
        } else {
            gameObject()->SetActive(false);
        }
    }
    // This changes immediately, so IsOpen() already returns false while a panel is still in its
    // Hiding state.
    m_open = open;
}

// --- dialog

void GameMenu::ShowDialog(std::string text, DialogCallback callback, int value) {
    // The null cancel callback becomes an empty function, which OnDialogCancel tests for and
    // skips.
    ShowDialog2(std::move(text), std::move(callback), value, nullptr, 0);
}

// There is one set of dialog state and no queue: a call while a dialog is open replaces its text,
// callbacks and values, and the earlier callbacks are dropped without being called.
void GameMenu::ShowDialog2(std::string text, DialogCallback onOk, int okValue, DialogCallback onCancel,
                           int cancelValue) {
    m_dialogCallback = std::move(onOk);
    m_dialogValue = okValue;
    m_dialogCancelCallback = std::move(onCancel);
    m_dialogCancelValue = cancelValue;
    m_dialogText = std::move(text);
    m_dialogOpen = true;
    // The state above is set even when there is no dialog object, so IsDialogOpen, DialogText and
    // AnswerDialog work without any visuals.
    if (m_dialog) {
        if (auto* label = m_dialog->GetComponentInChildren<engine::Text>(true)) {
            label->set_text(m_dialogText);
            if (engine::Font* font = Localizer::CurrentFont()) label->set_font(font);
        }
        m_dialog->SetActive(true);
    }
    PlaySound(m_dialogOpenSound.Get());
    transform()->SetAsLastSibling();
    Haptics::NotifyWarning();
}

void GameMenu::OnDialogOk() {
    // A second press, or an answer with no dialog open, ends here, so a callback runs at most once
    // per dialog.
    if (!m_dialogOpen) return;
    m_dialogOpen = false;
    // Taken out first: the callback may open the next dialog.
    DialogCallback callback = std::move(m_dialogCallback);
    // A moved-from function is left in an unspecified state, so it is emptied explicitly. Both
    // callbacks must be cleared before the call below; clearing them afterwards would wipe those
    // of a dialog opened by the callback.
    m_dialogCallback = nullptr;
    m_dialogCancelCallback = nullptr;
    if (callback) callback(m_dialogValue);
    // The open flag was cleared before the callback ran, so if it is set again here the callback
    // has opened another dialog, and the object must stay visible for it.
    if (m_dialog && !m_dialogOpen) m_dialog->SetActive(false);
    PlaySound(m_dialogCloseSound.Get());
    Haptics::NotifySuccess();
}

// Mirrors OnDialogOk with the cancel callback and value. After ShowDialog that callback is empty,
// so cancelling just closes the dialog.
void GameMenu::OnDialogCancel() {
    if (!m_dialogOpen) return;
    m_dialogOpen = false;
    DialogCallback callback = std::move(m_dialogCancelCallback);
    m_dialogCallback = nullptr;
    m_dialogCancelCallback = nullptr;
    if (callback) callback(m_dialogCancelValue);
    if (m_dialog && !m_dialogOpen) m_dialog->SetActive(false);
    PlaySound(m_dialogCloseSound.Get());
    Haptics::ImpactLight();
}

// --- pages

void GameMenu::OnLoadClicked() {
    engine::Debug::Log("Game menu: load");
    // Besides filling the list, this clears the snapshot flag, which lets Update carry on with a
    // pending rebuild.
    BuildNumberedList(true, SlotPrefix, SlotCount);
    ShowChapterPage(false);
}

void GameMenu::OnSaveClicked() {
    engine::Debug::Log("Game menu: save");
    BuildNumberedList(false, SlotPrefix, SlotCount);
    ShowChapterPage(false);
}

void GameMenu::OnChaptersClicked() {
    engine::Debug::Log("Game menu: chapters");
    ShowChapterPage(true);
}

void GameMenu::OnSnapshotsClicked() {
    engine::Debug::Log("Game menu: snapshots");
    BuildAssetList();
    ShowChapterPage(false);
}

namespace {

engine::GameObject* GrandparentObject(engine::Transform* transform) {
    engine::Transform* parent = transform->parent();
    engine::Transform* grandparent = parent != nullptr ? parent->parent() : nullptr;
    return grandparent != nullptr ? grandparent->gameObject() : nullptr;
}

engine::Button* ButtonOf(engine::Transform* child) { return child->gameObject()->GetComponent<engine::Button>(); }

}  // namespace

// A page is the object two levels above its list container. The two pages get opposite states, and
// a container without a grandparent leaves its page untouched.
void GameMenu::ShowChapterPage(bool chapters) {
    if (m_slotList) {
        if (engine::GameObject* page = GrandparentObject(m_slotList.Get())) page->SetActive(!chapters);
    }
    if (m_chapterRow) {
        if (engine::GameObject* page = GrandparentObject(m_chapterRow.Get())) page->SetActive(chapters);
    }
}

// --- lists

bool GameMenu::ReadListChildren(engine::RectTransform* list, ListChildren& out) {
    if (list == nullptr) {
        engine::Debug::Log("Game menu: no list container");
        return false;
    }
    // Two entries are the minimum because the spacing is the distance between them.
    if (list->childCount() < 2) {
        engine::Debug::Log("Game menu: the list needs two entry buttons");
        return false;
    }
    engine::Button* first = ButtonOf(list->GetChild(0));
    engine::Button* second = ButtonOf(list->GetChild(1));
    if (first == nullptr || second == nullptr) {
        engine::Debug::Log("Game menu: a list entry has no button");
        return false;
    }
    // The output is written after the checks have passed, so a failed call leaves it unchanged.
    // With the first button at x 100 and the second at x 300, the step is 200.
    out.buttonTemplate = first;
    out.origin = first->transform()->localPosition();
    out.step = second->transform()->localPosition().x - out.origin.x;
    return true;
}

// Reuses the child at this index, including one hidden by an earlier, shorter list, and otherwise
// clones the template beside it. Callers go up from 0, so a clone is the next child in line. The
// result is null when the child has no button, and callers skip that entry.
engine::Button* GameMenu::ListEntry(engine::RectTransform* list, int index, const ListChildren& children) {
    if (index < list->childCount()) {
        engine::Transform* child = list->GetChild(index);
        child->gameObject()->SetActive(true);
        return ButtonOf(child);
    }
    engine::GameObject* templateObject = children.buttonTemplate->gameObject();
    engine::GameObject* clone = engine::Object::Instantiate(templateObject, templateObject->transform()->parent());
    clone->SetActive(true);
    // Clones alone are positioned; reused children keep their place. With origin x 100 and step
    // 200, index 3 lands at 700.
    clone->transform()->set_localPosition(
        Vector3(children.origin.x + children.step * static_cast<float>(index), children.origin.y, children.origin.z));
    return clone->GetComponent<engine::Button>();
}

// Surplus entries are hidden, not destroyed, so a longer list can reuse them and the first two
// remain for ReadListChildren to measure.
void GameMenu::HideEntriesFrom(engine::RectTransform* list, int count) {
    for (int i = count; i < list->childCount(); ++i) list->GetChild(i)->gameObject()->SetActive(false);
}

namespace {

void Label(engine::Button* button, const std::string& text) {
    if (auto* label = button->gameObject()->GetComponentInChildren<engine::Text>(true)) {
        label->set_text(text);
    } else {
        engine::Debug::Log("Game menu: the entry " + button->gameObject()->name() + " has no label");
    }
}

void Colour(engine::Button* button, bool interactable, engine::Color normal) {
    button->set_interactable(interactable);
    // The block is changed as a local copy and written back whole, which keeps the button's other
    // state colours.
    engine::ColorBlock colors = button->colors();
    colors.normalColor = normal;
    button->set_colors(colors);
}

}  // namespace

void GameMenu::BuildNumberedList(bool loadMode, std::string_view prefix, int count) {
    // Both flags are set before the list is checked, so a later rebuild from Update uses the
    // requested mode even if this build stops early.
    m_showingAssets = false;
    m_listLoadMode = loadMode;
    ListChildren children;
    if (!ReadListChildren(m_slotList.Get(), children)) return;
    FillSaveSlots(m_slotList.Get(), children, loadMode, prefix, count);
    // The first entry's x serves as the margin at both ends. With origin x 100, step 200 and 10
    // entries the width is 200 + 1800 = 2000, and the last entry sits at 1900.
    const float width = 2.0f * children.origin.x + static_cast<float>(count - 1) * children.step;
    m_slotList->set_sizeDelta({width, m_slotList->sizeDelta().y});
}

void GameMenu::FillSaveSlots(engine::RectTransform* list, const ListChildren& children, bool loadMode,
                             std::string_view prefix, int count) {
    for (int i = 0; i < count; ++i) {
        engine::Button* button = ListEntry(list, i, children);
        if (button == nullptr) continue;
        const std::string name = std::string(prefix) + std::to_string(i);
        button->gameObject()->set_name(name);
        // A reused button still has the listener of the previous build. Without this, a button
        // that was on the load page and is now on the save page would do both on one click.
        button->onClick().RemoveAllListeners();
        const GameMenuEntryClosure entry{engine::Ref<engine::Button>(button)};
        if (loadMode) {
            button->onClick().AddListener([entry] { entry.Load(); });
        } else {
            button->onClick().AddListener([entry] { entry.Save(); });
        }
        Label(button, name);
        // When loading, a slot without a save cannot be clicked. When saving, every slot can, and
        // red marks those whose save already exists.
        const bool exists = GameManager::SaveExists(name);
        if (loadMode) {
            Colour(button, exists, engine::Color::white());
        } else {
            Colour(button, true, exists ? engine::Color(1.0f, 0.0f, 0.0f, 1.0f) : engine::Color::white());
        }
    }
    HideEntriesFrom(list, count);
}

void GameMenu::BuildAssetList() {
    // While this is set, Update neither counts down nor rebuilds, so a scheduled rebuild cannot
    // replace the snapshots with save slots. The countdown resumes once a numbered list is built.
    m_showingAssets = true;
    ListChildren children;
    if (!ReadListChildren(m_slotList.Get(), children)) return;
    const std::vector<engine::TextAsset*> assets = engine::Resources::LoadAll<engine::TextAsset>(SnapshotFolder);
    const int count = static_cast<int>(assets.size());
    for (int i = 0; i < count; ++i) {
        engine::Button* button = ListEntry(m_slotList.Get(), i, children);
        if (button == nullptr) continue;
        const std::string& assetName = assets[static_cast<std::size_t>(i)]->name();
        button->gameObject()->set_name(std::string(AssetEntryPrefix) + assetName);
        button->onClick().RemoveAllListeners();
        const GameMenuAssetEntryClosure entry{engine::Ref<engine::Button>(button)};
        button->onClick().AddListener([entry] { entry.Load(); });
        Label(button, assetName);
        if (auto* image = button->gameObject()->GetComponent<engine::RawImage>()) image->set_texture(nullptr);
        // The button may come from the slot list, disabled or red, so both properties are reset.
        Colour(button, true, engine::Color::white());
    }
    HideEntriesFrom(m_slotList.Get(), count);
    const float width = 2.0f * children.origin.x + static_cast<float>(count - 1) * children.step;
    m_slotList->set_sizeDelta({width, m_slotList->sizeDelta().y});
}

// Takes the row's child at this index or clones the template, and returns null if neither gives a
// button. The button comes back with no listeners and a blank label, so wiring and labelling are
// up to the caller.
engine::Button* GameMenu::GetOrCreateChapterButton(int index, const std::string& name,
                                                   engine::Button* buttonTemplate, float x, float y, float z,
                                                   float step) {
    engine::Button* button = nullptr;
    if (m_chapterRow && index < m_chapterRow->childCount()) {
        button = ButtonOf(m_chapterRow->GetChild(index));
    } else if (buttonTemplate != nullptr) {
        engine::GameObject* templateObject = buttonTemplate->gameObject();
        engine::GameObject* clone =
            engine::Object::Instantiate(templateObject, templateObject->transform()->parent());
        button = clone->GetComponent<engine::Button>();
    }
    if (button == nullptr) return nullptr;
    // Indices 0 and 1 keep their own positions. From 2 on, the position is computed: x 100 and
    // step 200 put index 3 at 700.
    if (index > 1) button->transform()->set_localPosition(Vector3(x + static_cast<float>(index) * step, y, z));
    button->onClick().RemoveAllListeners();
    button->gameObject()->set_name(name);
    if (auto* label = button->gameObject()->GetComponentInChildren<engine::Text>(true)) label->set_text("");
    button->set_interactable(true);
    return button;
}

void GameMenu::LayoutChapterRow(ContentElement* chapterVariant, SceneController* controller) {
    // Both arguments are kept before any check, because RefreshChapterRow passes them in again.
    // The layout counter also rises for calls that return early.
    m_chapterElement = chapterVariant;
    m_chapterController = controller;
    ++m_chapterRowLayouts;
    if (chapterVariant == nullptr) {
        engine::Debug::Log("Game menu: no chapter element for the chapter row");
        return;
    }
    if (!m_chapterRow) return;
    const int children = m_chapterRow->childCount();
    if (children < 2) {
        engine::Debug::Log("Game menu: the list needs two entry buttons");
        return;
    }
    const int progress = GameSettings::GetProgress();
    // At least one chapter is shown, even when the stored progress is 0.
    const int count = progress > 1 ? progress : 1;
    // The last child is left out of this loop: it is not a chapter entry but is moved to follow
    // the visible ones. With progress 3 and enough children, entries 0 to 2 are active, the last
    // child goes to x 2 * 200 + 350 = 750, and the row is 4 * 200 + 100 = 900 wide.
    for (int i = 0; i < children - 1; ++i) m_chapterRow->GetChild(i)->gameObject()->SetActive(i < count);
    engine::Transform* last = m_chapterRow->GetChild(children - 1);
    const Vector3 at = last->localPosition();
    last->set_localPosition(Vector3(static_cast<float>(count - 1) * 200.0f + 350.0f, at.y, at.z));
    m_chapterRow->set_sizeDelta({static_cast<float>(count + 1) * 200.0f + 100.0f, m_chapterRow->sizeDelta().y});
}

void GameMenu::RefreshChapterRow() { LayoutChapterRow(m_chapterElement, m_chapterController.Get()); }

void GameMenu::Update() {
    // Zero or less means nothing is scheduled, so setting the countdown to 0 cancels a pending
    // rebuild. ScheduleRebuild sets 2: the first update lowers it to 1, the second reaches 0 and
    // rebuilds.
    if (m_rebuildCountdown <= 0 || m_showingAssets) return;
    if (--m_rebuildCountdown == 0) {
        ++m_listRebuilds;
        BuildNumberedList(m_listLoadMode, SlotPrefix, SlotCount);
        RefreshChapterRow();
    }
}

// --- options

void GameMenu::OnOptionToggle(engine::Toggle* toggle) {
    if (toggle == nullptr) return;
    const bool on = toggle->isOn();
    // The setting is the shared state here; SetOpen reads it back into both option toggles.
    GameSettings::SetOption(on);
    // The on or off sprite belongs to the toggle's first child. A toggle without children, or
    // whose first child has no image, still changes the setting.
    if (toggle->transform()->childCount() > 0) {
        if (auto* image = toggle->transform()->GetChild(0)->gameObject()->GetComponent<engine::Image>()) {
            image->set_sprite(on ? m_optionOnSprite.Get() : m_optionOffSprite.Get());
        }
    }
    if (on) {
        PlaySound(m_toggleOnSound.Get());
        Haptics::NotifySuccess();
    } else {
        PlaySound(m_toggleOffSound.Get());
        Haptics::ImpactLight();
    }
}

void GameMenu::SetFullscreen(bool on) {
    const engine::Resolution current = engine::Screen::currentResolution();
    if (on) {
        // The window size has to be noted before the switch, since afterwards the screen reports
        // the full-screen size.
        m_windowedWidth = engine::Screen::width();
        m_windowedHeight = engine::Screen::height();
        engine::Screen::SetResolution(current.width, current.height, true);
    } else {
        if (m_windowedHeight >= 1 && m_windowedWidth >= 1) {
            // A remembered window larger than the display in either direction has both sides
            // replaced. For example, 2560 x 1440 on a 1920 x 1080 display becomes 1792 x 824.
            if (m_windowedWidth > current.width || m_windowedHeight > current.height) {
                m_windowedWidth = current.width - 128;
                m_windowedHeight = current.height - 256;
            }
        } else {
            // The remembered size starts at -1, so leaving full screen before ever entering it
            // through this method falls back to the current size.
            m_windowedWidth = engine::Screen::width();
            m_windowedHeight = engine::Screen::height();
        }
        engine::Screen::SetResolution(m_windowedWidth, m_windowedHeight, false);
    }
    // Silently: the toggle's own handler would switch again and remember the
    // full-screen size as the window's.
    if (m_fullscreenToggle) m_fullscreenToggle->SetIsOnWithoutNotify(on);
}

void GameMenu::OnFullscreenToggle(engine::Toggle* toggle) {
    if (toggle == nullptr) return;
    SetFullscreen(toggle->isOn());
    PlaySound(m_toggleOnSound.Get());
}

// --- language picker

void GameMenu::OpenLanguagePicker() {
    if (m_languagePicker) m_languagePicker->SetActive(true);
    PlaySound(m_dialogOpenSound.Get());
    Haptics::NotifyWarning();
}

void GameMenu::PickLanguage(int language) {
    // The running localizer, if there is one, switches at once; the choice is stored in the
    // settings either way.
    if (Localizer* localizer = Localizer::Instance()) localizer->SetLanguage(language);
    GameSettings::SetLanguage(language);
    if (m_languagePicker) m_languagePicker->SetActive(false);
    PlaySound(m_dialogCloseSound.Get());
    Haptics::NotifySuccess();
}

// Closes the picker without touching the language or the stored setting.
void GameMenu::CloseLanguagePicker() {
    if (m_languagePicker) m_languagePicker->SetActive(false);
    PlaySound(m_dialogCloseSound.Get());
    Haptics::ImpactLight();
}

}  // namespace game
