#include "engine/TextAsset.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextAssetTest, TextLeavesOutTheByteOrderMarkBytesKeepIt) {
    TextAsset withMark("\xEF\xBB\xBF<a/>");
    EXPECT_EQ(withMark.text(), "<a/>");
    EXPECT_EQ(withMark.bytes().size(), 7u);
    EXPECT_EQ(withMark.bytes()[0], 0xEF);

    // Bytes are kept as they are, NUL included.
    TextAsset binary(std::string("a\0b", 3));
    EXPECT_EQ(binary.bytes().size(), 3u);
    EXPECT_EQ(binary.text().size(), 3u);
}

}  // namespace
}  // namespace engine
