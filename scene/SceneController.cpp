#include "scene/SceneController.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "content/NodeDefinition.h"
#include "engine/RectTransform.h"
#include "scene/RuleBoard.h"
#include "scene/SceneNode.h"

namespace game {

engine::Ref<SceneController>& SceneController::InstanceRef() {
    static engine::Ref<SceneController> instance;
    return instance;
}

SceneController::SceneController() {
    InstanceRef() = this;
}

SceneController::~SceneController() {
    // The rule board first: it takes its listener off every panel. Then the
    // panels, while the ticker they listen to still exists, once none holds
    // another: a holder going after the panel it holds would reach a panel
    // that is gone.
    rules_.reset();
    for (auto& [definition, node] : nodes_) {
        if (node == nullptr) continue;
        node->ClearContained();
        node->ClearAttached();
    }
    nodes_.Clear();
}

SceneController* SceneController::Instance() {
    return InstanceRef().Get();
}

void SceneController::Init(float cellWidth, float cellHeight) {
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
        rect->set_anchorMin(engine::Vector2(0.0f, 0.0f));
        rect->set_anchorMax(engine::Vector2(1.0f, 1.0f));
        rect->set_anchoredPosition(engine::Vector2(0.0f, 0.0f));
        rect->set_sizeDelta(engine::Vector2(0.0f, 0.0f));
    }
    cellSize_ = engine::Vector2(cellWidth, cellHeight);
    mode_ = SceneMode::Board;
    cells_ = std::make_unique<BoardCells>(2, 2);
    layout_ = std::make_unique<BoardLayout>(2, 2, cellWidth, cellHeight);
    indicatorMode_ = 1;
    rules_ = std::make_unique<RuleBoard>(*this);
    rules_->SetEnabled(false);
    ticker_ = std::make_unique<IntervalTicker>(20);
}

// ---- Panels ------------------------------------------------------------------------

SceneNode& SceneController::CreateNode(NodeDefinition& definition) {
    if (SceneNode* existing = FindNode(&definition)) return *existing;
    auto owned = std::make_unique<SceneNode>(definition, *this, cellSize_.x, cellSize_.y);
    SceneNode& node = *owned;
    for (int flag : sceneFlags_) node.SetFlag(flag, true);
    node.SetIndicatorMode(indicatorMode_);
    nodes_.Set(&definition, std::move(owned));
    rules_->AddNode(node);
    listeners_.ForEachLive([&](ISceneListener* l) { l->OnNodeAdded(*this, node); });
    return node;
}

void SceneController::DestroyNode(const NodeDefinition& definition) {
    std::unique_ptr<SceneNode>* slot = nodes_.Find(&definition);
    if (slot == nullptr || *slot == nullptr) return;
    std::unique_ptr<SceneNode> owned = std::move(*slot);
    SceneNode& node = *owned;
    // Off the board; no panel may keep the one that goes in its lists.
    cells_->Remove(&definition);
    if (hoveredNode_ == &node) hoveredNode_ = nullptr;
    for (auto& [key, other] : nodes_) {
        if (other == nullptr) continue;
        if (other->IsContained(&node)) other->RemoveContained(&node);
        if (other->IsAttached(&node)) other->RemoveAttached(&node);
    }
    nodes_.Remove(&definition);
    rules_->RemoveNode(node);
    listeners_.ForEachLive([&](ISceneListener* l) { l->OnNodeRemoved(*this, node); });
    node.DestroyView();
}

// ---- Board queries -----------------------------------------------------------------

SceneNode* SceneController::FindNode(const NodeDefinition* definition) const {
    if (definition == nullptr) return nullptr;
    const std::unique_ptr<SceneNode>* slot = nodes_.Find(definition);
    return slot != nullptr ? slot->get() : nullptr;
}

SceneNode& SceneController::GetNode(const NodeDefinition* definition) const {
    SceneNode* node = FindNode(definition);
    if (node == nullptr) {
        throw std::out_of_range("no panel for the node definition " +
                                (definition != nullptr ? definition->GetPath(1) : std::string("(none)")));
    }
    return *node;
}

CellCoord SceneController::GetCellOf(const NodeDefinition* definition) const {
    if (definition == nullptr || cells_ == nullptr) return CellCoord::Unset;
    return cells_->FindCell(definition);
}

NodeDefinition* SceneController::GetTopAt(float x, float y) const {
    return cells_ != nullptr ? cells_->TopAt(CellCoord(x, y)) : nullptr;
}

bool SceneController::IsOnBoard(const NodeDefinition* definition) const {
    SceneNode* node = FindNode(definition);
    return node != nullptr && node->IsOnBoard();
}

bool SceneController::IsHovered(const NodeDefinition* definition) const {
    SceneNode* node = FindNode(definition);
    return node != nullptr && node == hoveredNode_;
}

SceneNode* SceneController::FindHolder(const NodeDefinition* definition) const {
    SceneNode* node = FindNode(definition);
    if (node == nullptr) return nullptr;
    for (const auto& [key, holder] : nodes_) {
        if (holder != nullptr && (holder->IsContained(node) || holder->IsAttached(node))) return holder.get();
    }
    return nullptr;
}

NodeDefinition* SceneController::GetCellOccupantOf(const NodeDefinition* definition) const {
    const CellCoord cell = GetCellOf(definition);
    if (cell.IsUnset()) return nullptr;
    return cells_->SecondAt(cell);
}

// ---- Listeners and requests --------------------------------------------------------

void SceneController::AddListener(ISceneListener* listener) {
    if (listener != nullptr) listeners_.Add(listener);
}

bool SceneController::RemoveListener(ISceneListener* listener) {
    return listeners_.Remove(listener);
}

void SceneController::RequestAutosave() {
    if (mode_ == SceneMode::Ending) return;
    autosaveCountdown_ = AutosaveDelayFrames;
}

}  // namespace game
