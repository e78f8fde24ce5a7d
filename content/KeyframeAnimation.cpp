/*
 * Evaluates position, rotation, scale and progress tracks at a time, from keys read out of XML.
 * GetTrack picks whose keys count: this animation's, those of a source animation, or those of a
 * script behaviour. Evaluate interpolates between the neighbouring keys and then applies the
 * position offset or the base size. Lengths and the values at both ends are worked out on first
 * request and kept. Pivot and frame rectangle can also come from the source or the behaviour, with
 * flags that stop a circle of sources from recursing forever.
 */
#include "content/KeyframeAnimation.h"

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/IContentBehaviour.h"
#include "content/ScriptBinding.h"
#include "content/XmlKeyframeReader.h"
#include "drawing/AxisSelector.h"
#include "engine/Debug.h"
#include "foundation/MathUtil.h"

namespace game {
namespace {

namespace words = KeyframeVocabulary;

constexpr std::string_view kNotATrack1 = "An animation takes no child element \"";
constexpr std::string_view kNotATrack2 = "\"; its children are the position, rotation, scale and progress tracks";
constexpr std::string_view kNoSuchTrack = "No keyframe track ";

// The tracks whose last keys make up the computed length.
constexpr std::array<int, 4> kLengthTracks = {KeyframeAnimation::PositionTrack, KeyframeAnimation::RotationTrack,
                                              KeyframeAnimation::ScaleTrack, KeyframeAnimation::ProgressTrack};

// The interpolators are handed out by reference, so one lasting instance of each serves all
// animations.
const LinearInterpolator& SharedLinear() {
    static const LinearInterpolator linear;
    return linear;
}

const AngleInterpolator& SharedAngle() {
    static const AngleInterpolator angle;
    return angle;
}

// NaN on either side gives NaN.
double MaxKeepingNaN(double a, double b) {
    // Comparisons with NaN are false, so the line below would lose a NaN in b; the sum carries it
    // through from either side.
    if (std::isnan(a) || std::isnan(b)) return a + b;
    return a < b ? b : a;
}

// Sets the flag for the length of a call.
class Passing {
public:
    explicit Passing(bool& flag) : flag_(flag) { flag_ = true; }
    // Resets to false rather than to the earlier value, so a Passing may only be made while the
    // flag is clear. The destructor also clears it when the guarded call throws.
    ~Passing() { flag_ = false; }
    Passing(const Passing&) = delete;
    Passing& operator=(const Passing&) = delete;

private:
    bool& flag_;
};

}  // namespace

// ---- Interpolators ---------------------------------------------------------------

engine::Vector3 LinearInterpolator::Interpolate(engine::Vector3 from, engine::Vector3 to, double t) const {
    const float f = static_cast<float>(t);
    return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.z + (to.z - from.z) * f};
}

// Blends two angles in radians along the shorter way round. From 6.0 to 0.2 the gap is 5.8, more
// than half a turn, so 6.0 becomes about -0.283; halfway is then about -0.042, returned as about
// 6.242. Only one turn is added or taken off, so the angles are expected to lie within 0 to two
// pi.
double AngleMath::LerpAngle(double a, double b, double t) const {
    if (std::fabs(b - a) > 3.141592653589793) {
        if (a < b) {
            b -= 6.283185307179586;
        } else {
            a -= 6.283185307179586;
        }
    }
    const double d = a + (b - a) * t;
    if (d < 0.0) return d + MathUtil::TwoPi;
    if (d >= MathUtil::TwoPi) return d - MathUtil::TwoPi;
    return d;
}

engine::Vector3 AngleInterpolator::Interpolate(engine::Vector3 from, engine::Vector3 to, double t) const {
    return {static_cast<float>(math_.LerpAngle(from.x, to.x, t)),
            static_cast<float>(math_.LerpAngle(from.y, to.y, t)),
            static_cast<float>(math_.LerpAngle(from.z, to.z, t))};
}

// ---- Reading -------------------------------------------------------------------------

KeyframeAnimation::KeyframeAnimation() = default;
KeyframeAnimation::~KeyframeAnimation() = default;

// Only the reads joined into ok are required. The label, pivot, frame rectangle, script binding
// and source animation may be absent without failing the element.
bool KeyframeAnimation::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    TryGetString(attributes, words::LabelAttribute, label_);
    ok &= TryGetEnum(attributes, words::TracksAttribute, source_);
    ok &= TryGetVector3(attributes, words::BaseSizeAttribute, baseSize_);
    ok &= TryGetVector3(attributes, words::PositionOffsetAttribute, positionOffset_);
    ok &= TryGetBool(attributes, words::HasDurationAttribute, hasDuration_);
    ok &= TryGetDouble(attributes, words::DurationAttribute, explicitDuration_);
    ok &= TryGetBool(attributes, words::OwnPivotAttribute, ownPivot_);
    TryGetVector3(attributes, words::PivotAttribute, pivot_);
    TryConsume(attributes, words::UnusedAttribute);
    TryGetDoubleRect(attributes, words::FrameRectAttribute, frameRect_);
    ok &= TryGetEnum(attributes, words::PositionSpaceAttribute, positionSpace_);
    ok &= TryGetEnum(attributes, words::PivotSpaceAttribute, pivotSpace_);
    TryGetObject(attributes, words::BindingAttribute, this, script_);
    TryGetObject(attributes, words::SourceAnimationAttribute, this, sourceAnimation_);
    return ok;
}

