// The layer stack a reference drawable draws a scene content through: the
// panel makes one per reference drawable with a target content, and the
// slot's stack follows the content the drawable asks for, seen through that
// content's own transform. The slot's stack is one of the panel's stacks, so
// it takes the panel's playbacks like the main stack.
#pragma once

#include <vector>

#include "content/ILayerSlot.h"
#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "scene/NodeLayerStack.h"

namespace game {

class SceneContentElement;

class LayerSlot : public ILayerSlot {
public:
    LayerSlot(float width, float height);

    // The frames the content's layers use; the shared empty list for no
    // content, or while the slot is already drawing (a content that shows
    // itself through its own reference).
    const std::vector<SpriteFrame::Ptr>& CollectTargets(SceneContentElement* content) override;
    // The content's records under the matrix; a new empty list for no
    // content. A content whose layers lead back into this slot while it
    // composes (directly or through other slots) draws nothing the second
    // time round, with one log line.
    DrawRecordList* BuildDrawList(SceneContentElement* content, const engine::Matrix4x4& matrix) override;

    NodeLayerStack& GetStack() { return stack_; }
    SceneContentElement* GetContent() const { return content_; }

    static const std::vector<SpriteFrame::Ptr>& NoTargets();

private:
    // Switches the stack to the content; false when there is none to show.
    bool ShowContent(SceneContentElement* content);
    void ReportLoop(const SceneContentElement& content);

    SceneContentElement* content_ = nullptr;
    NodeLayerStack stack_;
    std::vector<SpriteFrame::Ptr> targets_;
    bool busy_ = false;
    bool loopReported_ = false;
};

}  // namespace game
