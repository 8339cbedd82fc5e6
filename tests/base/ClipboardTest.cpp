// Without SDL video (this binary never starts it) the clipboard is the
// process-local one; tests/base/video/ covers SDL's own clipboard.
#include "base/Clipboard.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

TEST(TSystemClipboardTest, RoundTripWithoutVideo) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const WString texts[] = {
      u"plain",
      u"Gr\u00f6\u00dfe \u20ac \u65e5\u672c",
      u"pair \xD83D\xDE00 end",  // U+1F600 as a surrogate pair
      u"line one\r\nline two\ttab",
      u"",
  };
  for (const WString& text : texts) {
    ASSERT_TRUE(TSystemClipboard::Open());
    TSystemClipboard::Clear();
    EXPECT_TRUE(TSystemClipboard::SetText(text));
    TSystemClipboard::Close();

    ASSERT_TRUE(TSystemClipboard::Open());
    EXPECT_TRUE(TSystemClipboard::IsSupported(1));
    TClipboardText got;
    EXPECT_TRUE(TSystemClipboard::GetText(got));
    EXPECT_EQ(got.GetText(), text);
    TSystemClipboard::Close();
  }
}

}  // namespace
