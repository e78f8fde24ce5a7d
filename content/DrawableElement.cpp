/*
 * Builds drawables from content and turns each one into draw records for the views. Create looks
 * the element name up in a table, makes the matching kind and lets it read itself, which brings
 * control back to ParseAttributes and ReadChild here. Collect then works out the placement matrix
 * from the fields that were read and hands it, with the eased progress, to the kind's
 * BuildDrawRecords; it wraps the result in an outline mask or blends the tint into it. Containers
 * come back into Collect for their children, so a depth counter shared by all drawables bounds the
 * nesting. The outline polygon and the duration are worked out once and kept, so the attributes
 * must be read before either is asked for.
 */
#include "content/DrawableElement.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "content/AnimatedDrawable.h"
#include "content/CompositeElement.h"
#include "content/ConditionElement.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/EmbeddedNodeDrawable.h"
#include "content/FlipbookDrawable.h"
#include "content/LayeredImageElement.h"
#include "content/NodeDefinition.h"
#include "content/NodeStateDrawable.h"
#include "content/ReferenceDrawable.h"
#include "content/SceneContentElement.h"
#include "content/ScriptedDrawable.h"
#include "content/SequenceElement.h"
#include "content/SpriteListDrawable.h"
#include "content/SwitchDrawable.h"
#include "engine/Debug.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "engine/Vector4.h"

