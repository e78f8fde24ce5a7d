// A cut-out animation: another drawable, the part source, drawn once per
// animated part, each time under the transform its keyframe animation gives
// at the current progress. Parts are named by their animations. A part whose
// animation names a sub-rectangle of the source picture is cut out of the
// source's first sprite frame as a sprite of its own; every other part draws
// the whole source through Collect under the part transform.
//
//   <animation id="walker" format="1" alignment="None" draw-mode="Normal"
//              anchor="0;0" offset-units="0;0" offset-pixels="0;0" visible="true"
//              source="walker-sheet" position-origin="First" rotation-origin="First"
//              timing="Longest" snap-at-rest="true" correct-scale="false">
//     <animations>
//       <animation id="walker-arm" format="1" name="arm" ... />
//       <animation id="walker-leg" format="1" name="leg" ... />
//     </animations>
//   </animation>
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/AnimationChannel.h"
#include "content/DrawableElement.h"
#include "content/ElementRef.h"
#include "content/KeyframeAnimation.h"
#include "drawing/DrawRecord.h"
#include "drawing/SpriteHandle.h"
#include "engine/Matrix4x4.h"
#include "engine/Object.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "foundation/RectD.h"
#include "foundation/Transform2D.h"

namespace game {

class DebugLogger;

namespace AnimatedVocabulary {
// The part source; clips name their source with the same word.
inline constexpr std::string_view SourceAttribute = DrawableVocabulary::PartSourceAttribute;
inline constexpr std::string_view ViewWindowAttribute = "view-window";
inline constexpr std::string_view SourceWindowAttribute = "source-window";
inline constexpr std::string_view RotationOriginAttribute = "rotation-origin";
inline constexpr std::string_view PositionOriginAttribute = "position-origin";
inline constexpr std::string_view TimingAttribute = "timing";
inline constexpr std::string_view SnapAtRestAttribute = "snap-at-rest";
inline constexpr std::string_view CorrectScaleAttribute = "correct-scale";
// Accepted and ignored.
inline constexpr std::string_view UnusedAttribute1 = "unused-1";
inline constexpr std::string_view UnusedAttribute2 = "unused-2";
inline constexpr std::string_view UnusedAttribute3 = "unused-3";
inline constexpr std::string_view UnusedAttribute4 = "unused-4";
// The list of the parts' keyframe animations.
inline constexpr std::string_view AnimationsList = "animations";
// A child element of the source attribute's name is accepted and passed over.
inline constexpr std::string_view IgnoredChild = SourceAttribute;
}  // namespace AnimatedVocabulary

// What part positions and angles are measured from.
enum class PartOrigin : std::int32_t {
    First = 0,     // the animation's first pose
    Last = 1,      // its last pose
    Absolute = 2,  // nothing: as the keys give them
};

// How each animation's progress follows the drawable's.
enum class PartTiming : std::int32_t {
    Longest = 0,  // each animation timed against the longest one
    Source = 1,   // every animation spans the playback; the length is the source's
    Untimed = 2,  // every animation spans the playback; the length is 0
};

class AnimatedDrawable : public DrawableElement {
public:
    // Orders part names by depth, the deepest (largest) first. The drawing
    // order does not use it.
    class PartComparer {
    public:
        explicit PartComparer(AnimatedDrawable& owner) : owner_(owner) {}
        int operator()(const std::string& a, const std::string& b) const;

    private:
        AnimatedDrawable& owner_;
    };

    // The point mappers, each after the axis swizzle. A: 0..1 over the
    // source window (the owner's third channel without one). B: the swizzle
    // alone. C: 0..1 over the view window, or without one through the scene
    // content's view onto the transform rectangle. D: depth turned round
    // when depth is z. The owner's three channels are A (first), D (second)
    // and C (third).
    class ChannelA final : public AnimationChannel {
    public:
        using AnimationChannel::AnimationChannel;
        void Map(engine::Vector3& point) override;
    };
    class ChannelB final : public AnimationChannel {
    public:
        using AnimationChannel::AnimationChannel;
        void Map(engine::Vector3& point) override;
    };
    class ChannelC final : public AnimationChannel {
    public:
        using AnimationChannel::AnimationChannel;
        // Without a view window the owner needs a scene content above it.
        void Map(engine::Vector3& point) override;
    };
    class ChannelD final : public AnimationChannel {
    public:
        using AnimationChannel::AnimationChannel;
        void Map(engine::Vector3& point) override;
    };

    AnimatedDrawable();
    ~AnimatedDrawable() override;

    std::string_view GetElementName() const override { return DrawableVocabulary::AnimatedElementName; }
    // The drawable's attributes, then the animated ones; the two origins,
    // the timing and both flags are required.
    bool ParseAttributes(Attributes& attributes) override;
    // The drawable's children, the animations list, and an ignored element
    // named like the source attribute.
    bool ReadChild(engine::XmlReader& reader) override;

    using DrawableElement::GetRect;
    int GetComposeMode() override;
    // Whether the drawable has a length.
    bool IsTimed() override;
    bool IsStatic() override;
    // This drawable, then the part source's leaves.
    LeafList& GatherLeaves(LeafList& list) override;
    // The length, worked out once: the longest animation, the source's
    // length or none, as the timing says (milliseconds, truncated). Builds
    // the part tables the first time.
    int ComputeDuration() override;
    // Builds the part tables when the panel above asks its drawables to.
    void Invalidate() override;
    // Every visible part under its part transform: cut-out parts as one
    // sprite record each, the others as the source's records. Without a
    // source nothing; with a source but no part drawn, the nothing-to-draw
    // record alone.
    DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased, float c1,
                                     float c2) override;

    // ---- Parts -----------------------------------------------------------------

