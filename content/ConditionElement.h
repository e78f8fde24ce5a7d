// Conditions of the content: when a rule may fire, when a relation between two
// panels is usable, when a hotspot is active, which alternative a variant
// picks, which drawable a switch shows. A StateCondition tests one element
// (a panel's content, state value, relation, rule...) and where its panel
// stands; a ConditionGroup combines child conditions as any, all, or a boolean
// expression over their names. The rule board evaluates both; this is what
// the content says.
//
//   <condition-group id="g" format="1" mode="Expression" expression="lit & !(open | broken)">
//     <conditions>
//       <condition id="c1" format="1" name="lit" target="lamp-on" negated="false"
//                  hovered="false" placement="OnBoard"/>
//       ...
//     </conditions>
//   </condition-group>
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/ChildListReader.h"
#include "content/ConditionExpression.h"
#include "content/ContentElement.h"
#include "content/ElementRef.h"
#include "engine/NumberText.h"
#include "engine/XmlReader.h"
#include "foundation/CellCoord.h"

namespace game {

namespace ConditionVocabulary {
inline constexpr std::string_view StateConditionElement = "condition";
inline constexpr std::string_view ConditionGroupElement = "condition-group";
// The list of a group's or a rule's conditions.
inline constexpr std::string_view ConditionListElement = "conditions";
// The list through which relations, hotspots, wrappers and switch drawables
// carry their one condition: <when><condition .../></when>.
inline constexpr std::string_view SingleConditionElement = "when";

inline constexpr std::string_view NegatedAttribute = "negated";
inline constexpr std::string_view HoveredAttribute = "hovered";
inline constexpr std::string_view TargetAttribute = "target";
inline constexpr std::string_view PlacementAttribute = "placement";
inline constexpr std::string_view CellAttribute = "cell";
inline constexpr std::string_view ModeAttribute = "mode";
inline constexpr std::string_view ExpressionAttribute = "expression";
}  // namespace ConditionVocabulary

// Where the panel of a condition's target must stand. Content may give a
// number naming no member; such a test never holds.
enum class StateConditionKind : std::int32_t {
    Always = 0,
    OnBoard = 1,     // the panel is on the board
    InCell = 2,      // the panel occupies a cell (its cell is set)
    AtCell = 3,      // the panel's cell is the condition's cell
    HeldAtCell = 4,  // the panel that holds it (inside or attached) is in the condition's cell
};

// How a group or a rule combines its conditions.
enum class ConditionMode : std::int32_t {
    Any = 0,
    All = 1,
    Expression = 2,  // the boolean expression over the conditions' names
};

class ConditionElement : public ContentElement {
public:
    // The condition of a list item: a StateCondition or a ConditionGroup by
    // the element's name, read with ReadElement; null when the read fails.
    // An element of another name is logged with its line and consumed whole,
    // so that the list goes on with its next item. A node that is not an
    // element is a caller's error: logged, then the process ends (through
    // the list reader's exit hook).
    static std::shared_ptr<ConditionElement> Create(engine::XmlReader& reader);
    // Create, as the list readers take it.
    static const ElementFactory<ConditionElement>& Factory();

    // One line for logs; the verbose form frames the line and brackets the
    // target. (Content never yields a bare condition; this gives its name.)
    virtual std::string Describe(bool verbose) const;
    std::string Describe() const override { return Describe(false); }
};

class StateCondition : public ConditionElement {
public:
    std::string_view GetElementName() const override { return ConditionVocabulary::StateConditionElement; }
    // Negation, hover flag and placement are required; target and cell not.
    bool ParseAttributes(Attributes& attributes) override;

    // The target; without one (or when it finds nothing), the nearest panel
    // definition on the condition's own parent chain; null when there is none.
    ContentElement* GetTarget() const;
    // The condition's cell, (0, 0) when it has none.
    CellCoord GetCell() const;
    bool IsNegated() const { return negated_; }
    bool RequiresPointer() const { return pointer_; }
    StateConditionKind GetKind() const { return kind_; }

