// Stroke joints, segments and caps: the width table and the fading of thin
// widths, pixel snapping, caps that lengthen or pull in a segment, joint
// kinds (a sharp miter filled as a bevel), fold-backs, and line crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/StrokeJoints.h"

namespace {

// Exercises the stroke builders directly on hand-filled anchors, with no renderer or device. A
// test gives an anchor one colour and one width, lets BuildSegment or BuildJoint write vertices,
// joints and snapped points back into it, then reads those results. Since the builders change the
// anchor, a new case gets a new one. Many expected sizes follow from the width table: width 5
// gives a core half-width t of 1.9 and a fringe r of 1.08, so the outline lies 2.98 from the
// centre line.
const TColorF kOpaque{1, 1, 1, 1};

// Sets the first two slots and leaves the third at its defaults, so the result is meant for
// BuildSegment and not for BuildJoint.
TStrokeAnchor Segment(TPointD a, TPointD b, double width) {
  TStrokeAnchor anchor;
  anchor.points[0] = a, anchor.points[1] = b;
  anchor.colours[0] = anchor.colours[1] = kOpaque;
  anchor.widths[0] = anchor.widths[1] = width;
  return anchor;
}

// The middle point b is the shared one, which is why the tests read the joint's own results from
// index 1.
TStrokeAnchor Joint(TPointD a, TPointD b, TPointD c, double width) {
  TStrokeAnchor anchor;
  anchor.points[0] = a, anchor.points[1] = b, anchor.points[2] = c;
  for (int i = 0; i < 3; ++i) anchor.colours[i] = kOpaque, anchor.widths[i] = width;
  return anchor;
}

// Starts inside out so that the first vertex replaces the bounds; an empty holder would leave the
// minima above the maxima.
struct TExtent {
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
};

// Fringe vertices count as well as core ones, so the box reaches t + r from the line and not just
// t.
TExtent ExtentOf(const TVertexHolder& h) {
  TExtent e;
  for (int i = 0; i < h.GetCount(); ++i) {
    const TPointD p = h.GetPoint(i);
    e.minX = std::min(e.minX, p.x), e.maxX = std::max(e.maxX, p.x);
    e.minY = std::min(e.minY, p.y), e.maxY = std::max(e.maxY, p.y);
  }
  return e;
}

}  // namespace

TEST(StrokeJointsTest, WidthTable) {
  const struct {
    double width;
    double t;
    double r;
  } cases[] = {{0, 0.05, 0.768},  {0.5, 0.05, 0.768}, {1, 0.05, 0.768},    {1.5, 0.215, 0.924}, {2, 0.38, 1.08},
               {2.5, 0.67, 1.08}, {3.5, 1.2, 1.08},   {4.5, 1.67, 1.08},   {5, 1.9, 1.08},      {5.5, 2.2, 1.08},
               {6, 2.5, 1.08},    {7, 3, 1.08},       {10, 4.5, 1.08}};
  // Widths between two entries are interpolated: 1.5 lies halfway from 1 to 2, so t is (0.05 +
  // 0.38) / 2 = 0.215. From 6 upwards the rows fit t = (width - 1) / 2, as 10 gives 4.5, while r
  // stays at 1.08 from width 2 on.
  for (const auto& c : cases) {
    double t = -1, r = -1;
    WidthToCoreAndFringe(c.width, &t, &r);
    EXPECT_NEAR(t, c.t, 1e-12) << c.width;
    EXPECT_NEAR(r, c.r, 1e-12) << c.width;
  }
  // The preset pair 1 and 0 matches no row of the table, so a write by the negative width would
  // show.
  double t = 1, r = 0;
  WidthToCoreAndFringe(-2, &t, &r);
  EXPECT_EQ(t, 1.0) << "a negative width writes nothing";
  EXPECT_EQ(r, 0.0);
  // Step times radius gives 0.6, 2.8 and 4.2 for the radii 2, 4 and 5, so the three calls cover
  // three different rates. A radius of 2.98 at the middle rate gives the 0.94 rad mentioned in the
  // cap test.
  EXPECT_FLOAT_EQ(ArcAngleStep(1, 1), 0.3f);
  EXPECT_FLOAT_EQ(ArcAngleStep(2, 2), 0.7f);
  EXPECT_FLOAT_EQ(ArcAngleStep(4, 1), 0.84f);
}