// Returns the table itself so that ReadChild can replace it in place; null marks an element name
// that is no track.
KeyedVectorTable* KeyframeAnimation::OwnTrackSlot(std::string_view elementName) {
    if (elementName == words::PositionTrack) return &positionTrack_;
    if (elementName == words::RotationTrack) return &rotationTrack_;
    if (elementName == words::ScaleTrack) return &scaleTrack_;
    if (elementName == words::ProgressTrack) return &progressTrack_;
    return nullptr;
}

bool KeyframeAnimation::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    KeyedVectorTable* track = OwnTrackSlot(reader.Name());
    if (track == nullptr) {
        LogContentError(reader, std::string(kNotATrack1) + reader.Name() + std::string(kNotATrack2));
        return false;
    }
    auto lists = ChildListReader::ReadChildList<VectorKeyframeReader>(reader);
    // The first list replaces the whole track rather than adding to it; when no list was read the
    // track keeps its keys.
    if (!lists.empty()) *track = KeyedVectorTable(lists.front()->GetKeyframes());
    return true;
}

// ---- Tracks ----------------------------------------------------------------------------

const KeyedVectorTable& KeyframeAnimation::GetOwnTrack(int track) const {
    switch (track) {
    case PositionTrack: return positionTrack_;
    case RotationTrack: return rotationTrack_;
    case ScaleTrack: return scaleTrack_;
    case ProgressTrack: return progressTrack_;
    // Throws because an empty table would pass for a track without keys, and Evaluate would answer
    // with a default value.
    default: throw std::invalid_argument(std::string(kNoSuchTrack) + std::to_string(track));
    }
}

// The reference may point into this animation, its source animation or whatever the behaviour
// supplies. When the chosen source or behaviour is not there, the animation's own track is used.
const KeyedVectorTable& KeyframeAnimation::GetTrack(int track) {
    switch (source_) {
    case KeyframeSource::Animation:
        // One step only: the source animation's own tracks, never its source's.
        if (KeyframeAnimation* source = sourceAnimation_.Get()) return source->GetOwnTrack(track);
        return GetOwnTrack(track);
    case KeyframeSource::Script:
        if (IContentBehaviour* behaviour = GetBehaviour()) return behaviour->GetKeyframeTrack(*this, track);
        return GetOwnTrack(track);
    default: return GetOwnTrack(track);
    }
}

// Rotation needs the wrapping blend; a linear one would turn the long way round between angles on
// either side of zero.
const IVectorInterpolator& KeyframeAnimation::GetInterpolator(int track) {
    if (track == RotationTrack) return SharedAngle();
    return SharedLinear();
}

engine::Vector3 KeyframeAnimation::Interpolate(const KeyedVectorTable& table, const IVectorInterpolator& interpolator,
                                               double t) {
    // The code below reads the first or last value, which an empty table does not have.
    if (table.Count() == 0) return engine::Vector3::zero();
    engine::Vector3 exact;
    // A time that matches a key returns its value unblended.
    if (table.TryGetValue(t, exact)) return exact;
    int lower = 0;
    int upper = 0;
    table.FindBracket(t, lower, upper);
    const auto& keys = table.Keys();
    const auto& values = table.Values();
    if (upper == lower) return values[static_cast<std::size_t>(lower)];
    // A time before the first key holds the first value and one after the last key holds the last,
    // so nothing is extrapolated.
    if (lower < 0) return values.front();
    if (upper >= table.Count()) return values.back();
    // The share of the way from the lower key to the upper. For keys at 1 and 3 and a time of 1.5
    // it is 0.25, so linear values 10 and 20 give 12.5.
    const double f = MathUtil::InverseLerp(t, keys[static_cast<std::size_t>(lower)],
                                           keys[static_cast<std::size_t>(upper)]);
    return interpolator.Interpolate(values[static_cast<std::size_t>(lower)], values[static_cast<std::size_t>(upper)],
                                    f);
}

engine::Vector3 KeyframeAnimation::Evaluate(int track, double t) {
    const KeyedVectorTable& table = GetTrack(track);
    // A track without keys returns its neutral value here, before the position offset or base size
    // is applied: one for scale, zero for the others.
    if (table.Count() == 0) return track == ScaleTrack ? engine::Vector3::one() : engine::Vector3::zero();
    engine::Vector3 v = Interpolate(table, GetInterpolator(track), t);
    if (track == PositionTrack) {
        v = v + positionOffset_;
    } else if (track == ScaleTrack) {
        const engine::Vector3 b = GetBaseSize();
        // Scale keys hold sizes, and dividing by the base size makes them factors: -50 over a base
        // of 100 gives 0.5. The sign of the key is dropped, and no component of the base size may
        // be zero.
        v = {std::fabs(v.x) / b.x, std::fabs(v.y) / b.y, std::fabs(v.z) / b.z};
    }
    return v;
}

