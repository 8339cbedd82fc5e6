// FreeType fonts: font files shared by path, reloads, the atlas page and its
// emptying, glyph images in their three modes, line height and bearings,
// the synthetic space, missing characters, the fallback font, and the
// warnings about wrecked font tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "base/ByteOrder.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "media/FontTestSupport.h"
#include "support/FileHelpers.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace font_test;

namespace {

class TFreetypeFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.Initialised());
    ResetTextSettings();
  }
  void TearDown() override { ResetTextSettings(); }

  // The RGBA texel (x, y) of a font's page as uploaded.
  static const uint8_t* Texel(TFreetypeFont& font, int x, int y) {
    auto* texture = static_cast<TRecordingTexture*>(font.GetPage().GetTexture());
    return texture->Pixels().data() + (size_t(y) * size_t(texture->m_width) + size_t(x)) * 4;
  }

  TRecordingRenderer renderer;
  TPlayerActiveScope noFallback{true};
};

}  // namespace

TEST_F(TFreetypeFontTest, FontsOfOnePathShareOneFile) {
  const WString path = Wide(kSansPath);
  auto first = std::make_unique<TFreetypeFont>();
  auto second = std::make_unique<TFreetypeFont>();
  ASSERT_TRUE(LoadPlain(*first, kSansPath, 30));
  ASSERT_TRUE(LoadPlain(*second, kSansPath, 20));
  EXPECT_EQ(GetSharedFontFileReferences(path), 2);
  EXPECT_EQ(GetSharedFontFileCount(), 1);

  // Another spelling of the same file is another file.
  TFreetypeFont backslashed;
  ASSERT_TRUE(backslashed.LoadFont(u"\\usr\\share\\fonts\\truetype\\dejavu\\DejaVuSans.ttf", 30, 0xFFFFFF,
                                   TFontEffects::None, 0, 0, TPoint()));
  EXPECT_EQ(GetSharedFontFileCount(), 2);
  backslashed.ReleaseFont();
  EXPECT_EQ(GetSharedFontFileCount(), 1);

  first->DrawString(0, 0, "Hi", 1.0f, nullptr, false, nullptr);
  EXPECT_TRUE(HasTextDrawingResources());
  first.reset();
  EXPECT_EQ(GetSharedFontFileReferences(path), 1);
  EXPECT_GT(second->GetTextWidth("Hi"), 0) << "the other font keeps working";
  second.reset();
  EXPECT_EQ(GetSharedFontFileCount(), 0);
  EXPECT_FALSE(HasTextDrawingResources()) << "no font file left: the drawing buffers go";
}

TEST_F(TFreetypeFontTest, AReloadStartsEmpty) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  font.SetLetterSpacing(4);
  font.GetTextWidth("Hello |");
  font.SetFixedMetrics(true);
  EXPECT_GT(font.GetCachedGlyphCount(), 0);
  EXPECT_GT(font.GetLineHeight(), 30) << "the bar is taller than the size";
  EXPECT_GT(font.GetPage().GetUsedArea(), 0);

  ASSERT_TRUE(LoadPlain(font, kSansPath, 24));
  EXPECT_EQ(font.GetCachedGlyphCount(), 0);
  EXPECT_EQ(font.GetLetterSpacing(), 0);
  EXPECT_EQ(font.GetLineHeight(), 24);
  EXPECT_EQ(font.GetMaxBearing(), 0);
  EXPECT_FALSE(font.IsFixedMetrics());
  EXPECT_EQ(font.GetPage().GetUsedArea(), 0);
  const uint8_t* texel = Texel(font, 1, 1);
  EXPECT_EQ(texel[3], 0) << "the old glyph pixels are erased";
}

TEST_F(TFreetypeFontTest, AMissingFileLoadsNothing) {
  TFreetypeFont font;
  EXPECT_FALSE(LoadPlain(font, "/no/such/font.ttf", 30));
  EXPECT_FALSE(font.IsLoaded());
  EXPECT_EQ(GetSharedFontFileCount(), 0);
  EXPECT_EQ(font.GetTextWidth("abc"), 0);
  EXPECT_EQ(font.GetGlyph('a')->glyphIndex, -1);
  EXPECT_EQ(font.GetLineHeight(), 30);
  const size_t before = renderer.Device().Draws().size();
  font.DrawString(0, 0, "abc", 1.0f, nullptr, false, nullptr);
  EXPECT_EQ(renderer.Device().Draws().size(), before);

  // Bytes FreeType cannot open give their file back.
  TTempFolder folder;
  ASSERT_TRUE(folder.WriteFile("bogus.ttf", "not a font at all"));
  EXPECT_FALSE(font.LoadFont(folder.Path("bogus.ttf"), 30, 0xFFFFFF, TFontEffects::None, 0, 0, TPoint()));
  EXPECT_EQ(GetSharedFontFileCount(), 0);
}

