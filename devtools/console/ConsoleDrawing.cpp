// The canvas over the renderer and the game control's font manager; with
// neither there (before the window, in tools without one) it draws nothing
// and measures zero.
#include "devtools/console/ConsoleDrawing.h"

#include "graphicslib/Matrix.h"
#include "media/fonts/TFontManager.h"
#include "render/TRenderer.h"
#include "runtime/AnimationLookups.h"
#include "world/WorldDevices.h"

namespace {

// Console drawing is passed on to the renderer, and font work to the font manager. Both are looked
// up again on each call, so the canvas can be used before they exist and picks them up once they
// do. Callers reach it through GetConsoleCanvas, which prefers an installed canvas and otherwise
// gives the renderer's.
TFontManager* Fonts() { return GetWorldDevices() != nullptr ? GetWorldDevices()->GetFontManager() : nullptr; }

// Holds no data of its own, so the one static instance below serves all callers.
class TRendererCanvas final : public TConsoleCanvas {
 public:
  int GetWidth() override { return g_renderer != nullptr ? g_renderer->GetRenderWidth() : 0; }
  int GetHeight() override { return g_renderer != nullptr ? g_renderer->GetRenderHeight() : 0; }

  void FillRect(const TRect& rect, uint32_t colour, float alpha) override {
    if (g_renderer != nullptr) g_renderer->FillRect(rect, colour, alpha);
  }
  void DrawRect(const TRect& rect, uint32_t colour, float alpha) override {
    if (g_renderer != nullptr) g_renderer->DrawRect(rect, colour, alpha);
  }
  void DrawLine(const TPoint& from, const TPoint& to, uint32_t colour, float alpha) override {
    if (g_renderer != nullptr) g_renderer->DrawLine(from, to, colour, alpha);
  }
  void FillTriangle(const TPoint& a, const TPoint& b, const TPoint& c, uint32_t colour, float alpha) override {
    if (g_renderer != nullptr) g_renderer->DrawTriangle(a, b, c, colour, alpha);
  }
  void DrawPolygonOutline(const std::vector<TPoint>& points) override {
    if (g_renderer != nullptr) g_renderer->DrawPolygonOutline(points);
  }
  void ShiftProjection(float x, float y) override {
    if (g_renderer != nullptr) g_renderer->UpdateProjection(x, y);
  }

  // The measuring, wrapping and drawing calls take no font, so one must be selected before them.
  void SelectFont(int& index) override {
    if (TFontManager* fonts = Fonts()) fonts->SelectFontByIndex(index);
  }
  int GetFontCount() override {
    TFontManager* fonts = Fonts();
    return fonts != nullptr ? fonts->GetFontCount() : 0;
  }
  int GetLineHeight() override {
    TFontManager* fonts = Fonts();
    return fonts != nullptr ? fonts->GetLineHeight() : 0;
  }
  int MeasureText(const WString& text) override {
    TFontManager* fonts = Fonts();
    if (fonts == nullptr) return 0;
    TTextSize size;
    fonts->MeasureText(text, size);
    return size.width;
  }
  void DrawText(const WString& text, const TPoint& position, float alpha) override {
    TFontManager* fonts = Fonts();
    // Text needs the fonts and the renderer; with either missing it is skipped, though measuring
    // works with the fonts alone.
    if (fonts == nullptr || g_renderer == nullptr) return;
    const TMatrix3 identity;
    fonts->DrawText(identity, text, 0, position, alpha, false);
  }
  void WrapLines(std::vector<WString>& lines, int width) override {
    if (TFontManager* fonts = Fonts()) fonts->WrapLines(lines, width);
  }

  int GetTexturePageCount() override { return g_renderer != nullptr ? g_renderer->GetTexturePageCount() : 0; }
  bool DrawTexturePage(int pageIndex, TPoint& position, uint32_t background, float alpha, WString& line, float scale,
                       const TPoint& mouse) override {
    // False makes the texture viewer print its empty-texture line instead of a description.
    if (g_renderer == nullptr) return false;
    return g_renderer->DrawTexturePageView(pageIndex, position, background, alpha, line, scale, mouse);
  }
  void DrawAnimationPreview(int n, const TPoint& position, uint32_t background, float alpha,
                            std::vector<WString>& lines) override {
    DrawRunningAnimationPreview(n, position, background, alpha, lines, true);
  }
};

TRendererCanvas g_rendererCanvas;
// Null means that no replacement is installed and the renderer's canvas is used.
TConsoleCanvas* g_installedCanvas = nullptr;

}  // namespace

// Gives a usable canvas in either case, so callers need no null test. The choice is made per call;
// a reference kept across an install would still point to the earlier canvas.
TConsoleCanvas& GetConsoleCanvas() { return g_installedCanvas != nullptr ? *g_installedCanvas : g_rendererCanvas; }

// Returns the canvas installed before, or null, so that the caller can put it back by passing it
// in again. Null restores the renderer's canvas. Nothing here deletes the canvas, so it must
// outlive its time as the installed one.
TConsoleCanvas* InstallConsoleCanvas(TConsoleCanvas* canvas) {
  TConsoleCanvas* previous = g_installedCanvas;
  g_installedCanvas = canvas;
  return previous;
}
