/*
 * Checks how one alternative is picked for each variant of a level, and how listeners learn of a
 * changed pick. The fixture reads a level with four variants, and a fake evaluator decides which
 * conditions hold. Setting a document or calling Reevaluate runs the conditions, stores the picks
 * and tells the listeners, while SelectAlternative and IsChosen compute a pick on the spot.
 * Changing the fake's set has no effect on the stored picks until the next evaluation.
 */
#include "content/VariantSelector.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "content/ConditionElement.h"
#include "content/ContentDocument.h"
#include "content/DocumentElement.h"
#include "content/tests/RegistryFixture.h"

namespace game {
namespace {

// Conditions hold when their id is in the set.
class FakeEvaluator : public IConditionEvaluator {
public:
    // Tests write to this directly; the selector is not told of the change.
    std::set<std::string> holding;
    bool EvaluateCondition(ConditionElement& condition) override {
        return holding.contains(std::string(condition.GetId()));
    }
};

// Writes "<name>:<variant id>" to a shared journal when told, then runs an
// optional action.
class JournalListener : public IVariantListener {
public:
    // The journal is kept by reference and has to outlive the listener. Sharing one between
    // listeners is what makes the order of their calls visible.
    JournalListener(std::string name, std::vector<std::string>& journal) : name_(std::move(name)), journal_(journal) {}
    std::function<void(VariantSelector&)> action;

    void OnVariantChanged(VariantSelector& selector, ListElement& variant) override {
        // The entry is written before the action runs, so it stands even when the action removes
        // this very listener.
        journal_.push_back(name_ + ":" + std::string(variant.GetId()));
        // An empty std::function throws when called, and most listeners here have no action.
        if (action) action(selector);
    }

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

// The fake evaluator looks at the id alone, so the other attributes can stay fixed.
std::string When(const char* id) {
    return std::string("<when><condition id=\"") + id +
           "\" format=\"1\" negated=\"false\" hovered=\"false\" placement=\"Always\"/></when>";
}

// Without a condition the alternative has no when element and is always eligible.
std::string Alternative(const char* id, const char* condition = nullptr) {
    if (condition == nullptr) return std::string("<alternative id=\"") + id + "\" format=\"1\"/>";
    return std::string("<alternative id=\"") + id + "\" format=\"1\">" + When(condition) + "</alternative>";
}

class VariantSelectorTest : public testing::RegistryTest {
protected:
    DocumentElement document;
    FakeEvaluator evaluator;
    // Declared after the evaluator because it is constructed with it, and members are initialised
    // in the order of their declaration.
    VariantSelector selector{evaluator};
    std::vector<std::string> journal;

    void SetUp() override {
        RegistryTest::SetUp();
        // The level reads its variants list as variants.
        DocumentElement::SetItemFactory(DocumentElement::List::Variants, {});
        // The four variants cover the cases: pair has two conditional alternatives, fallback ends
        // with an unconditional one, bare has no list at all and none has an empty list.
        const std::string text =
            "<level id=\"level\" format=\"1\" text-a=\"a\" text-b=\"b\" start=\"p\" prologue-goal=\"g\" "
            "board-goal=\"g\"><variants>"
            "<variant id=\"pair\" format=\"1\"><alternatives>" +
            Alternative("pair-a", "c-a") + Alternative("pair-b", "c-b") +
            "</alternatives></variant>"
            "<variant id=\"fallback\" format=\"1\"><alternatives>" +
            Alternative("fallback-x", "c-x") + Alternative("fallback-always") +
            "</alternatives></variant>"
            "<variant id=\"bare\" format=\"1\"/>"
            "<variant id=\"none\" format=\"1\"><alternatives/></variant>"
            "</variants></level>";
        ASSERT_TRUE(ReadContentDocument(text, "variants.xml", document));
    }

