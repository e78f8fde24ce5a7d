// The game manager's menu, its actions and the story events.
#include <string>

#include "app/Achievements.h"
#include "app/CreditsRoll.h"
#include "app/GameManager.h"
#include "app/GameManagerInternal.h"
#include "app/GameMenu.h"
#include "app/GameSettings.h"
#include "app/Haptics.h"
#include "app/Localizer.h"
#include "audio/RandomClipPlayer.h"
#include "content/VariantSelector.h"
#include "engine/Debug.h"
#include "app/ScaleFader.h"
#include "app/SlidePanel.h"
#include "engine/Image.h"
#include "engine/NumberText.h"
#include "engine/Time.h"
#include "presentation/ScreenOverlayEffect.h"
#include "scene/SceneController.h"

namespace game {

// --- the menu

void GameManager::ShowMenu(bool open) {
    // The flag goes first because ResumeAfterDelayRoutine tests m_menuOpen: a wait started below
    // while it still read open would end without resuming the scene.
    SetMenuOpen(open);
    if (GameMenu* menu = m_gameMenu.Get()) {
        // The first call that finds a game menu is silent and only sets the flag; later calls play
        // the open or close sound. Without a game menu the flag stays unset, so the silent turn is
        // kept for when one exists.
        if (m_menuShownOnce) {
            PlayUiSoundOnGroup(open ? m_menuOpenSound.Get() : m_menuCloseSound.Get(), false);
        } else {
            m_menuShownOnce = true;
        }
        menu->SetOpen(open);
    }
    if (SlidePanel* panel = m_menuPanel.Get()) panel->SetState(open ? 1 : 0);
    // A closed menu leaves the scene paused for the resume wait: the menu
    // flag's own resume would otherwise let the scene run at once.
    if (!open && Controller() != nullptr) {
        Controller()->SetPaused(true);
        StartResumeWait(ResumeDelaySeconds);
    }
}

void GameManager::ToggleMenu() {
    // The ending's overlay owns the screen while it shows.
    if (ScreenOverlayEffect* overlay = OverlayEffect(); overlay != nullptr && overlay->isActiveAndEnabled()) return;
    ShowMenu(!m_menuOpen);
}

// RunTitle calls this on each pass in TitlePlay, so the sprite follows m_menuOpen however the menu
// was opened or closed. It is assigned only when it differs, and a target graphic that is not an
// Image is left alone.
void GameManager::UpdateMenuButton() {
    ScaleFader* fader = m_menuButtonFader.Get();
    if (fader == nullptr) return;
    if (auto* image = dynamic_cast<engine::Image*>(fader->GetTargetGraphic())) {
        engine::Sprite* wanted = m_menuOpen ? m_menuOpenSprite.Get() : m_menuClosedSprite.Get();
        if (image->sprite() != wanted) image->set_sprite(wanted);
    }
}

void GameManager::SetMenuButtonVisible(bool visible) {
    // The button's shown flag; its fader shows or hides it (activating it to show).
    m_menuButtonVisible = visible;
    if (ScaleFader* fader = m_menuButtonFader.Get()) fader->SetVisible(visible);
}

void GameManager::SetMenuButton(engine::GameObject* button, ScaleFader* fader, engine::Sprite* closed,
                                engine::Sprite* open) {
    m_menuButton = button;
    m_menuButtonFader = fader;
    m_menuClosedSprite = closed;
    m_menuOpenSprite = open;
}

// Waits are counted, not flagged, because several can overlap. Restart, for example, gets one from
// ShowMenu when a controller exists and then starts its own: the count goes to 2, and both run
// down the same half second side by side rather than adding up to one second.
void GameManager::StartResumeWait(float seconds) {
    ++m_resumeWaits;
    StartCoroutine(ResumeAfterDelayRoutine(seconds));
}

engine::IEnumerator GameManager::ResumeAfterDelayRoutine(float seconds) {
    float left = seconds;
    // Counts down by frame time: 0.5 s at 0.02 s a frame takes about 25 passes. Opening the menu
    // ends the loop early, and a wait of zero or less skips it and goes straight on to the resume.
    while (left > 0.0f && !m_menuOpen) {
        left -= engine::Time::deltaTime();
        co_yield engine::WaitForEndOfFrame();
    }
    // Both ways out of the loop pass here, so the count drops whether the wait ran out or was cut
    // short.
    --m_resumeWaits;
    // Reopened meanwhile: the menu keeps the scene paused.
    if (m_menuOpen) co_return;
    if (SceneController* controller = Controller()) controller->SetPaused(false);
}

void GameManager::SetMenuSounds(RandomClipPlayer* open, RandomClipPlayer* close) {
    m_menuOpenSound = open;
    m_menuCloseSound = close;
}

RandomClipPlayer* GameManager::MenuOpenSound() const { return m_menuOpenSound.Get(); }
RandomClipPlayer* GameManager::MenuCloseSound() const { return m_menuCloseSound.Get(); }

void GameManager::SetGameMenu(GameMenu* menu) { m_gameMenu = menu; }
GameMenu* GameManager::GetGameMenu() const { return m_gameMenu.Get(); }

void GameManager::SetCredits(CreditsRoll* ending, CreditsRoll* menu) {
    // StartEndCredits shows the first roll with Show(false), ShowCreditsFromMenu the second with
    // Show(true). Either may be null, and its roll is then skipped.
    m_endingCredits = ending;
    m_menuCredits = menu;
}

// --- the menu's actions

void GameManager::Restart(int ignored) {
    (void)ignored;
    // The title's fade in RunTitle turned this music down and stopped it, so position and volume
    // are both put back before it plays again.
    if (engine::AudioSource* music = m_titleMusic.Get()) {
        music->set_time(0.0f);
        music->set_volume(1.0f);
        music->Play();
    }
    if (SceneController* controller = Controller()) {
        controller->RestartLevel();
        controller->RequestAutosave();
    }
    // The two counts and the play time are what OnStoryEvent tests for its conditional
    // achievements, so a new run has to start them from zero.
    Achievements::SetEventCount(0);
    Achievements::SetActionCount(0);
    m_playTime = 0.0f;
    ShowMenu(false);
    StartResumeWait(ResumeDelaySeconds);
    // Sends the next RunTitle through the title again. m_ready is still set after a finished
    // start-up, so the content is not loaded a second time.
    m_titleState = TitleStart;
    // Covers the screen at once instead of leaving the old scene visible until RunTitle next runs.
    if (m_fadeImage) {
        m_fadeImage->set_color(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
        m_fadeImage->gameObject()->SetActive(true);
    }
    s_inGame = false;
}

void GameManager::ConfirmRestart() {
    if (!m_gameMenu) return;
    m_gameMenu->ShowDialog(Localizer::Localize("restart") + "\n" + Localizer::Localize("warning"),
                           [](int value) {
                               if (GameManager* gm = Instance()) gm->Restart(value);
                           },
                           0);
}

void GameManager::ConfirmChapter(int chapter) {
    if (!m_gameMenu) return;
    // The lambda has no capture, so the chapter number can reach JumpToChapter only as the value
    // that belongs to the dialog's last argument.
    m_gameMenu->ShowDialog(Localizer::Localize("chapter") + "\n" + Localizer::Localize("warning"),
                           [](int value) {
                               if (GameManager* gm = Instance()) gm->JumpToChapter(value);
                           },
                           chapter);
}

// Shared end of JumpToChapter and LoadSaveEntry. It needs no controller, so the menu closes even
// when there was no scene to load into.
void GameManager::CloseAfterAction() {
    ShowMenu(false);
    StartResumeWait(ResumeDelaySeconds);
    if (GameMenu* menu = m_gameMenu.Get()) {
        PlayUiSoundOnGroup(m_menuCloseSound.Get(), false);
        menu->SetOpen(m_menuOpen);
    }
}

void GameManager::JumpToChapter(int chapter) {
    if (SceneController* controller = Controller()) {
        // The order is load, one tick by hand, then the autosave request, so the request follows a
        // scene that has already advanced once from the snapshot. LoadSaveEntry ticks in the same
        // way but asks for no autosave.
        controller->LoadNumberedSnapshot(chapter);
        controller->Tick();
        controller->RequestAutosave();
    }
    CloseAfterAction();
}

void GameManager::JumpToFinale() {
    // 6 is the number ChapterNumberOf gives the special chapter. It is set outright here, whereas
    // OnChapterReached only ever raises the progress. The -1 goes to LoadNumberedSnapshot
    // unchanged.
    GameSettings::SetProgress(6);
    JumpToChapter(-1);
}

void GameManager::LoadSaveEntry(const SaveEntry& entry) {
    if (SceneController* controller = Controller()) {
        controller->LoadSnapshotFile(entry.name);
        controller->Tick();
    }
    CloseAfterAction();
}

void GameManager::LoadSaveByName(std::string_view name) {
    // Loads once: the entry's own load is this one.
    if (GameManager* gm = Instance()) gm->LoadSaveEntry(SaveEntry{std::string(name)});
}

void GameManager::LoadSnapshotAssetByName(std::string_view name) {
    GameManager* gm = Instance();
    if (gm == nullptr) return;
    engine::Debug::Log("Game manager: loading the snapshot asset " + std::string(name));
    if (SceneController* controller = gm->Controller()) {
        controller->LoadSnapshotAsset(name);
        controller->Tick();
    }
    // ShowMenu brings its own resume wait when there is a controller; unlike CloseAfterAction,
    // this path adds no second one.
    gm->ShowMenu(false);
    if (GameMenu* menu = gm->m_gameMenu.Get()) {
        gm->PlayUiSoundOnGroup(gm->m_menuCloseSound.Get(), false);
        menu->SetOpen(gm->m_menuOpen);
    }
}

void GameManager::SaveByName(std::string_view name) {
    GameManager* gm = Instance();
    if (gm == nullptr) return;
    if (SceneController* controller = gm->Controller()) controller->SaveAs(name);
    // Leaves the rebuild to the menu's countdown rather than doing it here, and sets it even when
    // no controller was there to save.
    if (GameMenu* menu = gm->m_gameMenu.Get()) menu->SetRebuildCountdown(2);
}

bool GameManager::SaveExists(std::string_view name) {
    GameManager* gm = Instance();
    // Without a controller the answer is false whatever is on disk, although the check below is a
    // static call.
    if (gm == nullptr || gm->Controller() == nullptr) return false;
    return SceneController::SaveExists(name);
}

void GameManager::RefreshMenu() {
    if (GameMenu* menu = m_gameMenu.Get()) menu->RefreshChapterRow();
}

void GameManager::RefreshChapterRow(ContentElement* chapterVariant) {
    GameManager* gm = Instance();
    if (gm == nullptr || !gm->m_gameMenu) return;
    // The controller is passed on as it is and may be null before the scene has been made.
    gm->m_gameMenu->LayoutChapterRow(chapterVariant, gm->Controller());
}

void GameManager::ShowCreditsFromMenu() {
    if (CreditsRoll* credits = m_menuCredits.Get()) credits->Show(true);
    PlayUiSoundOnGroup(m_menuCloseSound.Get(), false);
    // Closes the menu object directly instead of through ShowMenu: m_menuOpen keeps its value and
    // no resume wait starts, so the scene is not set running behind the credits.
    if (GameMenu* menu = m_gameMenu.Get()) menu->SetOpen(false);
    Haptics::ImpactHeavy();
}

// --- story events

int GameManager::ChapterNumberOf(std::string_view name) {
    // The prefix followed by 3 gives 3; followed by text that is no number it is logged and gives
    // -1. Names without the prefix give 6 for the special chapter and -1, unlogged, for the rest.
    if (name.starts_with(ChapterPrefix)) {
        const std::string_view rest = name.substr(ChapterPrefix.size());
        if (const std::optional<std::int32_t> n = engine::TryParseInt32(rest)) return *n;
        // A content error, but not one to end the rules pass it is told in.
        engine::Debug::LogError("Story: the chapter \"" + std::string(name) +
                                "\" has no number after its prefix; it counts as no chapter");
        return -1;
    }
    if (name == SpecialChapterName) return 6;
    return -1;
}

void GameManager::OnChapterReached(const WrapperElement& chapter) {
    const std::string& name = chapter.GetName();
    const int n = ChapterNumberOf(name);
    if (name.starts_with(ChapterPrefix)) {
        // Chapter 2 unlocks index 0 and chapter 5 index 3; chapter 1 unlocks nothing, and -1 fails
        // the test too. OnStoryEvent uses indices 5 to 9 for other things.
        if (n >= 2) Achievements::Unlock(n - 2);
    } else if (n == 6) {
        Achievements::Unlock(4);
    }
    // Progress only rises: reaching chapter 2 again with progress 5 leaves it at 5.
    if (n > GameSettings::GetProgress()) GameSettings::SetProgress(n);
}

void GameManager::OnStoryEvent(VariantSelector& selector, ListElement& element) {
    GameManager* gm = Instance();
    if (gm == nullptr) return;
    const std::string& name = element.GetName();
    if (name == ChapterVariantName) {
        const WrapperElement* alternative = selector.SelectAlternative(&element);
        if (alternative == nullptr) {
            engine::Debug::Log("Story: no chapter chosen in " + name);
            return;
        }
        OnChapterReached(*alternative);
        // A chapter chosen while the title is still up is recorded above, but the ending can start
        // only in play.
        if (gm->m_titleState == TitlePlay && alternative->GetName() == FinalChapterName) {
            gm->StartEndCredits();
            engine::Debug::Log("Story: the end of the game");
            Achievements::Unlock(7);
            engine::Debug::Log("Story: " + std::to_string(Achievements::ActionCount()) + " actions");
            // Both limits are inclusive. The play time is compared in seconds; only the log line
            // divides by 60, so 5400 s is logged as 90 minutes.
            if (Achievements::ActionCount() <= EndingActionLimit) Achievements::Unlock(8);
            engine::Debug::Log("Story: " + engine::FormatFloat(gm->m_playTime / 60.0f) + " minutes of play");
            if (gm->m_playTime <= EndingPlayTimeLimit) Achievements::Unlock(9);
        }
        gm->RefreshMenu();
    } else if (name == BonusVariantName) {
        const WrapperElement* alternative = selector.SelectAlternative(&element);
        if (alternative == nullptr) return;
        const std::string& choice = alternative->GetName();
        if (choice == BonusAlternativeA) {
            Achievements::Unlock(5);
        } else if (choice == BonusAlternativeB) {
            Achievements::IncrementEventCount();
        } else if (choice == BonusAlternativeC && Achievements::EventCount() == 0) {
            Achievements::Unlock(6);
        }
    }
}

void GameManager::StartEndCredits() {
    // The title state stays TitlePlay, so RunTitle keeps running under the credits. ToggleMenu
    // refuses while the overlay is active.
    s_inGame = false;
    if (CreditsRoll* credits = m_endingCredits.Get()) credits->Show(false);
    if (ScreenOverlayEffect* overlay = OverlayEffect()) overlay->FadeOut();
}

}  // namespace game
