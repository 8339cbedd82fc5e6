// Helpers of the game-font and font-manager tests: a game registry with font
// objects, bitmap font strips written as PNG by the picture writer, and the
// glyph quads a bitmap text drew.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "media/FontTestSupport.h"
#include "media/fonts/TCFont.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace font_test {

namespace F = SchemaId;
namespace T = SchemaTable;

// A strip of cells of cell.width x cell.height, one per glyph; each cell is
// transparent but for an opaque white block at inset (2, 1) of
// (cell.width - 4) x (cell.height - 2), so trimming moves every glyph by (2, 1).
inline bool WriteGlyphStrip(const WString& path, int cells, TPoint cell) {
  TPictureIO picture;
  picture.SetSize(cells * cell.x, cell.y);
  if (!picture.AllocatePixels(true)) return false;
  picture.SetFlags(picture.GetFlags() | TPictureMEM::kHasAlpha);
  for (int y = 0; y < cell.y; ++y) {
    uint8_t* at = picture.GetRow(y);
    for (int x = 0; x < cells * cell.x; ++x) {
      const int cx = x % cell.x;
      const bool on = cx >= 2 && cx < cell.x - 2 && y >= 1 && y < cell.y - 1;
      at = picture.WritePixel(at, on ? 255 : 0, on ? 255 : 0, on ? 255 : 0, on ? 255 : 0);
    }
  }
  return picture.SaveToFile(path, false);
}

inline std::vector<std::string> LogLines(const TLogCapture& log) {
  static const std::regex stamp(R"(^\d+:\d\d:\d\d\.\d\d\d: )");
  std::vector<std::string> lines = log.Lines();
  for (std::string& line : lines) line = std::regex_replace(line, stamp, "");
  return lines;
}

class TGameFontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(renderer.Initialised());
    ResetTextSettings();
  }
  void TearDown() override { ResetTextSettings(); }

  TCorObjRef NewFont(const char* name) {
    TCorObjRef font = game.CreateObject(T::Fonts, game.GetGameObjectRef(), F::GameFontLinks, false);
    font.SetName(TUtf8Buffer(name));
    // New font objects start with the editor's spacing of -4.
    font.SetInt(F::FontLetterSpacing, 0);
    font.SetInt(F::VerticalLetterSpacing, 0);
    return font;
  }
  // A FreeType font object of the file at a size.
  TCorObjRef NewFreetypeFont(const char* name, const char* path, float size) {
    TCorObjRef font = NewFont(name);
    font.SetBool(F::FontTrueTypeFont, true);
    font.SetPath(F::FontTrueTypeFontPath, Wide(path));
    font.SetFloat(F::FontSize, size);
    font.SetInt(F::FontColor, 0xFFFFFF);
    font.SetBool(F::FontBorder, false);
    font.SetBool(F::FontShadow, false);
    return font;
  }
  // A bitmap font object: the alphabet's glyphs in cells of the strip, one
  // rectangle per cell, each advancing by the cell width.
  TCorObjRef NewBitmapFont(const char* name, const WString& alphabet, int rectangles, TPoint cell = TPoint(10, 12),
                           int spaceWidth = 10) {
    const WString path = folder.Path(std::string(name) + ".png");
    EXPECT_TRUE(WriteGlyphStrip(path, std::max(rectangles, 1), cell));
    TCorObjRef font = NewFont(name);
    font.SetBool(F::FontTrueTypeFont, false);
    font.SetSprite(F::FontSprite, TSprite(path));
    std::vector<TRect> rects;
    for (int i = 0; i < rectangles; ++i) rects.emplace_back(i * cell.x, 0, cell.x, cell.y);
    font.SetRects(F::FontLetters, rects);
    font.SetString(F::FontAlphabet, alphabet);
    font.SetInt(F::FontSpaceWidth, spaceWidth);
    return font;
  }

  TRecordingRenderer renderer;
  TPlayerActiveScope noFallback{true};
  TTempFolder folder;
  TCorvantineGame game;
  TFontManager manager;
};

// The batched bitmap glyph quads drawn since `from`: their top-left corners.
inline std::vector<std::pair<float, float>> GlyphCorners(const TGraphicsSubSystemRecording& device, size_t from) {
  std::vector<std::pair<float, float>> corners;
  for (const TRecordedDraw& d : TriangleDraws(device, from)) {
    const std::vector<float> p = QuadPositions(d, 16);
    for (size_t q = 0; q + 7 < p.size(); q += 8) corners.emplace_back(p[q], p[q + 1]);
  }
  return corners;
}

}  // namespace font_test
