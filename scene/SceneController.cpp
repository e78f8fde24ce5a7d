/*
 * Runs the scene's board: it turns a level's node definitions into panels, stacks them in cells,
 * and moves them by drags, swaps and timed transitions. Input enters at HandleGesture; a drop
 * starts a transition, and a later tick lands the finished ones through PlaceNode. The cells, the
 * pending transitions and the raw panel pointers for focus, hover, pick and lift are shared by
 * much of the class, so a panel that goes must be dropped from each. Init comes first, then
 * LoadLevel, then StartPlay; after that Tick moves time on before it runs the rules.
 */
#include "scene/SceneController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioChannelManager.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/HotspotElement.h"
#include "content/ImageSourceElement.h"
#include "content/NodeDefinition.h"
#include "content/RelationElement.h"
#include "content/SceneContentElement.h"
#include "content/SpriteFrame.h"
#include "content/VariantSelector.h"
#include "drawing/DrawRecord.h"
#include "engine/Debug.h"
#include "engine/FloatConvert.h"
#include "engine/GameObject.h"
#include "engine/RectTransform.h"
#include "engine/RectTransformUtility.h"
#include "engine/Time.h"
#include "foundation/DebugLogger.h"
#include "foundation/Ease.h"
#include "foundation/EnvSetting.h"
#include "foundation/PlatformInfo.h"
#include "foundation/RectD.h"
#include "foundation/ShellServices.h"
#include "foundation/TransformUtil.h"
#include "foundation/TuningValues.h"
#include "presentation/CameraTargetSlot.h"
#include "presentation/NodeView.h"
#include "presentation/ScreenLayout.h"
#include "scene/BoardGraphic.h"
#include "scene/DragTracker.h"
#include "scene/HintGestureOverlay.h"
#include "scene/IHintHost.h"
#include "scene/InputEvent.h"
#include "scene/NodeFrameList.h"
#include "scene/RuleBoard.h"
#include "scene/SceneControllerListeners.h"
#include "scene/SceneHost.h"
#include "scene/SceneNode.h"
#include "scene/ShellServices.h"
#include "scene/SoundDirector.h"
#include "scene/TutorialHints.h"
#include "scene/ChapterRowHost.h"
#include "scene/VariantWatchers.h"
#include "scene/ViewTransition.h"

namespace game {
namespace {

// Stands for "no point" in the analog pointer and in the focus point of a panel. NaN compares
// unequal even to itself, so the tests for it must use std::isnan on a coordinate and not ==.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
// The audio channels' players are named after this.
constexpr std::string_view AudioPrefix = "Scene";
// Durations of the mode animations, in milliseconds.
constexpr std::int64_t GridRevealMs = 2000;
constexpr std::int64_t CloseUpMs = 3000;
constexpr std::int64_t OverlayFadeMs = 1600;
constexpr std::int64_t DecorFadeMs = 2000;
constexpr std::int64_t HintLoopMs = 8000;
// A tap this many frames after the last drag move, drag end or busy
// indicator shows no busy indicator.
constexpr int BusyIndicatorQuietFrames = 10;
// A double tap in close-up activates the hotspot nearest to the board's
// centre point within this reach.
constexpr float CloseUpPoint = 350.0f;
constexpr double CloseUpReach = 1000.0;
// An analog pointer stronger than this activates.
constexpr float AnalogActivation = 0.7f;
// The hotspot kind that hints at something to do on a panel.
constexpr int HintHotspotKind = 1;
// Scene sound events: a panel picked up, a panel landed.
constexpr int PickUpSoundEvent = 4;

// Two unset cells do not count as the same cell. UpdateLift relies on this: with no last lift cell
// recorded, the hovered cell must not match it.
bool SameCell(CellCoord a, CellCoord b) { return a.IsSet() && b.IsSet() && a == b; }

// The x of such a vector is the row and the y is the column, as in CellCoord itself, so (0, 1) is
// the second cell of the first row. Board pixels run the other way round, with x across.
CellCoord ToCell(engine::Vector2 v) { return CellCoord(v.x, v.y); }

}  // namespace

// ---- The mode tweens ----------------------------------------------------------------

// The grid of the board grows in: the board graphic's progress follows the
// tween.
class SceneController::GridRevealTween : public DrivenTween {
public:
    explicit GridRevealTween(SceneController& controller) : controller_(controller) {}

protected:
    void Apply(float progress) override {
        // The graphic is asked for anew on each step, since it is an engine object that may be
        // gone before the tween is.
        if (BoardGraphic* graphic = controller_.GetBoardGraphic()) graphic->SetProgress(progress);
    }

private:
    SceneController& controller_;
};

// The board shrinks to half its size and its fill fades while the chosen
// panel spirals to the centre.
class SceneController::CloseUpTween : public Tween {
public:
    explicit CloseUpTween(SceneController& controller) : controller_(controller) {}

protected:
    // The progress is eased before use. Halfway, e is 0.5, so the scale is 0.75 and the fill 0.5;
    // at the end they are 0.5 and 0, the values SetMode sets directly when the close-up is not
    // animated.
    void Apply(float progress) override {
        const float e = Ease::SineInOut().Evaluate(progress);
        if (BoardGraphic* graphic = controller_.GetBoardGraphic()) {
            graphic->SetScale(1.0f - 0.5f * e);
            graphic->SetFillAlpha(1.0f - e);
        }
    }

private:
    SceneController& controller_;
};

// When the close-up's run ends, the board is one cell.
class SceneController::CloseUpLayoutListener : public ITweenListener {
public:
    explicit CloseUpLayoutListener(SceneController& controller) : controller_(controller) {}
    void OnStart(ITween& tween) override { (void)tween; }
    // The layout stays two by two while the tween runs, because the flight of the chosen panel is
    // measured in that grid. The collapse to one cell happens on any stop, which is why
    // EndModeTweens takes this listener off before it stops the tween early.
    void OnStop(ITween& tween) override {
        (void)tween;
        controller_.GetBoardLayout().SetRows(1);
        controller_.GetBoardLayout().SetCols(1);
    }
    void OnUpdate(ITween& tween, float progress) override {
        (void)tween;
        (void)progress;
    }

private:
    SceneController& controller_;
};

// Raises the overlay's strength from 0 to 1 along with the progress, for the animated entry into
// the ending. The entry without animation sets the strength to 1 at once, so both end in the same
// state.
class SceneController::OverlayFadeTween : public DrivenTween {
public:
    explicit OverlayFadeTween(SceneController& controller) : controller_(controller) {}

protected:
    void Apply(float progress) override { controller_.GetOverlay().SetStrength(progress); }

private:
    SceneController& controller_;
};

// Moves the opacity of the board's edge sprites with the progress, upwards for a fade in and
// downwards for a fade out. A quarter of the way, a fade in stands at 0.25 and a fade out at 0.75.
class SceneController::DecorFadeTween : public DrivenTween {
public:
    DecorFadeTween(SceneController& controller, bool fadeIn) : controller_(controller), fadeIn_(fadeIn) {}

protected:
    void Apply(float progress) override {
        if (BoardGraphic* graphic = controller_.GetBoardGraphic()) {
            graphic->SetEdgeAlpha(fadeIn_ ? progress : 1.0f - progress);
        }
    }

private:
    SceneController& controller_;
    bool fadeIn_;
};

// ---- Construction -------------------------------------------------------------------

engine::Ref<SceneController>& SceneController::InstanceRef() {
    static engine::Ref<SceneController> instance;
    return instance;
}

DebugLogger& SceneController::Log() {
    static DebugLogger& logger = DebugLogger::ForType<SceneController>();
    return logger;
}

// The controller made last becomes the one that Instance returns. The analog pointer starts as
// NaN, so hover follows the ordinary pointer until an analog event arrives.
SceneController::SceneController() : analogPointer_(NaN, NaN) { InstanceRef() = this; }

// Takes the controller down in dependency order: first whatever can call in from outside, then the
// transitions that point at panels, then the helpers that listen to panels, and the panels last.
// The null checks allow for a controller that goes before Init has made its parts.
SceneController::~SceneController() {
    // The host must not reach a listener that goes.
    if (SceneHost* host = GetHost()) {
        host->AttachPanel(nullptr);
        if (inputListener_ != nullptr) host->RemoveListener(inputListener_.get());
    }
    pending_.clear();
    landed_.clear();
    retargeted_.clear();
    // The listener comes off before the tween goes, so that an end reported on the way out cannot
    // change the board layout.
    if (closeUpTween_ != nullptr) closeUpTween_->RemoveListener(closeUpLayoutListener_.get());
    closeUpTween_.reset();
    // The rule board first: it takes its listener off every panel. The
    // sound director leaves the selector before the selector goes. Then the
    // panels, while the ticker they listen to still exists, once none holds
    // another: a holder going after the panel it holds would reach a panel
    // that is gone.
    rules_.reset();
    // The controller's handle already reads as destroyed here, so the
    // director is told which scene to leave.
    if (soundDirector_ != nullptr) soundDirector_->Leave(*this);
    soundDirector_.reset();
    for (auto& [definition, node] : nodes_) {
        if (node == nullptr) continue;
        node->ClearContained();
        node->ClearAttached();
    }
    nodes_.Clear();
}

SceneController* SceneController::Instance() { return InstanceRef().Get(); }

// Can be asked at any time: without a controller, or before Init has made the drag tracker, the
// answer is false.
bool SceneController::IsDraggingNow() {
    SceneController* controller = Instance();
    return controller != nullptr && controller->drag_ != nullptr && controller->drag_->IsDragging();
}

bool SceneController::UsesDefaultDevice() { return PlatformInfo::IsDefaultDevice(); }

// Builds the parts the controller works with, in the order they depend on each other: the layout
// before the graphic that draws it, the rule board before the variant selector that takes it by
// reference, and the audio before the sound director. LoadLevel, StartPlay and Tick use these
// parts without a null check, so Init must have run before them.
void SceneController::Init(float cellWidth, float cellHeight) {
    // No behaviour on the controller's object needs disabling in this game.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(transform())) {
        // Anchors at the parent's two corners with no offset and no extra size make the
        // controller's rectangle cover its parent, whatever size that has.
        rect->set_anchorMin(engine::Vector2(0.0f, 0.0f));
        rect->set_anchorMax(engine::Vector2(1.0f, 1.0f));
        rect->set_anchoredPosition(engine::Vector2(0.0f, 0.0f));
        rect->set_sizeDelta(engine::Vector2(0.0f, 0.0f));
    }
    cellSize_ = engine::Vector2(cellWidth, cellHeight);
    mode_ = SceneMode::Board;
    cells_ = std::make_unique<BoardCells>(2, 2);
    layout_ = std::make_unique<BoardLayout>(2, 2, cellWidth, cellHeight);

