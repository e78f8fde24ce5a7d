/*
 * Builds conditions from XML, checks the expressions that combine them and describes them as text.
 * Create picks the type by element name and lets it read itself; a group hands its child list to
 * its ConditionSet, which reads the items through Create again, so groups can nest. The mode must
 * be parsed before the list, because only expression mode gathers the condition names.
 * CheckExpression then compares the expression with those names, and ReportExpressionProblems logs
 * what it finds.
 */
#include "content/ConditionElement.h"

#include "content/ContentMessages.h"
#include "content/ContentUtil.h"
#include "content/NodeDefinition.h"
#include "content/RelationElement.h"
#include "content/RuleElement.h"
#include "content/StyleElement.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {

namespace words = ConditionVocabulary;

namespace {

constexpr std::string_view kUnknownCondition = "Not a condition element: ";
constexpr std::string_view kNotAnElement1 = "A condition must be read from an element, not from ";
constexpr std::string_view kQuote = "\"";
constexpr std::string_view kNoExpression = "expression mode without an expression";

std::string Quoted(std::string_view text) { return std::string(kQuote) + std::string(text) + std::string(kQuote); }

std::string CellText(const CellCoord& cell) {
    return "(" + engine::FormatInt(cell.CellX()) + ", " + engine::FormatInt(cell.CellY()) + ")";
}

}  // namespace

// ---- ConditionElement --------------------------------------------------------------

std::shared_ptr<ConditionElement> ConditionElement::Create(engine::XmlReader& reader) {
    // A caller error, not bad content: it ends the process, and null is returned only when an
    // installed exit hook comes back.
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogContentError(reader, std::string(kNotAnElement1) + engine::XmlNodeTypeName(reader.NodeType()) + " " +
                                    Quoted(reader.Name()));
        ChildListReader::EndProcess(1);
        return nullptr;
    }
    // Taken before reading moves the reader on, so that later messages point at the start tag.
    const int line = reader.LineNumber();
    const std::string& name = reader.Name();
    std::shared_ptr<ConditionElement> condition;
    // Keeps the group's own type after the pointer is moved into the base type; it stays null for
    // a state condition, which has no expression to check.
    ConditionGroup* group = nullptr;
    if (name == words::StateConditionElement) {
        condition = std::make_shared<StateCondition>();
    } else if (name == words::ConditionGroupElement) {
        auto made = std::make_shared<ConditionGroup>();
        group = made.get();
        condition = std::move(made);
    } else {
        LogContentError(reader.SourceName(), line, std::string(kUnknownCondition) + name);
        // Leaves the reader on the element's last node, so the list loop goes on with the next
        // sibling rather than with this element's children.
        ConsumeElement(reader);
        return nullptr;
    }
    if (!condition->ReadElement(reader)) {
        // Left out of the list, yet still found by the references to it.
        ContentElement::KeepUntilCleared(condition);
        return nullptr;
    }
    // Has to follow ReadElement: the names the expression is checked against exist only once the
    // group's list has been read.
    if (group != nullptr) ReportExpressionProblems(*group, group->GetConditionSet(), reader.SourceName(), line);
    return condition;
}

const ElementFactory<ConditionElement>& ConditionElement::Factory() {
    // Lists need this factory because the default one makes a single fixed type, whereas Create
    // chooses by element name. It is built once and shared, so returning a reference is fine.
    static const ElementFactory<ConditionElement> factory = &ConditionElement::Create;
    return factory;
}

std::string ConditionElement::Describe(bool) const { return GetName(); }

// ---- StateCondition ------------------------------------------------------------------

bool StateCondition::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    ok &= TryGetBool(attributes, words::NegatedAttribute, negated_);
    ok &= TryGetBool(attributes, words::HoveredAttribute, pointer_);
    // Target and cell are optional and do not affect the result: GetTarget falls back to the
    // enclosing node definition, and GetCell to the zero cell.
    TryGetObject(attributes, words::TargetAttribute, this, target_);
    ok &= TryGetEnum(attributes, words::PlacementAttribute, kind_);
    TryGetCell(attributes, words::CellAttribute, cell_);
    return ok;
}

