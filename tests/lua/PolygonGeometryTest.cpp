// Tests of the polygon geometry scripts use: splitting and joining polygon
// lists, bounds, point containment and segments.

#include "data/PolygonGeometry.h"

#include <gtest/gtest.h>

namespace {

// Checks the polygon helpers against small shapes whose results can be worked out by hand, mostly
// this 10 x 10 square and lists built by ListOf. The helpers are called directly, without a Lua
// state. Several return results through output parameters that a test reuses, so each expectation
// belongs to the call just before it. Together the cases fix the conventions at the borders:
// whether an edge counts as inside, which index is reported and what comes back when nothing
// matches.
const TPolygon kSquare = {TPoint(0, 0), TPoint(10, 0), TPoint(10, 10), TPoint(0, 10)};

TPolygonList ListOf(std::initializer_list<TPolygon> polygons) {
  TPolygonList list;
  for (const TPolygon& p : polygons) list.AppendCopy(p);
  return list;
}

TEST(PolygonGeometryTest, SplitAndJoin) {
  const TPoint d = kDividingPoint;
  TPolygonList list;
  // The part after the divider has only two points: the result is false, yet both parts are
  // stored.
  EXPECT_FALSE(SplitPolygonList({{0, 0}, {10, 0}, {10, 10}, d, {20, 20}, {30, 20}}, list));
  ASSERT_EQ(list.Size(), 2u);
  EXPECT_EQ(list[1].size(), 2u);
  // Leading, trailing and doubled dividers produce no empty polygons, and the list's earlier
  // content is replaced.
  EXPECT_TRUE(SplitPolygonList({d, {0, 0}, {1, 0}, {1, 1}, d, d, {5, 5}, {6, 5}, {6, 6}, d}, list));
  ASSERT_EQ(list.Size(), 2u);
  std::vector<TPoint> joined;
  JoinPolygonList(list, joined);
  EXPECT_EQ(joined, (std::vector<TPoint>{{0, 0}, {1, 0}, {1, 1}, d, {5, 5}, {6, 5}, {6, 6}}));
  // Three points of polygon 0, one divider, then offset 2: 3 + 1 + 2 = 6.
  EXPECT_EQ(JoinedPointIndex(list, 1, 2), 6);
  EXPECT_EQ(JoinedPointIndex(list, 0, 2), 2);
  EXPECT_EQ(PolygonListPointAt(list, 1, 0), TPoint(5, 5));
  EXPECT_EQ(PolygonListPointAt(list, 2, 0), TPoint(-1, -1));
}

TEST(PolygonGeometryTest, Bounds) {
  // Bounds count both end coordinates, so a size is max - min + 1: 1 for a single point, 11 for 0
  // to 10.
  EXPECT_EQ(PolygonBounds({TPoint(3, 4)}), TRect(3, 4, 1, 1));
  EXPECT_EQ(PolygonBounds(kSquare), TRect(0, 0, 11, 11));
  EXPECT_EQ(PolygonListBounds(TPolygonList()), TRect());
}

TEST(PolygonGeometryTest, PointInPolygon) {
  struct TCase {
    TPoint point;
    bool inside;
  };
  // Points on any of the four edges count as outside.
  for (const TCase& c : {TCase{{5, 5}, true}, TCase{{0, 5}, false}, TCase{{10, 5}, false}, TCase{{5, 0}, false},
                         TCase{{5, 10}, false}, TCase{{11, 5}, false}}) {
    EXPECT_EQ(PointInPolygon(c.point, kSquare), c.inside) << c.point.x << "," << c.point.y;
  }
  // Level with the apex at (10, 10): a horizontal scan touches that vertex without entering the
  // triangle.
  EXPECT_FALSE(PointInPolygon(TPoint(5, 10), {TPoint(0, 0), TPoint(10, 10), TPoint(20, 0)}));
  EXPECT_FALSE(PointInPolygon(TPoint(1, 1), {TPoint(0, 0), TPoint(10, 10)}));
  const TPolygon inner = {TPoint(2, 2), TPoint(8, 2), TPoint(8, 8), TPoint(2, 8)};
  const TPolygon innermost = {TPoint(4, 4), TPoint(6, 4), TPoint(6, 6), TPoint(4, 6)};
  // Nesting alternates: (3, 3) lies in two polygons and is outside, (1, 1) in one and (5, 5) in
  // three, both inside.
  EXPECT_FALSE(PointInPolygonList(TPoint(3, 3), ListOf({kSquare, inner})));
  EXPECT_TRUE(PointInPolygonList(TPoint(1, 1), ListOf({kSquare, inner})));
  EXPECT_TRUE(PointInPolygonList(TPoint(5, 5), ListOf({kSquare, inner, innermost})));
  // A two-point polygon adds nothing to the nesting, even for a point at its end.
  EXPECT_TRUE(PointInPolygonList(TPoint(1, 1), ListOf({{TPoint(0, 0), TPoint(1, 1)}, kSquare})));
}

TEST(PolygonGeometryTest, Segments) {
  // Touching counts as crossing; collinear segments that lie apart do not cross.
  EXPECT_TRUE(SegmentsCross({0, 0}, {10, 0}, {5, 0}, {5, 10}));
  EXPECT_FALSE(SegmentsCross({0, 0}, {10, 0}, {20, 0}, {30, 0}));
  EXPECT_TRUE(SegmentsCross({5, -5}, {5, 15}, {0, 0}, {10, 0}));
  // Coordinates whose products leave 32 bits.
  EXPECT_TRUE(SegmentsCross({-100000, 0}, {100000, 0}, {0, -100000}, {0, 100000}));
  // The result is a sign, not the cross product, which is 10^10 here.
  EXPECT_EQ(PointSide({0, 0}, {100000, 0}, {0, 100000}), 1);
  EXPECT_EQ(PointSide({0, 0}, {100000, 0}, {0, -100000}), -1);
  EXPECT_EQ(PointSide({0, 0}, {10, 10}, {5, 5}), 0);
  EXPECT_TRUE(SegmentCrossesPolygon({5, 5}, {15, 5}, kSquare));
  // Only edges matter: a segment wholly inside crosses nothing.
  EXPECT_FALSE(SegmentCrossesPolygon({2, 2}, {8, 8}, kSquare));
  EXPECT_FALSE(SegmentCrossesPolygon({2, 2}, {8, 8}, TPolygon()));
  EXPECT_EQ(CountSegmentCrossings({-5, 5}, {15, 5}, kSquare), 2);
  EXPECT_TRUE(PointInSegmentBox({10, 0}, {0, 10}, {5, 5}));
  EXPECT_EQ(ProjectPointOnLine({0, 0}, {10, 0}, {4, 7}), TPoint(4, 0));
  EXPECT_EQ(DotProduct(1, 2, 3, 4), 11.0);
}

TEST(PolygonGeometryTest, Directions) {
  struct TCase {
    float dx, dy;
    int angle;
  };
  // Y grows downwards, so (0, -1) is 90. Diagonals lie 44 degrees from the horizontal: 180 - 44 =
  // 136, 180 + 44 = 224, 360 - 44 = 316. A zero vector gives the same 270 as straight down.
  for (const TCase& c : {TCase{1, 0, 0}, TCase{0, -1, 90}, TCase{-1, 0, 180}, TCase{0, 1, 270}, TCase{0, 0, 270},
                         TCase{1, -1, 44}, TCase{-1, -1, 136}, TCase{-1, 1, 224}, TCase{1, 1, 316}}) {
    EXPECT_EQ(DirectionToAngle(c.dx, c.dy), c.angle) << c.dx << "," << c.dy;
  }
}

TEST(PolygonGeometryTest, Triangles) {
  const TPointD a{0, 0}, b{10, 0}, c{0, 10};
  // Holds the addresses of the corners, which must outlive it. The first containment test fills in
  // the area and sets areaCached.
  WayTriangle t{false, 0.0, &a, &b, &c};
  EXPECT_TRUE(TriangleContainsPoint(t, {2, 2}));
  EXPECT_TRUE(t.areaCached);
  EXPECT_TRUE(TriangleContainsPoint(t, {5, 0}));  // on an edge
  EXPECT_FALSE(TriangleContainsPoint(t, {8, 8}));
  // Legs of 0.3 enclose 0.045, but the stored area comes out as 0.0 and the triangle then contains
  // no point, not even (0.1, 0.1).
  const TPointD d{0.3, 0}, e{0, 0.3};
  WayTriangle thin{false, 0.0, &a, &d, &e};
  EXPECT_FALSE(TriangleContainsPoint(thin, {0.1, 0.1}));
  EXPECT_EQ(thin.area, 0.0);
}

TEST(PolygonGeometryTest, VerticesEdgesRects) {
  int polygon = -1, point = -1;
  EXPECT_EQ(FindVertexAt({11, 11}, kSquare, 4, 2), 2);
  EXPECT_EQ(FindVertexAt({5, 5}, kSquare, 4, 2), -1);
  EXPECT_TRUE(FindVertexInList({1, 1}, ListOf({{TPoint(50, 50)}, kSquare}), polygon, point, 4, 2));
  EXPECT_EQ(polygon, 1);
  EXPECT_EQ(point, 0);
  int insert = -1;
  TPoint at;
  EXPECT_TRUE(FindEdgeNear({5, 1}, kSquare, insert, at));
  // The index is where a new vertex would go: 1 for the edge from vertex 0 to 1. The closing edge
  // from vertex 3 back to 0 gives 4, the end of the list, not 0.
  EXPECT_EQ(insert, 1);
  EXPECT_EQ(at, TPoint(5, 0));
  EXPECT_FALSE(FindEdgeNear({5, 5}, kSquare, insert, at));
  EXPECT_TRUE(FindEdgeNearInList({0, 5}, ListOf({kSquare}), polygon, insert, at));
  EXPECT_EQ(insert, 4);
  // The far corner belongs to the rect here: x = 5 is inside a rect at 0 with width 5.
  EXPECT_EQ(FindRectContaining({5, 5}, {TRect(20, 20, 5, 5), TRect(0, 0, 5, 5)}), 1);
  EXPECT_EQ(FindRectContaining({50, 5}, {TRect(0, 0, 5, 5)}), -1);
}

}  // namespace