TEST(StrokeJointsTest, ThinWidthsFadeTheirColour) {
  TStrokeAnchor half = Segment({0, 0.3}, {10, 0.3}, 0.5);  // off the pixel rows: no snap
  BuildSegment(half, nullptr, TStrokeCaps::None, -1);
  ASSERT_EQ(half.holder.GetCount(), 18) << "core and two fringes, two triangles each";
  // 255 x 0.5 is 127.5, cut down to 127. Below width 1 the geometry stops shrinking, so alpha
  // alone carries the thinness.
  EXPECT_EQ(half.holder.GetPackedColor(0) >> 24, 127u) << "alpha times the width 0.5";
  EXPECT_EQ(half.joints[0].coreHalfWidth, 0.05f);
  EXPECT_EQ(half.joints[0].fringeWidth, 0.768f);
  EXPECT_EQ(half.colours[0].a, 1.0f) << "the anchor keeps its colours";

  // A thin joint is two segments; the shared point is faded once.
  TStrokeAnchor thin = Joint({0, 0}, {10, 0}, {10, 10}, 0.5);
  EXPECT_EQ(BuildJoint(thin, nullptr, TStrokeCaps::None), 0);
  EXPECT_EQ(thin.holder.GetCount(), 36) << "two plain segments, no joint fill";
  // Outer fringe vertices have alpha 0 and core vertices 127. If both segments faded the shared
  // point in turn, it would come out at 63.
  for (int i = 0; i < thin.holder.GetCount(); ++i) {
    const uint32_t alpha = thin.holder.GetPackedColor(i) >> 24;
    EXPECT_TRUE(alpha == 0 || alpha == 127) << "vertex " << i << " alpha " << alpha;
  }
}

TEST(StrokeJointsTest, ThinAxisAlignedLinesSnapToPixelCentres) {
  TStrokeAnchor vertical = Segment({10, 0}, {10, 20}, 1);
  BuildSegment(vertical, nullptr, TStrokeCaps::None, -1);
  // The snap moves the anchor's own point, from the pixel edge at 10 to the centre at 10.5. With
  // half a pixel of core and no fringe, the line then covers 10 to 11 without blur.
  EXPECT_EQ(vertical.points[0].x, 10.5);
  EXPECT_EQ(vertical.joints[0].coreHalfWidth, 0.5f);
  EXPECT_EQ(vertical.joints[0].fringeWidth, 0.0f);
  const TExtent e = ExtentOf(vertical.holder);
  EXPECT_EQ(e.minX, 10.0);
  EXPECT_EQ(e.maxX, 11.0) << "exactly the pixel column";

  TPointD p{3, 7.5}, q{9, 7.5};
  double t = 0, r = 0;
  float length = 0;
  // The points go in by reference and may be moved; outputs that are not wanted are passed as
  // null.
  MakeThicknessVectors(p, q, nullptr, nullptr, nullptr, 1, nullptr, &r, &t, &length, true);
  EXPECT_EQ(p.y, 7.5) << "not on a whole row: no snap";
  EXPECT_EQ(length, 6.0f);
  TPointD a{3, 7}, b{9, 7};
  TStrokeOptions feathered;
  feathered.feather = true;
  feathered.feathering = 2;
  // Row 7 is a whole row, so it is the feather setting that prevents the snap here. Feathering
  // also scales the fringe: 0.768 x 2 = 1.536.
  MakeThicknessVectors(a, b, nullptr, nullptr, nullptr, 1, &feathered, &r, &t, nullptr, true);
  EXPECT_EQ(a.y, 7.0) << "feathered lines are not snapped";
  EXPECT_NEAR(r, 0.768 * 2, 1e-12);
}

