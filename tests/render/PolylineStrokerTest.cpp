// The polyline stroker: cap codes, the thin-line path, the split into
// smooth and jointed runs (turn, width and segment-length rules, the
// lengths given taking precedence), collecting into a target against
// drawing at once, and the renderer's polygon outline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/PolylineStroker.h"
#include "render/StrokeJoints.h"
#include "support/RendererTestSupport.h"

namespace {

constexpr double kDegrees = 3.14159265358979323846 / 180.0;
const TColorF kOpaque{1, 1, 1, 1};

// What a stroke collects into a target.
struct TCollector {
  TVertexHolder target;
  TTessellationOptions tessellation;
  TStrokeOptions options;
  TCollector() {
    tessellation.collectOnly = true;
    tessellation.target = &target;
    options.tessellation = &tessellation;
  }
};

// A polyline of n points, segment `length` long, turning by `turn` degrees
// at every inner point.
std::vector<TPointD> Turning(int n, double length, double turn) {
  std::vector<TPointD> points;
  TPointD p{10, 10};
  double angle = 0;
  for (int i = 0; i < n; ++i) {
    points.push_back(p);
    p.x += std::cos(angle) * length;
    p.y += std::sin(angle) * length;
    angle += turn * kDegrees;
  }
  return points;
}

double MinX(const TVertexHolder& h) {
  double m = 1e9;
  for (int i = 0; i < h.GetCount(); ++i) m = std::min(m, h.GetPoint(i).x);
  return m;
}

double MaxX(const TVertexHolder& h) {
  double m = -1e9;
  for (int i = 0; i < h.GetCount(); ++i) m = std::max(m, h.GetPoint(i).x);
  return m;
}

}  // namespace

TEST(PolylineStrokerTest, CapCodesNameTheEndsWithoutCaps) {
  const struct {
    int8_t code;
    double minX;  // the segment runs from 0 to 20
    double maxX;
    int vertices;
  } cases[] = {
      {13, 0, 21, 18 + 12},        // rectangle, no cap at the first point
      {21, -2.84, 20, -1},         // round at the first point only (arc steps of 0.94 rad)
      {30, 0, 20, 18},             // no caps
      {kCapButt, 0, 20, 18 + 24},  // butt caps at both ends
  };
  for (const auto& c : cases) {
    TCollector collect;
    collect.options.capKind = c.code;
    StrokeSegmentUniform({0, 0.5}, {20, 0.5}, kOpaque, 5, &collect.options);
    EXPECT_NEAR(MinX(collect.target), c.minX, 0.01) << int(c.code);
    EXPECT_NEAR(MaxX(collect.target), c.maxX, 1e-6) << int(c.code);
    if (c.vertices >= 0) { EXPECT_EQ(collect.target.GetCount(), c.vertices) << int(c.code); }
  }
}

TEST(PolylineStrokerTest, ShortPolylinesAndThinLines) {
  TCollector none;
  const TPointD one[1] = {{1, 1}};
  StrokePolylineUniform(one, &kOpaque, 5, 1, &none.options);
  StrokePolylineUniform(one, &kOpaque, 5, 0, &none.options);
  EXPECT_EQ(none.target.GetCount(), 0);

  // A constant width below 1.6: joints are two plain segments.
  const std::vector<TPointD> corner = {{0, 0.3}, {20, 0.3}, {20, 20.3}};
  TCollector thin;
  StrokePolylineUniform(corner.data(), &kOpaque, 1.5, 3, &thin.options);
  EXPECT_EQ(thin.target.GetCount(), 2 * 18 + 2 * 12) << "two segments, a cap at either end";
  TCollector wide;
  StrokePolylineUniform(corner.data(), &kOpaque, 2, 3, &wide.options);
  EXPECT_GT(wide.target.GetCount(), thin.target.GetCount()) << "a full joint with its fill";
}

