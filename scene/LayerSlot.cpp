/*
 * Shows one content at a time through a layer stack and asks that stack for its targets or its
 * draw records. The stack stays set up between calls and is set again only when the content
 * changes. Both entry points hold a busy flag while they work, so content that refers back to
 * itself gets an empty result instead of recursing without end.
 */
#include "scene/LayerSlot.h"

#include "content/SceneContentElement.h"
#include "engine/Debug.h"

namespace game {

namespace {

// Marks the slot as composing for as long as the guard lives.
class BusyGuard {
public:
    explicit BusyGuard(bool& busy) : busy_(busy) { busy_ = true; }
    // Clearing the flag here covers early returns and exceptions too; a flag left set would make
    // every later call return empty.
    ~BusyGuard() { busy_ = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

private:
    bool& busy_;
};

}  // namespace

LayerSlot::LayerSlot(float width, float height) : stack_(width, height) {}

const std::vector<SpriteFrame::Ptr>& LayerSlot::NoTargets() {
    static const std::vector<SpriteFrame::Ptr> none;
    return none;
}

// Null reports failure but leaves the previous content in the stack. For the same content the view
// is not read again, so a changed matrix or bounds is not picked up here.
bool LayerSlot::ShowContent(SceneContentElement* content) {
    if (content == nullptr) return false;
    if (content == content_) return true;
    // A content always has a transform source (the root default without a
    // transform of its own).
    const ITransformSource& source = SceneContentElement::GetTransformSource(content);
    stack_.SetView(source.GetMatrix(), source.GetBounds());
    stack_.SetContent(content);
    content_ = content;
    return true;
}

// Warns once per slot, since a loop could otherwise log on every drawing.
void LayerSlot::ReportLoop(const SceneContentElement& content) {
    if (loopReported_) return;
    loopReported_ = true;
    engine::Debug::LogWarning("Content " + content.GetPath(3) +
                              " is drawn through a reference inside itself; the inner drawing is left out");
}

const std::vector<SpriteFrame::Ptr>& LayerSlot::CollectTargets(SceneContentElement* content) {
    if (busy_) {
        if (content != nullptr) ReportLoop(*content);
        // Returns the shared empty list rather than targets_, which still holds the result of an
        // earlier call.
        return NoTargets();
    }
    const BusyGuard guard(busy_);
    if (!ShowContent(content)) return NoTargets();
    // The caller receives a reference to this member, so the next successful call overwrites what
    // it sees.
    targets_ = stack_.CollectTargets();
    return targets_;
}

DrawRecordList* LayerSlot::BuildDrawList(SceneContentElement* content, const engine::Matrix4x4& matrix) {
    if (busy_) {
        if (content != nullptr) ReportLoop(*content);
        return DrawRecord::NewList();
    }
    const BusyGuard guard(busy_);
    if (!ShowContent(content)) return DrawRecord::NewList();
    return stack_.ComposeRecords(matrix);
}

}  // namespace game
