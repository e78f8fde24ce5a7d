/*
 * Answers which conditions, rules and relations hold for the panels of a scene and which relations
 * can be performed. Panels sit in a list beside an index from definition id to list position;
 * relation and condition tests find their panels through that index, so list and index must change
 * together. Conditions and relations call each other: a state condition may ask about a relation
 * or a rule, and a relation's test evaluates its own condition, so one shared depth count bounds
 * the nesting. The listeners on panels and controller evaluate nothing and just mark the board
 * dirty. UpdatePossibleActions gathers the answers in scratch lists before handing them to the
 * panels.
 */
#include "scene/RuleBoard.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "content/ContentUtil.h"
#include "content/HotspotElement.h"
#include "content/IContentBehaviour.h"
#include "content/NodeDefinition.h"
#include "content/RelationElement.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "foundation/DebugLogger.h"
#include "scene/IConditionBehaviour.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"

namespace game {

namespace {

// Matches through ElementEqual rather than by pointer. A null element is never in the list, so a
// missing ancestor or reference counts as not accepted.
bool InList(const std::vector<ContentElement*>& list, const ContentElement* element) {
    if (element == nullptr) return false;
    return std::any_of(list.begin(), list.end(),
                       [element](const ContentElement* e) { return ElementEqual{}(e, element); });
}

// How a relation kind is decided, packed three bits per kind.
constexpr std::uint32_t kRelationCodes = 0x3EB6D;
constexpr std::uint32_t kAdjacencyCode = 5;
constexpr std::uint32_t kAttachCode = 6;
constexpr std::uint32_t kContainCode = 7;

// Kind k owns bits 3k to 3k+2. For kind 4 the shift is 12: 0x3EB6D >> 12 is 0x3E, and its low
// three bits give 6, the attach code. Kinds 0 to 3 give 5 and kind 5 gives 7. A value outside 0 to
// 5 gives 0, which matches none of the codes, so RelationHolds answers false.
std::uint32_t RelationCode(RelationKind kind) {
    const auto k = static_cast<std::int32_t>(kind);
    if (k < 0 || k > 5) return 0;
    return (kRelationCodes >> (3 * k)) & 7u;
}

std::string Describe(const ContentElement* element) {
    return element != nullptr ? element->GetPath(2) : std::string("(none)");
}

}  // namespace

// Counts one nesting level for as long as it lives, so every return path of the evaluating method
// gives its level back. The count is raised even for a level that is then refused, which is why
// the caller must create the guard before asking Allowed.
class RuleBoard::DepthGuard {
public:
    explicit DepthGuard(RuleBoard& board) : board_(board) { ++board_.depth_; }
    ~DepthGuard() { --board_.depth_; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

    // False, with one error line per board, when the nesting went too deep.
    bool Allowed(const ContentElement& element) {
        // The count already includes the current level: level 64 still runs and level 65 is
        // refused.
        if (board_.depth_ <= MaxConditionDepth) return true;
        if (!board_.depthReported_) {
            board_.depthReported_ = true;
            engine::Debug::LogError("Conditions nested deeper than " + std::to_string(MaxConditionDepth) +
                                    " levels at " + element.GetPath(3) +
                                    ": the content's conditions come back to themselves; the condition fails");
        }
        // The refusal is an ordinary false to the caller, so a negated state condition further out
        // turns it into true.
        return false;
    }

private:
    RuleBoard& board_;
};

DebugLogger& RuleBoard::Logger() {
    static DebugLogger& logger = DebugLogger::ForType<RuleBoard>();
    return logger;
}

RuleBoard::RuleBoard(SceneController& controller)
    : nodeListener_(*this), controller_(controller), controllerListener_(*this) {
    controller_.AddListener(&controllerListener_);
}

RuleBoard::~RuleBoard() {
    // Reads every panel still in the list, so a panel must be removed from the board before it is
    // destroyed.
    for (SceneNode* node : nodes_) node->RemoveListener(&nodeListener_);
    controller_.RemoveListener(&controllerListener_);
}

// ---- Panels ------------------------------------------------------------------------

void RuleBoard::AddNode(SceneNode& node) {
    nodes_.push_back(&node);
    const std::size_t at = nodes_.size() - 1;
    // try_emplace keeps an existing entry, so of two panels with the same definition id the first
    // in the list is the one found. The id is read here, so a panel whose definition is set later
    // is not found until the next RebuildIndex.
    if (const ContentElement* definition = node.GetDefinition()) indexById_.try_emplace(std::string(definition->GetId()), at);
    node.AddListener(&nodeListener_);
}

void RuleBoard::RemoveNode(SceneNode& node) {
    auto it = std::find(nodes_.begin(), nodes_.end(), &node);
    if (it != nodes_.end()) {
        nodes_.erase(it);
        // Erasing shifts every later panel down by one: with three panels, removing position 1
        // moves the last from 2 to 1. Its old index entry would then point past the end.
        // Rebuilding also lets a second panel with the removed id take over the entry.
        RebuildIndex();
    }
    node.RemoveListener(&nodeListener_);
}

void RuleBoard::RebuildIndex() {
    indexById_.clear();
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        if (const ContentElement* definition = nodes_[i]->GetDefinition()) {
            indexById_.try_emplace(std::string(definition->GetId()), i);
        }
    }
}

SceneNode* RuleBoard::GetNode(const ContentElement* definition) const {
    const std::size_t at = IndexOfDefinition(definition);
    return at < nodes_.size() ? nodes_[at] : nullptr;
}

// The panel count serves as the "not found" value because it is never a valid position. Callers
// must compare the result with the count before using it.
std::size_t RuleBoard::IndexOfDefinition(const ContentElement* definition) const {
    if (definition == nullptr) return nodes_.size();
    auto found = indexById_.find(definition->GetId());
    return found == indexById_.end() ? nodes_.size() : found->second;
}

// ---- Dirty flag --------------------------------------------------------------------

void RuleBoard::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Changes reported while the board was off were dropped by MarkDirty, so switching on has to
    // assume that something changed. Switching off leaves a dirty flag that is already set.
    if (value) dirty_ = true;
}

