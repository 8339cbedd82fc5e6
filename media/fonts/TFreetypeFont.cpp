// TFreetypeFont: construction, loading font files shared by path, releasing,
// the per-frame page policy and the HarfBuzz font of the face.
//
// [SECTION] Shared font files
// [SECTION] Construction and loading
// [SECTION] Page policy and settings
#include "media/fonts/TFreetypeFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <iterator>
#include <map>

#include "base/Log.h"
#include "base/NumberCast.h"
#include "base/Paths.h"
#include "files/MemoryFile.h"
#include "media/fonts/FontTableCheck.h"
#include "media/fonts/FreetypeLibrary.h"
#include "media/fonts/TextDrawing.h"

// ---------------------------------------------------------------------------
// [SECTION] Shared font files
// ---------------------------------------------------------------------------

struct SharedFontFile {
  TMemoryFile file;
  int references = 0;
};

namespace {

// Keyed by the path exactly as LoadFont got it; made by the first load and
// deleted with its last entry.
std::map<WString, SharedFontFile*>* g_fontFiles = nullptr;

void ReleaseSharedFontFile(SharedFontFile* record) {
  if (--record->references > 0) return;
  record->file.Free();
  if (g_fontFiles != nullptr) {
    for (auto it = g_fontFiles->begin(); it != g_fontFiles->end(); ++it) {
      if (it->second == record) {
        g_fontFiles->erase(it);
        break;
      }
    }
  }
  delete record;
  if (g_fontFiles != nullptr && g_fontFiles->empty()) {
    // With no font file left, no text is drawn until a font loads again.
    ReleaseTextDrawingResources();
    delete g_fontFiles;
    g_fontFiles = nullptr;
  }
}

}  // namespace

int GetSharedFontFileReferences(const WString& path) {
  if (g_fontFiles == nullptr) return 0;
  auto it = g_fontFiles->find(path);
  return it != g_fontFiles->end() ? it->second->references : 0;
}

int GetSharedFontFileCount() { return g_fontFiles != nullptr ? int(g_fontFiles->size()) : 0; }

// ---------------------------------------------------------------------------
// [SECTION] Construction and loading
// ---------------------------------------------------------------------------

TFreetypeFont::TFreetypeFont() = default;

TFreetypeFont::TFreetypeFont(const std::string& utf8Path) {
  WString path;
  Utf8ToWString(path, utf8Path.c_str());
  LoadFont(path, kDefaultSize, kDefaultColour, TFontEffects::None, 0, 0, TPoint());
}

TFreetypeFont::TFreetypeFont(int lineHeight) : m_lineHeight(lineHeight) {}

TFreetypeFont::~TFreetypeFont() {
  CloseFace();
  ReleaseSharedFile();
  delete m_fallback;
  delete m_alternate;
  m_charMap.Free();
  m_glyphs.Free();
}

void TFreetypeFont::CloseFace() {
  // HarfBuzz's font reads the face, and the face reads the file's bytes:
  // they go in that order, the file last (ReleaseSharedFile).
  if (m_shapingFont != nullptr) hb_font_destroy(m_shapingFont);
  m_shapingFont = nullptr;
  if (m_face != nullptr && IsFreetypeLibraryAlive()) FT_Done_Face(m_face);
  m_face = nullptr;
}

void TFreetypeFont::ReleaseSharedFile() {
  if (m_sharedFile == nullptr) return;
  ReleaseSharedFontFile(m_sharedFile);
  m_sharedFile = nullptr;
}