TEST_F(TFreetypeFontTest, UpdateEmptiesAFullPage) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  font.GetGlyph('a');
  TSpritePartTexture& page = font.GetPage();
  ASSERT_EQ(page.GetWidth(), 1024);
  const std::vector<uint8_t> image(100 * 100 * 4, 255);
  const int64_t used = page.GetUsedArea();
  // 101 x 101 per image with its spare row and column.
  int images = int((943718 - used) / 10201);
  for (int i = 0; i < images; ++i) ASSERT_GT(page.AddImage(100, 100, image.data()).width, 0);
  ASSERT_LE(page.GetUsedArea(), 943718);
  font.Update();
  EXPECT_GT(font.GetCachedGlyphCount(), 0) << "at 943718 or below the page stays";
  ASSERT_GT(page.AddImage(100, 100, image.data()).width, 0);
  ASSERT_GT(page.GetUsedArea(), 943718);
  font.Update();
  EXPECT_EQ(font.GetCachedGlyphCount(), 0);
  EXPECT_EQ(page.GetUsedArea(), 0);
}

TEST_F(TFreetypeFontTest, PagePlacesTheSpareRowAndColumn) {
  TSpritePartTexture page;
  page.Create(1024, 1024);
  const std::vector<uint8_t> big(size_t(1024) * 1024 * 4, 7);
  const TRectF r = page.AddImage(1023, 1023, big.data());
  EXPECT_EQ(r.width, 1023);
  EXPECT_EQ(r.height, 1023);
  EXPECT_EQ(page.GetUsedArea(), 1024 * 1024);
  page.Reset();
  EXPECT_EQ(page.AddImage(1024, 1, big.data()).width, 0) << "1024 wide never fits with its gap";
  EXPECT_EQ(page.GetUsedArea(), 0);
}

