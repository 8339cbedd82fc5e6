// The script editor by its pixels on OpenGL: its background and outline,
// the selection at half opacity over the background, the caret in its
// named colour and a diagnostic's 4-pixel underline, over a text of spaces
// (no glyphs), so every colour can be worked out.
#include <gtest/gtest.h>

#include <string>

#include "media/fonts/TFreetypeFont.h"
#include "render/gl/GLRendererFixture.h"
#include "ui/core/Container.h"
#include "ui/skin/Skin.h"
#include "ui/text/EditorFont.h"
#include "ui/text/ScriptEditor.h"

namespace {

const char kSansPath[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class ScriptEditorPixelsGLTest : public TGLRendererTest {
 protected:
  void SetUp() override {
    TGLRendererTest::SetUp();
    g_skin = &skin;
    ASSERT_TRUE(EditorFont().LoadFont(MakeWideString(kSansPath), 8.0f, 0xFFFFFF, TFontEffects::None, 0, 0, TPoint(0, 0)));
  }
  void TearDown() override {
    EditorFont().ReleaseFont();
    g_skin = nullptr;
    TGLRendererTest::TearDown();
  }

  Skin skin;
};

TEST_F(ScriptEditorPixelsGLTest, BackgroundSelectionCaretAndUnderlineHaveTheirColours) {
  skin.SetNamedColor("background", 0x604020);  // red 0x20, green 0x40, blue 0x60
  skin.SetNamedColor("caret", 0x00FFFF);       // yellow
  Container parent("window");
  auto* editor = new ScriptEditor();
  parent.AppendChild(editor);
  editor->SetBounds(TRectF(0, 0, 62, 60));
  editor->GetSelectionStyle().GetStyle().color = 0x0000FF;  // red
  editor->GetSelectionStyle().GetStyle().opacity = 0.5f;
  editor->Layout();
  editor->SetText("   \n   ");
  editor->Diagnostics() = {{5, 7, 0xFF0000, 1, "bad"}};  // blue, under two spaces of the second row
  editor->RequestFocus();
  editor->Carets()[0] = TextBoxCaret{7, 1, 3, 0};
  editor->GetBlink().Restart();
  ASSERT_EQ(editor->GetRows().size(), 2u);

  const int g = editor->GetGutterWidth();
  const int h = EditorFont().GetLineHeight();
  const int space = EditorFont().GetTextWidth(" ");
  ASSERT_GT(space, 1);
  ASSERT_LT(g + 3 * space, 62);
  Frame([&] {
    g_drawOrigin = TPointF{1, 2};
    editor->Draw();
    g_drawOrigin = TPointF{0, 0};
  });
  const TRgba background{0x20, 0x40, 0x60, 255};
  EXPECT_TRUE(RgbaNear(At(1 + 58, 2 + 50), background, 1));
  EXPECT_TRUE(RgbaNear(At(1, 2 + 30), TRgba{0x11, 0x11, 0x11, 255}, 1)) << "the outline";
  // Half red over the background in the selection (spaces 1 and 2 of row 0).
  EXPECT_TRUE(RgbaNear(At(1 + g + space + space / 2, 2 + h / 2), TRgba{(0x20 + 255) / 2, 0x40 / 2, 0x60 / 2, 255}, 2));
  EXPECT_TRUE(RgbaNear(At(1 + g + space / 2, 2 + h / 2), background, 1)) << "before the selection";
  // The caret after the second row's three spaces.
  EXPECT_TRUE(RgbaNear(At(1 + g + 3 * space, 2 + h + h / 2), TRgba{255, 255, 0, 255}, 1));
  // The underline: the bottom 4 pixels of the second row under its spaces
  // 2 and 3 (rows are drawn 2 pixels down).
  EXPECT_TRUE(RgbaNear(At(1 + g + space + space / 2, 2 + 2 + 2 * h - 2), TRgba{0, 0, 255, 255}, 1));
  EXPECT_TRUE(RgbaNear(At(1 + g + space + space / 2, 2 + 2 + 2 * h - 6), background, 1)) << "above the bar";
}

}  // namespace