    // The board graphic draws below the panel views.
    engine::GameObject* graphicObject = engine::GameObject::CreateWithRect("BoardGraphic");
    graphicObject->transform()->SetParent(transform(), false);
    graphicObject->transform()->SetAsFirstSibling();
    if (auto* rect = dynamic_cast<engine::RectTransform*>(graphicObject->transform())) {
        rect->set_localScale(engine::Vector3::one());
        rect->set_anchorMin(engine::Vector2(0.0f, 0.0f));
        rect->set_anchorMax(engine::Vector2(1.0f, 1.0f));
        rect->set_pivot(engine::Vector2(0.5f, 0.5f));
        rect->set_offsetMin(engine::Vector2(0.0f, 0.0f));
        rect->set_offsetMax(engine::Vector2(0.0f, 0.0f));
    }
    boardGraphic_ = graphicObject->AddComponent<BoardGraphic>();
    boardGraphic_->Init(layout_.get(), this);
    boardGraphic_->SetProgressCurve(FloatRange(0.2f, 1.0f));

    sceneFlags_.clear();
    sceneFlags_.insert(std::begin(SceneFlagValues), std::end(SceneFlagValues));
    indicatorMode_ = 1;
    pending_.clear();

    rules_ = std::make_unique<RuleBoard>(*this);
    // The rules stay off until LoadLevel has made and initialised the panels, and it switches them
    // on as its last step.
    rules_->SetEnabled(false);

    variants_ = std::make_unique<VariantSelector>(*rules_);
    variantNodeWatcher_ = std::make_unique<VariantReevaluateHandler>(*variants_);
    variantSceneWatcher_ = std::make_unique<VariantListenerHandler>(*variantNodeWatcher_);
    AddListener(variantSceneWatcher_.get());
    for (auto& [definition, node] : nodes_) {
        if (node != nullptr) node->AddListener(variantNodeWatcher_.get());
    }
    // A new ticker, so the audio channels are its first listener.
    ticker_ = std::make_unique<IntervalTicker>(20);
    audio_ = AudioChannelManager::CreateWithChannelTable(*ticker_, AudioPrefix);
    if (EnvSetting::ActivateSoundPlayers) audio_->ActivateAll();

    // Its scene listener comes after the rule board's and the selector's.
    soundDirector_ = std::make_unique<SoundDirector>(*this, *audio_, *variants_);

    hintOverlay_ = std::make_unique<HintGestureOverlay>();
    PlaceHintOverlay();
    boardGraphic_->SetOverlay(hintOverlay_.get());

    drag_ = std::make_unique<DragTracker>(*this, DragStepLimit);
    focusCell_ = CellCoord::Zero;

    // Added after the audio channels, which took the ticker in their constructor call. The three
    // listeners made here hold a reference to the controller, so they are its own members and go
    // with it.
    tickListener_ = std::make_unique<SceneTickListener>(*this);
    ticker_->AddListener(tickListener_.get());
    inputListener_ = std::make_unique<SceneInputListener>(*this);
    nodeWatcher_ = std::make_unique<SceneNodeWatcher>(*this);
}

void SceneController::Start() { StartCoroutine(SpriteFrame::UnloadUnused()); }

// ---- Host ---------------------------------------------------------------------------

SceneHost* SceneController::GetHost() const {
    if (host_ == nullptr) return nullptr;
    // A host that is an engine object counts only while it lives.
    if (hostObject_.IsAlive() || dynamic_cast<engine::Object*>(host_) == nullptr) return host_;
    return nullptr;
}

namespace {

// The tutorial hints a host supplies through its second face; the game's
// host supplies none.
TutorialHints* HintsOf(SceneHost* host) {
    // A cross cast: the hint interface is a separate base of the host's object, so a host without
    // it gives null here. A null host gives null too.
    auto* hints = dynamic_cast<IHintHost*>(host);
    return hints != nullptr ? hints->GetHints() : nullptr;
}

}  // namespace

// Moves the controller from one host to another. The old host, if it still lives, loses the panel,
// the input listener and the hints before the new one is stored, so that two hosts do not send
// input at once. Passing null just detaches.
void SceneController::SetHost(SceneHost* host) {
    if (SceneHost* old = GetHost()) {
        old->AttachPanel(nullptr);
        old->RemoveListener(inputListener_.get());
        if (TutorialHints* hints = HintsOf(old)) hints->SetController(nullptr);
    }
    host_ = host;
    // A second handle to the same host that can tell when an engine object has been destroyed; the
    // plain pointer beside it cannot. For a host that is no engine object it stays null, and
    // GetHost then uses the plain pointer.
    hostObject_ = host != nullptr ? dynamic_cast<engine::Object*>(host) : nullptr;
    if (host == nullptr) return;
    host->AttachPanel(this);
    host->AddListener(inputListener_.get());
    // A host that suppresses hover gives mode 0, any other mode 1. The value is kept as well as
    // handed to the present panels, because CreateNode passes it to panels made later.
    indicatorMode_ = host->SuppressesHover() ? 0 : 1;
    for (auto& [definition, node] : nodes_) {
        if (node != nullptr) node->SetIndicatorMode(indicatorMode_);
    }
    if (TutorialHints* hints = HintsOf(host)) hints->SetController(this);
}

// ---- Level and play -----------------------------------------------------------------

void SceneController::LoadLevel(DocumentElement* level) {
    rules_->SetEnabled(false);
    audio_->StopAll();
    if (level_ != nullptr) {
        // The loop runs over the level's list and not over the panel map, since DestroyNode
        // removes entries from the map.
        for (const auto& definition : level_->GetListA()) {
            if (definition != nullptr) DestroyNode(*definition);
        }
        audio_->StopAll();
        // The rules belong to the old content, which may go once it is
        // replaced; ApplyLevelSounds gives the new level's.
        if (level != level_) soundDirector_->SetRuleTable(nullptr);
    }
    // Nothing of the old level may be kept: its transitions and zoom went
    // with its panels.
    pending_.clear();
    zoomedNodes_.clear();
    zoomCell_ = CellCoord::Unset;

    level_ = level;
    if (level == nullptr) return;
    overlay_.SetPrimarySprite(level->GetImageA());
    overlay_.SetSecondarySprite(level->GetImageB());
    overlay_.SetTertiarySprite(level->GetImageC());

    const auto& definitions = level->GetListA();
    engine::Debug::Log("Scene: loading the level at " + std::to_string(engine::Time::realtimeSinceStartup()) +
                       " s, " + std::to_string(definitions.size()) + " panels");
    for (const auto& definition : definitions) {
        if (definition != nullptr) CreateNode(*definition);
    }
    engine::Debug::Log("Scene: panels made at " + std::to_string(engine::Time::realtimeSinceStartup()) + " s");
    // A second pass, begun once every panel exists. A panel that looks up another one while it
    // initialises can then find it, whatever their order in the level's list.
    for (auto& [definition, node] : nodes_) {
        if (node != nullptr) node->Initialise();
    }
    engine::Debug::Log("Scene: panels initialised at " + std::to_string(engine::Time::realtimeSinceStartup()) +
                       " s");
    variants_->SetDocument(level);
    ChapterRowHost::RefreshChapterRow(level != nullptr ? level->FindChild(ChapterRowHost::ChapterVariantName)
                                                       : nullptr);
    rules_->SetEnabled(true);
}

void SceneController::ApplyLevelSounds() {
    soundDirector_->SetRuleTable(level_ != nullptr ? level_->GetSoundRules() : nullptr);
}

// Empties the cells but keeps the panels, unlike DestroyNode: their views leave the board, their
// placed mark is cleared, and they can be placed again. StartPlay uses it to begin a level without
// loading it anew.
void SceneController::ClearBoard() {
    for (auto& [definition, node] : nodes_) {
        if (node == nullptr) continue;
        if (NodeView* view = node->GetView()) RemoveChild(view);
        node->SetPlaced(false);
        cells_->Remove(definition);
    }
    pending_.clear();
    // The drag and the lift ended with their panels' transitions: a lift
    // left set would keep every later lift from starting.
    if (drag_ != nullptr) drag_->End();
    pickedNode_ = nullptr;
    liftedNode_ = nullptr;
    SetFocusNode(nullptr);
}

