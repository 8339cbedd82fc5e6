// The font manager: adding and selecting fonts, the current font's text
// operations, wrapping a list of lines, and the subtitle message.
#include <gtest/gtest.h>

#include "graphicslib/Matrix.h"
#include "media/GameFontTestSupport.h"
#include "support/FileHelpers.h"

using namespace font_test;

namespace {

class TFontManagerTest : public TGameFontTest {
 protected:
  TMatrix3 identity;
};

}  // namespace

TEST_F(TFontManagerTest, SelectingByIndex) {
  int index = 4;
  manager.SelectFontByIndex(index);
  EXPECT_EQ(index, 4) << "an empty list changes nothing";
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);

  const std::vector<TCorObjRef> objects = {NewBitmapFont("a", u"A", 1), NewBitmapFont("b", u"A", 1),
                                           NewBitmapFont("c", u"A", 1)};
  manager.AddFonts(objects);
  EXPECT_EQ(manager.GetCurrentFont(), nullptr) << "adding selects nothing";
  // An index outside the list wraps around and the corrected value is written back to the caller's
  // variable: with three fonts -1 becomes 2, and 7 becomes 7 - 2 * 3 = 1.
  index = -1;
  manager.SelectFontByIndex(index);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(manager.GetCurrentFont(), manager.GetFonts()[2]);
  index = 7;
  manager.SelectFontByIndex(index);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(manager.GetCurrentFont(), manager.FindFont(objects[1]));
}

TEST_F(TFontManagerTest, SelectingByObject) {
  TCorObjRef known = NewBitmapFont("known", u"A", 1);
  TCorObjRef other = NewBitmapFont("other", u"A", 1);
  manager.AddFonts({known});
  manager.SelectFont(known, false);
  EXPECT_EQ(manager.GetCurrentFont(), manager.FindFont(known));
  EXPECT_EQ(manager.GetLineHeight(), 12);

  // Selecting an object that has no font clears the selection instead of keeping the earlier font.
  // With true as the second argument, as further down, the font is created and selected.
  manager.SelectFont(other, false);
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);
  // The manager sets the size to 0 when no font is selected, which the starting values of 5 make
  // visible.
  TTextSize size{5, 5};
  manager.MeasureText(u"A", size);
  EXPECT_EQ(size.width, 0);
  EXPECT_EQ(size.height, 0);
  EXPECT_EQ(manager.GetLineHeight(), 0);
  const size_t from = renderer.Device().Draws().size();
  manager.DrawText(identity, u"A", 0, TPoint(), 1.0f, false);
  EXPECT_TRUE(DrawsSince(renderer.Device(), from).empty());

  manager.SelectFont(other, true);
  EXPECT_EQ(manager.GetFontCount(), 2);
  EXPECT_EQ(manager.GetCurrentFont(), manager.FindFont(other));
  manager.SelectFont(other, true);
  EXPECT_EQ(manager.GetFontCount(), 2) << "created once";
}

TEST_F(TFontManagerTest, AddingTwiceIndexesTheNewerFonts) {
  const std::vector<TCorObjRef> objects = {NewBitmapFont("a", u"A", 1), NewBitmapFont("b", u"A", 1)};
  manager.AddFonts(objects);
  // Adding the same objects again replaces nothing: the list grows to four, and the lookup now
  // leads to the later two fonts.
  manager.AddFonts(objects);
  EXPECT_EQ(manager.GetFontCount(), 4);
  EXPECT_EQ(manager.FindFont(objects[0]), manager.GetFonts()[2]);
  EXPECT_EQ(manager.FindFont(objects[1]), manager.GetFonts()[3]);
  // The older two fonts are still in the list although the lookup no longer finds them, so the
  // update runs over a list with duplicates.
  manager.UpdateFonts();
}

// Dropping the fonts deletes them all and lets their files go: a font of
// the same file name made afterwards reads the file again, here with other
// content (DejaVu Sans, then DejaVu Sans Mono).
TEST_F(TFontManagerTest, DroppedFontsLetTheirFilesGo) {
  const std::string path = folder.Native("text.ttf");
  // Files held before this test are taken as the base, so the later checks count this font's file
  // alone.
  const int filesBefore = GetSharedFontFileCount();
  ASSERT_TRUE(folder.WriteFile("text.ttf", ReadText(kSansPath)));
  TCorObjRef text = NewFreetypeFont("text", path.c_str(), 30);
  TCorObjRef bitmap = NewBitmapFont("bitmap", u"A", 1);
  manager.AddFonts({text, bitmap});
  manager.SelectFont(text, false);
  TTextSize size;
  manager.MeasureText(u"W", size);
  ASSERT_EQ(size.width, TReferenceFace(kSansPath, 30).Advance('W'));
  ASSERT_EQ(GetSharedFontFileCount(), filesBefore + 1);

  manager.DropFonts();
  EXPECT_EQ(manager.GetFontCount(), 0);
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);
  EXPECT_EQ(manager.FindFont(text), nullptr);
  EXPECT_EQ(manager.FindFont(bitmap), nullptr);
  EXPECT_EQ(GetSharedFontFileCount(), filesBefore);
  // The size still holds the width measured before the drop, so 0 shows that it was reset and no
  // longer comes from the dropped font.
  manager.MeasureText(u"W", size);
  EXPECT_EQ(size.width, 0);

  // The path stays the same while the content changes. A file kept from the first font would still
  // give the width of W in DejaVu Sans, which differs from the one in DejaVu Sans Mono.
  ASSERT_TRUE(folder.WriteFile("text.ttf", ReadText(kMonoPath)));
  manager.AddFonts({text});
  EXPECT_EQ(manager.GetFontCount(), 1);
  manager.SelectFont(text, false);
  ASSERT_NE(manager.GetCurrentFont(), nullptr);
  manager.MeasureText(u"W", size);
  EXPECT_EQ(size.width, TReferenceFace(kMonoPath, 30).Advance('W'));
}

