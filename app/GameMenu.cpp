#include "app/GameMenu.h"

#include <utility>

#include "app/PageBook.h"
#include "scene/SceneController.h"

namespace game {

void GameMenu::SetOpen(bool open) {
    m_open = open;
    if (!open) PageBook::TurnBackLater();
}

void GameMenu::ShowDialog(std::string text, DialogCallback callback, int value) {
    m_dialogText = std::move(text);
    m_dialogCallback = std::move(callback);
    m_dialogValue = value;
    m_dialogOpen = true;
}

void GameMenu::AnswerDialog(bool ok) {
    if (!m_dialogOpen) return;
    m_dialogOpen = false;
    // Taken out first: the callback may open the next dialog.
    DialogCallback callback = std::move(m_dialogCallback);
    m_dialogCallback = nullptr;
    if (ok && callback) callback(m_dialogValue);
}

void GameMenu::LayoutChapterRow(ContentElement* chapterVariant, SceneController* controller) {
    m_chapterElement = chapterVariant;
    m_chapterController = controller;
    ++m_chapterRowLayouts;
}

void GameMenu::RefreshChapterRow() { LayoutChapterRow(m_chapterElement, m_chapterController.Get()); }

void GameMenu::Update() {
    if (m_rebuildCountdown <= 0) return;
    if (--m_rebuildCountdown == 0) {
        ++m_listRebuilds;
        RefreshChapterRow();
    }
}

}  // namespace game