// Puts the loaded level into its opening state and returns true when an autosave was restored over
// it. The rules are off while the board is emptied and the start panel is placed, so they do not
// react to a half-built board.
bool SceneController::StartPlay(bool loadAutosave) {
    modeOnePending_ = false;
    rules_->SetEnabled(false);
    ClearBoard();
    // With the rules off ChooseDecor returns null, so this takes the old decor away at once. The
    // animated call further down, made with the rules on again, can then fade the right one in.
    UpdateDecor(false);
    audio_->StopAll();
    SetFocusCell(CellCoord::Zero);
    if (level_ != nullptr) {
        // The level's own start definition wins. Without one, the lowest by CompareTo is taken,
        // and the stable sort lets the earlier in the list win a tie.
        NodeDefinition* start = level_->GetRefA();
        if (start == nullptr && !level_->GetListA().empty()) {
            std::vector<NodeDefinition*> sorted;
            for (const auto& definition : level_->GetListA()) {
                if (definition != nullptr) sorted.push_back(definition.get());
            }
            std::stable_sort(sorted.begin(), sorted.end(),
                             [](const NodeDefinition* a, const NodeDefinition* b) { return a->CompareTo(*b) < 0; });
            if (!sorted.empty()) start = sorted.front();
        }
        // The mode is set before the start panel is focused. ClearBoard has emptied the cells, so
        // when no zoom is open an animated switch to the board finds no panel in cell (0, 0) and
        // shows the grid at once.
        SetMode(level_->GetModeRef0() != nullptr ? SceneMode::Prologue : SceneMode::Board, true);
        SetFocus(start);
    }
    SetFocusNode(nullptr);
    rules_->SetEnabled(true);
    UpdateDecor(true);
    soundDirector_->ResetPlayedOnce();
    const bool resumed = loadAutosave && AutosaveExists() && LoadAutosave();
    // One tick right away lands what is due and runs the rules, so the caller gets a board that
    // already reflects the first rule pass.
    Tick();
    return resumed;
}

// Brings the focused content element onto the board. The panel is found through the nearest node
// definition above the element, or made if missing, and placed in the focus cell. A panel that
// another one contains or has attached stays with its holder.
void SceneController::OnFocusChanged() {
    ContentElement* element = Focus();
    if (element == nullptr) return;
    NodeDefinition* definition = ContentUtil::FindAncestor<NodeDefinition>(element);
    if (definition == nullptr) return;
    SceneNode& node = CreateNode(*definition);
    if (ContentUtil::FindAncestor<SceneContentElement>(element) != nullptr) {
        node.Initialise();
        node.SetContent(element);
    }
    // PlaceNode moves the focus cell on to the first empty cell once this one is taken, so panels
    // focused one after another fill the board rather than pile up.
    if (FindHolder(definition) == nullptr && focusCell_.IsSet()) {
        SetFocusNode(&node);
        PlaceNode(node, focusCell_);
    }
    // Only a ticker never started starts here: starting a paused one would
    // end its pause behind the controller's back, and the paused span would
    // count as scene time.
    if (!ticker_->IsRunning() && !ticker_->IsPaused()) ticker_->Start();
}

// Does nothing without a level or when the state is unchanged. A drag under way is dropped just as
// a drag end would do it; the transition this starts moves with the ticker, so the panel lands
// after play goes on.
void SceneController::SetPaused(bool paused) {
    if (level_ == nullptr || paused == paused_) return;
    ticker_->SetPaused(paused);
    audio_->SetPaused(paused);
    paused_ = paused;
    if (drag_->IsDragging() && pickedNode_ != nullptr) {
        ActionCounter::IncrementActionCount();
        DropPiece(*pickedNode_, drag_->GetRect(), drag_->GetStartCell());
        HapticCues::ImpactLight();
    }
    drag_->End();
    pickedNode_ = nullptr;
}

// Loads the same level again and starts it without the autosave. LoadLevel keeps the sound rules
// when the level stays the same, and ApplyLevelSounds then hands them over again.
void SceneController::RestartLevel() {
    modeOnePending_ = false;
    if (ScreenLayout* screen = SceneShell::ScreenLayout()) screen->Refresh();
    zoomCell_ = CellCoord::Unset;
    LoadLevel(level_);
    if (level_ != nullptr) {
        ApplyLevelSounds();
        StartPlay(false);
    }
}

void SceneController::Update() {
    if (paused_) return;
    Tick();
    if (auto* hintHost = dynamic_cast<IHintHost*>(GetHost()); hintHost != nullptr && hintHost->HintsEnabled()) {
        TutorialHints* hints = hintHost->GetHints();
        if (hints != nullptr && hints->IsFading()) hints->Step();
    }
    // The report of the panels' texture use has empty receivers in this
    // game and is left out.
}

// One frame of the scene: the zoom and a deferred mode switch are settled first, then the ticker
// lands and advances transitions, then the panels take their new positions, and the rules run
// last. The rules therefore see the cells as this frame left them.
void SceneController::Tick() {
    if (zoomCell_.IsSet() && !PlatformInfo::IsDefaultDevice()) CancelZoom();
    if (modeOnePending_) {
        ScreenLayout* screen = SceneShell::ScreenLayout();
        if (screen == nullptr || !screen->IsAnimating()) {
            modeOnePending_ = false;
            // The deferred switch had already stored Board as the mode, and SetMode returns early
            // when the mode is unchanged. Going back to the prologue here makes the second call
            // run the whole switch.
            mode_ = SceneMode::Prologue;
            SetMode(SceneMode::Board, true);
        }
    }
    ticker_->Update();
    // While a panel is dragged, FollowDrag positions it instead. Otherwise each moving panel takes
    // the frame, the rectangle and the fractional cell position its transition has reached.
    if (!drag_->IsDragging()) {
        for (const auto& transition : pending_) {
            SceneNode* node = transition->GetNode();
            if (node == nullptr) continue;
            node->GetFrameList().SetValue(transition->GetFrame());
            const engine::Rect rect = transition->GetRect();
            const engine::Vector2 p = BoardPositionOfRect(rect);
            node->SetBoardRect(false, p.x, p.y, rect);
        }
    }
    DrawRecord::ReleaseAll();
    rules_->RunToFixpoint();
}

// ---- Panels -------------------------------------------------------------------------

SceneNode& SceneController::CreateNode(NodeDefinition& definition) {
    if (SceneNode* existing = FindNode(&definition)) return *existing;
    auto owned = std::make_unique<SceneNode>(definition, *this, cellSize_.x, cellSize_.y);
    SceneNode& node = *owned;
    for (int flag : sceneFlags_) node.SetFlag(flag, true);
    node.SetIndicatorMode(indicatorMode_);
    nodes_.Set(&definition, std::move(owned));
    rules_->AddNode(node);
    if (nodeWatcher_ != nullptr) node.AddListener(nodeWatcher_.get());
    listeners_.ForEachLive([&](ISceneListener* l) { l->OnNodeAdded(*this, node); });
    return node;
}

// Takes a panel off the board, out of the shared pointers and lists, and out of the map, then
// tells the listeners. A definition with no panel is ignored.
void SceneController::DestroyNode(const NodeDefinition& definition) {
    std::unique_ptr<SceneNode>* slot = nodes_.Find(&definition);
    if (slot == nullptr || *slot == nullptr) return;
    SceneNode& node = **slot;
    // The panel is still in the map here. UnplaceNode lays out the panel that lay below it in the
    // cell; what the removed panel contains stays with it, because the first flag is false.
    if (cells_->FindCell(&definition).IsSet()) UnplaceNode(node, false, false);
    ForgetNode(node);
    // The local owner keeps the panel alive to the end of the method. The rule board and the
    // listeners still get a reference to it after its map entry is gone, and its view is destroyed
    // last.
    std::unique_ptr<SceneNode> owned = std::move(*slot);
    // Off the board; no panel may keep the one that goes in its lists.
    cells_->Remove(&definition);
    for (auto& [key, other] : nodes_) {
        if (other == nullptr) continue;
        if (other->IsContained(&node)) other->RemoveContained(&node);
        if (other->IsAttached(&node)) other->RemoveAttached(&node);
    }
    nodes_.Remove(&definition);
    rules_->RemoveNode(node);
    if (nodeWatcher_ != nullptr) node.RemoveListener(nodeWatcher_.get());
    listeners_.ForEachLive([&](ISceneListener* l) { l->OnNodeRemoved(*this, node); });
    node.DestroyView();
}

// Clears the plain pointers to a panel that is about to go. They do not turn null by themselves,
// so a member that newly stores a panel pointer needs a line here as well.
void SceneController::ForgetNode(SceneNode& node) {
    if (focusedNode_ == &node) focusedNode_ = nullptr;
    if (hoveredNode_ == &node) hoveredNode_ = nullptr;
    if (liftedNode_ == &node) liftedNode_ = nullptr;
    if (pickedNode_ == &node) {
        pickedNode_ = nullptr;
        if (drag_ != nullptr) drag_->End();
    }
    // The zoom view shows one cell's stack; without one of its panels it
    // is left.
    if (std::find(zoomedNodes_.begin(), zoomedNodes_.end(), &node) != zoomedNodes_.end()) CancelZoom();
    // The transitions of the panel go with it; otherwise a later tick would try to land a panel
    // that no longer exists.
    std::erase_if(pending_, [&](const std::unique_ptr<ViewTransition>& t) { return t->GetNode() == &node; });
}

// ---- Board queries ------------------------------------------------------------------

SceneNode* SceneController::FindNode(const NodeDefinition* definition) const {
    // Null in, null out, so the result of a cell lookup such as TopAt can be passed straight in
    // without a check.
    if (definition == nullptr) return nullptr;
    const std::unique_ptr<SceneNode>* slot = nodes_.Find(definition);
    return slot != nullptr ? slot->get() : nullptr;
}

// For callers that require the panel to exist: a missing one raises an exception that names the
// definition's path. FindNode is the form for when a missing panel is a normal case.
SceneNode& SceneController::GetNode(const NodeDefinition* definition) const {
    SceneNode* node = FindNode(definition);
    if (node == nullptr) {
        throw std::out_of_range("no panel for the node definition " +
                                (definition != nullptr ? definition->GetPath(1) : std::string("(none)")));
    }
    return *node;
}

CellCoord SceneController::GetCellOf(const NodeDefinition* definition) const {
    // An unset cell means "not in a cell". That covers a panel contained in or attached to
    // another, one in flight, and a call made before Init has created the cells.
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

// Looks through the panels for one that contains this panel or has it attached. The link is stored
// on the holder's side, hence the search.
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
    // The panel just below the top of the stack in this one's cell. Null means that the cell holds
    // fewer than two panels, which SwapOut needs before it moves an occupant away.
    return cells_->SecondAt(cell);
}

// ---- Focus and flags ----------------------------------------------------------------

