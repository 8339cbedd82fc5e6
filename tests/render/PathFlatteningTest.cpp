// Bezier paths: flattening (straight pieces, shared end points, closeness
// to the curve), the path buffer, gradients along the path, continued and
// flatten-only paths, and the colour helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/PathFlattening.h"

namespace {

struct TCollected {
  std::vector<TPointD> points;
};

// The flattener hands back the user pointer it was given, so that pointer must be the address of a
// TCollected.
void Collect(void* user, double x, double y) { static_cast<TCollected*>(user)->points.push_back(TPointD{x, y}); }

// Evaluates the cubic directly from its Bernstein weights, independently of the code under test.
// At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, which puts the arch used below at y = 75.
TPointD OnCurve(const TPointD* p, double t) {
  const double u = 1 - t;
  return TPointD{u * u * u * p[0].x + 3 * u * u * t * p[1].x + 3 * u * t * t * p[2].x + t * t * t * p[3].x,
                 u * u * u * p[0].y + 3 * u * u * t * p[1].y + 3 * u * t * t * p[2].y + t * t * t * p[3].y};
}

}  // namespace

TEST(PathFlatteningTest, StraightCurvesGiveTheirEnds) {
  // The inner control points lie on the line between the ends, so the curve is flat from the start
  // and is not split.
  const TPointD line[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
  TCollected got;
  FlattenCubicBezier(line, 1.0, 0.26, 5.0, &Collect, &got);
  ASSERT_EQ(got.points.size(), 2u);
  EXPECT_EQ(got.points[1].x, 3.0);

  // A curve: every point on it, within the tolerance of the chords.
  const TPointD curve[4] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  TCollected flat;
  FlattenCubicBezier(curve, 1.0, 0.26, 5.0, &Collect, &flat);
  ASSERT_GT(flat.points.size(), 8u);
  for (size_t i = 0; i + 1 < flat.points.size(); ++i) {
    // The curve between two neighbours stays close to their chord.
    double best = 1e9;
    for (int k = 0; k <= 1000; ++k) {
      const TPointD c = OnCurve(curve, k / 1000.0);
      const TPointD& a = flat.points[i];
      const TPointD& b = flat.points[i + 1];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double len = std::hypot(dx, dy);
      // The position of the sample's foot along the chord, 0 at a and 1 at b. Samples whose foot
      // falls outside the chord are skipped.
      const double s = ((c.x - a.x) * dx + (c.y - a.y) * dy) / (len * len);
      if (s < 0 || s > 1) continue;
      // The cross product divided by the chord's length is the distance of the sample from the
      // line through a and b.
      best = std::min(best, std::fabs((c.x - a.x) * dy - (c.y - a.y) * dx) / len);
    }
    EXPECT_LT(best, 1.0);
  }
  // Degenerate input ends at the depth limit instead of recursing on.
  // Curves that never get flat enough stop after a bounded number of
  // splits; one that is not made of numbers gives its ends only.
  const TPointD huge[4] = {{0, 0}, {1e15, -1e15}, {-1e15, 1e15}, {1e15, 1e15}};
  const TPointD wild[4] = {{0, 0}, {1e300, -1e300}, {-1e300, 1e300}, {0, 0}};
  // Control points this large can keep the flatness test from being met, so the number of splits
  // needs a bound of its own. Without it the recursion could exhaust the stack.
  for (const TPointD* curve : {huge, wild}) {
    TCollected capped;
    FlattenCubicBezier(curve, 1.0, 0.26, 5.0, &Collect, &capped);
    EXPECT_LE(capped.points.size(), size_t(2 * 65536 + 2));
  }
  const TPointD broken[4] = {{0, 0}, {std::nan(""), 0}, {1, 1}, {2, 0}};
  TCollected ends;
  FlattenCubicBezier(broken, 1.0, 0.26, 5.0, &Collect, &ends);
  EXPECT_EQ(ends.points.size(), 2u);
}

TEST(PathFlatteningTest, PathBufferPoints) {
  TPathBuffer buffer;
  // A null colour and a width of 0 mean "not given". The first point then gets the defaults, while
  // a later one takes over the values of the point before it.
  EXPECT_TRUE(buffer.AddPoint({0, 0}, nullptr, 0));
  EXPECT_EQ(buffer.colours[0].a, 1.0f) << "opaque black";
  EXPECT_EQ(buffer.colours[0].r, 0.0f);
  EXPECT_EQ(buffer.widths[0], 1.0);
  // A point equal to the one before is refused and not stored, which keeps segments of length 0
  // out of the buffer.
  EXPECT_FALSE(buffer.AddPoint({0, 0}, nullptr, 0));
  EXPECT_EQ(buffer.count, 1);
  const TColorF red{1, 0, 0, 1};
  EXPECT_TRUE(buffer.AddPoint({3, 4}, &red, 2.5));
  EXPECT_TRUE(buffer.AddPoint({3, 10}, nullptr, 0));
  EXPECT_EQ(buffer.colours[2].r, 1.0f) << "copied from the point before";
  EXPECT_EQ(buffer.widths[2], 2.5);
  // Entry i is the distance from point i - 1 to point i, so the first is 0. The step (3, 4) has
  // length 5 and the next one 6, which add up to 11.
  EXPECT_EQ(buffer.segmentLengths, (std::vector<double>{0, 5, 6}));
  EXPECT_EQ(buffer.totalLength, 11.0);
  EXPECT_EQ(buffer.count, 3);
}

TEST(PathFlatteningTest, CurvesShareTheirEndPoints) {
  // Curves are chained with three new points each, so seven points make two curves. The fourth
  // point, (30, 0), ends the first and starts the second and must not be stored twice.
  const TPointD seven[7] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {30, 10}, {30, 20}, {30, 30}};
  TPathBuffer buffer;
  FlattenBezierPath(seven, 7, buffer);
  int shared = 0;
  for (const TPointD& p : buffer.points) shared += p.x == 30 && p.y == 0 ? 1 : 0;
  EXPECT_EQ(shared, 1);
  EXPECT_EQ(buffer.count, 3) << "two straight curves: their ends";
  TPathBuffer none;
  // One curve needs four points, so three give an empty buffer.
  FlattenBezierPath(seven, 3, none);
  EXPECT_EQ(none.count, 0);
}

