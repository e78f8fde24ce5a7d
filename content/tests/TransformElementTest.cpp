/*
 * Checks where contents end up once their transforms are read from XML: explicit matrices, blends
 * between two contents and placements relative to another content. The fixture reads one scene,
 * and its tests fetch contents by id from the shared element registry and compare matrices and
 * rectangles with values worked out by hand. The remaining tests read small documents of their own
 * to check unknown kinds, failed reads, the factory's exit path and references that form a loop.
 * Those that read contents without the fixture clear the registry themselves, before and after.
 */
#include "content/TransformElement.h"

#include <gtest/gtest.h>

#include <string>

#include "content/ChildListReader.h"
#include "content/ContentDocument.h"
#include "content/ContentError.h"
#include "content/ContentRootDefaults.h"
#include "content/SceneContentElement.h"
#include "content/SceneDefinition.h"
#include "content/tests/RegistryFixture.h"
#include "engine/Debug.h"
#include "engine/Matrix4x4.h"

namespace game {
namespace {

using engine::Matrix4x4;

// Row-major, as content writes matrices.
Matrix4x4 Rows(std::initializer_list<float> values) {
    // The list must hold exactly sixteen values: the copy takes its length from the list, and the
    // array starts out uninitialised.
    float rows[16];
    std::copy(values.begin(), values.end(), rows);
    return Matrix4x4::FromRows(rows);
}

// An invalid matrix ends only this helper, because the assertion returns from the function it
// stands in; the calling test goes on to its next check. Elements are compared to within a few
// float steps, not bit for bit.
void ExpectMatrix(const ViewMatrix& actual, const Matrix4x4& expected, const char* what) {
    ASSERT_TRUE(actual.IsValid()) << what;
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(actual.transform.matrix[i], expected[i]) << what << ", element " << i;
    }
}

// The four checks do not stop at the first mismatch, so one failure shows the whole rectangle.
// Doubles may differ by a few steps, which leaves room for quotients such as 875 / 0.9.
void ExpectRect(const RectD& actual, const RectD& expected, const char* what) {
    EXPECT_DOUBLE_EQ(actual.x, expected.x) << what;
    EXPECT_DOUBLE_EQ(actual.y, expected.y) << what;
    EXPECT_DOUBLE_EQ(actual.width, expected.width) << what;
    EXPECT_DOUBLE_EQ(actual.height, expected.height) << what;
}

// room: scale 2 at (10, 20); hall: (30, -10); lamp: a quarter turn about z at
// (5, 0), moved by (1, 0, 0) in its own space.
constexpr const char* kScene = R"(
<scene id="placements" format="1">
  <contents>
    <content id="room" format="1" linked="" linked-layers="">
      <transform><matrix id="room-t" format="1" values="2;0;0;10; 0;2;0;20; 0;0;2;0; 0;0;0;1"
                         rect="0;0;2;1" offset="0;0;0" vector="0;0;0"/></transform>
    </content>
    <content id="hall" format="1" linked="" linked-layers="">
      <transform><matrix id="hall-t" format="1" values="1;0;0;30; 0;1;0;-10; 0;0;1;0; 0;0;0;1"
                         rect="1;1;4;2" offset="0;0;0" vector="0;0;0"/></transform>
    </content>
    <content id="at-start" format="1" linked="" linked-layers="">
      <transform><blend id="b0" format="1" from="room" to="hall" factor="0"/></transform>
    </content>
    <content id="quarter" format="1" linked="" linked-layers="">
      <transform><blend id="b25" format="1" from="room" to="hall" factor="0.25"/></transform>
    </content>
    <content id="at-end" format="1" linked="" linked-layers="">
      <transform><blend id="b1" format="1" from="room" to="hall" factor="1"/></transform>
    </content>
    <content id="half-gone" format="1" linked="" linked-layers="">
      <transform><blend id="bx" format="1" from="room" to="nowhere" factor="0.5"/></transform>
    </content>
    <content id="door" format="1" linked="" linked-layers="" transform-parent="room">
      <transform><relative id="door-t" format="1" of="room" offset="1;2;3" rect-offset="0.5;0" scale="0.5"/></transform>
    </content>
    <content id="door-plain" format="1" linked="" linked-layers="">
      <transform><relative id="door-p" format="1" of="room" offset="0;0;0"/></transform>
    </content>
    <content id="lost" format="1" linked="" linked-layers="">
      <transform><relative id="lost-t" format="1" of="nowhere" offset="1;1;1"/></transform>
    </content>
    <content id="lamp" format="1" linked="" linked-layers="" transform-parent="room">
      <transform><matrix id="lamp-t" format="1" values="0;-1;0;5; 1;0;0;0; 0;0;1;0; 0;0;0;1"
                         offset="1;0;0" vector="0;0;0"/></transform>
    </content>
    <content id="plain" format="1" linked="" linked-layers="">
      <transform><matrix id="plain-t" format="1" offset="0;0;0" vector="0;0;0"/></transform>
    </content>
    <content id="unplaced" format="1" linked="" linked-layers="" transform-parent="room"/>
    <content id="orphan" format="1" linked="" linked-layers="" transform-parent="nowhere"/>
    <content id="frame" format="1" linked="" linked-layers="" bounds="0;0;350;350">
      <transform><matrix id="frame-t" format="1" values="1;0;0;0; 0;1;0;0; 0;0;1;0; 0;0;0;1"
                         rect="0;0;1;1" offset="0;0;0" vector="0;0;0"/></transform>
    </content>
    <content id="frame-mid" format="1" linked="" linked-layers="">
      <transform><blend id="fm" format="1" from="frame" to="hall" factor="0.5"/></transform>
    </content>
  </contents>
</scene>)";

