/*
 * Checks two triangulators, PolygonMath and Triangulator, on one shared set of outlines, along
 * with the cutting of holes, point-to-segment distance, winding and triangle bounds. Exact index
 * lists are compared for a few tiny inputs only. Elsewhere ExpectTiles judges the result by its
 * properties: clockwise triangles, the right total area and sample points inside the region. Its
 * reference geometry, areas and a point-in-polygon test, is computed here in double precision and
 * does not rely on the code under test. Broken input is held to weaker rules, namely whole
 * triangles and indices in range.
 */
#include "foundation/PolygonMath.h"
#include "foundation/PolygonTriangle.h"
#include "foundation/Triangulator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace game {
namespace {

using engine::Vector2;
using Polygon = std::vector<Vector2>;

// Positive when a, b, c run counter-clockwise with y pointing up, negative when clockwise, and
// zero when collinear. Coordinates are widened to double before subtracting, so float rounding
// does not blur the sign.
double SignedArea(Vector2 a, Vector2 b, Vector2 c) {
    return 0.5 * ((double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y));
}

// Shoelace sum over the edges, with the modulo closing the last vertex back to the first. The
// absolute value makes the result independent of winding.
double PolygonArea(const Polygon& polygon) {
    double sum = 0.0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector2 p = polygon[i];
        const Vector2 q = polygon[(i + 1) % polygon.size()];
        sum += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::fabs(sum) / 2.0;
}

// Even-odd crossing test; the sample points below never sit on an edge.
bool InsidePolygon(const Polygon& polygon, double x, double y) {
    bool inside = false;
    // j trails i by one and starts at the last vertex, so the closing edge is tested as well.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double xi = polygon[i].x, yi = polygon[i].y;
        const double xj = polygon[j].x, yj = polygon[j].y;
        // The first condition holds only for edges whose ends lie on different sides of y. It also
        // guarantees yj != yi, so the division after it never meets a zero, and a vertex shared by
        // two edges is not counted twice.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
            inside = !inside;
        }
    }
    return inside;
}

Polygon Reversed(Polygon polygon) {
    return Polygon(polygon.rbegin(), polygon.rend());
}

// Starts at (cx + radius, cy) and runs counter-clockwise.
Polygon RegularPolygon(int sides, float radius, float cx, float cy) {
    Polygon polygon;
    for (int i = 0; i < sides; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / sides;
        polygon.push_back({cx + radius * float(std::cos(angle)), cy + radius * float(std::sin(angle))});
    }
    return polygon;
}

Polygon Star(int points, float outer, float inner) {
    Polygon polygon;
    // Even vertices lie on the outer radius and odd ones on the inner, half a point apart. Star(5,
    // 3, 1) thus has 10 vertices, and the inner ones are concave.
    for (int i = 0; i < 2 * points; ++i) {
        const double angle = std::numbers::pi * i / points;
        const float r = i % 2 == 0 ? outer : inner;
        polygon.push_back({r * float(std::cos(angle)), r * float(std::sin(angle))});
    }
    return polygon;
}