// The texture holds the rows in use: it starts 128 rows tall and doubles
// when an image lands below, keeping what it holds; the rows it gains are
// zero, and vertices into the page are stale.
TEST_F(TFreetypeFontTest, PageTextureGrowsWithTheRowsInUse) {
  TSpritePartTexture page;
  page.Create(1024, 1024);
  auto* texture = static_cast<TRecordingTexture*>(page.GetTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(page.GetTextureHeight(), TSpritePartTexture::kFirstTextureRows);
  EXPECT_EQ(texture->m_height, 128);
  auto texel = [&](int x, int y) { return texture->Pixels()[(size_t(y) * 1024 + size_t(x)) * 4]; };

  const std::vector<uint8_t> top(size_t(1000) * 120 * 4, 9);
  ASSERT_EQ(page.AddImage(1000, 120, top.data()).y, 0);
  EXPECT_EQ(page.GetTextureHeight(), 128) << "121 rows with the spare one";
  const uint32_t generation = page.GetGeneration();

  // Below the first image: rows 121 to 420 and the spare one.
  const std::vector<uint8_t> below(size_t(50) * 300 * 4, 5);
  const TRectF r = page.AddImage(50, 300, below.data());
  ASSERT_EQ(r.y, 121);
  EXPECT_EQ(page.GetTextureHeight(), 512);
  EXPECT_EQ(texture->m_height, 512);
  EXPECT_NE(page.GetGeneration(), generation);
  ASSERT_EQ(texture->Pixels().size(), size_t(1024) * 512 * 4);
  EXPECT_EQ(texel(0, 0), 9) << "the first image is kept";
  EXPECT_EQ(texel(999, 119), 9);
  EXPECT_EQ(texel(0, 121), 5);
  EXPECT_EQ(texel(49, 420), 5);
  EXPECT_EQ(texel(500, 300), 0) << "new rows are zero";
  EXPECT_EQ(texel(0, 421), 0) << "so is the spare row";

  // To the page's full height, and no further.
  const std::vector<uint8_t> tall(size_t(10) * 600 * 4, 3);
  ASSERT_GT(page.AddImage(10, 600, tall.data()).width, 0);
  EXPECT_EQ(page.GetTextureHeight(), 1024);
  EXPECT_EQ(texel(0, 0), 9);
  EXPECT_EQ(texel(0, 121), 5);
  // Emptied and cleared, it stays as tall.
  page.Reset();
  page.ClearPixels();
  EXPECT_EQ(page.GetTextureHeight(), 1024);
  EXPECT_EQ(texel(0, 0), 0);

  // A page no taller than the first rows is whole from the start.
  TSpritePartTexture small;
  small.Create(256, 64);
  EXPECT_EQ(small.GetTextureHeight(), 64);
  const std::vector<uint8_t> full(size_t(255) * 63 * 4, 1);
  EXPECT_GT(small.AddImage(255, 63, full.data()).width, 0);
  EXPECT_EQ(small.GetTextureHeight(), 64);
}

// Glyphs measured before any draw make no device texture: the page's first
// draw makes it, with every image packed before, grown as they needed.
TEST_F(TFreetypeFontTest, APageMakesItsTextureAtItsFirstDraw) {
  const int textures = renderer.Device().CountCalls(TGraphicsCall::CreateTexture);
  TSpritePartTexture page;
  page.Create(256, 512);
  const std::vector<uint8_t> top(size_t(100) * 100 * 4, 7);
  const std::vector<uint8_t> below(size_t(200) * 100 * 4, 4);
  ASSERT_EQ(page.AddImage(100, 100, top.data()).y, 0);
  ASSERT_EQ(page.AddImage(200, 100, below.data()).y, 101);
  const std::vector<uint8_t> exact(size_t(8) * 8 * 4, 2);
  EXPECT_EQ(page.AddImageExact(8, 8, exact.data()).width, 8);
  EXPECT_EQ(page.GetTextureHeight(), 256) << "the rows in use, as if it were made";
  EXPECT_EQ(renderer.Device().CountCalls(TGraphicsCall::CreateTexture), textures);

  page.Bind();
  EXPECT_EQ(renderer.Device().CountCalls(TGraphicsCall::CreateTexture), textures + 1);
  auto* texture = static_cast<TRecordingTexture*>(page.GetTexture());
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->m_height, 256);
  auto texel = [&](int x, int y) { return texture->Pixels()[(size_t(y) * 256 + size_t(x)) * 4]; };
  EXPECT_EQ(texel(0, 0), 7);
  EXPECT_EQ(texel(99, 99), 7);
  EXPECT_EQ(texel(0, 101), 4);
  EXPECT_EQ(texel(199, 200), 4);
  EXPECT_EQ(texel(220, 250), 0);

  // Made, it takes uploads as before.
  const std::vector<uint8_t> more(size_t(10) * 10 * 4, 9);
  const TRectF r = page.AddImage(10, 10, more.data());
  ASSERT_GT(r.width, 0);
  EXPECT_EQ(texel(int(r.x), int(r.y)), 9);
  EXPECT_EQ(page.GetTexture(), texture);
  EXPECT_EQ(renderer.Device().CountCalls(TGraphicsCall::CreateTexture), textures + 1);

  // Cleared and released before any draw, a page makes nothing.
  TSpritePartTexture unused;
  unused.Create(64, 64);
  unused.ClearPixels();
  unused.ReleaseTexture();
  EXPECT_EQ(unused.GetTextureHeight(), 0);
  EXPECT_EQ(unused.GetTexture(), nullptr);
  EXPECT_EQ(renderer.Device().CountCalls(TGraphicsCall::CreateTexture), textures + 1);
}

TEST_F(TFreetypeFontTest, AGlyphTooWideForThePageAsksForAResetEachTime) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 1300));
  const TGlyphInfo dash = *font.GetGlyph(0x2014);  // em dash: about one em wide
  ASSERT_GE(dash.x1 - dash.x0, 1024);
  EXPECT_EQ(dash.x0, 0) << "recorded at the page origin with its own size";
  EXPECT_EQ(dash.y0, 0);
  EXPECT_TRUE(font.IsResetRequested());
  font.Update();
  EXPECT_FALSE(font.IsResetRequested());
  font.GetGlyph(0x2014);
  EXPECT_TRUE(font.IsResetRequested());
}

