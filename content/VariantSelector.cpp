/*
 * Works out which alternative each variant picks and compares it with the pick stored in choices_.
 * SetDocument and Reevaluate both end in the same walk over the root's list: SelectAlternative
 * computes, choices_ is updated, Notify tells the listeners. IsChosen goes past the store and
 * computes afresh.
 */
#include "content/VariantSelector.h"

#include <algorithm>

#include "content/ConditionElement.h"
#include "content/ContentUtil.h"
#include "content/DocumentElement.h"

namespace game {

VariantSelector::VariantSelector(IConditionEvaluator& evaluator) : evaluator_(evaluator) {}

void VariantSelector::SetDocument(DocumentElement* document) {
    document_ = document;
    // Cleared first, so old picks cannot pass for unchanged ones. Nobody is told of the picks
    // dropped here.
    choices_.Clear();
    Reevaluate();
}

void VariantSelector::AddListener(IVariantListener* listener) { listeners_.push_back(listener); }

void VariantSelector::RemoveListener(IVariantListener* listener) {
    auto found = std::find(listeners_.begin(), listeners_.end(), listener);
    if (found != listeners_.end()) listeners_.erase(found);
}

WrapperElement* VariantSelector::SelectAlternative(const ListElement* variant) const {
    if (variant == nullptr) return nullptr;
    WrapperElement* candidate = nullptr;
    // No early exit: a later eligible alternative replaces an earlier one. With guards none, true,
    // false the second wins.
    for (const auto& alternative : variant->GetItems()) {
        ConditionElement* condition = alternative->GetCondition();
        if (condition == nullptr || evaluator_.EvaluateCondition(*condition)) candidate = alternative.get();
    }
    return candidate;
}

bool VariantSelector::IsChosen(const WrapperElement* alternative) const {
    if (alternative == nullptr) return false;
    const ListElement* variant = ContentUtil::ParentAs<ListElement>(alternative);
    return ContentElement::SameElement(alternative, SelectAlternative(variant));
}

void VariantSelector::Reevaluate() {
    if (document_ == nullptr) return;
    for (const auto& item : document_->GetListD()) {
        auto* variant = dynamic_cast<ListElement*>(item.get());
        if (variant == nullptr) continue;
        WrapperElement* selected = SelectAlternative(variant);
        WrapperElement* const* stored = choices_.Find(variant);
        // No entry counts as null, so a variant that still has no pick stays silent.
        if (selected == (stored != nullptr ? *stored : nullptr)) continue;
        if (selected != nullptr) {
            choices_.Set(variant, selected);
        } else {
            choices_.Remove(variant);
        }
        // Told after the store is updated, so a listener that reads GetChoices finds the new pick.
        Notify(*variant);
    }
}

void VariantSelector::Notify(ListElement& variant) {
    // Over a copy: a listener may change the list while it is told.
    const std::vector<IVariantListener*> listeners = listeners_;
    for (IVariantListener* listener : listeners) {
        // Checked before the call, since a removed listener may already be destroyed.
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
        listener->OnVariantChanged(*this, variant);
    }
}

}  // namespace game