// Triangles of an index list over vertices, checked for: whole triangles with
// indices in range, clockwise winding (the engine's front face), a total area
// equal to the region's, and every triangle inside the region (its centroid
// and a point near each corner).
template <typename Index, typename InRegion>
void ExpectTiles(const Polygon& vertices, const std::vector<Index>& indices, double area,
                 InRegion inRegion, const std::string& label) {
    SCOPED_TRACE(label);
    // The ASSERT checks leave this helper at once, so the vertex lookups below run only with
    // complete triangles and indices in range. The calling test continues after such a failure.
    ASSERT_EQ(indices.size() % 3, 0u);
    double total = 0.0;
    for (size_t t = 0; t < indices.size(); t += 3) {
        for (size_t k = 0; k < 3; ++k) {
            ASSERT_LT(size_t(indices[t + k]), vertices.size());
        }
        const Vector2 a = vertices[indices[t]];
        const Vector2 b = vertices[indices[t + 1]];
        const Vector2 c = vertices[indices[t + 2]];
        const double signedArea = SignedArea(a, b, c);
        EXPECT_LT(signedArea, 0.0) << "triangle " << t / 3 << " is not clockwise";
        total += std::fabs(signedArea);
        const double cx = (double(a.x) + b.x + c.x) / 3.0;
        const double cy = (double(a.y) + b.y + c.y) / 3.0;
        EXPECT_TRUE(inRegion(cx, cy)) << "triangle " << t / 3 << " centroid " << cx << ", " << cy;
        for (Vector2 v : {a, b, c}) {
            // Five percent of the way from the corner to the centroid: close enough to notice a
            // triangle that pokes out of the region, yet off the edges, where the inside test is
            // ambiguous.
            const double x = v.x + (cx - v.x) * 0.05;
            const double y = v.y + (cy - v.y) * 0.05;
            EXPECT_TRUE(inRegion(x, y)) << "triangle " << t / 3 << " near corner " << v.x << ", " << v.y;
        }
    }
    // A missing triangle makes the sum too small. The tolerance grows with the area but not below
    // 1e-5, so small regions are not held to more than float precision gives.
    EXPECT_NEAR(total, area, 1e-5 * std::max(1.0, area));
}

template <typename Index>
void ExpectTiles(const Polygon& polygon, const std::vector<Index>& indices, const std::string& label) {
    ExpectTiles(polygon, indices, PolygonArea(polygon),
                [&polygon](double x, double y) { return InsidePolygon(polygon, x, y); }, label);
}

