// Loading a skin folder: the sheet's pictures and sizes, the named colours,
// the default font and its companion, the description's variants, parts,
// colours and faces with their log lines, descriptions that are missing or
// malformed, reloading, and the text caches a load makes invalid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinTestSupport.h"
#include "base/Paths.h"
#include "media/fonts/SystemFonts.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderTexture.h"
#include "support/LogCapture.h"
#include "ui/skin/SkinDefaultFont.h"
#include "ui/skin/SkinFace.h"
#include "ui/skin/TextCacheSlot.h"

namespace {

using ui_test::SkinTest;
using ui_test::TPixel;
using ui_test::TSkinnedBox;

// Wraps a body in the root element that the loader expects; under another root the same content is
// ignored, as the "another root" case shows.
std::string Plist(const std::string& body) { return "<?xml version=\"1.0\"?>\n<plist>\n" + body + "\n</plist>\n"; }

class SkinLoaderTest : public SkinTest {
 protected:
  // The casts here and in Script make the values unsigned, so that colours with an alpha of 0xFF
  // can be compared with unsigned constants.
  uint32_t Part(const char* name) { return uint32_t(skin.GetPartColor(name)); }
  uint32_t Script(const char* name) { return uint32_t(skin.GetNamedColor(name)); }
  template <class T>
  const T* Face(size_t i) {
    // Null stands for an index past the end as well as for a face of another type, so the tests
    // assert the pointer before they read from it. The face belongs to the skin's list.
    return i < skin.GetFaces().size() ? dynamic_cast<const T*>(skin.GetFaces()[i].get()) : nullptr;
  }
};

// The description is read once from top to bottom. No part counts until a skin matches the
// variant; "1x" is read as 1 and does match. Its part attribute names b, so the part a that
// follows is skipped, b is taken and names c, and c is taken. The last b comes too late, since the
// chain has moved on.
TEST_F(SkinLoaderTest, TheVariantSelectsItsSkinAndItsPartsChainForward) {
  skin.SetVariant(1);
  Load("", Plist(R"(
    <part name="b"><color name="early">#100</color></part>
    <skin id="0" part="a"><color name="zero">#200</color></skin>
    <skin part="b"><color name="noid">#200</color></skin>
    <skin id="1x" part="b"><color name="one">#300</color><color>#300</color></skin>
    <part name="a"><color name="partA">#400</color></part>
    <part><color name="noname">#400</color></part>
    <part name="b" part="c"><color name="partB">#500</color></part>
    <part name="c"><color name="partC">#600</color><color name="short">#ab</color></part>
    <part name="b"><color name="again">#700</color></part>)"));
  // "#300" is doubled to a red of 0x33, which is the lowest byte.
  EXPECT_EQ(Part("one"), 0x000033u);
  EXPECT_EQ(Part("partB"), 0x000055u);
  EXPECT_EQ(Part("partC"), 0x000066u);
  // These stand before the matching skin, belong to another variant, lie outside the chain or,
  // like "short", have text that is no colour. A skipped colour reads as 0.
  for (const char* skipped : {"early", "zero", "noid", "partA", "noname", "again", "short", ""}) {
    EXPECT_EQ(Part(skipped), 0u) << skipped;
  }
}

// The order of the attributes matters. A face starts with its name, then the attribute that tells
// its type, then extras; a sprite starts with src. So "late", with its name last, is malformed,
// and "wrong", with its name first, has src read as an unknown face type.
TEST_F(SkinLoaderTest, FacesOfTheDescription) {
  const std::string sprite = SolidPng("sprite.png", 32, 32, TPixel{1, 2, 3, 255});
  TLogCapture log;
  Load("", Plist(R"(<skin id="0">
    <face name="btn" gradient="#000,#fff" outline="#888"/>
    <face name="blank" gradient="#fff, #fff" topline="#f00" bottomline="accent"/>
    <color name="accent">#0f0</color>
    <face name="flat" solid="accent" bottomline="accent"/>
    <sprite src=")" + sprite + R"(" name="self" x="1" y="2" w="3" h="4"/>
    <sprite name="wrong" src=")" + sprite + R"(" x="1"/>
    <sprite src=")" + sprite + R"(">
      <face name="frame" x="4" y="5" color="#00f"><innerrect x="4" y="4" w="-4" h="-4"/></face>
      <face name="open" x="-2"/>
    </sprite>
    <face solid="#fff" name="late"/>
    <face name="round" circle="#fff"/>
    <face name="odd" solid="#fff" shadow="#000"/>
    <face name="lonely"/>
    <face a="1" solid="#fff"/>
  </skin>)"));
  // The seven are btn, blank, flat, self, frame, open and odd. An unknown extra such as shadow is
  // logged and the face is kept, whereas an unknown type such as circle drops the face.
  ASSERT_EQ(skin.GetFaces().size(), 7u);
  const SkinFaceGradient* btn = Face<SkinFaceGradient>(0);
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->GetName(), "btn");
  EXPECT_TRUE(btn->has_gradient);
  // Both stops have position 0, as the attribute gives colours without positions.
  EXPECT_EQ(btn->stops, (std::vector<GradientStop>{{0x000000u, 0}, {0xFFFFFFu, 0}}));
  EXPECT_TRUE(btn->has_outline);
  EXPECT_EQ(btn->outline_color, 0x888888u);
  const SkinFaceGradient* blank = Face<SkinFaceGradient>(1);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->stops, (std::vector<GradientStop>{{0xFFFFFFu, 0}, {0u, 0}}));  // " #fff" is no colour
  EXPECT_EQ(blank->topline_color, 0x0000FFu);
  EXPECT_EQ(blank->bottomline_color, 0u);  // "accent" was not named yet
  const SkinFaceGradient* flat = Face<SkinFaceGradient>(2);
  ASSERT_NE(flat, nullptr);
  EXPECT_TRUE(flat->has_solid);
  EXPECT_EQ(flat->color, 0x00FF00u);
  // The same name gave 0 for the face before it. Names are looked up while reading, so a colour
  // has to stand above the faces that use it.
  EXPECT_EQ(flat->bottomline_color, 0x00FF00u);
  const SkinFaceSprite* self = Face<SkinFaceSprite>(3);
  ASSERT_NE(self, nullptr);
  EXPECT_EQ(self->GetName(), "self");
  EXPECT_EQ(self->file, sprite);
  EXPECT_EQ(self->source.x, 1.0f);
  EXPECT_EQ(self->source.height, 4.0f);
  EXPECT_EQ(self->color, 0xFFFFFFu);
  // A face inside a sprite element becomes a sprite face of its own. Sizes that are not given are
  // -1, while an inner rectangle that is not given stays 0; negative values in the description are
  // kept as they are.
  const SkinFaceSprite* frame = Face<SkinFaceSprite>(4);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->source.width, -1.0f);  // no w and h
  EXPECT_EQ(frame->source.height, -1.0f);
  EXPECT_EQ(frame->inner.width, -4.0f);
  EXPECT_EQ(frame->color, 0xFF0000u);
  const SkinFaceSprite* open = Face<SkinFaceSprite>(5);
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->source.x, -2.0f);
  EXPECT_EQ(open->inner.width, 0.0f);  // no innerrect
  EXPECT_EQ(Face<SkinFaceGradient>(6)->GetName(), "odd");

