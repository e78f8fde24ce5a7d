/*
 * Fixes the grammar of condition expressions and the value they take for a table of names. Parse
 * turns a text into a tree plus a list of problems; the tests compare the tree's printed form,
 * then evaluate it against tables of true and false names. Malformed texts still give a tree, but
 * the expression as a whole refuses to hold. A second evaluator, ConditionText, works on the text
 * directly and is compared with the tree over all values of three names.
 */
#include "content/ConditionExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace game {
namespace {

std::string Tree(std::string_view text) {
    ConditionExpression e = ConditionExpression::Parse(text);
    // The tree belongs to the local expression, so its printed form is returned as a string and
    // not the node itself.
    return e.GetRoot() ? e.GetRoot()->ToString() : "<none>";
}

struct ShapeCase {
    const char* text;
    const char* tree;
};

// Equal rank, right grouping, '!' over everything after it.
TEST(ConditionExpression, ParsesIntoTheTreeOfTheGrammar) {
    // After an operator the whole remaining text is its right operand, so "a & b | c" is a AND (b
    // OR c). Parentheses are kept as nodes and printed, and a question mark stands for a missing
    // operand. In "a b" no operator joins the second name, so the tree ends at a.
    const ShapeCase cases[] = {
        {"a", "a"},
        {"  lamp-on  ", "lamp-on"},
        {"a & b | c", "AND(a, OR(b, c))"},
        {"a | b & c", "OR(a, AND(b, c))"},
        {"!a & b", "NOT(AND(a, b))"},
        {"(!a) & b", "AND((NOT(a)), b)"},
        {"a&b&c", "AND(a, AND(b, c))"},
        {"(a | b) & c", "AND((OR(a, b)), c)"},
        {"((a))", "((a))"},
        {"!!a", "NOT(NOT(a))"},
        {"a & !b | c", "AND(a, NOT(OR(b, c)))"},
        {"a b", "a"},
        {"a !b", "a"},
        {"door.open|key_2", "OR(door.open, key_2)"},
        {"", "<none>"},
        {"   ", "<none>"},
        // Malformed texts keep the shape the grammar gives them.
        {"a &", "AND(a, ?)"},
        {"& a", "a"},
        {"!", "NOT(?)"},
        {"()", "(?)"},
        {"(a & b", "(AND(a, b))"},  // never evaluated: not closed
        {"(", "(?)"},
        {"a)", "a"},
    };
    for (const ShapeCase& c : cases) EXPECT_EQ(Tree(c.text), c.tree) << "text: " << c.text;
}

struct EvalCase {
    const char* text;
    bool a, b, c;
    bool expected;
};

TEST(ConditionExpression, EvaluatesAgainstTheNameTable) {
    // In "!a & b" with a true and b false, the inner AND is false and the NOT makes it true; had
    // '!' bound to a alone, the result would be false. A name that isn't in the table counts as
    // false, so "!missing" holds.
    const EvalCase cases[] = {
        {"a & b | c", false, true, true, false},  // a false: b and c never matter
        {"a & b | c", true, false, true, true},
        {"a & b | c", true, false, false, false},
        {"a | b & c", true, false, false, true},
        {"a | b & c", false, true, true, true},
        {"!a & b", true, false, false, true},  // !(a & b)
        {"!a & b", true, true, false, false},
        {"(!a) & b", false, true, false, true},
        {"(!a) & b", true, true, false, false},
        {"((a))", true, false, false, true},
        {"a b", true, false, false, true},  // the rest is ignored
        {"missing", true, true, true, false},
        {"!missing", false, false, false, true},
    };
    for (const EvalCase& c : cases) {
        ConditionNameTable names{{"a", c.a}, {"b", c.b}, {"c", c.c}};
        EXPECT_EQ(ConditionExpression::Parse(c.text).Evaluate(names), c.expected)
            << c.text << " with a=" << c.a << " b=" << c.b << " c=" << c.c;
    }
}

// A half-written text never holds, whatever its names say, and is evaluated
// without following a missing operand; the problems name what is wrong.
TEST(ConditionExpression, MalformedTextsEvaluateFalseAndSayWhy) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // In "(a | (b)" the one closing parenthesis pairs with the inner opening one, which leaves the
    // outer one open.
    const Case cases[] = {
        {"a &", "an operand is missing after '&'"},
        {"a | ", "an operand is missing after '|'"},
        {"!", "an operand is missing after '!'"},
        {"()", "an operand is missing inside '( )'"},
        {"& a", "'&' has no operand before it"},
        {"a & | b", "'|' has no operand before it"},
        {"a & )", "an operand is missing before ')'"},
        {"(a & b", "'(' is not closed"},
        {"(a | (b)", "'(' is not closed"},
        {"(", "'(' is not closed"},
    };
    // Every name true, and every negation tried: nothing malformed holds.
    ConditionNameTable all{{"a", true}, {"b", true}};
    // All names false is tried too: a negated or half-read part could come out true here though it
    // is false with the other table.
    ConditionNameTable none{{"a", false}, {"b", false}};
    for (const Case& c : cases) {
        ConditionExpression e = ConditionExpression::Parse(c.text);
        EXPECT_FALSE(e.IsWellFormed()) << c.text;
        EXPECT_FALSE(e.Evaluate(all)) << c.text;
        EXPECT_FALSE(e.Evaluate(none)) << c.text;
        // Fatal on failure, since front() on an empty list is undefined.
        ASSERT_FALSE(e.GetProblems().empty()) << c.text;
        // Only the first problem is compared; a text may report more after it.
        EXPECT_EQ(e.GetProblems().front(), c.problem) << c.text;
    }
}

