/*
 * Steps a picture show through its states: Update loads a slide, fades it in, holds it, fades it
 * out, then loads the next or ends. Play, FadeOut, Back and Stop leave the picture itself alone;
 * they set the state, index and phase start, and the next Update acts on them. Fade levels come
 * from the time since m_phaseStart, so a running fade is turned round or rescaled by back-dating
 * it. An index of -1 means the first slide comes next, -2 that none does.
 */
#include "app/SlideShow.h"

#include <utility>

#include "app/GameSettings.h"
#include "app/Localizer.h"
#include "engine/Font.h"
#include "engine/Color.h"
#include "engine/Resources.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace game {

void SlideShow::Awake() { FindParts(); }

void SlideShow::FindParts() {
    if (!m_image) m_image = GetComponent<engine::Image>();
    // The caption is the first graphic (a UI text) below the picture's own
    // object.
    engine::Transform* self = transform();
    // A caption already found skips the search, so Play can call this again at no cost.
    for (int i = 0; !m_caption && i < self->childCount(); ++i) {
        m_caption = self->GetChild(i)->gameObject()->GetComponentInChildren<engine::Graphic>(true);
    }
}

void SlideShow::Update() {
    const float now = engine::Time::time();
    const int last = static_cast<int>(m_imagePaths.size()) - 1;
    switch (m_state) {
        case Idle:
            // Repeated on each idle frame, so a picture put up by calling ShowSlide directly is
            // hidden again at the next Update.
            if (m_image) m_image->set_enabled(false);
            if (m_caption) m_caption->set_enabled(false);
            break;
        case LoadNext:
            ShowSlide(m_index);
            ApplyLevel(0.0f);
            m_state = FadeIn;
            m_phaseStart = now;
            break;
        case FadeIn: {
            const float e = now - m_phaseStart;
            if (e < m_fadeTime) {
                ApplyLevel(e / m_fadeTime);
            } else if (m_image && m_image->color().a != 1.0f) {
                // The next frame sees the picture at full level.
                ApplyLevel(1.0f);
            } else {
                m_phaseStart = now;
                m_state = Hold;
            }
            break;
        }
        case Hold:
            if (now - m_phaseStart > m_holdTime) {
                // With three pictures last is 2: index 1 moves on when its time is up, while index
                // 2 stays up until ReleaseHold clears the flag or FadeOut is called.
                const bool moreToCome = -1 <= m_index && m_index < last;
                if (!m_holdLastImage || moreToCome) m_state = StartFadeOut;
            }
            break;
        case StartFadeOut:
            ApplyLevel(1.0f);
            m_state = FadingOut;
            m_phaseStart = now;
            break;
        case FadingOut: {
            const float e = now - m_phaseStart;
            if (e < m_fadeTime) {
                ApplyLevel(1.0f - e / m_fadeTime);
                break;
            }
            ApplyLevel(0.0f);
            if (m_image && m_image->sprite() != nullptr) engine::Resources::UnloadAsset(m_image->sprite());
            if (-1 <= m_index && m_index < last) {
                ++m_index;
                m_state = LoadNext;
                break;
            }
            m_index = -2;
            if (GameSettings::GetLanguage() == -1 && m_languagePicker) {
                // Cleared before the picker opens; a close left over from earlier would otherwise
                // end the wait at once.
                m_pickerClosed = false;
                m_languagePicker->SetActive(true);
                m_state = WaitForLanguage;
            } else {
                m_state = Idle;
            }
            break;
        }
        case WaitForLanguage:
            // A picker closed without a choice ends the wait as well: the
            // first launch goes on in the language taken from the system.
            if (GameSettings::GetLanguage() != -1 || m_pickerClosed) {
                if (m_languagePicker) m_languagePicker->SetActive(false);
                m_state = Idle;
            }
            break;
        default:
            break;
    }
}

void SlideShow::OnLanguagePickerClosed() { m_pickerClosed = true; }

void SlideShow::Play(float fade, float hold) {
    gameObject()->SetActive(true);
    FindParts();
    m_index = 0;
    const float now = engine::Time::time();
    if (m_state == FadingOut) {
        // Keeps the share of the fade already done: 0.5 s into a 2 s fade-out is a quarter, so for
        // a new fade of 4 s the phase start lies 1 s back and the level stays 0.75. This needs the
        // old m_fadeTime, which is therefore replaced only further down.
        m_phaseStart = now - ((now - m_phaseStart) / m_fadeTime) * fade;
    } else if (m_state == FadeIn) {
        // The fade-in becomes a fade-out at the same level: a quarter of the way in, at level
        // 0.25, matches a fade-out that is three quarters done.
        m_phaseStart = now - (1.0f - (now - m_phaseStart) / m_fadeTime) * fade;
        m_state = FadingOut;
    } else {
        m_phaseStart = now;
        m_state = m_state == Hold ? StartFadeOut : LoadNext;
    }
    m_fadeTime = fade;
    m_holdTime = hold;
}

void SlideShow::PlayList(std::vector<std::string> paths, float fade, float hold) {
    m_imagePaths = std::move(paths);
    // Captions of an earlier show must not turn up under the new pictures.
    m_captions.clear();
    m_hasCaptions = false;
    Play(fade, hold);
}

