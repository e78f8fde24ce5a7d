/*
 * Turns a boolean text over condition names into a tree by recursive descent and evaluates that
 * tree against a table of results; a second evaluator works straight from the text without a tree.
 * Both share the same trimming, operator peek and operand scan, so a change to those changes both
 * grammars. Parsing never stops at an error: it leaves a null operand or drops a character,
 * records a sentence and reads on. Evaluating an expression therefore first checks that its text
 * was well formed, while names absent from the table are reported separately by Check.
 */
#include "content/ConditionExpression.h"

#include <algorithm>
#include <utility>

namespace game {

namespace {

// Compares plain characters instead of asking the locale, so bytes outside ASCII are never blanks
// and stay part of a name.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Returns a view into the caller's characters, empty when all are blank; nothing is copied, so the
// result lives no longer than the text.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Parses one operand with what may follow it, noting what is wrong with the
// text on the way. Problems of an unclosed group's inside are not noted: the
// unclosed parenthesis says it all.
class Parser {
public:
    // Either pointer may be null: the parse then builds the same tree but records nothing.
    Parser(std::vector<std::string>* problems, bool* malformed) : problems_(problems), malformed_(malformed) {}

    // where: where the operand was expected, for the missing-operand sentence.
    std::unique_ptr<ConditionNode> Parse(std::string_view s, std::string_view where) {
        s = Trim(s);
        const char op = ConditionExpression::PeekOperator(s);
        if (op != 0) {
            s = Trim(s.substr(1));
            if (op == '!') {
                // The rest of the text goes under the Not, operators included: "a & !b | c"
                // becomes AND(a, NOT(OR(b, c))).
                return std::make_unique<ConditionNode>(ConditionNodeKind::Not, std::string(), nullptr,
                                                       Parse(s, "after '!'"));
            }
            // A leading '&' or '|' is dropped and the text read on.
            Malformed("'" + std::string(1, op) + "' has no operand before it");
        }

        std::unique_ptr<ConditionNode> operand;
        // The length counts from the first character of trimmed text, which is why s is trimmed
        // before each scan and the substr calls below line up.
        const std::size_t n = ConditionExpression::OperandLength(s);
        if (n > 0 && s.front() == '(') {
            // A last character of ')' is not proof enough: "((a)" is scanned to its end, 4
            // characters, and ends in ')', yet its first parenthesis stays open. The balance check
            // tells the two apart.
            const bool closed = n >= 2 && s[n - 1] == ')' && IsBalancedGroup(s.substr(0, n));
            // The inside is what lies between the parentheses, and all that
            // follows an unclosed one (whose tree is never evaluated, but
            // whose names are still checked).
            const std::string_view inner = Trim(s.substr(1, closed ? n - 2 : n - 1));
            s = Trim(s.substr(n));
            std::unique_ptr<ConditionNode> inside;
            if (closed) {
                inside = Parse(inner, "inside '( )'");
            } else {
                Malformed("'(' is not closed");
                // A parser without outputs keeps inner problems quiet; the line above has already
                // marked the whole text malformed.
                inside = Parser(nullptr, nullptr).Parse(inner, {});
            }
            operand = std::make_unique<ConditionNode>(ConditionNodeKind::Group, std::string(), std::move(inside),
                                                      nullptr);
        } else if (n > 0) {
            // The node needs its own copy of the name, since the tree outlives the text being
            // parsed.
            std::string name(Trim(s.substr(0, n)));
            s = Trim(s.substr(n));
            operand = std::make_unique<ConditionNode>(ConditionNodeKind::Identifier, std::move(name), nullptr,
                                                      nullptr);
        } else {
            // The operand stays null and parsing goes on, so "&& a" loses its first '&' and then
            // yields AND(?, a).
            Malformed(s.empty() ? "an operand is missing " + std::string(where)
                           : "an operand is missing before '" + std::string(1, s.front()) + "'");
        }

        const char op2 = ConditionExpression::PeekOperator(s);
        if (op2 == '&' || op2 == '|') {
            const std::string_view rest = Trim(s.substr(1));
            const ConditionNodeKind kind = op2 == '&' ? ConditionNodeKind::And : ConditionNodeKind::Or;
            std::string after = "after '" + std::string(1, op2) + "'";
            // Recursing for the right side is what makes operators group to the right. The string
            // in after outlives the call that views it.
            return std::make_unique<ConditionNode>(kind, std::string(), std::move(operand), Parse(rest, after));
        }
        // Whatever follows a complete operand, a stray ')' included, is left
        // out of the tree: "a)" is a.
        if (!s.empty()) Note("the text " + Quote(s) + " after a complete operand is ignored");
        return operand;
    }

private:
    // Whether the group's parentheses close exactly at its end.
    static bool IsBalancedGroup(std::string_view group) {
        // Depth first returns to zero at the parenthesis matching the opening one; only when that
        // is the last character is the group closed.
        int depth = 0;
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (group[i] == '(') ++depth;
            if (group[i] == ')') --depth;
            if (depth == 0) return i + 1 == group.size();
        }
        return false;
    }

