/*
 * Checks that the shared root is one lasting object, the identity over the unit square, while a
 * separately made instance starts with other bounds and takes its own values.
 */
#include "content/ContentRootDefaults.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(ContentRootDefaultsTest, TheRootIsTheIdentityOverTheUnitSquare) {
    const ContentRootDefaults& root = ContentRootDefaults::Root();
    EXPECT_EQ(&root, &ContentRootDefaults::Root());
    EXPECT_EQ(root.GetBounds(), RectD(0, 0, 1, 1));
    EXPECT_TRUE(root.GetMatrix().transform.matrix.isIdentity());
    EXPECT_EQ(root.GetScale(), 1.0);

    ContentRootDefaults own;
    EXPECT_EQ(own.GetBounds(), RectD(-0.45, -0.45, 0.9, 0.9));
    EXPECT_TRUE(own.GetMatrix().transform.matrix.isIdentity());
    own.SetBounds(RectD(1, 2, 3, 4));
    own.SetMatrix(ViewMatrix::Invalid());
    EXPECT_EQ(own.GetBounds(), RectD(1, 2, 3, 4));
    EXPECT_TRUE(own.GetMatrix().IsInvalid());
    EXPECT_EQ(own.GetScale(), 1.0);
    // The setters on the separate instance must not reach the shared root.
    EXPECT_EQ(ContentRootDefaults::Root().GetBounds(), RectD(0, 0, 1, 1));
}

}  // namespace
}  // namespace game