TEST(PathFlatteningTest, GradientsAlongThePath) {
  TPathBuffer buffer;
  // The points lie at 0, 10, 20 and 40 along the path, which are the fractions 0, 0.25, 0.5 and 1.
  for (const TPointD& p : {TPointD{0, 0}, TPointD{10, 0}, TPointD{20, 0}, TPointD{40, 0}}) buffer.AddPoint(p, nullptr, 0);
  // Stops of different kinds share one array. Each kind is interpolated among its own stops, so
  // the positions may start again at 0 for the widths.
  TGradientStop stops[4];
  stops[0].position = 0, stops[0].kind = kStopColour, stops[0].colour = {1, 0, 0, 1};
  stops[1].position = 1, stops[1].kind = kStopColour, stops[1].colour = {0, 0, 1, 0};
  stops[2].position = 0, stops[2].kind = kStopWidth, stops[2].width = 2;
  stops[3].position = 1, stops[3].kind = kStopWidth, stops[3].width = 6;
  TStrokeGradient gradient{stops, 4, kGradientFraction};
  ApplyGradient(gradient, buffer.colours.data(), buffer.widths.data(), buffer.segmentLengths.data(), buffer.count,
                buffer.totalLength);
  EXPECT_EQ(buffer.colours[0].r, 1.0f);
  EXPECT_EQ(buffer.colours[3].b, 1.0f);
  EXPECT_EQ(buffer.colours[3].a, 0.0f);
  EXPECT_FLOAT_EQ(buffer.colours[1].r, 0.75f) << "a quarter of the length";
  // Point 2 is halfway along the path: 2 + 0.5 * (6 - 2) = 4.
  EXPECT_DOUBLE_EQ(buffer.widths[2], 4.0);

  // Lengths along the path; an alpha stop only moves the alpha; no width
  // stops leave the widths.
  TGradientStop alpha[2];
  alpha[0].position = 0, alpha[0].kind = kStopAlpha, alpha[0].colour.a = 0;
  alpha[1].position = 20, alpha[1].kind = kStopAlpha, alpha[1].colour.a = 1;
  // Positions are now lengths and not fractions. Point 1, at length 10 of 20, gets alpha 0.5, and
  // point 3, at length 40, takes the last stop's alpha.
  TStrokeGradient byLength{alpha, 2, kGradientLength};
  ApplyGradient(byLength, buffer.colours.data(), buffer.widths.data(), buffer.segmentLengths.data(), buffer.count,
                buffer.totalLength);
  EXPECT_FLOAT_EQ(buffer.colours[1].a, 0.5f);
  EXPECT_FLOAT_EQ(buffer.colours[3].a, 1.0f) << "beyond the last stop: that stop";
  EXPECT_FLOAT_EQ(buffer.colours[1].r, 0.75f);
  EXPECT_DOUBLE_EQ(buffer.widths[2], 4.0);

  TStrokeGradient one{stops, 1, kGradientFraction};
  // A value that the earlier gradients did not produce, so a write by the next call would show.
  buffer.widths[0] = 9;
  ApplyGradient(one, buffer.colours.data(), buffer.widths.data(), buffer.segmentLengths.data(), buffer.count,
                buffer.totalLength);
  EXPECT_EQ(buffer.widths[0], 9.0) << "fewer than two stops change nothing";
}