bool TFreetypeFont::LoadFont(const WString& path, float size, int colour, TFontEffects effects, float borderSize,
                             int borderColour, const TPoint& shadowOffset) {
  m_fontPath = WStringToUtf8(path);
  CloseFace();
  ReleaseSharedFile();
  m_loaded = false;

  if (g_fontFiles == nullptr) g_fontFiles = new std::map<WString, SharedFontFile*>();
  auto found = g_fontFiles->find(path);
  SharedFontFile* record = nullptr;
  if (found == g_fontFiles->end()) {
    record = new SharedFontFile();
    record->references = 1;
    WString normalized = path;
    NormalizePathSeparators(normalized);
    // A file that is not there was named by the load; an empty one is
    // named here.
    if (LoadMemoryFile(record->file, normalized) && record->file.GetSize() == 0 &&
        IsFirstLogOf("font file " + m_fontPath)) {
      LOG_WARN(u"Font file '%s': it is empty", ShownPath(path));
    }
    if (record->file.GetSize() == 0) {
      delete record;
      if (g_fontFiles->empty()) {
        delete g_fontFiles;
        g_fontFiles = nullptr;
      }
      return false;
    }
    (*g_fontFiles)[path] = record;
  } else {
    record = found->second;
    ++record->references;
  }
  m_sharedFile = record;
  m_maxBearing = 0;

  FT_Library library = GetFreetypeLibrary();
  FT_Face face = nullptr;
  if (library == nullptr) {
    ReleaseSharedFile();
    return false;
  }
  const FT_Error error = FT_New_Memory_Face(library, record->file.GetBuffer(), FT_Long(record->file.GetSize()), 0, &face);
  if (error != 0) {
    if (IsFirstLogOf("font file " + m_fontPath)) {
      LOG_WARN(u"Font file '%s': FreeType refuses it (%s)", ShownPath(path), FreetypeErrorText(error));
    }
    ReleaseSharedFile();
    return false;
  }
  CheckFontTables(face, path);
  m_face = face;
  m_loaded = true;

  if (m_page.GetUsedArea() > 0) {
    m_page.Reset();
    m_page.ClearPixels();
  }
  m_page.Reset();

  m_letterSpacing = 0;
  // The size is the font object's: truncated, beyond the int range its
  // nearest end, NaN 0 (FreeType refuses such sizes).
  m_size = SaturatingFloatToInt(size);
  m_textColour = colour;
  m_borderColour = borderColour;
  m_border = HasFlag(effects, TFontEffects::Border);
  m_borderSize = borderSize;
  m_shadow = HasFlag(effects, TFontEffects::Shadow);
  m_shadowX = shadowOffset.x;
  m_shadowY = shadowOffset.y;
  m_fixedMetrics = false;
  FT_Set_Char_Size(m_face, 0, FT_F26Dot6(SaturatingFloatToInt(double(size) * 64.0)), 0, 0);
  ClearTables();
  m_lineHeight = m_size;
  return true;
}

void TFreetypeFont::ReleaseFont() {
  CloseFace();
  ReleaseSharedFile();
  m_loaded = false;
  ClearTables();
  m_page.ReleaseTexture();
  delete m_fallback;
  m_fallback = nullptr;
}

hb_font_t* TFreetypeFont::ShapingFont() {
  if (m_shapingFont == nullptr && m_face != nullptr) m_shapingFont = hb_ft_font_create(m_face, nullptr);
  return m_shapingFont;
}

// ---------------------------------------------------------------------------
// [SECTION] Page policy and settings
// ---------------------------------------------------------------------------

void TFreetypeFont::ClearTables() {
  m_charMap.Clear();
  m_glyphs.Clear();
  std::fill(std::begin(m_asciiGlyphs), std::end(m_asciiGlyphs), nullptr);
  // Their glyphs rendered for this font lie on this font's page.
  for (TFreetypeFont* other : {m_fallback, m_alternate}) {
    if (other != nullptr) {
      other->m_charMap.Clear();
      other->m_glyphs.Clear();
      std::fill(std::begin(other->m_asciiGlyphs), std::end(other->m_asciiGlyphs), nullptr);
    }
  }
}

void TFreetypeFont::Update() {
  if (!m_loaded) return;
  const int64_t limit = int64_t(double(m_page.GetWidth()) * double(m_page.GetHeight()) * 0.9);
  if (m_page.GetUsedArea() > limit || m_resetRequested) {
    m_resetRequested = false;
    m_page.Reset();
    ClearTables();
  }
}

void TFreetypeFont::SetAlternateFont(TFreetypeFont* font) {
  if (font == m_alternate) return;
  delete m_alternate;
  m_alternate = font;
}
