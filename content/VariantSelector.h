// Keeps the alternative the scene currently picks for every variant of the
// content root, and tells its listeners when a pick changes: the story
// follows chapters and the ending through it, the sound director the sounds
// of chosen alternatives.
//
// The pick of a variant is its last eligible alternative in document order
// (no condition, or a condition that holds). The scene controller owns the
// selector; it hands the selector the content root at level load and calls
// Reevaluate whenever a panel reports a change of its content or of its
// node, through the watchers it puts on the panels (scene/VariantWatchers.h).
#pragma once

#include <vector>

#include "content/ContentElement.h"
#include "content/IConditionEvaluator.h"
#include "content/VariantElements.h"
#include "engine/OrderedDictionary.h"

namespace game {

class DocumentElement;
class VariantSelector;

class IVariantListener {
public:
    virtual ~IVariantListener() = default;
    // The variant's pick changed (possibly to none).
    virtual void OnVariantChanged(VariantSelector& selector, ListElement& variant) = 0;
};

class VariantSelector {
public:
    // Variant to its current pick; a variant without one has no entry.
    using Choices = engine::OrderedDictionary<ListElement*, WrapperElement*, ElementHash, ElementEqual>;

    // Conditions are evaluated by the evaluator, which outlives the selector.
    explicit VariantSelector(IConditionEvaluator& evaluator);

    // Stores the root, forgets every pick and evaluates every variant
    // afresh; the listeners hear of each variant that gets a pick. Null
    // stops all evaluation.
    void SetDocument(DocumentElement* document);
    DocumentElement* GetDocument() const { return document_; }

    // Listeners are told in registration order. One may add or remove
    // listeners while it is told: a listener removed meanwhile is not told
    // any more, one added meanwhile is told from the next change on.
    void AddListener(IVariantListener* listener);
    // Removes the first registration of the listener.
    void RemoveListener(IVariantListener* listener);

    // The alternative the scene picks now, computed afresh; null for a
    // variant without alternatives or without an eligible one.
    WrapperElement* SelectAlternative(const ListElement* variant) const;
    const Choices& GetChoices() const { return choices_; }
    // Whether the alternative is what SelectAlternative gives for its
    // variant now (not what the last evaluation stored).
    bool IsChosen(const WrapperElement* alternative) const;

    // Evaluates every variant of the root in document order; each one whose
    // pick changed is stored and its change told to every listener before
    // the next variant is evaluated. Nothing without a root.
    void Reevaluate();

private:
    IConditionEvaluator& evaluator_;
    std::vector<IVariantListener*> listeners_;
    Choices choices_;
    DocumentElement* document_ = nullptr;

    void Notify(ListElement& variant);
};

}  // namespace game