    void Note(std::string problem) {
        if (problems_ != nullptr) problems_->push_back(std::move(problem));
    }
    void Malformed(std::string problem) {
        if (malformed_ != nullptr) *malformed_ = true;
        Note(std::move(problem));
    }

    std::vector<std::string>* problems_;
    bool* malformed_;
};

}  // namespace

// ---- ConditionNode -------------------------------------------------------------

ConditionNode::ConditionNode(ConditionNodeKind kind, std::string identifier, std::unique_ptr<ConditionNode> left,
                             std::unique_ptr<ConditionNode> right)
    : kind_(kind), identifier_(std::move(identifier)), left_(std::move(left)), right_(std::move(right)) {}

bool ConditionNode::Evaluate(const ConditionNameTable& names) const {
    switch (kind_) {
        case ConditionNodeKind::And:
            return left_ != nullptr && left_->Evaluate(names) && right_ != nullptr && right_->Evaluate(names);
        case ConditionNodeKind::Or:
            return (left_ != nullptr && left_->Evaluate(names)) || (right_ != nullptr && right_->Evaluate(names));
        case ConditionNodeKind::Not:
            // A missing operand counts as false before the negation, so a bare Not node yields
            // true. ConditionExpression::Evaluate rejects such a tree before it gets here.
            return !(right_ != nullptr && right_->Evaluate(names));
        case ConditionNodeKind::Identifier: {
            auto found = names.find(identifier_);
            return found != names.end() && found->second;
        }
        case ConditionNodeKind::Group:
            return left_ != nullptr && left_->Evaluate(names);
    }
    // Reached only by a kind outside the enumeration.
    return false;
}

bool ConditionNode::IsComplete() const {
    switch (kind_) {
        case ConditionNodeKind::And:
        case ConditionNodeKind::Or:
            return left_ != nullptr && right_ != nullptr && left_->IsComplete() && right_->IsComplete();
        case ConditionNodeKind::Not:
            return right_ != nullptr && right_->IsComplete();
        case ConditionNodeKind::Identifier:
            return true;
        case ConditionNodeKind::Group:
            return left_ != nullptr && left_->IsComplete();
    }
    return false;
}

// The views point into the nodes' own names and hold only while the tree lives. A name used twice
// is appended twice.
void ConditionNode::CollectIdentifiers(std::vector<std::string_view>& out) const {
    if (kind_ == ConditionNodeKind::Identifier) out.push_back(identifier_);
    if (left_ != nullptr) left_->CollectIdentifiers(out);
    if (right_ != nullptr) right_->CollectIdentifiers(out);
}

std::string ConditionNode::ToString() const {
    // A group keeps its parentheses around its inner form: "a & (b | !c)" prints as AND(a, (OR(b,
    // NOT(c)))).
    auto text = [](const std::unique_ptr<ConditionNode>& node) { return node ? node->ToString() : "?"; };
    switch (kind_) {
        case ConditionNodeKind::And:
            return "AND(" + text(left_) + ", " + text(right_) + ")";
        case ConditionNodeKind::Or:
            return "OR(" + text(left_) + ", " + text(right_) + ")";
        case ConditionNodeKind::Not:
            return "NOT(" + text(right_) + ")";
        case ConditionNodeKind::Identifier:
            return identifier_;
        case ConditionNodeKind::Group:
            return "(" + text(left_) + ")";
    }
    return "?";
}

// ---- ConditionExpression -------------------------------------------------------

ConditionExpression::ConditionExpression(std::string_view text) : ConditionExpression(Parse(text)) {}

ConditionExpression ConditionExpression::Parse(std::string_view text) {
    ConditionExpression expression;
    expression.text_ = std::string(text);
    // Blank text is not a problem, it just leaves no root. The place "at the end" shows up for a
    // text such as "&", where nothing is left once the operator is dropped.
    if (!Trim(text).empty()) expression.root_ = Parser(&expression.problems_, &expression.malformed_).Parse(text, "at the end");
    return expression;
}

bool ConditionExpression::Evaluate(const ConditionNameTable& names) const {
    // The check comes first because it also covers a null root. Completeness of the tree would not
    // be enough: "& a" and "(a" both give complete trees but are marked malformed.
    return IsWellFormed() && root_->Evaluate(names);
}

