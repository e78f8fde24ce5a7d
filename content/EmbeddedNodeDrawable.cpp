/*
 * Draws another panel's records inside the panel bound to the drawable, and falls back to a shared
 * flat sprite. UpdateCondition stores a condition result, IsSatisfied weighs it against the
 * binding panel's state, and ChosenNode picks a panel out of GetCandidates, which refills one
 * member vector on every call. BuildDrawRecords joins these on each draw and nests the outcome
 * under a frame's first record if a frame is set. The sprite and the pending list are
 * process-wide: constructors off the main thread only queue themselves, and FinishPending must run
 * before those drawables can count on a sprite.
 */
#include "content/EmbeddedNodeDrawable.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "content/ChildListReader.h"
#include "content/ConditionElement.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"
#include "content/IConditionEvaluator.h"
#include "content/LayerElement.h"
#include "content/NodeDefinition.h"
#include "content/RelationElement.h"
#include "content/RuleElement.h"
#include "content/SceneContentElement.h"
#include "content/StyleElement.h"
#include "engine/Color.h"
#include "engine/Debug.h"
#include "engine/Rect.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "foundation/DebugLogger.h"
#include "content/IScenePanel.h"
#include "foundation/PlatformInfo.h"

namespace game {
namespace {

namespace words = EmbeddedNodeVocabulary;

// Pieces of log text that follow a path from GetPath; the last two enclose the name of the
// relation's target.
constexpr std::string_view kCandidate = " -> ";
constexpr std::string_view kNoBinding = ": no panel shows it";
constexpr std::string_view kPlaceholder = ": the placeholder";
constexpr std::string_view kNoPanel1 = ": the relation to ";
constexpr std::string_view kNoPanel2 = " reaches a definition without a panel";

// Filled on the content worker while it parses, finished on the main
// thread; the lock is held for the list operations (and, in FinishPending,
// while the placeholder is made).
std::mutex& PendingLock() {
    // Built on the first call, which the language makes thread-safe, so constructors on either
    // thread can use it whatever the order of static initialisation.
    static std::mutex lock;
    return lock;
}
// Holds plain pointers and owns nothing, so a drawable must take itself out before it dies.
// Callers hold PendingLock.
std::vector<EmbeddedNodeDrawable*>& Pending() {
    static std::vector<EmbeddedNodeDrawable*> pending;
    return pending;
}

// Has no lock of its own, as it is written on the main thread only.
engine::Ref<engine::Sprite>& Placeholder() {
    static engine::Ref<engine::Sprite> sprite;
    return sprite;
}

}  // namespace

DebugLogger& EmbeddedNodeDrawable::Logger() { return DebugLogger::ForType<EmbeddedNodeDrawable>(); }

EmbeddedNodeDrawable::EmbeddedNodeDrawable() {
    if (PlatformInfo::IsMainThread()) {
        // Returns without touching PendingLock. That mutex is not recursive and FinishPending
        // holds it while making the sprite, so PlaceholderSprite must not create or destroy
        // drawables of this class.
        PlaceholderSprite();
        return;
    }
    const std::lock_guard<std::mutex> guard(PendingLock());
    Pending().push_back(this);
}

EmbeddedNodeDrawable::~EmbeddedNodeDrawable() {
    // A document that failed to read goes before the list is finished.
    const std::lock_guard<std::mutex> guard(PendingLock());
    // Erases nothing when the drawable never joined the list or the list has already been cleared.
    std::erase(Pending(), this);
}

bool EmbeddedNodeDrawable::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    // The result is dropped because the frame is optional. The reads below use &=, which does not
    // short-circuit, so a failed attribute does not stop the later ones from being read.
    TryGetObject(attributes, words::FrameAttribute, this, frameDrawable_);
    ok &= TryGetObject(attributes, words::NodeKeysAttribute, this, nodeKeys_);
    ok &= TryGetBool(attributes, words::StandingRequestAttribute, standingRequest_);
    ok &= TryGetObject(attributes, words::PlaceholderStatesAttribute, this, placeholderStates_);
    return ok;
}

