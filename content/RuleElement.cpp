/*
 * Reads state values with the rules that lead away from them, and puts a rule into words. A
 * RuleList hands its list to ChildListReader with RuleElement::Create as factory, so a rule is
 * read whole, and its expression checked, before it joins the list. The rule keeps its target and
 * flags itself and passes the rest of its attributes and its condition list to one ConditionSet,
 * which the text form later asks for the mode.
 */
#include "content/RuleElement.h"

#include "content/ChildListReader.h"
#include "content/ContentMessages.h"
#include "content/ContentUtil.h"

namespace game {

namespace words = RuleVocabulary;

namespace {

constexpr std::string_view kRulePrefix = "rule to ";
constexpr std::string_view kNoTarget = "(none)";
constexpr std::string_view kExpressionWord = " expression ";
constexpr std::string_view kAnyWord = " any";
constexpr std::string_view kWhilePlayingWord = " while playing";

}  // namespace

// ---- RuleList ----------------------------------------------------------------------------

bool RuleList::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    if (reader.Name() != words::RulesListElement) return false;
    static const ElementFactory<RuleElement> factory = &RuleElement::Create;
    rules_ = ChildListReader::ReadChildList<RuleElement>(reader, factory);
    ContentUtil::AddChildren(*this, rules_);
    return true;
}

bool RuleList::HasAnyTarget() const {
    for (const auto& rule : rules_) {
        // A rule whose target is missing or does not resolve is passed over, so a value can have
        // rules and still answer false.
        if (rule->GetTarget() != nullptr) return true;
    }
    return false;
}

// ---- RuleElement -------------------------------------------------------------------------

std::shared_ptr<RuleElement> RuleElement::Create(engine::XmlReader& reader) {
    // Taken before the read, which moves the reader on; the problems are then logged at the line
    // where the rule starts.
    const int line = reader.LineNumber();
    auto rule = std::make_shared<RuleElement>();
    if (!rule->ReadElement(reader)) {
        // Left out of the list, yet still found by the references to it.
        ContentElement::KeepUntilCleared(rule);
        return nullptr;
    }
    ReportExpressionProblems(*rule, rule->set_, reader.SourceName(), line);
    return rule;
}

bool RuleElement::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    // The result is dropped on purpose of the format: a rule without a target still reads. The
    // flags below go through &=, which, unlike &&, still parses the later attributes after one has
    // failed.
    TryGetObject(attributes, words::ToAttribute, this, target_);
    ok &= TryGetBool(attributes, words::AloneAttribute, flagA_);
    ok &= TryGetBool(attributes, words::ReversibleAttribute, flagB_);
    ok &= TryGetBool(attributes, words::WhilePlayingAttribute, flagC_);
    ok &= set_.ParseAttributes(attributes);
    return ok;
}

bool RuleElement::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    return set_.ReadConditionList(reader, *this);
}

std::string RuleElement::TargetText() const {
    const RuleList* target = GetTarget();
    return target != nullptr ? target->ToString() : std::string(kNoTarget);
}

std::string RuleElement::ToString() const {
    std::string text = std::string(kRulePrefix) + TargetText();
    // The mode All adds no word. A rule of mode Any with flag C set and no target reads "rule to
    // (none) any while playing".
    if (set_.GetMode() == ConditionMode::Expression) {
        text += std::string(kExpressionWord) + set_.GetExpressionText();
    } else if (set_.GetMode() == ConditionMode::Any) {
        text += kAnyWord;
    }
    if (flagC_) text += kWhilePlayingWord;
    return text;
}

}  // namespace game