  EXPECT_EQ(log.Count("src face type unrecognized"), 1);
  EXPECT_EQ(log.Count("circle face type unrecognized"), 1);
  EXPECT_EQ(log.Count(": shadow unrecognized"), 1);
  EXPECT_EQ(log.Count("skinxml: malformed face node"), 3);  // late, lonely, the nameless one
}

// The two pictures are made alike, but the description names just one of them. After both are
// loaded the same way, the one reference more on its texture is the one the skin holds. Comparing
// the two counts keeps the test independent of how many references a load takes by itself.
TEST_F(SkinLoaderTest, APreloadedFacePictureKeepsItsTexture) {
  const std::string sprite = SolidPng("kept.png", 8, 8, TPixel{9, 9, 9, 255});
  SolidPng("plain.png", 8, 8, TPixel{9, 9, 9, 255});
  Load("", Plist(R"(<skin id="0"><sprite src=")" + sprite + R"("><face name="f" x="0"/></sprite></skin>)"));
  TPictureIO kept;
  kept.LoadFile(CanonicalizePath(MakeWideString(sprite.c_str())), TPictureLoadMode::kCachedTexture);
  TPictureIO plain;
  plain.LoadFile(CanonicalizePath(MakeWideString(folder.Native("plain.png").c_str())), TPictureLoadMode::kCachedTexture);
  ASSERT_NE(kept.GetTexture(), nullptr);
  ASSERT_NE(plain.GetTexture(), nullptr);
  EXPECT_EQ(kept.GetTexture()->GetRefCount(), plain.GetTexture()->GetRefCount() + 1);
}

