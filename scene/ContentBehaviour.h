// Base of the game's content behaviours: the classes script bindings make by
// class name and bind to content. It keeps the binding it was bound to and
// the bound parameters, checks them against the declared types, answers every
// hook neutrally, keeps the changes a behaviour reports to its panels, and
// looks up the panel it works on.
#pragma once

#include <string_view>
#include <unordered_map>
#include <vector>

#include "content/IContentBehaviour.h"
#include "scene/IConditionBehaviour.h"

namespace game {

class RuleList;
class SceneNode;

class ContentBehaviour : public IContentBehaviour, public IConditionBehaviour {
public:
    // BindContent; true.
    bool Bind(ScriptBinding& binding, const BoundParameters& parameters) override;
    // Nothing to reset in the base; false.
    bool Reset(NodeDefinition* definition) override;

    // Keeps the binding and a copy of its parameters.
    void BindContent(ScriptBinding& binding, const BoundParameters& parameters);
    // The bound element of a parameter; null when absent.
    ContentElement* GetParameter(std::string_view name) const;
    // Whether every declared parameter is bound to an element of its type (or
    // of a type derived from it).
    bool ParametersValid() const;

    // The binding bound by Bind; null before.
    ContentElement* GetContent() const { return content_; }
    const BoundParameters& GetBoundParameters() const { return parameters_; }

    // The nearest node definition at or above the binding; null when none.
    NodeDefinition* GetNodeDefinition() const;
    // The controller's panel of that definition; the controller throws when
    // it has none.
    SceneNode& GetNode(SceneController& controller) const;
    // The panel of the definition above an element.
    static SceneNode& GetNodeOf(SceneController& controller, ContentElement* element);
    // Whether the panel of the value's definition holds exactly this value
    // for the value's state variable; false for a value under no variable.
    static bool IsCurrentValue(SceneController& controller, RuleList* value);
    // The object as a behaviour; null for null or another kind of object.
    template <class T>
    static IContentBehaviour* As(T* object) {
        return dynamic_cast<IContentBehaviour*>(object);
    }

    // ---- Hooks, answered from the state below ----
    const std::vector<DrawableElement*>& GetLayerDrawables(LayerElement& layer) override;
    std::vector<LayerElement*> TakeChangedLayers(const SceneDefinition& scene) override;
    bool TakeChanged() override;
    // Logs once that the behaviour draws nothing; a new empty list each call.
    DrawRecordList* BuildDrawRecords(DrawableElement& drawable, bool force, const engine::Matrix4x4& transform,
                                     float eased, float c1, float c2) override;
    // A behaviour that has no say over conditions lets them hold.
    bool Holds(StateCondition& condition) override;

protected:
    // Marks layers for the panels' next pass; each is kept once.
    void AddChangedLayer(LayerElement* layer);
    void AddChangedLayers(const std::vector<LayerElement*>& layers);
    // Marks the output changed; the element that changed is not kept.
    void MarkChanged(ContentElement* element);
    // The drawables GetLayerDrawables answers for a layer.
    void SetLayerDrawables(const LayerElement* layer, std::vector<DrawableElement*> drawables);

private:
    ContentElement* content_ = nullptr;
    BoundParameters parameters_;
    std::unordered_map<const LayerElement*, std::vector<DrawableElement*>> layerDrawables_;
    // In the order they were added, so the panels refresh them in that order.
    std::vector<LayerElement*> changedLayers_;
    bool changed_ = false;
    bool warnPending_ = true;
};

// A behaviour holding a table of values sampled over [0, 1]. Nothing in the
// game fills the table yet; it declares three parameters of one type.
class TableValueBehaviour : public ContentBehaviour {
public:
    static constexpr const char* ClassName = "TableValueBehaviour";

    const ParameterTypes& GetParameters() const override;
    // Binds the content; whether the parameters are valid.
    bool Bind(ScriptBinding& binding, const BoundParameters& parameters) override;
    bool Reset(NodeDefinition* definition) override;
    void Evaluate(SceneController& controller) override;
    bool IsTimed(DrawableElement& drawable) override;
    bool IsStatic(DrawableElement& drawable) override;
    int GetDrawMode(DrawableElement& drawable) override;

    // The value at x of [0, 1] by truncation over the table; x outside the
    // range gives the nearest end; 0 for an empty table.
    float Sample(float x) const;

    std::vector<float> values;
};

}  // namespace game
