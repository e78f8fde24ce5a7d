/*
 * Keeps the scene's past and future as two stacks of shared snapshots around the current one,
 * newest at the back. Recording pushes onto the undo stack and empties the redo stack; a step
 * moves one entry across, loads it into the controller and then tells the listeners.
 */
#include "scene/SnapshotHistory.h"

#include "scene/SceneController.h"

namespace game {

SnapshotHistory::SnapshotHistory(SceneController& controller, std::int32_t capacity)
    : Capacity(capacity), controller_(controller) {}

void SnapshotHistory::Record() {
    std::shared_ptr<SceneSnapshot> capture = controller_.CaptureSnapshot();
    // Compares the pointers, not the contents: only the very same snapshot object, or null twice,
    // counts as no change.
    if (capture == Current)
        return;
    RedoList.clear();
    if (Current)
        UndoList.push_back(Current);
    Current = std::move(capture);
    Notify();
}

void SnapshotHistory::Step(SnapshotList& from, SnapshotList& to) {
    if (from.empty())
        return;
    if (Current) {
        to.push_back(Current);
        // With a capacity of 2 and two entries present, the push makes three and the oldest, at
        // the front, goes.
        if (static_cast<std::int64_t>(to.size()) > Capacity)
            to.erase(to.begin());
    }
    Current = from.back();
    from.pop_back();
    controller_.LoadSnapshot(*Current);
    Notify();
}

void SnapshotHistory::Undo() {
    Step(UndoList, RedoList);
}

void SnapshotHistory::Redo() {
    Step(RedoList, UndoList);
}

void SnapshotHistory::Clear() {
    UndoList.clear();
    RedoList.clear();
    Current.reset();
    Notify();
}

void SnapshotHistory::Notify() {
    listeners_.ForEachAsBegun(
        [this](ISnapshotHistoryListener* listener) { listener->OnHistoryChanged(*this); });
}

}  // namespace game