// Reads kScene afresh for each test, so every case starts from the same placements.
class TransformElementTest : public testing::RegistryTest {
protected:
    // Lives as long as the test, because the tests look contents up by id well after SetUp has
    // returned.
    SceneDefinition scene;

    // The base fixture is set up before the read. A failed assertion here keeps the test body from
    // running, so no test works on a half-read scene.
    void SetUp() override {
        RegistryTest::SetUp();
        ASSERT_TRUE(ReadContentDocument(kScene, "placements.xml", scene));
    }

    // Throws rather than returning null, so that a wrong id fails the test with that id in the
    // message. The cast also gives null when the id belongs to an element of another type.
    SceneContentElement& Content(const char* id) {
        auto* content = dynamic_cast<SceneContentElement*>(ContentElement::FindById(id));
        if (content == nullptr) throw std::runtime_error(std::string("no content ") + id);
        return *content;
    }
};

// Only the translation is blended. hall has scale 1, yet the expected matrices keep room's scale 2
// even at factor 1, where the origin is already hall's.
TEST_F(TransformElementTest, BlendMovesTheFirstContentsPlacementTowardsTheSecondsOrigin) {
    // T(f * ((30, -10) - (10, 20))) * room: room's scale 2 stays at every factor.
    struct Case {
        const char* id;
        float x, y;
    };
    // The origins differ by (20, -30). Factor 0.25 adds (5, -7.5) to (10, 20), which gives (15,
    // 12.5); factor 1 adds the whole difference and gives (30, -10).
    for (const Case& c : {Case{"at-start", 10, 20}, Case{"quarter", 15, 12.5f}, Case{"at-end", 30, -10}}) {
        ExpectMatrix(Content(c.id).GetLocalMatrix(),
                     Rows({2, 0, 0, c.x, 0, 2, 0, c.y, 0, 0, 2, 0, 0, 0, 0, 1}), c.id);
    }
    // Unlike the matrix, the rectangle is interpolated in all four numbers: a quarter of the way
    // from (0, 0, 2, 1) to (1, 1, 4, 2) is (0.25, 0.25, 2.5, 1.25).
    ExpectRect(Content("quarter").GetBounds(false), RectD(0.25, 0.25, 2.5, 1.25), "quarter bounds");
    ExpectRect(Content("at-end").GetBounds(false), RectD(1, 1, 4, 2), "end bounds");

    // A blend with an end that names nothing falls back.
    ExpectMatrix(Content("half-gone").GetLocalMatrix(), Matrix4x4::identity(), "half-gone");
    // The end that does exist counts for nothing: neither room's scale nor its rectangle shows in
    // the result.
    ExpectRect(Content("half-gone").GetBounds(false), DefaultRects::Content, "half-gone bounds");
}

