// An interactive area of a scene content: a rectangle in the content's space
// with a kind and a mode, a condition saying when it is offered, the content
// it leads to, and how the panel moves there. The panel's view shows it as an
// indicator image (a pulse, or a small marker) and the scene starts its move
// when the player activates it.
//
//   <hotspot id="knob" format="1" kind="Tap" mode="TopCentre" rect="0.4;0.4;0.2;0.2"
//            target="door-open" duration="800" ease="SineInOut" curve-start="0" reversed="false">
//     <when><condition .../></when>
//     <sound-targets><target-sound id="k1" format="1" channel="door" first-value="1" second-value="0"/></sound-targets>
//     <motion><keyframes><key time="0" value="0;0;0"/><key time="0.5" value="0;0.2;0"/></keyframes></motion>
//   </hotspot>
//
// A motion curve, when there is one, replaces the duration and the easing:
// the move lasts the curve's last key in seconds.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "content/ConditionElement.h"
#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "content/HotspotMoveTween.h"
#include "content/SceneContentElement.h"
#include "content/TransformElement.h"
#include "engine/NumberText.h"
#include "engine/Object.h"
#include "engine/OrderedDictionary.h"
#include "engine/Vector2.h"
#include "foundation/Ease.h"
#include "foundation/KeyedVectorTable.h"
#include "foundation/RectD.h"

namespace engine {
class RectTransform;
class Sprite;
}  // namespace engine

namespace game {

class PooledImage;

namespace HotspotVocabulary {
inline constexpr std::string_view Element = "hotspot";
inline constexpr std::string_view SoundTargetsList = "sound-targets";
inline constexpr std::string_view SoundTargetElement = "target-sound";
// Holds one keyframe list: the motion curve's offsets over time.
inline constexpr std::string_view MotionList = "motion";

inline constexpr std::string_view KindAttribute = "kind";
inline constexpr std::string_view ModeAttribute = "mode";
inline constexpr std::string_view RectAttribute = "rect";
inline constexpr std::string_view PivotAttribute = "pivot";
inline constexpr std::string_view SizeFactorAttribute = "size-factor";
inline constexpr std::string_view TargetAttribute = "target";
inline constexpr std::string_view SourceTransformAttribute = "source-transform";
inline constexpr std::string_view TargetTransformAttribute = "target-transform";
inline constexpr std::string_view PathSourceAttribute = "path-source";
inline constexpr std::string_view PathTargetAttribute = "path-target";
inline constexpr std::string_view DurationAttribute = "duration";  // ms
inline constexpr std::string_view EaseAttribute = "ease";
inline constexpr std::string_view FirstTextAttribute = "first-text";
inline constexpr std::string_view SecondTextAttribute = "second-text";
inline constexpr std::string_view CurveStartAttribute = "curve-start";
inline constexpr std::string_view ReversedAttribute = "reversed";

// A sound target's attributes: the words the sound definitions use.
inline constexpr std::string_view SoundTargetAttribute = "target";
inline constexpr std::string_view SoundFirstValueAttribute = "first-value";
inline constexpr std::string_view SoundSecondValueAttribute = "second-value";
inline constexpr std::string_view SoundKeyAttribute = "channel";
// The key a sound target holds until its attributes are read.
inline constexpr std::string_view DefaultSoundKey = "sound";
}  // namespace HotspotVocabulary

// What a hotspot is to the player. Content may give any number; every number
// but 0, 1 and 7 draws as a marker.
enum class HotspotKind : std::int32_t {
    Automatic = 0,    // taken by itself as soon as its condition holds
    Tap = 1,          // tapped; pulses after a nudge
    EnterMarker = 2,  // a marker leading into a content placed below this one
    MarkerQuarterTurn = 3,
    MarkerBackQuarterTurn = 4,
    MarkerHalfTurn = 5,
    Marker = 6,
    Quiet = 7,  // tapped; never drawn as a marker, never pulses
};

// Where a marker stands on the view: an anchor number.
enum class HotspotMode : std::int32_t {
    TopCentre = 0,
    BottomCentre = 1,
    MiddleRight = 2,
    MiddleLeft = 3,
    TopRight = 4,
    TopLeft = 5,
    BottomRight = 6,
    BottomLeft = 7,
};

// A keyed sound of a hotspot.
class SoundTargetElement : public ContentElement {
public:
    std::string_view GetElementName() const override { return HotspotVocabulary::SoundTargetElement; }
    // Both values and the key are required; the target is not.
    bool ParseAttributes(Attributes& attributes) override;