void RuleBoard::MarkDirty() {
    if (enabled_) dirty_ = true;
}

void RuleBoard::NodeListener::OnContentChanged(SceneNode& node) {
    (void)node;
    board_.MarkDirty();
}

void RuleBoard::NodeListener::OnNodeChanged(SceneNode& node) {
    (void)node;
    board_.MarkDirty();
}

void RuleBoard::NodeListener::OnStatesChanged(SceneNode& node) {
    // Only a hotspot's end of playback needs a new pass; other state changes
    // come from the pass itself.
    if (dynamic_cast<HotspotElement*>(node.GetContent()) != nullptr) board_.MarkDirty();
}

void RuleBoard::ControllerListener::OnHoverChanged(SceneController& controller, SceneNode* node) {
    (void)controller;
    (void)node;
    // Conditions can require the pointer to be on a panel, so a hover change alone can alter their
    // result.
    board_.MarkDirty();
}

void RuleBoard::ControllerListener::OnBoardChanged(SceneController& controller) {
    (void)controller;
    // Placement tests and adjacency read the controller's cells, so a move on the board can change
    // conditions and relations without any panel reporting it.
    board_.MarkDirty();
}

// ---- Conditions --------------------------------------------------------------------

bool RuleBoard::EvaluateCondition(ConditionElement* condition) {
    if (condition == nullptr) return true;
    DepthGuard guard(*this);
    if (!guard.Allowed(*condition)) return false;
    if (auto* state = dynamic_cast<StateCondition*>(condition)) {
        // Negation covers the whole test, placement included. A negated condition whose panel is
        // not on the required cell gives false != true and therefore holds.
        return EvaluateStateCondition(*state) != state->IsNegated();
    }
    if (auto* group = dynamic_cast<ConditionGroup*>(condition)) {
        return EvaluateConditionList(&group->GetConditions(), group->GetNameSet(), group->GetMode(),
                                     &group->GetExpression());
    }
    return false;
}

