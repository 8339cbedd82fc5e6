// Helpers of the widget tests: a skin of the test's own with DejaVu Sans
// (12 pixels, sub-pixel over white, frozen metrics) as its default font,
// widgets placed in a window of the root and laid out, events sent through
// the root or straight to a widget, and the texts a draw should give.
#pragma once

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "media/fonts/TFreetypeFont.h"
#include "render/TRenderer.h"
#include "ui/core/Container.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/skin/SkinStyle.h"

namespace ui_test {

// A text drawn by the font's sub-pixel shader: its glyph corners (of the
// vertices drawn), where it was placed, its colour and its background.
struct TTextDraw {
  std::vector<float> positions;
  std::vector<float> offset;
  std::vector<float> colour;
  std::vector<float> background;
};

inline std::vector<TTextDraw> TextDraws(const std::vector<TRecordedDraw>& draws) {
  std::vector<TTextDraw> out;
  for (const TRecordedDraw& d : draws) {
    if (d.call != TGraphicsCall::DrawIndexedTriangles ||
        d.state.shader != g_renderer->GetShader(TRendererShader::Text)) {
      continue;
    }
    out.push_back({d.Attribute(0), UniformOf(d, "offset"), UniformOf(d, "color"), UniformOf(d, "bg")});
  }
  return out;
}

// Same glyphs at the same place.
inline bool SamePlace(const TTextDraw& a, const TTextDraw& b) {
  return a.positions == b.positions && a.offset == b.offset;
}

// A container that notes its name and where it is drawn ("name @x,y").
class TDrawnPanel : public Container {
 public:
  TDrawnPanel(const char* name, std::vector<std::string>* drawn) : Container(name), m_drawn(drawn) {}
  void Draw() override {
    m_drawn->push_back(GetName() + " @" + std::to_string(int(g_drawOrigin.x)) + "," +
                       std::to_string(int(g_drawOrigin.y)));
    Container::Draw();
  }

 private:
  std::vector<std::string>* m_drawn;
};

// The line of the sheet that makes DejaVu Sans the default font.
inline const char kSansFontRule[] = "global { font-family: sans.ttf; font-size: 12px; } ";

class WidgetTest : public SkinTest {
 protected:
  // The sheet with the default-font rule in front.
  void LoadSkinCss(const std::string& css) {
    CopyFont("sans.ttf");
    Load(kSansFontRule + css);
  }
  TFreetypeFont& Font() { return SkinDefaultFont(); }
  int Width(const std::string& text) { return Font().GetTextWidth(text); }

  // A window at (x, y) of the root holding the widget at (0, 0) with that
  // size; the window is laid out, which styles the widget.
  template <class W>
  W* Placed(W* widget, float width, float height, float x = 0, float y = 0, const char* window = "window") {
    auto* panel = new Container(window);
    panel->SetBounds(TRectF(x, y, width, height));
    panel->AppendChild(widget);
    widget->SetBounds(TRectF(0, 0, width, height));
    root->AddComponent(panel);
    return widget;
  }
  // A fresh event straight to a widget (its own coordinates).
  static bool SendTo(Component* target, int32_t kind, int32_t x = 0, int32_t y = 0, int32_t key = 0) {
    TTestEvent e(kind, x, y);
    e.key = key;
    return target->HandleEvent(&e);
  }
  // What the widget draws at the draw origin (x, y).
  std::vector<TRecordedDraw> DrawnAt(Component* widget, float x = 0, float y = 0) {
    return Drawn([&] {
      g_drawOrigin = TPointF{x, y};
      widget->Draw();
      g_drawOrigin = TPointF{0, 0};
    });
  }
  // The text draws of each text drawn with the font at its place (and in
  // its colour when one is given).
  struct TPlacedText {
    std::string text;
    float x, y;
    int colour = -1;
  };
  std::vector<TTextDraw> Expected(const std::vector<TPlacedText>& texts) {
    const int kept = Font().GetTextColour();
    std::vector<TTextDraw> out = TextDraws(Drawn([&] {
      for (const TPlacedText& t : texts) {
        if (t.colour >= 0) Font().SetTextColour(t.colour);
        Font().DrawString(t.x, t.y, t.text, 1.0f, nullptr, false, nullptr);
      }
    }));
    Font().SetTextColour(kept);
    return out;
  }
  // The solid fill a record of that background colour draws.
  std::vector<float> FillColour(uint32_t colour) {
    SkinStyle style;
    style.background_color = colour;
    const std::vector<TDrawnShape> fills = Fills(Drawn([&] { style.Draw(TRectF(0, 0, 4, 4)); }));
    return fills.empty() ? std::vector<float>() : fills[0].colour;
  }
  // The fill colour uniform of a FillRect in that colour and alpha.
  std::vector<float> FillColourOf(uint32_t colour, float alpha) {
    const std::vector<TDrawnShape> fills = Fills(Drawn([&] { g_renderer->FillRect(TRect(0, 0, 2, 2), colour, alpha); }));
    return fills.empty() ? std::vector<float>() : fills[0].colour;
  }
};

}  // namespace ui_test
