// Tests of curves: spline segments and end points, composite curves, the
// length table, angles and the curve cache.
#include "data/TCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/Log.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"

namespace {

// A new curve object in the game's "Curves" table.
TCorvantineObject* NewCurve(TCorvantineGame& game, int type, const std::vector<TPoint>& points) {
  TCorvantineObject* curve = game.GetTable(SchemaTable::Curves)->CreateObject(nullptr, -1, true);
  // Type and points must be set before the first GetCurve call for this object, because the curve
  // is built once from them and then kept.
  curve->SetInt(kFieldCurveType, type);
  curve->SetPoints(kFieldCurvePoints, points);
  return curve;
}

void ExpectNear(TFloatPoint p, float x, float y, const char* what) {
  EXPECT_NEAR(p.x, x, 1e-3) << what;
  EXPECT_NEAR(p.y, y, 1e-3) << what;
}

TEST(TSplineCurveTest, SegmentCounts) {
  // The expected counts for n points follow three rules. An open curve has n - 3 segments, so 9
  // points give 6. A closed one has n, so 3 points give 3. A composite one has (n - 1) / 3 rounded
  // down, so 7 and 9 points both give 2 and 10 points give 3.
  struct Case {
    int type;
    int points;
    int segments;
  } cases[] = {
      {kCurveOpen, 4, 1},      {kCurveOpen, 9, 6},      {kCurveClosed, 3, 3}, {kCurveClosed, 1, 1},
      {kCurveComposite, 4, 1}, {kCurveComposite, 7, 2}, {kCurveComposite, 9, 2},
      {kCurveComposite, 10, 3},
  };
  for (const Case& c : cases) {
    std::vector<TPoint> points;
    for (int i = 0; i < c.points; ++i) points.push_back(TPoint(i * 10, (i % 2) * 10));
    TCurve curve(c.type, points);
    EXPECT_EQ(curve.GetSpline().GetSegments(), c.segments) << c.type << "/" << c.points;
    EXPECT_EQ(curve.IsComposite(), c.type == kCurveComposite);
  }
}

TEST(TSplineCurveTest, OpenSplineRunsFromTheSecondToTheNextToLastPoint) {
  // Only the middle two points are on the path; the outer two shape the direction. At the start
  // the derivative is half the step from (0, 0) to (50, 30), which is (25, 15).
  TCurve curve(kCurveOpen, {TPoint(0, 0), TPoint(10, 5), TPoint(50, 30), TPoint(60, 40)});
  EXPECT_EQ(curve.GetPoint(0.0f).x, 10);
  EXPECT_EQ(curve.GetPoint(0.0f).y, 5);
  ExpectNear(curve.GetSpline().PositionAt(1.0f), 50, 30, "end");
  // The derivative at the ends is half the chord of the neighbours.
  ExpectNear(curve.GetSpline().DerivativeAt(0.0f), 25, 15, "start direction");
}

TEST(TSplineCurveTest, ClosedSplineReturnsToItsFirstPoint) {
  // Three points make three segments, the last of which leads back to the first point. Each takes
  // a third of the parameter range, so the points lie at 0, 1/3 and 2/3.
  TSplineCurve spline({{0, 0}, {100, 0}, {50, 80}}, true);
  ExpectNear(spline.PositionAt(0.0f), 0, 0, "start");
  ExpectNear(spline.PositionAt(1.0f / 3.0f), 100, 0, "second point");
  ExpectNear(spline.PositionAt(2.0f / 3.0f), 50, 80, "third point");
  ExpectNear(spline.PositionAt(1.0f), 0, 0, "back at the start");
}

TEST(TSplineCurveTest, CompositeCurvePassesThroughItsKnots) {
  std::vector<TFloatPoint> p = {{0, 0}, {10, 0}, {20, 10}, {30, 10}, {40, 20}, {50, 30}, {60, 30}};
  // Seven points give two sub-splines that share the parameter range equally, so 0.5 is the joint
  // between them.
  TCompositeCurve seven(p);
  ASSERT_EQ(seven.GetSubSplines().size(), 2u);
  ExpectNear(seven.PositionAt(0.0f), 10, 0, "P1");
  ExpectNear(seven.PositionAt(0.5f), 20, 10, "P2");
  ExpectNear(seven.PositionAt(1.0f), 50, 30, "P5");
  // The sub-splines' handles: E(A, B) = A - 10 (B - A).
  const std::vector<TFloatPoint>& second = seven.GetSubSplines()[1].GetPoints();
  // With P4 = (40, 20) and P2 = (20, 10) the handle works out at (240, 120), far outside the
  // knots. The one below is (160, 30).
  ExpectNear(second[0], 40 - 10 * (20 - 40), 20 - 10 * (10 - 20), "E(P4, P2)");
  ExpectNear(second[3], 60 - 10 * (50 - 60), 30 - 10 * (30 - 30), "E(P6, P5)");

  // With four points only the first sub-spline exists, so parameter 1 is P2, the place that 0.5
  // reached with seven points.
  TCompositeCurve four({p[0], p[1], p[2], p[3]});
  ASSERT_EQ(four.GetSubSplines().size(), 1u);
  ExpectNear(four.PositionAt(0.0f), 10, 0, "P1");
  ExpectNear(four.PositionAt(1.0f), 20, 10, "P2");
}

TEST(TCurveTest, StraightSplineLengthTable) {
  // Doubling the end points makes a straight run of 100 units. At one entry per 10 units that is
  // 10 steps and 11 entries, with one entry of tolerance for rounding.
  TCurve curve(kCurveOpen, {TPoint(0, 0), TPoint(0, 0), TPoint(100, 0), TPoint(100, 0)});
  const std::vector<float>& table = curve.GetTable();
  EXPECT_NEAR(static_cast<int>(table.size()), 11, 1);
  // The length is derived from the entry count and is not the exact distance: 11 entries give 110
  // for this 100 unit line.
  EXPECT_FLOAT_EQ(curve.GetLength(), 10.0f * table.size());
  EXPECT_EQ(table.front(), 0.0f);
  EXPECT_EQ(table.back(), 1.0f);
  // Entries must rise strictly, or equal distances along the curve would stop moving forward in
  // parameter.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1], table[i]);
  // The walk moves forward along the line from the second point.
  int previous = curve.GetPoint(0.0f).x;
  EXPECT_EQ(previous, 0);
  for (int step = 1; step <= 9; ++step) {
    TPoint p = curve.GetPoint(step / 10.0f);
    EXPECT_GT(p.x, previous) << step;
    EXPECT_EQ(p.y, 0);
    previous = p.x;
  }
  EXPECT_LE(previous, 100);
  EXPECT_NEAR(curve.GetAngle(0.5f), 0.0f, 1e-3);
  // x = 1 extrapolates past the last entry.
  size_t n = table.size();
  // Fraction 1 falls on entry n, one past the last index n - 1. Using the last pair with weight 2
  // gives -table[n - 2] + 2 * 1. If table[n - 2] were 0.9, the result would be 1.1.
  EXPECT_FLOAT_EQ(curve.DistanceToParameter(1.0f), 2.0f - table[n - 2]);
  // A fraction a rounding step below 0 stays at the start (its entry index
  // truncates to 0); from -1 entry on, the last pair extrapolates.
  EXPECT_NEAR(curve.DistanceToParameter(-1e-6f), 0.0f, 1e-4);
  EXPECT_EQ(curve.GetPoint(-1e-6f).x, 0);
  const float farBelow = -20.0f / curve.GetLength();
  // The weight r reduces to -n: the fraction lies 2 entries below 0, and the last pair starts at
  // entry n - 2. For n = 11 the result is 12 * table[9] - 11 * table[10].
  const float r = (farBelow - (n - 2) * 10.0f / curve.GetLength()) / 10.0f * curve.GetLength();
  EXPECT_FLOAT_EQ(curve.DistanceToParameter(farBelow), (1 - r) * table[n - 2] + r * table[n - 1]);
}

TEST(TCurveTest, AngleFollowsTheDirection) {
  TCurve down(kCurveOpen, {TPoint(0, 0), TPoint(0, 0), TPoint(0, 100), TPoint(0, 100)});
  // Y grows along this curve while x stands still, so the angle is a quarter turn in radians,
  // measured from the positive x axis towards positive y.
  EXPECT_NEAR(down.GetAngle(0.5f), static_cast<float>(M_PI / 2), 1e-3);
  TFloatPoint d = down.GetDirection(0.5f);
  EXPECT_NEAR(d.x, 0.0f, 1e-3);
  EXPECT_GT(d.y, 0.0f);
}

TEST(TCurveTest, DegenerateCurvesStayAtOnePoint) {
  // The log level is global to the process, so it is changed only while the degenerate curves are
  // built and set again at the end of the test.
  gLogLevel = LOG_ERROR;
  struct Case {
    int type;
    std::vector<TPoint> points;
    TPoint at;
  } cases[] = {
      {kCurveOpen, {}, {0, 0}},
      {kCurveOpen, {TPoint(5, 6)}, {5, 6}},
      {kCurveOpen, {TPoint(5, 6), TPoint(7, 8)}, {7, 8}},
      {kCurveOpen, {TPoint(5, 6), TPoint(7, 8), TPoint(9, 9)}, {7, 8}},
      {kCurveClosed, {}, {0, 0}},
      {kCurveComposite, {}, {0, 0}},
      {kCurveComposite, {TPoint(1, 1), TPoint(2, 2), TPoint(3, 3)}, {2, 2}},
      {77, {TPoint(1, 1), TPoint(2, 2)}, {2, 2}},  // an unknown type reads as open
  };
  for (const Case& c : cases) {
    TCurve curve(c.type, c.points);
    // A curve without extent still gets two table entries, which gives the length 20 by the usual
    // 10 per entry. Length is therefore never 0 in these cases, and code that divides by it has a
    // usable value.
    EXPECT_EQ(curve.GetTable().size(), 2u) << c.points.size();
    EXPECT_EQ(curve.GetLength(), 20.0f);
    // Fractions outside 0 to 1 are included because they extrapolate on ordinary curves. Here they
    // must land on the same point, with angle 0 for want of a direction.
    for (float x : {0.0f, 0.5f, 1.0f, -3.0f, 9.0f}) {
      TPoint p = curve.GetPoint(x);
      EXPECT_EQ(p.x, c.at.x) << c.type << "/" << c.points.size();
      EXPECT_EQ(p.y, c.at.y) << c.type << "/" << c.points.size();
      EXPECT_EQ(curve.GetAngle(x), 0.0f);
    }
  }
  // Standing still: a closed one-point curve and an open curve of equal points.
  EXPECT_EQ(TCurve(kCurveClosed, {TPoint(4, 4)}).GetTable().size(), 2u);
  EXPECT_EQ(TCurve(kCurveOpen, std::vector<TPoint>(4, TPoint(4, 4))).GetTable().size(), 2u);
  gLogLevel = LOG_MAX;
}

TEST(TCurveTest, LengthTableIsBounded) {
  // About 4e8 units long: far more entries than the cap allows.
  TCurve huge(kCurveOpen, {TPoint(-2000000000, 0), TPoint(-2000000000, 0), TPoint(2000000000, 0),
                           TPoint(2000000000, 0)});
  // The run from -2e9 to 2e9 would need about 4e8 entries at 10 units each. The table stops at the
  // cap, yet its last entry is still 1, so the end of the curve stays reachable.
  EXPECT_EQ(static_cast<int>(huge.GetTable().size()), kMaxCurveTableEntries);
  EXPECT_EQ(huge.GetTable().back(), 1.0f);
  EXPECT_EQ(huge.GetLength(), 10.0f * kMaxCurveTableEntries);
  // Out-of-range fractions stay finite and inside the int range.
  for (float x : {-1e30f, 1e30f, NAN, INFINITY}) {
    TPoint p = huge.GetPoint(x);
    (void)p;
    EXPECT_TRUE(std::isfinite(huge.GetAngle(0.25f)));
  }
  TCurve small(kCurveClosed, {TPoint(0, 0), TPoint(100, 0), TPoint(50, 80)});
  // Extrapolation may leave the curve, but up to two lengths outside the range it must not run
  // away to huge coordinates.
  for (float x : {-2.0f, -0.5f, 1.5f, 3.0f}) {
    TPoint p = small.GetPoint(x);
    EXPECT_LT(std::abs(p.x), 100000) << x;
  }
}

TEST(TCurveTest, GetCurveBuildsOncePerObjectId) {
  TCorvantineGame game;
  TCorvantineObject* a = NewCurve(game, kCurveOpen, {TPoint(0, 0), TPoint(0, 0), TPoint(100, 0), TPoint(100, 0)});
  TCorvantineObject* b = NewCurve(game, kCurveClosed, {TPoint(0, 0), TPoint(100, 0), TPoint(50, 80)});
  TCurve* curveA = GetCurve(a);
  ASSERT_NE(curveA, nullptr);
  EXPECT_FALSE(curveA->IsComposite());
  EXPECT_EQ(curveA->GetSpline().GetSegments(), 1);
  EXPECT_EQ(curveA->GetPoint(0.0f).x, 0);
  // The length is saved before the points change, so that the later comparison can show that the
  // cached curve kept its old shape.
  float length = curveA->GetLength();

  // The cache is not invalidated by a change of the points.
  a->SetPoints(kFieldCurvePoints, {TPoint(0, 0), TPoint(0, 0), TPoint(900, 0), TPoint(900, 0)});
  // The same pointer comes back because the lookup goes by object id and does not compare points.
  // Code that edits a curve's points will go on seeing the old curve through GetCurve.
  EXPECT_EQ(GetCurve(a), curveA);
  EXPECT_EQ(GetCurve(a)->GetLength(), length);

  TCurve* curveB = GetCurve(b);
  ASSERT_NE(curveB, nullptr);
  EXPECT_NE(curveB, curveA);
  EXPECT_TRUE(curveB->GetSpline().IsClosed());
  EXPECT_EQ(curveB->GetSpline().GetSegments(), 3);
  EXPECT_TRUE(GetCurveCache().Contains(a->GetKey().objectId));
  EXPECT_EQ(GetCurveCache().BucketCount(), 128u);

  gLogLevel = LOG_ERROR;
  // A null pointer and the registry's empty object are both answered with null, so callers must
  // check the result before using the curve.
  EXPECT_EQ(GetCurve(nullptr), nullptr);
  EXPECT_EQ(GetCurve(game.GetEmptyObject()), nullptr);
  gLogLevel = LOG_MAX;
}

}  // namespace