void SlideShow::PlayListWithCaptions(std::vector<std::string> paths, std::vector<std::string> captions, float fade,
                                     float hold) {
    m_imagePaths = std::move(paths);
    m_captions = std::move(captions);
    m_hasCaptions = true;
    Play(fade, hold);
}

void SlideShow::FadeOut() {
    const float now = engine::Time::time();
    if (m_state == LoadNext || m_state == Hold) {
        m_state = StartFadeOut;
    } else if (m_state == FadeIn) {
        m_phaseStart = now - m_fadeTime * (1.0f - (now - m_phaseStart) / m_fadeTime);
        m_state = FadingOut;
    }
}

void SlideShow::Back() {
    if (m_index <= 0) return;
    // Two less, because the end of the fade-out adds one: from slide 3 the index goes to 1 and
    // slide 2 loads; from slide 1 it goes to -1 and slide 0 loads.
    m_index -= 2;
    FadeOut();
}

void SlideShow::Stop() {
    // This value fails the "-1 <= m_index" test at the end of the fade-out, so no further slide
    // loads.
    m_index = -2;
    FadeOut();
}

void SlideShow::SkipHold(float seconds) {
    if (m_state == Hold) m_phaseStart -= seconds;
}

bool SlideShow::IsFinished() const {
    return m_state == Hold && (m_index < 0 || m_index + 1 == static_cast<int>(m_imagePaths.size()));
}

float SlideShow::RemainingTime() const {
    if (m_state == Idle) return 0.0f;
    const float f = m_fadeTime;
    const float h = m_holdTime;
    const float e = engine::Time::time() - m_phaseStart;
    float rest = 0.0f;
    switch (m_state) {
        case LoadNext: rest = 2.0f * f + h; break;
        case FadeIn: rest = (f - e) + (f + h); break;
        case Hold: rest = f + (h - e); break;
        case StartFadeOut: rest = f; break;
        case FadingOut: rest = f - e; break;
        default: rest = 0.0f; break;
    }
    const int last = static_cast<int>(m_imagePaths.size()) - 1;
    // Each slide still to come adds two fades and a hold. With a fade of 1 s, a hold of 3 s and
    // three pictures, 0.5 s into the first fade-in gives 0.5 + 4 for this slide and 2 * 5 for the
    // others, 14.5 s in all.
    if (m_index >= -1 && last > m_index) rest += static_cast<float>(last - m_index) * (2.0f * f + h);
    return rest;
}

void SlideShow::ShowSlide(int index) {
    if (m_image) {
        if (index >= 0 && index < static_cast<int>(m_imagePaths.size())) {
            // A path without a picture shows the image's plain colour.
            m_image->set_sprite(engine::Resources::Load<engine::Sprite>(m_imagePaths[static_cast<std::size_t>(index)]));
            m_image->set_enabled(true);
        } else {
            m_image->set_enabled(false);
        }
    }
    if (m_caption) {
        // A caption list shorter than the picture list is allowed: slides past its end have their
        // caption hidden.
        const bool shown = m_hasCaptions && index >= 0 && index < static_cast<int>(m_captions.size());
        if (auto* text = dynamic_cast<engine::Text*>(m_caption.Get()); text != nullptr && shown) {
            text->set_text(m_captions[static_cast<std::size_t>(index)]);
            // The language may have changed since the last picture.
            if (engine::Font* font = Localizer::CurrentFont()) text->set_font(font);
        }
        m_caption->set_enabled(shown);
    }
}

engine::Color SlideShow::ColorForLevel(float level) const {
    // Level 0.25 gives white at a quarter opacity, or an opaque dark grey that tints the picture
    // towards black.
    return m_fadeAlpha ? engine::Color(1.0f, 1.0f, 1.0f, level) : engine::Color(level, level, level, 1.0f);
}

void SlideShow::ApplyLevel(float level) {
    if (m_image) m_image->set_color(ColorForLevel(level));
    if (m_caption) {
        // The caption keeps its own colour and fades by alpha in both modes.
        engine::Color color = m_caption->color();
        color.a = level;
        m_caption->set_color(color);
    }
}

void SlideShowTrigger::SetLists(std::vector<std::string> first, std::vector<std::string> second) {
    m_firstList = std::move(first);
    m_secondList = std::move(second);
}

void SlideShowTrigger::PlayFirstList(float fade, float hold) {
    if (!m_firstCaptions.empty()) {
        std::vector<std::string> captions;
        captions.reserve(m_firstCaptions.size());
        for (const std::string& key : m_firstCaptions) captions.push_back(Localizer::Localize(key));
        // The stored list is passed as a copy so that it is still there for the next play; the
        // captions are built anew each time and can be moved.
        PlayListWithCaptions(m_firstList, std::move(captions), fade, hold);
    } else {
        PlayList(m_firstList, fade, hold);
    }
}

void SlideShowTrigger::PlaySecondList(float fade, float hold) { PlayList(m_secondList, fade, hold); }

}  // namespace game
