// Helpers of the skin tests: skinned test widgets, a skin folder written by
// the test (skin.css, skin.xml, PNG pictures made with libpng, a copied
// DejaVu face) and loaded into the fixture's skin, and readers of the
// textured quads, gradients and lines the renderer recorded.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "support/TempFolder.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/SkinLoader.h"

namespace ui_test {

// Style first, as the simple widgets.
class TSkinnedBox : public CssSkinnedObject, public Component {
 public:
  explicit TSkinnedBox(const char* name) : Component(name) {}
};

// Container first, as the boxes and bars.
class TSkinnedPanel : public Container, public CssSkinnedObject {
 public:
  explicit TSkinnedPanel(const char* name) : Container(name) {}
};

struct TPixel {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 255;
};

// An RGBA PNG of w x h whose pixel (x, y) (from the top left) is pixel(x, y).
inline bool WritePng(const std::string& path, int w, int h, const std::function<TPixel(int, int)>& pixel) {
  std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const TPixel p = pixel(x, y);
      uint8_t* out = &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      out[0] = p.r, out[1] = p.g, out[2] = p.b, out[3] = p.a;
    }
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(w);
  image.height = png_uint_32(h);
  image.format = PNG_FORMAT_RGBA;
  return png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr) != 0;
}

// A skin folder of the test's own, loaded into the fixture's skin (the
// folder ends in "/", as the developer window gives it).
class SkinTest : public UiTest {
 protected:
  SkinTest() { skin.SetFolder(folder.Native() + "/"); }

  std::string Folder() const { return folder.Native() + "/"; }
  void Write(const std::string& name, const std::string& text) { ASSERT_TRUE(folder.WriteFile(name, text)); }
  // A copy of DejaVu Sans in the skin folder under that name.
  void CopyFont(const std::string& name) {
    std::error_code error;
    std::filesystem::copy_file(kSansPath, folder.Native(name), std::filesystem::copy_options::overwrite_existing,
                               error);
    ASSERT_FALSE(error) << error.message();
  }
  // A solid w x h picture in the folder.
  std::string SolidPng(const std::string& name, int w, int h, TPixel colour) {
    EXPECT_TRUE(WritePng(folder.Native(name), w, h, [colour](int, int) { return colour; }));
    return folder.Native(name);
  }
  // skin.css (and skin.xml when given), then LoadSkin with "skin.xml".
  void Load(const std::string& css, const std::string& xml = std::string()) {
    Write("skin.css", css);
    if (!xml.empty()) Write("skin.xml", xml);
    LoadSkin(skin, "skin.xml");
  }
  // A widget in a window of the root, styled.
  template <class W>
  W* Styled(W* widget, const char* window = "window") {
    auto* panel = new Container(window);
    panel->AppendChild(widget);
    root->AddComponent(panel);
    widget->ApplyStyle();
    return widget;
  }

  TTempFolder folder{"corv-skin"};
};

// A quad of the renderer's textured shader: its destination and its texture
// coordinates (s0, t0, s1, t1).
struct TTexturedQuad {
  TRectF rect;
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
  std::vector<float> colour;  // the "color" uniform
};

inline std::vector<TTexturedQuad> TexturedQuads(const std::vector<TRecordedDraw>& draws) {
  std::vector<TTexturedQuad> out;
  for (const TRecordedDraw& d : draws) {
    if (d.call != TGraphicsCall::DrawIndexedTriangles ||
        d.state.shader != g_renderer->GetShader(TRendererShader::Textured) || IsFill(d)) {
      continue;
    }
    const std::vector<float> p = d.Attribute(0);  // corners TL, TR, BR, TL, BR, BL
    const std::vector<float> t = d.Attribute(1);
    out.push_back({TRectF(p[0], p[1], p[2] - p[0], p[5] - p[1]), t[0], t[1], t[4], t[5], UniformOf(d, "color")});
  }
  return out;
}

// A two-colour gradient fill: its rectangle and the packed top and bottom
// colours (0xAABBGGRR).
struct TDrawnGradient {
  TRect rect;
  uint32_t top = 0;
  uint32_t bottom = 0;
};

inline std::vector<TDrawnGradient> Gradients(const std::vector<TRecordedDraw>& draws) {
  std::vector<TDrawnGradient> out;
  for (const TRecordedDraw& d : draws) {
    if (d.call != TGraphicsCall::DrawIndexedTriangles || d.state.shader != g_renderer->GetShader(TRendererShader::Color2))
      continue;
    const std::vector<float> v = VertexFloats(d);  // x, y, colour per corner: TL, TR, BR, BL
    out.push_back({TRect(int(v[0]), int(v[1]), int(v[3] - v[0]), int(v[7] - v[1])), PackedAt(d.vertexBytes, 0),
                   PackedAt(d.vertexBytes, 3)});
  }
  return out;
}

// A line (DrawLine): its two ends and its packed colour.
struct TDrawnLine {
  TPoint from;
  TPoint to;
  uint32_t colour = 0;
};

inline std::vector<TDrawnLine> Lines(const std::vector<TRecordedDraw>& draws) {
  std::vector<TDrawnLine> out;
  for (const TRecordedDraw& d : draws) {
    if (d.call != TGraphicsCall::DrawLines || d.count != 2) continue;
    const std::vector<float> v = VertexFloats(d);
    out.push_back({TPoint(int(v[0]), int(v[1])), TPoint(int(v[3]), int(v[4])), PackedAt(d.vertexBytes, 0)});
  }
  return out;
}

}  // namespace ui_test
