// What the dialog choice box and interfaces draw, on the recording device:
// their pictures through the renderer (places, opacity) and their lines
// through the fonts.

#include <gtest/gtest.h>

#include <vector>

#include "RunningGame.h"
#include "runtime/PlaybackTestSupport.h"
#include "runtime/TGInterface.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TextLanguages.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/EntityFrameUpdate.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace {

using namespace playback_test;

class PlaybackDrawingTest : public TGameTest {
 protected:
  void SetUp() override {
    TGameTest::SetUp();
    InstallEntityCallbacks();
    control.SetGameRegistry(&game);
    for (auto [name, w, h] : {std::tuple{"back.png", 40, 30}, {"up.png", 8, 4}, {"up2.png", 6, 4},
                              {"down.png", 8, 5}, {"down2.png", 6, 5}}) {
      ASSERT_TRUE(WritePng(folder.Path(name), w, h));
    }
    r->BeginFrame(false, 0);
  }
  void TearDown() override { r->Present(); }

  TSprite Sprite(const char* name, const TPoint& position) {
    TSprite sprite(folder.Path(name));
    sprite.SetPosition(position);
    return sprite;
  }
  // The draws of the call, and the top-left and bottom-right corner of each
  // textured quad.
  template <class F>
  std::vector<TRecordedDraw> Drawn(F&& call) {
    const size_t from = r.Device().Draws().size();
    call();
    return DrawsSince(r.Device(), from);
  }
  static std::vector<float> Corners(const TRecordedDraw& draw) {
    const std::vector<float> v = VertexFloats(draw);
    return {v[0], v[1], v[8], v[9]};
  }

  TTempFolder folder{"corv-drawing"};
  TRecordingRenderer r;
  TRunningGame control;
};

// The background, then the visible lines with their fonts, then only the
// arrows that can scroll, each active while the cursor is over it.
TEST_F(PlaybackDrawingTest, TheDialogBoxDrawsItsPicturesAndLines) {
  TFixedFont fonts;
  TCorObjRef language = New(T::Languages);
  ResetTextLanguages();
  SetCurrentLanguage(language);
  TCorObjRef hero = New(T::Characters);
  Game().SetLink(F::GameCurrentCharacter, hero, false);
  TCorObjRef font = New(T::Fonts);
  fonts.loaded.push_back(font);
  hero.SetLink(F::CharacterInactiveDialogFont, font, false);
  hero.SetLink(F::CharacterActiveDialogFont, font, false);
  hero.SetRect(F::CharacterDialogArea, TRect(0, 0, 64, 15));
  hero.SetSprite(F::CharacterDialogSprite, Sprite("back.png", TPoint(2, 3)));
  hero.SetSprite(F::CharacterDialogActiveScrollUp, Sprite("up.png", TPoint(50, 0)));
  hero.SetSprite(F::CharacterDialogInactiveScrollUp, Sprite("up2.png", TPoint(50, 0)));
  hero.SetSprite(F::CharacterDialogActiveScrollDown, Sprite("down.png", TPoint(50, 20)));
  hero.SetSprite(F::CharacterDialogInactiveScrollDown, Sprite("down2.png", TPoint(50, 20)));
  TCorObjRef dialog = New(T::Dialogs);
  for (const char* text : {"One", "Two"}) {
    TCorObjRef part = New(T::DialogParts, dialog, F::DialogDialogParts);
    TTextEntry entry;
    entry.text = TUtf8Buffer(text);
    entry.languageId = language.GetKey().objectId;
    part.GetLink(F::DialogPartText).SetTexts(F::TextTextLanguages, {entry});
    part.SetBool(F::DialogPartAvailable, true);
  }
  control.Texts().StartDialog(dialog);
  TDialogBox& box = control.Texts().GetDialogBox();

  std::vector<TRecordedDraw> d = Drawn([&] { box.Draw(); });
  // The background and the inactive down arrow: the second line (y 10 to
  // 19) does not fit the area.
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(Corners(d[0]), (std::vector<float>{2, 3, 42, 33}));
  EXPECT_EQ(Corners(d[1]), (std::vector<float>{50, 20, 56, 25}));
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{1, 1, 1, 1}));
  ASSERT_EQ(fonts.draws.size(), 1u);
  EXPECT_EQ(fonts.draws[0].text, u"One");
  EXPECT_EQ(fonts.draws[0].position, TPoint(0, 0));

  // Over the down arrow it is drawn active; a step down shows the up arrow.
  box.UpdateHover(TPoint(52, 22));
  d = Drawn([&] { box.Draw(); });
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(Corners(d[1]), (std::vector<float>{50, 20, 58, 25}));
  box.SelectPart();
  box.UpdateHover(TPoint(0, 40));
  fonts.draws.clear();
  d = Drawn([&] { box.Draw(); });
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(Corners(d[1]), (std::vector<float>{50, 0, 56, 4}));
  ASSERT_EQ(fonts.draws.size(), 1u);
  EXPECT_EQ(fonts.draws[0].text, u"Two");
}

// The background at the interface's position with its opacity; items in
// their slots are placed as the drawing goes.
TEST_F(PlaybackDrawingTest, AnInterfaceDrawsItsBackgroundAtItsPositionAndOpacity) {
  TCorObjRef row = New(T::Interfaces);
  row.SetSprite(F::InterfaceSprite, Sprite("back.png", TPoint(1, 2)));
  row.SetBool(F::InterfaceVisible, true);
  row.SetInt(F::InterfaceMatrixId, 1);
  THInterface panel(row);
  panel.SetPosition(TPoint(10, 5));
  row.SetInt(F::InterfaceVisibility, 50);
  std::vector<TRecordedDraw> d = Drawn([&] { panel.Draw(); });
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(Corners(d[0]), (std::vector<float>{11, 7, 51, 37}));
  EXPECT_EQ(UniformOf(d[0], "color"), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  row.SetBool(F::InterfaceVisible, false);
  EXPECT_TRUE(Drawn([&] { panel.Draw(); }).empty());
}

}  // namespace