bool RuleBoard::EvaluateConditionList(const ConditionSet::ConditionList* conditions, ConditionNameTable* names,
                                      ConditionMode mode, const ConditionExpression* expression) {
    // Tested before the mode, so an empty Any list holds although it has no child that does.
    if (conditions == nullptr || conditions->empty()) return true;
    switch (mode) {
        case ConditionMode::Any:
            for (const auto& c : *conditions) {
                // A null child counts as holding, so it decides an Any list at once, while in an
                // All list it has no effect.
                if (EvaluateCondition(c.get())) return true;
            }
            return false;
        case ConditionMode::All:
            for (const auto& c : *conditions) {
                if (!EvaluateCondition(c.get())) return false;
            }
            return true;
        case ConditionMode::Expression: {
            // Every child is evaluated, even once the expression is decided:
            // evaluation has no side effect the content may count on, but the
            // table must hold a result for every name.
            ConditionNameTable& table = names != nullptr ? *names : scratchNames_;
            for (const auto& c : *conditions) {
                const bool result = EvaluateCondition(c.get());
                if (c != nullptr) table.insert_or_assign(c->GetName(), result);
            }
            // Content always gives an expression; without one nothing holds.
            const bool result = expression != nullptr && conditionText_.Evaluate(*expression, table);
            if (names == nullptr) scratchNames_.clear();
            return result;
        }
    }
    return false;
}

bool RuleBoard::EvaluateRule(RuleElement* rule) {
    if (rule == nullptr) return true;
    DepthGuard guard(*this);
    if (!guard.Allowed(*rule)) return false;
    return EvaluateConditionList(&rule->GetConditions(), rule->GetNameSet(), rule->GetMode(),
                                 &rule->GetExpression());
}

// Works from the outside in: placement of the panel that owns the target, then the existence of
// that panel, then a test chosen by the target's class. Each step can fail the condition before
// the next is reached.
bool RuleBoard::EvaluateStateCondition(StateCondition& condition) {
    ContentElement* target = condition.GetTarget();
    // Without a target there is nothing to place, so the condition holds without the pointer or
    // cell requirement being looked at.
    if (target == nullptr) return true;
    NodeDefinition* owner = ContentUtil::FindAncestor<NodeDefinition>(target);
    if (!TestPlacement(owner, condition.GetKind(), condition.RequiresPointer(), condition.GetCell())) {
        return false;
    }
    // Placement can pass with no panel present, for example with the kind Always. The class tests
    // below dereference the panel, so this check must stay ahead of them.
    SceneNode* panel = GetNode(owner);
    if (panel == nullptr) return false;

    if (dynamic_cast<SceneContentElement*>(target) != nullptr) {
        return ContentElement::SameElement(target, panel->GetContentAncestor());
    }
    if (dynamic_cast<HotspotElement*>(target) != nullptr) {
        // The hotspot is playing on the panel.
        return ContentElement::SameElement(target, panel->GetContent());
    }
    // A value holds while it is the current one of its variable on the owner's panel. The search
    // for the variable starts at the value's parent, and a value under no variable fails.
    if (auto* value = dynamic_cast<RuleList*>(target)) {
        auto* variable = ContentUtil::FindAncestor<StyleElement>(value->GetParent());
        return variable != nullptr && ContentElement::SameElement(value, panel->GetStateValue(variable));
    }
    if (auto* relation = dynamic_cast<RelationElement*>(target)) {
        return RelationHolds(relation);
    }
    if (auto* binding = dynamic_cast<ScriptBinding*>(target)) {
        IContentBehaviour* behaviour = binding->ResolveBehaviour();
        // Only a behaviour that implements IConditionBehaviour can refuse. An unresolved binding,
        // or a behaviour without that interface, leaves the condition holding.
        if (behaviour == nullptr) return true;
        auto* answering = dynamic_cast<IConditionBehaviour*>(behaviour);
        return answering == nullptr || answering->Holds(condition);
    }
    if (auto* rule = dynamic_cast<RuleElement*>(target)) {
        // EvaluateRule takes a guard of its own, so a rule reached through a condition uses two
        // nesting levels, and a rule that leads back to itself reaches the limit after about 32
        // rounds.
        return EvaluateRule(rule);
    }
    // For any other class of target, passing the placement test and having a panel is enough.
    return true;
}