TEST(StrokeJointsTest, CapsLengthenOrPullInTheCore) {
  const struct {
    int8_t kind;
    double minX;
    double maxX;
    int vertices;
  } cases[] = {
      {kCapButt, 0, 20, 18 + 2 * 12},        // the core pulled in by 1, the band fills the gap
      {kCapSquare, -2.98, 22.98, 18 + 2 * 12},  // lengthened by t + r
      {kCapRectangle, -1, 21, 18 + 2 * 12},  // the band beyond the end
  };
  for (const auto& c : cases) {
    TStrokeOptions options;
    options.capKind = c.kind;
    TStrokeAnchor s = Segment({0, 0}, {20, 0}, 5);
    // A cap adds four triangles, 12 vertices, to the 18 of the plain segment, whichever of these
    // three kinds it is.
    BuildSegment(s, &options, TStrokeCaps::First | TStrokeCaps::Last, -1);
    const TExtent e = ExtentOf(s.holder);
    EXPECT_NEAR(e.minX, c.minX, 1e-5) << int(c.kind);
    EXPECT_NEAR(e.maxX, c.maxX, 1e-5) << int(c.kind);
    EXPECT_EQ(s.holder.GetCount(), c.vertices) << int(c.kind);
  }
  // Butt: the core's own vertices end one cap vector in.
  TStrokeOptions butt;
  TStrokeAnchor s = Segment({0, 0}, {20, 0}, 5);
  // The options are left at their defaults, so this also relies on butt being the default cap.
  BuildSegment(s, &butt, TStrokeCaps::First | TStrokeCaps::Last, -1);
  // Vertex 0 belongs to the core because the core is written before the fringes and caps; another
  // order would break this check.
  EXPECT_NEAR(s.holder.GetPoint(0).x, 1.0, 1e-9);
  // Round: half circles of radius t + r beyond both ends.
  TStrokeOptions round;
  round.capKind = kCapRound;
  TStrokeAnchor rounded = Segment({0, 0}, {20, 0}, 5);
  BuildSegment(rounded, &round, TStrokeCaps::First, -1);
  const TExtent e = ExtentOf(rounded.holder);
  // The arc need not have a vertex at its tip. Two steps of 0.94 from the side reach 1.88 rad, and
  // 2.98 x sin(1.88) is about 2.84, hence the loose bound.
  EXPECT_LT(e.minX, -2.5) << "arc steps of 0.94 rad approach the outer radius";
  EXPECT_GE(e.minX, -2.98 - 1e-6);
  EXPECT_NEAR(e.maxX, 20, 1e-9) << "no cap at the far end";
  EXPECT_NEAR(e.minY, -2.98, 1e-6);
  EXPECT_NEAR(e.maxY, 2.98, 1e-6);
}

TEST(StrokeJointsTest, JointKindsAndSharpMiters) {
  const struct {
    TPointD end;
    int8_t kind;
    int8_t want;
  } cases[] = {
      {{100, 100}, kJointMiter, kJointMiter},  // a right angle keeps its miter
      {{0, 10}, kJointMiter, kJointBevel},     // c about 0.995: too sharp
      {{100, 100}, kJointBevel, kJointBevel},
      {{100, 100}, kJointRound, kJointRound},
      {{200, 0.0}, kJointBevel, kJointMiter},  // straight on: a plain miter
  };
  for (const auto& c : cases) {
    TStrokeOptions options;
    options.jointKind = c.kind;
    TStrokeAnchor j = Joint({0, 0}, {100, 0}, c.end, 5);
    // The return value is 1 when a full joint was built; thin joints and fold-backs return 0.
    EXPECT_EQ(BuildJoint(j, &options, TStrokeCaps::None), 1);
    EXPECT_EQ(j.joints[1].kind, c.want) << int(c.kind) << " towards " << c.end.x << ", " << c.end.y;
  }
  // The miter point lies on the outer corner, the bevel stops short of it.
  TStrokeOptions miter;
  TStrokeAnchor m = Joint({0, 0}, {100, 0}, {100, 100}, 5);
  BuildJoint(m, &miter, TStrokeCaps::None);
  // The path turns from right to +y, so the outer corner lies towards +x and -y. The core's miter
  // tip is at (101.9, -1.9), t away along both normals.
  EXPECT_NEAR(m.joints[1].joinVector.x, 1.9, 1e-9);
  EXPECT_NEAR(m.joints[1].joinVector.y, -1.9, 1e-9);
}

