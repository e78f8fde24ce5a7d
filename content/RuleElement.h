// State values and the rules between them. Despite the name, a RuleList is
// one value of a panel state variable (a StyleElement, see StyleElement.h);
// it is named for what it holds: the rules that lead away from it. A
// RuleElement names the value it leads to and the conditions under which it
// fires; the fixed-point pass of the rule board fires it.
//
//   <value id="door-shut" format="1">
//     <rules>
//       <rule id="open-it" format="1" to="door-open" alone="false" reversible="true"
//             while-playing="false" mode="All">
//         <conditions><condition .../></conditions>
//       </rule>
//     </rules>
//   </value>
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ConditionElement.h"
#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "engine/XmlReader.h"

namespace game {

class RuleElement;

namespace RuleVocabulary {
inline constexpr std::string_view RuleListElement = "value";
inline constexpr std::string_view RuleElementName = "rule";
inline constexpr std::string_view RulesListElement = "rules";

inline constexpr std::string_view ToAttribute = "to";
inline constexpr std::string_view AloneAttribute = "alone";                // flag A
inline constexpr std::string_view ReversibleAttribute = "reversible";      // flag B
inline constexpr std::string_view WhilePlayingAttribute = "while-playing"; // flag C
// The mode and the expression are written as on a condition group.
}  // namespace RuleVocabulary

// One value of a state variable, with the rules that lead away from it.
class RuleList : public ContentElement {
public:
    using Rules = std::vector<std::shared_ptr<RuleElement>>;

    std::string_view GetElementName() const override { return RuleVocabulary::RuleListElement; }
    // The rules list, and comments.
    bool ReadChild(engine::XmlReader& reader) override;

    const Rules& GetRules() const { return rules_; }
    // Whether some rule leads to a value that exists.
    bool HasAnyTarget() const;

private:
    Rules rules_;
};

class RuleElement : public ContentElement {
public:
    using ConditionList = ConditionSet::ConditionList;

    std::string_view GetElementName() const override { return RuleVocabulary::RuleElementName; }
    // The three flags and the mode are required (a flag that would be false
    // too); the target and the expression are not.
    bool ParseAttributes(Attributes& attributes) override;
    // The condition list, and comments.
    bool ReadChild(engine::XmlReader& reader) override;

    // The value the rule leads to; null when none is named or the named one
    // is not a value (firing the rule then changes nothing).
    RuleList* GetTarget() const { return target_.Get(); }
    // Considered only while the panel lies alone in its cell.
    bool GetFlagA() const { return flagA_; }
    // Works backwards as well: while the panel holds the target value and
    // the conditions no longer hold, the variable returns to this rule's value.
    bool GetFlagB() const { return flagB_; }
    // Considered also while playbacks run on the variable's layers.
    bool GetFlagC() const { return flagC_; }
    ConditionMode GetMode() const { return set_.GetMode(); }
    const ConditionExpression& GetExpression() const { return set_.GetExpression(); }
    const ConditionList& GetConditions() const { return set_.GetConditions(); }
    ConditionNameTable* GetNameSet() { return set_.GetNameSet(); }
    const ConditionSet& GetConditionSet() const { return set_; }

    // "rule to door-open", then the mode when it is not all, then
    // "while playing" when flag C is set.
    std::string ToString() const;
    // The target's text form, or "(none)".
    std::string TargetText() const;

    // The rule of a rules list item, with the problems of its expression
    // logged with the item's line; null when the read fails.
    static std::shared_ptr<RuleElement> Create(engine::XmlReader& reader);

private:
    ElementRef<RuleList> target_;
    bool flagA_ = false;
    bool flagB_ = false;
    bool flagC_ = false;
    ConditionSet set_;
};

}  // namespace game
