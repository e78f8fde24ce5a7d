// What a behaviour bound to content by a script binding answers. Behaviours
// are made by class name from ClassRegistry<IContentBehaviour>; the game
// registers its classes at start-up, before content is read, since a binding
// that names no registered class fails to read.
//
// These are the operations a binding itself calls. The hooks that panels,
// the rules engine and the drawables ask of a behaviour join this interface
// with the scene logic, as does the ContentBehaviour base (scene/) that
// answers all of them neutrally.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "content/ContentElement.h"
#include "engine/ClassRegistry.h"
#include "engine/OrderedDictionary.h"

namespace game {

class LayerElement;
class NodeDefinition;
class SceneController;
class SceneDefinition;
class ScriptBinding;

// The type a behaviour expects of one parameter: a name for messages and the
// test that a bound element is of that type (or of a type derived from it).
struct ParameterType {
    std::string_view name;
    bool (*accepts)(const ContentElement& element) = nullptr;

    template <class T>
    static ParameterType Of(std::string_view name) {
        return {name, [](const ContentElement& element) {
                    if constexpr (std::is_base_of_v<T, ContentElement>) {
                        return true;
                    } else {
                        return dynamic_cast<const T*>(&element) != nullptr;
                    }
                }};
    }
    bool Accepts(const ContentElement* element) const {
        return element != nullptr && accepts != nullptr && accepts(*element);
    }
};

class IContentBehaviour {
public:
    // Parameter name to its expected type, in declaration order.
    using ParameterTypes = engine::OrderedDictionary<std::string, ParameterType>;
    // Parameter name to the bound element (null when its id found nothing).
    using BoundParameters = engine::OrderedDictionary<std::string, ContentElement*>;

    virtual ~IContentBehaviour() = default;

    // The parameters the behaviour declares; a binding drops the others.
    virtual const ParameterTypes& GetParameters() const = 0;
    // Called once, right after the behaviour is made, with the root binding
    // and that binding's parameters. Whether the parameters suit it.
    virtual bool Bind(ScriptBinding& binding, const BoundParameters& parameters) = 0;
    // Called after Bind with no definition, and by a panel with its node
    // definition when it sets up its states. The result is not used.
    virtual bool Reset(NodeDefinition* definition) = 0;

    // ---- Asked by the panels, once per pass of the rules engine ----
    //
    // Neutral here (no output, nothing changed); behaviours with an output
    // answer them.

    // Works out the behaviour's output for the scene as it is now.
    virtual void Evaluate(SceneController& controller) { (void)controller; }
    // The layers of the scene definition whose drawables the behaviour
    // changed since it was last asked; they are taken out of the behaviour.
    virtual std::vector<LayerElement*> TakeChangedLayers(const SceneDefinition& scene) {
        (void)scene;
        return {};
    }
    // Whether the output changed since the last call; the mark is cleared.
    virtual bool TakeChanged() { return false; }
};

using BehaviourRegistry = engine::ClassRegistry<IContentBehaviour>;

}  // namespace game
