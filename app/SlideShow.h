// A show of pictures from the resources on a full-screen UI image: each one
// fades in, is held, fades out and is released, with an optional caption.
// The last picture can be held until told to go on (the title keeps its
// picture up while the content loads). When a show ends and no text
// language has been chosen yet, the language picker opens and the show
// waits until one is chosen or the picker is closed. Times are engine time
// (Time::time). SlideShowTrigger keeps two stored picture lists.
#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/MonoBehaviour.h"
#include "engine/Object.h"

namespace engine {
struct Color;
}

namespace game {

class SlideShow : public engine::MonoBehaviour {
public:
    enum State { Idle = 0, LoadNext = 1, FadeIn = 2, Hold = 3, StartFadeOut = 4, FadingOut = 5, WaitForLanguage = 6 };

    void Play(float fade, float hold);
    void PlayList(std::vector<std::string> paths, float fade, float hold);
    void PlayListWithCaptions(std::vector<std::string> paths, std::vector<std::string> captions, float fade,
                              float hold);
    void FadeOut();
    // Back to the previous picture (nothing on the first).
    void Back();
    // Ends the show after the current picture has faded out.
    void Stop();
    void ReleaseHold() { m_holdLastImage = false; }
    // The hold in progress ends that much sooner.
    void SkipHold(float seconds);

    bool IsIdle() const { return m_state == Idle; }
    bool IsHolding() const { return m_state == Hold; }
    // The last picture is being held.
    bool IsFinished() const;
    float RemainingTime() const;
    int GetState() const { return m_state; }
    int GetIndex() const { return m_index; }

    void ShowSlide(int index);
    void ShowFirstSlide() { ShowSlide(0); }
    void RefreshSlide() { ShowSlide(m_index); }
    void ApplyLevel(float level);
    engine::Color ColorForLevel(float level) const;

    // Scene set-up.
    void SetLanguagePicker(engine::GameObject* picker) { m_languagePicker = picker; }
    // Without the flag a picture fades through black instead of
    // transparency.
    void SetFadeAlpha(bool fadeAlpha) { m_fadeAlpha = fadeAlpha; }
    // The picker closed without a choice (its close button): the show stops
    // waiting and the language taken from the system stays.
    void OnLanguagePickerClosed();
    engine::Image* GetImage() const { return m_image.Get(); }
    engine::Graphic* GetCaption() const { return m_caption.Get(); }

protected:
    void Awake() override;
    void Update() override;

    void FindParts();

    engine::Ref<engine::GameObject> m_languagePicker;
    engine::Ref<engine::Image> m_image;
    // The caption: the first graphic below the object, a UI text whose
    // words are set for each picture.
    engine::Ref<engine::Graphic> m_caption;
    std::vector<std::string> m_imagePaths;
    std::vector<std::string> m_captions;
    bool m_hasCaptions = false;
    bool m_fadeAlpha = true;
    int m_index = -2;
    float m_phaseStart = 0.0f;
    float m_fadeTime = 0.0f;
    float m_holdTime = 0.0f;
    int m_state = Idle;
    bool m_holdLastImage = true;
    bool m_pickerClosed = false;
};

class SlideShowTrigger : public SlideShow {
public:
    void PlayFirstList(float fade, float hold);
    void PlaySecondList(float fade, float hold);
    void SetLists(std::vector<std::string> first, std::vector<std::string> second);
    // Keys of the string table: each play of the first list shows their
    // texts in the language of that moment.
    void SetFirstCaptions(std::vector<std::string> keys) { m_firstCaptions = std::move(keys); }

private:
    std::vector<std::string> m_firstList;
    std::vector<std::string> m_secondList;
    std::vector<std::string> m_firstCaptions;
};

}  // namespace game