TEST(PolylineStrokerTest, GentleTurnsBecomeStripsSharpOnesJoints) {
  const struct {
    double turn;
    double width;
    double length;
    TStrokeRunKind want;
  } cases[] = {
      {5, 3, 10, TStrokeRunKind::Smooth},    // below 15 degrees at a width below 7
      {20, 3, 10, TStrokeRunKind::Jointed},
      {12, 8, 20, TStrokeRunKind::Jointed},  // wide: only below 10 degrees ...
      {8, 8, 20, TStrokeRunKind::Smooth},
      {20, 8, 3, TStrokeRunKind::Smooth},    // ... or below 25 on segments shorter than the width
  };
  for (const auto& c : cases) {
    const std::vector<TPointD> points = Turning(8, c.length, c.turn);
    const std::vector<double> widths(points.size(), c.width);
    const std::vector<TColorF> colours(points.size(), kOpaque);
    TCollector whole;
    StrokePolylineVarying(points.data(), colours.data(), widths.data(), 8, &whole.options);
    TCollector run;
    if (c.want == TStrokeRunKind::Smooth) {
      StrokeSmoothRun(points.data(), colours.data(), widths.data(), 8, &run.options, nullptr);
    } else {
      StrokeJointedRun(points.data(), colours.data(), widths.data(), 8, &run.options, nullptr);
    }
    ASSERT_GT(run.target.GetCount(), 0);
    EXPECT_EQ(whole.target.Data(), run.target.Data()) << c.turn << " degrees at width " << c.width;
  }

  // A smooth run: the core strip follows the incoming segments, the last
  // piece is drawn from the midpoint of the last two points.
  const std::vector<TPointD> arc = Turning(6, 10, 5);
  const std::vector<double> widths(arc.size(), 3.0);
  const std::vector<TColorF> colours(arc.size(), kOpaque);
  TCollector smooth;
  StrokeSmoothRun(arc.data(), colours.data(), widths.data(), 6, &smooth.options, nullptr);
  // Core, outer and inner strips of 5 points (4 inner + the midpoint), then
  // the first and the last segment with their caps.
  EXPECT_EQ(smooth.target.GetCount(), 3 * (2 * 5 - 2) * 3 + 2 * (18 + 12));
  const TPointD p1 = arc[1];
  const TPointD n{-(arc[1].y - arc[0].y) / 10, (arc[1].x - arc[0].x) / 10};
  const double t = 0.96;  // the core half-width of width 3
  EXPECT_NEAR(smooth.target.GetPoint(0).x, p1.x + n.x * t, 1e-5);
  EXPECT_NEAR(smooth.target.GetPoint(0).y, p1.y + n.y * t, 1e-5);
}

TEST(PolylineStrokerTest, GivenSegmentLengthsDecideTheTurn) {
  // 20 degrees on segments of 20 at width 8: sharp by the points' distances.
  const std::vector<TPointD> points = Turning(5, 20, 20);
  const std::vector<double> widths(points.size(), 8.0);
  const std::vector<TColorF> colours(points.size(), kOpaque);
  const std::vector<double> shortLengths(points.size(), 2.0);
  TStrokeRunFlags given;
  given.segmentLengths = shortLengths.data();
  TCollector withLengths;
  StrokePolyline(points.data(), colours.data(), widths.data(), 5, &withLengths.options, &given);
  TCollector smooth;
  StrokeSmoothRun(points.data(), colours.data(), widths.data(), 5, &smooth.options, &given);
  EXPECT_EQ(withLengths.target.Data(), smooth.target.Data()) << "lengths of 2: shorter than the width";
  TCollector without;
  StrokePolyline(points.data(), colours.data(), widths.data(), 5, &without.options, nullptr);
  EXPECT_NE(without.target.Data(), smooth.target.Data());
}

