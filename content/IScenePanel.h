// A panel of the play scene as the content's drawables see it: what an
// embedded-node drawable asks of the panel that shows it and of the panels
// it may show in turn. The scene logic's panels answer it (SceneNode), so
// that the content model does not depend on the scene.
#pragma once

#include "drawing/DrawRecord.h"

namespace engine {
struct Matrix4x4;
}

namespace game {

class NodeDefinition;
class RuleList;
class SceneContentElement;
class StyleElement;

class IScenePanel {
public:
    virtual ~IScenePanel() = default;

    // The panels held inside this one, in the order they were put there.
    virtual int GetContainedCount() const = 0;
    virtual IScenePanel* GetContainedPanel(int index) const = 0;
    virtual bool IsOnBoard() const = 0;
    virtual bool IsBusy() const = 0;
    // The current value of the state variable; null when it has none.
    virtual RuleList* GetStateValue(const StyleElement* variable) const = 0;
    // The scene content the panel shows; null without one and while busy.
    virtual SceneContentElement* GetContentAncestor() = 0;
    // The panel's records for the transform, as its view draws them.
    virtual DrawRecordList* BuildDrawList(const engine::Matrix4x4& transform) = 0;
    // Whether some layer of the panel has no playback registered yet.
    virtual bool HasUnregisteredLayers() const = 0;

    // ---- The scene the panel is in ----

    // The panel of the definition; null when the scene has none.
    virtual IScenePanel* FindPanel(const NodeDefinition* definition) const = 0;
    // Whether some panel holds the definition's panel (inside or attached).
    virtual bool IsPanelHeld(const NodeDefinition* definition) const = 0;
    // The definition beneath the given one in its board cell; null when it
    // is in no cell or alone.
    virtual NodeDefinition* GetCellOccupantOf(const NodeDefinition* definition) const = 0;
};

}  // namespace game
