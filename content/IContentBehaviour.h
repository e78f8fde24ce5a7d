// What a behaviour bound to content by a script binding answers. Behaviours
// are made by class name from ClassRegistry<IContentBehaviour>; the game
// registers its classes at start-up, before content is read, since a binding
// that names no registered class fails to read.
//
// These are the operations a binding itself calls, and the hooks panels,
// keyframe animations and the other drawables ask (answered neutrally here).
// The rules engine asks through IConditionBehaviour (scene/); the
// ContentBehaviour base answers that too and keeps the state behind the
// panels' hooks.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "content/ContentElement.h"
#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/ClassRegistry.h"
#include "engine/Matrix4x4.h"
#include "engine/OrderedDictionary.h"
#include "engine/Vector3.h"
#include "foundation/KeyedVectorTable.h"
#include "foundation/RectD.h"

namespace game {

class DrawableElement;
class KeyframeAnimation;
class LayerElement;
class NodeDefinition;
class SceneController;
class SceneDefinition;
class ScriptBinding;
class SwitchDrawable;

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
    // The drawables shown on the layer before the layer's own; the list lives
    // as long as the behaviour (the shared empty list here).
    virtual const std::vector<DrawableElement*>& GetLayerDrawables(LayerElement& layer);
    // The layers of the scene definition whose drawables the behaviour
    // changed since it was last asked; they are taken out of the behaviour.
    virtual std::vector<LayerElement*> TakeChangedLayers(const SceneDefinition& scene) {
        (void)scene;
        return {};
    }
    // Whether the output changed since the last call; the mark is cleared.
    virtual bool TakeChanged() { return false; }

    // ---- Asked by keyframe animations bound to the behaviour ----
    //
    // Neutral here, as every behaviour answers that does not work out motion
    // itself: no keys, no pivot, a base size of 1, the whole picture.

    // The keys of one track (0 position, 1 rotation, 2 scale, 3 progress);
    // the table must live as long as the behaviour.
    virtual const KeyedVectorTable& GetKeyframeTrack(KeyframeAnimation& animation, int track) {
        (void)animation;
        (void)track;
        return KeyedVectorTable::Empty();
    }
    virtual engine::Vector3 GetKeyframePivot(KeyframeAnimation& animation) {
        (void)animation;
        return engine::Vector3::zero();
    }
    virtual engine::Vector3 GetKeyframeBaseSize(KeyframeAnimation& animation) {
        (void)animation;
        return engine::Vector3::one();
    }
    virtual RectD GetKeyframeFrameRect(KeyframeAnimation& animation) {
        (void)animation;
        return RectD::Unit;
    }

    // ---- Asked by the drawables a behaviour drives ----
    //
    // Neutral here (nothing chosen, nothing drawn); behaviours that draw or
    // choose answer them.

    // The one child a switch shows of the children whose conditions hold
    // (in pairing order); null for none.
    virtual DrawableElement* SelectChild(SwitchDrawable& drawable, const std::vector<DrawableElement*>& active) {
        (void)drawable;
        (void)active;
        return nullptr;
    }
    // What a scripted drawable answers to the queries of the drawable base.
    virtual bool IsTimed(DrawableElement& drawable) {
        (void)drawable;
        return false;
    }
    virtual bool IsStatic(DrawableElement& drawable) {
        (void)drawable;
        return true;
    }
    virtual int GetDrawMode(DrawableElement& drawable) {
        (void)drawable;
        return 0;
    }
    // The sprite frames the drawable draws from; the shared empty list here.
    virtual const std::vector<SpriteFrame::Ptr>& GetFrames(DrawableElement& drawable);
    // Whether a node request for the drawable is filed among its panel's
    // standing requests.
    virtual bool HasStandingRequest(DrawableElement& drawable) {
        (void)drawable;
        return false;
    }
    // Whether the panels the drawable shows have layers not registered yet.
    virtual bool HasUnregisteredLayers(DrawableElement& drawable) {
        (void)drawable;
        return false;
    }
    // The drawable's records for a transform after placement, with the
    // arguments the drawable's own BuildDrawRecords got. Never null; a new
    // empty list here.
    virtual DrawRecordList* BuildDrawRecords(DrawableElement& drawable, bool force,
                                             const engine::Matrix4x4& transform, float eased, float c1, float c2);
};

using BehaviourRegistry = engine::ClassRegistry<IContentBehaviour>;

}  // namespace game