    // Null when absent or when it finds nothing.
    ContentElement* GetTarget() const { return target_.Get(); }
    float GetFirstValue() const { return firstValue_; }
    float GetSecondValue() const { return secondValue_; }
    // None once read without a key.
    const std::optional<std::string>& GetKey() const { return key_; }
    void SetKey(std::optional<std::string> key) { key_ = std::move(key); }

private:
    ElementRef<ContentElement> target_;
    float firstValue_ = 0.0f;
    float secondValue_ = 0.0f;
    std::optional<std::string> key_{std::string(HotspotVocabulary::DefaultSoundKey)};
};

class HotspotElement : public ContentElement {
public:
    using SoundTargets = engine::OrderedDictionary<std::string, std::shared_ptr<SoundTargetElement>>;

    // A move lasts this long without a duration of its own (ms).
    static constexpr std::int32_t DefaultDurationMs = 800;
    // The side of a marker, in view pixels.
    static constexpr double MarkerSidePixels = 40.0;
    // The pulse takes this long to come up to full opacity (s).
    static constexpr float PulseRiseSeconds = 0.1f;

    HotspotElement();
    // Gives its indicator image back to the pool first, so that the image
    // never outlives its owner.
    ~HotspotElement() override;

    std::string_view GetElementName() const override { return HotspotVocabulary::Element; }
    // Kind, mode, rect, target, duration, easing, curve start and reversed
    // are required. An easing name of no curve fails the hotspot (with a
    // line naming it) and leaves the default curve.
    bool ParseAttributes(Attributes& attributes) override;
    // The single-condition list, the sound-targets list, the motion list, and
    // comments.
    bool ReadChild(engine::XmlReader& reader) override;

    // ---- Fields ------------------------------------------------------------------

    // The content the hotspot leads to.
    ContentElement* GetPrimaryRef() const { return target_.Get(); }
    // The kind and the mode as numbers: content may give any.
    std::int32_t GetKind() const { return static_cast<std::int32_t>(kind_); }
    std::int32_t GetMode() const { return static_cast<std::int32_t>(mode_); }
    const RectD& GetRect() const { return rect_; }
    // Null counts as true.
    ConditionElement* GetCondition() const { return condition_.get(); }
    // Replaces the condition; a condition becomes a child of the hotspot.
    void SetCondition(std::shared_ptr<ConditionElement> condition);
    engine::Vector2 GetPivot() const { return pivot_; }
    float GetSizeFactor() const { return sizeFactor_; }
    const Ease& GetEasing() const { return *easing_; }
    // Null until a sound-targets list was read.
    const SoundTargets* GetSoundTargets() const { return soundTargets_.get(); }
    // Null when absent.
    const std::optional<std::string>& GetFirstText() const { return firstText_; }
    const std::optional<std::string>& GetSecondText() const { return secondText_; }
    std::int32_t GetCurveStart() const { return curveStart_; }
    bool IsReversed() const { return reversed_; }
    std::int32_t GetDuration() const { return duration_; }
    // Null without a motion list.
    const LinearVectorKeyCurve* GetMotionCurve() const { return motion_.get(); }
    // The references, resolved; null when absent or when they find nothing.
    TransformElement* GetSourceTransform() const { return sourceTransform_.Get(); }
    TransformElement* GetTargetTransform() const { return targetTransform_.Get(); }
    SceneContentElement* GetPathSource() const { return pathSource_.Get(); }
    SceneContentElement* GetPathTarget() const { return pathTarget_.Get(); }

    // ---- Derived -----------------------------------------------------------------

    // Kinds 2 to 6 and every number above 7 (and below 0).
    static bool IsMarkerKind(std::int32_t kind) { return kind != 0 && kind != 1 && kind != 7; }
    bool IsMarkerKind() const { return IsMarkerKind(GetKind()); }
    // The nearest scene content above the hotspot, or null.
    SceneContentElement* GetContentAncestor() const;
    // The duration scaled by 100 / TuningValues::DurationDivisor, truncated:
    // 800 gives 666.
    std::int32_t GetDurationPercent() const;
    // Kinds 2 to 6: a square of MarkerSidePixels view pixels at the rect's
    // corner, in content units; other kinds: the rect.
    RectD GetMarkerRect() const;
    // The square a touch must land in: about the rect's centre with half the
    // rect's smaller side; with a size factor, about the pivot point and
    // scaled by the factor.
    RectD GetTouchArea() const;