// Here x is a share of the computed length, even when an explicit duration is set. With the last
// key at 4 and an explicit duration of 10, x = 0.5 evaluates at 2.
engine::Vector3 KeyframeAnimation::EvaluateNormalized(int track, float x) {
    return Evaluate(track, static_cast<double>(x) * GetDuration(true));
}

// The explicit duration is returned directly and never enters the cache, so both kinds of call can
// be mixed in any order.
double KeyframeAnimation::GetDuration(bool computedOnly) {
    if (!computedOnly && hasDuration_) return explicitDuration_;
    if (durationComputed_) return computedDuration_;
    double length = 0.0;
    for (int track : kLengthTracks) {
        const KeyedVectorTable& table = GetTrack(track);
        // Takes the latest last key of the tracks: 1.5, 3 and 2 with one empty track give 3.
        // Starting from zero, the length is zero when there are no keys and never negative.
        if (table.Count() >= 1) length = MaxKeepingNaN(length, table.Keys().back());
    }
    // A NaN length is kept like any other: it is never worked out again.
    computedDuration_ = length;
    // A separate flag is needed because zero is a valid length and cannot stand for "not computed
    // yet".
    durationComputed_ = true;
    return length;
}

// Evaluated once per track and then answered from the map, so later changes to keys, offset or
// base size show only after ClearCaches.
engine::Vector3 KeyframeAnimation::GetStartValue(int track) {
    if (auto found = startValues_.find(track); found != startValues_.end()) return found->second;
    const engine::Vector3 v = Evaluate(track, 0.0);
    startValues_.emplace(track, v);
    return v;
}

engine::Vector3 KeyframeAnimation::GetEndValue(int track) {
    if (auto found = endValues_.find(track); found != endValues_.end()) return found->second;
    // Uses the explicit duration when there is one: with keys up to 4 and a duration of 2, the end
    // value is the one at time 2, not the last key.
    const engine::Vector3 v = Evaluate(track, GetDuration(false));
    endValues_.emplace(track, v);
    return v;
}

double KeyframeAnimation::GetStartComponent(int track, int axis) {
    return AxisSelector::Component(axis, GetStartValue(track));
}

double KeyframeAnimation::GetEndComponent(int track, int axis) {
    return AxisSelector::Component(axis, GetEndValue(track));
}

// Drops the start and end values only; the computed length stays, and end values worked out
// afterwards still use it.
void KeyframeAnimation::ClearCaches() {
    startValues_.clear();
    endValues_.clear();
}

// ---- Constants ---------------------------------------------------------------------------

ScriptBinding* KeyframeAnimation::GetScript() const { return script_.Get(); }

// Null without a binding, and callers also allow for a binding that yields no behaviour by falling
// back on their own values.
IContentBehaviour* KeyframeAnimation::GetBehaviour() const {
    ScriptBinding* binding = script_.Get();
    return binding != nullptr ? binding->ResolveBehaviour() : nullptr;
}

engine::Vector3 KeyframeAnimation::GetBaseSize() {
    // Asked whatever the track source is, unlike in GetTrack, where the behaviour counts only for
    // the script source.
    if (IContentBehaviour* behaviour = GetBehaviour()) return behaviour->GetKeyframeBaseSize(*this);
    return baseSize_;
}

engine::Vector3 KeyframeAnimation::GetPivot() {
    // When sources form a circle, the call comes back here with inPivot_ set and ends with this
    // animation's own pivot. This test also keeps Passing from being nested on the same flag.
    if (ownPivot_ || inPivot_) return pivot_;
    switch (source_) {
    case KeyframeSource::Script:
        if (IContentBehaviour* behaviour = GetBehaviour()) return behaviour->GetKeyframePivot(*this);
        return pivot_;
    case KeyframeSource::Animation:
        if (KeyframeAnimation* source = sourceAnimation_.Get()) {
            const Passing passing(inPivot_);
            return source->GetPivot();
        }
        return pivot_;
    default: return pivot_;
    }
}

engine::Vector2 KeyframeAnimation::GetPivot2D() {
    const engine::Vector3 p = GetPivot();
    return {p.x, p.y};
}

RectD KeyframeAnimation::GetFrameRect() {
    // An own pivot also stops the frame rectangle from being taken from the source. On a circular
    // call inFrameRect_ skips this branch, and the answer comes from the behaviour or the stored
    // rectangle below.
    if (!ownPivot_ && !inFrameRect_ && source_ == KeyframeSource::Animation) {
        if (KeyframeAnimation* source = sourceAnimation_.Get()) {
            const Passing passing(inFrameRect_);
            return source->GetFrameRect();
        }
    }
    if (IContentBehaviour* behaviour = GetBehaviour()) return behaviour->GetKeyframeFrameRect(*this);
    return frameRect_;
}

std::string KeyframeAnimation::ToString() const { return ClassName() + "[" + label_ + "]"; }

}  // namespace game