    using ConditionElement::Describe;
    std::string Describe(bool verbose) const override;

private:
    bool negated_ = false;
    bool pointer_ = false;
    ElementRef<ContentElement> target_;
    StateConditionKind kind_ = StateConditionKind::Always;
    CellCoord cell_ = CellCoord::Unset;
};

// The conditions of a group or a rule, how they combine, and the name table
// the rule board fills before it evaluates an expression.
class ConditionSet {
public:
    using ConditionList = std::vector<std::shared_ptr<ConditionElement>>;

    // The mode (required) and the expression, parsed at once.
    bool ParseAttributes(XmlContentReader::Attributes& attributes);
    // When the reader stands on the condition list: reads it into the
    // owner's conditions (replacing any earlier list; each condition becomes
    // a child of the owner), builds the name table in expression mode, and
    // returns true. False for any other element.
    bool ReadConditionList(engine::XmlReader& reader, ContentElement& owner);
    // What is wrong with the expression in expression mode: its own
    // problems, names no condition carries, and a missing expression. Empty
    // in the other modes.
    std::vector<std::string> CheckExpression() const;

    ConditionMode GetMode() const { return mode_; }
    const std::string& GetExpressionText() const { return expressionText_; }
    const ConditionExpression& GetExpression() const { return expression_; }
    // Empty until the list is read.
    const ConditionList& GetConditions() const { return conditions_; }
    bool HasConditionList() const { return hasList_; }
    // Only in expression mode (null otherwise): each condition's name, the
    // rule board writing its result there before each evaluation.
    ConditionNameTable* GetNameSet() { return names_.get(); }
    const ConditionNameTable* GetNameSet() const { return names_.get(); }

private:
    // An element without attributes keeps all.
    ConditionMode mode_ = ConditionMode::All;
    std::string expressionText_;
    ConditionExpression expression_;
    ConditionList conditions_;
    bool hasList_ = false;
    std::unique_ptr<ConditionNameTable> names_;
};

class ConditionGroup : public ConditionElement {
public:
    using ConditionList = ConditionSet::ConditionList;

    std::string_view GetElementName() const override { return ConditionVocabulary::ConditionGroupElement; }
    // The mode is required; the expression is optional.
    bool ParseAttributes(Attributes& attributes) override;
    // The condition list, and comments.
    bool ReadChild(engine::XmlReader& reader) override;
    // A group needs at least one condition.
    bool IsValid() override;

    ConditionMode GetMode() const { return set_.GetMode(); }
    const ConditionExpression& GetExpression() const { return set_.GetExpression(); }
    const ConditionList& GetConditions() const { return set_.GetConditions(); }
    ConditionNameTable* GetNameSet() { return set_.GetNameSet(); }
    const ConditionSet& GetConditionSet() const { return set_; }

    using ConditionElement::Describe;
    std::string Describe(bool verbose) const override;

private:
    ConditionSet set_;
};

// Logs each problem of an expression as one line naming the document, the
// line of the element and the element: what ConditionElement::Create and the
// rule list do once a group or a rule has been read.
void ReportExpressionProblems(const ContentElement& element, const ConditionSet& set,
                              std::string_view sourceName, int line);

}  // namespace game

template <>
struct engine::EnumNames<game::StateConditionKind> {
    static constexpr std::string_view typeName = "StateConditionKind";
    static constexpr engine::EnumMember members[] = {
        {"Always", 0}, {"OnBoard", 1}, {"InCell", 2}, {"AtCell", 3}, {"HeldAtCell", 4},
    };
};

template <>
struct engine::EnumNames<game::ConditionMode> {
    static constexpr std::string_view typeName = "ConditionMode";
    static constexpr engine::EnumMember members[] = {{"Any", 0}, {"All", 1}, {"Expression", 2}};
};
