// Base of the visual content elements: the things a panel shows. A drawable
// is read from the content like any element and then answers the scene logic
// and the views: its rectangle and placement offset, its easing and duration,
// its optional outline polygon and visibility condition, and above all the
// draw records it gives for a transform (Collect). Eleven kinds exist; Create
// makes the right one from the element name of an item of a drawables list.
//
//   <sprite-list id="door" format="1" alignment="None" draw-mode="Normal"
//                rect="0;0;0.5;1" anchor="0;0" offset-units="0;0" offset-pixels="0;0"
//                ease="SineInOut" duration="800" visible="true">
//     <when><condition .../></when>
//   </sprite-list>
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "content/ChildListReader.h"
#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "content/ITransformSource.h"
#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "drawing/PolygonShape.h"
#include "engine/Color.h"
#include "engine/GameObject.h"
#include "engine/Matrix4x4.h"
#include "engine/NumberText.h"
#include "engine/Object.h"
#include "engine/Vector2.h"
#include "engine/XmlReader.h"
#include "foundation/Ease.h"
#include "foundation/FixedArrayList.h"
#include "foundation/RectD.h"

namespace game {

class ConditionElement;

namespace DrawableVocabulary {
// The element names of the eleven kinds, in kind order.
inline constexpr std::string_view ReferenceElementName = "reference";
inline constexpr std::string_view SpriteListElementName = "sprite-list";
inline constexpr std::string_view LayeredImageElementName = "layered-image";
inline constexpr std::string_view AnimatedElementName = "animation";
inline constexpr std::string_view SequenceElementName = "sequence";
inline constexpr std::string_view EmbeddedNodeElementName = "embedded-panel";
inline constexpr std::string_view FlipbookElementName = "flipbook";
inline constexpr std::string_view SwitchElementName = "switch";
inline constexpr std::string_view NodeStateElementName = "panel-state";
inline constexpr std::string_view ScriptedElementName = "scripted";
inline constexpr std::string_view CompositeElementName = "composite";

inline constexpr std::string_view VisibleAttribute = "visible";
inline constexpr std::string_view DurationAttribute = "duration";
inline constexpr std::string_view RectAttribute = "rect";
inline constexpr std::string_view AlignmentAttribute = "alignment";
inline constexpr std::string_view ViewSpaceAttribute = "view-space";
inline constexpr std::string_view DrawModeAttribute = "draw-mode";
inline constexpr std::string_view OffsetUnitsAttribute = "offset-units";
inline constexpr std::string_view OffsetPixelsAttribute = "offset-pixels";
inline constexpr std::string_view AnchorAttribute = "anchor";
inline constexpr std::string_view FlipXAttribute = "flip-x";
inline constexpr std::string_view FlipYAttribute = "flip-y";
inline constexpr std::string_view RotationAttribute = "rotation";
inline constexpr std::string_view TransformSourceAttribute = "transform-source";
inline constexpr std::string_view EaseAttribute = "ease";
inline constexpr std::string_view NonBlockingAttribute = "non-blocking";
inline constexpr std::string_view TintAttribute = "tint";
inline constexpr std::string_view TintAmountAttribute = "tint-amount";
inline constexpr std::string_view EffectAmountAttribute = "effect-amount";
inline constexpr std::string_view EffectCountAttribute = "effect-count";
inline constexpr std::string_view PointsAttribute = "points";
inline constexpr std::string_view PolygonModeAttribute = "polygon-mode";
inline constexpr std::string_view AnnounceAttribute = "announce";
// Joins the points of an outline ("0;0|1;0|1;1"); each point is a vector2.
inline constexpr std::string_view PointSeparator = "|";
// The drawable another element plays: the part source of an animation and
// the source of a clip go by the same attribute name.
inline constexpr std::string_view PartSourceAttribute = "source";
}  // namespace DrawableVocabulary

// Which axes of a node request's offset a drawable is held against.
enum class AlignmentMode : std::int32_t {
    None = 0,
    Both = 1,
    Vertical = 2,
    Horizontal = 3,
};

// The drawable's draw mode as content gives it (GetDrawMode may answer
// otherwise for some kinds).
enum class DrawMode : std::int32_t {
    Normal = 0,
    Sprite = 1,
    Effect = 2,
};

// How the points of an outline are meant.
enum class PolygonCoordinates : std::int32_t {
    Pixels = 0,      // view pixels, used as they are
    Normalized = 1,  // 0..1 over the view, turned into whole pixels
};

class DrawableElement : public ContentElement {
public:
    using LeafList = FixedArrayList<DrawableElement*>;

    DrawableElement();
    ~DrawableElement() override;

    // ---- Reading -----------------------------------------------------------------

