// An undo and redo history of scene snapshots over one scene controller: a
// tool that steps through a play session records the scene after each move
// and walks back and forth. The game itself keeps none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/RegistrationList.h"
#include "scene/SceneSnapshot.h"

namespace game {

class SceneController;
class SnapshotHistory;

class ISnapshotHistoryListener {
public:
    virtual ~ISnapshotHistoryListener() = default;
    // After every change of the history.
    virtual void OnHistoryChanged(SnapshotHistory& history) = 0;
};

class SnapshotHistory {
public:
    using SnapshotList = std::vector<std::shared_ptr<SceneSnapshot>>;

    SnapshotHistory(SceneController& controller, std::int32_t capacity);
    SnapshotHistory(const SnapshotHistory&) = delete;
    SnapshotHistory& operator=(const SnapshotHistory&) = delete;

    // Captures the scene as the new current entry; the previous one becomes
    // undoable and everything redoable is dropped.
    void Record();
    // Applies the last undoable snapshot; the current one becomes redoable
    // (the oldest redoable entry goes beyond the capacity). Nothing when
    // there is nothing to undo.
    void Undo();
    // The mirror image of Undo.
    void Redo();
    void Clear();
    bool CanUndo() const { return !UndoList.empty(); }
    bool CanRedo() const { return !RedoList.empty(); }

    void AddListener(ISnapshotHistoryListener* listener) { listeners_.Add(listener); }
    bool RemoveListener(ISnapshotHistoryListener* listener) { return listeners_.Remove(listener); }

    const std::int32_t Capacity;
    SnapshotList UndoList;
    SnapshotList RedoList;
    std::shared_ptr<SceneSnapshot> Current;

private:
    void Notify();
    // Moves Current to `to` (keeping at most Capacity entries there), makes
    // the last entry of `from` current and applies it.
    void Step(SnapshotList& from, SnapshotList& to);

    SceneController& controller_;
    RegistrationList<ISnapshotHistoryListener> listeners_;
};

}  // namespace game
