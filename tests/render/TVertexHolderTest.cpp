// Stroke vertex lists: colour packing, jumps in strips, appending strips to
// triangle lists, reading vertices back, arcs and clipping by a line, and
// the one upload and draw on the recording device.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "render/StrokeJoints.h"
#include "render/TVertexHolder.h"
#include "support/RendererTestSupport.h"

namespace {

const TColorF kWhite{1, 1, 1, 1};

// Vertex i sits at (i, 10 * i), so the x read back from a result names the strip vertex it came
// from, and y tells a copied position from a changed one.
TVertexHolder Strip(int n) {
  TVertexHolder h(TVertexMode::Strip);
  for (int i = 0; i < n; ++i) h.Push(TPointD{double(i), double(10 * i)}, kWhite, TVertexFade::Opaque);
  return h;
}

// Flattens the x coordinates in storage order, so one comparison checks count, order and
// duplicates together.
std::vector<double> Xs(const TVertexHolder& h) {
  std::vector<double> xs;
  for (int i = 0; i < h.GetCount(); ++i) xs.push_back(h.GetPoint(i).x);
  return xs;
}

}  // namespace

TEST(TVertexHolderTest, ColoursPackTruncatedRedFirst) {
  // The expected words hold alpha in the top byte, then blue, green and red in the lowest. 0.999 *
  // 255 is 254.7 and becomes 0xFE, so rounding would fail the second case. In the last case NaN
  // and -1e30 must end at 0 and 1e30 at 255, since converting such floats to a byte unclamped is
  // undefined.
  const struct {
    TColorF colour;
    uint32_t want;
  } cases[] = {
      {{1, 0, 0, 1}, 0xFF0000FF},
      {{0.999f, 0, 0, 1}, 0xFF0000FE},
      {{0, 0.5f, 0.25f, 0}, 0x003F7F00},  // 127.5 -> 127, 63.75 -> 63
      {{std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e30f, 1}, 0xFF00FF00},
  };
  for (const auto& c : cases) {
    TVertexHolder h;
    h.Push(TPointD{1.25, -2.5}, c.colour, TVertexFade::Opaque);
    EXPECT_EQ(h.GetPackedColor(0), c.want) << std::hex << c.want;
  }
  TVertexHolder h;
  // Faded overrides the colour's own alpha of 0.8, while the other channels stay readable.
  h.Push(TPointD{1.25, -2.5}, TColorF{0.2f, 0.4f, 0.6f, 0.8f}, TVertexFade::Faded);
  EXPECT_EQ(h.GetPackedColor(0) >> 24, 0u) << "a faded vertex has alpha 0";
  EXPECT_EQ(h.GetPoint(0).x, 1.25);
  EXPECT_EQ(h.GetPoint(0).y, -2.5);
  // The colour is read back from packed bytes, so truncation may cost up to one step of 1/255.
  EXPECT_NEAR(h.GetColor(0).b, 0.6f, 1.0f / 255);
  ASSERT_EQ(h.Data().size(), 3u);
  float x;
  // Copying the four bytes reads the float's bits without breaking the aliasing rules; the vertex
  // takes three such words, 12 bytes.
  std::memcpy(&x, &h.Data()[0], 4);
  EXPECT_EQ(x, 1.25f) << "x, y, colour: the upload layout";
}

