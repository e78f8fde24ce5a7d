// One scene of a panel: the scene contents it can show, its state variables
// (those that shape layers and the plain ones) and its script bindings.
//
//   <scene id="kitchen" format="1" resource="scenes/kitchen">
//     <contents>...</contents>
//     <layer-variables>...</layer-variables>
//     <variables>...</variables>
//     <bindings>...</bindings>
//   </scene>
//
// It also answers which layers a state variable shapes, and through which
// blends a move from one content to another passes. The resource attribute
// names an optional mesh resource of the scene, a path below the resources
// root.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ContentElement.h"
#include "engine/Object.h"

namespace game {

class BasicStyle;
class LayerElement;
class LayerStyle;
class SceneContentElement;
class ScriptBinding;
class StyleElement;

namespace SceneDefinitionVocabulary {
inline constexpr std::string_view Element = "scene";
inline constexpr std::string_view ResourceAttribute = "resource";
inline constexpr std::string_view ContentsList = "contents";
inline constexpr std::string_view LayerVariablesList = "layer-variables";
inline constexpr std::string_view PlainVariablesList = "variables";
inline constexpr std::string_view BindingsList = "bindings";
}  // namespace SceneDefinitionVocabulary

// Orders the blends of a path: by the position each lies at along the path
// from the start, its factor when it runs from the start, one minus its
// factor when it runs the other way.
class BlendFactorComparer {
public:
    explicit BlendFactorComparer(const ContentElement* start) : start_(start) {}
    // Both must be scene contents whose transform is a blend.
    int Compare(const SceneContentElement& a, const SceneContentElement& b) const;
    double PositionOf(const SceneContentElement& content) const;

private:
    const ContentElement* start_;
};

// Script bindings first, then the default element order.
class ElementKindComparer {
public:
    int Compare(const ContentElement& a, const ContentElement& b) const;
};

class SceneDefinition : public ContentElement {
public:
    // The scene's loaded resource.
    class LoadedItem {
    public:
        explicit LoadedItem(engine::Object* object) : object_(object) {}
        engine::Object* GetObject() const { return object_.Get(); }
        // A new list holding the object's name (none once it is destroyed).
        std::vector<std::string> GetNames() const;

    private:
        engine::Ref<engine::Object> object_;
    };

    SceneDefinition();
    ~SceneDefinition() override;

    std::string_view GetElementName() const override { return SceneDefinitionVocabulary::Element; }
    bool ParseAttributes(Attributes& attributes) override;
    bool ReadChild(engine::XmlReader& reader) override;

    const std::string& GetName() const { return resourceName_; }
    const std::string& GetResourceName() const { return resourceName_; }
    std::string ToString() const { return ContentElement::GetName(); }

    const std::vector<std::shared_ptr<SceneContentElement>>& GetContents() const { return contents_; }
    const std::vector<std::shared_ptr<LayerStyle>>& GetListB() const { return layerVariables_; }
    const std::vector<std::shared_ptr<BasicStyle>>& GetPlainVariables() const { return plainVariables_; }
    const std::vector<std::shared_ptr<ScriptBinding>>& GetListD() const { return bindings_; }

    // The layer variables' names, in order.
    std::vector<std::string> GetLayerVariableNames() const;
    // The first layer variable of that name; null when none.
    LayerStyle* FindLayerVariable(std::string_view name) const;
    // The layers, over all contents in order, whose style is the variable.
    std::vector<LayerElement*> CollectReferenced(const StyleElement* variable) const;
    // from, the contents of this scene that blend between from and to (either
    // way) ordered by their position along the path, then to.
    std::vector<SceneContentElement*> FindBlendPath(SceneContentElement* from, SceneContentElement* to) const;

    // The resource at the scene's name, loaded when nothing is cached or on
    // reload; only a mesh is kept, and a load that finds none keeps what was
    // cached. Null when nothing was ever found.
    LoadedItem* GetResource(bool reload = false);
    void ClearResource() { resource_.reset(); }
    // The loaded item's names that IsMatchingName; empty without a resource.
    std::vector<std::string> GetMatchingNames();
    // A letter, then letters, digits, '_' and '-': ^[A-Za-z][A-Za-z0-9_-]*$.
    static bool IsMatchingName(std::string_view name);
    // Both load the resource (no reload) and give a new empty list.
    std::vector<std::string> GetEmptyListA();
    std::vector<std::string> GetEmptyListB();

    // Whether a loaded resource is a mesh. (The resources folder gives text,
    // textures and sprites only, so a scene has no mesh yet.)
    static bool IsMesh(const engine::Object* object);

private:
    std::string resourceName_;
    std::unique_ptr<LoadedItem> resource_;
    std::vector<std::shared_ptr<SceneContentElement>> contents_;
    std::vector<std::shared_ptr<LayerStyle>> layerVariables_;
    std::vector<std::shared_ptr<BasicStyle>> plainVariables_;
    std::vector<std::shared_ptr<ScriptBinding>> bindings_;
};

}  // namespace game