TEST(ConditionExpression, MissingOperandsAreFalseAtTheNodeToo) {
    ConditionNameTable names{{"a", true}};
    // NOT of a missing operand would hold if the operand were simply false;
    // the expression as a whole does not.
    ConditionExpression negation = ConditionExpression::Parse("!");
    ASSERT_NE(negation.GetRoot(), nullptr);
    // At the node a missing operand counts as false, so its negation is true. Completeness is
    // checked by the expression, one level above, which is why callers evaluate the expression and
    // not its root.
    EXPECT_TRUE(negation.GetRoot()->Evaluate(names));
    EXPECT_FALSE(negation.Evaluate(names));
    EXPECT_FALSE(ConditionExpression::Parse("a |").GetRoot()->IsComplete());
    // True at the node because a alone satisfies the OR, even with nothing on its right.
    EXPECT_TRUE(ConditionExpression::Parse("a |").GetRoot()->Evaluate(names));
    EXPECT_FALSE(ConditionExpression::Parse("a |").Evaluate(names));
}

TEST(ConditionExpression, IgnoredTextIsReportedButKeepsTheTree) {
    // A stray ')' after a complete operand is text like any other: "a)" and
    // "(a))" are a, and "(a)) | b" stops before the '|'.
    struct Case {
        const char* text;
        const char* ignored;
        const char* tree;
    };
    // Ignored text is a warning and not a malformation: there is one problem, but the expression
    // stays well formed and can still hold.
    const Case cases[] = {
        {"a !b", "!b", "a"},
        {"a)", ")", "a"},
        {"(a))", ")", "(a)"},
        {"(a)) | b", ") | b", "(a)"},
    };
    for (const Case& c : cases) {
        ConditionExpression e = ConditionExpression::Parse(c.text);
        EXPECT_TRUE(e.IsWellFormed()) << c.text;
        ASSERT_EQ(e.GetProblems().size(), 1u) << c.text;
        EXPECT_EQ(e.GetProblems()[0], std::string("the text \"") + c.ignored + "\" after a complete operand is ignored");
        EXPECT_EQ(e.GetRoot()->ToString(), c.tree) << c.text;
        EXPECT_TRUE(e.Evaluate({{"a", true}, {"b", false}})) << c.text;
        // In "(a)) | b" the b is true and still has no effect, because the part after the stray
        // parenthesis was dropped.
        EXPECT_FALSE(e.Evaluate({{"a", false}, {"b", true}})) << c.text;
    }
}

TEST(ConditionExpression, CheckNamesEveryUnknownNameOnce) {
    // The names are near-prefixes of one another (lamp and lamp2, door and door2), so the check
    // must match whole names. The name door2 occurs twice, once negated, and is reported once.
    ConditionExpression e = ConditionExpression::Parse("lamp & (door | lamp2 | !door2 | door2)");
    EXPECT_TRUE(e.GetProblems().empty());
    ConditionNameTable names{{"lamp", false}, {"door", false}};
    std::vector<std::string> problems = e.Check(names);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "\"lamp2\" names no condition");
    EXPECT_EQ(problems[1], "\"door2\" names no condition");
    // Being present in the table is what counts; the value false doesn't make a name unknown.
    names["lamp2"] = false;
    names["door2"] = false;
    EXPECT_TRUE(e.Check(names).empty());
}

