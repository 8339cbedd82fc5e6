// The debug overlay over the game picture: the interaction areas of the
// active entities (red, yellow under the mouse, labelled with the entity id
// and the object's name while the mouse is inside their polygons), the way
// system of the scene with its triangles, the characters' positions,
// destinations and paths, the last unreachable walk target as a blinking
// cross, and the scene's action areas. Three switches choose what is drawn;
// the developer window's Overview page sets them. Main thread only.
#pragma once

#include <cstdint>

// All false at start and never stored.
extern bool g_displayInteractionArea;
extern bool g_displayWaySystem;
extern bool g_displayActionArea;

// The half size of the character markers.
constexpr int kDebugMarkerHalfSize = 5;

class TDebugAreas {
 public:
  // Once per painted frame, after the scene and before the console.
  void Draw();
  // The walk target's blink runs from the first frame that considered it.
  bool IsBlinkStarted() const { return m_blinkStarted; }

 private:
  void DrawInteractionAreas();
  void DrawWaySystem();
  void DrawActionAreas();

  bool m_blinkStarted = false;
  uint64_t m_blinkStartMs = 0;
};
