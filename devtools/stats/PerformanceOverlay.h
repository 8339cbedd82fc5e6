// The performance overlay drawn over the game while the console's
// statistics switch is on: a header with the mean frame time, the video
// memory estimate and the private memory; every loaded sound with its
// state; a bar of the private memory split into the steps that used it
// (the memory checkpoints); a bar of the video memory; and a graph of the
// times between the renderer's frame begins. The console's Draw calls it
// once per painted frame while its statistics switch is on. Main thread,
// inside the frame painter.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"

// The few drawing calls the overlay makes, in screen pixels with colours
// 0x00BBGGRR and a separate alpha: the console's canvas
// (devtools/console/ConsoleDrawing.h) with the renderer's batch; tests
// record them.
class TOverlayCanvas {
 public:
  virtual ~TOverlayCanvas() = default;
  virtual void FillRect(const TRect& rect, uint32_t colour, float alpha) = 0;
  virtual void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) = 0;
  virtual void BeginBatch() = 0;
  virtual void EndBatch() = 0;
  // With the game's first font, left-aligned, opaque; its line height is 0
  // (and nothing is drawn) when the game has no font.
  virtual int LineHeight() = 0;
  virtual void DrawText(const WString& text, const TPoint& at) = 0;
};

// One loaded sound as the list shows it.
struct TOverlaySound {
  WString fileName;
  int state = 0;  // 0 stopped, 1 paused, 2 playing
  bool playing = false;
  bool loops = false;
  float volume = 0;  // percent
  int positionMs = -1;
  int lengthMs = -1;
  int64_t bytesInMemory = 0;
};

// What the overlay shows besides the memory statistics and the frame ring.
struct TOverlayFigures {
  float averageFrameMs = 0;
  uint64_t videoMemoryBytes = 0;
  uint64_t privateBytes = 0;
  uint64_t cachedSpriteBytes = 0;  // held by the sprite cache only
  uint64_t usedSpriteBytes = 0;    // held by the game as well
  int64_t luaHeapKiB = 0;
  std::vector<TOverlaySound> sounds;
};

// The figures of the running game: the renderer, its sprite cache and
// texture pages, the sound manager (under its lock), the Lua heap.
TOverlayFigures GatherOverlayFigures();

void DrawPerformanceOverlay(TOverlayCanvas& canvas, const TOverlayFigures& figures);

// The overlay of the running game, through the console's canvas.
void DrawPerformanceOverlay();