TEST(ConditionExpression, EmptyTextHasNoRootAndNoProblems) {
    for (const char* text : {"", " \t\n"}) {
        ConditionExpression e = ConditionExpression::Parse(text);
        EXPECT_EQ(e.GetRoot(), nullptr);
        EXPECT_TRUE(e.GetProblems().empty());
        // Empty is a case of its own: there is nothing to complain about, yet it isn't well formed
        // and evaluates to false.
        EXPECT_FALSE(e.IsWellFormed());
        EXPECT_FALSE(e.Evaluate({}));
    }
    EXPECT_FALSE(ConditionExpression().Evaluate({}));
    EXPECT_EQ(ConditionExpression::ParseNode(""), nullptr);
}

TEST(ConditionExpression, CharacterClassesAndOperandLengths) {
    // Leading blanks are skipped, and the result is 0 when the next character is not one of the
    // three operators. An opening parenthesis starts an operand, so it gives 0 here although
    // IsOperatorChar accepts it.
    EXPECT_EQ(ConditionExpression::PeekOperator("  ! a"), '!');
    EXPECT_EQ(ConditionExpression::PeekOperator("&"), '&');
    EXPECT_EQ(ConditionExpression::PeekOperator("|b"), '|');
    EXPECT_EQ(ConditionExpression::PeekOperator("(a)"), 0);
    EXPECT_EQ(ConditionExpression::PeekOperator(""), 0);
    for (char c : std::string("!&()|")) EXPECT_TRUE(ConditionExpression::IsOperatorChar(c)) << c;
    for (char c : std::string("a_.- 1")) EXPECT_FALSE(ConditionExpression::IsOperatorChar(c)) << c;

    // Blanks before the operand aren't counted, so "  abc & d" gives 3. A parenthesised operand
    // runs to its matching close: "(a & (b))" is 9 characters, inner pair included.
    EXPECT_EQ(ConditionExpression::OperandLength("  abc & d"), 3u);
    EXPECT_EQ(ConditionExpression::OperandLength("(a & (b)) | c"), 9u);
    EXPECT_EQ(ConditionExpression::OperandLength("(a & (b) | c"), 12u);  // not closed: all of it
    EXPECT_EQ(ConditionExpression::OperandLength("& a"), 0u);
    EXPECT_EQ(ConditionExpression::OperandLength(""), 0u);
}

TEST(ConditionExpression, ConditionTextEvaluatesTheTree) {
    ConditionText evaluator;
    ConditionExpression e("a | b");
    EXPECT_EQ(e.GetText(), "a | b");
    // The table is a temporary with one name: a is absent and counts as false, so the result
    // follows b alone.
    EXPECT_TRUE(evaluator.Evaluate(e, {{"b", true}}));
    EXPECT_FALSE(evaluator.Evaluate(e, {{"b", false}}));
}

// The second evaluator reads the text itself and must agree with the tree
// on every well-formed text; an empty text is true for it.
TEST(ConditionExpression, TheTextEvaluatorAgreesWithTheTree) {
    const char* texts[] = {"a & b | c", "a | b & c", "!a & b", "(!a) & b", "((a))", "a b", "!missing",
                           "(a | b) & !(c & (a | !b))", "a)", "(a)) | b", "  c  "};
    ConditionText evaluator;
    for (const char* text : texts) {
        const ConditionExpression tree = ConditionExpression::Parse(text);
        for (int bits = 0; bits < 8; ++bits) {
            // The three low bits of the counter stand for a, b and c, which covers all eight
            // combinations. With bits 5, a and c are true and b is false, so "a & b | c" must hold
            // for both evaluators.
            ConditionNameTable names{{"a", (bits & 1) != 0}, {"b", (bits & 2) != 0}, {"c", (bits & 4) != 0}};
            EXPECT_EQ(evaluator.EvaluateText(text, names), tree.Evaluate(names)) << text << " bits " << bits;
        }
    }
    // Here the two evaluators part ways: an empty text is true for this one and false for the
    // tree, so it can't be in the list above.
    EXPECT_TRUE(evaluator.EvaluateText("", {}));
    EXPECT_TRUE(evaluator.EvaluateText(" \t", {}));
    EXPECT_EQ(ConditionText::OperandText("  (a & (b)) | c"), "(a & (b))");
    EXPECT_EQ(ConditionText::OperandText("lamp & d"), "lamp");
    EXPECT_EQ(ConditionText::PeekOperator(" |a"), '|');
    EXPECT_TRUE(ConditionText::IsOperatorChar(')'));
    // A single missing operand is false, even though a whole empty text is true.
    EXPECT_FALSE(evaluator.EvaluateOperand("", {{"a", true}}));
    EXPECT_TRUE(evaluator.EvaluateOperand("(a | b)", {{"b", true}}));
}

}  // namespace
}  // namespace game
