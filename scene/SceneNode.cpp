/*
 * Keeps one panel of the scene running: the content it shows, the state values of its variables,
 * the playbacks that draw its layers, its relations and the panels it holds. A change of state
 * flows one way: ApplyStates stores the values, RefreshLayers and UpdateLayer work out which
 * drawables are visible, and ShowDrawable and HideDrawable start and stop their requests on the
 * layer stacks. Time comes in through Tick; a playback that ends comes back through
 * RequestListener to OnPlaybackFinished, which updates the tables or switches the content. Content
 * and hotspots drive each other, since SetContent may start a hotspot whose end sets content
 * again. Listeners hear of changes in the middle of these chains, so the order of steps inside
 * each method matters.
 */
#include "scene/SceneNode.h"

#include <algorithm>
#include <string>

#include "content/ContentUtil.h"
#include "content/DrawableElement.h"
#include "content/EmbeddedNodeDrawable.h"
#include "content/HotspotElement.h"
#include "content/IContentBehaviour.h"
#include "content/ITransformSource.h"
#include "content/LayerElement.h"
#include "content/NodeDefinition.h"
#include "content/ResourceRefElement.h"
#include "content/NodeStateDrawable.h"
#include "content/ReferenceDrawable.h"
#include "content/RelationElement.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/ScriptBinding.h"
#include "content/StyleElement.h"
#include "content/SwitchDrawable.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "foundation/DebugLogger.h"
#include "foundation/FixedArrayList.h"
#include "foundation/MathUtil.h"
#include "foundation/Sides.h"
#include "presentation/NodeRequest.h"
#include "presentation/NodeView.h"
#include "scene/BoardLayout.h"
#include "scene/LayerSlot.h"
#include "scene/NodeFrameList.h"
#include "scene/NodeLayerStack.h"
#include "scene/RuleBoard.h"
#include "scene/SceneController.h"

