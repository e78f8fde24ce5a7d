// Binds a behaviour class, named by its class name, to content with named
// element parameters:
//
//   <binding id="door-script" format="1" class="game.DoorBehaviour">
//     <parameter-tables>
//       <parameters><entry key="door" value="door-layer"/></parameters>
//     </parameter-tables>
//   </binding>
//
// Only the last dot-separated part of the class attribute is the class name,
// and it must name a class registered with BehaviourRegistry when the
// binding is read. A binding with a parent stands for its parent: bindings
// that lead to the same root share the root's one behaviour, made on first
// use and bound with the root's parameters.
#pragma once

#include <string>
#include <string_view>

#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "content/IContentBehaviour.h"
#include "engine/OrderedDictionary.h"

#include <memory>

namespace game {

namespace BindingVocabulary {
inline constexpr std::string_view Element = "binding";
inline constexpr std::string_view ParentAttribute = "parent";
inline constexpr std::string_view ClassAttribute = "class";
inline constexpr std::string_view ParametersList = "parameter-tables";
// Behaviour classes are looked up under this qualified name first, then
// under the bare class name.
inline constexpr std::string_view ModuleQualifier = "game::";
}  // namespace BindingVocabulary

class ScriptBinding : public ContentElement {
public:
    using Parameters = engine::OrderedDictionary<std::string, ElementRef<ContentElement>>;

    ScriptBinding();
    ~ScriptBinding() override;

    std::string_view GetElementName() const override { return BindingVocabulary::Element; }
    // The class attribute is required and must name a registered class.
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;

    // Empty when the attribute was empty or absent.
    const std::string& GetClassName() const { return className_; }
    ScriptBinding* GetParentBinding() const { return parent_.Get(); }
    // Null until a parameter table was read.
    const Parameters* GetParameterRefs() const { return hasParameters_ ? &parameters_ : nullptr; }

    // The binding this one stands for: the parent references followed while
    // they resolve. A chain that comes back to a binding it passed stops at
    // the binding before the repeat, with one log line for this binding.
    ScriptBinding* GetRoot();
    // The root's behaviour, made, bound and reset on first use; null when the
    // root has no class or its class could not be made (tried again on the
    // next call).
    IContentBehaviour* ResolveBehaviour();
    // A new dictionary of the root's parameters, each resolved (null when
    // its id finds nothing).
    IContentBehaviour::BoundParameters GetResolvedParameters();
    // One parameter of this binding (not the root's), resolved; null when
    // absent.
    ContentElement* GetParameter(std::string_view name) const;
    // Once the root has a behaviour, drops this binding's parameters that the
    // behaviour does not declare.
    void PruneParameters();

    // Whether a class of that name can be made: qualified or bare.
    static bool IsKnownClass(std::string_view className);

private:
    std::string className_;
    Parameters parameters_;
    bool hasParameters_ = false;
    ElementRef<ScriptBinding> parent_;
    std::unique_ptr<IContentBehaviour> behaviour_;
    bool loopReported_ = false;

    IContentBehaviour::BoundParameters ResolveOwnParameters() const;
    // A new instance of the class, or null; any error while making it counts
    // as no class.
    static std::unique_ptr<IContentBehaviour> MakeBehaviour(std::string_view className);
};

}  // namespace game
