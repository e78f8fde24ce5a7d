/*
 * Turns a clip's local time into a pose of its source and an opacity. Attributes are parsed first;
 * GetLength then settles the total length, which SourceTime, GetAlpha and Collect divide by to
 * turn lead-in, hold and tail from milliseconds into shares of 0..1. Collect, GetAnimatedOffset
 * and GetSourceSnapOffset all go through SourceTime, so records and offsets agree on the pose.
 * GetAlpha stands apart: Collect returns its records without applying it.
 */
#include "content/ClipElement.h"

#include <cmath>
#include <limits>
#include <string>

#include "content/ContentMessages.h"
#include "engine/Debug.h"
#include "engine/FloatConvert.h"
#include "foundation/MathUtil.h"

namespace game {
namespace {

namespace words = ClipVocabulary;

constexpr std::string_view kUnknownEase = ": no easing curve is named ";

// Content lengths are 32-bit; their sum must not overflow on the way.
std::int32_t Saturate(std::int64_t value) {
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

}  // namespace

ClipElement::ClipElement() = default;
ClipElement::~ClipElement() = default;

bool ClipElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    // The result is left out of ok on purpose of the rule that a clip may lack a source; the
    // methods that use the source therefore test it for null.
    TryGetObject(attributes, words::SourceAttribute, this, source_);
    ok &= TryGetFloat(attributes, words::FromAttribute, from_);
    ok &= TryGetFloat(attributes, words::ToAttribute, to_);
    ok &= TryGetFloat(attributes, words::SpeedAttribute, speed_);
    ok &= TryGetInt(attributes, words::LeadInAttribute, leadIn_);
    ok &= TryGetInt(attributes, words::HoldAttribute, hold_);
    ok &= TryGetInt(attributes, words::TailAttribute, tail_);
    ok &= TryGetFloat(attributes, words::FadeInAttribute, fadeIn_);
    ok &= TryGetFloat(attributes, words::FadeOutAttribute, fadeOut_);