// Rules under "script" fill the named colours and those under "actionparts" the part colours.
// Colours from the sheet carry an alpha of 0xFF, so "#ff8000" becomes 0xFF0080FF.
TEST_F(SkinLoaderTest, TheSheetGivesNamedColours) {
  Load("script { keyword: #ff8000; comment: #008000; background-color: #101010; broken:; plain: 3px; }"
       "actionparts { speak: #00f; keyword: #fff; background-color: #202020; }",
       Plist(R"(<skin id="0"><color name="speak">#0f0</color></skin>)"));
  EXPECT_EQ(Script("keyword"), 0xFF0080FFu);
  EXPECT_EQ(Script("comment"), 0xFF008000u);
  // The background colour of the script rules is stored under the name "background"; the one of
  // the action parts is not, as the check below shows.
  EXPECT_EQ(Script("background"), 0xFF101010u);
  EXPECT_EQ(Script("broken"), 0u);
  EXPECT_EQ(Script("plain"), 0u);  // no colour
  EXPECT_EQ(Part("keyword"), 0xFFFFFFFFu);
  EXPECT_EQ(Part("background"), 0u);
  // The missing alpha byte shows that this green is the one from the description, which replaced
  // the blue of the sheet.
  EXPECT_EQ(Part("speak"), 0x00FF00u);  // the description's colour comes later
}

TEST_F(SkinLoaderTest, TheGlobalRulesGiveTheDefaultFont) {
  // The file has to be in the skin folder before the load, which opens the font.
  CopyFont("myfont.ttf");
  Load("global { font-family: myfont.ttf; font-size: 15px; }");
  // The reference is kept over the later loads in this test: they change the font behind it and
  // not the object.
  TFreetypeFont& font = SkinDefaultFont();
  EXPECT_TRUE(font.IsLoaded());
  EXPECT_EQ(font.GetFontPath(), Folder() + "myfont.ttf");
  EXPECT_EQ(font.GetSize(), 15);
  EXPECT_TRUE(font.IsSubpixel());
  EXPECT_TRUE(font.IsFixedMetrics());
  EXPECT_EQ(font.GetSubpixelBackground(), 0xFFFFFF);
  EXPECT_EQ(font.GetTextColour(), 0xFFFFFF);
  EXPECT_GT(font.GetCachedGlyphCount(), 60);  // the measuring text's glyphs
  EXPECT_EQ(SkinBoldFont(), nullptr);

  // A DINPro face gets its bold companion.
  CopyFont("DINPro-Light.ttf");
  CopyFont("DINPro-Medium.ttf");
  Load("global { font-family: DINPro-Light.ttf; }");
  ASSERT_NE(SkinBoldFont(), nullptr);
  EXPECT_TRUE(SkinBoldFont()->IsLoaded());
  EXPECT_EQ(SkinBoldFont()->GetFontPath(), Folder() + "DINPro-Medium.ttf");
  // The sheet now gives no size, so the 15 of the load before does not stay and 12 is used.
  EXPECT_EQ(font.GetSize(), 12);
  // A family without ".ttf" is a system font; a companion of an earlier load goes.
  Load("global { font-family: DejaVu Sans Mono; font-size: 11; }");
  EXPECT_EQ(font.GetFontPath(), FindSystemFontFile("DejaVu Sans Mono"));
  EXPECT_EQ(SkinBoldFont(), nullptr);
}