    // The base attributes, then the drawable's own; builds the outline
    // polygon. Fails without an alignment or a draw mode, and for an easing
    // name of no curve (logged; the curve stays linear). A member name of no
    // enumeration member is a content error.
    bool ParseAttributes(Attributes& attributes) override;
    // Comments, and the single-condition list whose first item becomes the
    // visibility condition (an empty list leaves none).
    bool ReadChild(engine::XmlReader& reader) override;

    // The drawable of the list item under the reader, by its element name,
    // read with ReadElement; null when the read fails. An unknown name is
    // logged with its line and consumed whole, so that the list goes on. A
    // node that is not an element is a caller's error: logged, then the
    // process ends with exit code 1 (through the list reader's exit hook).
    static std::shared_ptr<DrawableElement> Create(engine::XmlReader& reader);
    // Create, as the list readers take it.
    static const ElementFactory<DrawableElement>& Factory();
    // The element names Create knows, in kind order (0 to 10).
    static const std::vector<std::string_view>& KindNames();

    // ---- Overridable -------------------------------------------------------------

    virtual int GetComposeMode();
    // The rectangle the drawable covers; the base gives GetRect(true). Kinds
    // that override it write `using DrawableElement::GetRect;` to keep the
    // query below.
    virtual RectD GetRect();
    // Whether showing the drawable starts a timed playback over its duration.
    virtual bool IsTimed();
    virtual bool IsStatic();
    // Appends the leaf drawables (the base: itself); returns the list.
    virtual LeafList& GatherLeaves(LeafList& list);
    virtual int ComputeDuration();
    virtual int GetDrawMode();
    virtual engine::Vector2 GetAnimatedOffset(float eased);
    // Forget what was worked out from the content.
    virtual void Invalidate();
    // The sprite frames the drawable uses; the base uses none (NoFrames).
    virtual const std::vector<SpriteFrame::Ptr>& GetFrames();
    // The shared empty frame list.
    static const std::vector<SpriteFrame::Ptr>& NoFrames();
    // The kind's own records for a transform after placement; only Collect
    // calls it. The base gives an empty list. Never null.
    virtual DrawRecordList* BuildDrawRecords(bool collecting, const engine::Matrix4x4& transform, float eased,
                                             float c1, float c2);

    // ---- Draw records ------------------------------------------------------------

    // The drawable's records, placed in the space of transform: offset,
    // mirroring, rotation, an outline mask and the tint around the kind's
    // BuildDrawRecords. Nothing when the drawable is not visible and force is
    // false (containers collect their children with force). t is the playback
    // progress; c1 and c2 are the node request's offset, passed down. Never
    // null; the records live until the draw-record pool is rewound.
    static DrawRecordList* Collect(DrawableElement& drawable, engine::Matrix4x4 transform, bool force, float t,
                                   float c1, float c2);
    // How deep collections may nest before Collect refuses (a drawable that
    // contains itself, directly or not, would recurse without end).
    static constexpr int MaxCollectDepth = 64;

    // ---- Queries -------------------------------------------------------------------

    // The own rectangle when it is set; else, with useAncestor, the reference
    // rectangle of the nearest scene content above, or the unit square
    // without one; else empty.
    RectD GetRect(bool useAncestor);
    // GetRect() mapped into the view rectangle: view pixels.
    RectD GetNormalizedRect();
    engine::Vector2 GetPixelSize();
    // The resolved transform source; else the nearest scene content's (its
    // transform, else the root default); null without a scene content above.
    ITransformSource* GetTransformSource();
    // The transform source's bounds, or within them GetRect() when relative.
    // Raises std::logic_error when there is no transform source.
    RectD GetTransformRect(bool relative);
    // The anchor's point of the view, truncated to whole pixels, plus the
    // offsets in view units and in pixels.
    engine::Vector2 GetDrawOffset() const;
    // The node request's offset on the aligned axes, in whole pixels (c1
    // feeds y and c2 x), plus the animated offset at the eased progress t.
    engine::Vector2 SnapOffset(float c1, float c2, float t);
    // ComputeDuration once, on the first call; the Duration field after.
    int GetDuration();
    void SetDuration(int milliseconds) { duration_ = milliseconds; }
    bool HasEffects() const;
    // The tint colour with the tint amount as alpha.
    engine::Color GetTint() const;
    // A copy of the outline points, none when the content gives none.
    std::optional<std::vector<engine::Vector2>> GetPoints() const;
    ConditionElement* GetCondition() const { return condition_.get(); }
    // A condition also becomes a child.
    void SetCondition(std::shared_ptr<ConditionElement> condition);
    bool HasAlignment() const { return alignment_ != AlignmentMode::None; }
    bool HasAlignmentEx() const { return HasAlignment(); }
    // The second flag of the nearest panel definition above; false without.
    bool IsNodeFlagSet() const;
    // Activates or deactivates the view object when it lives.
    void SetViewActive(bool active);
    void SetViewObject(engine::GameObject* object) { viewObject_ = object; }
    engine::GameObject* GetViewObject() const { return viewObject_.Get(); }
    // The outline, built once from the points (3 at least); null without.
    const PolygonShape* BuildPolygon();