namespace game {
namespace {

namespace words = DrawableVocabulary;

constexpr std::string_view kNotAnElement = "Not an element where a drawable was expected: ";
constexpr std::string_view kUnknownKind1 = "Not a drawable element: ";
constexpr std::string_view kUnknownEase = ": no easing curve is named ";
constexpr std::string_view kTooDeep = ": drawables nest too deep to collect (does one contain itself?)";

// The order is a contract with DrawableElement::KindNames: the position of a name there is cast to
// this enumeration. A new kind goes to the same place in both, and also needs a case in MakeKind.
enum class Kind {
    Reference,
    SpriteList,
    LayeredImage,
    Animated,
    Sequence,
    EmbeddedNode,
    Flipbook,
    Switch,
    NodeState,
    Scripted,
    Composite,
};

const std::unordered_map<std::string_view, Kind>& KindTable() {
    // Built on first use, on the content worker as often as not; never
    // changed afterwards.
    static const std::unordered_map<std::string_view, Kind> table = [] {
        std::unordered_map<std::string_view, Kind> t(11);
        const std::vector<std::string_view>& names = DrawableElement::KindNames();
        // The index becomes the kind, so "flipbook" at index 6 gives Kind::Flipbook. The keys are
        // views of the vocabulary constants, which live as long as the program, so the table needs
        // no copies of the names.
        for (std::size_t i = 0; i < names.size(); ++i) t.emplace(names[i], static_cast<Kind>(i));
        return t;
    }();
    return table;
}

std::shared_ptr<DrawableElement> MakeKind(Kind kind) {
    switch (kind) {
    case Kind::Reference: return std::make_shared<ReferenceDrawable>();
    case Kind::SpriteList: return std::make_shared<SpriteListDrawable>();
    case Kind::LayeredImage: return std::make_shared<LayeredImageElement>();
    case Kind::Animated: return std::make_shared<AnimatedDrawable>();
    case Kind::Sequence: return std::make_shared<SequenceElement>();
    case Kind::EmbeddedNode: return std::make_shared<EmbeddedNodeDrawable>();
    case Kind::Flipbook: return std::make_shared<FlipbookDrawable>();
    case Kind::Switch: return std::make_shared<SwitchDrawable>();
    case Kind::NodeState: return std::make_shared<NodeStateDrawable>();
    case Kind::Scripted: return std::make_shared<ScriptedDrawable>();
    case Kind::Composite: return std::make_shared<CompositeElement>();
    }
    // Reached only by a value outside the enumeration. Create uses the result without a null test,
    // so every kind in the table must have its case above.
    return nullptr;
}

// Rounds to the nearest whole number, a half to the even neighbour, whatever
// the floating-point rounding mode.
double RoundHalfEven(double x) {
    // floor goes down for negative numbers too, so the fraction is never negative: -87.5 gives
    // down -88 and fraction 0.5, and as -88 is even the result is -88. Likewise 2.5 gives 2 and
    // 3.5 gives 4. A NaN fails both comparisons and comes out as NaN, which ToInt32 turns into 0.
    double down = std::floor(x);
    double fraction = x - down;
    if (fraction < 0.5) return down;
    if (fraction > 0.5) return down + 1.0;
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

// A whole-number double as a 32-bit integer, saturating (a NaN gives 0), so
// that no content value makes the conversion undefined.
std::int32_t ToInt32(double x) {
    if (std::isnan(x)) return 0;
    // Both limits are exact as doubles, so the tests catch everything the cast below could not
    // represent, the infinities included.
    if (x >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(x);
}

// Collect calls nest through containers; the depth guards against a
// drawable that contains itself. Main thread only.
int collectDepth = 0;

// Counts one running Collect for as long as it is in scope. The destructor also runs when a kind's
// builder throws, so an exception cannot leave the counter too high for later collections. Copying
// is barred because a copy would decrement a second time.
class DepthGuard {
public:
    DepthGuard() { ++collectDepth; }
    ~DepthGuard() { --collectDepth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

DrawableElement::DrawableElement() = default;
DrawableElement::~DrawableElement() = default;

// NaN marks a vector that content has not given. It compares unequal even to itself, so == cannot
// find it; a test needs std::isnan.
engine::Vector2 DrawableElement::NotSet() {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan};
}

engine::Color DrawableElement::NoColor() {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    return {nan, nan, nan, nan};
}

// ---- Reading -----------------------------------------------------------------------

bool DrawableElement::ParseAttributes(Attributes& attributes) {
    // Only the base attributes, the alignment, the draw mode and the easing curve decide the
    // result; the other attributes are optional and their results are dropped. The &= does not
    // stop at the first failure, so the remaining fields are still read. That matters because
    // Create keeps a failed drawable for the references to it.
    bool ok = ContentElement::ParseAttributes(attributes);
    TryGetBool(attributes, words::VisibleAttribute, visible_);
    TryGetInt(attributes, words::DurationAttribute, duration_);
    TryGetDoubleRect(attributes, words::RectAttribute, rect_);
    ok &= TryGetEnum(attributes, words::AlignmentAttribute, alignment_);
    TryGetBool(attributes, words::ViewSpaceAttribute, viewSpace_);
    ok &= TryGetEnum(attributes, words::DrawModeAttribute, drawMode_);
    TryGetVector2(attributes, words::OffsetUnitsAttribute, offsetUnits_);
    TryGetVector2(attributes, words::OffsetPixelsAttribute, offsetPixels_);
    TryGetVector2(attributes, words::AnchorAttribute, anchor_);
    TryGetBool(attributes, words::FlipXAttribute, flipX_);
    TryGetBool(attributes, words::FlipYAttribute, flipY_);
    TryGetDouble(attributes, words::RotationAttribute, rotation_);
    TryGetObject(attributes, words::TransformSourceAttribute, this, transformSource_);

    // An easing name of no curve must not leave a null curve behind for the
    // first playback to trip over: the drawable fails, its curve linear.
    std::string easeName;
    const bool hasEase = attributes.ContainsKey(words::EaseAttribute);
    if (hasEase) easeName = attributes.At(words::EaseAttribute);
    const Ease* easing = nullptr;
    TryGetEasing(attributes, words::EaseAttribute, easing);
    if (easing == nullptr) {
        LogAttributeError(std::string(GetElementName()) + " \"" + std::string(GetId()) + "\"" +
                          std::string(kUnknownEase) + "\"" + easeName + "\"");
        easing_ = &Ease::Linear();
        ok = false;
    } else {
        easing_ = easing;
    }

    TryGetBool(attributes, words::NonBlockingAttribute, nonBlocking_);
    TryGetColor(attributes, words::TintAttribute, tintColor_);
    TryGetFloat(attributes, words::TintAmountAttribute, tintAmount_);
    TryGetFloat(attributes, words::EffectAmountAttribute, effectAmount_);
    TryGetInt(attributes, words::EffectCountAttribute, effectCount_);
    // hasPoints_ keeps "no outline given" apart from an outline with too few points: GetPoints
    // answers nothing for the first and a short list for the second.
    hasPoints_ = TryGetPointArray(attributes, words::PointsAttribute, words::PointSeparator, points_);
    TryGetEnum(attributes, words::PolygonModeAttribute, polygonMode_);
    TryGetBool(attributes, words::AnnounceAttribute, announceOnPlay_);
    // Must come after the points and the polygon mode: the polygon is kept once built, so a later
    // change of either would not reach it.
    BuildPolygon();
    return ok;
}

bool DrawableElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) return false;
    if (reader.Name() != ConditionVocabulary::SingleConditionElement) return false;
    // The whole list is read, but only its first condition is kept; any further ones are dropped.
    // An empty list leaves the condition as it was.
    auto conditions = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    if (!conditions.empty()) SetCondition(conditions.front());
    return true;
}

// The position in this list is the numeric value of the kind, and KindTable depends on it.
// Reordering the names alone would make Create build the wrong class for an element.
const std::vector<std::string_view>& DrawableElement::KindNames() {
    static const std::vector<std::string_view> names = {
        words::ReferenceElementName, words::SpriteListElementName, words::LayeredImageElementName,
        words::AnimatedElementName,  words::SequenceElementName,   words::EmbeddedNodeElementName,
        words::FlipbookElementName,  words::SwitchElementName,     words::NodeStateElementName,
        words::ScriptedElementName,  words::CompositeElementName,
    };
    return names;
}

std::shared_ptr<DrawableElement> DrawableElement::Create(engine::XmlReader& reader) {
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader, std::string(kNotAnElement) + engine::XmlNodeTypeName(reader.NodeType()) + " \"" +
                                    reader.Name() + "\"");
        ChildListReader::EndProcess(1);
        // Matters only if the exit hook comes back.
        return nullptr;
    }
    const auto& table = KindTable();
    auto found = table.find(reader.Name());
    if (found == table.end()) {
        LogContentError(reader, std::string(kUnknownKind1) + reader.Name());
        ConsumeElement(reader);
        return nullptr;
    }
    std::shared_ptr<DrawableElement> drawable = MakeKind(found->second);
    // ReadElement works through the virtual ParseAttributes and ReadChild, so the kind has to be
    // made before anything of the element is read.
    if (!drawable->ReadElement(reader)) {
        // Left out of the list, yet still found by the references to it.
        ContentElement::KeepUntilCleared(drawable);
        return nullptr;
    }
    return drawable;
}

const ElementFactory<DrawableElement>& DrawableElement::Factory() {
    static const ElementFactory<DrawableElement> factory = &DrawableElement::Create;
    return factory;
}

// ---- Overridable -----------------------------------------------------------------

int DrawableElement::GetComposeMode() { return 3; }
// The virtual form, which GetNormalizedRect, GetPixelSize, GetTransformRect and, through them,
// Collect ask. A kind that overrides it moves all of these, while GetRect(bool) keeps answering
// from the content.
RectD DrawableElement::GetRect() { return GetRect(true); }
bool DrawableElement::IsTimed() { return false; }
bool DrawableElement::IsStatic() { return true; }

DrawableElement::LeafList& DrawableElement::GatherLeaves(LeafList& list) {
    list.Add(this);
    return list;
}

// The base hands back the field, so GetDuration stores the same value again. In a kind that
// overrides this, the computed value replaces the attribute's.
int DrawableElement::ComputeDuration() { return duration_; }
int DrawableElement::GetDrawMode() { return static_cast<int>(drawMode_); }
engine::Vector2 DrawableElement::GetAnimatedOffset(float) { return {0.0f, 0.0f}; }
void DrawableElement::Invalidate() {}

const std::vector<SpriteFrame::Ptr>& DrawableElement::NoFrames() {
    static const std::vector<SpriteFrame::Ptr> none;
    return none;
}

const std::vector<SpriteFrame::Ptr>& DrawableElement::GetFrames() { return NoFrames(); }

DrawRecordList* DrawableElement::BuildDrawRecords(bool, const engine::Matrix4x4&, float, float, float) {
    return DrawRecord::NewList();
}

// ---- Draw records ----------------------------------------------------------------

DrawRecordList* DrawableElement::Collect(DrawableElement& d, engine::Matrix4x4 m, bool force, float t, float c1,
                                         float c2) {
    // A hidden drawable gives an empty list, not null, so that callers can go through the result
    // without a test.
    if (!d.visible_ && !force) return DrawRecord::NewList();
    // Tested before the guard counts this call: 64 nested collections run and the 65th is refused,
    // giving an empty list.
    if (collectDepth >= MaxCollectDepth) {
        engine::Debug::Log(d.GetPath(10) + std::string(kTooDeep));
        return DrawRecord::NewList();
    }
    const DepthGuard depth;

    // The curve is applied once, here. The builders receive eased progress and not t.
    const float eased = d.easing_->Evaluate(t);
    const engine::Matrix4x4 placeIn = m;
    // The same threshold of three points as in BuildPolygon, so the mask below gets a real shape.
    // With fewer points the drawable is collected as if it had no outline.
    const bool polygon = d.hasPoints_ && d.points_.size() >= 3;
    // An outline's content is built in its own space; the mask record places it.
    if (polygon) m = engine::Matrix4x4::identity();

    // The offset goes along m's own axes; m's translation does not enter.
    const engine::Vector2 o = d.GetDrawOffset();
    // The fourth component 0 keeps m's translation out of the product. If m scales by 2, an offset
    // of (10, 20) adds (20, 40) to the position.
    const engine::Vector4 w = m * engine::Vector4(o.x, o.y, 0.0f, 0.0f);
    m.m03 += w.x;
    m.m13 += w.y;

    const bool flip = d.flipX_ || d.flipY_;
    const engine::Rect r = d.GetNormalizedRect().ToRect();
    const engine::Vector2 view = DocumentElement::ViewSizeVector;

    if (flip) {
        // Scaling by -1 and then moving by the view size mirrors about the middle of the view: x
        // becomes 350 - x, so 0 goes to 350 and 100 to 250. An axis that is not flipped gets pivot
        // 0 and scale 1 and stays as it is. Multiplying on the right mirrors the content before
        // the offset and the outer transform place it.
        const engine::Vector3 pivot(d.flipX_ ? view.x : 0.0f, d.flipY_ ? view.y : 0.0f, 0.0f);
        const engine::Vector3 scale(d.flipX_ ? -1.0f : 1.0f, d.flipY_ ? -1.0f : 1.0f, 1.0f);
        m = m * engine::Matrix4x4::TRS(pivot, engine::Quaternion::identity(), scale);
    }

    if (d.rotation_ != 0.0) {
        // The view centre of the drawable's own space keeps its place; the
        // turn is taken in the axes of the outer space.
        const float h = static_cast<float>(DocumentElement::ViewSize / 2);
        // The factor is degrees per radian: rotation_ holds radians and Euler is given degrees.
        const float degrees = static_cast<float>(d.rotation_) * 57.29578f;
        const engine::Matrix4x4 rotate = engine::Matrix4x4::TRS(
            engine::Vector3::zero(), engine::Quaternion::Euler(0.0f, 0.0f, degrees), engine::Vector3::one());
        // The position is set aside so that the turn does not swing the drawable around the outer
        // origin; it is added back after the rotation.
        const float sx = m.m03;
        const float sy = m.m13;
        m.m03 = 0.0f;
        m.m13 = 0.0f;
        // Where m's axes take the view centre (175, 175), without the translation. Moving by -c,
        // turning, then moving by c and the saved position leaves that centre in place. With a
        // scale of 2 and a position of (10, 20), c is (350, 350) and the centre lies at (360, 370)
        // before and after.
        const engine::Vector4 c = m * engine::Vector4(h, h, 0.0f, 0.0f);
        m.m03 = -c.x;
        m.m13 = -c.y;
        m = rotate * m;
        // Added, not assigned: after the product these cells hold the turned -c, which the result
        // still needs.
        m.m03 += sx + c.x;
        m.m13 += sy + c.y;
    }

    if (polygon) {
        DrawRecordList* list = DrawRecord::NewList();
        DrawRecord* mask = DrawRecord::Acquire();
        mask->m_aspect = 1.0f;
        mask->m_size = view;
        mask->m_shapeRect = r;
        mask->m_alpha = 1.0f;
        // The caller's matrix, from before the offset, the mirroring and the rotation. Those went
        // into m, so they move the content within the outline and leave the outline itself in
        // place.
        mask->m_transform = placeIn;
        mask->m_masked = d.BuildDrawRecords(true, m, eased, c1, c2);
        mask->m_shape = d.BuildPolygon();
        // Set when the builder gave nothing to mask; a null list counts as empty here, whereas the
        // branch without an outline raises an error for it.
        mask->m_independentChildren = mask->m_masked == nullptr || mask->m_masked->empty();
        mask->m_isMask = true;
        list->push_back(mask);
        return list;
    }

    DrawRecordList* list = d.BuildDrawRecords(true, m, eased, c1, c2);
    if (list == nullptr) {
        throw std::logic_error(d.GetPath(10) + ": a drawable kind gave no record list");
    }
    // A drawable without a tint (alpha 0) leaves the records' tints as they
    // are: blending it in changes nothing that is drawn, but would hand an
    // untinted record the absent colour's NaN channels.
    const engine::Color tint = d.GetTint();
    if (tint.a == 0.0f) return list;
    for (DrawRecord* record : *list) {
        // The shared nothing-to-draw record is never written to.
        if (record == nullptr || DrawRecord::IsEmpty(record)) continue;
        // Blended in after the kind has built its records, so a child's own tint is already in a
        // container's records and the container's tint goes over it.
        record->m_tint = ColorBlend::Over(record->m_tint, tint);
    }
    return list;
}

// ---- Queries ---------------------------------------------------------------------

RectD DrawableElement::GetRect(bool useAncestor) {
    // The own rectangle always wins; an empty one counts as not set.
    if (!rect_.IsEmpty()) return rect_;
    if (!useAncestor) return RectD::Empty;
    const auto* content = ContentUtil::FindAncestor<SceneContentElement>(this);
    return content != nullptr ? content->GetReferenceRect() : RectD::Unit;
}

// For example, the rectangle 0;0;0.5;1 covers 175 by 350 view pixels.
RectD DrawableElement::GetNormalizedRect() { return DocumentElement::ViewRect.LerpRect(GetRect()); }

engine::Vector2 DrawableElement::GetPixelSize() {
    const RectD r = GetNormalizedRect();
    return {static_cast<float>(r.Width()), static_cast<float>(r.Height())};
}

ITransformSource* DrawableElement::GetTransformSource() {
    // The drawable's own reference goes first; the scene content above is asked only when that
    // reference finds nothing.
    if (ITransformSource* own = transformSource_.Get()) return own;
    const auto* content = ContentUtil::FindAncestor<SceneContentElement>(this);
    return content != nullptr ? &SceneContentElement::GetTransformSource(content) : nullptr;
}

RectD DrawableElement::GetTransformRect(bool relative) {
    ITransformSource* source = GetTransformSource();
    if (source == nullptr) throw std::logic_error(GetPath(10) + ": the drawable has no transform source");
    const RectD bounds = source->GetBounds();
    return relative ? bounds.LerpRect(GetRect()) : bounds;
}

engine::Vector2 DrawableElement::GetDrawOffset() const {
    const engine::Vector2 p = DocumentElement::ViewRect.LerpPoint(anchor_);
    const float s = static_cast<float>(DocumentElement::ViewSize);
    // Only the anchor's point is truncated; the two offsets may add fractions. An anchor x of
    // 0.333 lies at 116.55 and gives 116; with 0.5 offset units (175) and 4 pixels the result is
    // 295.
    return {offsetPixels_.x + (std::trunc(p.x) + offsetUnits_.x * s),
            offsetPixels_.y + (std::trunc(p.y) + offsetUnits_.y * s)};
}

engine::Vector2 DrawableElement::SnapOffset(float c1, float c2, float t) {
    engine::Vector2 v(0.0f, 0.0f);
    const double size = static_cast<double>(DocumentElement::ViewSize);
    if (alignment_ == AlignmentMode::Both || alignment_ == AlignmentMode::Horizontal) {
        // The sign is turned round so that the drawable moves against the request's offset. A c2
        // of 0.25 gives -87.5, which rounds to -88. An axis that is not aligned keeps 0 and gets
        // the animated offset alone.
        v.x = static_cast<float>(ToInt32(RoundHalfEven(-(static_cast<double>(c2) * size))));
    }
    if (alignment_ == AlignmentMode::Both || alignment_ == AlignmentMode::Vertical) {
        v.y = static_cast<float>(ToInt32(RoundHalfEven(-(static_cast<double>(c1) * size))));
    }
    // The curve is applied here, so a t that has already been eased would go through it twice.
    const engine::Vector2 animated = GetAnimatedOffset(easing_->Evaluate(t));
    return {v.x + animated.x, v.y + animated.y};
}

int DrawableElement::GetDuration() {
    if (durationState_ == 0) {
        // Marked as under way before computing, so that a drawable which reaches itself through
        // its parts gets the current field back and does not recurse without end.
        durationState_ = 1;
        duration_ = ComputeDuration();
        durationState_ = 2;
    }
    return duration_;
}

bool DrawableElement::HasEffects() const {
    // The rotation has a tolerance, about 0.57 degrees as the angle is in radians; the other
    // values count as soon as they are above zero or set.
    return effectCount_ > 0 || flipX_ || flipY_ || effectAmount_ > 0.0f || tintAmount_ > 0.0f ||
           std::fabs(rotation_) > 0.01;
}

// The alpha of the tint colour itself is ignored. With the default amount of 0 the result means
// "no tint", and its colour channels may be NaN.
engine::Color DrawableElement::GetTint() const { return {tintColor_.r, tintColor_.g, tintColor_.b, tintAmount_}; }

std::optional<std::vector<engine::Vector2>> DrawableElement::GetPoints() const {
    if (!hasPoints_) return std::nullopt;
    return points_;
}

void DrawableElement::SetCondition(std::shared_ptr<ConditionElement> condition) {
    condition_ = std::move(condition);
    // Null clears the condition and adds no child.
    if (condition_ != nullptr) AddChild(condition_);
}

bool DrawableElement::IsNodeFlagSet() const {
    // The cast only lets a const query use the ancestor search; the drawable is not changed.
    const auto* definition = ContentUtil::FindAncestor<NodeDefinition>(const_cast<DrawableElement*>(this));
    return definition != nullptr && definition->IsFlagBSet();
}

void DrawableElement::SetViewActive(bool active) {
    if (engine::GameObject* object = viewObject_.Get()) object->SetActive(active);
}

const PolygonShape* DrawableElement::BuildPolygon() {
    // The drawable owns the polygon and mask records point to it, so it must outlive the records
    // collected from it.
    if (polygon_ != nullptr) return polygon_.get();
    if (!hasPoints_ || points_.size() < 3) return nullptr;
    std::vector<engine::Vector2> points;
    if (polygonMode_ == PolygonCoordinates::Normalized) {
        points.reserve(points_.size());
        for (engine::Vector2 p : points_) {
            const engine::Vector2 q = DocumentElement::ViewRect.LerpPoint(p);
            // Whole pixels, cut towards zero as for the anchor in GetDrawOffset: the point (0.333,
            // 1) becomes (116, 350).
            points.emplace_back(std::trunc(q.x), std::trunc(q.y));
        }
    } else {
        points = points_;
    }
    polygon_ = std::make_unique<PolygonShape>(std::move(points));
    return polygon_.get();
}

// ---- ColorBlend --------------------------------------------------------------------

engine::Color ColorBlend::Over(engine::Color a, engine::Color b) {
    // These two tests also keep NaN out of the sums: an absent colour has alpha 0 and NaN
    // channels, and NaN times 0 is still NaN. When both alphas are 0, b is returned.
    if (a.a == 0.0f) return b;
    if (b.a == 0.0f) return a;
    // Half-opaque blue over half-opaque red gives 0.5 red, 0.5 blue and alpha 1 - 0.5 * 0.5 =
    // 0.75.
    const float keep = 1.0f - b.a;
    return {b.r * b.a + a.r * keep, b.g * b.a + a.g * keep, b.b * b.a + a.b * keep,
            1.0f - (1.0f - a.a) * (1.0f - b.a)};
}

}  // namespace game