// For door's bounds, the centre of the moved rectangle, (1.5, 0.5), is also the centre of the
// expected one.
TEST_F(TransformElementTest, RelativeMovesTheReferencedMatrixAndScalesItsBoundsAboutTheirCentre) {
    // The offset (1, 2, 3) is added to room's origin (10, 20, 0) unscaled, giving (11, 22, 3).
    // Applied inside room's own space it would be doubled first and give (12, 24, 6).
    ExpectMatrix(Content("door").GetLocalMatrix(), Rows({2, 0, 0, 11, 0, 2, 0, 22, 0, 0, 2, 3, 0, 0, 0, 1}),
                 "door");
    // (0, 0, 2, 1) moved by (0.5, 0), then a quarter of each extent off each side.
    ExpectRect(Content("door").GetBounds(false), RectD(0.75, 0.25, 1.5, 0.5), "door bounds");
    // Scale 1 and no rect offset: exactly the referenced bounds.
    ExpectRect(Content("door-plain").GetBounds(false), RectD(0, 0, 2, 1), "door-plain bounds");

    // With nothing to refer to, the offset (1, 1, 1) is dropped as well: the result is the plain
    // identity, not a translation.
    ExpectMatrix(Content("lost").GetLocalMatrix(), Matrix4x4::identity(), "lost");
    ExpectRect(Content("lost").GetBounds(false), DefaultRects::Content, "lost bounds");
}

// lamp shows the offset being turned by the matrix before it is added, and plain shows what an
// element without values or rect reports.
TEST_F(TransformElementTest, ExplicitMatrixMovesByItsOffsetInItsOwnSpaceAndDefaultsToTheIdentity) {
    // The quarter turn maps the offset (1, 0, 0) to (0, 1, 0): (5, 0) + (0, 1).
    ExpectMatrix(Content("lamp").GetLocalMatrix(), Rows({0, -1, 0, 5, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1}),
                 "lamp");
    // The cast checks that a matrix element is read as an ImageElement, whose own getters the
    // lines below call.
    auto* plain = dynamic_cast<ImageElement*>(Content("plain").GetTransform());
    ASSERT_NE(plain, nullptr);
    ExpectMatrix(plain->GetMatrix(), Matrix4x4::identity(), "plain");
    // Asking must not change the answer, so the same getter is called a second time.
    ExpectMatrix(plain->GetMatrix(), Matrix4x4::identity(), "plain, asked again");
    // The element itself reports an empty rectangle when no rect is written.
    EXPECT_TRUE(plain->GetBounds().IsEmpty());
    // No scale is written in the document, so 0.1 is what the element reports by default.
    EXPECT_DOUBLE_EQ(plain->GetScale(), 0.1);
}

// The three cases share room^-1, which has scale 0.5 and translation -(10, 20) / 2 = (-5, -10).
// For lamp the quarter turn takes (x, y) to (-y, x), so (-5, -10) becomes (10, -5), and adding (5,
// 1) gives (15, -4).
TEST_F(TransformElementTest, WorldMatrixIsTheLocalMatrixTimesTheInverseOfTheParentsLocalMatrix) {
    // door = T(1, 2, 3) * room, so door * room^-1 is T(1, 2, 3) exactly; in
    // the other order it would be T(0.5, 1, 1.5).
    ExpectMatrix(Content("door").GetWorldMatrix(), Rows({1, 0, 0, 1, 0, 1, 0, 2, 0, 0, 1, 3, 0, 0, 0, 1}),
                 "door");
    // lamp * room^-1: the quarter turn at half scale; the translation is the
    // turn of room^-1's (-5, -10) plus lamp's (5, 1).
    ExpectMatrix(Content("lamp").GetWorldMatrix(),
                 Rows({0, -0.5f, 0, 15, 0.5f, 0, 0, -4, 0, 0, 0.5f, 0, 0, 0, 0, 1}), "lamp");
    // No transform of its own: the identity times room^-1.
    ExpectMatrix(Content("unplaced").GetWorldMatrix(),
                 Rows({0.5f, 0, 0, -5, 0, 0.5f, 0, -10, 0, 0, 0.5f, 0, 0, 0, 0, 1}), "unplaced");

    // Without a transform parent there is no relative matrix at all.
    EXPECT_TRUE(Content("orphan").GetWorldMatrix().IsInvalid());
    // orphan names a parent that does not exist and room names none. Both give an invalid matrix,
    // not an identity, so a caller has to test validity before using it.
    EXPECT_TRUE(Content("room").GetWorldMatrix().IsInvalid());
}