void SceneController::SetFocusNode(SceneNode* node) {
    // The frame comes off the old panel before it goes on the new one, so refocusing the same
    // panel leaves it framed. Listeners are told even when the focus did not change.
    if (focusedNode_ != nullptr) focusedNode_->SetFrameStyle(false);
    focusedNode_ = node;
    if (node != nullptr) node->SetFrameStyle(true);
    listeners_.ForEachLive([&](ISceneListener* l) { l->OnFocusChanged(*this, node); });
}

void SceneController::SetFocusCell(CellCoord cell) {
    focusCell_ = cell;
    if (BoardGraphic* graphic = boardGraphic_.Get()) graphic->SetFocusCell(cell);
}

// The flag is stored as well as applied, because CreateNode gives the stored flags to panels made
// later. The lift is checked at the end, since flag 7 is what permits it.
void SceneController::SetSceneFlag(int flag, bool on) {
    if (on) {
        sceneFlags_.insert(flag);
    } else {
        sceneFlags_.erase(flag);
    }
    for (auto& [definition, node] : nodes_) {
        if (node != nullptr) node->SetFlag(flag, on);
    }
    UpdateLift();
}

// Flips the flag on each present panel by itself, so a mixed board stays mixed. The scene's own
// set is left as it is, and panels made afterwards do not get the change.
void SceneController::ToggleNodeFlag(int flag) {
    for (auto& [definition, node] : nodes_) {
        if (node != nullptr) node->SetFlag(flag, !node->HasFlag(flag));
    }
}

// ---- Scene modes --------------------------------------------------------------------

engine::Rect SceneController::CellRect(CellCoord cell) const { return layout_->CellRectOrEmpty(*this, cell); }

void SceneController::StartTransition(std::unique_ptr<ViewTransition> transition, bool atFront) {
    // The reference stays valid after the move, because only the owning pointer changes place. The
    // transition is listed before it starts, so whatever the start sets off already finds it
    // pending.
    ViewTransition& started = *transition;
    if (atFront) {
        pending_.insert(pending_.begin(), std::move(transition));
    } else {
        pending_.push_back(std::move(transition));
    }
    started.Start();
}

void SceneController::EndModeTweens(SceneMode next) {
    // The grid belongs to the board mode: it is shown whole from there on.
    if (next != SceneMode::Board && gridTween_ != nullptr) {
        gridTween_->Seek(1.0f);
        gridTween_.reset();
    }
    // The close-up runs on into the ending; any other mode sets its own
    // layout, scale and fill, which the close-up's end must not undo.
    if (next != SceneMode::Closeup && next != SceneMode::Ending && closeUpTween_ != nullptr) {
        // The listener comes off first, because stopping the tween would otherwise collapse the
        // layout to one cell just as the next mode is about to set its own.
        closeUpTween_->RemoveListener(closeUpLayoutListener_.get());
        closeUpTween_->Stop();
        closeUpTween_.reset();
    }
    if (next != SceneMode::Ending) endingTween_.reset();
}

// Switches the mode and brings layout, graphic, overlay and tweens in line with it. Setting the
// current mode again does nothing. With animation, the panel concerned leaves its cell and a
// transition brings it back later; without it, the final values are set at once.
void SceneController::SetMode(SceneMode mode, bool animated) {
    if (mode == mode_) return;
    EndModeTweens(mode);
    // A deferred entry into the board belongs to the board mode: once it is
    // left, the entry may not bring it back.
    modeOnePending_ = false;
    mode_ = mode;
    hintOverlay_->Stop();
    BoardGraphic* graphic = boardGraphic_.Get();
    const auto setBoard = [&](float scale, float fill) {
        if (graphic == nullptr) return;
        graphic->SetScale(scale);
        graphic->SetFillAlpha(fill);
    };
    const auto setProgress = [&](float progress) {
        if (graphic != nullptr) graphic->SetProgress(progress);
    };

    switch (mode) {
        case SceneMode::Prologue:
            CancelZoom();
            layout_->SetRows(1);
            layout_->SetCols(1);
            setProgress(0.0f);
            setBoard(1.0f, 1.0f);
            overlay_.SetStrength(0.0f);
            break;
        // An empty first cell turns an animated entry into a still one, as there is no panel to
        // fly in. The flag is needed because this is found out halfway through the animated
        // branch.
        case SceneMode::Board: {
            bool still = !animated;
            if (animated) {
                if (!zoomedNodes_.empty()) {
                    // Deferred until the zoom has ended; Tick repeats the
                    // switch then.
                    CancelZoom();
                    modeOnePending_ = true;
                    return;
                }
                NodeDefinition* top = cells_->TopAt(CellCoord::Zero);
                SceneNode* node = FindNode(top);
                if (top == nullptr) {
                    engine::Debug::Log("Scene: no panel in the first cell; the board appears at once");
                    still = true;
                } else {
                    // Measured before the layout changes. From a one-cell board this is the whole
                    // board's rectangle, while the CellRect call for the transition comes after
                    // the switch to two by two, so the panel shrinks into the first cell.
                    const engine::Rect from = CellRect(CellCoord::Zero);
                    if (node != nullptr) UnplaceNode(*node, false, false);
                    layout_->SetRows(2);
                    layout_->SetCols(2);
                    gridTween_ = std::make_unique<GridRevealTween>(*this);
                    gridTween_->SetDuration(GridRevealMs);
                    gridTween_->Start();
                    if (node != nullptr) {
                        const engine::Vector2 cell = CellCoord::Zero.ToVector2();
                        StartTransition(
                            std::make_unique<ViewTransition>(3, node, from, CellRect(CellCoord::Zero), cell, cell),
                            false);
                    }
                    // The overlay sits over cell (1, 1), which has a place in the layout only now
                    // that there are two rows and two columns.
                    PlaceHintOverlay();
                    hintOverlay_->SetLoop(true);
                    hintOverlay_->SetDuration(HintLoopMs);
                    hintOverlay_->Start();
                    setBoard(1.0f, 1.0f);
                    overlay_.SetStrength(0.0f);
                }
            }
            if (still) {
                layout_->SetRows(2);
                layout_->SetCols(2);
                setProgress(1.0f);
                setBoard(1.0f, 1.0f);
                overlay_.SetStrength(0.0f);
            }
            break;
        }
        case SceneMode::Closeup:
            CancelZoom();
            if (animated) {
                // The chosen panel is the top one of the first occupied cell. On an empty board
                // cell (0, 0) stands in, no panel is found, and the board shrinks without one.
                CellCoord cell = cells_->FirstOccupied();
                if (cell.IsUnset()) cell = CellCoord::Zero;
                SceneNode* node = FindNode(cells_->TopAt(cell));
                const engine::Rect from = CellRect(cell);
                if (node != nullptr) UnplaceNode(*node, false, false);
                // The tween is replaced before the listener, so an earlier tween goes while the
                // listener it may still point to exists.
                closeUpTween_ = std::make_unique<CloseUpTween>(*this);
                closeUpLayoutListener_ = std::make_unique<CloseUpLayoutListener>(*this);
                closeUpTween_->SetDuration(CloseUpMs);
                closeUpTween_->AddListener(closeUpLayoutListener_.get());
                closeUpTween_->Start();
                if (node != nullptr) {
                    // Halfway between cells (0, 0) and (1, 1) of the two by
                    // two board, at the size of a cell.
                    const engine::Rect c00 = CellRect(CellCoord::Zero);
                    const engine::Rect c11 = CellRect(CellCoord::One);
                    // With the first cell at (10, 10) and the last at (110, 110), the target is
                    // (60, 60). The grid is still two by two here, and the transition's cell is
                    // (0, 0), the one cell left when the layout has collapsed.
                    const double x = static_cast<double>(c00.x) + (static_cast<double>(c11.x) - c00.x) * 0.5;
                    const double y = static_cast<double>(c00.y) + (static_cast<double>(c11.y) - c00.y) * 0.5;
                    const engine::Rect centre{static_cast<float>(engine::TruncToInt(x)),
                                              static_cast<float>(engine::TruncToInt(y)), c00.width, c00.height};
                    const engine::Vector2 zero = CellCoord::Zero.ToVector2();
                    StartTransition(std::make_unique<ViewTransition>(4, node, from, centre, zero, zero), false);
                }
            } else {
                layout_->SetRows(1);
                layout_->SetCols(1);
                setBoard(0.5f, 0.0f);
            }
            overlay_.SetStrength(0.0f);
            setProgress(1.0f);
            break;
        case SceneMode::Ending:
            CancelZoom();
            if (animated) {
                endingTween_ = std::make_unique<OverlayFadeTween>(*this);
                endingTween_->SetDuration(OverlayFadeMs);
                endingTween_->Start();
            } else {
                overlay_.SetStrength(1.0f);
            }
            break;
        default:
            break;
    }
    // Reached after a completed switch. A deferred entry into the board returns before this, and
    // the host is told when Tick repeats the switch.
    if (SceneHost* host = GetHost()) host->SetBoardMode(mode == SceneMode::Board);
}

ContentElement* SceneController::ChooseDecor() {
    // The first board image, in list order, whose condition is set and
    // holds, while the rules are enabled.
    if (level_ == nullptr || rules_ == nullptr || !rules_->IsEnabled()) return nullptr;
    for (const auto& item : level_->GetListE()) {
        auto* image = dynamic_cast<ImageSourceElement*>(item.get());
        if (image == nullptr || image->GetCondition() == nullptr) continue;
        if (rules_->EvaluateCondition(image->GetCondition())) return image;
    }
    return nullptr;
}

void SceneController::UpdateDecor(bool animated) {
    if (level_ == nullptr) return;
    ShowDecor(ChooseDecor(), animated);
}

