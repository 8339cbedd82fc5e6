// The physics debug drawing: Box2D's debug-draw interface turned into lines
// in screen pixels (50 per metre; no scroll or entity transform), each sent
// through one line sink, by default the renderer's DrawLine (at whole
// pixels).
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

#include "render/TRenderer.h"

// Shapes, joints and centres of mass; bounding boxes in addition.
inline constexpr uint32_t kPhysicsDebugFlags = b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit;
inline constexpr uint32_t kPhysicsDebugFlagsWithAabbs = kPhysicsDebugFlags | b2Draw::e_aabbBit;

// A line end in screen pixels.
struct TLinePoint {
  float x = 0;
  float y = 0;
};

// colour: red in the low byte, then green, then blue.
using TDebugLineSink = void (*)(const TLinePoint& from, const TLinePoint& to, uint32_t colour, float alpha);

// Installs the sink (null: the renderer's DrawLine); returns the previous one.
TDebugLineSink SetPhysicsDebugLineSink(TDebugLineSink sink);

class b2DrawCor : public b2Draw {
 public:
  b2DrawCor() { ApplyFlags(); }
  // The flags for the developer setting g_showAabbs (19 or 23); the
  // developer window calls it again when the setting changes.
  void ApplyFlags();

  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  // Outlines only: solid polygons are not filled.
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
  // 16 sides, the first starting at centre + (radius, 0).
  void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
  // The 16-sided outline, then the radius along the axis.
  void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
  // Red lines 0.4 m along the transform's x and y axes.
  void DrawTransform(const b2Transform& transform) override;
  void DrawPoint(const b2Vec2&, float, const b2Color&) override {}
};
