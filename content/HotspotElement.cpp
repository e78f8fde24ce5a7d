/*
 * Reads a hotspot with its sound targets, condition and motion curve, then derives from them its
 * marker rectangle, touch area, move tween and indicator. ParseAttributes and ReadChild fill the
 * fields; GetPath copies them into a tween on its first call and keeps that tween, so it belongs
 * after reading is complete. The indicator is separate state: StartIndicator stamps a start time
 * and two spans, the pulsing draw turns the time since then into alpha and scale, and the pooled
 * image is held until it is hidden or reported as released.
 */
#include "content/HotspotElement.h"

#include <algorithm>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/PooledImage.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/TransformElement.h"
#include "content/XmlKeyframeReader.h"
#include "engine/Debug.h"
#include "engine/FloatConvert.h"
#include "engine/RectTransform.h"
#include "foundation/GameClock.h"
#include "foundation/TuningValues.h"

namespace game {

namespace words = HotspotVocabulary;

namespace {

constexpr std::string_view kUnknownEase = ": no easing curve is named ";
constexpr std::string_view kExtraConditions = ": only the first condition of a single-condition list is used";

using MotionList = XmlKeyframeReader<double, engine::Vector3>;

// The scene that holds the content directly, or null.
SceneDefinition* SceneOf(const SceneContentElement* content) {
    return ContentUtil::ParentAs<SceneDefinition>(content);
}

// The first content of the scene whose transform parent is parent; null when
// there is none.
SceneContentElement* FirstPlacedAgainst(const SceneDefinition& scene, const SceneContentElement* parent) {
    for (const auto& content : scene.GetContents()) {
        if (content->GetTransformParent() == parent) return content.get();
    }
    return nullptr;
}

}  // namespace

// ---- SoundTargetElement ---------------------------------------------------------------

bool SoundTargetElement::ParseAttributes(Attributes& attributes) {
    // Each result is kept in its own variable, so every attribute is read even after a failure.
    // The target is optional: its result is not part of the return value.
    const bool ok = ContentElement::ParseAttributes(attributes);
    TryGetObject(attributes, words::SoundTargetAttribute, this, target_);
    const bool hasFirst = TryGetFloat(attributes, words::SoundFirstValueAttribute, firstValue_);
    const bool hasSecond = TryGetFloat(attributes, words::SoundSecondValueAttribute, secondValue_);
    std::string key;
    // Read into a local so that a missing key leaves key_ without a value, which differs from an
    // empty key; ReadChild drops items that have none.
    const bool hasKey = TryGetString(attributes, words::SoundKeyAttribute, key);
    if (hasKey) {
        key_ = std::move(key);
    } else {
        key_.reset();
    }
    return ok && hasFirst && hasSecond && hasKey;
}

// ---- HotspotElement: reading ------------------------------------------------------------

HotspotElement::HotspotElement() : easing_(&Ease::SineInOut()) {}

// The image was created with a pointer to this hotspot, so it is given back before the hotspot
// goes.
HotspotElement::~HotspotElement() { HideIndicator(); }

bool HotspotElement::ParseAttributes(Attributes& attributes) {
    // Only results that are kept and joined in the return are required. The pivot, size factor,
    // transforms, path ends and two texts may be missing without failing the hotspot.
    const bool ok = ContentElement::ParseAttributes(attributes);
    const bool hasKind = TryGetEnum(attributes, words::KindAttribute, kind_);
    const bool hasMode = TryGetEnum(attributes, words::ModeAttribute, mode_);
    const bool hasRect = TryGetDoubleRect(attributes, words::RectAttribute, rect_);
    if (!TryGetVector2(attributes, words::PivotAttribute, pivot_)) pivot_ = engine::Vector2(0.5f, 0.5f);
    TryGetFloat(attributes, words::SizeFactorAttribute, sizeFactor_);
    const bool hasTarget = TryGetObject(attributes, words::TargetAttribute, this, target_);
    TryGetObject(attributes, words::SourceTransformAttribute, this, sourceTransform_);
    TryGetObject(attributes, words::TargetTransformAttribute, this, targetTransform_);
    TryGetObject(attributes, words::PathSourceAttribute, this, pathSource_);
    TryGetObject(attributes, words::PathTargetAttribute, this, pathTarget_);

    // Read into a local so that a failed read leaves the current duration_ alone.
    std::int32_t duration = 0;
    const bool hasDuration = TryGetInt(attributes, words::DurationAttribute, duration);
    if (hasDuration) duration_ = duration;

    // A name of no curve must not leave a null curve for the move to trip
    // over: the hotspot fails and keeps the curve it has.
    const std::string* easeName = attributes.Find(words::EaseAttribute);
    // Copied before TryGetEasing runs, so the message below does not depend on the attribute still
    // being in the set.
    const std::string easeText = easeName != nullptr ? *easeName : std::string();
    const Ease* easing = nullptr;
    bool hasEase = TryGetEasing(attributes, words::EaseAttribute, easing);
    if (hasEase && easing == nullptr) {
        LogAttributeError(std::string(GetElementName()) + " \"" + std::string(GetId()) + "\"" +
                          std::string(kUnknownEase) + "\"" + easeText + "\"");
        hasEase = false;
    } else if (hasEase) {
        easing_ = easing;
    }

    // The texts are optionals: a missing attribute clears the value, while an empty one is kept as
    // an empty string.
    std::string text;
    if (TryGetString(attributes, words::FirstTextAttribute, text)) {
        firstText_ = text;
    } else {
        firstText_.reset();
    }
    if (TryGetString(attributes, words::SecondTextAttribute, text)) {
        secondText_ = text;
    } else {
        secondText_.reset();
    }
    const bool hasCurveStart = TryGetInt(attributes, words::CurveStartAttribute, curveStart_);
    const bool hasReversed = TryGetBool(attributes, words::ReversedAttribute, reversed_);
    return ok && hasKind && hasMode && hasRect && hasTarget && hasDuration && hasEase && hasCurveStart &&
           hasReversed;
}

// True means the node was dealt with. An element of an unknown name returns false without a
// message and with the reader still on it, whereas a stray node of another type is logged here
// first.
bool HotspotElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    const std::string& name = reader.Name();
    if (name == ConditionVocabulary::SingleConditionElement) {
        // Taken before the list is read, since that moves the reader on and the warning should
        // name the line where the list starts.
        const int line = reader.LineNumber();
        auto conditions = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
        if (conditions.size() > 1) {
            LogContentWarning(reader.SourceName(), line,
                              std::string(GetElementName()) + " \"" + std::string(GetId()) + "\"" +
                                  std::string(kExtraConditions));
        }
        if (!conditions.empty()) SetCondition(conditions.front());
        // The ones left over stay registered, as a failed read would keep them.
        for (std::size_t i = 1; i < conditions.size(); ++i) ContentElement::KeepUntilCleared(conditions[i]);
        return true;
    }
    if (name == words::SoundTargetsList) {
        auto items = ChildListReader::ReadChildList<SoundTargetElement>(reader);
        // A fresh map each time, so a second list in the same hotspot replaces the first one's
        // entries.
        soundTargets_ = std::make_unique<SoundTargets>();
        for (auto& item : items) {
            // An item without a key cannot be looked up, so it is neither mapped nor added as a
            // child.
            if (!item->GetKey()) continue;
            soundTargets_->Set(*item->GetKey(), item);
            AddChild(item);
        }
        return true;
    }
    if (name == words::MotionList) {
        const auto lists = ChildListReader::ReadChildList<MotionList>(reader);
        // The first list alone makes the curve; without any list, motion_ stays as it was. GetPath
        // reads the curve's keys as seconds.
        if (!lists.empty()) motion_ = std::make_shared<LinearVectorKeyCurve>(lists.front()->GetKeyframes(), false);
        return true;
    }
    return false;
}

