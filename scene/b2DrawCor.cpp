// b2DrawCor: Box2D debug shapes as pixel lines through the line sink.

#include "scene/b2DrawCor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/NumberCast.h"
#include "devtools/profiler/DevSwitches.h"
#include "scene/EPhysicsSystem.h"

namespace {
void RendererLine(const TLinePoint& from, const TLinePoint& to, uint32_t colour, float alpha) {
  // Without a renderer the line is silently dropped, so debug drawing may run before one exists.
  if (!g_renderer) return;
  g_renderer->DrawLine(TPoint(SaturatingFloatToInt(from.x), SaturatingFloatToInt(from.y)),
                       TPoint(SaturatingFloatToInt(to.x), SaturatingFloatToInt(to.y)), colour, alpha);
}

// Shared by every b2DrawCor and never null: it starts at RendererLine, and SetPhysicsDebugLineSink
// puts that back for a null sink. Line relies on this and calls it unchecked.
TDebugLineSink g_lineSink = &RendererLine;

// At 50 pixels per metre, (2, 1) becomes (100, 50); fractions are kept for the sink to round or
// use.
TLinePoint ToPixels(const b2Vec2& p) { return TLinePoint{p.x / kMetresPerPixel, p.y / kMetresPerPixel}; }

// Each channel times 255, truncated to a byte; Box2D's alpha is not used.
uint32_t PackColour(const b2Color& c) {
  // The clamp keeps an out-of-range channel from spilling into its neighbour's bits: 0.5 gives
  // 127, 1.2 gives 255, -0.1 gives 0.
  auto channel = [](float v) { return static_cast<uint32_t>(std::clamp(SaturatingFloatToInt(v * 255.0f), 0, 255)); };
  return channel(c.r) | channel(c.g) << 8 | channel(c.b) << 16;
}

void Line(const b2Vec2& a, const b2Vec2& b, uint32_t colour) { g_lineSink(ToPixels(a), ToPixels(b), colour, 1.0f); }

void Outline(const b2Vec2* vertices, int32 count, const b2Color& colour) {
  // With no vertices, the closing edge below would read vertices[-1].
  if (count < 1) return;
  const uint32_t c = PackColour(colour);
  // The closing edge goes first, then the count - 1 edges between neighbours; a single vertex
  // gives one zero-length line.
  Line(vertices[count - 1], vertices[0], c);
  for (int32 i = 0; i + 1 < count; ++i) Line(vertices[i], vertices[i + 1], c);
}

void CircleOutline(const b2Vec2& centre, float radius, uint32_t colour) {
  constexpr int kSides = 16;
  // A sixteenth of a full turn; it must change together with kSides, or the outline no longer
  // closes.
  constexpr float kTurn = std::numbers::pi_v<float> / 8;
  b2Vec2 from = centre + b2Vec2(radius, 0);
  for (int i = 1; i <= kSides; ++i) {
    const float a = kTurn * static_cast<float>(i);
    const b2Vec2 to = centre + b2Vec2(radius * std::cos(a), radius * std::sin(a));
    Line(from, to, colour);
    from = to;
  }
}
}  // namespace

TDebugLineSink SetPhysicsDebugLineSink(TDebugLineSink sink) {
  TDebugLineSink previous = g_lineSink;
  g_lineSink = sink ? sink : &RendererLine;
  return previous;
}

// SetFlags replaces the whole set, so switching the setting off also clears the bounding-box bit.
void b2DrawCor::ApplyFlags() { SetFlags(g_showAabbs ? kPhysicsDebugFlagsWithAabbs : kPhysicsDebugFlags); }

void b2DrawCor::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
  Outline(vertices, count, colour);
}

void b2DrawCor::DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
  Outline(vertices, count, colour);
}

void b2DrawCor::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) {
  CircleOutline(centre, radius, PackColour(colour));
}

void b2DrawCor::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) {
  const uint32_t c = PackColour(colour);
  CircleOutline(centre, radius, c);
  // The axis is not normalised here; the line ends on the outline only for a unit vector.
  Line(centre, centre + radius * axis, c);
}

void b2DrawCor::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  Line(p1, p2, PackColour(colour));
}

void b2DrawCor::DrawTransform(const b2Transform& transform) {
  constexpr uint32_t kRed = 0x0000FF;
  constexpr float kAxisLength = 0.4f;
  const b2Vec2 xAxis(transform.q.c, transform.q.s);
  // The x axis turned a quarter turn: for a rotation of 90 degrees (c = 0, s = 1) x is (0, 1) and
  // y is (-1, 0).
  const b2Vec2 yAxis(-transform.q.s, transform.q.c);
  Line(transform.p, transform.p + kAxisLength * xAxis, kRed);
  Line(transform.p, transform.p + kAxisLength * yAxis, kRed);
}
