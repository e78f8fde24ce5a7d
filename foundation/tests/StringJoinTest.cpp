/*
 * Checks how sequences become one separated text, and that a missing sequence stays distinct from
 * an empty one.
 */
#include "foundation/StringJoin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace game {
namespace {

struct Named {
    std::string name;
    std::string ToString() const { return "<" + name + ">"; }
};

TEST(StringJoinTest, JoinsNumbersInTheirShortestExactText) {
    // The last value pins the exponent form: a capital E and a two-digit exponent, so -3e-7
    // becomes -3E-07.
    const double values[] = {1.0, 2.5, 0.1, -3e-7};
    EXPECT_EQ(StringJoin::JoinNumbers(values, ";"), "1;2.5;0.1;-3E-07");
    EXPECT_EQ(StringJoin::JoinNumbers({}, ";"), "");
}

TEST(StringJoinTest, JoinsEachItemsText) {
    const std::vector<std::string> ids{"a", "", "c"};
    EXPECT_EQ(StringJoin::Join(ids, ";"), "a;;c") << "empty items keep their place";
    EXPECT_EQ(StringJoin::Join(std::vector<std::string>{}, ", "), "");

    Named door{"door"};
    // Pointers are joined through the pointee's ToString, not as addresses; the null adds no text
    // but keeps both separators around it.
    std::vector<const Named*> pointers{&door, nullptr, &door};
    EXPECT_EQ(StringJoin::Join(pointers, ","), "<door>,,<door>") << "a null item has empty text";
    std::vector<int> numbers{3, -7};
    EXPECT_EQ(StringJoin::Join(numbers, " "), "3 -7");
}

TEST(StringJoinTest, NoSequenceGivesNoText) {
    // Passing a pointer to the sequence yields an optional: null gives no value, while an empty
    // vector gives an empty string.
    const std::vector<std::string>* none = nullptr;
    EXPECT_FALSE(StringJoin::Join(none, ";").has_value());
    const std::vector<std::string> empty;
    EXPECT_EQ(StringJoin::Join(&empty, ";"), std::optional<std::string>(""));
}

}  // namespace
}  // namespace game
