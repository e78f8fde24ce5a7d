// The binding through which a reference drawable draws a piece of scene
// content: the panel layer that shows that content answers for it, so the
// drawable needs to know nothing of panels.
#pragma once

#include <vector>

#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"

namespace game {

class SceneContentElement;

class ILayerSlot {
public:
    virtual ~ILayerSlot() = default;

    // The sprite frames the content uses (so their textures can be kept
    // loaded); an empty shared list when there is nothing to report.
    virtual const std::vector<SpriteFrame::Ptr>& CollectTargets(SceneContentElement* content) = 0;

    // The content's draw records under the transform, from the per-frame
    // record pool; an empty list when the content draws nothing here (a
    // caller still reads null as empty).
    virtual DrawRecordList* BuildDrawList(SceneContentElement* content, const engine::Matrix4x4& matrix) = 0;
};

}  // namespace game