    // Plain accessors.
    bool IsVisible() const { return visible_; }
    int GetDurationField() const { return duration_; }
    const RectD& GetOwnRect() const { return rect_; }
    AlignmentMode GetAlignment() const { return alignment_; }
    DrawMode GetDrawModeField() const { return drawMode_; }
    bool GetFlagA() const { return viewSpace_; }
    engine::Vector2 GetOffsetUnits() const { return offsetUnits_; }
    engine::Vector2 GetOffsetPixels() const { return offsetPixels_; }
    engine::Vector2 GetAnchor() const { return anchor_; }
    bool GetFlipX() const { return flipX_; }
    bool GetFlipY() const { return flipY_; }
    double GetRotation() const { return rotation_; }
    const ElementRef<ITransformSource>& GetTransformSourceRef() const { return transformSource_; }
    bool GetFlagB() const { return nonBlocking_; }
    const Ease& GetEasing() const { return *easing_; }
    engine::Color GetTintColor() const { return tintColor_; }
    float GetTintAmount() const { return tintAmount_; }
    float GetEffectAmount() const { return effectAmount_; }
    int GetEffectCount() const { return effectCount_; }
    bool GetFlagC() const { return announceOnPlay_; }
    PolygonCoordinates GetPolygonMode() const { return polygonMode_; }

protected:
    // For kinds built in code and for tests.
    void SetVisible(bool visible) { visible_ = visible; }
    void SetRect(const RectD& rect) { rect_ = rect; }
    void SetEasing(const Ease& easing) { easing_ = &easing; }
    void SetPlacement(engine::Vector2 anchor, engine::Vector2 offsetUnits, engine::Vector2 offsetPixels) {
        anchor_ = anchor;
        offsetUnits_ = offsetUnits;
        offsetPixels_ = offsetPixels;
    }

private:
    bool visible_ = false;
    int duration_ = 0;
    RectD rect_ = RectD::Empty;
    AlignmentMode alignment_ = AlignmentMode::None;
    DrawMode drawMode_ = DrawMode::Normal;
    bool viewSpace_ = false;
    engine::Vector2 offsetUnits_ = NotSet();
    engine::Vector2 offsetPixels_ = NotSet();
    engine::Vector2 anchor_ = NotSet();
    bool flipX_ = false;
    bool flipY_ = false;
    double rotation_ = 0.0;
    ElementRef<ITransformSource> transformSource_;
    bool nonBlocking_ = false;
    const Ease* easing_ = &Ease::Linear();
    engine::Color tintColor_ = NoColor();
    float tintAmount_ = 0.0f;
    float effectAmount_ = 0.0f;
    int effectCount_ = 0;
    bool announceOnPlay_ = false;
    std::vector<engine::Vector2> points_;
    bool hasPoints_ = false;
    PolygonCoordinates polygonMode_ = PolygonCoordinates::Pixels;
    std::shared_ptr<ConditionElement> condition_;
    std::unique_ptr<PolygonShape> polygon_;
    engine::Ref<engine::GameObject> viewObject_;
    // 0 not computed, 1 being computed, 2 computed.
    int durationState_ = 0;

    static engine::Vector2 NotSet();
    static engine::Color NoColor();
};

// Colour compositing of tints.
class ColorBlend {
public:
    // b over a: a when b has no alpha, b when a has none, else
    // rgb = b.rgb * b.a + a.rgb * (1 - b.a), alpha = 1 - (1 - a.a)(1 - b.a).
    static engine::Color Over(engine::Color a, engine::Color b);
};

}  // namespace game

template <>
struct engine::EnumNames<game::AlignmentMode> {
    static constexpr std::string_view typeName = "AlignmentMode";
    static constexpr engine::EnumMember members[] = {
        {"None", 0}, {"Both", 1}, {"Vertical", 2}, {"Horizontal", 3}};
};

template <>
struct engine::EnumNames<game::DrawMode> {
    static constexpr std::string_view typeName = "DrawMode";
    static constexpr engine::EnumMember members[] = {{"Normal", 0}, {"Sprite", 1}, {"Effect", 2}};
};

template <>
struct engine::EnumNames<game::PolygonCoordinates> {
    static constexpr std::string_view typeName = "PolygonCoordinates";
    static constexpr engine::EnumMember members[] = {{"Pixels", 0}, {"Normalized", 1}};
};