const Polygon Square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};  // counter-clockwise
// The missing corner is the square from (1, 1) to (2, 2), which leaves an area of 3 and one
// concave vertex at (1, 1).
const Polygon LShape = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
// Three teeth separated by two slots, so a cut straight across a slot would leave the polygon. The
// area is 15 - 2 * 2 = 11.
const Polygon Comb = {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3},
                      {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

struct Shape {
    std::string name;
    Polygon polygon;
};

std::vector<Shape> Shapes() {
    std::vector<Shape> shapes = {
        {"square", Square},
        {"triangle", {{0, 0}, {4, 0}, {1, 3}}},
        {"hexagon", RegularPolygon(6, 2.0f, 1.0f, -1.0f)},
        {"40-gon", RegularPolygon(40, 10.0f, 0.0f, 0.0f)},
        {"L", LShape},
        {"comb", Comb},
        {"star", Star(5, 3.0f, 1.0f)},
        {"arrow", {{0, 0}, {3, 1.5f}, {0, 3}, {1, 1.5f}}},
    };
    // The count is fixed before the loop because the loop appends to the same vector. The 8
    // counter-clockwise outlines each gain a clockwise copy, which makes 16.
    const size_t count = shapes.size();
    for (size_t i = 0; i < count; ++i) {
        shapes.push_back({shapes[i].name + " clockwise", Reversed(shapes[i].polygon)});
    }
    return shapes;
}

TEST(PolygonMathTest, IsClockwise) {
    EXPECT_FALSE(PolygonMath::IsClockwise(Square));
    EXPECT_TRUE(PolygonMath::IsClockwise(Reversed(Square)));
    // A long thin strip with an area of 1: its orientation must still be recognised although the
    // edges nearly cover each other.
    EXPECT_FALSE(PolygonMath::IsClockwise(Polygon{{0, 0}, {10, 10}, {10, 10.1f}, {0, 0.1f}}));
    // With no area there is no orientation, and the answer falls on the clockwise side.
    EXPECT_TRUE(PolygonMath::IsClockwise(Polygon{}));
    EXPECT_FALSE(PolygonMath::IsClockwise(LShape));
    EXPECT_TRUE(PolygonMath::IsClockwise(Reversed(Star(5, 3.0f, 1.0f))));
}

TEST(PolygonMathTest, DistanceToSegment) {
    const struct {
        Vector2 a, b, p;
        float expected;
    } cases[] = {
        {{0, 0}, {10, 0}, {-3, 4}, 5},  // before a: distance to a
        {{0, 0}, {10, 0}, {5, 3}, 3},   // beside the segment
        {{0, 0}, {10, 0}, {13, 4}, 5},  // past b: distance to b
        {{0, 0}, {10, 0}, {10, 2}, 2},
        {{2, 2}, {2, 2}, {5, 6}, 5},    // a segment of no length is a point
        {{0, 0}, {3, 4}, {3, 4}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(PolygonMath::DistanceToSegment(c.a, c.b, c.p), c.expected)
            << c.p.x << ", " << c.p.y;
    }
}

TEST(PolygonMathTest, TriangulatesConvexAndConcaveOutlines) {
    for (const Shape& shape : Shapes()) {
        const auto indices = PolygonMath::Triangulate(shape.polygon);
        // A simple polygon with n vertices splits into n - 2 triangles, so the L with 6 vertices
        // gives 4 triangles and 12 indices.
        EXPECT_EQ(indices.size(), (shape.polygon.size() - 2) * 3) << shape.name;
        ExpectTiles(shape.polygon, indices, shape.name);
    }
}

// The point must lie on the same side of all three edges, for either winding. A point on an edge
// gives a zero and does not count as inside.
bool StrictlyInside(Vector2 a, Vector2 b, Vector2 c, Vector2 p) {
    const double ab = SignedArea(a, b, p), bc = SignedArea(b, c, p), ca = SignedArea(c, a, p);
    return (ab > 0 && bc > 0 && ca > 0) || (ab < 0 && bc < 0 && ca < 0);
}

TEST(PolygonMathTest, NotchOfTheLStaysUncovered) {
    for (const Polygon& l : {LShape, Reversed(LShape)}) {
        const auto math = PolygonMath::Triangulate(l);
        const auto triangulator = Triangulator::Triangulate(l);
        ASSERT_EQ(math.size(), 12u);
        ASSERT_EQ(triangulator.size(), 12u);
        for (size_t t = 0; t < 12; t += 3) {
            // (1.5, 1.5) is the middle of the corner missing from the L. A triangle containing it
            // would have been cut across the concave vertex.
            EXPECT_FALSE(StrictlyInside(l[math[t]], l[math[t + 1]], l[math[t + 2]], {1.5f, 1.5f}));
            EXPECT_FALSE(StrictlyInside(l[triangulator[t]], l[triangulator[t + 1]],
                                        l[triangulator[t + 2]], {1.5f, 1.5f}));
        }
    }
}

TEST(PolygonMathTest, IndicesReferToTheArrayPassedIn) {
    // A counter-clockwise square is cut as given; the clockwise one through
    // its reversed copy, mapped back.
    EXPECT_EQ(PolygonMath::Triangulate(Square), (std::vector<int32_t>{3, 2, 0, 2, 1, 0}));
    EXPECT_EQ(PolygonMath::Triangulate(Reversed(Square)), (std::vector<int32_t>{0, 1, 3, 1, 2, 3}));
}

TEST(PolygonMathTest, DegenerateInputGivesWhatCouldBeCut) {
    EXPECT_TRUE(PolygonMath::Triangulate(Polygon{}).empty());
    EXPECT_TRUE(PolygonMath::Triangulate(Polygon{{0, 0}, {1, 1}}).empty());

    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Polygon broken[] = {
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}},                  // collinear
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}},          // one point repeated
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},                  // self-intersecting bow tie
        {{0, 0}, {1, 0}, {nan, nan}, {1, 1}, {0, 1}},      // a NaN vertex
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}},  // repeated vertices
    };
    for (const Polygon& polygon : broken) {
        const auto indices = PolygonMath::Triangulate(polygon);
        // Fewer triangles than n - 2 are acceptable here, since cutting may stop early. What must
        // hold is that the indices form whole triangles and refer to existing vertices.
        EXPECT_LE(indices.size(), (polygon.size() - 2) * 3);
        EXPECT_EQ(indices.size() % 3, 0u);
        for (int32_t index : indices) {
            EXPECT_GE(index, 0);
            EXPECT_LT(size_t(index), polygon.size());
        }
    }
}