    // The move to the target, built the first time it is asked for and kept:
    // later changes of the hotspot do not reach it.
    HotspotMoveTween& GetPath();

    // ---- Indicator ---------------------------------------------------------------
    //
    // Main thread only: the indicator is an engine image under a view.

    // Starts a pulse at the current game time that stays up for hold and then
    // fades out over fade seconds.
    void StartIndicator(float holdSeconds, float fadeSeconds);
    bool IsIndicatorActive() const;
    // Shows the sprite through the hotspot's image, taken from the pool under
    // parent (and named after the hotspot) the first time; nothing when the
    // parent is null or destroyed. x and y are measured from the parent's
    // top-left corner, y downward; angle in radians.
    void DrawIndicator(engine::RectTransform* parent, engine::Sprite* sprite, float x, float y, float alpha,
                       float scale, float angle);
    // DrawIndicator with alpha and scale following the pulse: up over
    // PulseRiseSeconds while it holds, growing all the while, then fading.
    // A pulse without hold time does not grow.
    void DrawPulsingIndicator(engine::RectTransform* parent, engine::Sprite* sprite, float x, float y,
                              float alpha, float scale, float angle);
    // Gives the image back to the pool, when there is one.
    void HideIndicator();
    // Told by the pool when it takes the image back.
    void OnIndicatorReleased(PooledImage* image);
    // The image shown now, or null.
    PooledImage* GetIndicator() const;
    float GetIndicatorStart() const { return indicatorStart_; }
    float GetIndicatorHold() const { return indicatorHold_; }
    float GetIndicatorFade() const { return indicatorFade_; }

    // The pulse's factors at e seconds after its start: alpha a and scale s.
    struct PulseFactors {
        float alpha;
        float scale;
    };
    static PulseFactors PulseAt(float elapsed, float hold, float fade);

private:
    RectD rect_ = RectD::Empty;
    engine::Vector2 pivot_{0.5f, 0.5f};
    float sizeFactor_ = 0.0f;
    ElementRef<ContentElement> target_;
    ElementRef<TransformElement> sourceTransform_;
    ElementRef<TransformElement> targetTransform_;
    ElementRef<SceneContentElement> pathSource_;
    ElementRef<SceneContentElement> pathTarget_;
    std::unique_ptr<SoundTargets> soundTargets_;
    HotspotKind kind_ = HotspotKind::Automatic;
    HotspotMode mode_ = HotspotMode::TopCentre;
    std::optional<std::string> firstText_;
    std::optional<std::string> secondText_;
    std::int32_t curveStart_ = 0;
    bool reversed_ = false;
    std::int32_t duration_ = DefaultDurationMs;
    const Ease* easing_;
    std::shared_ptr<ConditionElement> condition_;
    std::unique_ptr<HotspotMoveTween> moveTween_;
    std::shared_ptr<const LinearVectorKeyCurve> motion_;
    engine::Ref<PooledImage> indicator_;
    float indicatorStart_ = -100.0f;
    float indicatorHold_ = 0.0f;
    float indicatorFade_ = 0.25f;
};

}  // namespace game

template <>
struct engine::EnumNames<game::HotspotKind> {
    static constexpr std::string_view typeName = "HotspotKind";
    static constexpr engine::EnumMember members[] = {
        {"Automatic", 0},
        {"Tap", 1},
        {"EnterMarker", 2},
        {"MarkerQuarterTurn", 3},
        {"MarkerBackQuarterTurn", 4},
        {"MarkerHalfTurn", 5},
        {"Marker", 6},
        {"Quiet", 7},
    };
};

template <>
struct engine::EnumNames<game::HotspotMode> {
    static constexpr std::string_view typeName = "HotspotMode";
    static constexpr engine::EnumMember members[] = {
        {"TopCentre", 0}, {"BottomCentre", 1}, {"MiddleRight", 2}, {"MiddleLeft", 3},
        {"TopRight", 4},  {"TopLeft", 5},      {"BottomRight", 6}, {"BottomLeft", 7},
    };
};