TEST(PolylineStrokerTest, MixedPolylinesSplitIntoJoinedRuns) {
  // Gentle, sharp, gentle: runs meet at the midpoints of shared segments,
  // and only the two ends of the polyline get caps.
  std::vector<TPointD> points = Turning(4, 10, 3);
  const std::vector<TPointD> tail = Turning(4, 10, 3);
  const TPointD corner = points.back();
  for (const TPointD& p : tail) points.push_back(TPointD{corner.x + (p.y - 10), corner.y + 10 + (p.x - 10)});
  const std::vector<double> widths(points.size(), 4.0);
  const std::vector<TColorF> colours(points.size(), kOpaque);
  TCollector collect;
  collect.options.capKind = kCapRectangle;
  StrokePolylineVarying(points.data(), colours.data(), widths.data(), int(points.size()), &collect.options);
  ASSERT_GT(collect.target.GetCount(), 0);
  for (int i = 0; i < collect.target.GetCount(); ++i) {
    EXPECT_FALSE(std::isnan(collect.target.GetPoint(i).x));
  }
  // A rectangle cap reaches one cap vector beyond the first point only at the ends.
  EXPECT_NEAR(MinX(collect.target), 10 - 1 - 0, 1e-3);
}

TEST(PolylineStrokerTest, NegativeWidthsStrokeAsACoreOfOne) {
  const std::vector<TPointD> points = Turning(6, 10, 5);
  const std::vector<double> widths = {3, 3, -2, -2, 3, 3};
  const std::vector<TColorF> colours(points.size(), kOpaque);
  TCollector collect;
  StrokePolylineVarying(points.data(), colours.data(), widths.data(), 6, &collect.options);
  ASSERT_GT(collect.target.GetCount(), 0);
  for (int i = 0; i < collect.target.GetCount(); ++i) {
    const TPointD p = collect.target.GetPoint(i);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
  }
}

TEST(PolylineStrokerTest, WithoutATargetEachPartIsDrawnAtOnce) {
  TRecordingRenderer r;
  r.Device().ClearRecord();
  const std::vector<TPointD> arc = Turning(6, 10, 5);
  StrokePolylineUniform(arc.data(), &kOpaque, 3, 6, nullptr);
  EXPECT_EQ(r.Device().Draws().size(), 5u) << "three strips and two end segments";
  EXPECT_EQ(r.Device().Draws()[0].call, TGraphicsCall::DrawIndexedTriangles);

  r.Device().ClearRecord();
  TTessellationOptions show;
  show.showTriangulation = true;
  TStrokeOptions options;
  options.tessellation = &show;
  StrokeSegmentUniform({0, 0.5}, {20, 0.5}, kOpaque, 3, &options);
  EXPECT_EQ(r.Device().Draws().size(), 1u + (18 + 24) / 3) << "the segment, then each of its triangles outlined";
}

TEST(PolylineStrokerTest, PolygonOutlinesAreOneDraw) {
  TRecordingRenderer r;
  r.Device().ClearRecord();
  r->DrawPolygonOutline({});
  EXPECT_TRUE(r.Device().Draws().empty());
  r->DrawPolygonOutline({TPoint(10, 10), TPoint(40, 10), TPoint(40, 30)});
  ASSERT_EQ(r.Device().Draws().size(), 1u) << "collected, then drawn once";
  const TRecordedDraw& draw = r.Device().Draws()[0];
  EXPECT_EQ(draw.call, TGraphicsCall::DrawTriangles);
  bool opaqueGrey = false;
  for (size_t v = 0; v < draw.vertexBytes.size() / 12; ++v) {
    const uint32_t colour = PackedAt(draw.vertexBytes, v);
    EXPECT_EQ(colour & 0xFFFFFF, 0xB2B2B2u) << "grey 0.7";
    opaqueGrey = opaqueGrey || colour >> 24 == 255;
  }
  EXPECT_TRUE(opaqueGrey);
  // Round caps at both copies of the first point reach beyond it.
  double minX = 1e9;
  for (size_t v = 0; v < draw.vertexBytes.size() / 12; ++v) {
    float x;
    std::memcpy(&x, draw.vertexBytes.data() + v * 12, 4);
    minX = std::min(minX, double(x));
  }
  EXPECT_LT(minX, 10 - 2.0);
}