void SceneController::ShowDecor(ContentElement* chosen, bool animated) {
    // An unchanged choice returns early. UpdateDecor runs on each state change of a panel, and
    // without this test it would restart the fade each time.
    if (chosen == decor_) return;
    // The chosen decor's four images become the edge sprites 1, 0, 2 and 3
    // here, with the element kind of the board images.
    BoardGraphic* graphic = boardGraphic_.Get();
    // The four images become the edge sprites 1, 0, 2 and 3, in this order.
    if (auto* image = dynamic_cast<ImageSourceElement*>(chosen); image != nullptr && graphic != nullptr) {
        graphic->SetEdgeSprite1(image->GetImage1().get());
        graphic->SetEdgeSprite0(image->GetImage2().get());
        graphic->SetEdgeSprite2(image->GetImage3().get());
        graphic->SetEdgeSprite3(image->GetImage4().get());
    }
    const auto setEdgeAlpha = [&](float alpha) {
        if (graphic != nullptr) graphic->SetEdgeAlpha(alpha);
    };
    bool fadeIn = false;
    if (decor_ != nullptr) {
        // One decor replacing another is exchanged at full opacity without a fade, and an animated
        // change is faded just between some decor and none. When the decor goes away, the old
        // images stay in the sprites so that there is something to fade out.
        if (chosen != nullptr || !animated) {
            setEdgeAlpha(chosen != nullptr ? 1.0f : 0.0f);
            decor_ = chosen;
            return;
        }
        setEdgeAlpha(1.0f);
    } else {
        if (!animated) {
            setEdgeAlpha(1.0f);
            decor_ = chosen;
            return;
        }
        setEdgeAlpha(0.0f);
        fadeIn = true;
    }
    decorTween_ = std::make_unique<DecorFadeTween>(*this, fadeIn);
    decorTween_->SetDuration(DecorFadeMs);
    decorTween_->Start();
    decor_ = chosen;
}

// Measured in the layout as it is at the moment of the call, so it has to be called again when the
// layout changes.
void SceneController::PlaceHintOverlay() { hintOverlay_->SetRect(CellRect(CellCoord::One)); }

void SceneController::AdvanceTweens(std::int64_t elapsedMs) {
    // These tweens get their time from the ticker and so stand still while the scene is paused.
    // The close-up tween is not driven from here. The field is tested again after the update, in
    // case the update itself has cleared it.
    for (std::unique_ptr<DrivenTween>* field : {&gridTween_, &decorTween_, &endingTween_}) {
        if (*field == nullptr) continue;
        (*field)->Update(elapsedMs);
        if (*field != nullptr && (*field)->Progress() >= 1.0f) field->reset();
    }
    for (const auto& transition : pending_) transition->Update(elapsedMs);
}

// ---- Piece movement -----------------------------------------------------------------

void SceneController::HandleGesture(const InputEvent& event) {
    const engine::Vector2 p = event.GetPosition();
    // A finished transition that has not landed yet counts as pending too, so a new gesture waits
    // until the cells are up to date. Exit, drag moves, drag ends and the analog clear skip this
    // test, so a drag that has begun can be finished.
    const bool accepting = !paused_ && pending_.empty();
    const int frame = engine::Time::frameCount();
    lastPointer_ = p;
    switch (event.GetKind()) {
        case InputEventKind::Exit:
            lastPointer_ = {0.0f, 0.0f};
            break;
        case InputEventKind::Tap:
            if (!accepting) break;
            ActionCounter::IncrementActionCount();
            // With the last gesture at frame 100, a tap at frame 110 shows no indicator and one at
            // frame 111 may show it.
            if (frame - lastGestureFrame_ > BusyIndicatorQuietFrames) ShowBusyIndicator(p.x, p.y);
            Activate(p.x, p.y, 0.0);
            break;
        case InputEventKind::DoubleTap:
            if (!accepting) break;
            if (PlatformInfo::IsDefaultDevice() &&
                (mode_ == SceneMode::Closeup || mode_ == SceneMode::Ending)) {
                // In close-up the one panel's hotspot nearest to the board
                // centre answers, wherever the double tap was.
                ActionCounter::IncrementActionCount();
                if (frame - lastGestureFrame_ > BusyIndicatorQuietFrames) ShowBusyIndicator(p.x, p.y);
                Activate(CloseUpPoint, CloseUpPoint, CloseUpReach);
            } else if (!IsDragging()) {
                ToggleZoom(p);
            }
            break;
        case InputEventKind::DragStart: {
            if (!accepting) break;
            ShowBusyIndicator(p.x, p.y);
            CancelZoom();
            const CellCoord cell = layout_->CellAt(*this, p);
            if (cell.IsUnset()) return;
            pickedNode_ = PickUp(cell);
            // No panel, or one that cannot be moved now: the host is told to give up the pick, and
            // no drag begins.
            if (pickedNode_ == nullptr) {
                if (SceneHost* host = GetHost()) host->CancelPick();
                return;
            }
            drag_->Begin(*pickedNode_, p.x, p.y);
            if (drag_->IsDragging()) pickedNode_->GetFrameList().SetValue(0.0f);
            break;
        }
        case InputEventKind::DragMove: {
            lastGestureFrame_ = frame;
            const engine::Vector2 delta = event.GetDelta();
            if (pickedNode_ != nullptr) drag_->MoveTo(*pickedNode_, delta.x, delta.y);
            break;
        }
        case InputEventKind::DragEnd:
            lastGestureFrame_ = frame;
            if (drag_->IsDragging() && pickedNode_ != nullptr) {
                ActionCounter::IncrementActionCount();
                DropPiece(*pickedNode_, drag_->GetRect(), drag_->GetStartCell());
                HapticCues::ImpactLight();
            }
            drag_->End();
            pickedNode_ = nullptr;
            break;
        case InputEventKind::AnalogPoint: {
            if (!accepting || IsDragging()) break;
            const auto* analog = dynamic_cast<const AnalogInputEvent*>(&event);
            if (analog == nullptr) break;
            const engine::Vector2 second = analog->GetSecondPosition();
            // The first analog point after a clear is just stored. Activation needs an earlier
            // point as well as enough strength, so the arrival of the pointer does not activate by
            // itself.
            if (!std::isnan(analogPointer_.x) && analog->GetValue() > AnalogActivation) {
                Activate(second.x, second.y, analog->GetSpan());
            }
            analogPointer_ = second;
            break;
        }
        case InputEventKind::AnalogClear:
            analogPointer_ = {NaN, NaN};
            break;
        default:
            break;
    }
    // Comes after the event has been dealt with, so the dragged panel follows the new position at
    // once. Hover and lift are then worked out from the same state.
    if (IsDragging()) FollowDrag();
    UpdateHover();
    UpdateLift();
}

void SceneController::ShowBusyIndicator(float x, float y) {
    const CellCoord cell = layout_->CellAt(*this, {x, y});
    if (cell.IsUnset()) return;
    SceneNode* node = FindNode(cells_->TopAt(cell));
    // The indicator belongs to a panel that is not settled yet; a settled one can react to the tap
    // directly.
    if (node == nullptr || node->IsSettled() || mode_ == SceneMode::Closeup) return;
    const engine::Rect r = CellRect(cell);
    const engine::Vector2 centre = r.center();
    // A point up and to the left of the middle of the cell: for a cell of 100 by 100 at (0, 0),
    // the centre is (50, 50) and the corner (15, 15).
    const engine::Vector2 corner(centre.x - 0.35f * r.width, centre.y - 0.35f * r.height);
    engine::Vector2 screen;
    BoardToScreen(corner, screen);
    SceneShell::ShowFadeIndicator(screen.x, screen.y);
    lastGestureFrame_ = engine::Time::frameCount();
}

// Handles a tap at a board point. A hotspot within the limit is activated and its panel focused.
// Failing that, the panel is nudged, with a sound and a haptic if the option is on. A busy or
// unsettled panel swallows the tap.
void SceneController::Activate(float x, float y, double limit) {
    ISceneShell* shell = SceneShell::Get();
    auto play = [shell](RandomClipPlayer* (ISceneShell::*sound)() const) {
        if (shell != nullptr) shell->PlayUiSound((shell->*sound)());
    };
    const CellCoord cell = layout_->CellAt(*this, {x, y});
    SceneNode* node = cell.IsSet() ? FindNode(cells_->TopAt(cell)) : nullptr;
    if (node != nullptr) {
        const engine::Rect r = CellRect(cell);
        // Panels work in coordinates that start at their own cell's corner, so the cell's origin
        // is taken off the board point.
        const engine::Vector2 local(x - r.x, y - r.y);
        if (node->IsBusy() || !node->IsSettled()) return;
        const double reach =
            TuningValues::UnlimitedHotspotReach ? std::numeric_limits<float>::max() : limit;
        if (HotspotElement* hotspot = node->HitTestHotspot(local.x, local.y, reach)) {
            node->ActivateHotspot(hotspot);
            SetFocusNode(node);
            return;
        }
        node->StartNudge(local.x, local.y);
        if (!SettingsValues::GetOption()) return;
        if (node->IsSettled()) {
            const bool hint = node->FindHotspot(HintHotspotKind) != nullptr;
            play(hint ? &ISceneShell::TapHintSound : &ISceneShell::TapSound);
            if (hint) HapticCues::ImpactLight();
        } else {
            play(&ISceneShell::IndicatorSound);
        }
        return;
    }
    // Beside the panels: every panel is nudged.
    bool hint = false;
    for (int row = 0; row < cells_->GetRows(); ++row) {
        for (int col = 0; col < cells_->GetCols(); ++col) {
            SceneNode* each = FindNode(cells_->TopAt(row, col));
            if (each == nullptr) continue;
            const engine::Rect r = CellRect(CellCoord(static_cast<float>(row), static_cast<float>(col)));
            // Each panel gets the same board point in its own coordinates, which may lie outside
            // it. For a tap at (150, 50), a panel at the origin receives (150, 50) and one whose
            // cell starts at x 100 receives (50, 50). An empty cell counts as beside the panels
            // too.
            each->StartNudge(x - r.x, y - r.y);
            if (each->FindHotspot(HintHotspotKind) != nullptr) hint = true;
        }
    }
    if (!SettingsValues::GetOption()) return;
    play(hint ? &ISceneShell::TapHintSound : &ISceneShell::TapSound);
    if (hint) HapticCues::ImpactLight();
}

