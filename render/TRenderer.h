// The renderer as the scene runtime reaches it: line drawing for debug
// overlays and the game's shader list. The renderer itself is built with the
// graphics device; until then there is no renderer (g_renderer is null) and
// callers draw nothing.
#pragma once

#include <cstdint>

class TShader;

struct TLinePoint {
  float x = 0;
  float y = 0;
};

class TRenderer {
 public:
  // A line in screen pixels; colour with red in the low byte.
  void DrawLine(const TLinePoint& from, const TLinePoint& to, uint32_t colour, float alpha);
  // The n-th game shader (1-based) when it exists and reports itself valid,
  // else null.
  TShader* GetValidGameShader(int oneBasedIndex) const;
};

extern TRenderer* g_renderer;