bool EmbeddedNodeDrawable::ReadChild(engine::XmlReader& reader) {
    if (DrawableElement::ReadChild(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        if (!IsComment(reader)) LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != words::EmbedConditionElement) return false;
    auto conditions = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    // Only the first condition of the list is kept. An empty list still counts as read and leaves
    // the condition as it was.
    if (!conditions.empty()) SetEmbedCondition(conditions.front());
    return true;
}

// ---- Main-thread work ----------------------------------------------------------------

void EmbeddedNodeDrawable::FinishPending() {
    const std::lock_guard<std::mutex> guard(PendingLock());
    // The first pass makes the sprite if there is none and the others return at once; with nothing
    // pending, no sprite is made.
    for (std::size_t i = 0; i < Pending().size(); ++i) PlaceholderSprite();
    Pending().clear();
}

std::size_t EmbeddedNodeDrawable::PendingCount() {
    const std::lock_guard<std::mutex> guard(PendingLock());
    return Pending().size();
}

void EmbeddedNodeDrawable::PlaceholderSprite() {
    if (Placeholder() != nullptr) return;
    auto* texture = engine::Object::New<engine::Texture2D>(4, 4);
    texture->set_name(std::string(words::PlaceholderTextureName));
    // One colour for each of the 4 x 4 = 16 pixels; the array, the texture size and the sprite's
    // rectangle must change together.
    std::array<engine::Color32, 16> pixels;
    pixels.fill(DocumentElement::BackgroundColor);
    texture->SetPixels32(pixels);
    texture->Apply();
    Placeholder() = engine::Sprite::Create(texture, engine::Rect(0, 0, 4, 4), {0.5f, 0.5f}, 100.0f);
}

// Only reads the shared reference and never makes the sprite, so the result is null until
// PlaceholderSprite has run.
engine::Sprite* EmbeddedNodeDrawable::GetPlaceholder() { return Placeholder().Get(); }

// ---- Conditions and choice -------------------------------------------------------------

void EmbeddedNodeDrawable::SetEmbedCondition(std::shared_ptr<ConditionElement> condition) {
    embedCondition_ = std::move(condition);
    // Tests the member, since the parameter is empty after the move. A null condition clears the
    // member and adds no child.
    if (embedCondition_ != nullptr) AddChild(embedCondition_);
}

// Reports a change, not the result. The stored result starts false, so without a condition the
// first call returns true and later ones false, while a condition that is false from the start
// reports nothing.
bool EmbeddedNodeDrawable::UpdateCondition(IConditionEvaluator& board) {
    if (embedCondition_ != nullptr) {
        const bool result = board.EvaluateCondition(*embedCondition_);
        if (result == conditionResult_) return false;
        conditionResult_ = result;
        return true;
    }
    if (conditionResult_) return false;
    conditionResult_ = true;
    return true;
}

// Held panels go in before those reached by relations, and ChosenNode relies on that order when it
// takes the front one.
const std::vector<IScenePanel*>& EmbeddedNodeDrawable::GetCandidates() {
    candidates_.clear();
    if (binding_ == nullptr) return candidates_;
    for (int i = 0; i < binding_->GetContainedCount(); ++i) candidates_.push_back(binding_->GetContainedPanel(i));

    const auto* content = ContentUtil::FindAncestor<SceneContentElement>(this);
    if (content == nullptr) return candidates_;
    for (const auto& relation : content->GetListG()) {
        if (relation == nullptr || !relation->IsFreeTargetRelation()) continue;
        NodeDefinition* target = relation->GetTarget();
        IScenePanel* panel = binding_->FindPanel(target);
        if (panel == nullptr) {
            // The content reaches a panel the level does not have: said once.
            if (!missingPanelReported_) {
                engine::Debug::LogError(GetPath(10) + std::string(kNoPanel1) +
                                        (target != nullptr ? target->GetName() : relation->GetName()) +
                                        std::string(kNoPanel2));
            }
            // Never reset, so the error appears once per drawable, and further relations without a
            // panel are skipped silently.
            missingPanelReported_ = true;
            continue;
        }
        if (panel->IsOnBoard() || binding_->IsPanelHeld(target)) continue;
        if (Logger().IsEnabled()) Logger().Log(GetPath(1) + std::string(kCandidate) + target->GetName());
        candidates_.push_back(panel);
    }
    return candidates_;
}

IScenePanel* EmbeddedNodeDrawable::ChosenNode() {
    if (binding_ == nullptr) return nullptr;
    const std::vector<NodeDefinition*>& keys = nodeKeys_.Resolve();
    const std::vector<IScenePanel*>& candidates = GetCandidates();
    if (!keys.empty()) {
        // The order of the keys wins over that of the candidates: keys A, B with candidates B, A
        // give A. Ids that resolve to nothing are absent from keys, so if none resolves the
        // drawable behaves as if it named no panels.
        for (NodeDefinition* key : keys) {
            IScenePanel* panel = binding_->FindPanel(key);
            if (panel != nullptr && std::find(candidates.begin(), candidates.end(), panel) != candidates.end()) {
                return panel;
            }
        }
        return nullptr;
    }
    if (!candidates.empty()) return candidates.front();
    NodeDefinition* own = ContentUtil::FindAncestor<NodeDefinition>(this);
    return binding_->FindPanel(binding_->GetCellOccupantOf(own));
}

bool EmbeddedNodeDrawable::IsSatisfied() {
    // The condition result starts false, so the placeholder shows until UpdateCondition has made
    // it true.
    if (binding_ == nullptr || !conditionResult_) return true;
    // A drawable outside any layer has no state to look at.
    LayerElement* layer = ContentUtil::FindAncestor<LayerElement>(this);
    const RuleList* state = layer != nullptr ? binding_->GetStateValue(layer->GetStyle()) : nullptr;
    if (state != nullptr) {
        for (const RuleList* placeholder : placeholderStates_.Resolve()) {
            if (ContentElement::SameElement(placeholder, state)) return true;
        }
    }
    // Refills candidates_, so a list obtained earlier from GetCandidates changes here.
    if (!GetCandidates().empty()) return false;
    if (binding_->IsBusy()) return true;
    // The condition is known to be true by now, so it alone is enough to embed; ChosenNode then
    // falls back to the cell's occupant if no panels are named.
    if (embedCondition_ != nullptr) return false;
    return ContentUtil::FindAncestor<SceneContentElement>(this) != binding_->GetContentAncestor();
}

bool EmbeddedNodeDrawable::ChosenNodeHasUnregisteredLayers() {
    IScenePanel* panel = ChosenNode();
    return panel != nullptr && panel->HasUnregisteredLayers();
}

SpriteHandle& EmbeddedNodeDrawable::GetSpriteHandle() {
    if (spriteHandle_ == nullptr) spriteHandle_ = std::make_unique<SpriteHandle>();
    return *spriteHandle_;
}

DrawableElement* EmbeddedNodeDrawable::GetFrameDrawable() const {
    DrawableElement* frame = frameDrawable_.Get();
    // A frame naming this drawable would make GetRect and BuildDrawRecords call themselves without
    // end.
    return ContentElement::SameElement(frame, this) ? nullptr : frame;
}

// ---- Drawing ---------------------------------------------------------------------------

int EmbeddedNodeDrawable::GetComposeMode() { return IsSatisfied() || ChosenNode() != nullptr ? 3 : 8; }

RectD EmbeddedNodeDrawable::GetRect() {
    DrawableElement* frame = GetFrameDrawable();
    return frame != nullptr ? frame->GetRect() : RectD::Unit;
}

DrawRecordList* EmbeddedNodeDrawable::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased,
                                                       float c1, float c2) {
    DrawableElement* frame = GetFrameDrawable();
    if (frame == nullptr) return BuildOwnRecords(transform);
    DrawRecordList* records = Collect(*frame, transform, true, eased, c1, c2);
    // The shared nothing-to-draw record is never written to: a frame that
    // gives it first masks nothing.
    if (records->empty() || records->front() == nullptr || DrawRecord::IsEmpty(records->front())) {
        return BuildOwnRecords(transform);
    }
    DrawRecord* mask = records->front();
    mask->m_isMask = true;
    // The inverse cancels the mask's own transform: (transform * inverse) * mask transform gives
    // transform again. If the mask's transform equals the one passed in, the nested records are
    // built with the identity.
    mask->m_masked = BuildOwnRecords(transform * mask->m_transform.inverse());
    return records;
}

DrawRecordList* EmbeddedNodeDrawable::BuildOwnRecords(const engine::Matrix4x4& transform) {
    if (binding_ == nullptr) {
        if (Logger().IsEnabled()) Logger().Log(GetPath(10) + std::string(kNoBinding));
        return DrawRecord::NewList();
    }
    if (!IsSatisfied()) {
        if (IScenePanel* panel = ChosenNode()) {
            DrawRecordList* records = panel->BuildDrawList(transform);
            // A null or empty list from the panel is replaced by a new list below, so callers need
            // no null check for it.
            if (records != nullptr && !records->empty()) return records;
        }
        return DrawRecord::NewList();
    }
    if (Logger().IsEnabled()) Logger().Log(GetPath(10) + std::string(kPlaceholder));
    DrawRecordList* list = DrawRecord::NewList();
    DrawRecord* record = DrawRecord::Acquire();
    const engine::Vector2 size = DocumentElement::ViewSizeVector;
    record->m_alpha = 1.0f;
    record->m_size = size;
    record->m_aspect = size.x / size.y;
    record->m_transform = transform;
    record->m_sprite = GetPlaceholder();
    list->push_back(record);
    return list;
}

}  // namespace game
