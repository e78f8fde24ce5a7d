// One playback of a drawable on a panel: the timed or standing presence of
// one drawable of one of the panel's layers. The panel starts and advances it
// with its ticker; the view composer draws the drawable with its progress and
// the panel's board offset. Most queries forward to the drawable.
#pragma once

#include <string>
#include <vector>

#include "content/DrawableElement.h"
#include "content/SpriteFrame.h"
#include "drawing/DrawRecord.h"
#include "engine/Matrix4x4.h"
#include "engine/Vector2.h"
#include "foundation/CellCoord.h"
#include "foundation/DrivenTween.h"

namespace game {

class ITransformSource;
class LayerElement;
class LayerStyle;

class NodeRequest : public DrivenTween {
public:
    // order: 0 for a panel's main request, else the drawable's place in its
    // layer's visible list. The duration is the drawable's.
    NodeRequest(DrawableElement* target, int order);

    DrawableElement* GetTarget() const { return target_; }
    int GetMode() const { return order_; }
    // The nearest layer above the drawable.
    LayerElement* GetLayer() const;
    // Whether the drawable stands without a timed playback; false without one.
    bool IsStanding() const;
    bool ShouldAnnounce() const { return target_->GetFlagC(); }
    // Whether the composer collects the drawable in view space.
    bool GetTargetSource() const { return target_->GetFlagA(); }
    bool GetTargetValue() const { return target_->IsStatic(); }
    // The drawable's frames, taken on the first call.
    const std::vector<SpriteFrame::Ptr>& GetCachedTargetData();
    // Nothing without a drawable.
    void SetTargetVisible(bool visible);
    // Whether a leaf of the drawable shows another panel.
    bool ContainsEmbeddedNode() const;
    // The drawable's records in the matrix's space, moved by the offset along
    // the matrix's own axes. The matrix is changed: its translation takes the
    // offset.
    DrawRecordList* CollectDrawItems(engine::Matrix4x4& matrix);

    void SetOffset(engine::Vector2 offset) { offset_ = {offset.x, offset.y}; }
    CellCoord GetOffset() const { return offset_; }
    bool HasAlignment() const { return target_->HasAlignmentEx(); }
    bool IsTargetTimed() const { return target_->IsTimed(); }
    // For a standing request, whether the panels it shows have layers not
    // registered yet.
    bool QueryStanding() const;
    // The style of the drawable's layer; null without a layer.
    LayerStyle* GetLayerStyle() const;
    ITransformSource* GetTransformSource() const { return target_->GetTransformSource(); }
    std::string Describe() const { return target_->GetPath(3); }

protected:
    // A request has no effect of its own; the composer reads its progress.
    void Apply(float progress) override { (void)progress; }

private:
    DrawableElement* target_;
    int order_;
    CellCoord offset_;
    std::vector<SpriteFrame::Ptr> cachedFrames_;
    bool framesTaken_ = false;
};

}  // namespace game
