// Helpers of the widget toolkit's tests: a root on the recording renderer
// with a skin and a recording cursor device, events made in code, probes
// that log the events they receive, and readers of the outlines, fills and
// texts the inspector drew.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "media/fonts/TFreetypeFont.h"
#include "support/RendererTestSupport.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/CssStyleSheet.h"
#include "ui/skin/Skin.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/skin/StyleFontCache.h"

namespace ui_test {

inline const char kSansPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// An event with a position (and the rest cleared).
class TTestEvent : public Event {
 public:
  explicit TTestEvent(int32_t kind, int32_t px = 0, int32_t py = 0, Component* about = nullptr) : Event(kind, about) {
    x = px;
    y = py;
  }
};

// What the root asked of the system cursor.
class TRecordingCursors : public TCursorDevice {
 public:
  void SetSystemCursor(int sdlCursor) override { set.push_back(sdlCursor); }
  void ShowSystemCursor(bool shown) override { this->shown.push_back(shown); }

  std::vector<int> set;
  std::vector<bool> shown;
};

// Lines "name kind" (and "@x,y" for positioned kinds) of what probes received.
class TEventLog {
 public:
  // Logs every event the component receives; the handler answers `answer`.
  void Watch(Component* component, bool answer = false) {
    component->AddEventHandler(kEveryEventKind, [this, component, answer](Event* e) {
      lines.push_back(component->GetName() + " " + std::to_string(e->kind));
      return answer;
    });
  }
  // The same with the position the component saw.
  void WatchPositions(Component* component) {
    component->AddEventHandler(kEveryEventKind, [this, component](Event* e) {
      lines.push_back(component->GetName() + " " + std::to_string(e->kind) + " @" + std::to_string(e->x) + "," +
                      std::to_string(e->y));
      return false;
    });
  }
  // The lines since the last Take.
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }

  std::vector<std::string> lines;
};

// A component with bounds and, when given, a set minimum size.
template <class T = Component>
T* Made(const char* name, float x, float y, float width, float height) {
  T* c = new T(name);
  c->SetBounds(TRectF(x, y, width, height));
  return c;
}

// The parent with the children appended in order (each parented to it).
template <class P>
P* Holding(P* parent, std::initializer_list<Component*> children) {
  for (Component* child : children) parent->AppendChild(child);
  return parent;
}

// The process-wide skin state back at its start: an empty sheet, no style
// fonts, and the default font unloaded (its page texture is the device's)
// with its start settings.
inline void ResetSkinGlobals() {
  g_styleSheet.Clear();
  ReleaseStyleFonts();
  TFreetypeFont& font = SkinDefaultFont();
  font.ReleaseFont();
  font.SetAlternateFont(nullptr);
  font.SetSubpixel(false);
  font.SetFixedMetrics(false);
  font.SetSubpixelBackground(0);
  font.SetTextColour(TFreetypeFont::kDefaultColour);
  font.SetSavedColour(TFreetypeFont::kDefaultColour);
  font.SetAlpha(1.0f);
}

// The root (640 x 480) on the recording renderer, with a skin of scale 1
// and the recording cursors installed while the test runs.
class UiTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  UiTest() : m_renderer(TRecordingOptions(), TPoint(kWidth, kHeight), TPoint(kWidth, kHeight)) {
    g_skin = &skin;
    SetCursorDevice(&cursors);
    root = std::make_unique<BaseContainer>();
    root->Resize(kWidth, kHeight);
  }
  ~UiTest() override {
    root.reset();
    SetCursorDevice(nullptr);
    g_skin = nullptr;
    ResetSkinGlobals();
    g_drawOrigin = TPointF{0, 0};
  }

  TGraphicsSubSystemRecording& Device() { return m_renderer.Device(); }
  bool Send(int32_t kind, int32_t x = 0, int32_t y = 0) {
    TTestEvent e(kind, x, y);
    return root->DispatchEvent(&e);
  }
  // What fn drew.
  template <class F>
  std::vector<TRecordedDraw> Drawn(F fn) {
    const size_t from = Device().Draws().size();
    fn();
    return DrawsSince(Device(), from);
  }
  void LoadDefaultFont() {
    ASSERT_TRUE(SkinDefaultFont().LoadFont(MakeWideString(kSansPath), 12.0f, 0xFFFFFF, TFontEffects::None, 10.0f,
                                           0xFF0000, TPoint(1, 1)));
  }

  TRecordingRenderer m_renderer;
  Skin skin;
  TRecordingCursors cursors;
  std::unique_ptr<BaseContainer> root;
  TEventLog log;
};

// A one-pixel outline the renderer drew (DrawRect): its rectangle and its
// colour uniform (red, green, blue, alpha).
struct TDrawnShape {
  TRect rect;
  std::vector<float> colour;
};

inline std::vector<TDrawnShape> Outlines(const std::vector<TRecordedDraw>& draws) {
  std::vector<TDrawnShape> out;
  for (const TRecordedDraw& d : draws) {
    if (d.call != TGraphicsCall::DrawLines || d.count != 8) continue;
    const std::vector<float> v = d.Attribute(0);
    // Through the pixel centres: left + 0.5 .. right + 0.5, right inclusive.
    out.push_back({TRect(int(v[0] - 0.5f), int(v[1] - 0.5f), int(v[2] - v[0]) + 1, int(v[7] - v[1]) + 1),
                   UniformOf(d, "color")});
  }
  return out;
}

// A solid fill (FillRect) is a quad drawn with the renderer's textured
// shader over its white texel.
inline bool IsFill(const TRecordedDraw& d) {
  return d.call == TGraphicsCall::DrawIndexedTriangles && g_renderer != nullptr &&
         d.state.shader == g_renderer->GetShader(TRendererShader::Textured) &&
         g_renderer->GetFillTexel() != nullptr && d.state.units[0] == g_renderer->GetFillTexel();
}

// The solid fills: the rectangle and the premultiplied colour.
inline std::vector<TDrawnShape> Fills(const std::vector<TRecordedDraw>& draws) {
  std::vector<TDrawnShape> out;
  for (const TRecordedDraw& d : draws) {
    if (!IsFill(d)) continue;
    const std::vector<float> v = d.Attribute(0);  // corners 0, 1, 2, 0, 2, 3
    out.push_back({TRect(int(v[0]), int(v[1]), int(v[2] - v[0]), int(v[5] - v[1])), UniformOf(d, "color")});
  }
  return out;
}

// A text draw (the other indexed triangles): its glyph quads and its
// uniforms, which place the text (its offset and projection) and colour it.
struct TDrawnText {
  std::vector<uint8_t> vertexBytes;
  std::map<std::string, std::vector<float>> uniforms;
  bool operator==(const TDrawnText& o) const = default;
};

inline std::vector<TDrawnText> Texts(const std::vector<TRecordedDraw>& draws) {
  std::vector<TDrawnText> out;
  for (const TRecordedDraw& d : draws) {
    if (d.call == TGraphicsCall::DrawIndexedTriangles && !IsFill(d)) out.push_back({d.vertexBytes, d.uniforms});
  }
  return out;
}

}  // namespace ui_test