// Takes the top panel of a cell into the hand. It returns null, and leaves the board as it is,
// when a transition is pending, the cell is empty or the panel is not settled.
SceneNode* SceneController::PickUp(CellCoord cell) {
    if (!pending_.empty()) return nullptr;
    NodeDefinition* top = cells_->TopAt(cell);
    if (top == nullptr) return nullptr;
    SceneNode* node = FindNode(top);
    if (node == nullptr || !node->IsSettled()) return nullptr;
    soundDirector_->PlayEvent(PickUpSoundEvent);
    SceneNode* picked = nullptr;
    // A panel holding an attached one stays; the attached one is dragged.
    SceneNode* attached = FindNode(AttachTargetOf(*node));
    if (attached != nullptr) {
        attached->Initialise();
        // PlaceNode cleared the placed mark when it attached this panel. It is set again now that
        // the panel leaves its holder, which keeps the cell.
        attached->SetPlaced(true);
        node->RemoveAttached(attached);
        NotifyBoardChanged();
        picked = attached;
    } else {
        // True lets a panel contained in this one take over the cell as the outer one is lifted
        // away.
        UnplaceNode(*node, true, false);
        picked = node;
    }
    SetFocusNode(picked);
    return picked;
}

bool SceneController::IsDragging() const { return drag_ != nullptr && drag_->IsDragging(); }

bool SceneController::IsMoving() const {
    if (IsDragging()) return true;
    // Counts running transitions alone. One that has ended but not landed is no movement here,
    // though it still keeps HandleGesture from accepting a new gesture.
    return std::any_of(pending_.begin(), pending_.end(),
                       [](const std::unique_ptr<ViewTransition>& t) { return t->IsRunning(); });
}

void SceneController::NotifyBoardChanged() {
    listeners_.ForEachLive([&](ISceneListener* l) { l->OnBoardChanged(*this); });
}

void SceneController::FocusFirstEmptyCell() {
    // On a full board there is no such cell, and the focus cell stays where it was.
    const CellCoord cell = cells_->FirstEmpty();
    if (cell.IsSet()) SetFocusCell(cell);
}

void SceneController::FollowDrag() {
    SceneNode* picked = pickedNode_;
    if (picked == nullptr) return;
    const engine::Rect rect = drag_->GetRect();
    NodeView* view = picked->GetView();
    engine::Transform* root = SceneObjects::LayoutRoot();
    // A view that hangs directly under the layout root is not moved through its board rectangle;
    // the screen is pointed at the drag rectangle instead.
    if (view != nullptr && root != nullptr && view->transform()->parent() == root) {
        if (ScreenLayout* screen = SceneShell::ScreenLayout()) screen->FocusRect(rect);
        return;
    }
    const engine::Vector2 p = BoardPositionOfRect(rect);
    picked->SetBoardRect(false, p.x, p.y, rect);
    picked->GetFrameList().SetValue(drag_->GetSteps());
}

// Decides where a released panel goes: the cell under its centre, or the nearest one if it was let
// go outside the grid. An occupant it can nest with stays. Any other occupant is sent to the start
// cell, and if it cannot move, the dragged panel returns there itself.
void SceneController::DropPiece(SceneNode& node, engine::Rect dragRect, CellCoord startCell) {
    hintOverlay_->Stop();
    const engine::Vector2 centre = dragRect.center();
    CellCoord target = layout_->CellAt(*this, centre);
    if (target.IsUnset()) target = layout_->NearestCell(*this, centre);
    NodeDefinition* occupant = cells_->TopAt(target);
    ViewTransition* swap = nullptr;
    if (occupant != nullptr && !CanNest(node.GetDefinition(), occupant)) {
        if (SceneNode* other = FindNode(occupant)) swap = SwapOut(*other, startCell);
        if (swap == nullptr) target = startCell;
    }
    auto drop = std::make_unique<ViewTransition>(0, &node, dragRect, CellRect(target), target.ToVector2(),
                                                 startCell.ToVector2());
    // Both halves of a swap last equally long, so the two panels arrive together.
    if (swap != nullptr) drop->SetDuration(swap->Duration());
    StartTransition(std::move(drop), false);
}

ViewTransition* SceneController::SwapOut(SceneNode& occupant, CellCoord destination) {
    // Moves an occupant out of the way only if it is settled, lies alone in its cell and does not
    // carry flag 5. A null result tells DropPiece to send the dragged panel back.
    if (!occupant.IsSettled() || GetCellOccupantOf(occupant.GetDefinition()) != nullptr || occupant.HasFlag(5)) {
        return nullptr;
    }
    const CellCoord origin = GetCellOf(occupant.GetDefinition());
    if (origin.IsUnset()) return nullptr;
    // A dragged panel may have come from no cell, for instance when it was in flight before. The
    // occupant then goes to the first empty cell, and without one there is no swap.
    if (destination.IsUnset()) destination = cells_->FirstEmpty();
    if (destination.IsUnset()) return nullptr;
    UnplaceIfPlaced(occupant, false, false);
    auto swap = std::make_unique<ViewTransition>(2, &occupant, CellRect(origin), CellRect(destination),
                                                 destination.ToVector2(), origin.ToVector2());
    ViewTransition* started = swap.get();
    StartTransition(std::move(swap), true);
    return started;
}

