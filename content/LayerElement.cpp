/*
 * Reads a layer from its element and answers questions about its frames, colour, style, behaviour
 * and rect. Parsing stores the style and the binding as references, and the getters look them up
 * when called. The style getters first test whether a style id was given, since GetStyle treats an
 * id that finds nothing as an error. The layer also installs its own LayerOrderComparer as owner,
 * which ranks elements by scanning the current drawables list, so the order follows whatever list
 * was read last.
 */
#include "content/LayerElement.h"

#include <limits>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/ContentVocabulary.h"
#include "content/DrawableElement.h"
#include "content/SceneContentElement.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"

namespace game {
namespace {

namespace words = LayerVocabulary;

constexpr std::string_view kNoStyle1 = "Layer \"";
constexpr std::string_view kNoStyle2 = "\": its style \"";
constexpr std::string_view kNoStyle3 = "\" names no layer style";

// Never destroyed: layers held by statics may ask for it during exit.
LayerStyle& StandbyStyle() {
    static LayerStyle* style = new LayerStyle();
    return *style;
}

// Marks a colour that has not been read. NaN is unequal even to itself, so a test for it needs
// isnan rather than ==.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// ---- LayerOrderComparer ------------------------------------------------------------

int LayerOrderComparer::PositionOf(const ContentElement& element) const {
    // Matches by address, not by id or content: an equal copy of a drawable counts as foreign. The
    // scan is linear and runs up to twice per comparison.
    const auto& drawables = layer_.GetDrawables();
    for (std::size_t i = 0; i < drawables.size(); ++i) {
        if (drawables[i].get() == &element) return static_cast<int>(i);
    }
    return -1;
}

int LayerOrderComparer::Compare(const ContentElement& a, const ContentElement& b) const {
    if (dynamic_cast<const DrawableElement*>(&a) == nullptr) return -1;
    const int pa = PositionOf(a);
    const int pb = dynamic_cast<const DrawableElement*>(&b) != nullptr ? PositionOf(b) : -1;
    // Drawables at places 0 and 2 give -1, and swapped they give 1. A drawable from elsewhere has
    // place -1 and so comes before place 0.
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

// ---- LayerElement ---------------------------------------------------------------------

LayerElement::LayerElement() : order_(*this), color_(kNaN, kNaN, kNaN, kNaN) { SetOwner(&order_); }

LayerElement::~LayerElement() = default;

bool LayerElement::ParseAttributes(Attributes& attributes) {
    // Only the base class's answer is returned. The layer's own attributes are all optional, so
    // their results are dropped and a layer without them still parses.
    const bool ok = ContentElement::ParseAttributes(attributes);
    TryGetObject(attributes, words::StyleAttribute, this, style_);
    TryGetObject(attributes, words::BindingAttribute, this, binding_);
    TryGetFloat(attributes, words::AlphaAttribute, alpha_);
    TryGetColor(attributes, words::ColorAttribute, color_);
    TryGetFloat(attributes, words::ColorAlphaAttribute, colorAlpha_);
    return ok;
}

bool LayerElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    // Another element name is refused without a log line, unlike the unexpected node above.
    if (reader.Name() != words::DrawablesList) return false;
    // Assigns rather than appends: after a second drawables list, only that list's drawables give
    // frames and places.
    drawables_ = ChildListReader::ReadChildList<DrawableElement>(reader, DrawableElement::Factory());
    ContentUtil::AddChildren(*this, drawables_);
    return true;
}

// Builds a new vector at every call, so keep the result when looping. A frame listed by two
// drawables appears twice.
std::vector<SpriteFrame::Ptr> LayerElement::GetFrames() const {
    std::vector<SpriteFrame::Ptr> frames;
    for (const auto& drawable : drawables_) {
        const auto& own = drawable->GetFrames();
        frames.insert(frames.end(), own.begin(), own.end());
    }
    return frames;
}

// With color="-16777216" (0xFF000000) and color-alpha="0.5" this gives (0, 0, 0, 0.5). Without a
// colour attribute red, green and blue are NaN while alpha is still a number, so test a component
// other than alpha.
engine::Color LayerElement::GetColor() const { return {color_.r, color_.g, color_.b, colorAlpha_}; }

LayerStyle* LayerElement::GetStyle() const {
    if (LayerStyle* style = style_.Get()) return style;
    engine::Debug::LogError(std::string(kNoStyle1) + GetPath(1) + std::string(kNoStyle2) + style_.GetId() +
                            std::string(kNoStyle3));
    return &StandbyStyle();
}

std::string LayerElement::GetStyleName() const {
    // Asking GetStyle without an id would log an error for a layer that simply has no style.
    if (style_.GetId().empty()) return {};
    return GetStyle()->GetName();
}

engine::Vector3 LayerElement::GetStyleOffset() const {
    if (style_.GetId().empty()) return engine::Vector3::zero();
    return GetStyle()->GetOffset();
}

bool LayerElement::IsStyleFlagSet() const {
    // No style attribute gives true, but a style that is named and not found gives the stand-by
    // style's false.
    if (style_.GetId().empty()) return true;
    return GetStyle()->IsFlagSet();
}

ScriptBinding* LayerElement::GetBinding() const { return binding_.Get(); }

IContentBehaviour* LayerElement::GetBehaviour() const {
    ScriptBinding* binding = binding_.Get();
    return binding != nullptr ? binding->ResolveBehaviour() : nullptr;
}

RectD LayerElement::GetReferenceRect() const {
    if (const SceneContentElement* content = ContentUtil::ParentAs<SceneContentElement>(this)) {
        return content->GetReferenceRect();
    }
    return DefaultRects::Unit;
}

std::string_view LayerElement::StripPrefix(std::string_view text) { return LayerStyle::StripPrefix(text); }

std::string LayerElement::ToString() const {
    if (const ContentElement* parent = GetParent()) {
        // Uses the parent's Describe, not its ToString, so the text has at most two parts however
        // deep the layer lies.
        return parent->Describe() + std::string(ContentVocabulary::PathSeparator) + Describe();
    }
    return Describe();
}

}  // namespace game