// Null clears the condition and adds no child.
void HotspotElement::SetCondition(std::shared_ptr<ConditionElement> condition) {
    condition_ = std::move(condition);
    if (condition_ != nullptr) AddChild(condition_);
}

// ---- HotspotElement: areas and timing ---------------------------------------------------

SceneContentElement* HotspotElement::GetContentAncestor() const {
    return ContentUtil::FindAncestor<SceneContentElement>(GetParent());
}

std::int32_t HotspotElement::GetDurationPercent() const {
    // The product is formed in 64 bits because 32 would overflow above 21,474,836. A duration of
    // 500 with a divisor of 200 gives 50000 / 200 = 250; fractions are cut off.
    const float scaled = static_cast<float>(static_cast<std::int64_t>(duration_) * 100);
    return engine::TruncToInt(scaled / TuningValues::DurationDivisor());
}

RectD HotspotElement::GetMarkerRect() const {
    const std::int32_t kind = GetKind();
    // For kinds 2 to 6 the rectangle gives only the position: its width and height are replaced by
    // a fixed pixel side, expressed as a share of the view size. Other kinds keep the rectangle as
    // read.
    if (kind < 2 || kind > 6) return rect_;
    const double side = MarkerSidePixels / static_cast<double>(DocumentElement::ViewSize);
    return RectD(rect_.x, rect_.y, side, side);
}

RectD HotspotElement::GetTouchArea() const {
    double half = std::min(rect_.width, rect_.height) / 2.0;
    double cx = rect_.CenterX();
    double cy = rect_.CenterY();
    if (sizeFactor_ > 0.0f) {
        const engine::Vector2 centre = rect_.LerpPoint(pivot_);
        cx = centre.x;
        cy = centre.y;
        half = half * sizeFactor_ * 2.0;
    }
    return RectD(cx - half, cy - half, 2.0 * half, 2.0 * half);
}