TEST(PathFlatteningTest, StrokedPathsCollectFlattenOnlyOrContinue) {
  TVertexHolder target;
  TTessellationOptions tessellation;
  // The triangles go into the target instead of being drawn, which lets the test read the vertices
  // without a renderer.
  tessellation.collectOnly = true;
  tessellation.target = &target;
  TStrokeOptions stroke;
  // The options are linked by pointers, from the path options to the stroke, the tessellation and
  // the target. These locals must live until the last stroke call.
  stroke.tessellation = &tessellation;
  stroke.jointKind = kJointBevel;
  const TBezierPathOptions options{&stroke};
  const TPointD curve[4] = {{0, 0.5}, {10, 0.5}, {20, 0.5}, {30, 0.5}};
  StrokeBezierPathUniform(curve, TColorF{0, 1, 0, 1}, 3, 4, &options);
  ASSERT_GT(target.GetCount(), 0);
  // The mask drops the alpha in the high byte and compares the colour channels alone.
  for (int i = 0; i < target.GetCount(); ++i) EXPECT_EQ(target.GetPackedColor(i) & 0xFFFFFF, 0x00FF00u);
  double maxY = 0;
  for (int i = 0; i < target.GetCount(); ++i) maxY = std::max(maxY, target.GetPoint(i).y);
  EXPECT_NEAR(maxY, 0.5 + 0.96 + 1.08, 1e-5) << "the width 3 from the gradient";

  // Empties the holder, so that a count of 0 after the next call shows that flattening alone adds
  // no vertices.
  target.Clear();
  TBezierPathExtra flattenOnly;
  flattenOnly.flags[0] = 1;
  StrokeBezierPath(curve, nullptr, 4, &options, &flattenOnly);
  EXPECT_EQ(target.GetCount(), 0);

  TPathBuffer earlier;
  earlier.AddPoint({-30, 0.5}, nullptr, 0);
  TBezierPathExtra continued;
  // The path keeps a pointer to the earlier buffer, which must outlive the calls that use it.
  continued.continues = &earlier;
  StrokeBezierPath(curve, nullptr, 4, &options, &continued);
  double minX = 0;
  for (int i = 0; i < target.GetCount(); ++i) minX = std::min(minX, target.GetPoint(i).x);
  // The curve itself starts at x = 0, so a vertex left of -29 can come only from the joined point
  // at -30.
  EXPECT_LT(minX, -29) << "the stroke starts at the earlier path's point";
  StrokeBezierPath(curve, nullptr, 2, nullptr, &continued);  // no curve: the earlier point alone, no stroke
}

TEST(PathFlatteningTest, PointsBetweenPoints) {
  const TPointD points[2] = {{0, 0}, {10, 20}};
  const TColorF colours[2] = {{1, 0, 0, 1}, {0, 0, 1, 1}};
  const double widths[2] = {2, 4};
  TPointD p;
  TColorF c;
  double w = 0;
  TStrokeRunFlags flags;
  // The last two arguments are the segment's index and the fraction within it. The result is 0 at
  // fractions 0 and 1, which fall on stored points, and 1 for the new point in between.
  EXPECT_EQ(InterpolatePathPoint(points, colours, widths, flags, p, c, w, 0, 0.0), 0);
  EXPECT_EQ(w, 2.0);
  EXPECT_EQ(InterpolatePathPoint(points, colours, widths, flags, p, c, w, 0, 0.5), 1);
  EXPECT_EQ(p.y, 10.0);
  EXPECT_EQ(w, 3.0);
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  // With both flags set, width and colour come from entry 0 while the position still moves. At
  // fraction 1 the width is therefore 2 and not 4.
  flags.constantWidth = true;
  flags.constantColour = true;
  EXPECT_EQ(InterpolatePathPoint(points, colours, widths, flags, p, c, w, 0, 1.0), 0);
  EXPECT_EQ(p.x, 10.0);
  EXPECT_EQ(c.r, 1.0f) << "constant: entry 0";
  EXPECT_EQ(w, 2.0);
}