std::vector<std::string> ConditionExpression::Check(const ConditionNameTable& names) const {
    std::vector<std::string> problems = problems_;
    if (root_ == nullptr) return problems;
    std::vector<std::string_view> identifiers;
    root_->CollectIdentifiers(identifiers);
    // Keeps one sentence per unknown name: "a | b | a" without a in the table reports a once, in
    // order of first use.
    std::vector<std::string_view> reported;
    for (std::string_view name : identifiers) {
        if (names.contains(name)) continue;
        if (std::find(reported.begin(), reported.end(), name) != reported.end()) continue;
        reported.push_back(name);
        problems.push_back(Quote(name) + " names no condition");
    }
    return problems;
}

std::unique_ptr<ConditionNode> ConditionExpression::ParseNode(std::string_view text) {
    if (Trim(text).empty()) return nullptr;
    // Without outputs the caller cannot learn of an unclosed parenthesis: "(a" gives the same tree
    // as "(a)".
    return Parser(nullptr, nullptr).Parse(text, {});
}

std::size_t ConditionExpression::OperandLength(std::string_view text) {
    const std::string_view s = Trim(text);
    if (s.empty()) return 0;
    std::size_t i = 0;
    while (i < s.size() && !IsSpace(s[i]) && !IsOperatorChar(s[i])) ++i;
    // A name ends at a blank or an operator character, so "lamp&door" gives 4 and "a)" gives 1.
    if (i > 0) return i;
    if (s.front() != '(') return 0;
    int depth = 1;
    std::size_t at = 1;
    // Counts nested parentheses until the first one closes: "(a|(b)) & c" gives 7. If it never
    // closes, the result is the full trimmed length, which callers must tell from a closed group
    // themselves.
    while (at < s.size() && depth > 0) {
        if (s[at] == '(') ++depth;
        if (s[at] == ')') --depth;
        ++at;
    }
    return at;
}

char ConditionExpression::PeekOperator(std::string_view text) {
    const std::string_view s = Trim(text);
    if (s.empty()) return 0;
    const char c = s.front();
    // Parentheses are left out although IsOperatorChar includes them: they delimit operands and do
    // not combine them.
    return c == '!' || c == '&' || c == '|' ? c : 0;
}

bool ConditionExpression::IsOperatorChar(char c) {
    return c == '!' || c == '&' || c == '(' || c == ')' || c == '|';
}

// ---- ConditionText -------------------------------------------------------------

bool ConditionText::EvaluateText(std::string_view text, const ConditionNameTable& names) const {
    std::string_view s = Trim(text);
    // Blank being true also decides unfinished texts: "a &" has the value of a, whereas the tree
    // form gives false for it.
    if (s.empty()) return true;
    const char op = PeekOperator(s);
    if (op != 0) {
        s = Trim(s.substr(1));
        // Negates the value of all remaining text, as the Not node does. A leading '&' or '|' is
        // skipped without a report.
        if (op == '!') return !EvaluateText(s, names);
    }
    const std::string_view operand = OperandText(s);
    // The operand is a prefix of the trimmed s, so its size is also the offset of what follows.
    s = Trim(s.substr(operand.size()));
    const char op2 = PeekOperator(s);
    // Anything else after the operand, such as a second name or a stray ')', is ignored.
    if (op2 != '&' && op2 != '|') return EvaluateOperand(operand, names);
    const std::string_view rest = Trim(s.substr(1));
    const bool left = EvaluateOperand(operand, names);
    // Short-circuits as the tree does: the right side is not looked at once
    // the left one decides.
    if (op2 == '&') return left && EvaluateText(rest, names);
    return left || EvaluateText(rest, names);
}

char ConditionText::PeekOperator(std::string_view text) { return ConditionExpression::PeekOperator(text); }

std::string_view ConditionText::OperandText(std::string_view text) {
    const std::string_view s = Trim(text);
    return s.substr(0, ConditionExpression::OperandLength(s));
}

bool ConditionText::EvaluateOperand(std::string_view operand, const ConditionNameTable& names) const {
    const std::string_view s = Trim(operand);
    if (s.empty()) return false;
    if (s.front() == '(') {
        // The inside of the group; an unclosed one runs to the end.
        std::string_view inner = s.substr(1);
        // Removes a single ')' so that nested groups keep theirs: "((a))" leaves "(a)" for the
        // next round. "()" leaves blank text, which is true.
        if (!inner.empty() && inner.back() == ')') inner.remove_suffix(1);
        return EvaluateText(inner, names);
    }
    auto found = names.find(s);
    return found != names.end() && found->second;
}

bool ConditionText::IsOperatorChar(char c) { return ConditionExpression::IsOperatorChar(c); }

}  // namespace game