TEST(TVertexHolderTest, JumpsAndAppends) {
  TVertexHolder h(TVertexMode::Strip);
  h.Push(TPointD{1, 0}, kWhite, TVertexFade::Opaque);  // A
  h.Push(TPointD{2, 0}, kWhite, TVertexFade::Opaque);  // B
  // The jump repeats B, and the next push stores its vertex twice, giving A B B C C. The triangles
  // ABB, BBC and BCC have no area, so nothing shows between the pieces. The index returned is 3,
  // the first copy of C, although the last vertex is then at 4.
  h.Jump();
  EXPECT_EQ(h.Push(TPointD{3, 0}, kWhite, TVertexFade::Opaque), 3) << "the index of the new vertex";
  EXPECT_EQ(Xs(h), (std::vector<double>{1, 2, 2, 3, 3}));

  TVertexHolder triangles;
  triangles.Append(Strip(2));
  EXPECT_EQ(triangles.GetCount(), 0) << "a strip of two vertices has no triangle";
  // A strip of n vertices unrolls into n - 2 triangles of three vertices, here 3 triangles and 9
  // vertices. The corners keep strip order (1, 2, 3 and not 2, 1, 3), so the winding alternates.
  triangles.Append(Strip(5));
  EXPECT_EQ(Xs(triangles), (std::vector<double>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
  // Source and destination are the same object, so growing the list must not disturb what is still
  // being read: 9 vertices become 18.
  triangles.Append(triangles);
  EXPECT_EQ(triangles.GetCount(), 18) << "the same kind is copied behind";
  TVertexHolder strip = Strip(3);
  strip.Append(triangles);
  EXPECT_EQ(strip.GetCount(), 3) << "triangles are not appended to a strip";

  // In a strip the same three calls would leave four vertices, 1 1 2 2.
  TVertexHolder jumpInTriangles;
  jumpInTriangles.Push(TPointD{1, 0}, kWhite, TVertexFade::Opaque);
  jumpInTriangles.Jump();
  jumpInTriangles.Push(TPointD{2, 0}, kWhite, TVertexFade::Opaque);
  EXPECT_EQ(jumpInTriangles.GetCount(), 2) << "jumps only join strip pieces";
}

TEST(TVertexHolderTest, ReadingAndRewritingVertices) {
  TVertexHolder h = Strip(4);
  // Negative offsets count back from the end, with -1 as the last vertex.
  EXPECT_EQ(h.GetRelativeEnd(-1).x, 3);
  EXPECT_EQ(h.GetRelativeEnd(-2).x, 2);
  EXPECT_EQ(h.GetRelativeEnd(-9).x, 0) << "clamped to the first vertex";
  EXPECT_EQ(h.GetRelativeEnd(3).x, 3);
  // The destination comes first: vertex 3 lies at (3, 30), so a y of 30 at index 0 shows which way
  // the copy went.
  h.Move(0, 3);
  EXPECT_EQ(h.GetPoint(0).y, 30);
  h.Replace(1, TPointD{7, 8}, TColorF{1, 0, 0, 0.5f});
  // An alpha of 0.5 packs as 127 (0x7F), truncated like any pushed colour.
  EXPECT_EQ(h.GetPackedColor(1), 0x7F0000FFu);
  h.RepeatLast();
  EXPECT_EQ(h.GetCount(), 5);
  EXPECT_EQ(h.GetPackedColor(4), h.GetPackedColor(3));
  TVertexHolder other;
  // The mode travels with the vertices: h takes over the default Triangles mode of other.
  h.Swap(other);
  EXPECT_EQ(h.GetCount(), 0);
  EXPECT_EQ(h.GetMode(), TVertexMode::Triangles);
  EXPECT_EQ(other.GetMode(), TVertexMode::Strip);
  other.Clear();
  EXPECT_EQ(other.GetCount(), 0);
  EXPECT_EQ(other.GetMode(), TVertexMode::Strip) << "clearing keeps the mode";
  TVertexHolder::Delete(nullptr);
}

TEST(TVertexHolderTest, ArcsTakeTheShortWayAndStop) {
  const TPointD centre{10, 10};
  TVertexHolder h(TVertexMode::Strip);
  // A quarter turn from 0 (right) to pi/2 (up: y falls) in steps of 0.5.
  h.EmitArc(centre, kWhite, kWhite, 0.5f, 0, 1.5707964f, 2, 0, false, nullptr);
  // Each angle emits two vertices, one on either radius, so five angles give ten. Vertex 8 is the
  // first of the last pair and lies at (10, 10 - 2).
  ASSERT_EQ(h.GetCount(), 10) << "0, 0.5, 1, 1.5 and the last exactly on the end";
  EXPECT_NEAR(h.GetPoint(0).x, 12, 1e-5);
  EXPECT_NEAR(h.GetPoint(1).x, 10, 1e-5) << "the second point on the second radius";
  EXPECT_NEAR(h.GetPoint(8).y, 8, 1e-5);
  EXPECT_NEAR(h.GetPoint(8).x, 10, 1e-5);
  // 3/2 pi to 0 the short way: a2 - a1 above pi turns a2 back a whole turn.
  TVertexHolder shortWay(TVertexMode::Strip);
  shortWay.EmitArc(centre, kWhite, kWhite, 0.1f, 0, 4.712389f, 1, 0, false, nullptr);
  // 4.712 less a whole turn is about -1.571. Steps of 0.1 visit 16 angles up to 1.5 plus the end,
  // so at most 17 pairs; the long way round would need 49.
  EXPECT_LE(shortWay.GetCount(), 2 * 17);
  // A step of nothing stops after 102 steps.
  TVertexHolder stuck(TVertexMode::Strip);
  stuck.EmitArc(centre, kWhite, kWhite, 0.0f, 0, 1, 1, 0, false, nullptr);
  // With a step of 0 the angle never reaches its end, so only the step limit finishes the loop.
  EXPECT_EQ(stuck.GetCount(), 2 * 102);
  const TPointD apparent{0, 0};
  TVertexHolder fan(TVertexMode::Strip);
  // From 0 to 1.5 in steps of 1 the only angle between the ends is 1. The apparent point replaces
  // the point on the second radius, which would otherwise lie on the centre at x 10.
  fan.EmitArc(centre, kWhite, kWhite, 1.0f, 0, 1.5f, 1, 0, true, &apparent);
  EXPECT_EQ(fan.GetCount(), 2) << "without the ends only the inner step";
  EXPECT_EQ(fan.GetPoint(1).x, 0.0);
}

TEST(TVertexHolderTest, ClippingByALine) {
  const TColorF red{1, 0, 0, 1};
  const TColorF blue{0, 0, 1, 1};
  TClipTriangle t;
  t.points[0] = {0, 0}, t.points[1] = {4, 0}, t.points[2] = {0, 4};
  t.colours[0] = red, t.colours[1] = blue, t.colours[2] = red;
  // The line x = 2 with the reference at x = 10: the corner at x 4 goes.
  TClipTriangle shrunkTo = t;
  // The side of the line that holds the reference is cut away. Without the corner (4, 0) a
  // four-sided shape is left, which takes two triangles, hence the split result.
  EXPECT_EQ(ClipTriangleByLine({2, -5}, {2, 5}, {10, 0}, nullptr, nullptr, shrunkTo), kClipSplit);
  EXPECT_EQ(shrunkTo.points[0].x, 2.0);
  // Both crossings, (2, 0) and (2, 2), halve an edge between red and the blue corner, so either
  // one gives 0.5.
  EXPECT_NEAR(shrunkTo.colours[0].b, 0.5f, 1e-6) << "halfway along the edge";
  // The reference on the other side keeps only the corner.
  TClipTriangle corner = t;
  EXPECT_EQ(ClipTriangleByLine({2, -5}, {2, 5}, {-10, 0}, nullptr, nullptr, corner), kClipShrunk);
  EXPECT_EQ(corner.points[0].x, 4.0);
  TClipTriangle away = t;
  // The triangle lies wholly left of x = 9, so the reference alone decides between removing and
  // keeping it.
  EXPECT_EQ(ClipTriangleByLine({9, -5}, {9, 5}, {-10, 0}, nullptr, nullptr, away), kClipRemoved);
  EXPECT_EQ(ClipTriangleByLine({9, -5}, {9, 5}, {10, 0}, nullptr, nullptr, away), kClipKept);
  // Colours along the line where they are given.
  const TColorF green{0, 1, 0, 1};
  TClipTriangle lined = t;
  ClipTriangleByLine({2, -4}, {2, 4}, {10, 0}, &green, &green, lined);
  // Blending red and blue would leave green at 0, so a green of 1 can only come from the line's
  // colours.
  EXPECT_EQ(lined.colours[0].g, 1.0f);

  TVertexHolder h;
  h.PushTriangle(t.points[0], t.points[1], t.points[2], red, blue, red, TVertexFade::Opaque, TVertexFade::Opaque,
                 TVertexFade::Opaque);
  h.PushTriangle({20, 0}, {24, 0}, {20, 4}, red, red, red, TVertexFade::Opaque, TVertexFade::Opaque,
                 TVertexFade::Opaque);
  // Only the second triangle lies on the reference's side of x = 10. Its three vertices stay in
  // the list, so the count remains 6 and later indices do not shift.
  h.ClipByLine({10, -5}, {10, 5}, {30, 0});
  ASSERT_EQ(h.GetCount(), 6);
  EXPECT_EQ(h.GetPoint(3).x, h.GetPoint(4).x) << "the removed triangle collapses onto its first vertex";
  h.ClipByLine({2, -5}, {2, 5}, {10, 0});
  EXPECT_EQ(h.GetCount(), 9) << "the second half of a split triangle is appended";

  TVertexHolder out;
  // Entry i of a, b and s forms one line with its reference: x = 2 cutting away the right, y = 1
  // cutting away larger y. What remains is the rectangle from (0, 0) to (2, 1).
  const TPointD a[2] = {{2, -5}, {-5, 1}};
  const TPointD b[2] = {{2, 5}, {5, 1}};
  const TPointD s[2] = {{10, 0}, {0, 10}};
  TVertexHolder one;
  one.PushTriangle(t.points[0], t.points[1], t.points[2], red, blue, red, TVertexFade::Opaque, TVertexFade::Opaque,
                   TVertexFade::Opaque);
  ClipTrianglesByLines(one, out, a, b, s, nullptr, nullptr, 2);
  // An empty result would let the loop below pass without checking anything.
  ASSERT_GT(out.GetCount(), 0);
  for (int i = 0; i < out.GetCount(); ++i) {
    EXPECT_LE(out.GetPoint(i).x, 2.0 + 1e-9);
    EXPECT_LE(out.GetPoint(i).y, 1.0 + 1e-9);
  }
}

TEST(TVertexHolderTest, DrawingUploadsOnceAndDrawsOnce) {
  TRecordingRenderer r;
  TVertexHolder empty;
  // Drops the calls recorded so far, so the empty check covers just the two draws that follow.
  r.Device().ClearRecord();
  empty.Draw();
  Strip(2).Draw();
  EXPECT_TRUE(r.Device().Calls().empty()) << "nothing to draw makes no device call";

  TVertexHolder triangles;
  triangles.PushTriangle({0, 0}, {4, 0}, {0, 4}, kWhite, kWhite, kWhite, TVertexFade::Opaque, TVertexFade::Opaque,
                         TVertexFade::Faded);
  triangles.Draw();
  ASSERT_EQ(r.Device().Draws().size(), 1u);
  const TRecordedDraw& draw = r.Device().Draws()[0];
  EXPECT_EQ(draw.call, TGraphicsCall::DrawTriangles);
  EXPECT_EQ(draw.count, 3);
  // Three vertices of 12 bytes each.
  EXPECT_EQ(draw.vertexBytes.size(), 36u);
  EXPECT_EQ(PackedAt(draw.vertexBytes, 2), 0x00FFFFFFu);
  EXPECT_EQ(draw.state.blend.src, kBlendSrcAlpha);
  EXPECT_EQ(draw.state.blend.dst, kBlendInvSrcAlpha);
  EXPECT_EQ(draw.state.shader, r->GetShader(TRendererShader::Color2));
  EXPECT_EQ(draw.state.units[0], nullptr) << "no texture";
  // The recorded draw keeps the state of its own moment, while the device state read here is the
  // one left after Draw returned.
  EXPECT_EQ(r.Device().State().blend.src, kBlendOne) << "the standing blend again";

  Strip(5).Draw();
  const TRecordedDraw& strip = r.Device().Draws().back();
  EXPECT_EQ(strip.call, TGraphicsCall::DrawIndexedTriangles);
  // The five vertices are uploaded once and the indices spell out the three triangles.
  EXPECT_EQ(strip.count, 9);
  EXPECT_EQ(strip.indices, (std::vector<uint32_t>{0, 1, 2, 1, 2, 3, 2, 3, 4}));
  const std::vector<float> xs = strip.Attribute(r->GetShader(TRendererShader::Color2)->GetAttribLocation("position"));
  // Attribute follows the indices: nine corners with two coordinates each, so xs[2] is the x of
  // the second corner, strip vertex 1.
  ASSERT_EQ(xs.size(), 18u);
  EXPECT_EQ(xs[2], 1.0f);
}
