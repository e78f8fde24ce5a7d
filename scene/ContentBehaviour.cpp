/*
 * Holds what a content behaviour needs between being bound and being drawn: the binding, a copy of
 * its parameters and the changes it reports. Bind stores the first two and the lookups read them
 * later, so before it GetParameter finds nothing. Derived classes report changes through the
 * protected methods, and callers collect them with the Take methods, which clear what they hand
 * out. TableValueBehaviour builds on this and adds a lookup into a table of floats.
 */
#include "scene/ContentBehaviour.h"

#include <algorithm>
#include <cmath>

#include "content/ContentUtil.h"
#include "content/LayerElement.h"
#include "content/NodeDefinition.h"
#include "content/RuleElement.h"
#include "content/SceneDefinition.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {

bool ContentBehaviour::Bind(ScriptBinding& binding, const BoundParameters& parameters) {
    BindContent(binding, parameters);
    return true;
}

bool ContentBehaviour::Reset(NodeDefinition*) { return false; }

void ContentBehaviour::BindContent(ScriptBinding& binding, const BoundParameters& parameters) {
    content_ = &binding;
    parameters_ = parameters;
}

ContentElement* ContentBehaviour::GetParameter(std::string_view name) const {
    ContentElement* const* value = parameters_.Find(name);
    return value != nullptr ? *value : nullptr;
}

bool ContentBehaviour::ParametersValid() const {
    const ParameterTypes& declared = GetParameters();
    // An absent parameter reaches the type check as null instead of being skipped. Bound
    // parameters that are not declared are not looked at.
    for (const auto& [name, type] : declared) {
        if (!type.Accepts(GetParameter(name))) return false;
    }
    return true;
}

NodeDefinition* ContentBehaviour::GetNodeDefinition() const {
    return ContentUtil::FindAncestor<NodeDefinition>(content_);
}

SceneNode& ContentBehaviour::GetNode(SceneController& controller) const {
    return controller.GetNode(GetNodeDefinition());
}

SceneNode& ContentBehaviour::GetNodeOf(SceneController& controller, ContentElement* element) {
    return controller.GetNode(ContentUtil::FindAncestor<NodeDefinition>(element));
}

bool ContentBehaviour::IsCurrentValue(SceneController& controller, RuleList* value) {
    if (value == nullptr) return false;
    // The search starts above the value, and the variable it finds is the key into the panel's
    // state. A value under no variable leaves before GetNodeOf asks for a panel, which throws when
    // the controller has none.
    auto* variable = ContentUtil::FindAncestor<StyleElement>(value->GetParent());
    if (variable == nullptr) return false;
    return ContentElement::SameElement(value, GetNodeOf(controller, value).GetStateValue(variable));
}

const std::vector<DrawableElement*>& ContentBehaviour::GetLayerDrawables(LayerElement& layer) {
    // A list set for the layer wins even when it is empty. The reference points into the map, so a
    // later SetLayerDrawables for the same layer changes what the caller sees.
    auto found = layerDrawables_.find(&layer);
    if (found != layerDrawables_.end()) return found->second;
    return IContentBehaviour::GetLayerDrawables(layer);
}

std::vector<LayerElement*> ContentBehaviour::TakeChangedLayers(const SceneDefinition& scene) {
    std::vector<LayerElement*> taken;
    auto owned = [&](LayerElement* layer) {
        return ContentElement::SameElement(&scene, ContentUtil::FindAncestor<SceneDefinition>(layer));
    };
    // Copies first and erases after, with the same test, so layers of other scenes wait for their
    // own call. With a1, b1, a2 pending, scene a takes a1 and a2 in that order and b1 stays.
    for (LayerElement* layer : changedLayers_) {
        if (owned(layer)) taken.push_back(layer);
    }
    std::erase_if(changedLayers_, owned);
    return taken;
}

bool ContentBehaviour::TakeChanged() {
    const bool was = changed_;
    changed_ = false;
    return was;
}

DrawRecordList* ContentBehaviour::BuildDrawRecords(DrawableElement& drawable, bool force,
                                                   const engine::Matrix4x4& transform, float eased, float c1,
                                                   float c2) {
    // The flag belongs to the object, so each behaviour warns once, however often it is asked.
    if (warnPending_) {
        warnPending_ = false;
        engine::Debug::LogWarning("A content behaviour was asked for draw records it does not build.");
    }
    return IContentBehaviour::BuildDrawRecords(drawable, force, transform, eased, c1, c2);
}

bool ContentBehaviour::Holds(StateCondition&) { return true; }

void ContentBehaviour::AddChangedLayer(LayerElement* layer) {
    if (layer == nullptr) return;
    if (std::find(changedLayers_.begin(), changedLayers_.end(), layer) == changedLayers_.end()) {
        changedLayers_.push_back(layer);
    }
}

void ContentBehaviour::AddChangedLayers(const std::vector<LayerElement*>& layers) {
    for (LayerElement* layer : layers) AddChangedLayer(layer);
}

void ContentBehaviour::MarkChanged(ContentElement*) { changed_ = true; }

void ContentBehaviour::SetLayerDrawables(const LayerElement* layer, std::vector<DrawableElement*> drawables) {
    layerDrawables_[layer] = std::move(drawables);
}

// ---- TableValueBehaviour ----

const IContentBehaviour::ParameterTypes& TableValueBehaviour::GetParameters() const {
    // Built on the first call and shared by all instances, so the returned reference stays valid.
    static const ParameterTypes declared = [] {
        ParameterTypes types;
        types.Set("source", ParameterType::Of<ContentElement>("element"));
        types.Set("low", ParameterType::Of<ContentElement>("element"));
        types.Set("high", ParameterType::Of<ContentElement>("element"));
        return types;
    }();
    return declared;
}

bool TableValueBehaviour::Bind(ScriptBinding& binding, const BoundParameters& parameters) {
    BindContent(binding, parameters);
    // The binding and parameters are kept even when the answer is false.
    return ParametersValid();
}

bool TableValueBehaviour::Reset(NodeDefinition*) { return true; }

void TableValueBehaviour::Evaluate(SceneController&) {}

bool TableValueBehaviour::IsTimed(DrawableElement&) { return false; }

bool TableValueBehaviour::IsStatic(DrawableElement&) { return true; }

int TableValueBehaviour::GetDrawMode(DrawableElement&) { return 1000; }

float TableValueBehaviour::Sample(float x) const {
    if (values.empty()) return 0.0f;
    // Scaling by the last index rather than the size makes x = 1 land on the last entry. With five
    // values, x = 0.6 gives 2.4 and so entry 2, while 0.99 gives 3.96 and still entry 3.
    const int last = static_cast<int>(values.size()) - 1;
    const float scaled = std::trunc(static_cast<float>(last) * x);
    // Clamp in floating point first: a NaN or a huge x must not overflow the cast.
    const float clamped = std::clamp(std::isnan(scaled) ? 0.0f : scaled, 0.0f, static_cast<float>(last));
    return values[static_cast<size_t>(clamped)];
}

}  // namespace game
