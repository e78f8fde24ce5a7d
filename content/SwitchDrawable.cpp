/*
 * Pairs drawables with conditions, keeps the drawables whose conditions held on the last rules
 * pass, and draws from them. UpdateSelection tests the pairs and refills active_; CurrentSelection
 * narrows that list by behaviour or mode, and drawing and the compose mode both work from its
 * answer. The pairs are built on first use and then kept, so the attributes and conditions must
 * have been read by then. They hold plain pointers, and the conditions stay owned by the switch
 * that read them.
 */
#include "content/SwitchDrawable.h"

#include <algorithm>
#include <string>

#include "content/ChildListReader.h"
#include "content/ConditionElement.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/IConditionEvaluator.h"
#include "content/IContentBehaviour.h"
#include "content/ScriptBinding.h"
#include "engine/Debug.h"

namespace game {
namespace {

namespace words = SwitchVocabulary;

constexpr std::string_view kDuplicate = ": a drawable listed twice is paired once: ";
constexpr std::string_view kTooFew1 = ": ";
constexpr std::string_view kTooFew2 = " drawables but ";
constexpr std::string_view kTooFew3 = " conditions; the drawables without a condition are never shown";
constexpr std::string_view kLoop = ": its pairing sources come back to ";
constexpr std::string_view kRectLoop = ": its first drawable's rectangle comes back to the switch";
constexpr std::string_view kTooDeep = ": drawables nest too deep to gather (does one contain itself?)";

// Gathering nests through containers; the depth guards against a switch
// that lists itself. Main thread only.
int gatherDepth = 0;

}  // namespace

SwitchDrawable::SwitchDrawable() = default;
SwitchDrawable::~SwitchDrawable() = default;

bool SwitchDrawable::ParseAttributes(Attributes& attributes) {
    bool ok = DrawableElement::ParseAttributes(attributes);
    ok &= TryGetObject(attributes, words::DrawablesAttribute, this, drawables_);
    ok &= TryGetEnum(attributes, words::ModeAttribute, mode_);
    TryGetObject(attributes, words::BindingAttribute, this, binding_);
    TryGetObject(attributes, words::PairingSourceAttribute, this, pairingSource_);
    return ok;
}

bool SwitchDrawable::ReadChild(engine::XmlReader& reader) {
    if (DrawableElement::ReadChild(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        if (!IsComment(reader)) LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != ConditionVocabulary::ConditionListElement) return false;
    conditions_ = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    ContentUtil::AddChildren(*this, conditions_);
    return true;
}

ScriptBinding* SwitchDrawable::GetBinding() const { return binding_.Get(); }

IContentBehaviour* SwitchDrawable::GetBehaviour() const {
    ScriptBinding* binding = GetBinding();
    return binding != nullptr ? binding->ResolveBehaviour() : nullptr;
}

const SwitchDrawable::Pairs& SwitchDrawable::OwnPairs() {
    if (ownPairs_) return *ownPairs_;
    // The list counts as built from here on, even if it stays empty, so a later call returns it
    // without logging the content errors again.
    ownPairs_.emplace();
    const std::vector<DrawableElement*>& drawables = drawables_.Resolve();
    bool duplicateReported = false;
    for (std::size_t i = 0; i < drawables.size(); ++i) {
        DrawableElement* drawable = drawables[i];
        // Tested before the duplicate check. With three drawables and two conditions, the first
        // two are handled, i = 2 logs one error, and the loop ends.
        if (i >= conditions_.size()) {
            engine::Debug::LogError(GetPath(10) + std::string(kTooFew1) + std::to_string(drawables.size()) +
                                    std::string(kTooFew2) + std::to_string(conditions_.size()) +
                                    std::string(kTooFew3));
            break;
        }
        const bool listed = std::any_of(ownPairs_->begin(), ownPairs_->end(), [&](const auto& pair) {
            return ContentElement::SameElement(pair.first, drawable);
        });
        if (listed) {
            if (!duplicateReported) {
                engine::Debug::LogError(GetPath(10) + std::string(kDuplicate) + std::string(drawable->GetId()));
            }
            duplicateReported = true;
            // The skipped drawable still uses up its condition. Drawables a, a, b with conditions
            // 0, 1, 2 give the pairs (a, 0) and (b, 2), so a position in the pairs can differ from
            // the condition's index.
            continue;
        }
        ownPairs_->emplace_back(drawable, conditions_[i].get());
    }
    return *ownPairs_;
}

const SwitchDrawable::Pairs& SwitchDrawable::BuildPairs() {
    if (pairs_) return *pairs_;
    // Follow the pairing sources to the one that pairs for itself; a chain
    // that comes back stops at the switch before the repeat.
    std::vector<SwitchDrawable*> passed{this};
    SwitchDrawable* pairing = this;
    while (SwitchDrawable* next = pairing->pairingSource_.Get()) {
        // If A takes from B, B from C and C from B again, passed holds A, B, C when B comes up a
        // second time, and C does the pairing.
        if (std::find(passed.begin(), passed.end(), next) != passed.end()) {
            engine::Debug::LogError(GetPath(10) + std::string(kLoop) + next->GetPath(10));
            break;
        }
        passed.push_back(next);
        pairing = next;
    }
    // OwnPairs ignores the pairing source. BuildPairs here would follow a cut loop round again
    // without end. The result is copied, so this switch keeps a list of its own.
    pairs_ = pairing->OwnPairs();
    return *pairs_;
}

// Works on this switch's own drawables and conditions and not on the built pairs, so a pairing
// source has no influence here. For a drawable listed twice, the first position answers.
ConditionElement* SwitchDrawable::ConditionFor(const DrawableElement* drawable) const {
    const std::vector<DrawableElement*>& drawables = drawables_.Resolve();
    for (std::size_t i = 0; i < drawables.size(); ++i) {
        if (!ContentElement::SameElement(drawables[i], drawable)) continue;
        return i < conditions_.size() ? conditions_[i].get() : nullptr;
    }
    return nullptr;
}

bool SwitchDrawable::UpdateSelection(IConditionEvaluator& board) {
    active_.clear();
    FlagSet64 flags;
    int i = 0;
    for (const auto& [drawable, condition] : BuildPairs()) {
        if (condition != nullptr && board.EvaluateCondition(*condition)) {
            flags.Set(i);
            active_.push_back(drawable);
        }
        // Counts failed pairs too, which ties a bit to its pair: if pairs 0 and 2 hold, bits 0 and
        // 2 are set. active_ has been refilled even when the comparison below returns false.
        ++i;
    }
    if (lastSelection_ && *lastSelection_ == flags) return false;
    lastSelection_ = flags;
    return true;
}

const std::vector<DrawableElement*>& SwitchDrawable::CurrentSelection() {
    DrawableElement* chosen = nullptr;
    // A behaviour overrides the mode, and is asked even when active_ is empty. If it chooses null,
    // the selection is empty; there is no fallback to the first active drawable.
    if (IContentBehaviour* behaviour = GetBehaviour()) {
        chosen = behaviour->SelectChild(*this, active_);
    } else if (mode_ != SwitchMode::First) {
        return active_;
    } else if (!active_.empty()) {
        chosen = active_.front();
    }
    selection_.clear();
    if (chosen != nullptr) selection_.push_back(chosen);
    return selection_;
}

int SwitchDrawable::GetComposeMode() {
    const std::vector<DrawableElement*>& shown = CurrentSelection();
    // One shown drawable passes on its own mode; none or several give 3. The call above may refill
    // selection_, so a reference from an earlier CurrentSelection call can change here.
    return shown.size() == 1 ? shown.front()->GetComposeMode() : 3;
}

DrawableElement::LeafList& SwitchDrawable::GatherLeaves(LeafList& list) {
    // Added before the depth test, so a switch at the limit is still in the list and only its
    // drawables are left out.
    list.Add(this);
    if (gatherDepth >= MaxCollectDepth) {
        engine::Debug::Log(GetPath(10) + std::string(kTooDeep));
        return list;
    }
    ++gatherDepth;
    try {
        for (DrawableElement* drawable : drawables_.Resolve()) drawable->GatherLeaves(list);
    } catch (...) {
        // Without this, an exception would leave the shared depth raised, and later gathers would
        // reach the limit too early.
        --gatherDepth;
        throw;
    }
    --gatherDepth;
    return list;
}

RectD SwitchDrawable::GetRect() {
    const Pairs& pairs = BuildPairs();
    if (pairs.empty()) return RectD::Unit;
    // A switch whose first drawable leads back to it has no rectangle of
    // its own to give.
    if (askingRect_) {
        if (!rectLoopReported_) engine::Debug::LogError(GetPath(10) + std::string(kRectLoop));
        rectLoopReported_ = true;
        return RectD::Unit;
    }
    // Marks the nested call below. The catch clears it as well, otherwise one exception would make
    // later calls take the loop branch and return the unit square.
    askingRect_ = true;
    RectD rect;
    try {
        rect = pairs.front().first->GetRect();
    } catch (...) {
        askingRect_ = false;
        throw;
    }
    askingRect_ = false;
    return rect;
}

DrawRecordList* SwitchDrawable::BuildDrawRecords(bool, const engine::Matrix4x4& transform, float eased, float c1,
                                                 float c2) {
    DrawRecordList* list = DrawRecord::NewList();
    // Comes before CurrentSelection, so drawing does not ask a behaviour to choose while nothing
    // is active.
    if (active_.empty()) return list;
    // By index: a child that shows this switch again refills the selection.
    const std::vector<DrawableElement*>& shown = CurrentSelection();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        DrawRecordList* records = Collect(*shown[i], transform, true, eased, c1, c2);
        list->insert(list->end(), records->begin(), records->end());
    }
    return list;
}

}  // namespace game