TEST_F(TFreetypeFontTest, PlainGlyphsAreWhiteCoverageBottomUp) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  TReferenceFace reference(kSansPath, 30);
  int width = 0;
  int rows = 0;
  const std::vector<uint8_t> coverage = reference.Bitmap('A', FT_RENDER_MODE_NORMAL, width, rows);
  const TGlyphInfo a = *font.GetGlyph('A');
  ASSERT_EQ(a.x1 - a.x0, width);
  ASSERT_EQ(a.y1 - a.y0, rows);
  EXPECT_EQ(a.advance, reference.Advance('A'));
  EXPECT_EQ(a.bearingY, int(reference.Face()->glyph->metrics.horiBearingY / 64));
  for (int r = 0; r < rows; ++r) {
    for (int j = 0; j < width; ++j) {
      const uint8_t s = coverage[size_t(r * width + j)];
      const uint8_t* t = Texel(font, a.x0 + j, a.y1 - 1 - r);
      ASSERT_EQ((std::vector<int>{t[0], t[1], t[2], t[3]}), (std::vector<int>{s, s, s, s})) << r << "," << j;
    }
  }
  EXPECT_EQ(font.GetMaxBearing(), a.bearingY);
}

TEST_F(TFreetypeFontTest, SubpixelGlyphsKeepTheirThreeCoverages) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  font.SetSubpixel(true);
  TReferenceFace reference(kSansPath, 30);
  int bytes = 0;
  int rows = 0;
  const std::vector<uint8_t> lcd = reference.Bitmap('W', FT_RENDER_MODE_LCD, bytes, rows);
  const TGlyphInfo w = *font.GetGlyph('W');
  ASSERT_EQ(w.x1 - w.x0, bytes / 3) << "three bytes a pixel";
  for (int r = 0; r < rows; ++r) {
    for (int j = 0; j < bytes / 3; ++j) {
      const uint8_t* s = &lcd[size_t(r * bytes + 3 * j)];
      const uint8_t* t = Texel(font, w.x0 + j, w.y1 - 1 - r);
      ASSERT_EQ((std::vector<int>{t[0], t[1], t[2], t[3]}),
                (std::vector<int>{s[0], s[1], s[2], (s[0] + s[1] + s[2]) / 3}));
    }
  }
}

TEST_F(TFreetypeFontTest, BorderGlyphsHoldFillAndBorder) {
  TFreetypeFont font;
  ASSERT_TRUE(font.LoadFont(Wide(kSansPath), 30, 0xFFFFFF, TFontEffects::Border, 2.0f, 0x0000FF, TPoint()));
  const TGlyphInfo o = *font.GetGlyph('O');
  const int w = o.x1 - o.x0;
  const int h = o.y1 - o.y0;
  TReferenceFace reference(kSansPath, 30);
  int plainWidth = 0;
  int plainRows = 0;
  reference.Bitmap('O', FT_RENDER_MODE_NORMAL, plainWidth, plainRows);
  EXPECT_GT(w, plainWidth) << "the border widens the image";
  EXPECT_GT(h, plainRows);
  int border = 0;
  int fill = 0;
  for (int y = o.y0; y < o.y1; ++y) {
    for (int x = o.x0; x < o.x1; ++x) {
      const uint8_t* t = Texel(font, x, y);
      ASSERT_EQ(t[2], 0);
      ASSERT_GE(t[3], t[0]) << "alpha is at least the fill";
      border += t[1] == 255;
      fill += t[0] == 255 && t[1] == 0;
    }
  }
  EXPECT_GT(border, 0);
  EXPECT_GT(fill, 0);
  // The middle of the ring's stroke is fill, its centre is empty.
  EXPECT_EQ(Texel(font, o.x0 + w / 2, o.y0 + h / 2)[3], 0);

  // A glyph of h rows taller than the line raises the line height to h + 1.
  const TGlyphInfo bar = *font.GetGlyph('|');
  ASSERT_GE(bar.y1 - bar.y0, 30);
  EXPECT_EQ(font.GetLineHeight(), bar.y1 - bar.y0 + 1);
  // Spaces have no outline: 30 / 4.2 = 7.
  EXPECT_EQ(font.GetGlyph(' ')->advance, 7);
  font.SetFixedMetrics(true);
  const int height = font.GetLineHeight();
  font.GetGlyph(0x2588);  // full block, taller than every letter
  EXPECT_EQ(font.GetLineHeight(), height) << "fixed metrics no longer grow";
}