    // Gives null both for an unknown id and for an element of another type.
    ListElement* Variant(const char* id) { return dynamic_cast<ListElement*>(ContentElement::FindById(id)); }
    WrapperElement* Alt(const char* id) { return dynamic_cast<WrapperElement*>(ContentElement::FindById(id)); }
    // Reads the stored pick without evaluating anything. Find returns a pointer to the stored
    // entry, so null here means that the variant has no entry.
    WrapperElement* Choice(const char* variant) {
        WrapperElement* const* choice = selector.GetChoices().Find(Variant(variant));
        return choice != nullptr ? *choice : nullptr;
    }
};

// No document is set on the selector: SelectAlternative works from the variant it is given.
TEST_F(VariantSelectorTest, TheLastEligibleAlternativeInDocumentOrderIsPicked) {
    struct Case {
        std::set<std::string> holding;
        const char* pair;
        const char* fallback;
    };
    // In the last row every condition holds, and the later alternative still wins in both
    // variants. As fallback-always comes last and has no condition, fallback-x is not picked even
    // when c-x holds.
    const Case cases[] = {
        {{}, nullptr, "fallback-always"},
        {{"c-a"}, "pair-a", "fallback-always"},
        {{"c-b"}, "pair-b", "fallback-always"},
        {{"c-a", "c-b", "c-x"}, "pair-b", "fallback-always"},
    };
    for (const Case& c : cases) {
        evaluator.holding = c.holding;
        EXPECT_EQ(selector.SelectAlternative(Variant("pair")), c.pair != nullptr ? Alt(c.pair) : nullptr);
        EXPECT_EQ(selector.SelectAlternative(Variant("fallback")), Alt(c.fallback));
        // A missing list and an empty one are treated alike, as is a null variant below.
        EXPECT_EQ(selector.SelectAlternative(Variant("bare")), nullptr);
        EXPECT_EQ(selector.SelectAlternative(Variant("none")), nullptr);
    }
    EXPECT_EQ(selector.SelectAlternative(nullptr), nullptr);
    // The alternative carries its condition as a child.
    ASSERT_NE(Alt("pair-a")->GetCondition(), nullptr);
    EXPECT_EQ(Alt("pair-a")->GetCondition()->GetParent(), Alt("pair-a"));
    // The items are the alternatives as read, whether or not their conditions hold.
    EXPECT_EQ(Variant("pair")->GetItems().size(), 2u);
}

TEST_F(VariantSelectorTest, ListenersHearEachChangedPickInOrderBeforeTheNextVariantIsEvaluated) {
    JournalListener first("first", journal);
    JournalListener second("second", journal);
    selector.AddListener(&first);
    selector.AddListener(&second);
    // Before any document nothing is evaluated.
    selector.Reevaluate();
    EXPECT_TRUE(journal.empty());

    evaluator.holding = {"c-a"};
    // Setting the document evaluates at once. Both listeners hear of pair before either hears of
    // fallback.
    selector.SetDocument(&document);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:pair", "second:pair", "first:fallback", "second:fallback"}));
    // bare and none have no pick, so they get no entry and nobody is told about them.
    EXPECT_EQ(selector.GetChoices().Count(), 2);
    EXPECT_EQ(Choice("pair"), Alt("pair-a"));

    // Nothing changed: nobody is told.
    journal.clear();
    // The same picks come out as before, and only a difference is announced.
    selector.Reevaluate();
    EXPECT_TRUE(journal.empty());

    // A pick that goes away loses its entry and is told once.
    evaluator.holding = {};
    selector.Reevaluate();
    EXPECT_EQ(journal, (std::vector<std::string>{"first:pair", "second:pair"}));
    EXPECT_EQ(selector.GetChoices().Find(Variant("pair")), nullptr);
    EXPECT_EQ(Choice("fallback"), Alt("fallback-always"));

    // A new document starts every pick afresh.
    journal.clear();
    // Setting the same document again also drops the stored picks, so fallback is announced
    // although its pick is the same. pair had no pick and still has none, so it stays silent.
    selector.SetDocument(&document);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:fallback", "second:fallback"}));
    selector.RemoveListener(&first);
    journal.clear();
    selector.SetDocument(&document);
    EXPECT_EQ(journal, (std::vector<std::string>{"second:fallback"}));
}

// The change of listeners happens in the middle of a round, while pair is being announced.
TEST_F(VariantSelectorTest, AListenerMayRemoveOrAddListenersWhileItIsTold) {
    JournalListener first("first", journal);
    JournalListener second("second", journal);
    JournalListener third("third", journal);
    JournalListener late("late", journal);
    // first takes second off and itself too, and brings in late; third stays.
    first.action = [&](VariantSelector& s) {
        s.RemoveListener(&second);
        s.RemoveListener(&first);
        s.AddListener(&late);
    };
    selector.AddListener(&first);
    selector.AddListener(&second);
    selector.AddListener(&third);
    evaluator.holding = {"c-b"};
    selector.SetDocument(&document);
    // second is gone before its turn and hears nothing, while third is still told although two
    // listeners ahead of it were removed. late joins during the pair round but is first told of
    // fallback, after third.
    EXPECT_EQ(journal, (std::vector<std::string>{"first:pair", "third:pair", "third:fallback", "late:fallback"}));
}

// Separates the two sources of an answer: IsChosen asks the evaluator now, while the stored choice
// keeps the result of the last evaluation.
TEST_F(VariantSelectorTest, IsChosenComputesThePickAfreshWhileTheStoredChoiceWaitsForReevaluation) {
    evaluator.holding = {"c-b"};
    selector.SetDocument(&document);
    EXPECT_TRUE(selector.IsChosen(Alt("pair-b")));
    EXPECT_FALSE(selector.IsChosen(Alt("pair-a")));

    evaluator.holding = {"c-a"};
    EXPECT_TRUE(selector.IsChosen(Alt("pair-a")));
    EXPECT_EQ(Choice("pair"), Alt("pair-b")) << "stored until the next evaluation";
    selector.Reevaluate();
    EXPECT_EQ(Choice("pair"), Alt("pair-a"));
    // A null alternative counts as not chosen.
    EXPECT_FALSE(selector.IsChosen(nullptr));
}

}  // namespace
}  // namespace game
