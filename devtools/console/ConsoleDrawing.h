// What the developer console, the debug-area overlay and the statistics
// overlay draw with: rectangles, lines, triangles and polygon outlines in
// screen pixels of the current target, texts in the font manager's current
// font, the texture-page and running-animation previews, and the shift of
// the projection into scene coordinates. One canvas is installed for the
// process: by default the one over g_renderer and the game control's font
// manager; tests install a recording one. Colours are 0x00BBGGRR with a
// separate alpha. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"

class TConsoleCanvas {
 public:
  virtual ~TConsoleCanvas() = default;

  // The current target's size in pixels.
  virtual int GetWidth() = 0;
  virtual int GetHeight() = 0;

  virtual void FillRect(const TRect& rect, uint32_t colour, float alpha) = 0;
  // The one-pixel outline.
  virtual void DrawRect(const TRect& rect, uint32_t colour, float alpha) = 0;
  virtual void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) = 0;
  virtual void FillTriangle(const TPoint& a, const TPoint& b, const TPoint& c, uint32_t colour, float alpha) = 0;
  // The closed polygon as the renderer's wide light-grey outline.
  virtual void DrawPolygonOutline(const std::vector<TPoint>& points) = 0;
  // What follows is drawn shifted by (x, y) pixels; (0, 0) puts it back.
  virtual void ShiftProjection(float x, float y) = 0;

  // ---- text, in the current font ------------------------------------------
  // Makes the font at index current (wrapped into the fonts there are and
  // written back); nothing without fonts.
  virtual void SelectFont(int& index) = 0;
  virtual int GetFontCount() = 0;
  // 0 when no font is current.
  virtual int GetLineHeight() = 0;
  virtual int MeasureText(const WString& text) = 0;
  // Left-aligned, the top-left corner at position, untransformed.
  virtual void DrawText(const WString& text, const TPoint& position, float alpha) = 0;
  // Each line wider than width is replaced by its pieces.
  virtual void WrapLines(std::vector<WString>& lines, int width) = 0;

  // ---- viewers --------------------------------------------------------------
  virtual int GetTexturePageCount() = 0;
  // Page pageIndex reduced by scale at position (moved below what was drawn)
  // on the background, the area under mouse picked out; line gets the
  // page's summary. False, nothing drawn, for a free page or one outside.
  virtual bool DrawTexturePage(int pageIndex, TPoint& position, uint32_t background, float alpha, WString& line,
                               float scale, const TPoint& mouse) = 0;
  // Running animation n in a box at position on the background, its detail
  // lines appended ("Invalid Animation" for a number outside the list).
  virtual void DrawAnimationPreview(int n, const TPoint& position, uint32_t background, float alpha,
                                    std::vector<WString>& lines) = 0;
};

// The installed canvas (the renderer's while none is installed).
TConsoleCanvas& GetConsoleCanvas();
// Installs a canvas (not owned; null puts the renderer's back) and returns
// the one installed before (null for the renderer's).
TConsoleCanvas* InstallConsoleCanvas(TConsoleCanvas* canvas);
