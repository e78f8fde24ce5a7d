// Boolean expressions over the names of a condition group's (or a rule's)
// child conditions: "lamp & (door | !key)". The text is parsed once, while the
// content is read, into a tree of ConditionNodes; the rule board writes each
// child's result into the name table and evaluates the tree every pass.
//
// The grammar has no precedence: '&' and '|' have equal rank and group to the
// right ("a & b | c" is a & (b | c)), and '!' negates everything after it
// ("!a & b" is !(a & b)); parentheses group. Text after a complete operand that
// does not start with '&' or '|' is ignored ("a b" and "a)" are a).
//
// It lives with the content model because the content parses it while it
// reads; the scene logic only evaluates it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/OrderedDictionary.h"

namespace game {

// Child condition name to its result of the current pass.
using ConditionNameTable =
    std::unordered_map<std::string, bool, engine::TransparentStringHash, std::equal_to<>>;

enum class ConditionNodeKind : std::int32_t {
    And = 0,
    Or = 1,
    Not = 2,
    Identifier = 3,
    Group = 4,  // parentheses
};

class ConditionNode {
public:
    // And and Or use both operands, Not only the right one, a group only the
    // left one (its inner node), an identifier only its name.
    ConditionNode(ConditionNodeKind kind, std::string identifier, std::unique_ptr<ConditionNode> left,
                  std::unique_ptr<ConditionNode> right);

    ConditionNodeKind GetKind() const { return kind_; }
    // Empty unless an identifier.
    const std::string& GetIdentifier() const { return identifier_; }
    const ConditionNode* GetLeft() const { return left_.get(); }
    const ConditionNode* GetRight() const { return right_.get(); }

    // And and Or short-circuit left to right; a name missing from the table
    // is false. A missing operand counts as false, so a malformed tree is
    // evaluated without ever following a null child.
    bool Evaluate(const ConditionNameTable& names) const;

    // Whether no operand is missing anywhere in the tree.
    bool IsComplete() const;
    // Appends every identifier of the tree, left to right.
    void CollectIdentifiers(std::vector<std::string_view>& out) const;
    // The tree for diagnostics and tests: "AND(a, OR(b, NOT(c)))", a group as
    // "(a)", a missing operand as "?".
    std::string ToString() const;

private:
    ConditionNodeKind kind_;
    std::string identifier_;
    std::unique_ptr<ConditionNode> left_;
    std::unique_ptr<ConditionNode> right_;
};

class ConditionExpression {
public:
    // No root: evaluates to false.
    ConditionExpression() = default;
    // The same as Parse.
    explicit ConditionExpression(std::string_view text);
    ConditionExpression(ConditionExpression&&) noexcept = default;
    ConditionExpression& operator=(ConditionExpression&&) noexcept = default;

    // Parses the text; an empty or blank text gives no root. Problems of the
    // text (an operand missing, parentheses out of balance, ignored text)
    // are kept for GetProblems; nothing is logged here.
    static ConditionExpression Parse(std::string_view text);

    // The root's evaluation; false without a root and false for a malformed
    // text (a half-written expression never fires a rule).
    bool Evaluate(const ConditionNameTable& names) const;

    const ConditionNode* GetRoot() const { return root_.get(); }
    const std::string& GetText() const { return text_; }
    // A root, no operand missing and the parentheses in balance. Ignored text
    // after a complete operand does not make a text malformed: the tree
    // simply leaves it out.
    bool IsWellFormed() const { return root_ != nullptr && !malformed_ && root_->IsComplete(); }
    // What is wrong with the text as written, one sentence each, in the order
    // met (ignored text included); empty for a well-formed or an empty text.
    const std::vector<std::string>& GetProblems() const { return problems_; }
    // GetProblems, and one sentence per distinct identifier that is not a key
    // of the names (the child conditions the expression is meant to combine).
    std::vector<std::string> Check(const ConditionNameTable& names) const;

    // ---- The grammar, step by step -----------------------------------------

    // The tree of the text (null for a blank text).
    static std::unique_ptr<ConditionNode> ParseNode(std::string_view text);
    // The length of the operand the trimmed text starts with: a name (up to
    // white space or an operator character), or a parenthesised group with
    // both parentheses (the whole text when the group is not closed); 0 when
    // the text starts with neither.
    static std::size_t OperandLength(std::string_view text);
    // '!', '&' or '|' when the trimmed text starts with one, else 0.
    static char PeekOperator(std::string_view text);
    // '!', '&', '|', '(' and ')'.
    static bool IsOperatorChar(char c);

private:
    std::string text_;
    std::unique_ptr<ConditionNode> root_;
    std::vector<std::string> problems_;
    bool malformed_ = false;
};

// What the rule board evaluates expressions through.
class ConditionText {
public:
    bool Evaluate(const ConditionExpression& expression, const ConditionNameTable& names) const {
        return expression.Evaluate(names);
    }

    // The same grammar evaluated straight from the text, left to right, with
    // the same grouping and short-circuits, without building a tree: a
    // group's inside is evaluated in turn, a name is looked up (false when
    // missing). An empty text is true. The rule board uses the tree form.
    bool EvaluateText(std::string_view text, const ConditionNameTable& names) const;
    // '!', '&' or '|' when the trimmed text starts with one, else 0.
    static char PeekOperator(std::string_view text);
    // The operand the trimmed text starts with (ConditionExpression::
    // OperandLength): a name, a whole group with its parentheses, or empty.
    static std::string_view OperandText(std::string_view text);
    // One operand's value: a group's inside evaluated, a name looked up;
    // false for an empty operand.
    bool EvaluateOperand(std::string_view operand, const ConditionNameTable& names) const;
    // '!', '&', '|', '(' and ')'.
    static bool IsOperatorChar(char c);
};

}  // namespace game