// The polygon graphic draws the unit square with a content polygon cut out.
const Polygon UnitSquare = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

TEST(PolygonMathTest, HoleIsBridgedIntoTheOutline) {
    const struct {
        std::string name;
        Polygon hole;
    } holes[] = {
        {"square hole", {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}}},
        {"triangle hole", {{0.2f, 0.2f}, {0.5f, 0.8f}, {0.8f, 0.3f}}},
        {"L hole", {{0.1f, 0.1f}, {0.5f, 0.1f}, {0.5f, 0.3f}, {0.3f, 0.3f}, {0.3f, 0.5f}, {0.1f, 0.5f}}},
        {"hexagon hole", RegularPolygon(6, 0.3f, 0.5f, 0.5f)},
    };
    for (const auto& entry : holes) {
        const std::string& name = entry.name;
        const Polygon& hole = entry.hole;
        // The outer ring and the hole are each tried in both windings, because callers need not
        // prepare either one.
        for (const Polygon& outer : {UnitSquare, Reversed(UnitSquare)}) {
            for (const Polygon& ring : {hole, Reversed(hole)}) {
                Polygon outline;
                const auto indices = PolygonMath::TriangulateWithHole(outer, ring, outline);
                // The bridge is walked once in each direction, so both of its end vertices appear
                // twice: a square hole in the square gives 4 + 4 + 2 = 10 points.
                EXPECT_EQ(outline.size(), hole.size() + outer.size() + 2) << name;
                // The indices refer to the joined outline and not to either input. The expected
                // area is that of the unit square less the hole.
                ExpectTiles(outline, indices, 1.0 - PolygonArea(hole),
                            [&](double x, double y) {
                                return InsidePolygon(UnitSquare, x, y) && !InsidePolygon(hole, x, y);
                            },
                            name);
            }
        }
    }
}

TEST(PolygonMathTest, BridgeJoinsTheClosestVertices) {
    // The corner (0.9, 0.9) is nearest to the ring corner (1, 1), so the bridge is expected
    // between these two.
    const Polygon hole = {{0.6f, 0.6f}, {0.9f, 0.6f}, {0.9f, 0.9f}, {0.6f, 0.9f}};
    Polygon outline;
    PolygonMath::TriangulateWithHole(UnitSquare, hole, outline);
    // Entries 0 to 4 are the hole with its first vertex repeated, and entries 5 to 9 the ring
    // likewise.
    ASSERT_EQ(outline.size(), 10u);
    // The hole from (0.9, 0.9), around and back, then the ring from (1, 1).
    EXPECT_EQ(outline[0].x, 0.9f);
    EXPECT_EQ(outline[0].y, 0.9f);
    EXPECT_EQ(outline[4].x, 0.9f);
    EXPECT_EQ(outline[4].y, 0.9f);
    EXPECT_EQ(outline[5].x, 1.0f);
    EXPECT_EQ(outline[5].y, 1.0f);
    EXPECT_EQ(outline[9].x, 1.0f);
    EXPECT_EQ(outline[9].y, 1.0f);
}

