// The single play-scene object: it owns the board (its cells and layout), one
// panel per node definition of the level, the rule board and the scene's
// 20 ms clock, and answers the questions the rules engine, the panels and
// the snapshots ask about the board. Other parts reach it through Instance.
//
// So far the part the board, the panels and the rule board call: set-up of
// the board, the panel table with creating and removing panels, the board
// queries, the scene listeners and the autosave request. Still to come: the
// board graphic, the variant selector, the audio channels and the sound
// director, the hint overlay and drag tracker, the host, level loading and
// the start of play, the per-frame tick, pausing, scene modes, gestures and
// piece movement, saves, pointer mapping, hover and zoom; the focus element
// and members of the broadcaster base between the controller and its panel
// base.
#pragma once

#include <cstdint>
#include <memory>
#include <set>

#include "content/ContentElement.h"
#include "engine/Object.h"
#include "engine/OrderedDictionary.h"
#include "engine/Vector2.h"
#include "foundation/CellCoord.h"
#include "foundation/IntervalTicker.h"
#include "foundation/RegistrationList.h"
#include "presentation/NodeViewBase.h"
#include "scene/BoardCells.h"
#include "scene/BoardLayout.h"
#include "scene/ISceneListener.h"
#include "scene/SceneMode.h"

namespace game {

class NodeDefinition;
class RuleBoard;
class SceneNode;

// A UI panel: the views of the placed panels are its child panels.
class SceneController : public NodeViewBase {
public:
    // Definition to its panel, in creation order.
    using NodeTable = engine::OrderedDictionary<const NodeDefinition*, std::unique_ptr<SceneNode>,
                                                ElementHash, ElementEqual>;

    // Frames an autosave waits after it was requested.
    static constexpr int AutosaveDelayFrames = 10;

    SceneController();
    ~SceneController() override;

    // The most recently constructed controller; null once it is destroyed.
    static SceneController* Instance();

    // Stretches the controller over its parent and builds the board: a two by
    // two grid of cells of the given size, the rule board (disabled), the
    // 20 ms ticker; mode Board.
    void Init(float cellWidth, float cellHeight);

    SceneMode GetMode() const { return mode_; }
    engine::Vector2 GetCellSize() const { return cellSize_; }
    IntervalTicker& GetTicker() { return *ticker_; }
    BoardLayout& GetBoardLayout() { return *layout_; }
    BoardCells& GetBoardCells() { return *cells_; }
    RuleBoard& GetRuleBoard() { return *rules_; }
    const NodeTable& GetNodes() const { return nodes_; }

    // ---- Panels ------------------------------------------------------------------

    // The panel of the definition, made when there is none: scene flags,
    // indicator mode, the panel table and the rule board; the scene
    // listeners hear of it.
    SceneNode& CreateNode(NodeDefinition& definition);
    // Takes the panel out of the table, the board, the rule board and every
    // panel that holds it, tells the scene listeners, then destroys it with
    // its view. Nothing when the definition has no panel.
    void DestroyNode(const NodeDefinition& definition);

    // ---- Board queries -----------------------------------------------------------

    // The panel of the definition; a definition without one raises
    // std::out_of_range.
    SceneNode& GetNode(const NodeDefinition* definition) const;
    // The panel, or null.
    SceneNode* FindNode(const NodeDefinition* definition) const;
    // The first cell, in row-major order, whose stack holds the definition;
    // unset when none.
    CellCoord GetCellOf(const NodeDefinition* definition) const;
    CellCoord GetBoardCellOf(const NodeDefinition* definition) const { return GetCellOf(definition); }
    bool HasCell(const NodeDefinition* definition) const { return GetCellOf(definition).IsSet(); }
    // The definition on top of the cell at (x, y); null when the cell is
    // outside the board or empty.
    NodeDefinition* GetTopAt(float x, float y) const;
    // The on-board flag of the definition's panel; false without a panel.
    bool IsOnBoard(const NodeDefinition* definition) const;
    // Whether the definition's panel is the one under the pointer.
    bool IsHovered(const NodeDefinition* definition) const;
    // The first panel, in creation order, that contains or has attached the
    // definition's panel; null otherwise.
    SceneNode* FindHolder(const NodeDefinition* definition) const;
    bool IsHeld(const NodeDefinition* definition) const { return FindHolder(definition) != nullptr; }
    // The entry beneath the definition in its cell's stack; null when it is
    // in no cell or alone.
    NodeDefinition* GetCellOccupantOf(const NodeDefinition* definition) const;

    // ---- Listeners and requests --------------------------------------------------

    // Duplicates are allowed; each registration is told once.
    void AddListener(ISceneListener* listener);
    // Removes the first registration; whether there was one.
    bool RemoveListener(ISceneListener* listener);

    // Schedules an autosave AutosaveDelayFrames frames from now, unless the
    // scene is in its ending.
    void RequestAutosave();
    int GetAutosaveCountdown() const { return autosaveCountdown_; }

protected:
    engine::Vector2 cellSize_{0.0f, 0.0f};
    std::unique_ptr<BoardCells> cells_;
    std::unique_ptr<BoardLayout> layout_;
    std::unique_ptr<IntervalTicker> ticker_;
    // Given to every panel when it is made. The starting set comes with the
    // rest of the controller's set-up.
    std::set<int> sceneFlags_;
    int indicatorMode_ = 1;
    NodeTable nodes_;
    RegistrationList<ISceneListener> listeners_;
    SceneNode* hoveredNode_ = nullptr;
    SceneMode mode_ = SceneMode::Board;
    int autosaveCountdown_ = 0;
    // Last, so that it goes first: it takes its listeners off the panels
    // and the controller.
    std::unique_ptr<RuleBoard> rules_;

private:
    static engine::Ref<SceneController>& InstanceRef();
};

}  // namespace game
