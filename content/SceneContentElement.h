// One piece of content a panel can show: its drawing layers, the hotspots and
// relations active while it shows, text parameters, bounds, and the transform
// that places it relative to other content.
//
//   <content id="door-open" format="1" linked="" linked-layers="" transform-parent="room">
//     <transform><relative id="t2" format="1" of="room" offset="0;0.1;0"/></transform>
//     <layers>...</layers>
//     <parameter-tables><parameters><entry key="mood" value="calm"/></parameters></parameter-tables>
//   </content>
//
// A content's matrix is expressed against its transform parent: its own
// local matrix times the inverse of the parent's local matrix. Chains of
// contents (a blend's ends, a relative's target, the reference rect of a
// blend's first content) are followed with a watch for loops: content that loops
// back on itself logs once and falls back (the identity, DefaultRects::Content,
// the unit square) where it comes back, instead of recursing without end.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "content/ITransformSource.h"
#include "content/LayerElement.h"
#include "engine/OrderedDictionary.h"
#include "foundation/RectD.h"
#include "foundation/ViewMatrix.h"

namespace game {

class HotspotElement;
class LayerStyle;
class RelationElement;
class TransformElement;

namespace SceneContentVocabulary {
inline constexpr std::string_view Element = "content";
inline constexpr std::string_view TransformParentAttribute = "transform-parent";
inline constexpr std::string_view FlagAttribute = "flag";
inline constexpr std::string_view LinkedAttribute = "linked";
inline constexpr std::string_view LinkedLayersAttribute = "linked-layers";
inline constexpr std::string_view BoundsAttribute = "bounds";
inline constexpr std::string_view ExtraAttribute = "extra";

inline constexpr std::string_view LayersList = "layers";
inline constexpr std::string_view HotspotsList = "hotspots";
inline constexpr std::string_view RelationsList = "relations";
inline constexpr std::string_view ParametersList = "parameter-tables";
// Content written for an older reader placed a camera here; it is refused
// so that such content fails loudly rather than showing unplaced.
inline constexpr std::string_view RefusedChild = "camera";

// What GetParameter answers for a key that is absent.
inline constexpr std::string_view DefaultParameter = "";
}  // namespace SceneContentVocabulary

class SceneContentElement : public ContentElement {
public:
    using Parameters = engine::OrderedDictionary<std::string, std::string>;

    SceneContentElement();
    ~SceneContentElement() override;

    std::string_view GetElementName() const override { return SceneContentVocabulary::Element; }
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;

    // ---- Placement ------------------------------------------------------------

    // The content's transform, or ContentRootDefaults::Root() for content
    // without one (and for no content).
    static ITransformSource& GetTransformSource(const SceneContentElement* content);
    TransformElement* GetTransform() const { return transform_.get(); }
    // Attaches the transform as a child; null removes the transform only.
    void SetTransform(std::shared_ptr<TransformElement> transform);

    // The transform's matrix; the identity without a transform.
    ViewMatrix GetLocalMatrix() const;
    // Local times the inverse of the transform parent's local matrix (an
    // invalid one counting as the identity on both sides); the invalid
    // matrix when the transform parent does not resolve. Not a world matrix:
    // the matrix relative to the transform parent.
    ViewMatrix GetWorldMatrix() const;
    // The explicit bounds; else a blend's first content's reference rect;
    // else the unit square.
    RectD GetReferenceRect() const;
    // The transform's bounds, DefaultRects::Content without a transform.
    // Normalized: those bounds read as normalised within the reference rect.
    RectD GetBounds(bool normalized) const;
    // GetBounds in the normalised space of DefaultRects::Content.
    RectD GetContentBounds(bool normalized) const;
    const RectD& GetExplicitBounds() const { return bounds_; }

    // The three chains a content's placement follows through other contents.
    enum class Chain { Matrix, Bounds, ReferenceRect };

    // ---- Parts -------------------------------------------------------------------

    const std::vector<std::shared_ptr<LayerElement>>& GetLayers() const { return layers_; }
    const std::vector<std::shared_ptr<HotspotElement>>& GetListF() const { return hotspots_; }
    const std::vector<std::shared_ptr<RelationElement>>& GetListG() const { return relations_; }
    // Null until a parameter table was read.
    const Parameters* GetParameters() const { return hasParameters_ ? &parameters_ : nullptr; }
    // The text of a parameter; SceneContentVocabulary::DefaultParameter when
    // absent.
    std::string GetParameter(std::string_view key) const;
    bool GetFlag() const { return flag_; }
    SceneContentElement* GetTransformParent() const { return transformParent_.Get(); }
    ContentElement* GetExtraRef() const { return extra_.Get(); }

    // The sprite frames of every layer, in layer order.
    std::vector<SpriteFrame::Ptr> GetFrames() const;

    // The linked contents that resolve.
    const std::vector<SceneContentElement*>& GetLinked() const { return linked_.Resolve(); }
    // A new list: the linked layers that resolve, then the own layers.
    std::vector<LayerElement*> GetAllLinked() const;
    // The own layers whose style is the state variable, in layer order.
    std::vector<LayerElement*> GetLayersBoundTo(const LayerStyle* style) const;

private:
    std::shared_ptr<TransformElement> transform_;
    std::vector<std::shared_ptr<LayerElement>> layers_;
    RectD bounds_ = RectD::Empty;
    Parameters parameters_;
    bool hasParameters_ = false;
    ElementRef<SceneContentElement> transformParent_;
    bool flag_ = true;
    ElementRefList<SceneContentElement> linked_;
    ElementRefList<LayerElement> linkedLayers_;
    ElementRef<ContentElement> extra_;
    std::vector<std::shared_ptr<HotspotElement>> hotspots_;
    std::vector<std::shared_ptr<RelationElement>> relations_;
    // Whether a loop through this content was reported.
    mutable bool loopReported_ = false;

    class ChainStep;
    // One log line, the first time a chain comes back to this content.
    void ReportLoop() const;
};

}  // namespace game