// Built once and owned by the hotspot; changes to the fields after the first call do not reach the
// tween.
HotspotMoveTween& HotspotElement::GetPath() {
    if (moveTween_ != nullptr) return *moveTween_;
    moveTween_ = std::make_unique<HotspotMoveTween>();

    // Explicit path ends win. Otherwise the move runs from the content that holds the hotspot to
    // the primary reference, which gives null when it is not scene content. Either end can
    // therefore still be null when it is handed to the tween.
    SceneContentElement* source = GetPathSource();
    if (source == nullptr) source = GetContentAncestor();
    SceneContentElement* target = GetPathTarget();
    if (target == nullptr) target = dynamic_cast<SceneContentElement*>(GetPrimaryRef());

    // A move into another scene goes to (or from) the content of that scene
    // placed against this end.
    if (source != nullptr && target != nullptr) {
        const SceneDefinition* sourceScene = SceneOf(source);
        const SceneDefinition* targetScene = SceneOf(target);
        if (sourceScene != nullptr && targetScene != nullptr && sourceScene != targetScene) {
            if (GetKind() == static_cast<std::int32_t>(HotspotKind::EnterMarker)) {
                if (SceneContentElement* inner = FirstPlacedAgainst(*targetScene, source)) source = inner;
            } else {
                if (SceneContentElement* inner = FirstPlacedAgainst(*sourceScene, target)) target = inner;
            }
        }
    }

    HotspotMoveTween& tween = *moveTween_;
    tween.SetCurve(motion_);
    tween.SetCurveStart(curveStart_);
    tween.SetReversed(reversed_);
    tween.SetSource(source);
    tween.SetTarget(target);
    tween.SetSourceTransform(GetSourceTransform());
    tween.SetTargetTransform(GetTargetTransform());
    tween.SetEasing(easing_);
    // A motion curve sets its own length and overrides the hotspot's duration: a last key of 1.25
    // gives 1250.
    tween.SetDuration(motion_ != nullptr ? engine::TruncToInt64(motion_->LastKey() * 1000.0)
                                         : static_cast<std::int64_t>(GetDurationPercent()));
    return tween;
}

// ---- HotspotElement: indicator ----------------------------------------------------------

void HotspotElement::StartIndicator(float holdSeconds, float fadeSeconds) {
    indicatorStart_ = GameClock::GameTime();
    indicatorHold_ = holdSeconds;
    indicatorFade_ = fadeSeconds;
}

bool HotspotElement::IsIndicatorActive() const {
    // Uses the same end as PulseAt: at exactly hold plus fade the indicator is no longer active
    // and its factors are 0.
    return GameClock::GameTime() - indicatorStart_ < indicatorHold_ + indicatorFade_;
}

// Alpha rises during the hold and falls to 0 over the fade, while the scale keeps growing through
// both. With a hold of 1 and a fade of 0.5, an elapsed 0.5 gives scale 0.5, and 1.25 gives alpha
// 0.5 and scale 1.25.
HotspotElement::PulseFactors HotspotElement::PulseAt(float elapsed, float hold, float fade) {
    // Without hold time there is nothing to grow over: the pulse keeps its
    // full size instead of an infinite one.
    const float growth = hold > 0.0f ? elapsed / hold : 1.0f;
    if (elapsed < hold) return {elapsed / PulseRiseSeconds, growth};
    // A fade of 0 never reaches this division, because the hold test above has already taken every
    // time below hold.
    if (elapsed < hold + fade) return {1.0f - (elapsed - hold) / fade, growth};
    return {0.0f, 0.0f};
}

void HotspotElement::DrawIndicator(engine::RectTransform* parent, engine::Sprite* sprite, float x, float y,
                                   float alpha, float scale, float angle) {
    if (parent == nullptr || !parent->IsAlive()) return;
    PooledImage* image = indicator_.Get();
    if (image == nullptr) {
        // The parent matters only here: later draws reuse the held image and do not pass their
        // parent on.
        image = PooledImage::Create(GetName(), this, parent);
        if (image == nullptr) return;
        indicator_ = image;
    }
    image->Show(sprite, x, y, alpha, scale, angle);
}

// The pulse multiplies the caller's alpha and scale. After the fade both become 0, but the image
// stays held until HideIndicator or a release.
void HotspotElement::DrawPulsingIndicator(engine::RectTransform* parent, engine::Sprite* sprite, float x, float y,
                                          float alpha, float scale, float angle) {
    const PulseFactors pulse = PulseAt(GameClock::GameTime() - indicatorStart_, indicatorHold_, indicatorFade_);
    DrawIndicator(parent, sprite, x, y, alpha * pulse.alpha, scale * pulse.scale, angle);
}

// Works without an image as well, so the destructor can call it unconditionally.
void HotspotElement::HideIndicator() {
    if (PooledImage* image = indicator_.Get()) image->Release();
    indicator_.Reset();
}

void HotspotElement::OnIndicatorReleased(PooledImage* image) {
    // The comparison keeps a notice about an earlier image from dropping the one held now.
    if (indicator_.Get() == image) indicator_.Reset();
}

PooledImage* HotspotElement::GetIndicator() const { return indicator_.Get(); }

}  // namespace game
