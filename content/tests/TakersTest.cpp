/*
 * Checks the static takers of XmlContentReader, which convert an attribute's text into a typed
 * value and remove the attribute, and the value parsers that split text into vectors, rectangles
 * and bounds. Tables of texts drive one loop for values that convert and one for those that raise
 * a ContentError; a separate test covers absent attributes, which return false and write a
 * default. A few cases follow neither path: a vector with the wrong count becomes zero, and a bool
 * that cannot be read is logged rather than raised.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "content/ContentError.h"
#include "content/ElementRef.h"
#include "content/XmlContentReader.h"
#include "engine/Debug.h"
#include "engine/NumberText.h"

namespace game {

// The lowest value is deliberately not the first member, which lets the tests tell a default
// chosen by value from one chosen by position.
enum class Placement { Board = 2, Anywhere = -1, Cell = 5 };

}  // namespace game

// A template can be specialized only in a namespace that encloses it, so the game namespace is
// closed around this block.
template <>
struct engine::EnumNames<game::Placement> {
    // Names and values are written out by hand and have to be kept in step with the enum above.
    static constexpr engine::EnumMember members[] = {
        {"Board", 2}, {"Anywhere", -1}, {"Cell", 5}};
};

namespace game {
namespace {

using Attributes = XmlContentReader::Attributes;
using R = XmlContentReader;

// NaN compares unequal to itself, so the tests cannot use an equality check for it.
bool IsNaN(float f) { return std::isnan(f); }

Attributes One(const std::string& name, const std::string& text) {
    Attributes attributes;
    attributes.Set(name, text);
    // The second attribute is there to show that a taker removes nothing but the one it was asked
    // for.
    attributes.Set("other", "kept");
    return attributes;
}

// Each row runs one taker on an attribute "v" holding the text and checks
// the output; every taker must remove "v", and only "v", whatever the text.
struct TakerCase {
    const char* label;
    const char* text;
    // Takes the attributes by reference, so the loop can look at what the taker left behind.
    std::function<void(Attributes&)> check;
};

const engine::Vector2 kV2(1, 2);

TEST(TakersTest, ConvertPresentAttributesAndRemoveThem) {
    const std::vector<TakerCase> cases = {
        {"string", " as it is ", [](Attributes& a) {
             std::string s;
             EXPECT_TRUE(R::TryGetString(a, "v", s));
             // Plain strings keep their surrounding spaces; nothing is trimmed.
             EXPECT_EQ(s, " as it is ");
         }},
        {"consume", "anything", [](Attributes& a) { EXPECT_TRUE(R::TryConsume(a, "v")); }},
        {"int", " -12 ", [](Attributes& a) {
             std::int32_t i = 7;
             // Spaces around a number are accepted, unlike around a bool. The start value 7 shows
             // that the output is really written.
             EXPECT_TRUE(R::TryGetInt(a, "v", i));
             EXPECT_EQ(i, -12);
         }},
        {"long", "-9000000000", [](Attributes& a) {
             std::int64_t l = 0;
             // The number lies below the 32-bit minimum of -2147483648, so it fits only in 64
             // bits.
             EXPECT_TRUE(R::TryGetLong(a, "v", l));
             EXPECT_EQ(l, -9000000000LL);
         }},
        {"uint", "4000000000", [](Attributes& a) {
             std::uint32_t u = 0;
             // Above the signed maximum of 2147483647 but within the unsigned range, so a signed
             // conversion on the way would fail.
             EXPECT_TRUE(R::TryGetUInt(a, "v", u));
             EXPECT_EQ(u, 4000000000u);
         }},
        {"float with group separator and exponent", "1,000.5e-1", [](Attributes& a) {
             float f = 0;
             // The comma is skipped as a group separator: 1000.5 times 0.1 is 100.05.
             EXPECT_TRUE(R::TryGetFloat(a, "v", f));
             EXPECT_FLOAT_EQ(f, 100.05f);
         }},
        {"double", "0.1", [](Attributes& a) {
             double d = 0;
             EXPECT_TRUE(R::TryGetDouble(a, "v", d));
             EXPECT_EQ(d, 0.1);
         }},
        {"bool true", "true", [](Attributes& a) {
             bool b = false;
             EXPECT_TRUE(R::TryGetBool(a, "v", b));
             EXPECT_TRUE(b);
         }},
        {"bool false", "false", [](Attributes& a) {
             bool b = true;
             EXPECT_TRUE(R::TryGetBool(a, "v", b));
             EXPECT_FALSE(b);
         }},
        {"colour ARGB 0x80FF0040", "-2130771904", [](Attributes& a) {
             engine::Color c;
             // A colour is written as a signed decimal integer: 0x80FF0040 is 2164195392, and less
             // 2^32 that is -2130771904. The bytes are alpha 128, red 255, green 0 and blue 64,
             // each divided by 255.
             EXPECT_TRUE(R::TryGetColor(a, "v", c));
             EXPECT_EQ(c.r, 1.0f);
             EXPECT_EQ(c.g, 0.0f);
             EXPECT_EQ(c.b, 64.0f / 255.0f);
             EXPECT_EQ(c.a, 128.0f / 255.0f);
         }},
        {"easing", "SineInOut", [](Attributes& a) {
             const Ease* e = nullptr;
             EXPECT_TRUE(R::TryGetEasing(a, "v", e));
             // The taker gives the address of the shared curve, so comparing pointers is enough.
             EXPECT_EQ(e, &Ease::SineInOut());
         }},
        {"easing of no curve", "Bouncy", [](Attributes& a) {
             const Ease* e = &Ease::Linear();
             EXPECT_TRUE(R::TryGetEasing(a, "v", e)) << "an unknown name still counts as present";
             // An unknown name replaces the Linear start value with null, whereas an absent
             // attribute gives Linear. A caller has to allow for null even when the taker returns
             // true.
             EXPECT_EQ(e, nullptr);
         }},
        {"cell", "1;0", [](Attributes& a) {
             CellCoord c;
             EXPECT_TRUE(R::TryGetCell(a, "v", c));
             EXPECT_EQ(c.x, 1.0f);
             EXPECT_EQ(c.y, 0.0f);
         }},
        {"vector2", "1;;2", [](Attributes& a) {
             engine::Vector2 v;
             EXPECT_TRUE(R::TryGetVector2(a, "v", v));
             EXPECT_TRUE(v.Equals(kV2)) << "empty pieces are dropped";
         }},
        {"vector3 of the wrong count", "1;2", [](Attributes& a) {
             engine::Vector3 v(5, 5, 5);
             EXPECT_TRUE(R::TryGetVector3(a, "v", v));
             // Two numbers are too few for a Vector3. The result is zero, not the old (5, 5, 5),
             // and no error is raised.
             EXPECT_TRUE(v.Equals(engine::Vector3::zero()));
         }},
        {"vector4", "1;2;3;4", [](Attributes& a) {
             engine::Vector4 v;
             EXPECT_TRUE(R::TryGetVector4(a, "v", v));
             EXPECT_TRUE(v.Equals(engine::Vector4(1, 2, 3, 4)));
         }},
        {"bounds", "0;0;0|2;4;6", [](Attributes& a) {
             engine::Bounds b;
             EXPECT_TRUE(R::TryGetBounds(a, "v", b));
             // The two parts are opposite corners: the centre is their midpoint, (0 + 2) / 2 = 1
             // and so on, and the size is their difference.
             EXPECT_TRUE(b.center().Equals(engine::Vector3(1, 2, 3)));
             EXPECT_TRUE(b.size().Equals(engine::Vector3(2, 4, 6)));
         }},
        {"double rectangle, extra pieces ignored", "1;2;3.5;4;99", [](Attributes& a) {
             RectD r;
             EXPECT_TRUE(R::TryGetDoubleRect(a, "v", r));
             EXPECT_EQ(r, RectD(1, 2, 3.5, 4));
         }},
        {"matrix row by row, empty pieces dropped", "1;0;0;10;;0;1;0;20;0;0;1;30;0;0;0;1;77", [](Attributes& a) {
             TransformMatrix m;
             EXPECT_TRUE(R::TryGetMatrix(a, "v", m));
             // Dropping the empty piece leaves 17 numbers, of which the first 16 fill the rows and
             // 77 is ignored. The last column then holds 10, 20, 30 and 1. If the empty piece took
             // a place, the second row would shift and m13 would not be 20.
             EXPECT_EQ(m.matrix.m03, 10.0f);
             EXPECT_EQ(m.matrix.m13, 20.0f);
             EXPECT_EQ(m.matrix.m23, 30.0f);
             EXPECT_EQ(m.matrix.m33, 1.0f);
             EXPECT_EQ(m.matrix.m30, 0.0f);
         }},
        {"string array", "a,,b", [](Attributes& a) {
             std::vector<std::string> s;
             EXPECT_TRUE(R::TryGetStringArray(a, "v", ",", s));
             // String arrays keep empty pieces, unlike the number lists, so positions in the text
             // and in the result agree.
             EXPECT_EQ(s, (std::vector<std::string>{"a", "", "b"}));
         }},
        {"point array", "1;2 3;4;5", [](Attributes& a) {
             std::vector<engine::Vector2> p;
             EXPECT_TRUE(R::TryGetPointArray(a, "v", " ", p));
             // A malformed point still takes its place in the array, as zero, so the points after
             // it keep their index.
             ASSERT_EQ(p.size(), 2u);
             EXPECT_TRUE(p[0].Equals(kV2));
             EXPECT_TRUE(p[1].Equals(engine::Vector2::zero())) << "three numbers are no point";
         }},
        {"rectangle array", "0;0;1;1/2;2;3;3", [](Attributes& a) {
             std::vector<engine::Rect> r;
             // The separator between rectangles has to differ from the semicolon that parts the
             // numbers within one.
             EXPECT_TRUE(R::TryGetRectArray(a, "v", "/", r));
             ASSERT_EQ(r.size(), 2u);
             EXPECT_TRUE(r[1] == engine::Rect(2, 2, 3, 3));
         }},
        {"enumeration member", "Cell", [](Attributes& a) {
             Placement p = Placement::Board;
             EXPECT_TRUE(R::TryGetEnum(a, "v", p));
             EXPECT_EQ(p, Placement::Cell);
         }},
        {"enumeration number of no member", "9", [](Attributes& a) {
             Placement p = Placement::Board;
             EXPECT_TRUE(R::TryGetEnum(a, "v", p));
             // A number is taken as it is, without a check against the members, so the result may
             // be a value that the enum does not name.
             EXPECT_EQ(static_cast<int>(p), 9);
         }},
        {"reference", "door", [](Attributes& a) {
             ElementRef<ContentElement> ref;
             EXPECT_TRUE(R::TryGetObject(a, "v", nullptr, ref));
             // The reference just keeps the id; no element called "door" has been read in this
             // test.
             EXPECT_EQ(ref.GetId(), "door");
         }},
        {"reference or null", "door", [](Attributes& a) {
             std::optional<ElementRef<ContentElement>> ref;
             EXPECT_TRUE(R::TryGetObjectOrNull(a, "v", nullptr, ref));
             ASSERT_TRUE(ref.has_value());
             EXPECT_EQ(ref->GetId(), "door");
         }},
    };
    for (const TakerCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A new capture per row ties a logged line to the row that caused it; the trace above adds
        // the row's label to a failure.
        engine::LogCapture log;
        Attributes attributes = One("v", c.text);
        c.check(attributes);
        // These checks hold for each row, including the unknown easing and the vector of the wrong
        // count, which also have to log nothing.
        EXPECT_FALSE(attributes.ContainsKey("v"));
        EXPECT_TRUE(attributes.ContainsKey("other"));
        EXPECT_EQ(log.Count(), 0);
    }
}

TEST(TakersTest, AbsentAttributesGiveTheDefaults) {
    Attributes none;
    engine::LogCapture log;
    // Several outputs start with something other than their default, to show that a taker
    // overwrites them when it returns false.
    std::string s = "x";
    EXPECT_FALSE(R::TryGetString(none, "v", s));
    EXPECT_EQ(s, "");
    EXPECT_FALSE(R::TryConsume(none, "v"));
    std::int32_t i = 5;
    EXPECT_FALSE(R::TryGetInt(none, "v", i));
    EXPECT_EQ(i, 0);
    float f = 5;
    EXPECT_FALSE(R::TryGetFloat(none, "v", f));
    EXPECT_EQ(f, 0.0f);
    bool b = true;
    EXPECT_FALSE(R::TryGetBool(none, "v", b));
    EXPECT_FALSE(b);
    engine::Color c;
    EXPECT_FALSE(R::TryGetColor(none, "v", c));
    // An absent colour is NaN in all four channels, so it can be told from a colour that was
    // really given, black included. The vectors and bounds below use the same mark.
    EXPECT_TRUE(IsNaN(c.r) && IsNaN(c.g) && IsNaN(c.b) && IsNaN(c.a));
    const Ease* e = nullptr;
    EXPECT_FALSE(R::TryGetEasing(none, "v", e));
    // Linear is the default curve, so a caller has a usable one when the attribute is absent.
    EXPECT_EQ(e, &Ease::Linear());
    CellCoord cell(1, 1);
    EXPECT_FALSE(R::TryGetCell(none, "v", cell));
    EXPECT_TRUE(cell.IsUnset());
    engine::Vector2 v2;
    EXPECT_FALSE(R::TryGetVector2(none, "v", v2));
    EXPECT_TRUE(IsNaN(v2.x) && IsNaN(v2.y));
    engine::Vector3 v3;
    EXPECT_FALSE(R::TryGetVector3(none, "v", v3));
    EXPECT_TRUE(IsNaN(v3.z));
    engine::Bounds bounds;
    EXPECT_FALSE(R::TryGetBounds(none, "v", bounds));
    EXPECT_TRUE(IsNaN(bounds.center().x) && IsNaN(bounds.size().z));
    RectD rect(1, 1, 1, 1);
    EXPECT_FALSE(R::TryGetDoubleRect(none, "v", rect));
    EXPECT_TRUE(rect.IsEmpty());
    TransformMatrix m;
    m.Reset(true);
    EXPECT_FALSE(R::TryGetMatrix(none, "v", m));
    EXPECT_TRUE(m.IsInvalid());
    std::vector<std::string> strings{"x"};
    EXPECT_FALSE(R::TryGetStringArray(none, "v", ",", strings));
    EXPECT_TRUE(strings.empty());
    Placement p = Placement::Cell;
    EXPECT_FALSE(R::TryGetEnum(none, "v", p));
    EXPECT_EQ(p, Placement::Anywhere) << "the member of the lowest value, not the first listed";
    ElementRef<ContentElement> ref(nullptr, std::string_view("x"));
    EXPECT_FALSE(R::TryGetObject(none, "v", nullptr, ref));
    EXPECT_EQ(ref.GetId(), "");
    // The optional starts with a value so that the next call has something to clear. An absent
    // attribute gives an empty id in the plain form and no value at all in this one.
    std::optional<ElementRef<ContentElement>> maybe(ref);
    EXPECT_FALSE(R::TryGetObjectOrNull(none, "v", nullptr, maybe));
    EXPECT_FALSE(maybe.has_value());
    EXPECT_EQ(log.Count(), 0);
}

TEST(TakersTest, BoolAcceptsOnlyTheTwoWords) {
    // Capital letters, digits, other words and a leading space are all refused; the match is
    // exact.
    for (const char* text : {"True", "1", "yes", " true", ""}) {
        SCOPED_TRACE(text);
        engine::LogCapture log;
        Attributes attributes = One("v", text);
        bool b = true;
        // The return value says whether the text was understood, not what it meant: the text
        // "false" returns true and sets b to false. Here the logged error is what sets a bad text
        // apart from an absent attribute.
        EXPECT_FALSE(R::TryGetBool(attributes, "v", b)) << "false although present";
        EXPECT_FALSE(b);
        EXPECT_FALSE(attributes.ContainsKey("v")) << "taken out all the same";
        // A bool is the case that logs and goes on, where the other takers with malformed texts
        // raise an error.
        ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(std::string("(expected \"true\" or \"false\"): ") + text));
    }
}

// The text that each failing taker raises a content error for; the error
// names the attribute and nests the parser's own error, if any.
TEST(TakersTest, MalformedTextsAreContentErrors) {
    struct Failing {
        const char* label;
        const char* text;
        // The outputs inside these functions need no start value because the call is expected to
        // throw before they could be read.
        std::function<void(Attributes&)> take;
    };
    // Several rows sit just past a limit. 2147483648 is one above the 32-bit maximum, 1e39 exceeds
    // the float maximum of about 3.4e38, and fifteen numbers are one short of a matrix. "cell"
    // fails because member names are matched by case. "1;;3;4" fails because a rectangle does not
    // drop its empty part, as a vector would.
    const std::vector<Failing> cases = {
        {"int not a number", "1.5", [](Attributes& a) { std::int32_t i; R::TryGetInt(a, "v", i); }},
        {"int beyond range", "2147483648", [](Attributes& a) { std::int32_t i; R::TryGetInt(a, "v", i); }},
        {"float beyond range", "1e39", [](Attributes& a) { float f; R::TryGetFloat(a, "v", f); }},
        {"colour not an integer", "#ff0000", [](Attributes& a) { engine::Color c; R::TryGetColor(a, "v", c); }},
        {"cell of one part", "1", [](Attributes& a) { CellCoord c; R::TryGetCell(a, "v", c); }},
        {"rectangle of three parts", "1;2;3", [](Attributes& a) { RectD r; R::TryGetDoubleRect(a, "v", r); }},
        {"rectangle with an empty part", "1;;3;4", [](Attributes& a) { RectD r; R::TryGetDoubleRect(a, "v", r); }},
        {"matrix of fifteen numbers", "1;2;3;4;5;6;7;8;9;10;11;12;13;14;15",
         [](Attributes& a) { TransformMatrix m; R::TryGetMatrix(a, "v", m); }},
        {"vector with a word", "1;two", [](Attributes& a) { engine::Vector2 v; R::TryGetVector2(a, "v", v); }},
        {"enumeration name of no member", "cell", [](Attributes& a) { Placement p; R::TryGetEnum(a, "v", p); }},
        {"enumeration list with an unknown name", "Board, Nowhere",
         [](Attributes& a) { Placement p; R::TryGetEnum(a, "v", p); }},
    };
    for (const Failing& c : cases) {
        SCOPED_TRACE(c.label);
        Attributes attributes = One("v", c.text);
        try {
            c.take(attributes);
            // Reached only when the taker returns normally. An exception of another type is not
            // caught below and fails the test as well.
            ADD_FAILURE() << "no content error";
        } catch (const ContentError& error) {
            // The message has to quote the attribute's name together with its text, so that the
            // faulty value can be found in the content.
            EXPECT_NE(error.message().find(std::string("attribute \"v\" = \"") + c.text), std::string::npos)
                << error.message();
            EXPECT_EQ(error.line(), 0) << "the reader stamps the line, not the taker";
        }
    }
}

TEST(ValueParsersTest, WrongCountsGiveZeroValues) {
    // Three numbers for two places give zero; the parser does not use the first two and drop the
    // third.
    EXPECT_TRUE(Vector2Parser::Parse("1;2;3").Equals(engine::Vector2::zero()));
    EXPECT_TRUE(Vector3Parser::Parse("1;2").Equals(engine::Vector3::zero()));
    // Empty pieces are dropped before counting, so exactly three numbers remain.
    EXPECT_TRUE(Vector3Parser::Parse(";1;;2;3;").Equals(engine::Vector3(1, 2, 3)));
    EXPECT_TRUE(Vector4Parser::Parse("").Equals(engine::Vector4::zero()));
    // This parser answers a wrong count with a zero rectangle, while TryGetDoubleRect raises an
    // error for the same text.
    EXPECT_TRUE(RectParser::Parse("1;2;3").Equals(engine::Rect(0, 0, 0, 0)));
    EXPECT_TRUE(RectParser::Parse("1;2;3;4").Equals(engine::Rect(1, 2, 3, 4)));
    // A single corner is not enough for bounds, so the result is zero in centre and extents
    // instead of a box at (1, 1, 1).
    engine::Bounds one = BoundsParser::Parse("1;1;1");
    EXPECT_TRUE(one.center().Equals(engine::Vector3::zero()) && one.extents().Equals(engine::Vector3::zero()));
    // The empty parts around the bars are dropped, which leaves the two corners (0, 0, 0) and (2,
    // 4, 6).
    engine::Bounds b = BoundsParser::Parse("|0;0;0||2;4;6|");
    EXPECT_TRUE(b.center().Equals(engine::Vector3(1, 2, 3)));
    EXPECT_TRUE(b.size().Equals(engine::Vector3(2, 4, 6)));
    EXPECT_THROW(Vector3Parser::Parse("1;2;x"), ContentError) << "a wrong count never raises, a bad number does";
}

}  // namespace
}  // namespace game