// Passing true reads a rectangle as fractions of the content's reference rectangle and scales it
// up; passing false returns the fractions as they are.
TEST_F(TransformElementTest, BoundsNormalizeWithinTheReferenceRect) {
    // frame-mid has no bounds of its own: its blend's first content gives them.
    ExpectRect(Content("frame-mid").GetReferenceRect(), RectD(0, 0, 350, 350), "frame-mid reference");
    // hall has no bounds and an explicit matrix that refers to no other content, so its reference
    // is the unit square.
    ExpectRect(Content("hall").GetReferenceRect(), RectD(0, 0, 1, 1), "hall reference");

    // lerp((0, 0, 1, 1), (1, 1, 4, 2), 0.5), read within (0, 0, 350, 350).
    ExpectRect(Content("frame-mid").GetBounds(false), RectD(0.5, 0.5, 2.5, 1.5), "frame-mid bounds");
    // Each number is multiplied by 350: 0.5 gives 175, 2.5 gives 875 and 1.5 gives 525.
    ExpectRect(Content("frame-mid").GetBounds(true), RectD(175, 175, 875, 525), "frame-mid normalised");
    // The shift of 0.45 is added after the scaling by 350 and applies to the position only, while
    // the division by 0.9 applies to all four numbers.
    ExpectRect(Content("frame-mid").GetContentBounds(true),
               RectD((175 + 0.45) / 0.9, (175 + 0.45) / 0.9, 875 / 0.9, 525 / 0.9), "frame-mid in content space");

    // No transform: DefaultRects::Content, read within the unit square.
    ExpectRect(Content("unplaced").GetBounds(true), DefaultRects::Content, "unplaced normalised");
    // The default rectangle maps exactly onto the unit square in content space.
    ExpectRect(Content("unplaced").GetContentBounds(false), RectD(0, 0, 1, 1), "unplaced in content space");
}

// The sources are compared by address, so the root defaults must be the very same object on each
// call, not an equal copy. A null content is allowed and also leads to the root.
TEST_F(TransformElementTest, ContentWithoutATransformIsPlacedByTheRootDefaults) {
    EXPECT_EQ(&SceneContentElement::GetTransformSource(&Content("unplaced")), &ContentRootDefaults::Root());
    EXPECT_EQ(&SceneContentElement::GetTransformSource(nullptr), &ContentRootDefaults::Root());
    // The cast brings both sides to the same interface pointer type, so that the addresses can be
    // compared.
    EXPECT_EQ(&SceneContentElement::GetTransformSource(&Content("room")),
              static_cast<ITransformSource*>(Content("room").GetTransform()));
    ExpectMatrix(Content("unplaced").GetLocalMatrix(), Matrix4x4::identity(), "unplaced");
    // The transform is a child of its content.
    EXPECT_EQ(Content("room").GetTransform()->GetParent(), &Content("room"));
}