TEST(StrokeJointsTest, AFoldBackDrawsOneHalf) {
  TStrokeAnchor j = Joint({0, 0}, {10, 0}, {0, 0}, 5);
  EXPECT_EQ(BuildJoint(j, nullptr, TStrokeCaps::None), 0);
  // Drawing both halves would cover the same pixels twice, so the count is that of one segment and
  // one cap.
  EXPECT_EQ(j.holder.GetCount(), 18 + 12) << "one segment with a cap at the turn";
  const TExtent e = ExtentOf(j.holder);
  EXPECT_GE(e.minX, -1e-9);
  EXPECT_LE(e.maxX, 10 + 1e-9);
}

TEST(StrokeJointsTest, LinesCrossCoincideOrRunParallel) {
  TPointD point{7, 7};
  double ua = -1, ub = -1;
  EXPECT_EQ(IntersectLines({0, 0}, {4, 0}, {2, -2}, {2, 2}, &point, &ua, &ub), kLinesCross);
  EXPECT_EQ(point.x, 2.0);
  EXPECT_EQ(ua, 0.5);
  EXPECT_EQ(ub, 0.5);
  // A parallel pair resets the point to the origin, clearing the 2 left by the crossing above.
  // Null may be passed for the two fractions.
  EXPECT_EQ(IntersectLines({0, 0}, {4, 0}, {0, 1}, {4, 1}, &point, nullptr, nullptr), kLinesParallel);
  EXPECT_EQ(point.x, 0.0);
  EXPECT_EQ(point.y, 0.0);
  // These segments do not overlap; lying on the same infinite line is enough to coincide.
  EXPECT_EQ(IntersectLines({0, 0}, {4, 0}, {8, 0}, {9, 0}, &point, nullptr, nullptr), kLinesCoincide);
  EXPECT_EQ(point.x, 2.0) << "the first segment's midpoint";
  // The lines meet at (2, 0), which is fraction 2 along the first segment and so beyond its end.
  // In the next case the second segment's fraction is -1, and in the last both are out of range.
  EXPECT_EQ(IntersectLines({0, 0}, {1, 0}, {2, -2}, {2, 2}, &point, nullptr, nullptr), kLinesOutsideFirst);
  EXPECT_EQ(IntersectLines({0, 0}, {4, 0}, {2, 1}, {2, 2}, &point, nullptr, nullptr), kLinesOutsideSecond);
  EXPECT_EQ(IntersectLines({0, 0}, {1, 0}, {2, 1}, {2, 2}, &point, nullptr, nullptr), kLinesOutsideBoth);

  TPointD a{0, 1};
  // Changes a in place: the reference at y = -3 is below the line y = 0, so (0, 1) is flipped
  // through its origin. The second call starts from that result and must leave it alone.
  MatchSideOfLine(a, TPointD{0, -3}, TPointD{0, 0}, TPointD{5, 0});
  EXPECT_EQ(a.y, -1.0);
  MatchSideOfLine(a, TPointD{2, -3}, TPointD{0, 0}, TPointD{5, 0});
  EXPECT_EQ(a.y, -1.0) << "already on that side";
}
