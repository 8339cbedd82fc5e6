// Stroked lines on llvmpipe: a thin vertical line fills exactly its pixel
// column, a wide stroke is solid in its core and fades across its fringe,
// and reviewed goldens of joints, caps and arcs and of a polygon outline.
#include <cmath>

#include "GLRendererFixture.h"
#include "render/PathFlattening.h"
#include "render/PolylineStroker.h"

namespace {

// Each test hands its drawing calls to Frame as a lambda and afterwards reads the result with At
// or ExpectGolden, so the checks see a completed frame. Straight strokes are checked at single
// pixels whose coverage can be worked out by hand, while the mixed shapes are compared with stored
// images.
const TColorF kWhite{1, 1, 1, 1};

}  // namespace

using TPolylineStrokerGLTest = TGLRendererTest;

TEST_F(TPolylineStrokerGLTest, AThinLineFillsItsPixelColumn) {
  Frame([&] { StrokeSegmentUniform({10, 4}, {10, 40}, kWhite, 1, nullptr); });
  // Samples rows 8, 17, 26 and 35, well inside the ends at 4 and 40, so the caps cannot affect the
  // result.
  for (int y = 8; y < 36; y += 9) {
    EXPECT_TRUE(RgbaNear(At(10, y), TRgba{255, 255, 255, 255})) << y << ": " << At(10, y);
    EXPECT_EQ(At(9, y).a, 0) << y;
    EXPECT_EQ(At(11, y).a, 0) << y;
  }
}

TEST_F(TPolylineStrokerGLTest, AWideStrokeIsSolidInItsCoreAndFadesOut) {
  // Width 10 across y = 20.5: core half-width 4.5, fringe 1.08.
  Frame([&] { StrokeSegmentUniform({4, 20.5}, {60, 20.5}, kWhite, 10, nullptr); });
  // The core spans y 16 to 25 and the fringe ends at 14.92 and 26.08, so rows 17 to 23 are solid,
  // row 25 is partly covered and rows 13 and 27 get nothing.
  for (int y = 17; y <= 23; ++y) EXPECT_GE(At(30, y).a, 250) << y;
  EXPECT_GT(At(30, 25).a, 0) << "the fringe";
  EXPECT_LT(At(30, 25).a, 250);
  EXPECT_EQ(At(30, 27).a, 0) << "beyond the fringe";
  EXPECT_EQ(At(30, 13).a, 0);
}

TEST_F(TPolylineStrokerGLTest, JointsCapsAndArcsMatchTheirGolden) {
  Frame([&] {
    const TPointD zigzag[5] = {{6, 8}, {26, 8}, {14, 24}, {34, 24}, {34, 10}};
    const TColorF colours[5] = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 1, 1}, {0, 0, 1, 1}};
    const double widths[5] = {2, 4, 6, 4, 3};
    TStrokeOptions miter;
    miter.capKind = kCapSquare;
    StrokePolylineVarying(zigzag, colours, widths, 5, &miter);

    const TPointD hook[4] = {{40, 6}, {58, 6}, {58, 20}, {44, 16}};
    TStrokeOptions round;
    round.jointKind = kJointRound;
    round.capKind = kCapRound;
    // Reads the first four of the five widths, one for each point of the hook.
    StrokePolylineConstColor(hook, TColorF{1, 0.5f, 0, 1}, widths, 4, &round);

    const TPointD wave[7] = {{4, 50}, {14, 30}, {24, 62}, {34, 46}, {44, 30}, {54, 62}, {60, 44}};
    TStrokeOptions bevel;
    bevel.jointKind = kJointBevel;
    // Holds a pointer to bevel, so bevel has to outlive the stroke call.
    const TBezierPathOptions path{&bevel};
    StrokeBezierPathUniform(wave, TColorF{0.6f, 0.6f, 1, 1}, 3, 7, &path);
  });
  ExpectGolden("stroke_joints", 2);
}

TEST_F(TPolylineStrokerGLTest, APolygonOutlineMatchesItsGolden) {
  Frame([&] { renderer->DrawPolygonOutline({TPoint(12, 10), TPoint(52, 18), TPoint(40, 52), TPoint(16, 40)}); });
  // (32, 14) is the midpoint of the edge from (12, 10) to (52, 18), so it lies exactly on the
  // line.
  EXPECT_TRUE(RgbaNear(At(32, 14), TRgba{178, 178, 178, 255}, 2)) << "on the first edge: " << At(32, 14);
  EXPECT_EQ(At(32, 32).a, 0) << "the inside is not filled";
  ExpectGolden("polygon_outline", 2);
}