    // Builds the part tables from the animations when they are out of date
    // (only once: nothing makes them out of date again).
    void RebuildParts();
    const std::vector<std::string>& GetPartNames() const { return partNames_; }
    bool IsSpritePart(const std::string& name) const { return spriteParts_.contains(name); }
    KeyframeAnimation* GetPartAnimation(const std::string& name) const;
    double GetDurationSeconds() const { return durationSeconds_; }

    // T(position) R(angle) T(pivot offset) S(scale) of the animation at
    // part time u, in view pixels.
    Transform2D GetPartTransform(KeyframeAnimation& a, bool spritePart, float u);
    // The animation's scale times the scale correction.
    engine::Vector2 GetPartScale(KeyframeAnimation& a, float u);
    // (1, 1), or with correct-scale the ratio of this drawable's window to
    // the source's, each within 0.01 of 1 taken as 1. (1, 1) without a
    // source.
    engine::Vector2 GetScaleCorrection();
    // Whether the smaller of the x and y scales is above 0.2.
    static bool IsPartVisible(KeyframeAnimation& a, float u);
    // The z of the part's pivot; 0 for no such part.
    double GetPartDepth(const std::string& name) const;
    // The pivot moves of parts drawn through the source and of cut-out parts.
    engine::Vector2 PivotOffset(KeyframeAnimation* a, float u);
    engine::Vector2 SpritePivotOffset(KeyframeAnimation* a, float u);
    // Animation values in view pixels: of this drawable's own rectangle
    // (less its corner) when own, else of the view.
    engine::Vector3 ToViewPixels(bool own, engine::Vector3 v);
    // The same over the part source's size (no corner taken off).
    engine::Vector3 ToSourcePixels(bool own, engine::Vector3 v);

    // ---- Cut-out parts -----------------------------------------------------------

    // The record of a cut-out part: the sub-rectangle of the source's first
    // frame, clipped to the frame's trimmed area, as a sprite; m (the part's
    // full transform) is scaled to the cut-out's size in place. Null without
    // such a part, without frames, and when the cut-out lies wholly outside
    // the trimmed area (one log line).
    DrawRecord* BuildSpritePartRecord(const std::string& name, engine::Matrix4x4& m);
    // The part's cached sprite when it shows the same texture (a different
    // rectangle is logged and the sprite kept); else a new sprite, cached.
    engine::Sprite* GetPartSprite(const std::string& name, engine::Texture2D* texture, engine::Rect rect,
                                  engine::Vector2 pivot);

    // ---- Point mappers ---------------------------------------------------------------

    // The axis swizzle: with depth axis 1, (x, y, z) becomes (x, z, y).
    void MapPoint(engine::Vector3& v) const;
    static bool MapFlag(bool b) { return !b; }
    static int MapAxisCount(int axis) { return axis == 0 || axis == 1 ? 2 : 1; }
    AnimationChannel* GetChannel(int key) const;
    int GetDepthAxis() const { return depthAxis_; }
    void SetDepthAxis(int axis) { depthAxis_ = axis; }

    // ---- Accessors -------------------------------------------------------------------

    const std::vector<std::shared_ptr<KeyframeAnimation>>* GetAnimations() const {
        return hasAnimations_ ? &animations_ : nullptr;
    }
    DrawableElement* GetPartSource() const { return partSource_.Get(); }
    PartTiming GetTiming() const { return timing_; }
    bool GetSnapAtRest() const { return snapAtRest_; }
    PartOrigin GetPositionOrigin() const { return positionOrigin_; }
    PartOrigin GetRotationOrigin() const { return rotationOrigin_; }
    bool GetCorrectScale() const { return correctScale_; }
    const RectD& GetViewWindow() const { return viewWindow_; }
    const RectD& GetSourceWindow() const { return sourceWindow_; }

private:
    ElementRef<DrawableElement> partSource_;
    PartOrigin positionOrigin_ = PartOrigin::Absolute;
    PartOrigin rotationOrigin_ = PartOrigin::Absolute;
    PartTiming timing_ = PartTiming::Longest;
    bool snapAtRest_ = false;
    bool correctScale_ = false;
    std::vector<std::shared_ptr<KeyframeAnimation>> animations_;
    bool hasAnimations_ = false;
    RectD viewWindow_ = RectD::Empty;
    RectD sourceWindow_ = RectD::Empty;
    bool durationComputed_ = false;
    std::vector<std::string> partNames_;
    std::unordered_map<std::string, SpriteHandle> spriteParts_;
    std::unordered_map<std::string, KeyframeAnimation*> partAnimations_;
    double durationSeconds_ = 0.0;
    bool partsDirty_ = true;
    int depthAxis_ = 1;
    // Under keys 2, 1 and 0 of channels_.
    std::unique_ptr<AnimationChannel> firstChannel_;
    std::unique_ptr<AnimationChannel> secondChannel_;
    std::unique_ptr<AnimationChannel> thirdChannel_;
    std::map<int, AnimationChannel*> channels_;
    std::unordered_map<std::string, engine::Ref<engine::Sprite>> spriteCache_;

    void ComputeDurationSeconds();

    static DebugLogger& Logger();
};

}  // namespace game

template <>
struct engine::EnumNames<game::PartOrigin> {
    static constexpr std::string_view typeName = "PartOrigin";
    static constexpr engine::EnumMember members[] = {{"First", 0}, {"Last", 1}, {"Absolute", 2}};
};

template <>
struct engine::EnumNames<game::PartTiming> {
    static constexpr std::string_view typeName = "PartTiming";
    static constexpr engine::EnumMember members[] = {{"Longest", 0}, {"Source", 1}, {"Untimed", 2}};
};