ContentElement* StateCondition::GetTarget() const {
    // The fallback serves a missing target and also a named one that finds nothing; callers cannot
    // tell the two apart. Null remains possible when no node definition encloses the condition.
    if (ContentElement* target = target_.Get()) return target;
    return ContentUtil::FindAncestor<NodeDefinition>(const_cast<StateCondition*>(this));
}

CellCoord StateCondition::GetCell() const { return cell_.IsSet() ? cell_ : CellCoord::Zero; }

// Assembles label, target, placement and pointer in that order. A negated condition named c1 on
// panel hall, on the board and under the pointer, reads "c1: panel hall not, on the board, under
// the pointer" when not verbose.
std::string StateCondition::Describe(bool verbose) const {
    std::string line;
    if (GetName() != words::SingleConditionElement) line = (verbose ? "condition " : "") + GetName() + ": ";

    ContentElement* target = GetTarget();
    if (target == nullptr) {
        line += "no target";
    } else {
        const std::string is = negated_ ? " is not" : " is";
        std::string part;
        // The first type that matches decides the wording, so the order of these tests matters
        // when a type is added. Whatever matches none of them is described as shown or not shown.
        if (auto* panel = dynamic_cast<NodeDefinition*>(target)) {
            part = "panel " + panel->GetName() + (negated_ ? " not" : "");
        } else if (dynamic_cast<RuleList*>(target) != nullptr) {
            part = target->GetPath(2) + is + " the state";
        } else if (dynamic_cast<RelationElement*>(target) != nullptr) {
            part = "relation " + target->GetPath(2) + (negated_ ? " does not hold" : " holds");
        } else if (auto* rule = dynamic_cast<RuleElement*>(target)) {
            const ContentElement* value = rule->GetParent();
            part = "rule of " + (value != nullptr ? value->GetName() : std::string("?")) + " to " +
                   rule->TargetText() + (negated_ ? " does not fire" : " fires");
        } else {
            // Scene contents, hotspots and script bindings: the element under
            // its parent.
            part = target->GetPath(1) + is + " shown";
        }
        // Verbose text puts the target in one pair of brackets. A second pair marks a target that
        // is itself the node definition found for it, or whose node definition is not the
        // condition's own.
        if (verbose) {
            part = "[" + part + "]";
            const NodeDefinition* own = ContentUtil::FindAncestor<NodeDefinition>(const_cast<StateCondition*>(this));
            const NodeDefinition* theirs = ContentUtil::FindAncestor<NodeDefinition>(target);
            if (target == theirs || own != theirs) part = "[" + part + "]";
        }
        line += part;
    }

    switch (kind_) {
        case StateConditionKind::OnBoard: line += ", on the board"; break;
        case StateConditionKind::InCell: line += ", in a cell"; break;
        case StateConditionKind::AtCell: line += ", in cell " + CellText(GetCell()); break;
        case StateConditionKind::HeldAtCell: line += ", held in cell " + CellText(GetCell()); break;
        // The remaining placements add no text, so the line then says nothing about placement.
        default: break;
    }
    if (pointer_) line += ", under the pointer";
    return verbose ? "{ " + line + " }" : line;
}

// ---- ConditionSet ----------------------------------------------------------------------

bool ConditionSet::ParseAttributes(XmlContentReader::Attributes& attributes) {
    // Only the mode decides the result. An absent expression is let through here, whatever the
    // mode, and CheckExpression reports it later if the mode needs one.
    const bool ok = XmlContentReader::TryGetEnum(attributes, words::ModeAttribute, mode_);
    XmlContentReader::TryGetString(attributes, words::ExpressionAttribute, expressionText_);
    expression_ = ConditionExpression::Parse(expressionText_);
    return ok;
}