TEST(PathFlatteningTest, ColourHelpers) {
  float r = 0, g = 0, b = 0;
  HsvToRgb(&r, &g, &b, 120, 1, 1);
  EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{0, 1, 0}));
  // With saturation 0 the hue has no effect, and the three channels equal the value.
  HsvToRgb(&r, &g, &b, 200, 0, 0.4f);
  EXPECT_EQ((std::vector<float>{r, g, b}), (std::vector<float>{0.4f, 0.4f, 0.4f}));
  // Hue is in degrees. 330 is halfway between magenta at 300 and red at 360, so blue has dropped
  // to 0.5.
  HsvToRgb(&r, &g, &b, 330, 1, 1);
  EXPECT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.5f);
  float h = 0, s = 0, z = 0;
  RgbToHsv(0, 0, 0, &h, &s, &z);
  // Black has no hue, which is reported as -1. Code that uses the hue must expect this value
  // outside the 0 to 360 range.
  EXPECT_EQ(h, -1.0f);
  EXPECT_EQ(s, 0.0f);
  RgbToHsv(0, 1, 0, &h, &s, &z);
  EXPECT_EQ(h, 120.0f);
  RgbToHsv(1, 0, 0.5f, &h, &s, &z);
  // The raw hue is (0 - 0.5) * 60 = -30 degrees, which is brought into the positive range as 330.
  EXPECT_FLOAT_EQ(h, 330.0f);

  TColorF linear{0.0031308f, 1.0f, 0.5f, 0.25f};
  // The flag selects the sRGB curve, which is linear for small values up to 0.0031308. With false,
  // a plain power of 2.2 is used.
  GammaEncode(linear, true);
  EXPECT_FLOAT_EQ(linear.r, 12.92f * 0.0031308f) << "the linear branch";
  EXPECT_FLOAT_EQ(linear.g, 1.0f);
  EXPECT_EQ(linear.a, 0.25f) << "alpha untouched";
  GammaDecode(linear, true);
  EXPECT_NEAR(linear.b, 0.5f, 1e-6);
  TColorF power{0.25f, 0, 0, 1};
  GammaEncode(power, false);
  EXPECT_NEAR(power.r, std::pow(0.25, 1 / 2.2), 1e-6);
  GammaDecode(power, false);
  EXPECT_NEAR(power.r, 0.25f, 1e-6);

  TColorF mixed;
  LerpColorClamped(mixed, TColorF{0, 0, 0, 0}, TColorF{1, 1, 1, 1}, 3);
  EXPECT_EQ(mixed.g, 1.0f) << "t clamped";
  // Each channel keeps its low 8 bits and is not clamped: 0x1FF gives 0xFF, and an alpha of -1
  // gives 0xFF, not 0. Red goes into the low byte.
  EXPECT_EQ(PackColorBytes(0x1FF, 2, 3, -1), 0xFF0302FFu);
  TColorF channels{1, 2, 3, 4};
  EXPECT_EQ(*ColorChannel(channels, 2), 3.0f);
  // An index outside the four channels falls back to the first one, so the returned pointer can be
  // read.
  EXPECT_EQ(*ColorChannel(channels, 7), 1.0f);
  EXPECT_TRUE(IsUnitInterval(1));
  EXPECT_FALSE(IsUnitInterval(-0.01f));
  EXPECT_EQ(DistanceSquared(1, 1, 4, 5), 25.0);
  EXPECT_EQ(Max3(1, 5, 3), 5.0f);
  EXPECT_EQ(Min3(1, -5, 3), -5.0f);
  // The fraction is given as a part and a whole: 10 + (20 - 10) * 1 / 4 = 12.5.
  EXPECT_EQ(LerpByFraction(10, 20, 1, 4), 12.5);
}
