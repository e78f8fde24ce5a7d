// The motion of one part of a cut-out animation: up to four tracks of timed
// Vector3 keys (position, rotation in radians, scale and a progress value)
// and the constants that turn key values into a part transform. The tracks
// can be the element's own, another animation's, or a script behaviour's.
// Key times are seconds.
//
//   <animation id="arm" format="1" name="arm" tracks="Own" base-size="1;1;1"
//              position-offset="0;0;0" has-duration="false" duration="0"
//              own-pivot="false" pivot="0.5;0.5;0" frame-rect="0;0;0.5;1"
//              position-space="Pixels" pivot-space="Pixels">
//     <position><keyframes><key time="0" value="0;0;0"/>
//                          <key time="2" value="1;0;0"/></keyframes></position>
//   </animation>
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "foundation/KeyedVectorTable.h"
#include "foundation/RectD.h"

namespace game {

class IContentBehaviour;
class ScriptBinding;

namespace KeyframeVocabulary {
// The same word as the animated drawable's: an animated drawable's parts are
// written as animations inside it.
inline constexpr std::string_view Element = DrawableVocabulary::AnimatedElementName;
inline constexpr std::string_view LabelAttribute = "label";
inline constexpr std::string_view TracksAttribute = "tracks";
inline constexpr std::string_view BaseSizeAttribute = "base-size";
inline constexpr std::string_view PositionOffsetAttribute = "position-offset";
inline constexpr std::string_view HasDurationAttribute = "has-duration";
inline constexpr std::string_view DurationAttribute = "duration";
inline constexpr std::string_view OwnPivotAttribute = "own-pivot";
inline constexpr std::string_view PivotAttribute = "pivot";
// Accepted and ignored.
inline constexpr std::string_view UnusedAttribute = "unused";
inline constexpr std::string_view FrameRectAttribute = "frame-rect";
inline constexpr std::string_view PositionSpaceAttribute = "position-space";
inline constexpr std::string_view PivotSpaceAttribute = "pivot-space";
// The attribute every element bound to a behaviour names its binding with.
inline constexpr std::string_view BindingAttribute = "binding";
inline constexpr std::string_view SourceAnimationAttribute = "source-animation";
// The track elements, tracks 0 to 3; each holds a list of keyframe lists of
// which the first counts.
inline constexpr std::string_view PositionTrack = "position";
inline constexpr std::string_view RotationTrack = "rotation";
inline constexpr std::string_view ScaleTrack = "scale";
inline constexpr std::string_view ProgressTrack = "progress";
}  // namespace KeyframeVocabulary

// Where an animation's tracks come from.
enum class KeyframeSource : std::int32_t {
    Own = 0,        // its own track elements
    Keys = 1,       // the same
    Script = 2,     // the bound behaviour's, else its own
    Animation = 3,  // the source animation's own, else its own
};

// Blends two Vector3 values by a parameter.
class IVectorInterpolator {
public:
    virtual ~IVectorInterpolator() = default;
    virtual engine::Vector3 Interpolate(engine::Vector3 from, engine::Vector3 to, double t) const = 0;
};

// from + (to - from) * t, in single precision (t narrowed).
class LinearInterpolator final : public IVectorInterpolator {
public:
    engine::Vector3 Interpolate(engine::Vector3 from, engine::Vector3 to, double t) const override;
};

class AngleMath {
public:
    // Radians, in double precision: the shorter way round when the two lie
    // more than half a turn apart, and the result moved once by the
    // single-precision full turn (MathUtil::TwoPi) into [0, 2 pi) when it
    // left that range.
    double LerpAngle(double a, double b, double t) const;
};

// Each component through AngleMath::LerpAngle, narrowed to float.
class AngleInterpolator final : public IVectorInterpolator {
public:
    engine::Vector3 Interpolate(engine::Vector3 from, engine::Vector3 to, double t) const override;

private:
    AngleMath math_;
};

class KeyframeAnimation : public ContentElement {
public:
    static constexpr int PositionTrack = 0;
    static constexpr int RotationTrack = 1;
    static constexpr int ScaleTrack = 2;
    static constexpr int ProgressTrack = 3;

    KeyframeAnimation();
    ~KeyframeAnimation() override;

    std::string_view GetElementName() const override { return KeyframeVocabulary::Element; }
    // Required: tracks, base-size, position-offset, has-duration, duration,
    // own-pivot, position-space, pivot-space. Every attribute is taken
    // whatever became of the ones before it.
    bool ParseAttributes(Attributes& attributes) override;
    // Comments and the four track elements; a track element written again
    // replaces the track. Anything else is logged and refused.
    bool ReadChild(engine::XmlReader& reader) override;