bool ConditionSet::ReadConditionList(engine::XmlReader& reader, ContentElement& owner) {
    // Refuses any other node without logging or moving the reader, so the caller can still deal
    // with it.
    if (reader.NodeType() != engine::XmlNodeType::Element || reader.Name() != words::ConditionListElement) {
        return false;
    }
    conditions_ = ChildListReader::ReadChildList<ConditionElement>(reader, ConditionElement::Factory());
    hasList_ = true;
    if (mode_ == ConditionMode::Expression) {
        names_ = std::make_unique<ConditionNameTable>();
        // Every name starts as false; conditions that share a name share one entry. Other modes
        // leave the table null.
        for (const auto& condition : conditions_) (*names_)[condition->GetName()] = false;
    }
    ContentUtil::AddChildren(owner, conditions_);
    return true;
}

std::vector<std::string> ConditionSet::CheckExpression() const {
    // The other modes ignore the expression, so problems in its text are not reported for them.
    if (mode_ != ConditionMode::Expression) return {};
    if (expression_.GetRoot() == nullptr) return {std::string(kNoExpression)};
    static const ConditionNameTable kNoNames;
    // Without a condition list there is no table; the empty one stands in, so the expression is
    // still checked, against no known names.
    return expression_.Check(names_ ? *names_ : kNoNames);
}

void ReportExpressionProblems(const ContentElement& element, const ConditionSet& set, std::string_view sourceName,
                              int line) {
    // A malformed expression never holds and a name of no condition is
    // always false, either of which loses the rule; text a well-formed
    // expression only ignores (its own problems, listed first) reads on.
    const ConditionExpression& expression = set.GetExpression();
    // Counts the leading problems that are only warnings. A well-formed expression with one
    // problem of its own and two unknown names gives 1: index 0 is a warning, 1 and 2 are errors.
    // A malformed one gives 0, making every problem an error. This relies on Check listing the
    // expression's own problems first.
    const std::size_t ignored = expression.IsWellFormed() ? expression.GetProblems().size() : 0;
    const std::vector<std::string> problems = set.CheckExpression();
    for (std::size_t i = 0; i < problems.size(); ++i) {
        const std::string message = std::string(element.GetElementName()) + " " + Quoted(element.GetId()) +
                                    ", expression " + Quoted(set.GetExpressionText()) + ": " + problems[i];
        if (i >= ignored) {
            LogContentError(sourceName, line, message);
        } else {
            LogContentWarning(sourceName, line, message);
        }
    }
}

// ---- ConditionGroup --------------------------------------------------------------------

bool ConditionGroup::ParseAttributes(Attributes& attributes) {
    bool ok = ContentElement::ParseAttributes(attributes);
    // The set is parsed even when the base attributes failed, so one reading reports the problems
    // of both.
    ok &= set_.ParseAttributes(attributes);
    return ok;
}

// Comments are accepted and passed over. Other non-element nodes are logged and refused; an
// element that is not the condition list is refused without a message from here.
bool ConditionGroup::ReadChild(engine::XmlReader& reader) {
    if (IsComment(reader)) return true;
    if (reader.NodeType() != engine::XmlNodeType::Element) {
        LogUnexpectedNode(*this, reader);
        return false;
    }
    return set_.ReadConditionList(reader, *this);
}

// A list whose items all failed counts as empty too, since failed conditions are left out of it.
bool ConditionGroup::IsValid() { return !set_.GetConditions().empty(); }

std::string ConditionGroup::Describe(bool verbose) const {
    const ConditionList& conditions = set_.GetConditions();
    // A group of one reads as its only condition, without the "group: " prefix and without its
    // mode or expression.
    if (conditions.size() == 1) return conditions.front()->Describe(verbose);
    std::string line = "group: ";
    if (conditions.empty()) return line + "no conditions";
    switch (set_.GetMode()) {
        case ConditionMode::Any: return line + "any";
        case ConditionMode::All: return line + "all";
        case ConditionMode::Expression: return line + "expression " + set_.GetExpressionText();
    }
    // Reached only when the mode holds a value outside the three named ones, which is then printed
    // as a number.
    return line + "mode " + engine::FormatInt(static_cast<std::int64_t>(set_.GetMode()));
}

}  // namespace game