bool RuleBoard::TestPlacement(NodeDefinition* definition, StateConditionKind kind, bool pointedOnly,
                              CellCoord cell) {
    // The pointer requirement is added to the placement kind, so even Always fails while the panel
    // is not hovered.
    if (pointedOnly && !controller_.IsHovered(definition)) return false;
    switch (kind) {
        case StateConditionKind::Always:
            return true;
        case StateConditionKind::OnBoard:
            return controller_.IsOnBoard(definition);
        case StateConditionKind::InCell:
            return controller_.GetCellOf(definition).IsSet();
        case StateConditionKind::AtCell:
            return controller_.GetCellOf(definition).Equals(cell);
        case StateConditionKind::HeldAtCell: {
            SceneNode* holder = controller_.FindHolder(definition);
            if (holder == nullptr) return false;
            // Compares the cell of the panel that holds this one, not the cell of the panel
            // itself.
            return controller_.GetCellOf(holder->GetDefinition()).Equals(cell);
        }
    }
    return false;
}

bool RuleBoard::EvaluateRelationCondition(RelationElement* relation) {
    return relation == nullptr || EvaluateCondition(relation->GetCondition());
}

bool RuleBoard::EvaluateHotspotCondition(HotspotElement* hotspot) {
    return hotspot == nullptr || EvaluateCondition(hotspot->GetCondition());
}

// ---- Relations ---------------------------------------------------------------------

RelationKind RuleBoard::GetAdjacency(NodeDefinition* a, NodeDefinition* b) {
    const CellCoord ca = controller_.GetCellOf(a);
    const CellCoord cb = controller_.GetCellOf(b);
    if (ca.IsUnset() || cb.IsUnset()) return RelationKind::None;
    // 64-bit, so that a neighbour of the last representable index does not
    // overflow.
    const std::int64_t rowA = ca.CellX(), colA = ca.CellY();
    const std::int64_t rowB = cb.CellX(), colB = cb.CellY();
    // The result describes b as seen from a. With a at (2,3) and b at (2,4) the rows match and 4
    // == 3 + 1, giving ColumnAfter; swapping the two gives ColumnBefore. A diagonal such as (2,3)
    // and (3,4) matches neither coordinate and falls through to None.
    if (rowA == rowB) {
        if (colB == colA + 1) return RelationKind::ColumnAfter;
        if (colA == colB + 1) return RelationKind::ColumnBefore;
    }
    if (colA == colB) {
        if (rowB == rowA + 1) return RelationKind::RowAfter;
        if (rowA == rowB + 1) return RelationKind::RowBefore;
    }
    return RelationKind::None;
}

bool RuleBoard::RelationHolds(RelationElement* relation) {
    // Also establishes that the relation, its target and the owner's panel exist, which is why
    // ownerPanel is used below without a null check. The target's panel can still be missing when
    // the relation lists no accepted contents.
    if (!CanPerform(relation, true, true)) return false;
    NodeDefinition* owner = ContentUtil::FindAncestor<NodeDefinition>(relation);
    NodeDefinition* target = relation->GetTarget();
    if (target == nullptr) return false;
    SceneNode* ownerPanel = GetNode(owner);
    SceneNode* targetPanel = GetNode(target);

    const RelationKind kind = relation->GetKind();
    switch (RelationCode(kind)) {
        case kAdjacencyCode:
            // The direction must match exactly: a relation of kind RowAfter does not hold when the
            // target is in the row before.
            return GetAdjacency(owner, target) == kind;
        case kAttachCode:
            if (targetPanel != nullptr && ownerPanel->IsAttached(targetPanel)) return true;
            break;
        case kContainCode:
            if (targetPanel != nullptr && ownerPanel->IsContained(targetPanel)) return true;
            break;
        default:
            return false;
    }
    // Attach and contain: a free target (off the board and held by no panel)
    // counts when the relation says so.
    return relation->AcceptsFreeTarget() && !controller_.IsOnBoard(target) &&
           controller_.FindHolder(target) == nullptr;
}

