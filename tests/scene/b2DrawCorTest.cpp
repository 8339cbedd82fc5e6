// Physics debug drawing: Box2D's shapes as pixel lines through the line sink,
// colours packed red-low, and the flags that follow the bounding-box switch.

#include "scene/b2DrawCor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "devtools/profiler/DevSwitches.h"
#include "scene/EPhysicsSystem.h"
#include "scene/EntityFrameUpdate.h"

namespace {

// Calls the debug drawer directly, and at the end through a Box2D world, and compares the pixel
// lines that arrive at a line sink. The sink is a plain function, so it collects into the global
// g_lines, which SetUp empties and the tests clear between steps. World units become pixels at 50
// to 1.
struct TLine {
  TLinePoint from, to;
  uint32_t colour;
  float alpha;
};
std::vector<TLine> g_lines;
void Collect(const TLinePoint& from, const TLinePoint& to, uint32_t colour, float alpha) {
  g_lines.push_back({from, to, colour, alpha});
}

class b2DrawCorTest : public testing::Test {
 protected:
  void SetUp() override {
    g_lines.clear();
    // The sink is shared by the whole program, so the previous one is kept and put back in
    // TearDown.
    m_previous = SetPhysicsDebugLineSink(&Collect);
  }
  void TearDown() override { SetPhysicsDebugLineSink(m_previous); }
  b2DrawCor draw;
  TDebugLineSink m_previous = nullptr;
};

TEST_F(b2DrawCorTest, ACircleIsSixteenLinesOnTheRadiusInPixels) {
  draw.DrawCircle(b2Vec2(2, 2), 1, b2Color(1, 0.5f, 0, 0.2f));
  ASSERT_EQ(g_lines.size(), 16u);
  // The centre (2, 2) lies at pixel (100, 100) and the radius 1 is 50 pixels, so the circle starts
  // at (150, 100).
  EXPECT_NEAR(g_lines[0].from.x, 150, 1e-3);
  EXPECT_NEAR(g_lines[0].from.y, 100, 1e-3);
  for (const TLine& l : g_lines) {
    EXPECT_NEAR(std::hypot(l.to.x - 100, l.to.y - 100), 50, 1e-2);
    EXPECT_EQ(l.colour, 0x007FFFu);  // 0.5 * 255 truncates to 127
    // The colour's own alpha of 0.2 is not used.
    EXPECT_EQ(l.alpha, 1.0f);
  }
  EXPECT_NEAR(g_lines.back().to.x, 150, 1e-3);

  g_lines.clear();
  draw.DrawSolidCircle(b2Vec2(2, 2), 1, b2Vec2(0, 1), b2Color(0, 0, 1));
  // The extra line is the axis, drawn from the centre towards (0, 1) and ending at y = 100 + 50.
  ASSERT_EQ(g_lines.size(), 17u);
  EXPECT_NEAR(g_lines[16].to.y, 150, 1e-3);
  EXPECT_EQ(g_lines[16].colour, 0xFF0000u);
}

TEST_F(b2DrawCorTest, PolygonsAreOutlinedFromTheLastVertexOn) {
  const b2Vec2 triangle[] = {{0, 0}, {1, 0}, {0, 1}};
  for (bool solid : {false, true}) {
    g_lines.clear();
    if (solid) {
      draw.DrawSolidPolygon(triangle, 3, b2Color(0, 1, 0));
    } else {
      draw.DrawPolygon(triangle, 3, b2Color(0, 1, 0));
    }
    ASSERT_EQ(g_lines.size(), 3u);
    EXPECT_EQ(g_lines[0].from.y, 50.0f);  // from the last vertex to the first
    EXPECT_EQ(g_lines[0].to.x, 0.0f);
    EXPECT_EQ(g_lines[1].to.x, 50.0f);
    EXPECT_EQ(g_lines[2].colour, 0x00FF00u);
  }
  g_lines.clear();
  // With no vertices there is no last one to start from, so nothing may be read or drawn. Points
  // draw nothing either.
  draw.DrawPolygon(triangle, 0, b2Color(0, 1, 0));
  draw.DrawPoint(b2Vec2(1, 1), 3, b2Color(1, 1, 1));
  EXPECT_TRUE(g_lines.empty());
}

TEST_F(b2DrawCorTest, SegmentsAndTransformAxes) {
  draw.DrawSegment(b2Vec2(1, 1), b2Vec2(2, 3), b2Color(2, -1, 0.999f));  // channels clamped to a byte
  ASSERT_EQ(g_lines.size(), 1u);
  EXPECT_EQ(g_lines[0].to.y, 150.0f);
  // Red 2 is clamped to 255, green -1 to 0, and blue 0.999 * 255 = 254.7 is cut to 254, or 0xFE.
  EXPECT_EQ(g_lines[0].colour, 0xFE00FFu);
  g_lines.clear();
  draw.DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(0)));
  ASSERT_EQ(g_lines.size(), 2u);
  // The origin is at pixel 50 and each axis is 20 pixels long.
  EXPECT_NEAR(g_lines[0].to.x, 70, 1e-4);
  EXPECT_NEAR(g_lines[1].to.y, 70, 1e-4);
  EXPECT_EQ(g_lines[0].colour, 0x0000FFu);
}

TEST_F(b2DrawCorTest, TheFlagsFollowTheBoundingBoxSwitchOnTheOneInstance) {
  InstallEntityCallbacks();
  b2DrawCor* installed = GetPhysicsDebugDraw();
  ASSERT_NE(installed, nullptr);
  // 19 is 1 + 2 + 16: shapes, joints and centres of mass. The bounding-box bit adds 4.
  EXPECT_EQ(installed->GetFlags(), 19u);
  g_showAabbs = true;
  installed->ApplyFlags();
  EXPECT_EQ(installed->GetFlags(), 23u);
  InstallEntityCallbacks();
  EXPECT_EQ(GetPhysicsDebugDraw(), installed);
  g_showAabbs = false;
  // Bounding boxes must be off again, as they would add lines to the count below.
  installed->ApplyFlags();

  // The world draws its shapes through the installed drawer.
  b2World& world = GetPhysicsSystem().GetWorld();
  b2BodyDef def;
  b2Body* body = world.CreateBody(&def);
  b2CircleShape circle;
  circle.m_radius = 1;
  body->CreateFixture(&circle, 0);
  world.DebugDraw();
  // The world is shared, so the body must not stay in it.
  world.DestroyBody(body);
  EXPECT_EQ(g_lines.size(), 17u + 2u);  // the solid circle and the centre of mass
}

}  // namespace
