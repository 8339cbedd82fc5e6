// Tests of the geometry values: rectangle edges, containment and
// intersection, point arithmetic, colours.
#include "base/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The right edge is the last column inside: 10 + 5 - 1 = 14. The setters keep the origin and
// change the size, so SetRight(12) at x = 3 gives a width of 12 - 3 + 1 = 10.
TEST(TRectTest, EdgesAreInclusive) {
  TRect r(10, 10, 5, 5);
  EXPECT_EQ(r.GetRight(), 14);
  EXPECT_EQ(r.GetBottom(), 14);

  TRect s(3, 4, 0, 0);
  s.SetRight(3 + 9);
  s.SetBottom(4 + 1);
  EXPECT_EQ(s.width, 10);
  EXPECT_EQ(s.height, 2);
  EXPECT_EQ(s.GetRight(), 12);
  EXPECT_EQ(s.GetBottom(), 5);
}

// Contains compares with x + width, not with GetRight(): for 10 + 5 the column 15 still counts and
// 16 does not. The same holds for rows.
TEST(TRectTest, ContainsAcceptsTheColumnPastTheRightEdge) {
  const TRect r(10, 10, 5, 5);
  struct Case {
    TPoint p;
    bool inside;
  };
  const Case cases[] = {
      {{10, 10}, true}, {{14, 14}, true},  {{15, 15}, true},  {{15, 10}, true},
      {{16, 10}, false}, {{9, 10}, false}, {{10, 9}, false},  {{10, 16}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(r.Contains(c.p), c.inside) << c.p.x << "," << c.p.y;
  }
  // No overflow at the end of the int range.
  const TRect big(INT32_MAX - 1, 0, INT32_MAX, 1);
  EXPECT_TRUE(big.Contains(TPoint(INT32_MAX, 1)));
}

// Rectangles that only touch do not intersect: the first covers columns 0 to 9, so a neighbour at
// x = 10 misses and one at x = 9 hits.
TEST(TRectTest, IntersectsNeedsOverlap) {
  const TRect a(0, 0, 10, 10);
  struct Case {
    TRect o;
    bool hit;
  };
  const Case cases[] = {
      {{10, 0, 10, 10}, false}, {{9, 0, 10, 10}, true},   {{0, 10, 10, 10}, false},
      {{-10, 0, 10, 10}, false}, {{-9, -9, 10, 10}, true}, {{2, 2, 1, 1}, true},
      {{2, 2, 0, 5}, true},  // only the four strict comparisons count, not the area
      {{10, 2, 0, 5}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(a.Intersects(c.o), c.hit) << c.o.x << "," << c.o.y << "," << c.o.width << "," << c.o.height;
    // The answer must not depend on which rectangle is asked.
    EXPECT_EQ(c.o.Intersects(a), c.hit);
  }
}

// The result starts at the larger left and top and ends at the smaller right and bottom. For {5,
// -5, 10, 8} the rows run from 0 to 3, so the height is 3. Without overlap the size is 0, but the
// position is still the larger left and top.
TEST(TRectTest, IntersectInPlace) {
  struct Case {
    TRect a, b, result;
  };
  const Case cases[] = {
      {{0, 0, 10, 10}, {20, 20, 5, 5}, {20, 20, 0, 0}},
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {10, 0, 0, 0}},  // touching: no area
      {{0, 0, 10, 10}, {5, -5, 10, 8}, {5, 0, 5, 3}},
  };
  for (const Case& c : cases) {
    TRect r = c.a;
    r.Intersect(c.b);
    EXPECT_EQ(r, c.result) << r.x << "," << r.y << "," << r.width << "," << r.height;
  }
}

TEST(TRectTest, NormalizeAndEmpty) {
  TRect r(10, 10, -4, -6);
  // A negative size moves the origin back by that amount: 10 - 4 = 6 and 10 - 6 = 4.
  r.Normalize();
  EXPECT_EQ(r, TRect(6, 4, 4, 6));
  TRect keep(1, 2, 3, 4);
  keep.Normalize();
  EXPECT_EQ(keep, TRect(1, 2, 3, 4));

  EXPECT_TRUE(TRect().IsEmpty());
  // A missing area is not enough for IsEmpty(): a position or a negative size makes it false.
  EXPECT_FALSE(TRect(1, 0, 0, 0).IsEmpty());
  EXPECT_FALSE(TRect(0, 0, -1, 0).IsEmpty());
}

TEST(TRectTest, AccessorsAndOffsetWrap) {
  TRect r;
  r.SetPosition(TPoint(1, 2));
  r.SetSize(TPoint(3, 4));
  EXPECT_EQ(r.GetPosition(), TPoint(1, 2));
  EXPECT_EQ(r.GetSize(), TPoint(3, 4));
  r.Offset(-1, 8);
  EXPECT_EQ(r, TRect(0, 10, 3, 4));
  // Game data may hold any numbers; edges wrap instead of overflowing.
  TRect huge(INT32_MAX, INT32_MAX, INT32_MAX, 2);
  // INT32_MAX + 2 - 1 is one past the largest int and wraps to the smallest.
  EXPECT_EQ(huge.GetBottom(), INT32_MIN);
  huge.Offset(1, 0);
  EXPECT_EQ(huge.x, INT32_MIN);
}

TEST(TPointTest, Arithmetic) {
  const TPoint a(3, -4), b(10, 20);
  EXPECT_EQ(TPoint::Sum(a, b), TPoint(13, 16));
  EXPECT_EQ(TPoint::Difference(a, b), TPoint(-7, -24));
  EXPECT_EQ(TPoint::Negated(a), TPoint(-3, 4));
  TPoint c = a;
  c.Offset(b);
  EXPECT_EQ(c, TPoint(13, 16));
  c.Subtract(b);
  EXPECT_EQ(c, a);
  EXPECT_NE(a, b);
  c.Set(7, 8);
  EXPECT_EQ(c.GetX(), 7);
  EXPECT_EQ(c.GetY(), 8);
  EXPECT_EQ(TPoint::Sum(TPoint(INT32_MAX, 0), TPoint(1, 0)).x, INT32_MIN);
}

// Fractions are cut, not rounded: -1.5 becomes -1 and 19.9 becomes 19. Dividing 1 by zero gives
// infinity, which is clamped to INT32_MAX.
TEST(TPointTest, ScalingTruncatesTowardZero) {
  struct Case {
    TPoint p;
    float f;
    bool divide;
    TPoint result;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{3, -3}, 0.5f, false, {1, -1}},
      {{7, 7}, 2.0f, true, {3, 3}},
      {{-7, 7}, 2.0f, true, {-3, 3}},
      {{10, 10}, 1.99f, false, {19, 19}},
      // Out of the int range: clamped, never undefined.
      {{1000000, -1000000}, 1e6f, false, {INT32_MAX, INT32_MIN}},
      {{1, -1}, 0.0f, true, {INT32_MAX, INT32_MIN}},
      {{0, 0}, 0.0f, true, {0, 0}},  // NaN
      {{5, 5}, inf, true, {0, 0}},
  };
  for (const Case& c : cases) {
    TPoint r = c.divide ? TPoint::Divided(c.p, c.f) : TPoint::Scaled(c.p, c.f);
    EXPECT_EQ(r, c.result) << c.p.x << "," << c.p.y << " f=" << c.f;
    // The in-place methods must agree with the static ones in every case, including the clamped
    // ones.
    TPoint inPlace = c.p;
    if (c.divide) {
      inPlace.DivideBy(c.f);
    } else {
      inPlace.ScaleBy(c.f);
    }
    EXPECT_EQ(inPlace, c.result);
  }
}

TEST(TColorTest, SetStoresInOrder) {
  TColor c;
  c.Set(1, 2, 3, 4);
  EXPECT_EQ(c.r, 1);
  EXPECT_EQ(c.g, 2);
  EXPECT_EQ(c.b, 3);
  EXPECT_EQ(c.a, 4);
  EXPECT_EQ(c, TColor(1, 2, 3, 4));
  // Alpha takes part in the comparison.
  EXPECT_NE(c, TColor(1, 2, 3, 5));
}

}  // namespace