// Three outcomes are told apart: a child that cannot be used is left out and the read still
// succeeds, a singular matrix throws, and a root without a required attribute makes the read
// return false. No fixture is used here, so the registry is cleared by hand.
TEST(TransformElementReadTest, UnknownKindsSingularMatricesAndMissingAttributes) {
    ContentElement::ClearRegistry();
    {
        engine::LogCapture log;
        SceneContentElement content;
        ASSERT_TRUE(ReadContentDocument(R"(<content id="c" format="1" linked="" linked-layers="">
                                             <transform><spin id="s" format="1"/></transform>
                                           </content>)",
                                        "kinds.xml", content));
        EXPECT_EQ(content.GetTransform(), nullptr);
        EXPECT_TRUE(log.Contains("line 2: Not a transform element")) << "the unknown kind is named with its line";
    }
    {
        // A view matrix must be invertible: the read stops with the element's line.
        SceneContentElement content;
        // The second row of the matrix is all zeros, so its determinant is 0. The error is caught
        // by hand because its line and source are checked too.
        try {
            ReadContentDocument(R"(<content id="c" format="1" linked="" linked-layers="">
                                     <transform><matrix id="m" format="1" offset="0;0;0" vector="0;0;0"
                                                 values="1;0;0;0; 0;0;0;0; 0;0;1;0; 0;0;0;1"/></transform>
                                   </content>)",
                                "singular.xml", content);
            ADD_FAILURE() << "a singular matrix was read";
        } catch (const ContentError& error) {
            EXPECT_EQ(error.line(), 2);
            EXPECT_EQ(error.sourceName(), "singular.xml");
        }
    }
    {
        // A blend needs both ends and the factor: it is left out, and the
        // content is placed by the root defaults. A content needs both link
        // lists.
        engine::LogCapture log;
        SceneContentElement content;
        EXPECT_TRUE(ReadContentDocument(R"(<content id="c" format="1" linked="" linked-layers="">
                                             <transform><blend id="b" format="1" from="x" to="y"/></transform>
                                           </content>)",
                                        "blend.xml", content));
        // The missing factor is what fails the blend. Ends that name nothing do not stop a read,
        // as half-gone in the scene above shows.
        EXPECT_EQ(content.GetTransform(), nullptr);
        EXPECT_TRUE(log.Contains("blend.xml, line 2")) << "the blend's failure names its line";
        SceneContentElement unlinked;
        // Here the element that lacks an attribute is the root of the document, so there is
        // nothing left to return and the whole read fails.
        EXPECT_FALSE(ReadContentDocument(R"(<content id="u" format="1" linked=""/>)", "linked.xml", unlinked));
    }
    ContentElement::ClearRegistry();
}

TEST(TransformElementReadTest, TheFactoryEndsTheProcessWhenGivenANodeThatIsNoElement) {
    int exitCode = -1;
    // The hook stands in for ending the process and records the code instead. It refers to a local
    // variable, so the previous hook is put back at the end.
    ChildListReader::ExitHook previous = ChildListReader::SetExitHook([&](int code) { exitCode = code; });
    engine::LogCapture log;
    engine::XmlReader reader = engine::XmlReader::FromString("<transform><!-- x --></transform>", "factory.xml");
    reader.MoveToContent();
    // Steps from the transform's start tag to the comment inside it, the kind of node the factory
    // must not be given.
    reader.Read();
    ASSERT_EQ(reader.NodeType(), engine::XmlNodeType::Comment);
    // Since the hook returns, Create carries on past the exit call and has to give back null.
    EXPECT_EQ(TransformElement::Create(reader), nullptr);
    EXPECT_EQ(exitCode, 1);
    EXPECT_TRUE(log.Contains("Comment"));
    ChildListReader::SetExitHook(previous);
}

// a blends from b to b, and b is placed relative to a, so following either one leads back to
// itself. The getters have to come to an end and still give a usable matrix.
TEST(TransformElementReadTest, ContentsThatPlaceEachOtherInALoopAreCutWithOneLine) {
    ContentElement::ClearRegistry();
    engine::LogCapture log;
    SceneDefinition scene;
    ASSERT_TRUE(ReadContentDocument(R"(<scene id="s" format="1"><contents>
        <content id="a" format="1" linked="" linked-layers="">
          <transform><blend id="ta" format="1" from="b" to="b" factor="0.5"/></transform></content>
        <content id="b" format="1" linked="" linked-layers="">
          <transform><relative id="tb" format="1" of="a" offset="1;0;0"/></transform></content>
      </contents></scene>)",
                                    "loop.xml", scene));
    auto* a = dynamic_cast<SceneContentElement*>(ContentElement::FindById("a"));
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->GetLocalMatrix().IsValid());
    // The results of these two calls are not checked: they matter for returning at all and for any
    // lines they log before the count is taken.
    a->GetBounds(true);
    a->GetReferenceRect();
    const int lines = log.Count();
    EXPECT_GE(lines, 1);
    EXPECT_TRUE(log.Contains("refers back"));
    // The count already covers the three getters, so asking once more must add no line.
    a->GetLocalMatrix();
    EXPECT_EQ(log.Count(), lines) << "a loop is reported once per content";
    ContentElement::ClearRegistry();
}

}  // namespace
}  // namespace game