bool RuleBoard::CanPerform(RelationElement* relation, bool checkSource, bool checkTarget) {
    if (relation == nullptr) return false;
    NodeDefinition* target = relation->GetTarget();
    if (target == nullptr) return false;
    SceneNode* ownerPanel = GetNode(ContentUtil::FindAncestor<NodeDefinition>(relation));
    // The owner's panel is required even when checkSource is false, so a relation whose owner is
    // not in the scene is never offered on its target.
    if (ownerPanel == nullptr) return false;

    if (checkSource) {
        // The owner shows the content that declares the relation.
        auto* source = ContentUtil::FindAncestor<SceneContentElement>(relation);
        if (source == nullptr || !ContentElement::SameElement(source, ownerPanel->GetContentAncestor())) {
            return false;
        }
    }
    const std::vector<ContentElement*>& accepted = relation->GetTargets();
    // An empty list accepts whatever the target shows, and then the target needs no panel at all.
    if (checkTarget && !accepted.empty()) {
        SceneNode* targetPanel = GetNode(target);
        if (targetPanel == nullptr) return false;
        // While the target plays a hotspot, both the content that contains the hotspot and the
        // hotspot's primary reference must be accepted. A hotspot without a primary reference is
        // therefore refused.
        if (auto* hotspot = dynamic_cast<HotspotElement*>(targetPanel->GetContent())) {
            if (!relation->AllowsHotspotTarget()) return false;
            if (!InList(accepted, ContentUtil::FindAncestor<SceneContentElement>(hotspot))) return false;
            if (!InList(accepted, hotspot->GetPrimaryRef())) return false;
        } else if (!InList(accepted, targetPanel->GetContentAncestor())) {
            return false;
        }
    }
    // Evaluated whatever the two flags say, and it may lead back into RelationHolds; the guard
    // inside EvaluateCondition is what ends such a loop.
    if (!EvaluateCondition(relation->GetCondition())) return false;
    // The check comes first so that the path text is built only when it will be logged.
    if (Logger().IsEnabled()) Logger().Log(Describe(relation) + " can be performed");
    return true;
}

RuleBoard::RelationList RuleBoard::GetHeldRelations(SceneNode& node) {
    RelationList list;
    for (const auto& relation : node.GetContentRelations()) {
        // A null entry fails the test and is left out. The list borrows its pointers from the
        // panel's content relations, so it must not outlive them.
        if (RelationHolds(relation.get())) list.push_back(relation.get());
    }
    return list;
}

RuleBoard::RelationList RuleBoard::GetPerformableRelations(SceneNode& node) {
    RelationList list;
    for (const auto& relation : node.GetContentRelations()) {
        if (CanPerform(relation.get(), true, true)) list.push_back(relation.get());
    }
    return list;
}

void RuleBoard::UpdatePossibleActions() {
    const std::size_t count = nodes_.size();
    // The scratch lists grow but never shrink, and clearing an inner list keeps its capacity.
    // Entries beyond the current panel count may hold old pointers, so only positions below count
    // may be read.
    if (heldScratch_.size() < count) heldScratch_.resize(count);
    if (possibleScratch_.size() < count) possibleScratch_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        heldScratch_[i].clear();
        possibleScratch_[i].clear();
    }
    // A relation whose other panel does not exist is kept on the panel that
    // has one.
    auto append = [count](std::vector<RelationList>& lists, std::size_t index, RelationElement* relation) {
        if (index < count) lists[index].push_back(relation);
    };

    for (std::size_t p = 0; p < count; ++p) {
        SceneNode& node = *nodes_[p];
        for (const auto& shared : node.GetContentRelations()) {
            RelationElement* relation = shared.get();
            if (relation == nullptr) continue;
            const std::size_t t = IndexOfDefinition(relation->GetTarget());
            // A held relation is listed on both panels. With a target that has no panel, t equals
            // count and append drops that half.
            if (RelationHolds(relation)) {
                append(heldScratch_, p, relation);
                append(heldScratch_, t, relation);
            }
        }
        for (RelationElement* relation : node.GetOwnRelations()) {
            const std::size_t t = IndexOfDefinition(relation->GetTarget());
            // Each side is tested only for what it shows itself. If the owner shows the declaring
            // content but the target shows one that is not accepted, the action appears on the
            // owner's panel and not on the target's.
            if (CanPerform(relation, true, false)) append(possibleScratch_, p, relation);
            if (CanPerform(relation, false, true)) append(possibleScratch_, t, relation);
        }
    }
    // Panels are dropped only when a level is loaded, never by a listener
    // told of a change; the bound only keeps a drop from reading past the end.
    for (std::size_t p = 0; p < count && p < nodes_.size(); ++p) {
        nodes_[p]->SetRelations(&heldScratch_[p], &possibleScratch_[p]);
    }
}

}  // namespace game