    // Copied before the lookup so that the error can quote the name as written; it stays empty
    // when the attribute is absent.
    std::string easeName;
    if (attributes.ContainsKey(words::EaseAttribute)) easeName = attributes.At(words::EaseAttribute);
    const Ease* easing = nullptr;
    ok &= TryGetEasing(attributes, words::EaseAttribute, easing);
    if (easing == nullptr) {
        LogAttributeError(std::string(GetElementName()) + " \"" + std::string(GetId()) + "\"" +
                          std::string(kUnknownEase) + "\"" + easeName + "\"");
        // Wrap and SourceTime use easing_ without a null test, so it must point to a curve even
        // when the clip fails.
        easing_ = &Ease::Linear();
        ok = false;
    } else {
        easing_ = easing;
    }
    return ok;
}

int ClipElement::GetLength() {
    // The first call fixes the body for good, even at 0 for a source not found, so the source must
    // be resolvable by then.
    if (!bodyComputed_) {
        std::int32_t body = 0;
        DrawableElement* source = GetSource();
        if (source != nullptr && source->IsTimed()) {
            // From 0 to 2 over a 1000 ms source is 2000 ms of passes; speed 0.5 makes the body
            // 1000 ms. A larger speed therefore lengthens the clip.
            const float passes = std::fabs(to_ - from_) * static_cast<float>(source->GetDuration());
            body = engine::TruncToInt(speed_ * passes);
        }
        bodyLength_ = body;
        bodyComputed_ = true;
    }
    const std::int64_t tail = tail_ > 0 ? tail_ : 0;
    // The cast makes the whole sum 64-bit before Saturate cuts it back. Lead-in 200, hold 300,
    // body 1000 and tail 500 give 2000.
    return Saturate(static_cast<std::int64_t>(leadIn_) + hold_ + bodyLength_ + tail);
}

float ClipElement::Wrap(float x) const {
    // Negative progress counts as 0. Past that, 1.5 wraps to 0.5, while 2.0 has remainder 0 and is
    // set to 1 so that a finished pass shows its last pose, not its first.
    const float y = x > 0.0f ? x : 0.0f;
    float w = std::fmod(y, 1.0f);
    if (y >= 1.0f && w == 0.0f) w = 1.0f;
    return easing_->Evaluate(w);
}

float ClipElement::SourceTime(float u) {
    const float total = static_cast<float>(GetLength());
    float start = 0.0f;
    if (leadIn_ >= 1) {
        start = static_cast<float>(leadIn_) / total;
        // At u equal to the boundary the lead-in is already over; Collect makes the same
        // comparison and must stay in step with it.
        if (start > u) return easing_->Evaluate(0.0f);
    }
    if (hold_ >= 1) {
        const float h = static_cast<float>(Saturate(static_cast<std::int64_t>(leadIn_) + hold_)) / total;
        if (h >= u) return Wrap(from_);
        start = h;
    }
    float end = 1.0f;
    if (tail_ >= 1) {
        // The tail is measured back from the end; a zero or negative tail leaves the body running
        // up to 1.
        end = 1.0f - static_cast<float>(tail_) / total;
        if (u >= end) return Wrap(to_);
    }
    // With lengths 200, 300, 1000 and 500 the body spans 0.25..0.75. At u = 0.625, f is 0.75; from
    // 0 to 2 that is progress 1.5, which wraps to 0.5.
    const float f = MathUtil::InverseLerp(u, start, end);
    return Wrap(from_ + (to_ - from_) * f);
}

float ClipElement::GetAlpha(float u) {
    if (leadIn_ >= 1) {
        const float total = static_cast<float>(GetLength());
        // With a lead-in share of 0.1, u = 0.55 becomes 0.45 / 0.9 = 0.5. Times inside the lead-in
        // clamp to 0.
        u = MathUtil::Clamp(MathUtil::InverseLerp(u, static_cast<float>(leadIn_) / total, 1.0f), 0.0f, 1.0f);
    }
    if (fadeIn_ > 0.0f && u < fadeIn_) return MathUtil::InverseLerp(u, 0.0f, fadeIn_);
    // The fade-in is tested first and wins where the two overlap. With fade-out 0.1, u = 0.95 lies
    // halfway from 1 down to 0.9 and gives 0.5.
    if (fadeOut_ > 1.0f - u && fadeOut_ > 0.0f && tail_ >= 0) {
        return MathUtil::Clamp(MathUtil::InverseLerp(u, 1.0f, 1.0f - fadeOut_), 0.0f, 1.0f);
    }
    return 1.0f;
}

DrawRecordList* ClipElement::Collect(const engine::Matrix4x4& transform, float u, float c1, float c2) {
    DrawableElement* source = GetSource();
    if (source == nullptr) return nullptr;
    // SourceTime still returns a pose during the lead-in, so the source must be held back here or
    // it would be drawn too early.
    if (leadIn_ >= 1 && static_cast<float>(leadIn_) / static_cast<float>(GetLength()) > u) return nullptr;
    return DrawableElement::Collect(*source, transform, false, SourceTime(u), c1, c2);
}

engine::Vector2 ClipElement::GetAnimatedOffset(float u) {
    DrawableElement* source = GetSource();
    if (source == nullptr) return {0.0f, 0.0f};
    return source->GetAnimatedOffset(SourceTime(u));
}

bool ClipElement::IsStill() const { return from_ == to_ && hold_ == 0 && tail_ == 0; }

engine::Vector2 ClipElement::GetSourceSnapOffset(float u) {
    DrawableElement* source = GetSource();
    if (source == nullptr) return {0.0f, 0.0f};
    return source->SnapOffset(0.0f, 0.0f, SourceTime(u));
}

RectD ClipElement::GetSourceRect() {
    DrawableElement* source = GetSource();
    return source != nullptr ? source->GetNormalizedRect() : RectD::Empty;
}

}  // namespace game
