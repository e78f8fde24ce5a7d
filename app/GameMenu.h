// The in-game menu as the game manager reaches it: open or closed, the
// confirmation dialog, the chapter row and the rebuild of its save-slot
// list. The menu's screens and controls are built on these calls.
#pragma once

#include <functional>
#include <string>

#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace game {

class ContentElement;
class SceneController;

// What a dialog's OK calls, with the value the dialog was opened with.
using DialogCallback = std::function<void(int)>;

class GameMenu : public engine::MonoBehaviour {
public:
    // Closing the menu turns the book's page back to the scene.
    void SetOpen(bool open);
    bool IsOpen() const { return m_open; }

    // Opens the dialog with its text; OK calls the callback with the value,
    // cancel only closes it.
    void ShowDialog(std::string text, DialogCallback callback, int value);
    bool IsDialogOpen() const { return m_dialogOpen; }
    const std::string& DialogText() const { return m_dialogText; }
    void AnswerDialog(bool ok);

    // The chapter row from the level's chapter variant and the controller
    // that loads chapters; RefreshChapterRow lays it out again from both.
    void LayoutChapterRow(ContentElement* chapterVariant, SceneController* controller);
    void RefreshChapterRow();
    ContentElement* ChapterElement() const { return m_chapterElement; }
    int ChapterRowLayouts() const { return m_chapterRowLayouts; }

    // The save-slot list is rebuilt that many frames from now.
    void SetRebuildCountdown(int frames) { m_rebuildCountdown = frames; }
    int RebuildCountdown() const { return m_rebuildCountdown; }
    int ListRebuilds() const { return m_listRebuilds; }

protected:
    void Update() override;

private:
    bool m_open = false;
    bool m_dialogOpen = false;
    std::string m_dialogText;
    DialogCallback m_dialogCallback;
    int m_dialogValue = 0;
    ContentElement* m_chapterElement = nullptr;
    engine::Ref<SceneController> m_chapterController;
    int m_chapterRowLayouts = 0;
    int m_rebuildCountdown = 0;
    int m_listRebuilds = 0;
};

}  // namespace game