TEST(PolygonMathTest, HoleOnTheRingIsCutAway) {
    Polygon outline;
    // A hole covering the whole square leaves nothing to draw.
    EXPECT_TRUE(PolygonMath::TriangulateWithHole(UnitSquare, Square, outline).empty());
    EXPECT_TRUE(outline.empty());

    // Without a hole the ring is drawn whole.
    const auto whole = PolygonMath::TriangulateWithHole(UnitSquare, Polygon{}, outline);
    EXPECT_EQ(outline.size(), 4u);
    ExpectTiles(outline, whole, "no hole");

    // Nothing to cut a hole from.
    EXPECT_TRUE(PolygonMath::TriangulateWithHole(Polygon{}, Square, outline).empty());
    EXPECT_TRUE(outline.empty());
}

TEST(TriangulatorTest, TriangulatesConvexAndConcaveOutlines) {
    for (const Shape& shape : Shapes()) {
        const auto indices = Triangulator::Triangulate(shape.polygon);
        EXPECT_EQ(indices.size(), (shape.polygon.size() - 2) * 3) << shape.name;
        ExpectTiles(shape.polygon, indices, shape.name);
    }
}

TEST(TriangulatorTest, SmallInputs) {
    EXPECT_TRUE(Triangulator::Triangulate(Polygon{}).empty());
    EXPECT_TRUE(Triangulator::Triangulate(Polygon{{0, 0}, {1, 1}}).empty());
    // Both inputs have the same three corners in opposite windings. Their index lists differ, yet
    // each names (1, 0), (0, 0), (0, 1), which is clockwise.
    EXPECT_EQ(Triangulator::Triangulate(Polygon{{0, 0}, {1, 0}, {0, 1}}), (std::vector<uint16_t>{1, 0, 2}));
    EXPECT_EQ(Triangulator::Triangulate(Polygon{{0, 1}, {1, 0}, {0, 0}}), (std::vector<uint16_t>{1, 2, 0}));
}

TEST(TriangulatorTest, DegenerateInputGivesWhatCouldBeCut) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const Polygon broken[] = {
        {{0, 0}, {1, 0}, {2, 0}},                          // collinear: no ear has area
        {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
        {{0, 0}, {2, 0}, {0, 2}, {2, 2}},
        {{0, 0}, {1, 0}, {nan, nan}, {1, 1}, {0, 1}},
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {1, 1}, {0, 1}},
    };
    for (const Polygon& polygon : broken) {
        const auto indices = Triangulator::Triangulate(polygon);
        EXPECT_LE(indices.size(), (polygon.size() - 2) * 3);
        EXPECT_EQ(indices.size() % 3, 0u);
        for (uint16_t index : indices) {
            EXPECT_LT(size_t(index), polygon.size());
        }
    }
    // The collinear outline is the one broken input with a fixed answer: no triangles at all, not
    // one of zero area.
    EXPECT_TRUE(Triangulator::Triangulate(broken[0]).empty());
}

TEST(TriangulatorTest, OutlineBeyondSixteenBitIndicesGivesNothing) {
    // One point over the limit must give an empty list, since indices forced into 16 bits could
    // wrap and refer to the wrong vertices.
    const Polygon huge = RegularPolygon(int(Triangulator::MaxPoints) + 1, 1000.0f, 0.0f, 0.0f);
    EXPECT_TRUE(Triangulator::Triangulate(huge).empty());
}

TEST(PolygonTriangleTest, BoundsGrowFromTheFirstCorner) {
    // x runs from -3 to 4 and y from -1 to 5, so the box is 7 wide and 6 high. The corners keep
    // the order in which they were passed.
    const PolygonTriangle triangle({1, 2}, {-3, 5}, {4, -1});
    EXPECT_EQ(triangle.Bounds().x, -3.0f);
    EXPECT_EQ(triangle.Bounds().y, -1.0f);
    EXPECT_EQ(triangle.Bounds().width, 7.0f);
    EXPECT_EQ(triangle.Bounds().height, 6.0f);
    EXPECT_EQ(triangle.A().x, 1.0f);
    EXPECT_EQ(triangle.C().y, -1.0f);
}

}  // namespace
}  // namespace game
