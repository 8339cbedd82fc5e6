// SDL's clipboard under the test runner's SDL_VIDEODRIVER=offscreen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "base/Clipboard.h"

namespace {

// Sends text through TSystemClipboard and reads it back from SDL, and the other way round, to show
// that both work on the same clipboard. The fixture keeps SDL's video subsystem open around each
// test.
class TSystemClipboardVideoTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};

TEST_F(TSystemClipboardVideoTest, TextGoesThroughSdlAsUtf8) {
  const WString text = u"Gr\u00f6\u00dfe \xD83D\xDE00 \u65e5\u672c";
  ASSERT_TRUE(TSystemClipboard::SetText(text));

  char* raw = SDL_GetClipboardText();
  ASSERT_NE(raw, nullptr);
  // The literal is split before the e because a hex escape takes in all hex digits that follow it.
  EXPECT_EQ(std::string(raw), "Gr\xc3\xb6\xc3\x9f" "e \xf0\x9f\x98\x80 \xe6\x97\xa5\xe6\x9c\xac");
  SDL_free(raw);

  TClipboardText got;
  EXPECT_TRUE(TSystemClipboard::GetText(got));
  EXPECT_EQ(got.GetText(), text);
}

TEST_F(TSystemClipboardVideoTest, ReadsWhatSdlHolds) {
  ASSERT_EQ(SDL_SetClipboardText("from SDL \xe2\x82\xac"), 0) << SDL_GetError();
  TClipboardText got;
  EXPECT_TRUE(TSystemClipboard::GetText(got));
  EXPECT_EQ(got.GetText(), u"from SDL \u20ac");

  // Empty text is a successful read too, and must replace what got still holds.
  ASSERT_EQ(SDL_SetClipboardText(""), 0);
  EXPECT_TRUE(TSystemClipboard::GetText(got));
  EXPECT_EQ(got.GetText(), u"");
}

}  // namespace