// Looks for transitions whose destination has meanwhile been taken by a panel they cannot nest
// with, and sends them back to where they came from. It runs before landing, because PlaceNode
// would otherwise stack the two panels.
void SceneController::RetargetBlocked() {
    retargeted_.clear();
    for (std::size_t i = 0; i < pending_.size();) {
        ViewTransition& t = *pending_[i];
        SceneNode* node = t.GetNode();
        // A transition's start vector holds the cell it lands in and its end vector the cell it
        // came from, in the order DropPiece and SwapOut pass them.
        const CellCoord destination = ToCell(t.GetStartVector());
        NodeDefinition* top = cells_->TopAt(destination);
        if (t.GetKind() == 5 || node == nullptr || top == nullptr || CanNest(node->GetDefinition(), top)) {
            ++i;
            continue;
        }
        CellCoord origin = ToCell(t.GetEndVector());
        // If both are the same cell, going back would end at the same obstacle, so the first empty
        // cell is tried instead.
        if (SameCell(origin, destination)) origin = cells_->FirstEmpty();
        if (origin.IsUnset()) {
            // No cell to go to: the panel goes on to its destination and
            // lands on top of its stack rather than nowhere.
            ++i;
            continue;
        }
        auto redirect = std::make_unique<ViewTransition>(0, node, t.GetRect(), CellRect(origin), origin.ToVector2(),
                                                         origin.ToVector2());
        redirect->Start();
        // Kept in a separate list until the loop is over, so that a redirected transition is not
        // examined again in the same pass.
        retargeted_.push_back(std::move(redirect));
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (auto& redirect : retargeted_) pending_.push_back(std::move(redirect));
    retargeted_.clear();
}

// Run on each tick before the tweens advance. It redirects blocked transitions, steps the drag,
// and puts the panels of finished transitions into their cells. The focus rectangle grows to cover
// the drag and the transitions seen so far, so the screen is shown an area with the moving panels
// in it.
void SceneController::LandTransitions() {
    RetargetBlocked();
    RectD focus = RectD::Empty;
    if (IsDragging() && pickedNode_ != nullptr) {
        if (drag_->CanStep() || pickedNode_->HasUnregisteredLayers()) {
            drag_->Step();
            FollowDrag();
            focus = RectD::FromRect(drag_->GetRect());
        }
    }
    landed_.clear();
    for (std::size_t i = 0; i < pending_.size();) {
        ViewTransition& t = *pending_[i];
        RectD r = RectD::FromRect(t.GetRect());
        if (SceneNode* node = t.GetNode()) {
            const engine::Rect frame =
                node->GetFrameList().GetFrameRect(engine::TruncToInt(r.x), engine::TruncToInt(r.y));
            if (RectD::FromRect(frame).IsNotEmpty()) r.Encapsulate(frame);
        }
        if (focus.IsEmpty()) {
            focus = r;
        } else {
            focus.Encapsulate(r);
        }
        if (t.IsRunning()) {
            SceneNode* node = t.GetNode();
            NodeView* view = node != nullptr ? node->GetView() : nullptr;
            if (view != nullptr) {
                if (auto* screen = view->GetComponentInParent<ScreenLayout>()) screen->FocusRect(focus.ToRect());
            }
            ++i;
            continue;
        }
        // Finished transitions are first moved out of the pending list and landed afterwards.
        // Landing updates the hover and notifies listeners, which must not find these still
        // pending or change the list while this loop indexes it.
        landed_.push_back(std::move(pending_[i]));
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const auto& t : landed_) {
        SceneNode* node = t->GetNode();
        const CellCoord destination = ToCell(t->GetStartVector());
        if (node != nullptr) {
            // A lifted panel lands with the sound although its transition is not of kind 0.
            // Clearing the pointer first permits the next lift.
            if (node == liftedNode_) {
                liftedNode_ = nullptr;
                Land(*node, true, destination);
            } else {
                Land(*node, t->GetKind() == 0, destination);
            }
        }
        // Remembers the cell of a drop, so that UpdateLift does not raise the panel again at once
        // while the pointer still rests on it.
        if (t->GetKind() == 0) lastLiftCell_ = destination;
    }
    landed_.clear();
    UpdateHover();
}

void SceneController::Land(SceneNode& node, bool playSound, CellCoord cell) {
    if (cell.IsUnset()) return;
    PlaceNode(node, cell);
    if (playSound) soundDirector_->PlayEvent(5);
}

// Shows a panel that is already entered in the cells: the view is fitted to the cell and added to
// the board again, and the panel is given its position, its placed mark and its initialisation.
void SceneController::LayOutInCell(SceneNode& node, CellCoord cell) {
    if (NodeView* view = node.GetView()) {
        layout_->Place(*this, *view, cell);
        RemoveChild(view);
        AddChild(view);
    }
    const engine::Vector2 p = BoardPositionOfCell(cell.x, cell.y);
    node.SetBoardPosition(true, p.x, p.y);
    node.SetPlaced(true);
    node.Initialise();
}

// Puts a panel into a cell with one of three results. If it can contain the occupant, it takes the
// occupant in and stands in its place. If the occupant can have it attached, it joins that panel
// and gets no cell. Otherwise it goes on top of the stack. A panel that already has a cell is left
// alone.
void SceneController::PlaceNode(SceneNode& node, float x, float y) {
    NodeDefinition* definition = node.GetDefinition();
    if (HasCell(definition)) return;
    const CellCoord cell(x, y);
    NodeDefinition* occupant = cells_->TopAt(cell);
    SceneNode* other = FindNode(occupant);
    if (occupant != nullptr) {
        if (CanContain(node, occupant)) {
            if (other != nullptr) other->SetPlaced(false);
            // The occupant must leave the cell before the new panel is pushed; otherwise it would
            // be both in the stack and inside its holder.
            cells_->Remove(occupant);
            if (other != nullptr) {
                node.AddContained(other);
                if (NodeView* view = other->GetView()) RemoveChild(view);
            }
        } else if (other != nullptr && CanAttachTo(definition, *other)) {
            node.SetPlaced(false);
            other->AddAttached(&node);
            if (SameCell(cell, focusCell_)) FocusFirstEmptyCell();
            UpdateHover();
            NotifyBoardChanged();
            return;
        }
    }
    cells_->Push(definition, cell);
    LayOutInCell(node, cell);
    if (SameCell(cell, focusCell_)) FocusFirstEmptyCell();
    UpdateHover();
    NotifyBoardChanged();
}

// Takes a panel out of its cell and shows what comes next there. With the first flag true and a
// contain relation held, the contained panel is pushed onto the cell and released; otherwise it
// travels along and the panel below shows. A panel without a cell just loses its view from the
// board.
void SceneController::UnplaceNode(SceneNode& node, bool letContainedTakeCell, bool clearPlaced) {
    if (NodeView* view = node.GetView()) RemoveChild(view);
    NodeDefinition* definition = node.GetDefinition();
    const CellCoord cell = cells_->Remove(definition);
    if (cell.IsUnset()) return;
    if (Log().IsEnabled()) Log().Log("Scene: " + definition->GetPath(1) + " leaves " + cell.ToString());
    NodeDefinition* below = cells_->TopAt(cell);
    NodeDefinition* next = below;
    bool released = false;
    if (letContainedTakeCell) {
        if (NodeDefinition* contained = ContainTargetOf(node)) {
            cells_->Push(contained, cell);
            next = contained;
            released = true;
        }
    }
    if (clearPlaced) node.SetPlaced(false);
    if (next != nullptr) {
        if (SceneNode* shown = FindNode(next)) {
            LayOutInCell(*shown, cell);
            // Released after it has its cell and layout, so it passes from the holder to the board
            // without belonging to neither.
            if (released) node.RemoveContained(shown);
        }
    }
    UpdateHover();
    NotifyBoardChanged();
}

void SceneController::UnplaceIfPlaced(SceneNode& node, bool letContainedTakeCell, bool clearPlaced) {
    if (HasCell(node.GetDefinition())) UnplaceNode(node, letContainedTakeCell, clearPlaced);
}

// Tells in advance whether PlaceNode would join the two instead of stacking them. It makes the
// same two tests: the moving panel may contain the occupant, or the occupant may have the moving
// one attached. Should PlaceNode's rules change, this must change with them, or drops and
// redirects will decide differently from landing.
bool SceneController::CanNest(const NodeDefinition* moving, const NodeDefinition* occupant) {
    SceneNode* movingNode = FindNode(moving);
    if (movingNode != nullptr && CanContain(*movingNode, occupant)) return true;
    SceneNode* occupantNode = FindNode(occupant);
    return occupantNode != nullptr && CanAttachTo(moving, *occupantNode);
}

bool SceneController::CanContain(SceneNode& node, const NodeDefinition* occupant) {
    // Performable relations say what could be joined now; ContainTargetOf and AttachTargetOf ask
    // for the relations already held. The first is for placing a panel, the second for taking one
    // apart.
    for (RelationElement* relation : rules_->GetPerformableRelations(node)) {
        if (relation->GetKind() == RelationKind::Contain && ContentElement::SameElement(relation->GetTarget(), occupant)) {
            return true;
        }
    }
    return false;
}

bool SceneController::CanAttachTo(const NodeDefinition* moving, SceneNode& occupant) {
    for (RelationElement* relation : rules_->GetPerformableRelations(occupant)) {
        if (relation->GetKind() == RelationKind::Attach && ContentElement::SameElement(relation->GetTarget(), moving)) {
            return true;
        }
    }
    return false;
}

NodeDefinition* SceneController::ContainTargetOf(SceneNode& node) {
    for (RelationElement* relation : rules_->GetHeldRelations(node)) {
        if (relation->GetKind() == RelationKind::Contain) return relation->GetTarget();
    }
    return nullptr;
}

NodeDefinition* SceneController::AttachTargetOf(SceneNode& node) {
    for (RelationElement* relation : rules_->GetHeldRelations(node)) {
        if (relation->GetKind() == RelationKind::Attach) return relation->GetTarget();
    }
    return nullptr;
}

// ---- Pointer, hover, lift and zoom --------------------------------------------------

engine::Vector2 SceneController::BoardPositionOfRect(const engine::Rect& r) const {
    const float sx = r.width / cellSize_.x;
    const float sy = r.height / cellSize_.y;
    const engine::Rect g = TransformUtil::ScaleRectAboutCenter(layout_->GetGridRect(*this), sx, sy);
    const float cw = static_cast<float>(engine::TruncToInt(g.width / static_cast<float>(layout_->GetCols())));
    const float ch = static_cast<float>(engine::TruncToInt(g.height / static_cast<float>(layout_->GetRows())));
    return {static_cast<float>(engine::TruncToInt(r.y - g.y)) / ch,
            static_cast<float>(engine::TruncToInt(r.x - g.x)) / cw};
}

engine::Vector2 SceneController::BoardPositionOfCell(float x, float y) const {
    return BoardPositionOfRect(CellRect(CellCoord(x, y)));
}

// Works out the hovered cell and panel from scratch, and from them the pointer kind. It is called
// after whatever may change what lies under the pointer, as the pointer can rest while the board
// moves beneath it.
void SceneController::UpdateHover() {
    hoveredCell_ = CellCoord::Unset;
    engine::Vector2 local{NaN, NaN};
    SceneNode* under = nullptr;
    // During a drag or a running transition nothing counts as hovered. The former panel then loses
    // its focus point, and listeners are told that the hover is gone.
    if (!IsMoving()) {
        const engine::Vector2 pointer = std::isnan(analogPointer_.x) ? lastPointer_ : analogPointer_;
        hoveredCell_ = layout_->CellAt(*this, pointer);
        if (hoveredCell_.IsSet()) {
            const engine::Rect cell = CellRect(hoveredCell_);
            local = {pointer.x - cell.x, pointer.y - cell.y};
            under = FindNode(cells_->TopAt(hoveredCell_));
        }
    }
    if (under != hoveredNode_) {
        if (hoveredNode_ != nullptr) hoveredNode_->SetFocusPoint(NaN, NaN);
        hoveredNode_ = under;
        listeners_.ForEachLive([&](ISceneListener* l) { l->OnHoverChanged(*this, under); });
    }
    if (hoveredNode_ != nullptr && hoveredNode_->IsShownInCell()) hoveredNode_->SetFocusPoint(local.x, local.y);

    int kind = 0;
    if (GetHost() != nullptr) {
        // The order of these cases is the priority: a drag wins over everything, an unsettled
        // panel shows busy even over a hotspot, and the grab hint for a resting panel appears in
        // board mode alone. Without a host the kind stays 0.
        if (IsDragging()) {
            kind = CursorGrab;
        } else if (hoveredNode_ == nullptr || std::isnan(local.x)) {
            kind = 0;
        } else if (!hoveredNode_->IsSettled()) {
            kind = CursorBusy;
        } else if (hoveredNode_->IsShownInCell() &&
                   hoveredNode_->HitTestHotspot(local.x, local.y, 0.0) != nullptr) {
            kind = CursorPoint;
        } else if (mode_ == SceneMode::Board) {
            kind = CursorGrab;
        }
    }
    pointerKind_ = kind;
    SceneShell::NotifyNoOp(kind);
}

void SceneController::UpdateLift() {
    // Lifting needs scene flag 7, and one panel is lifted at a time.
    if (sceneFlags_.count(7) == 0 || liftedNode_ != nullptr) return;
    if (hoveredCell_.IsSet() && hoveredNode_ != nullptr) {
        // The panel here was lifted or dropped last and is not lifted again while the pointer
        // stays. Once the pointer rests on an empty cell, an unlocked panel or nothing, the last
        // line forgets the cell, and coming back lifts the panel anew.
        if (SameCell(hoveredCell_, lastLiftCell_)) return;
        if (hoveredNode_->IsLocked()) {
            lastLiftCell_ = hoveredCell_;
            Lift(*hoveredNode_);
            return;
        }
    }
    lastLiftCell_ = CellCoord::Unset;
}

void SceneController::Lift(SceneNode& node) {
    // Cell and rectangle are read before the panel is unplaced, since afterwards it has no cell to
    // ask for. The transition starts and ends at the same place, so the panel comes down where it
    // was.
    const CellCoord cell = GetCellOf(node.GetDefinition());
    const engine::Rect r = CellRect(cell);
    UnplaceIfPlaced(node, true, false);
    liftedNode_ = &node;
    StartTransition(std::make_unique<ViewTransition>(1, &node, r, r, cell.ToVector2(), cell.ToVector2()), true);
}

void SceneController::CancelZoom() {
    if (zoomedNodes_.empty()) return;
    // The list is emptied together with the zoom cell. A set zoom cell makes the coordinate
    // conversions go through the zoom view, so the two must change together.
    zoomedNodes_.clear();
    zoomCell_ = CellCoord::Unset;
    if (ScreenLayout* screen = SceneShell::ScreenLayout()) screen->ZoomOut();
}

void SceneController::ToggleZoom(engine::Vector2 board) {
    if (!PlatformInfo::IsDefaultDevice()) return;
    const CellCoord cell = layout_->CellAt(*this, board);
    if (cell.IsUnset() || cells_->CountAt(cell) == 0) return;
    const BoardCell::Occupants& stack = cells_->OccupantsAt(cell);
    SceneNode* top = FindNode(stack.front());
    // The front of the stack is the top panel. If it is among those already zoomed, the gesture
    // leaves the zoom; otherwise the zoom moves to this cell, unless the screen is still
    // animating.
    if (top != nullptr && std::find(zoomedNodes_.begin(), zoomedNodes_.end(), top) != zoomedNodes_.end()) {
        CancelZoom();
    } else {
        ScreenLayout* screen = SceneShell::ScreenLayout();
        if (screen != nullptr && screen->IsAnimating()) return;
        CancelZoom();
        // A copy: zooming changes nothing in the cells, but the stack is
        // the board's own.
        const std::vector<NodeDefinition*> definitions(stack.begin(), stack.end());
        ZoomInto(definitions, cell);
    }
    HapticCues::ImpactLight();
}

void SceneController::ZoomInto(const std::vector<NodeDefinition*>& definitions, CellCoord cell) {
    ScreenLayout* screen = SceneShell::ScreenLayout();
    if (screen != nullptr && screen->IsAnimating()) return;
    zoomedNodes_.clear();
    for (NodeDefinition* definition : definitions) {
        if (SceneNode* node = FindNode(definition)) zoomedNodes_.push_back(node);
    }
    if (zoomedNodes_.empty()) {
        zoomCell_ = CellCoord::Unset;
        if (screen != nullptr) screen->ZoomOut();
        return;
    }
    zoomCell_ = cell;
    const std::vector<IViewedPanel*> zoomed(zoomedNodes_.begin(), zoomedNodes_.end());
    // The state is stored before the screen is asked and withdrawn if the screen is missing or
    // refuses, so a failed zoom does not redirect the coordinates.
    if (screen == nullptr || !screen->ZoomIn(zoomed, transform(), cell)) {
        zoomedNodes_.clear();
        zoomCell_ = CellCoord::Unset;
    }
}

// Turns a screen point into a board point and returns whether it went through the zoom view.
// Screen y grows upwards and board y downwards, hence the flip. With the zoom view at the origin,
// 400 by 400, showing a 100 by 100 cell at (100, 0), the screen point (200, 300) becomes (150,
// 25).
bool SceneController::ScreenToBoard(engine::Vector2 screen, engine::Vector2& board) const {
    if (zoomCell_.IsSet()) {
        if (const engine::Rect zoom = ZoomViewScreenRect(); zoom.Contains(screen)) {
            const engine::Rect c = CellRect(zoomCell_);
            board = {c.x + c.width * (screen.x - zoom.x) / zoom.width,
                     c.y + c.height - c.height * (screen.y - zoom.y) / zoom.height};
            return true;
        }
    }
    engine::Vector2 p0;
    engine::Vector2 p2;
    ScreenCorners(*static_cast<const engine::RectTransform*>(transform()), p0, p2);
    const engine::Rect own = static_cast<const engine::RectTransform*>(transform())->rect();
    engine::Vector2 v = screen - p0;
    const engine::Vector2 d = p2 - p0;
    v.y = d.y - v.y;
    board = {v.x * own.width / d.x, v.y * own.height / d.y};
    return false;
}

// The inverse of ScreenToBoard. With the same zoom view and cell as there, the board point (150,
// 25) goes back to (200, 300). A point outside the zoomed cell is converted by the controller's
// own rectangle, and false is returned.
bool SceneController::BoardToScreen(engine::Vector2 board, engine::Vector2& screen) const {
    if (zoomCell_.IsSet()) {
        const engine::Rect c = CellRect(zoomCell_);
        if (c.Contains(board)) {
            const engine::Rect zoom = ZoomViewScreenRect();
            screen = {zoom.x + zoom.width / c.width * (board.x - c.x),
                      zoom.y - zoom.height / c.height * (board.y - c.y - c.height)};
            return true;
        }
    }
    engine::Vector2 p0;
    engine::Vector2 p2;
    ScreenCorners(*static_cast<const engine::RectTransform*>(transform()), p0, p2);
    const engine::Rect own = static_cast<const engine::RectTransform*>(transform())->rect();
    const engine::Vector2 d = p2 - p0;
    engine::Vector2 v(board.x * d.x / own.width, board.y * d.y / own.height);
    v.y = d.y - v.y;
    screen = v + p0;
    return false;
}

// Finds the hotspot under a screen point and gives the screen position of its area. A busy or
// unsettled panel, or one without a view, yields none; the out value is then (0, 0), so callers
// should go by the returned pointer.
HotspotElement* SceneController::HotspotAt(engine::Vector2 screen, double limit,
                                           engine::Vector2& screenPoint) const {
    engine::Vector2 board;
    ScreenToBoard(screen, board);
    const CellCoord cell = layout_->CellAt(*this, board);
    if (cell.IsSet()) {
        SceneNode* node = FindNode(cells_->TopAt(cell));
        if (node != nullptr && !node->IsBusy()) {
            const engine::Rect r = CellRect(cell);
            HotspotElement* hotspot = node->HitTestHotspot(board.x - r.x, board.y - r.y, limit);
            NodeView* view = node->GetView();
            if (hotspot != nullptr && node->IsSettled() && view != nullptr) {
                const engine::Vector2 area = view->GetHotspotArea(hotspot);
                BoardToScreen({area.x + r.x, area.y + r.y}, screenPoint);
                return hotspot;
            }
        }
    }
    screenPoint = {0.0f, 0.0f};
    return nullptr;
}

HotspotElement* SceneController::HotspotAtScreenPoint(engine::Vector2 screen, double limit,
                                                      engine::Vector2& screenPoint) {
    if (const SceneController* controller = Instance()) return controller->HotspotAt(screen, limit, screenPoint);
    screenPoint = {0.0f, 0.0f};
    return nullptr;
}

void SceneController::ScreenCorners(const engine::RectTransform& rt, engine::Vector2& p0, engine::Vector2& p2) {
    engine::Vector3 corners[4];
    rt.GetWorldCorners(corners);
    // The scene camera shows the panels; without one (an overlay canvas)
    // world x and y are screen pixels.
    const engine::Camera* camera = CameraTargetSlot::CameraAt(CameraTargetSlot::Scene);
    // Corners 0 and 2 lie opposite each other, so their difference gives the width and height on
    // the screen that the conversions divide by.
    p0 = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[0]);
    p2 = engine::RectTransformUtility::WorldToScreenPoint(camera, corners[2]);
}

