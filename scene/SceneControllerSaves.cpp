// The scene controller's saves: capturing the scene into a snapshot and
// rebuilding it from one, the autosave countdown, named saves and the loads
// of saves, start states and snapshot assets.
#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "audio/AudioChannelManager.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/NodeDefinition.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "foundation/GameClock.h"
#include "foundation/ShellServices.h"
#include "presentation/ScreenLayout.h"
#include "scene/DragTracker.h"
#include "scene/HintGestureOverlay.h"
#include "scene/NodeSnapshot.h"
#include "scene/RuleBoard.h"
#include "scene/SceneController.h"
#include "scene/SceneNode.h"
#include "scene/SceneSnapshot.h"
#include "scene/ShellServices.h"
#include "scene/SoundDirector.h"
#include "scene/ViewTransition.h"

namespace game {
namespace {

constexpr std::string_view kAutosaveName = "autosave";
constexpr std::string_view kStartStatePrefix = "snapshots/start-";
constexpr std::string_view kAlternativeStartState = "snapshots/start-alternative";

constexpr std::string_view kNoLevel = "A snapshot was not applied: no level is loaded";
constexpr std::string_view kNotApplied = "; the snapshot is not loaded";
constexpr std::string_view kLine = ", line ";
constexpr std::string_view kDroppedRecord1 = ": panel \"";
constexpr std::string_view kDroppedRecord2 = "\" is not a panel of the level; left out";
constexpr std::string_view kTwice = "\" is listed twice";
constexpr std::string_view kOffBoard1 = "\" lies in cell ";
constexpr std::string_view kOffBoard2 = ", which is not on the board";
constexpr std::string_view kOnBoardWithoutCell = "\" is on the board but in no cell";
constexpr std::string_view kHeldBySelf = "\" holds itself";
constexpr std::string_view kHeldTwice = "\" is held by more than one panel";
constexpr std::string_view kForeignContent1 = "\" shows \"";
constexpr std::string_view kForeignContent2 =
    "\", which is no content of its own; it shows its first content";
constexpr std::string_view kAssetUnreadable = "The snapshot asset could not be read: ";

std::string Place(const SceneSnapshot& snapshot, const NodeSnapshot& record) {
    std::string text =
        snapshot.SourceName.empty() ? std::string("(snapshot)") : snapshot.SourceName;
    if (record.Line > 0)
        text += std::string(kLine) + engine::FormatInt(record.Line);
    return text;
}

std::string IdOf(const ContentElement* element) {
    return element != nullptr ? std::string(element->GetId()) : std::string();
}

}  // namespace

// ---- Save files ----------------------------------------------------------------------

std::string_view SceneController::AutosaveName() {
    return kAutosaveName;
}

std::string SceneController::GetSaveFolder() {
    return SaveStore::SaveFolder();
}

std::string SceneController::SavePathOf(std::string_view name) {
    return GetSaveFolder() + std::string(name) + std::string(SnapshotVocabulary::FileExtension);
}

bool SceneController::SaveExists(std::string_view name) {
    return SaveStore::FileExists(SavePathOf(name));
}

bool SceneController::AutosaveExists() {
    return SaveExists(kAutosaveName);
}

std::string SceneController::StartStateName(int n) {
    if (n < 0)
        return std::string(kAlternativeStartState);
    return std::string(kStartStatePrefix) + engine::FormatInt(n);
}

bool SceneController::Save(std::string_view name) {
    std::shared_ptr<SceneSnapshot> snapshot = CaptureSnapshot();
    // The copy being replaced becomes the backup only when this level
    // would load it; the test stays quiet, the refusal is no news here.
    return snapshot->TrySave(SavePathOf(name), [this](const SceneSnapshot& previous) {
        return CheckSnapshot(previous, false);
    });
}

bool SceneController::SaveAs(std::string_view name) {
    if (mode_ == SceneMode::Ending)
        return false;
    return Save(name);
}

bool SceneController::Autosave() {
    if (mode_ == SceneMode::Ending)
        return false;
    return Save(kAutosaveName);
}

void SceneController::LateUpdate() {
    CountDownAutosave();
}

void SceneController::CountDownAutosave() {
    const int c = autosaveCountdown_;
    if (c <= 0)
        return;
    autosaveCountdown_ = c - 1;
    if (c != 1)
        return;
    if (IsBusyForAutosave()) {
        autosaveCountdown_ = 1;
        return;
    }
    // A failed write is logged; the next request tries again.
    (void)Autosave();
    autosaveCountdown_ = 0;
}

bool SceneController::IsBusyForAutosave() const {
    if ((drag_ != nullptr && drag_->IsDragging()) || pickedNode_ != nullptr || !pending_.empty())
        return true;
    for (const auto& [definition, node] : nodes_) {
        if (node == nullptr)
            continue;
        if (node->IsOnBoard() && !node->IsShownInCell())
            return true;
        // A hotspot playing: its end switches the content and asks again.
        if (node->IsBusy())
            return true;
    }
    return false;
}

// ---- Loads ---------------------------------------------------------------------------

bool SceneController::LoadSnapshotFile(std::string_view name) {
    modeOnePending_ = false;
    std::shared_ptr<SceneSnapshot> snapshot = SceneSnapshot::LoadFromFile(
        SavePathOf(name),
        [this](const SceneSnapshot& candidate) { return CheckSnapshot(candidate, true); });
    const bool loaded = snapshot != nullptr && LoadSnapshot(*snapshot);
    soundDirector_->ResetPlayedOnce();
    return loaded;
}

bool SceneController::LoadAutosave() {
    return LoadSnapshotFile(kAutosaveName);
}

bool SceneController::LoadNumberedSnapshot(int n) {
    modeOnePending_ = false;
    // Read, verified and checked before the level is rebuilt: a missing or
    // damaged start state leaves the scene as it was rather than empty.
    std::shared_ptr<SceneSnapshot> snapshot = SceneSnapshot::LoadFromResource(StartStateName(n));
    bool loaded = false;
    if (snapshot != nullptr && level_ != nullptr && CheckSnapshot(*snapshot, true)) {
        LoadLevel(level_);
        loaded = LoadSnapshot(*snapshot);
    }
    soundDirector_->ResetPlayedOnce();
    return loaded;
}

bool SceneController::LoadSnapshotAsset(std::string_view name) {
    modeOnePending_ = false;
    engine::TextAsset* asset = engine::Resources::Load<engine::TextAsset>(name);
    if (asset == nullptr)
        return false;
    std::shared_ptr<SceneSnapshot> snapshot;
    try {
        snapshot = SceneSnapshot::LoadFromTextAsset(*asset);
    } catch (const std::exception& error) {
        engine::Debug::LogError(std::string(kAssetUnreadable) + error.what());
    }
    const bool loaded = snapshot != nullptr && LoadSnapshot(*snapshot);
    soundDirector_->ResetPlayedOnce();
    return loaded;
}

// ---- Capture -------------------------------------------------------------------------

std::shared_ptr<SceneSnapshot> SceneController::CaptureSnapshot() {
    auto snapshot = std::make_shared<SceneSnapshot>();
    for (const auto& [definition, node] : nodes_) {
        if (node != nullptr)
            snapshot->Nodes.push_back(NodeSnapshot::NodeSnapshotOf(*this, *node));
    }
    SettleMovingRecords(*snapshot);
    snapshot->FocusedId =
        focusedNode_ != nullptr ? IdOf(focusedNode_->GetDefinition()) : std::string();
    snapshot->Mode = mode_;
    snapshot->PlayTime = GameClock::GetPlayTime();
    snapshot->ActionCount = ActionCounter::ActionCount();
    return snapshot;
}

void SceneController::SettleMovingRecords(SceneSnapshot& snapshot) const {
    // A panel on its way (dropped, swapped, re-aimed) or being dragged is in
    // no cell, yet on the board: recorded so, it would come back in no cell,
    // out of reach and holding the autosave back for good. It is recorded
    // where it is going, on top of that cell.
    auto recordOf = [&](const SceneNode* node) -> NodeSnapshot* {
        if (node == nullptr)
            return nullptr;
        const std::string id = IdOf(node->GetDefinition());
        for (const std::shared_ptr<NodeSnapshot>& record : snapshot.Nodes) {
            if (record->NodeId == id)
                return record.get();
        }
        return nullptr;
    };
    auto settle = [&](NodeSnapshot* record, CellCoord cell) {
        if (record == nullptr || !record->OnBoard || record->Cell.IsSet())
            return;
        if (cell.IsUnset() || !cells_->InBounds(cell))
            return;
        for (const std::shared_ptr<NodeSnapshot>& other : snapshot.Nodes) {
            if (other->Cell.IsSet() && other->Cell.CellX() == cell.CellX() &&
                other->Cell.CellY() == cell.CellY()) {
                ++other->StackIndex;
            }
        }
        record->Cell =
            CellCoord(static_cast<float>(cell.CellX()), static_cast<float>(cell.CellY()));
        record->StackIndex = 0;
    };
    for (const std::unique_ptr<ViewTransition>& transition : pending_) {
        // A transition carries its destination cell first, its origin second.
        const engine::Vector2 to = transition->GetStartVector();
        const engine::Vector2 from = transition->GetEndVector();
        const CellCoord destination(to.x, to.y);
        settle(recordOf(transition->GetNode()),
               destination.IsSet() ? destination : CellCoord(from.x, from.y));
    }
    if (drag_ != nullptr && drag_->IsDragging())
        settle(recordOf(pickedNode_), drag_->GetStartCell());
}

// ---- Rebuild ---------------------------------------------------------------------------

bool SceneController::CheckSnapshot(const SceneSnapshot& snapshot, bool report) const {
    if (level_ == nullptr) {
        if (report)
            engine::Debug::LogError(std::string(kNoLevel));
        return false;
    }
    // Everything is checked before anything changes, so a bad snapshot
    // leaves the scene as it was. Ids that no longer resolve are no fault of
    // the snapshot (the content moved on) and are left out on applying.
    std::vector<const NodeDefinition*> seen;
    std::vector<const NodeDefinition*> held;
    auto fail = [&](const NodeSnapshot& record, std::string_view what) {
        if (report) {
            engine::Debug::LogError(Place(snapshot, record) + kDroppedRecord1.data() +
                                    record.NodeId + std::string(what) + std::string(kNotApplied));
        }
        return false;
    };
    for (const std::shared_ptr<NodeSnapshot>& record : snapshot.Nodes) {
        auto* definition = dynamic_cast<NodeDefinition*>(level_->ResolveId(record->NodeId));
        if (definition == nullptr)
            continue;
        if (std::find(seen.begin(), seen.end(), definition) != seen.end())
            return fail(*record, kTwice);
        seen.push_back(definition);
        if (record->Cell.IsSet() && !cells_->InBounds(record->Cell)) {
            return fail(*record,
                        std::string(kOffBoard1) + record->Cell.Format() + std::string(kOffBoard2));
        }
        // On the board means in a cell: applied, such a panel would be out
        // of every cell, out of reach and out of sight.
        if (record->OnBoard && record->Cell.IsUnset())
            return fail(*record, kOnBoardWithoutCell);
        for (const std::vector<std::string>* ids : {&record->ContainedIds, &record->AttachedIds}) {
            for (const std::string& id : *ids) {
                auto* inner = dynamic_cast<NodeDefinition*>(level_->ResolveId(id));
                if (inner == nullptr)
                    continue;
                if (inner == definition)
                    return fail(*record, kHeldBySelf);
                if (std::find(held.begin(), held.end(), inner) != held.end()) {
                    if (report) {
                        engine::Debug::LogError(Place(snapshot, *record) + kDroppedRecord1.data() +
                                                id + std::string(kHeldTwice) +
                                                std::string(kNotApplied));
                    }
                    return false;
                }
                held.push_back(inner);
            }
        }
    }
    return true;
}

bool SceneController::LoadSnapshot(const SceneSnapshot& snapshot) {
    if (!CheckSnapshot(snapshot, true))
        return false;
    SceneSnapshot::NodeList records;
    for (const std::shared_ptr<NodeSnapshot>& record : snapshot.ResolvedNodes(level_)) {
        NodeDefinition* definition = record->ResolveNode();
        const auto& panels = level_->GetListA();
        const bool ofLevel = std::any_of(panels.begin(), panels.end(), [&](const auto& panel) {
            return panel.get() == definition;
        });
        if (!ofLevel) {
            engine::Debug::Log(Place(snapshot, *record) + kDroppedRecord1.data() + record->NodeId +
                               std::string(kDroppedRecord2));
            continue;
        }
        records.push_back(record);
    }

    // Whatever happens below, the rules run again afterwards.
    struct EnableRules {
        RuleBoard& rules;
        ~EnableRules() { rules.SetEnabled(true); }
    } enableRules{*rules_};

    if (ScreenLayout* layout = SceneShell::ScreenLayout())
        layout->Refresh();
    zoomCell_ = CellCoord::Unset;
    rules_->SetEnabled(false);
    hintOverlay_->Stop();
    ClearBoard();
    audio_->StopAll();
    UpdateDecor(false);

    auto nodeOf = [&](const NodeSnapshot& record) -> SceneNode& {
        return GetNode(record.ResolveNode());
    };
    // Pass 1: panels with their stored states.
    for (const std::shared_ptr<NodeSnapshot>& record : records) {
        SceneNode& node = CreateNode(*record->ResolveNode());
        node.Initialise();
        node.SetContent(nullptr);
        node.InitStates();
        node.ApplyStates(record->ResolveStates(), false);
    }
    // Pass 2: what each shows.
    for (const std::shared_ptr<NodeSnapshot>& record : records) {
        NodeDefinition* definition = record->ResolveNode();
        ContentElement* content = record->ResolveContent();
        if (content != nullptr &&
            ContentUtil::FindAncestor<NodeDefinition>(content) != definition) {
            engine::Debug::Log(Place(snapshot, *record) + kDroppedRecord1.data() + record->NodeId +
                               std::string(kForeignContent1) + record->ContentId +
                               std::string(kForeignContent2));
            content = nullptr;
        }
        nodeOf(*record).SetContent(content != nullptr ? content
                                                      : definition->ResolveInitialContent());
    }
    // Pass 3: nesting and the on-board flag. A panel the snapshot does not
    // list (the content gained it since) keeps no panel from before.
    for (auto& [key, node] : nodes_) {
        const NodeDefinition* definition = key;
        const bool listed = std::any_of(records.begin(), records.end(), [&](const auto& record) {
            return record->ResolveNode() == definition;
        });
        if (node != nullptr && !listed) {
            node->ClearContained();
            node->ClearAttached();
        }
    }
    for (const std::shared_ptr<NodeSnapshot>& record : records) {
        SceneNode& node = nodeOf(*record);
        node.ClearContained();
        for (NodeDefinition* inner : record->ResolveLinksA()) {
            if (SceneNode* panel = FindNode(inner))
                node.AddContained(panel);
        }
        node.ClearAttached();
        for (NodeDefinition* outer : record->ResolveLinksB()) {
            if (SceneNode* panel = FindNode(outer))
                node.AddAttached(panel);
        }
        node.SetPlaced(record->GetFlag());
    }
    SetMode(snapshot.GetMode(), false);
    // Pass 4: the cells, each stack built from the bottom up as it was
    // saved. Placing them one by one as a drop lands would nest them again
    // or turn a stack over.
    std::vector<std::shared_ptr<NodeSnapshot>> placed;
    for (const std::shared_ptr<NodeSnapshot>& record : records) {
        if (record->GetCell().IsSet())
            placed.push_back(record);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a->StackIndex > b->StackIndex; });
    for (const std::shared_ptr<NodeSnapshot>& record : placed) {
        SceneNode& node = nodeOf(*record);
        if (HasCell(node.GetDefinition()))
            continue;
        cells_->Push(node.GetDefinition(), record->GetCell());
        LayOutInCell(node, record->GetCell());
    }
    if (focusCell_.IsSet() && cells_->CountAt(focusCell_) > 0)
        FocusFirstEmptyCell();
    UpdateHover();
    NotifyBoardChanged();
    // Pass 5: the states again, over whatever placing changed.
    for (const std::shared_ptr<NodeSnapshot>& record : records) {
        SceneNode& node = nodeOf(*record);
        node.InitStates();
        node.ApplyStates(record->ResolveStates(), false);
    }
    if (SceneNode* focused = FindNode(snapshot.ResolveFocused(level_)))
        SetFocusNode(focused);
    // A paused scene stays paused: SetPaused resumes the ticker.
    if (!ticker_->IsRunning() && !ticker_->IsPaused())
        ticker_->Start();
    rules_->SetEnabled(true);
    // The picks follow the scene as loaded: the panels' contents were set
    // before the cells were, so the evaluations their changes caused saw a
    // half-built board.
    variants_->Reevaluate();
    soundDirector_->PlayVariantSound();
    UpdateDecor(true);
    GameClock::SetPlayTime(snapshot.PlayTime);
    ActionCounter::SetActionCount(snapshot.ActionCount);
    return true;
}

}  // namespace game