TEST_F(TFreetypeFontTest, SpacesAndTabsOfPlainFonts) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  TReferenceFace reference(kSansPath, 30);
  EXPECT_EQ(font.GetGlyph(' ')->advance, reference.Advance(' '));
  // DejaVu maps no tab; without a fallback it is the empty glyph.
  EXPECT_EQ(font.GetGlyph('\t')->glyphIndex, -1);
  EXPECT_EQ(font.GetGlyph('\n')->advance, 0);
}

// A tab whose glyph does not advance is as wide as two spaces and the letter
// spacing; a space whose glyph does not advance is size / 4.2 and the
// spacing. A glyph that advances keeps its own advance. Texts with a tab
// measure by it, whichever of the two is asked for first.
TEST_F(TFreetypeFontTest, TheTabIsTwoSpacesUnlessItsGlyphAdvances) {
  struct Case {
    const char* what;
    const char* path;
    int spacing;
    bool spaceFirst;
    int space, tab;
  } cases[] = {
      {"no advances", kTabZeroPath, 0, false, 7, 14},
      {"no advances, the space first", kTabZeroPath, 0, true, 7, 14},
      {"no advances, spacing 2", kTabZeroPath, 2, false, 9, 20},
      {"own advances", kTabWidePath, 0, false, 9, 24},
      {"own advances, spacing 2", kTabWidePath, 2, true, 9, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TFreetypeFont font;
    ASSERT_TRUE(LoadPlain(font, c.path, 30));
    font.SetLetterSpacing(c.spacing);
    if (c.spaceFirst) { EXPECT_EQ(font.GetGlyph(' ')->advance, c.space); }
    EXPECT_EQ(font.GetGlyph('\t')->advance, c.tab);
    EXPECT_EQ(font.GetGlyph(' ')->advance, c.space);
    EXPECT_EQ(font.GetGlyph('a')->advance, 15);
    EXPECT_EQ(font.GetTextWidth("a\tb"), 15 + c.tab + 15 + 3 * c.spacing);
    EXPECT_EQ(font.GetTextWidth("\t\t"), 2 * (c.tab + c.spacing));
    EXPECT_EQ(font.GetTextWidth("a \tb\nab"), 15 + c.space + c.tab + 15 + 4 * c.spacing);
  }
}

TEST_F(TFreetypeFontTest, MissingCharactersStayMissing) {
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 30));
  for (int i = 0; i < 2; ++i) {
    const TGlyphInfo* g = font.GetGlyph(0x4E00);
    EXPECT_EQ(g->glyphIndex, -1);
    EXPECT_EQ(g->advance, 0);
    EXPECT_EQ(g->x1, 0);
  }
  EXPECT_EQ(font.GetFallbackFont(), nullptr) << "no fallback while the player is active";
}

TEST_F(TFreetypeFontTest, TheFallbackIsMadeWhileThePlayerIsNotActive) {
  TPlayerActiveScope inactive(false);
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kMonoPath, 30));
  // A character DejaVu Sans has and the monospaced face lacks.
  const uint32_t missing = 0x01C4;  // Latin capital DZ with caron
  TReferenceFace mono(kMonoPath, 30);
  ASSERT_EQ(FT_Get_Char_Index(mono.Face(), missing), 0u);
  const TGlyphInfo g = *font.GetGlyph(missing);
  ASSERT_NE(font.GetFallbackFont(), nullptr);
  EXPECT_TRUE(font.GetFallbackFont()->IsLoaded()) << "fontconfig's stand-in for the fallback names";
  EXPECT_GT(g.advance, 0);
  EXPECT_GT(g.x1 - g.x0, 0);
  // The fallback's glyph is kept apart from the face's glyphs.
  EXPECT_EQ(font.GetGlyph('A')->advance, mono.Advance('A'));
  font.Update();
  EXPECT_EQ(font.GetGlyph(missing)->advance, g.advance) << "asked again after the tables were emptied";
}

