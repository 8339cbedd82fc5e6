// Shared helpers of the text scroll pane tests: a Lua test with a font
// manager holding a bitmap font (glyphs 10 x 12, white blocks), Texts
// objects whose current-language text the test sets, solid pictures
// written as PNG and the graphics entry createTextScrollPane.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "TempFolder.h"
#include "data/TSprite.h"
#include "data/hooks/TextLanguageHooks.h"
#include "lua/api/LuaSystemTables.h"
#include "lua/api/SystemTestSupport.h"
#include "media/fonts/TFontManager.h"
#include "media/pictures/TPictureIO.h"
#include "support/ScopedHooks.h"
#include "ui/widgets/TextScrollPane.h"

namespace lua_test {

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

// The Lua state of TSystemLuaTest with fonts and texts for panes. The
// derived fixture makes the renderer before calling Prepare (bitmap fonts
// load their strip into a texture) and calls Release before it ends.
class TPaneLuaTest : public TSystemLuaTest {
 protected:
  TPaneLuaTest() {
    lua_getglobal(L, "graphics");
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      lua_newtable(L);
    }
    lua_pushcfunction(L, GraphicsCreateTextScrollPane);
    lua_setfield(L, -2, "createTextScrollPane");
    lua_setglobal(L, "graphics");
  }
  ~TPaneLuaTest() override { Release(); }

  // The panes with their pictures, then the fonts: a derived fixture calls
  // it before its renderer goes.
  void Release() {
    CloseLuaState();
    hooks.fonts = nullptr;
    fonts.reset();
  }

  // The font "mono" (glyphs "A" and "B", 10 wide, 12 high, line height 12)
  // known to the font manager, and the global "mono"; the global "nofont"
  // is a font object the manager does not know.
  void Prepare() {
    const WString strip = folder.Path("mono.png");
    ASSERT_TRUE(WritePanePicture(strip, 20, 12, TColor(255, 255, 255, 255), 2));
    mono = game.CreateObject(T::Fonts, game.GetGameObjectRef(), F::GameFontLinks, false);
    mono.SetName(TUtf8Buffer("mono"));
    mono.SetInt(F::FontLetterSpacing, 0);
    mono.SetInt(F::VerticalLetterSpacing, 0);
    mono.SetBool(F::FontTrueTypeFont, false);
    mono.SetSprite(F::FontSprite, TSprite(strip));
    mono.SetRects(F::FontLetters, {TRect(0, 0, 10, 12), TRect(10, 0, 10, 12)});
    mono.SetString(F::FontAlphabet, u"AB");
    mono.SetInt(F::FontSpaceWidth, 10);
    fonts = std::make_unique<TFontManager>();
    fonts->AddFonts({mono});
    ASSERT_NE(fonts->FindFont(mono), nullptr);
    hooks.fonts = fonts.get();
    SetLuaGlobalObject("mono", mono);
    TCorObjRef unknown = game.CreateObject(T::Fonts, game.GetGameObjectRef(), F::GameFontLinks, false);
    SetLuaGlobalObject("nofont", unknown);
  }

  // A Texts object with this current-language text, as the global.
  TCorObjRef Text(const char* global, const WString& text) {
    TCorObjRef object = game.CreateObject(T::Texts, TCorObjRef(), -1, true);
    texts.texts[object.GetKey().objectId] = text;
    SetLuaGlobalObject(global, object);
    return object;
  }

  // The pane of the userdata in the global, or null.
  TextScrollPane* Pane(const char* global) {
    lua_getglobal(L, global);
    auto** slot = static_cast<TextScrollPane**>(luaL_testudata(L, -1, "Corvantine.TextScrollPane"));
    lua_pop(L, 1);
    return slot != nullptr ? *slot : nullptr;
  }

  // A solid picture file and its path as the Lua global.
  void Picture(const char* global, int width, int height, TColor colour) {
    const WString path = folder.Path(std::string(global) + ".png");
    ASSERT_TRUE(WritePanePicture(path, width, height, colour));
    lua_pushstring(L, WStringToUtf8(path).c_str());
    lua_setglobal(L, global);
  }

  TPaneTexts texts;
  TTempFolder folder;
  std::unique_ptr<TFontManager> fonts;
  TCorObjRef mono;

 private:
  TScopedHooks m_texts{&InstallTextLanguageHooks, &texts};
};

}  // namespace lua_test