TEST_F(SkinLoaderTest, WithoutASheetTheDefaultFontIsTheSystemsArialAt12) {
  // Calls the loader directly, because Load would write a sheet first.
  LoadSkin(skin, "skin.xml");
  EXPECT_TRUE(g_styleSheet.GetRules().empty());
  EXPECT_EQ(SkinDefaultFont().GetFontPath(), FindSystemFontFile("Arial"));
  EXPECT_EQ(SkinDefaultFont().GetSize(), 12);
  EXPECT_TRUE(skin.GetFaces().empty());
  // Sizes out of range are replaced.
  TLogCapture log;
  // A negative size is logged and replaced by the same 12 that applies when no size is given.
  Load("global { font-size: -4px; }");
  EXPECT_EQ(SkinDefaultFont().GetSize(), 12);
  EXPECT_TRUE(log.Contains("out of range"));
}

// The scale of 1.5 applies to paddings, margins, font sizes and minimum heights: 4 becomes 6, 2
// becomes 3, 12 becomes 18 and 10 becomes 15. Line height, border width and opacity keep the
// sheet's values. The scale is set before the load, during which the default font gets its size.
TEST_F(SkinLoaderTest, SizesAreScaledAndPicturesMadeAbsolute) {
  skin.SetScale(1.5f);
  Load("box { padding: 4px; font-size: 12px; line-height: 20px; min-height: 10; opacity: 0.5; border: 2px solid #fff;"
       " background-image: url(pics/a.png); margin-top: 2; }"
       "global { font-size: 12px; }");
  TSkinnedBox* box = Styled(new TSkinnedBox("box"));
  EXPECT_EQ(box->GetPaddings().left, 6.0f);
  EXPECT_EQ(box->GetPaddings().bottom, 6.0f);
  EXPECT_EQ(box->GetMargins().top, 3.0f);
  EXPECT_EQ(box->GetStyle().font_size, 18.0);
  EXPECT_EQ(box->GetLineHeight(), 20);
  EXPECT_EQ(box->GetStyleMinHeight(), 15);
  EXPECT_EQ(box->GetStyle().opacity, 0.5f);
  EXPECT_EQ(box->GetStyle().border_top_width, 2.0f);
  // A relative picture path is taken from the skin folder. This test makes no such picture, so the
  // path is completed without the file being there.
  EXPECT_EQ(box->GetStyle().background_image,
            WStringToUtf8(CanonicalizePath(MakeWideString((Folder() + "/pics/a.png").c_str()))));
  EXPECT_EQ(SkinDefaultFont().GetSize(), 18);
}

