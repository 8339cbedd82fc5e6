// Shared helpers of the text scroll pane tests: a bitmap font (glyphs
// 10 x 12, white blocks) for a font manager, Texts objects whose
// current-language text the test sets, solid pictures written as PNG, and a
// fixture that makes panes in C++ with the fonts it is given.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "base/Paths.h"
#include "data/TSprite.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "support/ScopedHooks.h"
#include "ui/widgets/TextScrollPane.h"

namespace pane_test {

// The current language's text of each Texts object, by object id.
class TPaneTexts : public TTextLanguageHooks {
 public:
  std::map<int32_t, WString> texts;
  WString TextInCurrentLanguage(const TCorObjRef& text) override {
    auto it = texts.find(text.GetKey().objectId);
    return it != texts.end() ? it->second : WString();
  }
  int CurrentLanguageId() override { return 1; }
};

// A picture of one colour, or a strip of glyph cells (a white block inset
// by (2, 1) in each cell) when cells > 0.
inline bool WritePanePicture(const WString& path, int width, int height, TColor colour, int cells = 0) {
  TPictureIO picture;
  picture.SetSize(width, height);
  if (!picture.AllocatePixels(true)) return false;
  picture.SetFlags(picture.GetFlags() | TPictureMEM::kHasAlpha);
  const int cellWidth = cells > 0 ? width / cells : width;
  for (int y = 0; y < height; ++y) {
    uint8_t* at = picture.GetRow(y);
    for (int x = 0; x < width; ++x) {
      const int cx = x % cellWidth;
      const bool on = cells == 0 || (cx >= 2 && cx < cellWidth - 2 && y >= 1 && y < height - 1);
      at = on ? picture.WritePixel(at, colour.r, colour.g, colour.b, colour.a) : picture.WritePixel(at, 0, 0, 0, 0);
    }
  }
  return picture.SaveToFile(path, false);
}

// The fonts, texts and pictures of panes on a game registry.
class TPaneWorld {
 public:
  explicit TPaneWorld(TCorvantineGame& game) : m_game(game) {}

  // The font "mono" (glyphs "A" and "B", 10 wide, 12 high, line height 12)
  // made known to the font manager, and "nofont", a font object the manager
  // does not know. Bitmap fonts load their strip into a texture: the
  // renderer exists before.
  void Prepare(TFontManager& fonts) {
    namespace F = SchemaId;
    namespace T = SchemaTable;
    const WString strip = folder.Path("mono.png");
    ASSERT_TRUE(WritePanePicture(strip, 20, 12, TColor(255, 255, 255, 255), 2));
    mono = m_game.CreateObject(T::Fonts, m_game.GetGameObjectRef(), F::GameFontLinks, false);
    mono.SetName(TUtf8Buffer("mono"));
    mono.SetInt(F::FontLetterSpacing, 0);
    mono.SetInt(F::VerticalLetterSpacing, 0);
    mono.SetBool(F::FontTrueTypeFont, false);
    mono.SetSprite(F::FontSprite, TSprite(strip));
    mono.SetRects(F::FontLetters, {TRect(0, 0, 10, 12), TRect(10, 0, 10, 12)});
    mono.SetString(F::FontAlphabet, u"AB");
    mono.SetInt(F::FontSpaceWidth, 10);
    fonts.AddFonts({mono});
    ASSERT_NE(fonts.FindFont(mono), nullptr);
    nofont = m_game.CreateObject(T::Fonts, m_game.GetGameObjectRef(), F::GameFontLinks, false);
  }

  // A Texts object with this current-language text.
  TCorObjRef Text(const WString& text) {
    TCorObjRef object = m_game.CreateObject(SchemaTable::Texts, TCorObjRef(), -1, true);
    texts.texts[object.GetKey().objectId] = text;
    return object;
  }

  // A solid picture file; its path.
  WString Picture(const char* name, int width, int height, TColor colour) {
    const WString path = folder.Path(std::string(name) + ".png");
    EXPECT_TRUE(WritePanePicture(path, width, height, colour));
    return path;
  }

  TPaneTexts texts;
  TTempFolder folder;
  TCorObjRef mono;
  TCorObjRef nofont;

 private:
  TCorvantineGame& m_game;
  TScopedHooks m_texts{&InstallTextLanguageHooks, &texts};
};

// Panes made in C++ on a registry of the test's own, with a font manager
// given to them. The derived fixture makes the renderer before calling
// Prepare and calls Release before its renderer goes.
class TPaneTest : public testing::Test {
 protected:
  ~TPaneTest() override { Release(); }

  void Prepare() {
    fonts = std::make_unique<TFontManager>();
    s_fonts = fonts.get();
    world.Prepare(*fonts);
  }
  // The panes with their pictures, then the fonts.
  void Release() {
    panes.clear();
    s_fonts = nullptr;
    fonts.reset();
  }

  // A new pane finding its fonts in this fixture's font manager.
  TextScrollPane& MakePane() {
    panes.push_back(std::make_unique<TextScrollPane>([] { return s_fonts; }));
    return *panes.back();
  }
  // What a script's addText hands the pane: the picture path with its
  // separators normalised.
  static void AddText(TextScrollPane& pane, const TCorObjRef& text, const TCorObjRef& font, int32_t colour,
                      int32_t indent, int32_t spacingBefore, const WString& picture = WString(),
                      const TPoint& offset = TPoint(0, 0), int32_t alignment = 0) {
    WString path = picture;
    NormalizePathSeparators(path);
    pane.AddText(text, font, colour, indent, spacingBefore, path, offset, alignment);
  }
  // A named picture of the pane ("scroll", "bg" ...), as a script sets it.
  static void SetPicture(TextScrollPane& pane, const char* name, const WString& path) {
    TPictureIO* picture = pane.PictureByName(name);
    ASSERT_NE(picture, nullptr) << name;
    *picture = TSprite(MakeCanonicalPath(path));
  }

  TCorvantineGame game;
  TPaneWorld world{game};
  std::unique_ptr<TFontManager> fonts;
  std::vector<std::unique_ptr<TextScrollPane>> panes;

 private:
  static inline TFontManager* s_fonts = nullptr;
};

}  // namespace pane_test
