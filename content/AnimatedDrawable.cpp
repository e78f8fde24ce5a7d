/*
 * Draws one source drawable several times, once for each named keyframe animation, and maps points
 * into the windows the animation is laid out in. Reading fills the settings and the animation
 * list; ComputeDuration or Invalidate then turns that list into the part tables. BuildDrawRecords
 * only walks those tables and rebuilds nothing, so one of the two must have run first, and with
 * Longest timing it must be ComputeDuration, which also sets the length. Each part gets a
 * transform from its tracks and becomes either a sprite cut from the source's first frame or the
 * source's own records.
 */
#include "content/AnimatedDrawable.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/SceneContentElement.h"
#include "content/SpriteFrame.h"
#include "drawing/AxisSelector.h"
#include "engine/Debug.h"
#include "engine/FloatConvert.h"
#include "engine/Mathf.h"
#include "engine/Quaternion.h"
#include "foundation/DebugLogger.h"
#include "foundation/MathUtil.h"

namespace game {
namespace {

namespace words = AnimatedVocabulary;

constexpr std::string_view kEmptyCutOut1 = "A cut-out part lies wholly outside the trimmed frame and is not drawn: ";
// Also joins the path and the part name in the kNoSprite message.
constexpr std::string_view kEmptyCutOut2 = " part ";
constexpr std::string_view kNoSprite = "No sprite could be made for a cut-out part: ";
constexpr std::string_view kOtherRect = "A cut-out part asks for another rectangle of its sprite, which is kept: ";
constexpr std::string_view kNoContent = ": the view mapping needs a scene content above the animation";

using engine::Matrix4x4;
using engine::Vector2;
using engine::Vector3;

// Cuts toward zero, not down: 2.7 gives 2 and -2.7 gives -2.
float Trunc(float v) { return std::trunc(v); }

// The smaller of two, as the engine takes it: the second when the first is NaN.
float Min(float a, float b) { return a < b ? a : b; }

float InverseLerpNarrow(float v, double a, double b) {
    return static_cast<float>(MathUtil::InverseLerp(static_cast<double>(v), a, b));
}

}  // namespace

// ---- Construction and reading -------------------------------------------------------

AnimatedDrawable::AnimatedDrawable() {
    // The result is dropped; the call makes the first drawable constructed run the static
    // initialisation inside Logger.
    Logger();
    firstChannel_ = std::make_unique<ChannelA>(*this);
    secondChannel_ = std::make_unique<ChannelD>(*this);
    thirdChannel_ = std::make_unique<ChannelC>(*this);
    // The map holds plain pointers to channels owned by the three unique_ptr members, and its keys
    // run opposite to the member names: key 0 is the third channel, key 2 the first.
    channels_.emplace(0, thirdChannel_.get());
    channels_.emplace(1, secondChannel_.get());
    channels_.emplace(2, firstChannel_.get());
}

AnimatedDrawable::~AnimatedDrawable() = default;

DebugLogger& AnimatedDrawable::Logger() {
    static DebugLogger& logger = DebugLogger::ForType<AnimatedDrawable>();
    return logger;
}

bool AnimatedDrawable::ParseAttributes(Attributes& attributes) {
    // The steps are joined with &= rather than &&, so a failed attribute does not stop the later
    // ones from being read.
    bool ok = DrawableElement::ParseAttributes(attributes);
    TryConsume(attributes, words::UnusedAttribute1);
    TryConsume(attributes, words::UnusedAttribute2);
    TryConsume(attributes, words::UnusedAttribute3);
    // The results for both windows and the source are dropped, which makes them optional. A window
    // left empty is read further down as no window given.
    TryGetDoubleRect(attributes, words::ViewWindowAttribute, viewWindow_);
    TryConsume(attributes, words::UnusedAttribute4);
    TryGetDoubleRect(attributes, words::SourceWindowAttribute, sourceWindow_);
    TryGetObject(attributes, words::SourceAttribute, this, partSource_);
    ok &= TryGetEnum(attributes, words::RotationOriginAttribute, rotationOrigin_);
    ok &= TryGetEnum(attributes, words::PositionOriginAttribute, positionOrigin_);
    ok &= TryGetEnum(attributes, words::TimingAttribute, timing_);
    ok &= TryGetBool(attributes, words::SnapAtRestAttribute, snapAtRest_);
    ok &= TryGetBool(attributes, words::CorrectScaleAttribute, correctScale_);
    return ok;
}

bool AnimatedDrawable::ReadChild(engine::XmlReader& reader) {
    // The base class has first claim on a node. What it declines is either a non-element, which is
    // logged, or an element matched by name here; an unknown name is refused without a log line.
    if (DrawableElement::ReadChild(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() == words::IgnoredChild) {
        ConsumeElement(reader);
        return true;
    }
    if (reader.Name() != words::AnimationsList) return false;
    // The part tables keep raw pointers into this list, and nothing marks them out of date later,
    // so the list has to be read before they are built and must stay unchanged afterwards.
    animations_ = ChildListReader::ReadChildList<KeyframeAnimation>(reader);
    // Set even for an empty list, so GetAnimations can tell an empty list from an absent one, for
    // which it returns null.
    hasAnimations_ = true;
    ContentUtil::AddChildren(*this, animations_);
    return true;
}

// ---- Overrides ------------------------------------------------------------------------

int AnimatedDrawable::GetComposeMode() {
    DrawableElement* source = partSource_.Get();
    return source != nullptr ? source->GetComposeMode() : 3;
}

bool AnimatedDrawable::IsTimed() { return GetDuration() > 0; }

bool AnimatedDrawable::IsStatic() {
    // Only the source is asked; the animations of the parts have no say, and without a source the
    // answer is true.
    DrawableElement* source = partSource_.Get();
    return source != nullptr ? source->IsStatic() : true;
}

DrawableElement::LeafList& AnimatedDrawable::GatherLeaves(LeafList& list) {
    list.Add(this);
    if (DrawableElement* source = partSource_.Get()) source->GatherLeaves(list);
    return list;
}

void AnimatedDrawable::ComputeDurationSeconds() {
    // The starting 0 is also the result for Untimed, for an empty list and for Source timing
    // without a source. With Longest, lengths of 1.5 and 2 seconds give 2.
    durationSeconds_ = 0.0;
    switch (timing_) {
    case PartTiming::Longest:
        for (const auto& animation : animations_) {
            if (animation == nullptr) continue;
            // Only a greater length counts, so a NaN one never enters.
            const double length = animation->GetDuration();
            if (length > durationSeconds_) durationSeconds_ = length;
        }
        break;
    case PartTiming::Source:
        // The source reports milliseconds: 1500 becomes 1.5 seconds.
        if (DrawableElement* source = partSource_.Get()) durationSeconds_ = source->GetDuration() / 1000.0;
        break;
    default: break;
    }
}

int AnimatedDrawable::ComputeDuration() {
    // The length and the part tables have separate flags because Invalidate can build the tables
    // before a length has been asked for.
    if (!durationComputed_) {
        ComputeDurationSeconds();
        durationComputed_ = true;
    }
    if (partsDirty_) RebuildParts();
    // The fraction of a millisecond is cut off, so a length of 0.0009 seconds is reported as 0.
    return engine::TruncToInt(durationSeconds_ * 1000.0);
}

void AnimatedDrawable::Invalidate() {
    // Does nothing unless the node flag is set, and RebuildParts itself returns at once when the
    // tables are current.
    if (IsNodeFlagSet()) RebuildParts();
}

void AnimatedDrawable::RebuildParts() {
    if (!partsDirty_) return;
    partAnimations_.clear();
    partNames_.clear();
    spriteParts_.clear();
    DrawableElement* source = partSource_.Get();
    // Without an animations list there are no parts.
    for (const auto& animation : animations_) {
        // A part needs a name: an animation written without attributes has
        // none and is left out.
        if (animation == nullptr || animation->GetName().empty()) continue;
        const std::string& name = animation->GetName();
        partAnimations_[name] = animation.get();
        const RectD frame = animation->GetFrameRect();
        // A cut-out is made from the source's first frame alone, so a source with a length is
        // drawn whole instead. The unit rectangle covers the full picture and needs no cutting
        // either.
        if (source != nullptr && !source->IsTimed() && !frame.IsEmpty() && !(frame == RectD::Unit)) {
            // Only the presence of the key matters: it marks the part as a cut-out. The sprite
            // itself is kept in spriteCache_.
            spriteParts_[name] = SpriteHandle();
        }
        // A name given twice is listed twice: the later animation is drawn twice.
        partNames_.push_back(name);
    }
    partsDirty_ = false;
}

KeyframeAnimation* AnimatedDrawable::GetPartAnimation(const std::string& name) const {
    auto found = partAnimations_.find(name);
    return found != partAnimations_.end() ? found->second : nullptr;
}

DrawRecordList* AnimatedDrawable::BuildDrawRecords(bool, const Matrix4x4& transform, float t, float c1, float c2) {
    DrawRecordList* list = DrawRecord::NewList();
    DrawableElement* source = partSource_.Get();
    // This early return gives a list with no records at all, unlike the end of the method, where
    // an empty result receives a placeholder record.
    if (source == nullptr) return list;

    for (const std::string& name : partNames_) {
        KeyframeAnimation* a = GetPartAnimation(name);
        if (a == nullptr) continue;

        float u = t;
        if (timing_ == PartTiming::Longest) {
            // The animation's share of the longest length.
            const float r = static_cast<float>(MathUtil::InverseLerp(a->GetDuration(), 0.0, durationSeconds_));
            // With a length of 1 second against a longest of 4, r is 0.25: t = 0.125 gives u =
            // 0.5, and from t = 0.25 on the part stays at u = 1 while longer ones continue.
            u = MathUtil::Clamp(MathUtil::InverseLerp(t, 0.0f, r), 0.0f, 1.0f);
        }
        // The progress handed to the source. A progress track is read at the part's own time u,
        // but without keys the drawable's t is passed on unscaled. Cut-out parts do not use it.
        const float p = a->GetKeyCount(KeyframeAnimation::ProgressTrack) >= 1
                            ? a->EvaluateNormalized(KeyframeAnimation::ProgressTrack, u).x
                            : t;
        if (!IsPartVisible(*a, u)) continue;

        if (spriteParts_.contains(name)) {
            // Not const, because BuildSpritePartRecord scales it in place.
            Matrix4x4 m = transform * GetPartTransform(*a, true, u).Matrix();
            if (DrawRecord* record = BuildSpritePartRecord(name, m)) list->push_back(record);
        } else {
            const Matrix4x4 m = transform * GetPartTransform(*a, false, u).Matrix();
            for (DrawRecord* record : *Collect(*source, m, false, p, c1, c2)) list->push_back(record);
        }
    }
    if (list->empty()) list->push_back(DrawRecord::Empty());
    return list;
}

// ---- Part transforms ---------------------------------------------------------------

Vector3 AnimatedDrawable::ToViewPixels(bool own, Vector3 v) {
    if (own) {
        const Vector2 size = GetPixelSize();
        const RectD r = GetNormalizedRect();
        // The corner is subtracted after scaling: with v.x = 0.25, a width of 400 and a corner at
        // x = -200, the result is 100 + 200 = 300.
        return {static_cast<float>(static_cast<double>(v.x * size.x) - r.x),
                static_cast<float>(static_cast<double>(v.y * size.y) - r.y), v.z};
    }
    const Vector2 view = DocumentElement::ViewSizeVector;
    return {v.x * view.x, v.y * view.y, v.z};
}

Vector3 AnimatedDrawable::ToSourcePixels(bool own, Vector3 v) {
    DrawableElement* source = partSource_.Get();
    // Without a source the view size is used, even when own is set.
    if (own && source != nullptr) {
        const Vector2 size = source->GetPixelSize();
        return {v.x * size.x, v.y * size.y, v.z};
    }
    const Vector2 view = DocumentElement::ViewSizeVector;
    return {v.x * view.x, v.y * view.y, v.z};
}

Transform2D AnimatedDrawable::GetPartTransform(KeyframeAnimation& a, bool spritePart, float u) {
    const bool own = a.GetPositionSpace() == PolygonCoordinates::Pixels;
    Vector3 pos = ToViewPixels(own, a.EvaluateNormalized(KeyframeAnimation::PositionTrack, u));
    const Vector3 start = ToViewPixels(own, a.GetStartValue(KeyframeAnimation::PositionTrack));
    const Vector3 end = ToViewPixels(own, a.GetEndValue(KeyframeAnimation::PositionTrack));

    // Comes before the origin is taken off, while pos, start and end are still in the same
    // coordinates. The distance includes z, but only x and y are rounded. With absolute positions,
    // a rest pose at (10.3, 20.8) lands on (10, 21), while poses in between keep their fractions
    // for smooth movement.
    if (snapAtRest_) {
        const double fromStart = (pos - start).magnitude();
        const double fromEnd = (pos - end).magnitude();
        if (fromStart < 0.001 || fromEnd < 0.001) {
            pos.x = engine::Mathf::Round(pos.x);
            pos.y = engine::Mathf::Round(pos.y);
        }
    }

    double angle = a.EvaluateNormalized(KeyframeAnimation::RotationTrack, u).z;
    // With First the motion begins at zero, with Last it ends there, and Absolute leaves pos as it
    // is. For x running from 100 to 160, First gives 0 to 60 and Last gives -60 to 0.
    if (positionOrigin_ == PartOrigin::First) {
        pos = pos - start;
    } else if (positionOrigin_ == PartOrigin::Last) {
        pos = pos - end;
    }
    if (rotationOrigin_ == PartOrigin::First) {
        // Component 2 is z, the only axis of the rotation track that is used.
        angle -= a.GetStartComponent(KeyframeAnimation::RotationTrack, 2);
    } else if (rotationOrigin_ == PartOrigin::Last) {
        angle -= a.GetEndComponent(KeyframeAnimation::RotationTrack, 2);
    }

    Transform2D m;
    m.Reset(true);
    m.Translate(pos.x, pos.y);
    m.Rotate(angle);
    // The offset is applied after the scale but inside the rotation, so it must already be in
    // scaled pixels. Both offset methods therefore multiply by GetPartScale at the same u.
    const Vector2 o = spritePart ? SpritePivotOffset(&a, u) : PivotOffset(&a, u);
    m.Multiply(Matrix4x4::Translate(Vector3(o.x, o.y, 0.0f)));
    const Vector2 s = GetPartScale(a, u);
    m.Scale(s.x, s.y);
    return m;
}

Vector2 AnimatedDrawable::PivotOffset(KeyframeAnimation* a, float u) {
    DrawableElement* source = partSource_.Get();
    if (a == nullptr || source == nullptr) return {0.0f, 0.0f};
    const Vector3 pivot = a->GetPivot();
    // A NaN x marks an animation without a pivot, and the part is then not shifted.
    if (std::isnan(pivot.x)) return {0.0f, 0.0f};
    const bool own = a->GetPivotSpace() == PolygonCoordinates::Pixels;
    const Vector3 q = ToSourcePixels(own, Vector3(pivot.x, pivot.y, 0.0f));
    const Vector2 pv(Trunc(q.x), Trunc(q.y));
    RectD b = own ? source->GetNormalizedRect() : DocumentElement::ViewRect;
    const RectD frame = a->GetFrameRect();
    // The corner of the sub-rectangle replaces that of the whole source, so the offset is measured
    // from the area the animation names.
    if (!frame.IsEmpty()) b = b.LerpRect(frame);
    // The offset runs from the pivot to the corner and is truncated before and after scaling. A
    // corner at (-50, -50) and a pivot at (20.7, 10.2) give (-70, -60), and a scale of 0.5 makes
    // that (-35, -30).
    const Vector2 d(Trunc(static_cast<float>(b.x) - pv.x), Trunc(static_cast<float>(b.y) - pv.y));
    const Vector2 s = GetPartScale(*a, u);
    return {Trunc(d.x * s.x), Trunc(s.y * d.y)};
}

Vector2 AnimatedDrawable::SpritePivotOffset(KeyframeAnimation* a, float u) {
    DrawableElement* source = partSource_.Get();
    if (a == nullptr || source == nullptr) return {0.0f, 0.0f};
    const Vector3 pivot = a->GetPivot();
    if (std::isnan(pivot.x)) return {0.0f, 0.0f};
    const bool own = a->GetPivotSpace() == PolygonCoordinates::Pixels;
    const Vector3 q = ToSourcePixels(own, pivot);
    const Vector2 pv(Trunc(q.x), Trunc(q.y));
    // Unlike PivotOffset, the corner comes from a rectangle built on the source's pixel size, not
    // from its normalized rectangle, and it is zero when the animation names no sub-rectangle.
    Vector2 corner(0.0f, 0.0f);
    const RectD frame = a->GetFrameRect();
    if (!frame.IsEmpty()) {
        const RectD cut = RectD(source->GetPixelSize()).LerpRect(frame);
        corner = Vector2(static_cast<float>(cut.x), static_cast<float>(cut.y));
    }
    const Vector2 d(Trunc(corner.x - pv.x), Trunc(corner.y - pv.y));
    const Vector2 s = GetPartScale(*a, u);
    return {Trunc(d.x * s.x), Trunc(s.y * d.y)};
}

Vector2 AnimatedDrawable::GetPartScale(KeyframeAnimation& a, float u) {
    const Vector3 e = a.EvaluateNormalized(KeyframeAnimation::ScaleTrack, u);
    const Vector2 k = GetScaleCorrection();
    return {e.x * k.x, e.y * k.y};
}

Vector2 AnimatedDrawable::GetScaleCorrection() {
    DrawableElement* source = partSource_.Get();
    if (!correctScale_ || source == nullptr) return {1.0f, 1.0f};
    const RectD s = source->GetNormalizedRect();
    const RectD o = GetNormalizedRect();
    // Missing windows fall back in a chain: the source window to the view window, and that to the
    // unit rectangle.
    const RectD v = viewWindow_.IsEmpty() ? RectD::Unit : viewWindow_;
    const RectD w = sourceWindow_.IsEmpty() ? v : sourceWindow_;
    // Each drawable's size is divided by its window before the two are compared. Widths of 300 and
    // 200 with unit windows give 1.5; a view window half as wide doubles that to 3. Snapping turns
    // a near match such as 1.004 into exactly 1.
    const double kx = MathUtil::SnapTo((o.width / v.width) / (s.width / w.width), 1.0, 0.01);
    const double ky = MathUtil::SnapTo((o.height / v.height) / (s.height / w.height), 1.0, 0.01);
    return {static_cast<float>(kx), static_cast<float>(ky)};
}

bool AnimatedDrawable::IsPartVisible(KeyframeAnimation& a, float u) {
    // Tests the track's own scale, before any correction. A negative scale on either axis hides
    // the part, so (-1, 1) is not drawn. A NaN x leaves the decision to y, while a NaN y hides the
    // part.
    const Vector3 e = a.EvaluateNormalized(KeyframeAnimation::ScaleTrack, u);
    return static_cast<double>(Min(e.x, e.y)) > 0.2;
}

double AnimatedDrawable::GetPartDepth(const std::string& name) const {
    KeyframeAnimation* a = GetPartAnimation(name);
    return a != nullptr ? a->GetPivot().z : 0.0;
}

int AnimatedDrawable::PartComparer::operator()(const std::string& a, const std::string& b) const {
    // The result is a three-way number, not a less-than answer. Code that wants a bool, such as
    // std::sort, would read both -1 and 1 as true, so a caller has to test the sign.
    const double da = owner_.GetPartDepth(a);
    const double db = owner_.GetPartDepth(b);
    if (da > db) return -1;
    if (da < db) return 1;
    return 0;
}

// ---- Cut-out parts --------------------------------------------------------------------

DrawRecord* AnimatedDrawable::BuildSpritePartRecord(const std::string& name, Matrix4x4& m) {
    KeyframeAnimation* a = GetPartAnimation(name);
    DrawableElement* source = partSource_.Get();
    if (a == nullptr || source == nullptr) return nullptr;

    RectD f = a->GetFrameRect();
    // The rectangle can be empty for a listed cut-out when a name is given twice: the earlier
    // animation marked the part, and the later one, which is looked up here, has no rectangle.
    if (f.IsEmpty()) f = RectD::Unit;
    const Vector2 view = DocumentElement::ViewSizeVector;
    const RectD cut = source->GetNormalizedRect().LerpRect(f);
    // A picture the size of the view is scaled to the cut-out: 100 by 100 pixels in a view of 1000
    // by 500 gives (0.1, 0.2).
    const Vector3 k(static_cast<float>(cut.width) / view.x, static_cast<float>(cut.height) / view.y, 1.0f);
    // Changes the caller's matrix even if the method returns null further down.
    m = m * Matrix4x4::TRS(Vector3::zero(), engine::Quaternion::identity(), k);

    const std::vector<SpriteFrame::Ptr>& frames = source->GetFrames();
    if (frames.empty() || frames.front() == nullptr) return nullptr;
    SpriteFrame& frame = *frames.front();

    // The cut-out in the untrimmed picture, y running upward as on the sheet.
    const float sourceWidth = static_cast<float>(frame.GetSourceWidth());
    const float sourceHeight = static_cast<float>(frame.GetSourceHeight());
    engine::Rect a0 = RectD(0.0, 0.0, sourceWidth, sourceHeight).LerpRect(f).ToRect();
    // Turns a distance from the top into one from the bottom: in a picture 100 high, a cut-out at
    // y = 10 with height 20 moves to y = 70.
    a0.y = sourceHeight - (a0.y + a0.height);

    // The trimmed area in the same coordinates. The trim offset is counted
    // from the picture's top edge, so the area's lower edge lies the bottom
    // trim above the picture's.
    const float left = static_cast<float>(frame.GetOffsetX());
    const float width = static_cast<float>(frame.GetWidth());
    const float height = static_cast<float>(frame.GetHeight());
    // For a picture 100 high with a top trim of 10 and a trimmed height of 60, the lower edge is
    // at 30.
    const float bottom = sourceHeight - static_cast<float>(frame.GetOffsetY()) - height;

    // The clipping works on a copy, since the unclipped a0 is needed below to measure how much was
    // cut away.
    engine::Rect b = a0;
    // Clips one axis in place. An origin of 10 and extent of 50 against an area from 20 to 50
    // become 20 and 30. A span entirely before the area ends with an extent of zero or less, and
    // one entirely beyond it ends with zero, which the test after the calls relies on.
    auto clip = [](float& origin, float& extent, float low, float size) {
        if (origin < low) {
            extent -= low - origin;
            origin = low;
        } else if (origin > low + size) {
            extent -= origin - (low + size);
            origin = low + size;
        }
        if (origin + extent > low + size) extent = low + size - origin;
    };
    clip(b.x, b.width, left, width);
    clip(b.y, b.height, bottom, height);
    // Nothing of the cut-out is in the frame: a sliver would come from the
    // frame's edge or from its neighbour on the page.
    if (!(b.width > 0.0f) || !(b.height > 0.0f)) {
        engine::Debug::Log(std::string(kEmptyCutOut1) + GetPath(10) + std::string(kEmptyCutOut2) + name);
        return nullptr;
    }

    Matrix4x4 local = Matrix4x4::identity();
    if (b != a0) {
        // Puts the clipped sprite where its pixels lay in the full cut-out. The shift is in view
        // units because m scales a whole view down to the cut-out. If 20 of 100 columns are lost
        // on the left, the sprite moves right by 0.2 of the view width and is scaled to 0.8. The y
        // shift compares upper edges and changes sign, since the sheet's y runs upward.
        const Vector3 shift((b.x - a0.x) / a0.width * view.x,
                            -((b.y + b.height) - (a0.y + a0.height)) / a0.height * view.y, 0.0f);
        local = Matrix4x4::TRS(shift, engine::Quaternion::identity(),
                               Vector3(b.width / a0.width, b.height / a0.height, 1.0f));
    }
    const Vector2 pivot((a0.width * 0.5f - b.x) / b.width, (a0.height * 0.5f - b.y) / b.height);

    // Into the page texture.
    b.x += static_cast<float>(frame.GetX()) - left;
    b.y += static_cast<float>(frame.GetY()) - bottom;

    // Acquired after the last early return, so no record is taken and then abandoned.
    DrawRecord* record = DrawRecord::Acquire();
    // The returned value is dropped; the call is made for its effect, ahead of the
    // GetLoadedTexture call below.
    frame.GetTexture();
    engine::Sprite* sprite = GetPartSprite(name, frame.GetLoadedTexture(), b, pivot);
    // A failed sprite is logged, but the record is still returned with its transforms, alpha and
    // label; only the sprite and aspect are not assigned.
    if (sprite == nullptr) {
        engine::Debug::Log(std::string(kNoSprite) + GetPath(10) + std::string(kEmptyCutOut2) + name);
    } else {
        record->m_sprite = sprite;
        // Read from the sprite rather than from b, because a cached sprite may keep another
        // rectangle.
        const engine::Rect r = sprite->rect();
        record->m_aspect = r.height / r.width;
    }
    record->m_transform = m;
    record->m_innerTransform = local;
    record->m_alpha = 1.0f;
    record->m_label = GetName();
    return record;
}

engine::Sprite* AnimatedDrawable::GetPartSprite(const std::string& name, engine::Texture2D* texture,
                                               engine::Rect rect, Vector2 pivot) {
    auto found = spriteCache_.find(name);
    if (found != spriteCache_.end()) {
        engine::Sprite* cached = found->second.Get();
        // The cache goes by part name, so the first rectangle used with a texture wins. A null
        // texture, a changed one or a sprite that is gone leads to a new sprite.
        if (cached != nullptr && texture != nullptr && cached->texture() == texture) {
            if (cached->rect() != rect) engine::Debug::Log(std::string(kOtherRect) + GetPath(10));
            return cached;
        }
    }
    engine::Sprite* sprite = engine::Sprite::Create(texture, rect, pivot, 100.0f);
    // Replaces the earlier entry. A null result is stored too, but the lookup above does not
    // accept it, so the next call tries again.
    spriteCache_[name] = sprite;
    return sprite;
}

// ---- Point mappers ------------------------------------------------------------------

void AnimatedDrawable::MapPoint(Vector3& v) const {
    // All components are read before v is overwritten. The point (1, 2, 3) becomes (2, 3, 1) for
    // depth axis 0, (1, 3, 2) for axis 1 and stays unchanged for axis 2.
    const double c0 = AxisSelector::Component(0, v);
    const double c1 = AxisSelector::Component(1, v);
    const double c2 = AxisSelector::Component(2, v);
    const double depth = AxisSelector::Component(depthAxis_, v);
    v.x = static_cast<float>(depthAxis_ == 0 ? c1 : c0);
    v.y = static_cast<float>(depthAxis_ < 2 ? c2 : c1);
    v.z = static_cast<float>(depth);
}

AnimationChannel* AnimatedDrawable::GetChannel(int key) const {
    auto found = channels_.find(key);
    return found != channels_.end() ? found->second : nullptr;
}

void AnimatedDrawable::ChannelA::Map(Vector3& point) {
    const RectD& w = owner_.sourceWindow_;
    if (w.IsEmpty()) {
        // Delegates before MapPoint is called, because the third channel swizzles the point
        // itself. Doing it twice with depth axis 1 would put y and z back where they were.
        owner_.thirdChannel_->Map(point);
        return;
    }
    owner_.MapPoint(point);
    point.x = InverseLerpNarrow(point.x, w.x, w.x + w.width);
    // Turns y over: a quarter of the way up the window gives 0.75.
    point.y = 1.0f - InverseLerpNarrow(point.y, w.y, w.y + w.height);
}

void AnimatedDrawable::ChannelB::Map(Vector3& point) { owner_.MapPoint(point); }

void AnimatedDrawable::ChannelC::Map(Vector3& point) {
    owner_.MapPoint(point);
    const RectD& v = owner_.viewWindow_;
    if (!v.IsEmpty()) {
        // With a view window the mapping needs no scene content, so this branch returns before the
        // ancestor search.
        point.x = InverseLerpNarrow(point.x, v.x, v.x + v.width);
        point.y = 1.0f - InverseLerpNarrow(point.y, v.y, v.y + v.height);
        return;
    }
    const auto* content = ContentUtil::FindAncestor<SceneContentElement>(&owner_);
    if (content == nullptr) throw std::logic_error(owner_.GetPath(10) + std::string(kNoContent));
    // The projection replaces all three components, so z is no longer the plain depth that the
    // window branch keeps.
    point = content->GetLocalMatrix().WorldToProjected(point.x, point.y, point.z);
    const RectD r = owner_.GetTransformRect(true);
    point.x = InverseLerpNarrow(point.x, r.x, r.x + r.width);
    // Here y is negated before it is measured, not subtracted from 1 afterwards. A projected y of
    // 50 in a rectangle from -100 to 100 becomes -50 and so 0.25.
    point.y = InverseLerpNarrow(-point.y, r.y, r.y + r.height);
}

void AnimatedDrawable::ChannelD::Map(Vector3& point) {
    owner_.MapPoint(point);
    // MapPoint has already put the depth in z. Depth axis 2 turns (1, 2, 3) into (1, 2, -3), while
    // axis 1 gives (1, 3, 2) with its sign kept.
    if (owner_.depthAxis_ == 2) point.z = -point.z;
}

}  // namespace game
