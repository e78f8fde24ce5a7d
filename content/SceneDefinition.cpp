/*
 * Reads a scene's contents, variables and bindings, and answers questions about them by scanning
 * the stored lists in order. The path between two contents is found by collecting the blends that
 * join them and sorting these by how far along the way each lies. The mesh resource stays apart
 * from the reading: it is loaded on first demand and cached by GetResource, through which the name
 * queries go.
 */
#include "content/SceneDefinition.h"

#include <algorithm>

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/LayerElement.h"
#include "content/SceneContentElement.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "content/TransformElement.h"
#include "engine/Mesh.h"
#include "engine/Resources.h"

namespace game {
namespace {

namespace words = SceneDefinitionVocabulary;

// Null both for a content without a transform and for one placed by another kind of transform.
const BlendElement* BlendOf(const SceneContentElement& content) {
    return dynamic_cast<const BlendElement*>(content.GetTransform());
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

bool SceneDefinition::IsMatchingName(std::string_view name) {
    // The empty test must come first, as front() on an empty view is undefined. A single letter
    // passes, since the rest is then empty; "door_2" passes, "2door" and "_door" do not.
    if (name.empty() || !IsAsciiLetter(name.front())) return false;
    for (char c : name.substr(1)) {
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-') return false;
    }
    return true;
}

namespace {

// Compares instead of subtracting: a difference such as 0.4 turned into an int would be 0 and make
// unequal positions look equal.
int CompareDoubles(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// ---- Comparers ---------------------------------------------------------------------

double BlendFactorComparer::PositionOf(const SceneContentElement& content) const {
    const BlendElement* blend = BlendOf(content);
    if (blend == nullptr) return 0.0;
    const double factor = blend->GetFactor();
    // Going from A to B, a blend from A to B with factor 0.7 lies at 0.7, while one from B to A
    // with factor 0.6 lies at 1 - 0.6 = 0.4 and so comes earlier.
    return ContentElement::SameElement(blend->GetFirst(), start_) ? factor : 1.0 - factor;
}

int BlendFactorComparer::Compare(const SceneContentElement& a, const SceneContentElement& b) const {
    return CompareDoubles(PositionOf(a), PositionOf(b));
}

int ElementKindComparer::Compare(const ContentElement& a, const ContentElement& b) const {
    const bool aIsBinding = dynamic_cast<const ScriptBinding*>(&a) != nullptr;
    const bool bIsBinding = dynamic_cast<const ScriptBinding*>(&b) != nullptr;
    // Decided by kind only when exactly one of the two is a binding; two of the same kind fall
    // through to the default order.
    if (aIsBinding != bIsBinding) return aIsBinding ? -1 : 1;
    return ContentElement::DefaultOwner().Compare(a, b);
}

// ---- Loaded item ---------------------------------------------------------------------

std::vector<std::string> SceneDefinition::LoadedItem::GetNames() const {
    std::vector<std::string> names;
    if (engine::Object* object = object_.Get()) names.push_back(object->name());
    return names;
}

// ---- SceneDefinition ------------------------------------------------------------------

SceneDefinition::SceneDefinition() = default;
SceneDefinition::~SceneDefinition() = default;

bool SceneDefinition::ParseAttributes(Attributes& attributes) {
    const bool ok = ContentElement::ParseAttributes(attributes);
    // A missing resource does not fail the read; with an empty name GetResource has nothing to
    // load.
    TryGetString(attributes, words::ResourceAttribute, resourceName_);
    return ok;
}

bool SceneDefinition::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    const std::string& name = reader.Name();
    if (name == words::ContentsList) {
        contents_ = ChildListReader::ReadChildList<SceneContentElement>(reader);
        // The elements are held twice, as here for the other lists too: in the typed list that the
        // queries scan, and as children of the scene.
        ContentUtil::AddChildren(*this, contents_);
        return true;
    }
    if (name == words::LayerVariablesList) {
        layerVariables_ = ChildListReader::ReadChildList<LayerStyle>(reader);
        ContentUtil::AddChildren(*this, layerVariables_);
        return true;
    }
    if (name == words::PlainVariablesList) {
        plainVariables_ = ChildListReader::ReadChildList<BasicStyle>(reader);
        ContentUtil::AddChildren(*this, plainVariables_);
        return true;
    }
    if (name == words::BindingsList) {
        bindings_ = ChildListReader::ReadChildList<ScriptBinding>(reader);
        ContentUtil::AddChildren(*this, bindings_);
        return true;
    }
    return false;
}

std::vector<std::string> SceneDefinition::GetLayerVariableNames() const {
    std::vector<std::string> names;
    names.reserve(layerVariables_.size());
    for (const auto& variable : layerVariables_) names.push_back(variable->GetName());
    return names;
}

LayerStyle* SceneDefinition::FindLayerVariable(std::string_view name) const {
    for (const auto& variable : layerVariables_) {
        // When two variables share a name, GetLayerVariableNames lists both, but a lookup reaches
        // the first alone.
        if (variable->GetName() == name) return variable.get();
    }
    return nullptr;
}

std::vector<LayerElement*> SceneDefinition::CollectReferenced(const StyleElement* variable) const {
    std::vector<LayerElement*> layers;
    const auto* style = dynamic_cast<const LayerStyle*>(variable);
    // A null variable and one that is not a LayerStyle both end here with an empty list, since the
    // cast gives null for either.
    if (style == nullptr) return layers;
    for (const auto& content : contents_) {
        for (LayerElement* layer : content->GetLayersBoundTo(style)) {
            // Keeps a layer at its first place in the order and skips it when it turns up again.
            if (std::find(layers.begin(), layers.end(), layer) == layers.end()) layers.push_back(layer);
        }
    }
    return layers;
}

std::vector<SceneContentElement*> SceneDefinition::FindBlendPath(SceneContentElement* from,
                                                                 SceneContentElement* to) const {
    std::vector<SceneContentElement*> between;
    for (const auto& content : contents_) {
        const BlendElement* blend = BlendOf(*content);
        if (blend == nullptr) continue;
        const SceneContentElement* first = blend->GetFirst();
        const SceneContentElement* second = blend->GetSecond();
        // The ends may be named in either order, so one blend serves a move both ways; a blend
        // that shares just one end with the move is left out.
        const bool forward = ContentElement::SameElement(first, from) && ContentElement::SameElement(second, to);
        const bool backward = ContentElement::SameElement(first, to) && ContentElement::SameElement(second, from);
        if (forward || backward) between.push_back(content.get());
    }
    // A stable sort on one key per blend: the order is defined whichever
    // way each blend runs.
    const BlendFactorComparer comparer(from);
    // With X blending from A to B at 0.7 and Y from B to A at 0.6, the path from A to B is A, Y,
    // X, B. Going from B, X lies at 0.3 and Y at 0.6, which gives B, X, Y, A.
    ContentUtil::InsertionSort(between, [&comparer](const SceneContentElement* a, const SceneContentElement* b) {
        return comparer.Compare(*a, *b);
    });
    std::vector<SceneContentElement*> path;
    path.reserve(between.size() + 2);
    // The two ends are added without a check, so the path has at least two entries, even when no
    // blend joins them or both ends are the same content.
    path.push_back(from);
    path.insert(path.end(), between.begin(), between.end());
    path.push_back(to);
    return path;
}

bool SceneDefinition::IsMesh(const engine::Object* object) {
    return dynamic_cast<const engine::Mesh*>(object) != nullptr;
}

SceneDefinition::LoadedItem* SceneDefinition::GetResource(bool reload) {
    // A failed load is not remembered: while resource_ is null, each call tries again.
    if (resource_ == nullptr || reload) {
        // The engine refuses, with a log line, a name that would leave the
        // resources root.
        engine::Object* object = resourceName_.empty() ? nullptr : engine::Resources::Load(resourceName_);
        // Replaced only once a mesh is in hand, so a failed reload keeps the old item. A
        // successful one destroys it, and pointers from earlier calls must not be used after that.
        if (object != nullptr && IsMesh(object)) resource_ = std::make_unique<LoadedItem>(object);
    }
    return resource_.get();
}

std::vector<std::string> SceneDefinition::GetMatchingNames() {
    std::vector<std::string> names;
    LoadedItem* item = GetResource();
    if (item == nullptr) return names;
    // GetNames gives a new list that lives as long as the loop, so moving names out of it does not
    // touch the item.
    for (std::string& name : item->GetNames()) {
        if (IsMatchingName(name)) names.push_back(std::move(name));
    }
    return names;
}

std::vector<std::string> SceneDefinition::GetEmptyListA() {
    // Called for its effect alone: the resource is loaded and cached if it was not yet, and the
    // result plays no part in the empty list.
    GetResource();
    return {};
}

std::vector<std::string> SceneDefinition::GetEmptyListB() {
    GetResource();
    return {};
}

}  // namespace game
