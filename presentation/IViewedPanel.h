// A panel of the play scene as its view and the screen layout see it: what
// the content's drawables see (IScenePanel) and what a view asks besides.
// The scene logic's panels answer it (SceneNode), so that the views do not
// depend on the scene above them.
#pragma once

#include "content/IScenePanel.h"

namespace game {

class NodeView;

class IViewedPanel : public IScenePanel {
public:
    // Not busy and no playback blocks interaction.
    virtual bool IsSettled() const = 0;
    // The panel's view; null once it is gone.
    virtual NodeView* GetView() const = 0;
    // The columns of the board the panel is on.
    virtual int GetBoardColumns() const = 0;
};

}  // namespace game
