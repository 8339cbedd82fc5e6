// Subtitle texts out of ASS markup and the language codes of movie streams.
#include "sound/movie/MovieText.h"

#include <gtest/gtest.h>

#include "sound/movie/LanguageCodes.h"

namespace {

TEST(MovieTextTest, DialogueLinesBecomePlainLines) {
  // The text starts after the ninth comma, and later commas belong to it. Brace blocks are
  // dropped, nested ones as a whole; \N and \n become a line break, \h a space, and another escape
  // such as \q vanishes with its letter. Lines that are not Dialogue are skipped, but one Dialogue
  // line with too few commas voids the whole result, wherever it stands.
  struct Case {
    const char* ass;
    const char* text;  // null: no text
  } cases[] = {
      {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,{\\an8}Hello\\NWorld", "Hello\nWorld"},
      {"Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,a\\nb\\hc\\qd\r\n", "a\nb cd"},
      {"Dialogue: 0,1,2,S,,0,0,0,,{outer{inner}still}text, with comma", "text, with comma"},
      {"Dialogue: 0,1,2,S,,0,0,0,,one\r\nComment: x\r\nDialogue: 0,1,2,S,,0,0,0,,two", "one\ntwo"},
      {"Dialogue: 0,1,2,S,,0,0,0,,first\nDialogue: 0,1,2,S,0,0", nullptr},  // fewer than nine commas
      {"Dialogue: 0,1,2,S,0,0\nDialogue: 0,1,2,S,,0,0,0,,later", nullptr},
      {"[Events]\nFormat: Layer, Start", nullptr},
      {"", nullptr},
      {"Dialogue: 0,1,2,S,,0,0,0,,", ""},
      {"Dialogue: 0,1,2,S,,0,0,0,,ends in a backslash\\", "ends in a backslash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ass);
    const std::optional<std::string> text = ExtractAssDialogueText(c.ass);
    // No text and an empty text are different answers: a Dialogue line with nothing after its
    // ninth comma gives "".
    if (c.text == nullptr) {
      EXPECT_FALSE(text.has_value());
    } else {
      // Stops the test before an empty optional is dereferenced.
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(*text, c.text);
    }
  }
  EXPECT_FALSE(ExtractAssDialogueText(nullptr).has_value());
}

// The subtitle decoders give each event without "Dialogue:" and without its
// times: the text stands after the eighth comma.
TEST(MovieTextTest, DecoderEventsGiveTheirText) {
  EXPECT_EQ(ExtractAssEventText("0,0,Default,,0,0,0,,{\\an8}Hello\\NWorld").value_or("-"), "Hello\nWorld");
  EXPECT_EQ(ExtractAssEventText("3,0,Default,,0,0,0,,Wie, bitte?").value_or("-"), "Wie, bitte?");
  // Only six commas, so there is no text field.
  EXPECT_FALSE(ExtractAssEventText("0,0,Default,,0,0,0").has_value());
  EXPECT_FALSE(ExtractAssEventText(nullptr).has_value());
}

// Two-letter codes and both three-letter forms (ger and deu) give one name. Unknown codes come
// back unchanged, and so does "DE", since case matters.
TEST(MovieTextTest, LanguageCodesNormaliseToTheirEnglishName) {
  struct Case {
    const char* code;
    const char* name;
  } cases[] = {
      {"de", "German"}, {"ger", "German"}, {"deu", "German"}, {"en", "English"}, {"eng", "English"},
      {"fre", "French"}, {"fra", "French"}, {"fr", "French"}, {"zzz", "zzz"}, {"", ""}, {"DE", "DE"},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeLanguageCode(c.code), c.name) << c.code;
  EXPECT_EQ(kLanguageCodeRowCount, 487u);
}

}  // namespace