    // The length in seconds: the explicit one when content gives it (unless
    // computedOnly), else the last key over the four tracks that play, NaN
    // when a key is; computed once and never again.
    double GetDuration(bool computedOnly = false);
    // The table that plays for the track, after the tracks attribute.
    const KeyedVectorTable& GetTrack(int track);
    // This element's own table of tracks 0 to 3; another index raises
    // std::invalid_argument.
    const KeyedVectorTable& GetOwnTrack(int track) const;
    const std::vector<double>& GetKeyTimes(int track) { return GetTrack(track).Keys(); }
    int GetKeyCount(int track) { return GetTrack(track).Count(); }
    bool HasKeyAt(int track, double t) { return GetTrack(track).ContainsKey(t); }

    // The track's value at t seconds, held at the first and last keys. A
    // track without keys gives (1, 1, 1) for scale, else (0, 0, 0). Position
    // values get the position offset; scale values lose their sign and are
    // divided by the base size.
    engine::Vector3 Evaluate(int track, double t);
    // Evaluate at x times the computed length (never the explicit one).
    engine::Vector3 EvaluateNormalized(int track, float x);
    // Evaluate at 0 and at GetDuration(), each kept once asked.
    engine::Vector3 GetStartValue(int track);
    engine::Vector3 GetEndValue(int track);
    // One axis (0 x, 1 y, 2 z) of those, NaN for another axis.
    double GetStartComponent(int track, int axis);
    double GetEndComponent(int track, int axis);
    // Forgets the start and end values (the length stays).
    void ClearCaches();

    // The behaviour's when the binding has one, else the attribute.
    engine::Vector3 GetBaseSize();
    engine::Vector3 GetPositionOffset() const { return positionOffset_; }
    // With own-pivot the attribute; else the behaviour's or the source
    // animation's, as the tracks attribute says. A NaN x means no pivot.
    engine::Vector3 GetPivot();
    engine::Vector2 GetPivot2D();
    // The part's area of the source picture, 0..1; the source animation's
    // unless own-pivot, else the behaviour's or the attribute.
    RectD GetFrameRect();

    ScriptBinding* GetScript() const;
    IContentBehaviour* GetBehaviour() const;
    KeyframeAnimation* GetSourceAnimation() const { return sourceAnimation_.Get(); }

    // "KeyframeAnimation[label]".
    std::string ToString() const;

    // The value of the table at t: zero without keys, a key's own value on a
    // key, the first value before the first key (and for NaN), the last
    // after the last, else the interpolation between the two keys around t.
    static engine::Vector3 Interpolate(const KeyedVectorTable& table, const IVectorInterpolator& interpolator,
                                       double t);
    // Angles for the rotation track, straight lines for the others.
    static const IVectorInterpolator& GetInterpolator(int track);

    const std::string& GetLabel() const { return label_; }
    KeyframeSource GetSource() const { return source_; }
    bool HasDuration() const { return hasDuration_; }
    double GetExplicitDuration() const { return explicitDuration_; }
    bool HasOwnPivot() const { return ownPivot_; }
    PolygonCoordinates GetPositionSpace() const { return positionSpace_; }
    PolygonCoordinates GetPivotSpace() const { return pivotSpace_; }

private:
    std::string label_;
    KeyframeSource source_ = KeyframeSource::Own;
    ElementRef<ScriptBinding> script_;
    ElementRef<KeyframeAnimation> sourceAnimation_;
    KeyedVectorTable positionTrack_;
    KeyedVectorTable rotationTrack_;
    KeyedVectorTable scaleTrack_;
    KeyedVectorTable progressTrack_;
    engine::Vector3 baseSize_ = engine::Vector3::zero();
    engine::Vector3 positionOffset_ = engine::Vector3::zero();
    bool hasDuration_ = false;
    double explicitDuration_ = 0.0;
    bool ownPivot_ = false;
    engine::Vector3 pivot_ = engine::Vector3::zero();
    RectD frameRect_ = RectD::Empty;
    PolygonCoordinates positionSpace_ = PolygonCoordinates::Pixels;
    PolygonCoordinates pivotSpace_ = PolygonCoordinates::Pixels;
    std::map<int, engine::Vector3> startValues_;
    std::map<int, engine::Vector3> endValues_;
    double computedDuration_ = -1.0;
    // Kept apart from the value, which may be NaN.
    bool durationComputed_ = false;
    // Set while GetPivot or GetFrameRect passes through this element, so that
    // source animations that lead back here stop at the element's own value.
    bool inPivot_ = false;
    bool inFrameRect_ = false;

    KeyedVectorTable* OwnTrackSlot(std::string_view elementName);
};

}  // namespace game

template <>
struct engine::EnumNames<game::KeyframeSource> {
    static constexpr std::string_view typeName = "KeyframeSource";
    static constexpr engine::EnumMember members[] = {{"Own", 0}, {"Keys", 1}, {"Script", 2}, {"Animation", 3}};
};
