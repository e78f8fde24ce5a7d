// One entry of a sequence: a stretch of another drawable, its source, played
// from one progress value to another over a length derived from the source's
// own duration, with an optional lead-in that shows nothing, a hold on the
// first pose, a tail on the last pose, an alpha envelope that fades in and
// out, and an easing curve on the source progress.
//
//   <clip id="door-opens" format="1" source="door" from="0" to="2" speed="0.5"
//         lead-in="200" hold="300" tail="500" fade-in="0.1" fade-out="0.1"
//         ease="Linear"/>
//
// The sequence hands the clip a local time u in 0..1 (its share of the
// sequence); the clip maps u to the source's progress and collects the
// source. Lengths are milliseconds. Progress values beyond 1 play the source
// again: 2 ends on its last pose after two passes. A negative tail marks the
// clip open-ended: it adds nothing to the length and never fades out.
#pragma once

#include <cstdint>
#include <string_view>

#include "content/ContentElement.h"
#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "foundation/Ease.h"
#include "foundation/RectD.h"

namespace game {

namespace ClipVocabulary {
inline constexpr std::string_view Element = "clip";
inline constexpr std::string_view SourceAttribute = DrawableVocabulary::PartSourceAttribute;
inline constexpr std::string_view FromAttribute = "from";
inline constexpr std::string_view ToAttribute = "to";
inline constexpr std::string_view SpeedAttribute = "speed";
inline constexpr std::string_view LeadInAttribute = "lead-in";
inline constexpr std::string_view HoldAttribute = "hold";
inline constexpr std::string_view TailAttribute = "tail";
inline constexpr std::string_view FadeInAttribute = "fade-in";
inline constexpr std::string_view FadeOutAttribute = "fade-out";
inline constexpr std::string_view EaseAttribute = DrawableVocabulary::EaseAttribute;
}  // namespace ClipVocabulary

class ClipElement : public ContentElement {
public:
    ClipElement();
    ~ClipElement() override;

    std::string_view GetElementName() const override { return ClipVocabulary::Element; }
    // Every attribute but the source is required. An easing name of no curve
    // fails the clip (logged; the curve stays linear) rather than leave it
    // without a curve for its first playback.
    bool ParseAttributes(Attributes& attributes) override;

    // The source drawable; null when the reference finds none.
    DrawableElement* GetSource() const { return source_.Get(); }
    // Lead-in + hold + body + the tail when it is not negative, in ms. The
    // body, computed on the first call and kept, is speed x |to - from| x the
    // source's duration, cut to whole ms; 0 unless the source is timed.
    int GetLength();
    // The source progress at clip time u, eased: the easing at 0 during the
    // lead-in, the from pose during the hold, the to pose in the tail, and
    // between them from..to over the body, wrapped into one pass.
    float SourceTime(float u);
    // The alpha envelope at clip time u: after the lead-in (rescaled to 0..1)
    // rising over the fade-in and falling over the fade-out, unless the clip
    // is open-ended.
    float GetAlpha(float u);
    // The source's records at clip time u, collected without force (a source
    // that is not visible gives none); null without a source and during the
    // lead-in.
    DrawRecordList* Collect(const engine::Matrix4x4& transform, float u, float c1, float c2);
    // The source's animated offset at SourceTime(u); (0, 0) without a source.
    engine::Vector2 GetAnimatedOffset(float u);
    bool IsOpenEnded() const { return tail_ < 0; }

    // Queries nothing in the game asks yet.
    // From = to and neither hold nor tail: one pose throughout.
    bool IsStill() const;
    // The source's snap offset without a request offset, at SourceTime(u);
    // (0, 0) without a source.
    engine::Vector2 GetSourceSnapOffset(float u);
    // The source's rectangle in view pixels; empty without a source.
    RectD GetSourceRect();

    // The source progress x, passes beyond the first wrapped into 0..1 (a
    // whole number of passes ends on the last pose), eased.
    float Wrap(float x) const;

    // Plain accessors.
    const ElementRef<DrawableElement>& GetSourceRef() const { return source_; }
    float GetFrom() const { return from_; }
    float GetTo() const { return to_; }
    float GetSpeed() const { return speed_; }
    int GetLeadIn() const { return leadIn_; }
    int GetHold() const { return hold_; }
    int GetTail() const { return tail_; }
    float GetFadeIn() const { return fadeIn_; }
    float GetFadeOut() const { return fadeOut_; }
    const Ease& GetEasing() const { return *easing_; }
    // -1 until GetLength has computed it.
    int GetBodyLength() const { return bodyLength_; }

private:
    ElementRef<DrawableElement> source_;
    float from_ = 0.0f;
    float to_ = 0.0f;
    float speed_ = 0.0f;
    std::int32_t leadIn_ = 0;
    std::int32_t hold_ = 0;
    std::int32_t tail_ = 0;
    float fadeIn_ = 0.0f;
    float fadeOut_ = 0.0f;
    const Ease* easing_ = &Ease::Linear();
    std::int32_t bodyLength_ = -1;
    // A negative speed gives a negative body, computed all the same.
    bool bodyComputed_ = false;
};

}  // namespace game