TEST_F(TFontManagerTest, TextThroughTheCurrentFont) {
  TCorObjRef object = NewBitmapFont("t", u"ab", 2);
  manager.AddFonts({object});
  manager.SelectFont(object, false);
  const size_t from = renderer.Device().Draws().size();
  manager.DrawText(identity, u"", 0, TPoint(), 1.0f, false);
  EXPECT_TRUE(DrawsSince(renderer.Device(), from).empty()) << "an empty text draws nothing";

  std::vector<WString> lines = {u"ab", u"aaa bbb", u"b"};
  // The list is changed in place: the parts of a wrapped line take its position, so the order of
  // the text is kept and three lines become four.
  manager.WrapLines(lines, 50);
  EXPECT_EQ(lines, (std::vector<WString>{u"ab", u"aaa", u"bbb", u"b"}));
  TTextSize size;
  manager.MeasureLines(lines, size);
  // The widest line is "aaa" with 30; the four lines have no vertical spacing between them.
  EXPECT_EQ(size.width, 30);
  EXPECT_EQ(size.height, 4 * 12);
  lines.clear();
  manager.WrapText(u"a\nb", lines);
  EXPECT_EQ(lines, (std::vector<WString>{u"a", u"b"}));
}

TEST_F(TFontManagerTest, SubtitlesAreThreeCentredLines) {
  TCorObjRef object = NewFreetypeFont("sub", kMonoPath, 20);
  object.SetInt(F::VerticalLetterSpacing, 5);
  manager.AddFonts({NewBitmapFont("first", u"A", 1), object});
  TCFont& font = *manager.FindFont(object);
  TFreetypeFont& ft = *font.GetFreetypeFont();
  // The pitch includes the vertical spacing set on the object and is the distance between subtitle
  // lines.
  const int pitch = font.GetLineHeight();
  // The scene is being drawn and lines would be kept on screen: not these.
  g_sceneDrawing = true;
  g_textMatrix.assign(9, 0.0f);

  TSignalMessage message;
  message.code = kSignalDrawSubtitle;
  message.text = u"a\n\nbb";
  message.value1 = 60;
  message.value2 = 40;
  // The message names the font by its object's id. Handling it also selects that font, here
  // without any earlier selection.
  message.value3 = object.GetKey().objectId;
  TSignalMessage reply;
  const size_t from = renderer.Device().Draws().size();
  manager.HandleSignal(message, reply);
  EXPECT_EQ(reply.code, kSignalDrawSubtitle);
  EXPECT_EQ(manager.GetCurrentFont(), &font);
  EXPECT_TRUE(g_sceneDrawing) << "restored";
  const std::vector<TRecordedDraw> draws = TriangleDraws(renderer.Device(), from);
  ASSERT_EQ(draws.size(), 2u) << "the empty middle line draws nothing";
  const int a = ft.GetGlyph('a')->advance;
  // Each line's projection is moved to its start: centred on x 60, a pitch apart.
  const struct {
    // "a" is one advance wide and starts half of it left of 60; "bb" is two wide and starts a
    // whole one left. The empty line keeps its place, so the last line lies two pitches below the
    // first.
    int x;
    int y;
  } starts[] = {{60 - a / 2, 40}, {60 - a, 40 + 2 * pitch}};
  for (size_t i = 0; i < 2; ++i) {
    // The largest bearing leads from the top of the line to its baseline. The expected matrix is
    // taken from the renderer itself, and it has to be compared before the next pass moves the
    // projection again.
    renderer->UpdateProjection(float(starts[i].x), float(starts[i].y + ft.GetMaxBearing()));
    const TMatrix4& want = renderer->GetProjection();
    EXPECT_EQ(UniformOf(draws[i], "mvp_mat"), std::vector<float>(want.m, want.m + 16)) << i;
  }
  // The loop has moved the shared projection, so it is put back to the origin.
  renderer->UpdateProjection(0, 0);
}

TEST_F(TFontManagerTest, OtherSignalsAndUnknownFonts) {
  TCorObjRef object = NewBitmapFont("x", u"A", 1);
  manager.AddFonts({object});
  manager.SelectFont(object, false);
  TSignalMessage message;
  message.code = kSignalDrawSubtitle;
  message.text = u"A";
  // No font has this id. The message still gets its reply, but the font selected above is
  // deselected and nothing is drawn.
  message.value3 = 999;
  TSignalMessage reply;
  // A starting value that is neither of the expected replies shows that the handler writes the
  // code itself.
  reply.code = 5;
  const size_t from = renderer.Device().Draws().size();
  manager.HandleSignal(message, reply);
  EXPECT_EQ(reply.code, kSignalDrawSubtitle);
  EXPECT_EQ(manager.GetCurrentFont(), nullptr);
  EXPECT_TRUE(DrawsSince(renderer.Device(), from).empty());

  // A code the manager does not handle sets the reply to 0, replacing the one left by the first
  // message.
  message.code = 8195;
  manager.HandleSignal(message, reply);
  EXPECT_EQ(reply.code, 0);
}