namespace game {

namespace {

// Relations are matched by ElementEqual, not by address, so two objects that it takes for the same
// relation count as one in the held and possible lists.
bool Contains(const SceneNode::RelationList& list, const RelationElement* relation) {
    return std::any_of(list.begin(), list.end(),
                       [relation](const RelationElement* r) { return ElementEqual{}(r, relation); });
}

// The layers the behaviours of one panel reported in one evaluation.
FixedArrayList<LayerElement*>& ChangedLayers() {
    // One list serves every panel, so what it holds is good only until the next EvaluateBehaviours
    // clears it. Don't keep a reference to it beyond that pass.
    static FixedArrayList<LayerElement*> layers(50);
    return layers;
}

// A static list, because GetContentRelations returns a reference and has to have something lasting
// to refer to when there is no content.
const std::vector<std::shared_ptr<RelationElement>>& NoRelations() {
    static const std::vector<std::shared_ptr<RelationElement>> empty;
    return empty;
}

const std::set<int>& NoSides() {
    static const std::set<int> empty;
    return empty;
}

std::string NameOf(const ContentElement* element) {
    return element != nullptr ? element->GetPath(1) : std::string("(none)");
}

}  // namespace

DebugLogger& SceneNode::Logger() {
    static DebugLogger& logger = DebugLogger::ForType<SceneNode>();
    return logger;
}

// ---- Construction ------------------------------------------------------------------

SceneNode::SceneNode(NodeDefinition& definition, SceneController& controller, float cellWidth,
                     float cellHeight)
    : controller_(&controller),
      definition_(&definition),
      mainStack_(std::make_unique<NodeLayerStack>(cellWidth, cellHeight)),
      requestListener_(*this),
      neighbourListener_(*this),
      tickListener_(*this) {
    // The main stack goes in first and the slots' stacks follow. The list holds plain pointers;
    // mainStack_ and slots_ own the stacks, and as each slot is allocated on its own, the pointers
    // stay good while slots_ grows.
    stacks_.push_back(mainStack_.get());
    elementsByType_.clear();
    // The index has to be filled before the first CollectOfType below. InitStates,
    // ApplyDrawableConditions and the destructor later read the same index instead of walking the
    // definition again.
    definition.IndexByType(elementsByType_);
    ownRelations_ = ContentUtil::CollectOfType<RelationElement>(elementsByType_);
    view_ = NodeView::Create(&controller, definition.GetName(), this, &controller.GetTicker(), cellWidth,
                             cellHeight);
    ticker_ = &controller.GetTicker();
    // From here on the panel is ticked; DestroyView takes the listener off again.
    ticker_->AddListener(&tickListener_);
    // A reference drawable that shows a scene content draws it through a
    // layer slot of its own, whose stack takes the panel's playbacks.
    for (ReferenceDrawable* reference : ContentUtil::CollectOfType<ReferenceDrawable>(elementsByType_)) {
        // A reference without a target gets no slot, and its binding is left alone.
        if (reference->GetTargetElement() == nullptr) continue;
        slots_.push_back(std::make_unique<LayerSlot>(cellWidth, cellHeight));
        stacks_.push_back(&slots_.back()->GetStack());
        reference->SetBinding(slots_.back().get());
    }
}

// Unties the panel from everything that may live longer: content drawables, held panels, the
// hotspot's path, the ticker. The panels in contained_ must still exist at this point, because
// ClearContained calls each of them to take its listener off.
SceneNode::~SceneNode() {
    // The embedded-node drawables outlive the panel with the content.
    for (EmbeddedNodeDrawable* drawable : ContentUtil::CollectOfType<EmbeddedNodeDrawable>(elementsByType_)) {
        // Only a binding that still points here is cleared; the drawable may have been bound to
        // another panel since.
        if (drawable->GetBinding() == this) drawable->SetBinding(nullptr);
    }
    for (ReferenceDrawable* reference : ContentUtil::CollectOfType<ReferenceDrawable>(elementsByType_)) {
        for (const auto& slot : slots_) {
            // The slots are destroyed with the panel, so a reference drawable still bound to one
            // of them would be left with a dangling pointer.
            if (reference->GetBinding() == slot.get()) reference->SetBinding(nullptr);
        }
    }
    ClearContained();
    // The tween is part of the hotspot's content and stays behind; without this it would go on
    // calling a listener that is a member of this panel.
    SetHotspotTween(nullptr, false);
    DestroyView();
}

// Takes effect once. SetContent also sets initialised_ when there is a view, so a panel that was
// given content before this call keeps that content and skips the defaults here.
void SceneNode::Initialise() {
    if (initialised_) return;
    RefreshLayers(nullptr);
    SetContent(definition_->ResolveInitialContent());
    InitStates();
    initialised_ = true;
}

// May be called more than once: the first call nulls ticker_ and resets view_, and later calls
// find nothing to do. Afterwards GetView gives null, which the methods here test for before they
// touch the view.
void SceneNode::DestroyView() {
    // A panel without a view draws nothing and must not be ticked any more:
    // the ticker would otherwise keep calling a panel that is going.
    if (ticker_ != nullptr) {
        ticker_->RemoveListener(&tickListener_);
        ticker_ = nullptr;
    }
    if (NodeView* view = view_.Get()) {
        view->Dispose();
        engine::Object::Destroy(view->gameObject());
    }
    view_.Reset();
}

void SceneNode::AddListener(ISceneNodeListener* listener) {
    if (listener != nullptr) listeners_.Add(listener);
}

void SceneNode::RemoveListener(ISceneNodeListener* listener) {
    listeners_.Remove(listener);
}

template <class Notify>
void SceneNode::NotifyListeners(Notify&& notify) {
    listeners_.ForEachAsBegun([&](ISceneNodeListener* listener) { notify(*listener); });
}

// ---- Content -----------------------------------------------------------------------

ContentElement* SceneNode::GetCurrentContent() {
    // This getter may rewrite content_. Both conversions can happen in one call: a resource
    // reference becomes its definition, which the next test then turns into the initial content.
    // Content of another panel gives null, but content_ still holds it.
    if (content_ == nullptr) return nullptr;
    // Content of another panel is never shown.
    if (!ContentElement::SameElement(ContentUtil::FindAncestor<NodeDefinition>(content_), definition_)) {
        return nullptr;
    }
    // A reference to the panel's resource stands for its definition, and a
    // definition for its initial content; what it resolves to is kept.
    if (auto* reference = dynamic_cast<ResourceRefElement*>(content_)) content_ = reference->GetParentDefinition();
    if (auto* definition = dynamic_cast<NodeDefinition*>(content_)) {
        content_ = definition->ResolveInitialContent();
    }
    return content_;
}

SceneContentElement* SceneNode::GetContentAncestor() {
    // While a hotspot plays, the panel is between two contents and counts as having none, so
    // GetContentRelations is empty for that time too. The call also resolves content_ before the
    // next line reads it.
    if (GetCurrentContent() == nullptr || busy_) return nullptr;
    return ContentUtil::FindAncestor<SceneContentElement>(content_);
}

const std::vector<std::shared_ptr<RelationElement>>& SceneNode::GetContentRelations() {
    SceneContentElement* ancestor = GetContentAncestor();
    return ancestor != nullptr ? ancestor->GetListG() : NoRelations();
}

// Swaps the content and everything that hangs on it: main request, view transform, hotspot tween
// and offered hotspots. The last step may start an automatic hotspot, which calls SetContent again
// from inside, so on return the panel may already show something else. If A offers a hotspot of
// kind 0 with target B and a duration percent of 0, SetContent(A) ends with B shown.
void SceneNode::SetContent(ContentElement* element) {
    content_ = element;
    ContentElement* shown = GetCurrentContent();
    // The listener comes off before the pointer is dropped, so that an old request kept alive
    // elsewhere can't report to this panel any more.
    if (mainRequest_ != nullptr) mainRequest_->RemoveListener(&requestListener_);
    mainRequest_ = nullptr;
    mainStack_->SetMainRequest(nullptr);
    auto* drawable = dynamic_cast<DrawableElement*>(shown);
    // Only a drawable whose direct parent is a layer gets a main request; for other content the
    // main stack is left with none.
    if (drawable != nullptr && dynamic_cast<LayerElement*>(drawable->GetParent()) != nullptr) {
        mainRequest_ = std::make_shared<NodeRequest>(drawable, 0);
        mainRequest_->SetOffset(boardPosition_.ToVector2());
        mainStack_->SetMainRequest(mainRequest_);
        mainRequest_->AddListener(&requestListener_);
    }
    // Has to come before the hotspot tween is started: a move tween sets its own view in OnStart,
    // and this call would overwrite it if it ran later.
    UpdateViewTransform();
    SetHotspotTween(nullptr, false);
    if (auto* hotspot = dynamic_cast<HotspotElement*>(shown)) {
        // busy_ decides whether the tween starts or is merely attached. A caller who wants the
        // hotspot to play must set busy_ first, as ActivateHotspot does.
        SetHotspotTween(hotspot, busy_);
        NotifyListeners([this](ISceneNodeListener& l) { l.OnPlacementChanged(*this); });
    }
    // Without a view the content is stored, but OnContentSet and OnContentChanged are not sent,
    // initialised_ stays as it was and no automatic hotspot starts from here.
    if (view_ != nullptr && mainStack_ != nullptr) {
        mainStack_->SetContent(element);
        NotifyListeners([this](ISceneNodeListener& l) { l.OnContentSet(*this); });
        initialised_ = true;
        NotifyListeners([this](ISceneNodeListener& l) { l.OnContentChanged(*this); });
        // The hotspots are worked out after the listeners have run, so a condition that depends on
        // what they changed is judged on the new situation.
        UpdateHotspots();
        StartFirstAutomaticHotspot();
    }
}

// Looks at content_ as stored, without resolving it. The result is null when the content is
// neither a hotspot nor a drawable with a main request.
ITween* SceneNode::GetActivePlayback() const {
    if (dynamic_cast<HotspotElement*>(content_) != nullptr) return hotspotTween_;
    return mainRequest_.get();
}

void SceneNode::UpdateViewTransform() {
    transformSource_ = nullptr;
    ContentElement* shown = GetCurrentContent();
    SceneContentElement* source = nullptr;
    if (auto* hotspot = dynamic_cast<HotspotElement*>(shown)) {
        source = hotspot->GetPath().GetSource();
    } else {
        source = ContentUtil::FindAncestor<SceneContentElement>(content_);
    }
    // With no source, transformSource_ stays null and the main stack keeps the view it had.
    if (source == nullptr) return;
    transformSource_ = &SceneContentElement::GetTransformSource(source);
    mainStack_->SetView(transformSource_->GetMatrix(), transformSource_->GetBounds());
}

// Replaces the hotspot tween the panel listens to; a null hotspot only detaches. The old tween is
// not stopped here, it merely no longer reports to this panel.
void SceneNode::SetHotspotTween(HotspotElement* hotspot, bool start) {
    if (hotspotTween_ != nullptr) hotspotTween_->RemoveListener(&requestListener_);
    hotspotTween_ = nullptr;
    if (hotspot == nullptr) return;
    hotspotTween_ = &hotspot->GetPath();
    hotspotTween_->AddListener(&requestListener_);
    if (start) {
        // Rewinds first, so a hotspot that was played before runs from its beginning again.
        hotspotTween_->SetProgress(0.0f);
        hotspotTween_->Start();
    }
}

// ---- State -------------------------------------------------------------------------

RuleList* SceneNode::GetStateValue(const StyleElement* variable) const {
    if (variable == nullptr) return nullptr;
    RuleList* const* value = states_.Find(const_cast<StyleElement*>(variable));
    return value != nullptr ? *value : nullptr;
}

// Puts the panel back to its defaults and draws it accordingly. The order counts: behaviours are
// reset and embedded drawables bound before ApplyStates, because the layer update in there already
// asks the behaviours what to show. LoadSnapshot relies on this reset before it lays stored states
// over the defaults.
void SceneNode::InitStates() {
    StateTable defaults;
    // Layer variables first, then plain ones, each kind in tree order: the
    // order of the states, which the rule propagation follows.
    auto addDefaults = [&](auto variables) {
        for (StyleElement* variable : variables) {
            // A variable without items gets no entry at all, so GetStateValue gives null for it.
            if (!variable->CollectItems().empty()) defaults.Set(variable, variable->GetDefaultItem());
        }
    };
    addDefaults(ContentUtil::CollectOfType<LayerStyle>(elementsByType_));
    addDefaults(ContentUtil::CollectOfType<BasicStyle>(elementsByType_));
    for (ScriptBinding* binding : ContentUtil::CollectOfType<ScriptBinding>(elementsByType_)) {
        if (IContentBehaviour* behaviour = binding->ResolveBehaviour()) behaviour->Reset(definition_);
    }
    for (EmbeddedNodeDrawable* drawable : ContentUtil::CollectOfType<EmbeddedNodeDrawable>(elementsByType_)) {
        drawable->SetBinding(this);
    }
    ApplyStates(defaults, true);
    EvaluateBehaviours();
    ApplyDrawableConditions(controller_->GetRuleBoard());
    UpdateLinks();
}

// Writes the values, redraws the layers they touch and tells the listeners. The result says
// whether an automatic hotspot started, not whether a value changed. When listeners hear
// OnStatesChanged, the layers already match the new states, but the hotspots are only updated
// afterwards.
bool SceneNode::ApplyStates(const StateTable& changes, bool reset) {
    if (stateReadCount_ != 0) {
        engine::Debug::LogError("The states of " + NameOf(definition_) +
                                " change while the rules read them; they are changed all the same");
    }
    if (reset) states_.Clear();
    std::vector<LayerStyle*> touched;
    for (const auto& [variable, value] : changes) {
        if (variable == nullptr ||
            !ContentElement::SameElement(ContentUtil::FindAncestor<NodeDefinition>(variable), definition_)) {
            Logger().Warn("State " + NameOf(variable) + " is not a state of the panel " + NameOf(definition_) +
                          "; the change is left out");
            continue;
        }
        RuleList* const* stored = states_.Find(variable);
        // A null value or the value already stored leaves the table alone, so OnFinalState is not
        // called again for a repeated value. After a reset the table is empty, and each non-null
        // value counts as new.
        if (value != nullptr && (stored == nullptr || *stored != value)) {
            states_.Set(variable, value);
            if (ContentElement::SameElement(value, definition_->GetStateRefB())) definition_->OnFinalState();
        }
        // A layer variable counts as touched even when its value stayed the same. Applying the
        // same value again therefore still runs UpdateLayer, which restarts playbacks that have
        // ended.
        if (auto* layerVariable = dynamic_cast<LayerStyle*>(variable)) touched.push_back(layerVariable);
    }
    // The address of an empty list is not the same as null: with no layer variable among the
    // changes nothing is refreshed, whereas null would refresh the layers of all variables.
    RefreshLayers(&touched);
    UpdateComposers();
    NotifyListeners([this](ISceneNodeListener& l) { l.OnStatesChanged(*this); });
    UpdateHotspots();
    return StartFirstAutomaticHotspot();
}

bool SceneNode::ApplyState(StyleElement* variable, RuleList* value) {
    StateTable change;
    change.Set(variable, value);
    return ApplyStates(change, false);
}

// Hands out the live table, not a copy. Reads may nest, since they are counted; each one needs its
// EndStateRead, or ApplyStates goes on logging an error at every later change.
const SceneNode::StateTable& SceneNode::BeginStateRead() {
    ++stateReadCount_;
    return states_;
}

void SceneNode::EndStateRead() {
    --stateReadCount_;
}

// The goal is a state value that may belong to another panel's definition, so the panel owning it
// is looked up and asked for its current value. If that panel does not exist in the controller,
// the goal is not held.
bool SceneNode::IsSecondGoalHeld() const {
    RuleList* goal = definition_->GetStateRefB();
    if (goal == nullptr || controller_ == nullptr) return false;
    SceneNode* node = controller_->FindNode(ContentUtil::FindAncestor<NodeDefinition>(goal));
    auto* variable = ContentUtil::FindAncestor<StyleElement>(goal->GetParent());
    return node != nullptr && ContentElement::SameElement(goal, node->GetStateValue(variable));
}

bool SceneNode::IsFirstGoalHeld() const {
    // The second goal outranks the first: once it is held, this answers false even if the first
    // goal's value is still set.
    if (IsSecondGoalHeld()) return false;
    RuleList* goal = definition_->GetStateRefA();
    if (goal == nullptr || controller_ == nullptr) return false;
    SceneNode* node = controller_->FindNode(ContentUtil::FindAncestor<NodeDefinition>(goal));
    auto* variable = ContentUtil::FindAncestor<StyleElement>(goal->GetParent());
    return node != nullptr && ContentElement::SameElement(goal, node->GetStateValue(variable));
}

// ---- Layers ------------------------------------------------------------------------

void SceneNode::RefreshLayers(const std::vector<LayerStyle*>* variables) {
    // Null stands for all variables, a list for just those in it. For each match, every layer that
    // the scene collects for the variable is worked out again.
    for (const auto& scene : definition_->GetScenes()) {
        if (scene == nullptr) continue;
        for (const auto& variable : scene->GetListB()) {
            if (variables != nullptr &&
                std::find(variables->begin(), variables->end(), variable.get()) == variables->end()) {
                continue;
            }
            UpdateLayers(scene->CollectReferenced(variable.get()));
        }
    }
}

void SceneNode::UpdateLayers(const std::vector<LayerElement*>& layers) {
    for (LayerElement* layer : layers) {
        if (layer != nullptr) UpdateLayer(*layer);
    }
}

// Lists what a layer should show now. The behaviour's choice comes first, then drawables whose
// condition holds. A drawable without a condition is shown only if nothing else chooses for the
// layer, neither a behaviour nor a style with values. Take A without a condition and B whose
// condition fails: a layer with no behaviour and no style shows A, while a layer whose style has
// items shows neither.
std::vector<DrawableElement*> SceneNode::ComputeVisibleDrawables(LayerElement& layer) {
    std::vector<DrawableElement*> shown;
    LayerStyle* style = layer.GetStyle();
    const bool styleHasValues = style != nullptr && !style->CollectItems().empty();
    IContentBehaviour* behaviour = layer.GetBehaviour();
    if (behaviour != nullptr) {
        const std::vector<DrawableElement*>& chosen = behaviour->GetLayerDrawables(layer);
        shown.insert(shown.end(), chosen.begin(), chosen.end());
    }
    RuleBoard& board = controller_->GetRuleBoard();
    for (const auto& drawable : layer.GetDrawables()) {
        if (drawable == nullptr) continue;
        if (ConditionElement* condition = drawable->GetCondition()) {
            if (board.EvaluateCondition(condition)) shown.push_back(drawable.get());
        } else if (behaviour == nullptr && !styleHasValues) {
            shown.push_back(drawable.get());
        }
    }
    return shown;
}

// Brings the playbacks in line with the visible list by touching only the differences. With A and
// B shown before and B and C wanted now, A is hidden and C is shown with index 1. B is left alone
// while its playback runs; if it has ended, it is hidden and shown again with index 0.
void SceneNode::UpdateLayer(LayerElement& layer) {
    const std::vector<DrawableElement*> shown = ComputeVisibleDrawables(layer);
    // A copy on purpose: a drawable to be restarted is struck from it below, so that the next test
    // takes it for new. For a layer seen for the first time the list is empty.
    std::vector<DrawableElement*> previous = visibleDrawables_[&layer];
    auto contains = [](const std::vector<DrawableElement*>& list, const DrawableElement* d) {
        return std::find(list.begin(), list.end(), d) != list.end();
    };
    for (DrawableElement* drawable : previous) {
        if (!contains(shown, drawable)) HideDrawable(layer, *drawable);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        DrawableElement* drawable = shown[i];
        // A playback that has ended starts again; one that runs is left alone.
        if (contains(previous, drawable) && !IsRequestRunning(*drawable)) {
            HideDrawable(layer, *drawable);
            previous.erase(std::find(previous.begin(), previous.end(), drawable));
        }
        if (!contains(previous, drawable)) ShowDrawable(layer, *drawable, static_cast<int>(i), true);
    }
    // Stored last, so a listener called while ShowDrawable runs still finds the former list in
    // GetVisibleDrawables.
    visibleDrawables_.Set(&layer, shown);
}

void SceneNode::ShowDrawable(LayerElement& layer, DrawableElement& drawable, int index, bool start) {
    // Requests are keyed by the drawable's id across the whole panel, which allows one playback
    // per drawable even when two layers, or a behaviour and a condition, ask for it.
    const std::string key(drawable.GetId());
    if (requests_.ContainsKey(key)) {
        Logger().Warn("A playback of " + drawable.GetPath(3) + " is already shown on " + NameOf(definition_) +
                      "; it keeps that one");
        return;
    }
    auto request = std::make_shared<NodeRequest>(&drawable, index);
    requests_.Set(key, request);
    for (NodeLayerStack* stack : stacks_) stack->RegisterRequest(&layer, request);
    request->SetOffset(boardPosition_.ToVector2());
    // A layer without a style files its playbacks under the null key, which all such layers of the
    // panel share.
    LayerStyle* style = layer.GetStyle();

    // A standing request goes into its own table and is never ticked from there; Tick walks
    // running_ only.
    if (request->IsStanding()) {
        standing_[style].push_back(request);
        return;
    }
    // A request that is not timed, or not to be started, stays registered with the stacks but is
    // in neither table, so it doesn't count in IsSettled or IsLayerIdle.
    if (!start || !drawable.IsTimed()) return;

    // Listener and table entry must both be in place before Start. Should the playback end as
    // early as the Update below, OnPlaybackFinished has to find it in running_ to take it out.
    request->AddListener(&requestListener_);
    running_[style].push_back(request);
    request->SetProgress(0.0f);
    request->Start();
    request->Update(controller_->GetTicker().ElapsedMs());

    if (request->ShouldAnnounce() && placed_) {
        SceneContentElement* holder = ContentUtil::FindAncestor<SceneContentElement>(&drawable);
        bool ours = false;
        // Only playbacks belonging to what the player sees are announced. With a hotspot as
        // content, that covers the scene it leads to and the scene it lies in; otherwise it is the
        // scene of the current content.
        if (auto* hotspot = dynamic_cast<HotspotElement*>(content_)) {
            ours = holder != nullptr && (holder == hotspot->GetPrimaryRef() || holder == hotspot->GetContentAncestor());
        } else {
            ours = holder != nullptr && holder == GetContentAncestor();
        }
        if (ours) NotifyListeners([this, &drawable](ISceneNodeListener& l) { l.OnPlaybackStarted(*this, drawable); });
    }
    if (Logger().IsEnabled()) {
        Logger().Log("Playback " + request->Describe() + " started at tick " +
                     std::to_string(controller_->GetTicker().Count()) + " for " +
                     std::to_string(request->Duration()) + " ms");
    }
}

namespace {

// Takes the request out of the key's list, and the list out when it empties;
// whether the list emptied.
bool RemovePlayback(engine::OrderedDictionary<LayerStyle*, std::vector<std::shared_ptr<NodeRequest>>>& table,
                    LayerStyle* key, const NodeRequest* request) {
    std::vector<std::shared_ptr<NodeRequest>>* list = table.Find(key);
    if (list == nullptr) return false;
    auto it = std::find_if(list->begin(), list->end(),
                           [request](const std::shared_ptr<NodeRequest>& r) { return r.get() == request; });
    if (it == list->end()) return false;
    list->erase(it);
    if (!list->empty()) return false;
    // An emptied list must go with its key, because running_.Empty() and HasUnregisteredLayers
    // judge by whether a key is there, not by the length of its list.
    table.Remove(key);
    return true;
}

}  // namespace

// Undoes ShowDrawable in full; a drawable without a request is left as it is.
void SceneNode::HideDrawable(LayerElement& layer, DrawableElement& drawable) {
    const std::string key(drawable.GetId());
    RequestPtr* stored = requests_.Find(key);
    if (stored == nullptr) return;
    // Kept alive to the end: the stacks' composers may still hold it.
    const RequestPtr request = *stored;
    requests_.Remove(key);
    if (request == nullptr) return;
    // The listener comes off before Stop. Otherwise the stop would arrive in OnPlaybackFinished as
    // a natural end, and the listeners would be told of a change in the middle of a layer update.
    request->RemoveListener(&requestListener_);
    request->Stop();
    drawable.SetViewActive(false);
    for (NodeLayerStack* stack : stacks_) stack->UnregisterRequest(&layer, request.get());
    LayerStyle* style = layer.GetStyle();
    // The request is in one of the two tables at most; the call for the other finds nothing and
    // does no harm.
    RemovePlayback(standing_, style, request.get());
    RemovePlayback(running_, style, request.get());
}

bool SceneNode::IsRequestRunning(const DrawableElement& drawable) const {
    const RequestPtr* stored = requests_.Find(std::string(drawable.GetId()));
    return stored != nullptr && *stored != nullptr && (*stored)->IsRunning();
}

NodeRequest* SceneNode::GetRequest(const DrawableElement& drawable) const {
    const RequestPtr* stored = requests_.Find(std::string(drawable.GetId()));
    return stored != nullptr ? stored->get() : nullptr;
}

const std::vector<DrawableElement*>* SceneNode::GetVisibleDrawables(const LayerElement& layer) const {
    // Null means the layer has never been updated on this panel; an empty list means it was and
    // shows nothing.
    return visibleDrawables_.Find(const_cast<LayerElement*>(&layer));
}

const std::vector<std::shared_ptr<NodeRequest>>* SceneNode::GetRunningPlaybacks(const LayerStyle* key) const {
    return running_.Find(const_cast<LayerStyle*>(key));
}

const std::vector<std::shared_ptr<NodeRequest>>* SceneNode::GetStandingPlaybacks(const LayerStyle* key) const {
    return standing_.Find(const_cast<LayerStyle*>(key));
}

bool SceneNode::HasAlignedDrawable() const {
    for (const auto& [layer, drawables] : visibleDrawables_) {
        // Layers that are not part of the main stack, such as those drawn only through a
        // reference's slot, don't count.
        if (!mainStack_->HasLayer(layer)) continue;
        for (const DrawableElement* drawable : drawables) {
            if (drawable->HasAlignment()) return true;
        }
    }
    return false;
}

// Tells whether the panel has come to rest. Only playbacks on the main stack's layers can hold it
// back, and of those only the ones with a duration above 0 whose target does not have flag B set.
bool SceneNode::IsSettled() const {
    if (busy_) return false;
    if (running_.Empty()) return true;
    for (LayerStyle* key : mainStack_->GetLayerKeys()) {
        const std::vector<RequestPtr>* list = running_.Find(key);
        if (list == nullptr) continue;
        for (const RequestPtr& request : *list) {
            if (request->Duration() > 0 && !request->GetTarget()->GetFlagB()) return false;
        }
    }
    return true;
}

bool SceneNode::IsLayerIdle(const LayerStyle* variable) const {
    const std::vector<RequestPtr>* list = running_.Find(const_cast<LayerStyle*>(variable));
    return list == nullptr || list->empty();
}

bool SceneNode::HasUnregisteredLayers() const {
    for (LayerStyle* key : mainStack_->GetLayerKeys()) {
        // A layer key of the main stack with neither a running nor a standing playback is what
        // counts here.
        if (!running_.ContainsKey(key) && !standing_.ContainsKey(key)) return true;
    }
    return false;
}

void SceneNode::UpdateComposers() {
    for (NodeLayerStack* stack : stacks_) stack->UpdateComposer();
}

std::vector<SpriteFrame::Ptr> SceneNode::CollectTargets() const {
    return mainStack_->CollectTargets();
}

DrawRecordList* SceneNode::BuildDrawList(const engine::Matrix4x4& transform) {
    // No frame list yet means a lift of 0, and the records go out without a shadow. With a lift of
    // 6 the shadow is shifted by 12 both ways and gets a blur of 6.
    const float lift = frameList_ != nullptr ? frameList_->GetValue() : 0.0f;
    DrawRecordList* records = mainStack_->ComposeRecords(transform);
    if (lift == 0.0f) return records;

    // A lifted panel lies on its own shadow: a nested view of the same
    // records, moved down and right by twice the lift, fading as it rises.
    DrawRecordList* list = DrawRecord::NewList();
    DrawRecord* shadow = DrawRecord::Acquire();
    if (shadowName_.empty()) shadowName_ = definition_->GetPath(10);
    shadow->m_name = shadowName_;
    shadow->m_transform = engine::Matrix4x4::Translate({2.0f * lift, 2.0f * lift, 0.0f});
    shadow->m_nestedBlur = lift;
    shadow->m_inContentLayer = true;
    shadow->m_nested = records;
    shadow->m_alpha = MathUtil::InverseLerp(lift, 30.0f, 0.0f);
    shadow->m_tint = engine::Color(0.0f, 0.0f, 0.0f, 1.0f);
    // The shadow goes in ahead of the panel's own records, so that they come after it and lie on
    // top.
    list->push_back(shadow);
    list->insert(list->end(), records->begin(), records->end());
    return list;
}

NodeFrameList& SceneNode::GetFrameList() {
    // Created on first use, so a panel that is never lifted goes without one.
    if (frameList_ == nullptr) frameList_ = std::make_unique<NodeFrameList>(*this, 6, true);
    return *frameList_;
}

// ---- Steps of the fixed-point pass -----------------------------------------------------

bool SceneNode::EvaluateBehaviours() {
    // Runs all behaviours first and updates the reported layers afterwards, so that each layer is
    // worked out from the finished result of the pass. The return value reports what the
    // behaviours say through TakeChanged; a changed layer alone doesn't make it true.
    FixedArrayList<LayerElement*>& layers = ChangedLayers();
    layers.Clear();
    bool changed = false;
    for (const auto& scene : definition_->GetScenes()) {
        if (scene == nullptr) continue;
        for (const auto& binding : scene->GetListD()) {
            IContentBehaviour* behaviour = binding != nullptr ? binding->ResolveBehaviour() : nullptr;
            if (behaviour == nullptr) continue;
            behaviour->Evaluate(*controller_);
            // The compound assignment calls TakeChanged for every behaviour, even once the flag is
            // true. A short-circuiting test would skip the later ones.
            changed |= behaviour->TakeChanged();
            // Two behaviours may name the same layer; it is entered once and updated once.
            for (LayerElement* layer : behaviour->TakeChangedLayers(*scene)) layers.AddUnique(layer);
        }
    }
    for (int i = 0; i < layers.Count(); ++i) UpdateLayer(*layers.Get(i));
    return changed;
}

void SceneNode::ApplyDrawableConditions(RuleBoard& board) {
    // Whether a selection changed is not used here: the drawables draw what
    // they chose, and the layers follow the states.
    for (EmbeddedNodeDrawable* drawable : ContentUtil::CollectOfType<EmbeddedNodeDrawable>(elementsByType_)) {
        drawable->UpdateCondition(board);
    }
    for (SwitchDrawable* drawable : ContentUtil::CollectOfType<SwitchDrawable>(elementsByType_)) {
        drawable->UpdateSelection(board);
    }
    for (NodeStateDrawable* drawable : ContentUtil::CollectOfType<NodeStateDrawable>(elementsByType_)) {
        drawable->UpdatePoint(board);
    }
}

void SceneNode::UpdateLinks() {
    mainStack_->UpdateComposer();
    UpdateHotspots();
    if (NodeView* view = GetView()) {
        // Repeats the geometry with the last known position, because the alignment and busy_ may
        // have changed without the panel moving. A busy panel is not treated as aligned.
        view->SetFrameGeometry(shownInCell_, HasAlignedDrawable() && !busy_, boardPosition_.x, boardPosition_.y);
    }
}

bool SceneNode::StartFirstAutomaticHotspot() {
    for (HotspotElement* hotspot : pendingHotspots_) {
        // Kind 0 is the hotspot that starts without being touched. The order the content offers
        // them in decides which one goes first.
        if (static_cast<int>(hotspot->GetKind()) == 0) {
            ActivateHotspot(hotspot);
            // Must leave the loop at once: ActivateHotspot goes through SetContent, which may
            // rebuild pendingHotspots_ and so invalidate the iteration.
            return true;
        }
    }
    return false;
}

// ---- Hotspots ----------------------------------------------------------------------

void SceneNode::UpdateHotspots() {
    // Rebuilds the pending list from scratch but edits the view's list in place, so that hotspots
    // that remain keep their position there and new ones are added at the end.
    pendingHotspots_.clear();
    ContentElement* shown = GetCurrentContent();
    NodeView* view = GetView();
    if (auto* content = dynamic_cast<SceneContentElement*>(shown)) {
        RuleBoard& board = controller_->GetRuleBoard();
        const auto& offered = content->GetListF();
        auto isOffered = [&offered](const HotspotElement* h) {
            return std::any_of(offered.begin(), offered.end(),
                               [h](const std::shared_ptr<HotspotElement>& o) { return o.get() == h; });
        };
        if (view != nullptr) {
            auto& shownList = view->GetHotspots();
            for (std::size_t i = 0; i < shownList.size();) {
                HotspotElement* h = shownList[i];
                if (!board.EvaluateHotspotCondition(h) || !isOffered(h)) {
                    // The index stays where it is after an erase, since the next entry has moved
                    // into the gap.
                    shownList.erase(shownList.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    ++i;
                }
            }
        }
        for (const auto& hotspot : offered) {
            if (hotspot == nullptr || !board.EvaluateHotspotCondition(hotspot.get())) continue;
            if (view != nullptr) {
                auto& shownList = view->GetHotspots();
                if (std::find(shownList.begin(), shownList.end(), hotspot.get()) == shownList.end()) {
                    shownList.push_back(hotspot.get());
                }
            }
            // Entered even without a view, so automatic hotspots don't depend on one.
            pendingHotspots_.push_back(hotspot.get());
        }
    } else if (auto* hotspot = dynamic_cast<HotspotElement*>(shown)) {
        if (view != nullptr) {
            // While a hotspot is the content, the view shows that one alone, or none if it is
            // automatic, and the pending list stays empty, so no other can start over it.
            view->ClearHotspots();
            if (static_cast<int>(hotspot->GetKind()) != 0) view->AddHotspot(hotspot);
        }
    }
}

// Either plays the hotspot or jumps straight to its target. With target B and a duration percent
// of 0, B is set at once and an autosave requested. With 50, the hotspot itself becomes the
// content, and OnPlaybackFinished sets B and requests the autosave when the playback ends.
void SceneNode::ActivateHotspot(HotspotElement* hotspot) {
    if (hotspot == nullptr) return;
    ContentElement* target = hotspot->GetPrimaryRef();
    if (target == nullptr || hotspot->GetDurationPercent() != 0) {
        // Set before SetContent, which reads busy_ to decide whether to start the tween.
        busy_ = true;
        SetContent(hotspot);
    } else {
        SetContent(target);
        controller_->RequestAutosave();
    }
}

void SceneNode::OnPlaybackFinished(ITween& tween) {
    // Sorts out who has ended: anything but the hotspot's tween is a layer playback and merely
    // leaves running_. The main request is ignored, as it is not kept in that table.
    if (hotspotTween_ == nullptr || &tween != static_cast<ITween*>(hotspotTween_)) {
        auto* request = dynamic_cast<NodeRequest*>(&tween);
        if (request == nullptr || request == mainRequest_.get()) return;
        request->RemoveListener(&requestListener_);
        LayerElement* layer = request->GetLayer();
        LayerStyle* style = layer != nullptr ? layer->GetStyle() : nullptr;
        if (RemovePlayback(running_, style, request)) {
            // Sent only when the last running playback of that style has ended. No state value has
            // changed, but the layer has gone idle, which IsLayerIdle now reports.
            NotifyListeners([this](ISceneNodeListener& l) { l.OnStatesChanged(*this); });
        }
        return;
    }
    if (!busy_) return;
    // Cleared before the target is set. SetContent may start the next automatic hotspot, which
    // sets busy_ again; clearing it afterwards would wipe that out, and the second hotspot's end
    // would be ignored.
    busy_ = false;
    if (auto* hotspot = dynamic_cast<HotspotElement*>(GetCurrentContent())) {
        SetContent(hotspot->GetPrimaryRef());
        controller_->RequestAutosave();
    }
}

void SceneNode::Tick(std::int32_t ticks, std::int64_t ms) {
    (void)ticks;
    if (mainRequest_ != nullptr) mainRequest_->Update(ms);
    // The hotspot may end in this call and switch the content, which is why running_ is looked at
    // only afterwards.
    if (hotspotTween_ != nullptr) hotspotTween_->Update(ms);
    if (running_.Empty()) return;
    // A copy: a playback that ends takes itself out of the table on the way,
    // and the copy keeps it alive. A tick inside a tick (a listener that
    // ticks the panel) gets a list of its own.
    std::vector<RequestPtr> own;
    std::vector<RequestPtr>& walk = ticking_ ? own : tickScratch_;
    const bool outer = !ticking_;
    ticking_ = true;
    walk.clear();
    for (const auto& [key, list] : running_) walk.insert(walk.end(), list.begin(), list.end());
    for (const RequestPtr& request : walk) request->Update(ms);
    // Emptied right away, so that the scratch list doesn't keep ended playbacks alive until the
    // next tick.
    walk.clear();
    // Only the outermost tick releases the scratch list; if an inner one did, a further nested
    // tick could clear the list still being walked.
    if (outer) ticking_ = false;
}

void SceneNode::RequestListener::OnStart(ITween& tween) {
    // Only a hotspot's move brings a view of its own; when another playback starts, the main
    // stack's view stays as it is.
    if (auto* move = dynamic_cast<HotspotMoveTween*>(&tween)) {
        const ITransformSource& record = move->GetTransformRecord();
        node_.mainStack_->SetView(record.GetMatrix(), record.GetBounds());
    }
}

void SceneNode::RequestListener::OnStop(ITween& tween) {
    if (Logger().IsEnabled()) {
        // ticker_ is null once DestroyView has run, and a playback stopping after that is logged
        // with tick 0.
        Logger().Log("Playback of " + NameOf(node_.definition_) + " stopped at tick " +
                     std::to_string(node_.ticker_ != nullptr ? node_.ticker_->Count() : 0));
    }
    node_.OnPlaybackFinished(tween);
}

void SceneNode::RequestListener::OnUpdate(ITween& tween, float progress) {
    (void)tween;
    (void)progress;
}

void SceneNode::TickListener::OnTick(std::int32_t tickCount, std::int64_t elapsedMs) {
    node_.Tick(tickCount, elapsedMs);
}

// ---- Relations ---------------------------------------------------------------------

RelationKind SceneNode::SideOf(const RelationElement& relation) const {
    // A relation's kind is given from its source's point of view. The target panel sees the
    // opposite side, so one relation is counted on different sides by its two panels.
    const RelationKind kind = relation.GetKind();
    return ContentElement::SameElement(definition_, relation.GetTarget()) ? Sides::Opposite(kind) : kind;
}

int* SceneNode::HeldCounter(RelationKind side) {
    // Indices 0 to 5 have a counter; others, say 6 or a negative number, give null, which callers
    // take as having no side.
    const auto index = static_cast<std::int32_t>(side);
    return index >= 0 && index < 6 ? &heldCounts_[static_cast<std::size_t>(index)] : nullptr;
}

int* SceneNode::PossibleCounter(RelationKind side) {
    const auto index = static_cast<std::int32_t>(side);
    return index >= 0 && index < 6 ? &possibleCounts_[static_cast<std::size_t>(index)] : nullptr;
}

int SceneNode::GetHeldCount(RelationKind side) const {
    const int* counter = const_cast<SceneNode*>(this)->HeldCounter(side);
    return counter != nullptr ? *counter : 0;
}

int SceneNode::GetPossibleCount(RelationKind side) const {
    const int* counter = const_cast<SceneNode*>(this)->PossibleCounter(side);
    return counter != nullptr ? *counter : 0;
}

// A relation of a kind without a frame side (None, or a number content gave
// that names no kind) joins the set but has no counter and no side.
void SceneNode::AddHeldRelation(RelationElement* relation) {
    // The frame side is hidden when its count goes from 0 to 1 and shown again when it returns to
    // 0. With two relations on one side, the second add and the first removal change the count but
    // not the frame. Call this only for a relation not yet in the set, because the count rises
    // without looking there.
    const RelationKind side = SideOf(*relation);
    if (int* counter = HeldCounter(side)) {
        if ((*counter)++ == 0) HideFrameSide(static_cast<int>(side));
    }
    if (!Contains(held_, relation)) held_.push_back(relation);
}

// Lowers the count and frees the side but leaves the entry in held_. SetRelations erases it itself
// during its walk, and DropHeldRelation does so after this call.
void SceneNode::RemoveHeldRelation(RelationElement* relation) {
    const RelationKind side = SideOf(*relation);
    if (int* counter = HeldCounter(side)) {
        if ((*counter)-- == 1) ShowFrameSide(static_cast<int>(side));
    }
}

void SceneNode::AddPossibleAction(RelationElement* relation) {
    const RelationKind side = SideOf(*relation);
    if (int* counter = PossibleCounter(side)) {
        if ((*counter)++ == 0) {
            // Without a view the count still goes up; only the mark is missing.
            if (NodeView* view = GetView()) view->MarkFrameSide(static_cast<int>(side));
        }
    }
    if (!Contains(possible_, relation)) possible_.push_back(relation);
}

void SceneNode::RemovePossibleAction(RelationElement* relation) {
    const RelationKind side = SideOf(*relation);
    if (int* counter = PossibleCounter(side)) {
        if ((*counter)-- == 1) {
            if (NodeView* view = GetView()) view->UnmarkFrameSide(static_cast<int>(side));
        }
    }
}

// For a relation known to be held, since the count drops before the list is searched. Unlike
// SetRelations, it doesn't tell the listeners.
void SceneNode::DropHeldRelation(RelationElement* relation) {
    RemoveHeldRelation(relation);
    auto it = std::find_if(held_.begin(), held_.end(),
                           [relation](const RelationElement* r) { return ElementEqual{}(r, relation); });
    if (it != held_.end()) held_.erase(it);
}

void SceneNode::DropPossibleAction(RelationElement* relation) {
    RemovePossibleAction(relation);
    auto it = std::find_if(possible_.begin(), possible_.end(),
                           [relation](const RelationElement* r) { return ElementEqual{}(r, relation); });
    if (it != possible_.end()) possible_.erase(it);
}

void SceneNode::SetRelations(const RelationList* held, const RelationList* possible) {
    bool changed = false;
    // Adds what is new, then takes out (and off its side) what left; a null
    // list leaves nothing.
    auto update = [&changed](RelationList& set, const RelationList* next, auto add, auto remove) {
        // New relations are added before old ones leave. If one relation replaces another on the
        // same side, the count runs 1, 2, 1 and the side stays hidden, instead of being shown and
        // hidden again.
        if (next != nullptr) {
            for (RelationElement* relation : *next) {
                if (relation != nullptr && !Contains(set, relation)) {
                    add(relation);
                    changed = true;
                }
            }
        }
        for (std::size_t i = 0; i < set.size();) {
            if (next == nullptr || !Contains(*next, set[i])) {
                remove(set[i]);
                changed = true;
                set.erase(set.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
    };
    update(
        held_, held, [this](RelationElement* r) { AddHeldRelation(r); },
        [this](RelationElement* r) { RemoveHeldRelation(r); });
    update(
        possible_, possible, [this](RelationElement* r) { AddPossibleAction(r); },
        [this](RelationElement* r) { RemovePossibleAction(r); });
    // One message covers both lists, and none is sent if neither changed. Going from a and b to b
    // and c adds c, removes a and notifies once.
    if (changed) NotifyListeners([this](ISceneNodeListener& l) { l.OnRelationsChanged(*this); });
}

// ---- Placement and neighbours ------------------------------------------------------------

void SceneNode::SetPlaced(bool value) {
    NodeView* view = GetView();
    if (value) {
        const bool was = placed_;
        placed_ = true;
        // Only the step from not placed to placed is announced; taking the panel off the board
        // hides the indicators but tells nobody.
        if (!was) NotifyListeners([this](ISceneNodeListener& l) { l.OnPlacementChanged(*this); });
    } else {
        placed_ = false;
        if (view != nullptr) view->HideAllIndicators();
    }
    // The view is fetched again because a listener called above may have destroyed it.
    if ((view = GetView()) != nullptr) view->SetVisible(value);
    UpdateHotspots();
}

void SceneNode::SetBoardPosition(bool shownInCell, float x, float y) {
    if (Logger().IsEnabled()) {
        Logger().Log(NameOf(definition_) + " at " + CellCoord(x, y).ToString());
    }
    boardPosition_ = CellCoord(x, y);
    // The requests carry their own offset, so each has to be moved along with the panel; later
    // ones take it from boardPosition_ when they are created.
    for (const auto& [id, request] : requests_) {
        if (request != nullptr) request->SetOffset(boardPosition_.ToVector2());
    }
    if (mainRequest_ != nullptr) mainRequest_->SetOffset(boardPosition_.ToVector2());
    if (NodeView* view = GetView()) view->SetFrameGeometry(shownInCell, HasAlignedDrawable() && !busy_, x, y);
    shownInCell_ = shownInCell;
    // Automatic hotspots start only once the panel lies in a cell, not while it is being moved.
    // The flag is stored before that, and IsBusyForAutosave reads it through IsShownInCell to hold
    // back the autosave for a panel on the board but in no cell.
    if (shownInCell) {
        UpdateHotspots();
        StartFirstAutomaticHotspot();
    }
}

void SceneNode::SetBoardRect(bool shownInCell, float x, float y, engine::Rect rect) {
    SetBoardPosition(shownInCell, x, y);
    if (NodeView* view = GetView()) view->SetScreenRect(rect);
}

void SceneNode::AddContained(SceneNode* node) {
    if (node == nullptr) return;
    // The panel listens to the ones it holds, because their content can decide whether its
    // embedded drawables are satisfied and so whether it is locked.
    node->AddListener(&neighbourListener_);
    contained_.push_back(node);
    UpdateLocked();
    NotifyListeners([this](ISceneNodeListener& l) { l.OnPlacementChanged(*this); });
}

// Unlike AddContained, this recomputes the lock but sends no placement message.
void SceneNode::RemoveContained(SceneNode* node) {
    if (node == nullptr) return;
    node->RemoveListener(&neighbourListener_);
    auto it = std::find(contained_.begin(), contained_.end(), node);
    if (it != contained_.end()) contained_.erase(it);
    UpdateLocked();
}

void SceneNode::ClearContained() {
    // The held panels are not owned here, so each must still be alive when its listener is taken
    // off.
    for (SceneNode* node : contained_) node->RemoveListener(&neighbourListener_);
    contained_.clear();
    UpdateLocked();
}

bool SceneNode::IsContained(const SceneNode* node) const {
    return node != nullptr && std::find(contained_.begin(), contained_.end(), node) != contained_.end();
}

void SceneNode::AddAttached(SceneNode* node) {
    if (node != nullptr) attached_.push_back(node);
}

void SceneNode::RemoveAttached(SceneNode* node) {
    auto it = std::find(attached_.begin(), attached_.end(), node);
    if (it != attached_.end()) attached_.erase(it);
    // Sent even if the panel was not attached. AddAttached and ClearAttached, in contrast, notify
    // nobody.
    NotifyListeners([this](ISceneNodeListener& l) { l.OnPlacementChanged(*this); });
}

void SceneNode::ClearAttached() {
    attached_.clear();
}

IScenePanel* SceneNode::GetContainedPanel(int index) const {
    if (index < 0 || index >= GetContainedCount()) return nullptr;
    return contained_[static_cast<std::size_t>(index)];
}

IScenePanel* SceneNode::FindPanel(const NodeDefinition* definition) const {
    return controller_ != nullptr ? controller_->FindNode(definition) : nullptr;
}

bool SceneNode::IsPanelHeld(const NodeDefinition* definition) const {
    return controller_ != nullptr && controller_->IsHeld(definition);
}

NodeDefinition* SceneNode::GetCellOccupantOf(const NodeDefinition* definition) const {
    return controller_ != nullptr ? controller_->GetCellOccupantOf(definition) : nullptr;
}

bool SceneNode::IsAttached(const SceneNode* node) const {
    return node != nullptr && std::find(attached_.begin(), attached_.end(), node) != attached_.end();
}

// A single visible embedded drawable that is not satisfied is enough to lock the panel. Drawables
// that are not visible have no say.
void SceneNode::UpdateLocked() {
    locked_ = false;
    for (const auto& [layer, drawables] : visibleDrawables_) {
        for (DrawableElement* drawable : drawables) {
            auto* embedded = dynamic_cast<EmbeddedNodeDrawable*>(drawable);
            if (embedded != nullptr && !embedded->IsSatisfied()) locked_ = true;
        }
    }
}

bool SceneNode::IsLocked() const {
    if (locked_) return true;
    // A held relation on the Contain side locks the panel as well, because AddHeldRelation hides
    // that frame side in the view. Without a view this part never applies.
    return GetHiddenFrameSides().count(static_cast<int>(RelationKind::Contain)) != 0;
}

void SceneNode::NeighbourListener::OnNodeChanged(SceneNode& node) {
    (void)node;
    // Which panel changed doesn't matter, since the lock is worked out afresh from all visible
    // drawables.
    node_.UpdateLocked();
}

void SceneNode::NeighbourListener::OnContentSet(SceneNode& node) {
    (void)node;
    node_.UpdateLocked();
}

// ---- Flags -------------------------------------------------------------------------

void SceneNode::SetFlag(int flag, bool on) {
    if (on) {
        flags_.insert(flag);
    } else {
        flags_.erase(flag);
    }
    if (NodeView* view = GetView()) {
        // Only flags 4, 5 and 6 concern the view; each flag is kept in flags_ and passed on to the
        // main stack.
        if (flag == 4) view->SetNodeFlag4(on);
        if (flag == 5) view->SetNodeFlag5(on);
        if (flag == 6) view->SetNodeFlag6(on);
    }
    mainStack_->SetTrace(flag, on);
}

// ---- View --------------------------------------------------------------------------

NodeView* SceneNode::GetView() const {
    return view_.Get();
}

int SceneNode::GetBoardColumns() const { return GetController().GetBoardLayout().GetCols(); }

engine::Rect SceneNode::GetViewRect() const {
    NodeView* view = GetView();
    if (view == nullptr) return engine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const engine::Rect r = view->GetScreenRect();
    // Keeps only the size: a screen rectangle at 100, 50 measuring 320 by 240 comes back as 0, 0,
    // 320, 240.
    return engine::Rect(0.0f, 0.0f, r.width, r.height);
}

void SceneNode::SetFrameStyle(bool style) {
    NodeView* view = GetView();
    if (view != nullptr && view->GetFrameStyle() != style) view->SetFrameStyle(style);
}

void SceneNode::SetFocusPoint(float x, float y) {
    if (NodeView* view = GetView()) view->SetFocusPoint(x, y);
}

void SceneNode::HideFrameSide(int side) {
    if (NodeView* view = GetView()) view->HideFrameSide(side);
}

void SceneNode::ShowFrameSide(int side) {
    if (NodeView* view = GetView()) view->ShowFrameSide(side);
}

const std::set<int>& SceneNode::GetHiddenFrameSides() const {
    NodeView* view = GetView();
    // The reference points into the view's own set or to a static empty one, so it must not be
    // kept beyond DestroyView.
    return view != nullptr ? view->GetHiddenFrameSides() : NoSides();
}

const std::set<int>& SceneNode::GetMarkedFrameSides() const {
    NodeView* view = GetView();
    return view != nullptr ? view->GetMarkedFrameSides() : NoSides();
}

bool SceneNode::StartNudge(float x, float y) {
    // A panel that is still playing is not nudged.
    if (IsSettled()) {
        if (NodeView* view = GetView()) view->StartNudge(x, y);
    }
    return false;
}

void SceneNode::SetIndicatorMode(int mode) {
    if (NodeView* view = GetView()) view->SetPlacementMode(mode);
}

bool SceneNode::HasHotspots() const {
    NodeView* view = GetView();
    // Answers from the view's list, so without a view it is false even if hotspots are pending.
    return view != nullptr && view->HasHotspots();
}

HotspotElement* SceneNode::HitTestHotspot(float x, float y, double limit) const {
    NodeView* view = GetView();
    return view != nullptr ? view->HitTestHotspot(x, y, limit) : nullptr;
}

HotspotElement* SceneNode::FindHotspot(int kind) const {
    NodeView* view = GetView();
    return view != nullptr ? view->FindHotspot(kind) : nullptr;
}

std::string SceneNode::Describe() {
    // Resolving may rewrite content_, which is why this method is not const.
    ContentElement* shown = GetCurrentContent();
    if (shown == nullptr) return "SceneNode without content";
    return "SceneNode showing " + shown->GetPath(2) + " (" + std::string(mainStack_->GetStateLabel()) + ")";
}

void SceneNode::SetComposerView(const ViewMatrix& matrix, const RectD& rect) {
    // Lasts until the next SetContent or hotspot move sets another view; transformSource_ is not
    // touched.
    mainStack_->SetView(matrix, rect);
}

std::string SceneNode::ToString() const {
    return "SceneNode [" + NameOf(definition_) + "]";
}

}  // namespace game
