// The in-game menu as the game manager reaches it: open or closed, the
// confirmation dialog, the chapter row and the rebuild of its save-slot
// list. The menu's screens and controls are built on these calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"
#include "engine/Vector3.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Sprite;
class Toggle;
}  // namespace engine

namespace game {

class ContentElement;
class RandomClipPlayer;
class SceneController;

// What a dialog's OK calls, with the value the dialog was opened with.
using DialogCallback = std::function<void(int)>;

// The entry record of one list button: its actions load or save under the
// button's object name.
struct GameMenuEntryClosure {
    engine::Ref<engine::Button> button;
    void Load() const;
    void Save() const;
};

// The entry record of one snapshot asset: loads the asset its name is the
// resource path of.
struct GameMenuAssetEntryClosure {
    engine::Ref<engine::Button> button;
    void Load() const;
};

class GameMenu : public engine::MonoBehaviour {
public:
    // Save slots are named this prefix and their number.
    static constexpr std::string_view SlotPrefix = "slot";
    // Snapshot assets live in this resource folder; their entries are named
    // the resource path, so the name is what the scene loads.
    static constexpr std::string_view SnapshotFolder = "snapshots";
    static constexpr std::string_view AssetEntryPrefix = "snapshots/";
    static constexpr int SlotCount = 10;

    // Closing the menu turns the book's page back to the scene.
    virtual void SetOpen(bool open);
    bool IsOpen() const { return m_open; }

    // Opens the dialog with its text; OK calls the callback with the value,
    // cancel only closes it.
    void ShowDialog(std::string text, DialogCallback callback, int value);
    void ShowDialog2(std::string text, DialogCallback onOk, int okValue, DialogCallback onCancel, int cancelValue);
    bool IsDialogOpen() const { return m_dialogOpen; }
    const std::string& DialogText() const { return m_dialogText; }
    void OnDialogOk();
    void OnDialogCancel();
    void AnswerDialog(bool ok) { ok ? OnDialogOk() : OnDialogCancel(); }

    // The chapter row from the level's chapter variant and the controller
    // that loads chapters; RefreshChapterRow lays it out again from both.
    void LayoutChapterRow(ContentElement* chapterVariant, SceneController* controller);
    void RefreshChapterRow();
    ContentElement* ChapterElement() const { return m_chapterElement; }
    int ChapterRowLayouts() const { return m_chapterRowLayouts; }

    // The save-slot list is rebuilt that many frames from now.
    void ScheduleRebuild() { m_rebuildCountdown = 2; }
    void SetRebuildCountdown(int frames) { m_rebuildCountdown = frames; }
    int RebuildCountdown() const { return m_rebuildCountdown; }
    int ListRebuilds() const { return m_listRebuilds; }

    // --- page buttons
    void OnLoadClicked();
    void OnSaveClicked();
    void OnChaptersClicked();
    void OnSnapshotsClicked();
    void ShowChapterPage(bool chapters);

    // --- lists
    void BuildNumberedList(bool loadMode, std::string_view prefix, int count);
    void BuildAssetList();
    engine::Button* GetOrCreateChapterButton(int index, const std::string& name, engine::Button* buttonTemplate,
                                             float x, float y, float z, float step);
    bool ListLoadMode() const { return m_listLoadMode; }
    bool ShowingAssets() const { return m_showingAssets; }

    // --- options
    void OnOptionToggle(engine::Toggle* toggle);
    void SetFullscreen(bool on);
    void OnFullscreenToggle(engine::Toggle* toggle);

    // --- language picker
    void OpenLanguagePicker();
    void PickLanguage(int language);
    void CloseLanguagePicker();

    // --- scene set-up
    struct Layout {
        engine::RectTransform* slotList = nullptr;
        engine::RectTransform* chapterRow = nullptr;
        engine::Toggle* optionToggle = nullptr;
        engine::Toggle* optionToggle2 = nullptr;
        engine::Sprite* optionOnSprite = nullptr;
        engine::Sprite* optionOffSprite = nullptr;
        engine::GameObject* dialog = nullptr;
        engine::Toggle* fullscreenToggle = nullptr;
        engine::GameObject* languagePicker = nullptr;
        RandomClipPlayer* toggleOnSound = nullptr;
        RandomClipPlayer* toggleOffSound = nullptr;
        RandomClipPlayer* dialogOpenSound = nullptr;
        RandomClipPlayer* dialogCloseSound = nullptr;
    };
    void SetLayout(const Layout& layout);
    engine::GameObject* dialog() const { return m_dialog.Get(); }
    engine::GameObject* languagePicker() const { return m_languagePicker.Get(); }
    int windowedWidth() const { return m_windowedWidth; }
    int windowedHeight() const { return m_windowedHeight; }

    // The template and spacing of a list whose first two children are entry
    // buttons; false, with a log line, when the list cannot be built.
    struct ListChildren {
        engine::Button* buttonTemplate = nullptr;
        engine::Vector3 origin;
        float step = 0.0f;
    };
    static bool ReadListChildren(engine::RectTransform* list, ListChildren& out);
    // Names, wires, labels and colours the numbered save slots of the list
    // and deactivates the children past them; the width is the caller's.
    static void FillSaveSlots(engine::RectTransform* list, const ListChildren& children, bool loadMode,
                              std::string_view prefix, int count);

protected:
    void Awake() override;
    void Update() override;

private:
    static engine::Button* ListEntry(engine::RectTransform* list, int index, const ListChildren& children);
    static void HideEntriesFrom(engine::RectTransform* list, int count);
    void PlaySound(RandomClipPlayer* player) const;

    bool m_listLoadMode = true;
    bool m_showingAssets = false;
    bool m_open = false;
    engine::Ref<engine::RectTransform> m_slotList;
    engine::Ref<engine::RectTransform> m_chapterRow;
    ContentElement* m_chapterElement = nullptr;
    engine::Ref<SceneController> m_chapterController;
    int m_rebuildCountdown = 0;
    engine::Ref<engine::Toggle> m_optionToggle;
    engine::Ref<engine::Toggle> m_optionToggle2;
    engine::Ref<engine::Sprite> m_optionOnSprite;
    engine::Ref<engine::Sprite> m_optionOffSprite;
    engine::Ref<engine::GameObject> m_dialog;
    engine::Ref<engine::Toggle> m_fullscreenToggle;
    engine::Ref<engine::GameObject> m_languagePicker;
    int m_windowedWidth = -1;
    int m_windowedHeight = -1;
    DialogCallback m_dialogCallback;
    int m_dialogValue = 0;
    DialogCallback m_dialogCancelCallback;
    int m_dialogCancelValue = 0;
    engine::Ref<RandomClipPlayer> m_toggleOnSound;
    engine::Ref<RandomClipPlayer> m_toggleOffSound;
    engine::Ref<RandomClipPlayer> m_dialogOpenSound;
    engine::Ref<RandomClipPlayer> m_dialogCloseSound;
    bool m_dialogOpen = false;
    std::string m_dialogText;
    int m_chapterRowLayouts = 0;
    int m_listRebuilds = 0;
};

}  // namespace game