// A missing description and one with another root are passed over without an error, while text
// that cannot be parsed logs one. None of them keeps the default font from being loaded.
TEST_F(SkinLoaderTest, DescriptionsThatCannotBeUsedGiveNoFaces) {
  const std::string face = R"(<skin id="0"><face name="f" solid="#fff"/></skin>)";
  struct TCase {
    const char* name;
    std::string xml;
    bool errorLogged;
  };
  const TCase cases[] = {
      {"missing", "", false},
      {"malformed", "<plist><skin id=\"0\"><face name=\"f\" solid=\"#fff\"/></plist", true},
      {"another root", "<other>" + face + "</other>", false},
      {"unclosed", "<plist><skin id=\"0\">", true},
  };
  for (const TCase& c : cases) {
    Skin fresh;
    // A folder for each case keeps the descriptions apart, and the first case has no file in its
    // folder.
    fresh.SetFolder(Folder() + c.name + "/");
    if (!c.xml.empty()) Write(std::string(c.name) + "/skin.xml", c.xml);
    // Captures errors alone, so that messages of a lower level do not count against the silent
    // cases.
    TLogCapture log(LOG_ERROR);
    LoadSkin(fresh, "skin.xml");
    EXPECT_TRUE(fresh.GetFaces().empty()) << c.name;
    EXPECT_EQ(!log.Text().empty(), c.errorLogged) << c.name << ": " << log.Text();
    EXPECT_TRUE(SkinDefaultFont().IsLoaded()) << c.name;  // the fonts came first
  }
  // An absolute name is opened as given.
  Write("elsewhere/desc.xml", Plist(face));
  LoadSkin(skin, folder.Native("elsewhere/desc.xml"));
  EXPECT_EQ(skin.GetFaces().size(), 1u);
}

// The second description is written to disk but not used: face "f" and colour "c" of the first
// remain, and "g" does not appear. The sheet is read again, which is why the keyword turns from
// red to green.
TEST_F(SkinLoaderTest, ASecondLoadRebuildsFromTheFirstDescription) {
  Load("script { keyword: #f00; } box { background-color: #f00; }",
       Plist(R"(<skin id="0"><face name="f" solid="#fff"/><color name="c">#111</color></skin>)"));
  TSkinnedBox* box = Styled(new TSkinnedBox("box"));
  ASSERT_EQ(skin.GetFaces().size(), 1u);
  // The description is read once; the sheet, its colours and the tables are new.
  Load("script { keyword: #0f0; }", Plist(R"(<skin id="0"><face name="g" solid="#000"/></skin>)"));
  ASSERT_EQ(skin.GetFaces().size(), 1u);
  EXPECT_EQ(skin.GetFaces()[0]->GetName(), "f");
  EXPECT_EQ(Script("keyword"), 0xFF00FF00u);
  EXPECT_EQ(Part("c"), 0x111111u);
  // A widget styled before keeps its look and draws safely.
  const std::vector<ui_test::TDrawnShape> fills =
      ui_test::Fills(Drawn([&] { box->DrawSkin(TRectF(0, 0, 4, 4), TSkinState::Hovered); }));
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].colour[0], 0.99609375f);
}

TEST_F(SkinLoaderTest, ALoadMakesEveryTextCacheInvalid) {
  // The count is taken first and compared relatively, since other slots may exist already. A slot
  // registers itself when it is made and leaves when it is destroyed, hence the inner block and
  // the check after it.
  const int before = RegisteredTextCacheSlotCount();
  // Gives the default font something to draw with before the slots are used.
  Load("");
  {
    TextCacheSlot first;
    TextCacheSlot second;
    EXPECT_EQ(RegisteredTextCacheSlotCount(), before + 2);
    // Drawing with a slot's cache fills it and makes it valid.
    SkinDefaultFont().DrawString(0, 0, "Skin", 1.0f, first.Cache(), true, nullptr);
    SkinDefaultFont().DrawString(0, 20, "Text", 1.0f, second.Cache(), true, nullptr);
    ASSERT_TRUE(first.IsValid());
    ASSERT_TRUE(second.IsValid());
    // A load may change the default font, and text prepared with the old one must not be drawn.
    // The loader reaches the slots through their registration, so the test does not pass them to
    // it.
    Load("");
    EXPECT_FALSE(first.IsValid());
    EXPECT_FALSE(second.IsValid());
    SkinDefaultFont().DrawString(0, 0, "Skin", 1.0f, first.Cache(), true, nullptr);
    EXPECT_TRUE(first.IsValid());  // prepared again with the new font
    // A slot can also be made invalid by hand, without a load.
    second.Invalidate();
    EXPECT_FALSE(second.IsValid());
  }
  EXPECT_EQ(RegisteredTextCacheSlotCount(), before);
}

}  // namespace