engine::Rect SceneController::ZoomViewScreenRect() {
    ScreenLayout* screen = SceneShell::ScreenLayout();
    const auto* rt = screen != nullptr ? dynamic_cast<const engine::RectTransform*>(screen->transform()) : nullptr;
    // Without a screen layout the view is an empty rectangle at the origin.
    if (rt == nullptr) return {0.0f, 0.0f, 0.0f, 0.0f};
    engine::Vector2 p0;
    engine::Vector2 p2;
    ScreenCorners(*rt, p0, p2);
    return {p0.x, p0.y, p2.x - p0.x, p2.y - p0.y};
}

// ---- Listeners and requests ---------------------------------------------------------

void SceneController::AddListener(ISceneListener* listener) {
    if (listener != nullptr) listeners_.Add(listener);
}

bool SceneController::RemoveListener(ISceneListener* listener) { return listeners_.Remove(listener); }

void SceneController::RequestAutosave() {
    if (mode_ == SceneMode::Ending) return;
    // Each request sets the countdown back to its full length, so a run of quick changes pushes
    // the save further off. In the ending no save is requested.
    autosaveCountdown_ = AutosaveDelayFrames;
}

// ---- The controller's listeners -----------------------------------------------------

void SceneInputListener::OnInput(InputEventSource& source, const InputEvent& event) {
    (void)source;
    controller_.HandleGesture(event);
}

void SceneTickListener::OnTick(std::int32_t tickCount, std::int64_t elapsedMs) {
    (void)tickCount;
    // Landing comes before advancing, so a transition that ends in this tick's update is shown at
    // its final position first and lands on the next tick.
    controller_.LandTransitions();
    controller_.AdvanceTweens(elapsedMs);
}

void SceneNodeWatcher::OnContentChanged(SceneNode& node) {
    (void)node;
    // New content can bring or remove hotspots and change whether the panel is settled, so the
    // hover and the pointer kind are worked out again although the pointer has not moved.
    controller_.UpdateHover();
    controller_.UpdateLift();
}

void SceneNodeWatcher::OnContentSet(SceneNode& node) {
    (void)node;
    controller_.UpdateHover();
    controller_.UpdateLift();
}

void SceneNodeWatcher::OnStatesChanged(SceneNode& node) {
    (void)node;
    controller_.UpdateHover();
    controller_.UpdateLift();
    // The conditions of the decor are evaluated by the rule board, so a state change can select
    // another decor. With the rules disabled, as during loading, none is chosen.
    controller_.UpdateDecor(true);
}

void SceneNodeWatcher::OnRelationsChanged(SceneNode& node) {
    (void)node;
    // Relations do not alter which panel lies under the pointer, so the hover is left as it is and
    // just the lift is checked.
    controller_.UpdateLift();
}

}  // namespace game
