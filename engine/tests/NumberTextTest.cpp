/*
 * Pins down how numbers, booleans and enum values are read from text and written back. The numeric
 * parsing tests are tables of text, outcome and value run through CheckTable, which holds the
 * throwing parser and the optional-returning one to the same answer. Formatting is checked against
 * exact text and with random bit patterns that must survive the trip through text. Two local enums
 * get their name tables from EnumNames specialisations, declared ahead of the enum test that needs
 * them. The last test changes the culture of its thread and has to put it back.
 */
#include "engine/NumberText.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace engine {
namespace {

// BadFormat stands for text that is not a number at all, Overflow for a well-formed number outside
// the type's range. The two throw different exceptions, but both give an empty optional from the
// Try form.
enum class Expect { Value, BadFormat, Overflow };

template <class T>
struct Case {
    const char* text;
    Expect expect;
    // Compared only when the outcome is Value; the failing rows carry a 0 that is never read.
    T value;
};

// T is named at each call because a braced list gives the compiler nothing to deduce it from. The
// parsers come in as plain callables, so one routine serves the integer and floating-point types.
template <class T, class Parse, class TryParse>
void CheckTable(const std::vector<Case<T>>& cases, Parse parse, TryParse tryParse) {
    for (const Case<T>& c : cases) {
        // Adds the text to any failure reported in this pass, since the assertions below have the
        // same line for every row.
        SCOPED_TRACE(std::string("text '") + c.text + "'");
        switch (c.expect) {
            case Expect::Value:
                EXPECT_EQ(parse(c.text), c.value);
                EXPECT_EQ(tryParse(c.text), c.value);
                break;
            case Expect::BadFormat:
                EXPECT_THROW(parse(c.text), FormatException);
                EXPECT_FALSE(tryParse(c.text).has_value());
                break;
            case Expect::Overflow:
                EXPECT_THROW(parse(c.text), OverflowException);
                EXPECT_FALSE(tryParse(c.text).has_value());
                break;
        }
    }
}

TEST(NumberTextTest, Int32) {
    const auto V = Expect::Value;
    const auto F = Expect::BadFormat;
    const auto O = Expect::Overflow;
    // Whitespace around the number, a single sign and leading zeros are accepted, so length alone
    // is no sign of overflow. The limits are tested from both sides: -2147483648 fits, while
    // 2147483648 is one too many. Separators, fractions, exponents and hex prefixes are format
    // errors here, although the floating-point table accepts some of them.
    CheckTable<std::int32_t>(
        {
            {"0", V, 0},
            {" 42 ", V, 42},
            {"\t-12\r\n", V, -12},
            {"+7", V, 7},
            {"-0", V, 0},
            {"000000000000000000000123", V, 123},
            {"2147483647", V, 2147483647},
            {"-2147483648", V, std::numeric_limits<std::int32_t>::min()},
            {"2147483648", O, 0},
            {"-2147483649", O, 0},
            {"99999999999999999999999999", O, 0},
            {"", F, 0},
            {"   ", F, 0},
            {"-", F, 0},
            {"+-1", F, 0},
            {"- 1", F, 0},
            {"1 2", F, 0},
            {"1.0", F, 0},
            {"1,000", F, 0},
            {"1e3", F, 0},
            {"0x10", F, 0},
            {"12a", F, 0},
        },
        ParseInt32, TryParseInt32);
}

TEST(NumberTextTest, OtherIntegerWidths) {
    const auto V = Expect::Value;
    const auto O = Expect::Overflow;
    CheckTable<std::int64_t>(
        {
            {"9223372036854775807", V, std::numeric_limits<std::int64_t>::max()},
            {"-9223372036854775808", V, std::numeric_limits<std::int64_t>::min()},
            {"9223372036854775808", O, 0},
            {"-9223372036854775809", O, 0},
        },
        ParseInt64, TryParseInt64);
    // For an unsigned type a minus sign is still good format: -0 is 0, and -1 is out of range
    // rather than malformed.
    CheckTable<std::uint32_t>(
        {
            {"4294967295", V, 4294967295u},
            {"-0", V, 0},
            {"4294967296", O, 0},
            {"-1", O, 0},
        },
        ParseUInt32, TryParseUInt32);
    CheckTable<std::uint64_t>(
        {
            {"18446744073709551615", V, std::numeric_limits<std::uint64_t>::max()},
            {"18446744073709551616", O, 0},
        },
        ParseUInt64, TryParseUInt64);
}

TEST(NumberTextTest, Double) {
    const auto V = Expect::Value;
    const auto F = Expect::BadFormat;
    const auto O = Expect::Overflow;
    const double inf = std::numeric_limits<double>::infinity();
    // Commas are skipped wherever they follow a digit of the whole part, with no check on
    // grouping, so "1,,0" is 10 and "0,5" is 5, not one half. A leading comma or one after the
    // point is a format error. Values too small to represent become zero, while those too large
    // overflow; a zero mantissa stays zero whatever its exponent.
    CheckTable<double>(
        {
            {"1.5", V, 1.5},
            {" -2.25e2 ", V, -225.0},
            {"+.5", V, 0.5},
            {"5.", V, 5.0},
            {"1E+3", V, 1000.0},
            {"1e-3", V, 0.001},
            {"1,000.5", V, 1000.5},
            {"1,,0", V, 10.0},
            {"12,", V, 12.0},
            {"0,5", V, 5.0},
            {"Infinity", V, inf},
            {"-infinity", V, -inf},
            {"+INFINITY", V, inf},
            {"1.7976931348623157e308", V, DBL_MAX},
            {"1e-400", V, 0.0},
            {"0e999999999999", V, 0.0},
            {"4.9406564584124654e-324", V, std::numeric_limits<double>::denorm_min()},
            {"1e309", O, 0},
            {"-1.8e308", O, 0},
            {"1e99999999999999999999", O, 0},
            {"", F, 0},
            {".", F, 0},
            {"-", F, 0},
            {"e5", F, 0},
            {"1e", F, 0},
            {"1e+", F, 0},
            {",5", F, 0},
            {"1.2.3", F, 0},
            {"1.0,5", F, 0},
            {"1 000", F, 0},
            {"- 1", F, 0},
            {"inf", F, 0},
            {"nan(1)", F, 0},
            {"0x1p3", F, 0},
            {"1.0f", F, 0},
            {"--1", F, 0},
        },
        ParseDouble, TryParseDouble);

    // NaN compares unequal to itself, so it cannot go through the table's equality check.
    EXPECT_TRUE(std::isnan(ParseDouble(" NaN ")));
    EXPECT_TRUE(std::isnan(ParseDouble("nan")));
    EXPECT_TRUE(std::signbit(ParseDouble("-1e-400"))) << "a tiny negative value is -0";
    // These strings are far longer than any double needs, to show that digit count is neither
    // limited nor mistaken for magnitude.
    std::string huge = "1" + std::string(400, '0');
    EXPECT_THROW(ParseDouble(huge), OverflowException);
    std::string tiny = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(ParseDouble(tiny), 0.0);
    // Thirty zeros and a 1 after the point make 1e-31, and the exponent of 31 brings that back to
    // exactly 1.
    std::string longExact = "0." + std::string(30, '0') + "1" + "e31";
    EXPECT_EQ(ParseDouble(longExact), 1.0);
}

TEST(NumberTextTest, FloatRangeIsTheFloatRange) {
    const auto V = Expect::Value;
    const auto O = Expect::Overflow;
    // The range check has to be made for float itself: 3.4028236e38 is an ordinary double but
    // rounds past FLT_MAX, so parsing as double and narrowing without a check would give infinity.
    CheckTable<float>(
        {
            {"0.1", V, 0.1f},
            {"-350.25", V, -350.25f},
            {"3.4028235e38", V, FLT_MAX},
            {"3.4028236e38", O, 0},
            {"1e39", O, 0},
            {"-1e39", O, 0},
            {"1e-50", V, 0.0f},
        },
        ParseFloat, TryParseFloat);
}

TEST(NumberTextTest, FormattedNumbersReadBackToTheSameValue) {
    // Seven and fifteen significant digits, the runtime's usual forms, lose
    // these values; the shortest round-trip text does not.
    const float afterOne = std::nextafter(1.0f, 2.0f);
    char g7[32];
    // The next float after 1 is about 1.00000012. Seven significant digits round it to "1", which
    // reads back as 1 and not as the value that was printed.
    std::snprintf(g7, sizeof g7, "%.7g", static_cast<double>(afterOne));
    EXPECT_NE(ParseFloat(g7), afterOne) << "the 7-digit form does not read back";
    EXPECT_EQ(FormatFloat(afterOne), "1.0000001");
    EXPECT_EQ(ParseFloat(FormatFloat(afterOne)), afterOne);
    EXPECT_EQ(FormatDouble(0.1 + 0.2), "0.30000000000000004");

    // The fixed seed gives the same sequence on every run, so a failure can be reproduced.
    std::mt19937_64 random(12345);
    for (int i = 0; i < 20000; ++i) {
        // Raw bits reach subnormals, infinities and both zeros, which a uniform draw over a range
        // would hardly touch. Comparing bits rather than values also catches a lost sign, as -0 ==
        // 0 is true.
        const auto dbits = random();
        const double d = std::bit_cast<double>(dbits);
        // NaN is left out because its text is just "NaN" and cannot carry the payload bits.
        if (!std::isnan(d)) {
            const std::string text = FormatDouble(d);
            ASSERT_EQ(std::bit_cast<std::uint64_t>(ParseDouble(text)), dbits) << text;
        }
        const auto fbits = static_cast<std::uint32_t>(random());
        const float f = std::bit_cast<float>(fbits);
        if (!std::isnan(f)) {
            const std::string text = FormatFloat(f);
            ASSERT_EQ(std::bit_cast<std::uint32_t>(ParseFloat(text)), fbits) << text;
        }
    }
}

TEST(NumberTextTest, FormatLayout) {
    const std::vector<std::pair<double, const char*>> doubles = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.5, "0.5"},
        {1.0, "1"},
        {2.25, "2.25"},
        {-350.0, "-350"},
        {123456789012.0, "123456789012"},
        {1e14, "100000000000000"},
        {1e15, "1E+15"},
        {1.5e20, "1.5E+20"},
        {1e300, "1E+300"},
        {0.0001, "0.0001"},
        {0.00001234, "1.234E-05"},
        {1.5e-7, "1.5E-07"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
    };
    // Plain digits are used up to 1e14 and down to 0.0001. From 1e15 up, and for the tested values
    // below 0.0001, the form has a capital E, a signed exponent and at least two exponent digits,
    // as in 1.234E-05.
    for (const auto& [value, text] : doubles) EXPECT_EQ(FormatDouble(value), text);
    EXPECT_EQ(FormatFloat(0.1f), "0.1");
    EXPECT_EQ(FormatFloat(350.5f), "350.5");
    EXPECT_EQ(FormatFloat(FLT_MAX), "3.4028235E+38");
    EXPECT_EQ(FormatInt(-2147483648LL), "-2147483648");
    EXPECT_EQ(FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(FormatUInt(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(NumberTextTest, Bool) {
    for (const char* t : {"true", "TRUE", " True\n", "tRuE"}) EXPECT_TRUE(ParseBool(t)) << t;
    for (const char* f : {"false", "False", "\tFALSE "}) EXPECT_FALSE(ParseBool(f)) << f;
    // Digits are not booleans here: both "1" and "0" are refused.
    for (const char* bad : {"", "yes", "1", "truex", "t rue", "0"}) {
        EXPECT_THROW(ParseBool(bad), FormatException) << bad;
        EXPECT_FALSE(TryParseBool(bad).has_value()) << bad;
    }
}

// Each member is a separate bit, so combinations have values of their own: Red and Blue give 1 | 4
// = 5.
enum class Colour { Red = 1, Green = 2, Blue = 4 };
// The narrow underlying type lets a number such as 300 overflow, since int8_t ends at 127.
enum class Tiny : std::int8_t { Zero = 0, One = 1 };

}  // namespace

// The unnamed namespace is closed first because an explicit specialisation must be declared in a
// namespace that encloses the template. The values listed here have to match the enumerators by
// hand.
template <>
struct EnumNames<Colour> {
    static constexpr std::string_view typeName = "Colour";
    static constexpr EnumMember members[] = {{"Red", 1}, {"Green", 2}, {"Blue", 4}};
};
template <>
struct EnumNames<Tiny> {
    static constexpr EnumMember members[] = {{"Zero", 0}, {"One", 1}};
};

namespace {

TEST(NumberTextTest, EnumParseAsTheRuntimeDoes) {
    EXPECT_EQ(ParseEnum<Colour>("Green"), Colour::Green);
    EXPECT_EQ(ParseEnum<Colour>("  Blue "), Colour::Blue);
    EXPECT_EQ(static_cast<int>(ParseEnum<Colour>("Red, Blue")), 5) << "a comma list combines";
    // 7 is all three bits together, but no membership check is involved: -1 and 99 below pass as
    // well.
    EXPECT_EQ(static_cast<int>(ParseEnum<Colour>("7")), 7) << "a number is taken as it stands";
    EXPECT_EQ(static_cast<int>(ParseEnum<Colour>("-1")), -1);
    EXPECT_EQ(static_cast<int>(ParseEnum<Colour>("+99")), 99);
    EXPECT_EQ(ParseEnum<Colour>("green", true), Colour::Green);

    // "green" fails here because case matters unless the second argument is true. An empty item in
    // a comma list spoils the whole list.
    for (const char* bad : {"green", "", "  ", "Red,,Blue", "Red,", "Purple", "1x", "Red Blue"}) {
        EXPECT_THROW(ParseEnum<Colour>(bad), FormatException) << bad;
        EXPECT_FALSE(TryParseEnum<Colour>(bad).has_value()) << bad;
    }
    try {
        ParseEnum<Colour>("Purple");
    } catch (const FormatException& e) {
        EXPECT_NE(std::string(e.what()).find("'Purple' is not a member of Colour"),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(ParseEnum<Tiny>("300"), OverflowException) << "beyond the underlying type";
    EXPECT_THROW(ParseEnum<Colour>("99999999999999999999"), OverflowException);
    EXPECT_EQ(ParseEnum<Tiny>("One"), Tiny::One);

    EXPECT_EQ(FormatEnum(Colour::Green), "Green");
    // 3 is Red and Green combined, yet it is written as a number: only an exact member value gets
    // a name.
    EXPECT_EQ(FormatEnum(static_cast<Colour>(3)), "3");
}

TEST(NumberTextTest, CultureScopeRestoresPerThread) {
    EXPECT_EQ(CurrentCultureName(), kInvariantCulture);
    SetCurrentCulture("fr-FR");
    EXPECT_EQ(ParseDouble("1.5"), 1.5) << "the culture never changes number text";
    EXPECT_EQ(FormatDouble(1.5), "1.5");
    try {
        CultureScope scope;
        EXPECT_EQ(CurrentCultureName(), kInvariantCulture);
        std::string other;
        // The join comes before other is read, so the two threads never touch the string at the
        // same time.
        std::thread([&] { other = CurrentCultureName(); }).join();
        EXPECT_EQ(other, kInvariantCulture) << "each thread has its own";
        // Throws while scope is still alive, so the culture can be restored only by its destructor
        // during unwinding.
        ParseInt32("not a number");
    } catch (const FormatException&) {
    }
    EXPECT_EQ(CurrentCultureName(), "fr-FR") << "restored although an error passed through";
    // The setting outlives the test body, and the first check above relies on starting from the
    // invariant culture.
    SetCurrentCulture(kInvariantCulture);
}

}  // namespace
}  // namespace engine
