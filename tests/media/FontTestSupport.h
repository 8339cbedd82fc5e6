// Helpers of the font tests: the Debian DejaVu fonts, FreeType's own answers
// for them (advances, bitmaps, HarfBuzz widths) computed here beside the
// engine's, and a renderer on the recording device.
#pragma once

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <string>
#include <vector>

#include "base/WString.h"
#include "data/PlayerActive.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/fonts/TextDrawing.h"
#include "media/fonts/TextSettings.h"
#include "support/RendererTestSupport.h"

namespace font_test {

inline const char kSansPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const char kMonoPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

#ifdef CORV_TAB_FONTS_DIR
// The tab tests' fonts, written at build time (media/fonts/make_tab_fonts.py):
// in TabZero the tab and the space map to glyphs with no outline and no
// advance; TabWide gives the tab 800 of its 1000 units and the space 300.
// In both 'a' and 'b' advance 500 units (15 pixels at 30).
inline const char kTabZeroPath[] = CORV_TAB_FONTS_DIR "/TabZero.ttf";
inline const char kTabWidePath[] = CORV_TAB_FONTS_DIR "/TabWide.ttf";
#endif

inline WString Wide(const char* utf8) { return MakeWideString(utf8); }

// Two Arabic words (marhaba, alam).
inline const char kArabic1[] = "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7";
inline const char kArabic2[] = "\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85";

// A face opened by FreeType itself at a pixel size, to compare against.
class TReferenceFace {
 public:
  TReferenceFace(const char* path, int size) {
    FT_Init_FreeType(&m_library);
    FT_New_Face(m_library, path, 0, &m_face);
    FT_Set_Char_Size(m_face, 0, size * 64, 0, 0);
  }
  ~TReferenceFace() {
    if (m_hb != nullptr) hb_font_destroy(m_hb);
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
  }
  TReferenceFace(const TReferenceFace&) = delete;
  TReferenceFace& operator=(const TReferenceFace&) = delete;

  int Advance(uint32_t codePoint) {
    FT_Load_Char(m_face, codePoint, FT_LOAD_RENDER);
    return int(m_face->glyph->metrics.horiAdvance / 64);
  }
  // The rendered coverage, rows top first, width (bytes per row) and rows.
  std::vector<uint8_t> Bitmap(uint32_t codePoint, FT_Render_Mode mode, int& width, int& rows) {
    FT_Load_Char(m_face, codePoint, FT_LOAD_NO_BITMAP);
    FT_Render_Glyph(m_face->glyph, mode);
    const FT_Bitmap& b = m_face->glyph->bitmap;
    width = int(b.width);
    rows = int(b.rows);
    std::vector<uint8_t> out;
    for (int r = 0; r < rows; ++r) out.insert(out.end(), b.buffer + r * b.pitch, b.buffer + r * b.pitch + width);
    return out;
  }
  // HarfBuzz's width of a right-to-left Arabic run (each advance truncated to pixels).
  int ShapedWidth(const WString& run) {
    if (m_hb == nullptr) m_hb = hb_ft_font_create(m_face, nullptr);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_set_direction(buffer, HB_DIRECTION_RTL);
    hb_buffer_set_script(buffer, HB_SCRIPT_ARABIC);
    hb_buffer_set_language(buffer, hb_language_from_string("ar", 2));
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(run.data()), int(run.size()), 0, -1);
    hb_shape(m_hb, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    int width = 0;
    for (unsigned int i = 0; i < count; ++i) width += positions[i].x_advance / 64;
    hb_buffer_destroy(buffer);
    return width;
  }
  FT_Face Face() const { return m_face; }

 private:
  FT_Library m_library = nullptr;
  FT_Face m_face = nullptr;
  hb_font_t* m_hb = nullptr;
};

// Loads a font with the usual test settings: white, no border or shadow.
inline bool LoadPlain(TFreetypeFont& font, const char* path, float size) {
  return font.LoadFont(Wide(path), size, 0xFFFFFF, TFontEffects::None, 0, 0, TPoint());
}

// The player-active flag set for one scope (no fallback fonts).
class TPlayerActiveScope {
 public:
  explicit TPlayerActiveScope(bool active) : m_saved(IsPlayerActive()) { SetPlayerActive(active); }
  ~TPlayerActiveScope() { SetPlayerActive(m_saved); }
  TPlayerActiveScope(const TPlayerActiveScope&) = delete;
  TPlayerActiveScope& operator=(const TPlayerActiveScope&) = delete;

 private:
  bool m_saved;
};

// The text settings back at their start values.
inline void ResetTextSettings() {
  g_sceneDrawing = false;
  g_textMatrix.clear();
  g_fontShader = 0;
  g_fontShaderIndizes.clear();
}

// Glyph draws of a text: the indexed triangle draws since `from`.
inline std::vector<TRecordedDraw> TriangleDraws(const TGraphicsSubSystemRecording& device, size_t from) {
  std::vector<TRecordedDraw> out;
  for (const TRecordedDraw& d : DrawsSince(device, from)) {
    if (d.call == TGraphicsCall::DrawIndexedTriangles) out.push_back(d);
  }
  return out;
}

// The 2-float positions of every vertex a draw reads from its vertex bytes
// (stride 16 or 20), in vertex order.
inline std::vector<float> QuadPositions(const TRecordedDraw& draw, int stride) {
  std::vector<float> out;
  const size_t vertices = draw.vertexBytes.size() / size_t(stride);
  for (size_t v = 0; v < vertices; ++v) {
    float xy[2];
    std::memcpy(xy, draw.vertexBytes.data() + v * size_t(stride), sizeof(xy));
    out.push_back(xy[0]);
    out.push_back(xy[1]);
  }
  return out;
}

}  // namespace font_test