// DejaVu Sans with one table wrecked (every byte 0xFF, or its length cut to
// 2 in the table directory): what FreeType or HarfBuzz refuse, or what the
// tables then disagree on, gets one warning naming the file and the table;
// a file FreeType cannot open at all gets its reason.
TEST_F(TFreetypeFontTest, WreckedFontTablesAreWarnedAboutOnce) {
  enum TWreck { kFilled, kCut };
  const struct {
    const char* table;
    TWreck wreck;
    const char* warning;
  } cases[] = {
      {"cmap", kFilled, "FreeType refuses its cmap table; characters find glyphs by their names only"},
      {"cmap", kCut, "FreeType refuses its cmap table"},
      {"glyf", kFilled, "FreeType cannot load glyph "},
      {"glyf", kCut, "its loca table places glyphs beyond the glyf table; those glyphs are empty"},
      {"loca", kFilled, "its loca table places glyphs beyond the glyf table"},
      {"loca", kCut, "its loca table holds fewer glyphs than maxp counts"},
      {"hmtx", kCut, "its hmtx table is shorter than hhea says; the advances read as 0"},
      {"maxp", kFilled, "its loca table holds fewer glyphs than maxp counts"},
      {"kern", kFilled, "FreeType refuses its kern table; texts are not kerned"},
      {"kern", kCut, "FreeType refuses its kern table"},
      {"GSUB", kCut, "HarfBuzz refuses its GSUB table; joined scripts and ligatures are not shaped"},
      {"GSUB", kFilled, "HarfBuzz refuses its GSUB table; joined scripts and ligatures are not shaped"},
      {"hmtx", kFilled, "its hmtx table gives advances above the largest that hhea names; texts are spread apart"},
      {"head", kFilled, "': FreeType refuses it (broken table)"},
      {"head", kCut, "': FreeType refuses it (unknown file format)"},
  };
  const std::string original = ReadText(kSansPath);
  ASSERT_GT(original.size(), 12u);
  TTempFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + (c.wreck == kFilled ? " filled" : " cut"));
    std::string bytes = original;
    const auto at = [&](size_t offset) { return reinterpret_cast<uint8_t*>(bytes.data()) + offset; };
    const unsigned tables = LoadBE16(at(4));
    bool found = false;
    for (unsigned i = 0; i < tables && !found; ++i) {
      uint8_t* entry = at(12 + 16 * i);
      if (std::string(reinterpret_cast<char*>(entry), 4) != c.table) continue;
      found = true;
      if (c.wreck == kFilled) {
        std::fill(at(LoadBE32(entry + 8)), at(LoadBE32(entry + 8) + LoadBE32(entry + 12)), 0xFF);
      } else {
        StoreBE32(entry + 12, 2);
      }
    }
    ASSERT_TRUE(found);
    const std::string name = std::string("wrecked-") + c.table + (c.wreck == kFilled ? "-filled" : "-cut") + ".ttf";
    ASSERT_TRUE(folder.WriteFile(name, bytes));
    TLogCapture log;
    for (int load = 0; load < 2; ++load) {
      TFreetypeFont font;
      if (LoadPlain(font, WStringToUtf8(folder.Path(name)).c_str(), 20)) {
        font.GetTextWidth("AV To fi");
        font.GetTextWidth(kArabic1);
      }
    }
    EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("Font file '" + WStringToUtf8(folder.Path(name)) + "': ")) << log.Text();
  }
  // An empty file is named once too.
  {
    ASSERT_TRUE(folder.WriteFile("empty.ttf", ""));
    TLogCapture log;
    for (int load = 0; load < 2; ++load) {
      TFreetypeFont font;
      EXPECT_FALSE(LoadPlain(font, WStringToUtf8(folder.Path("empty.ttf")).c_str(), 20));
    }
    EXPECT_EQ(log.Lines().size(), 1u) << log.Text();
    EXPECT_EQ(log.Count("Font file '" + WStringToUtf8(folder.Path("empty.ttf")) + "': it is empty"), 1) << log.Text();
  }
  // The sound file warns about nothing.
  TLogCapture log;
  TFreetypeFont font;
  ASSERT_TRUE(LoadPlain(font, kSansPath, 20));
  font.GetTextWidth("AV To fi");
  font.GetTextWidth(kArabic1);
  EXPECT_FALSE(log.Contains("Font file")) << log.Text();
}
