// Tests of the one-at-a-time name hash: known values and the same hash for
// ASCII names in both widths.
#include "base/Hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NameHash, KnownValues) {
  const struct {
    std::string name;
    uint64_t expected;
  } narrow[] = {
      {"", 0},
      {"a", 0x6ca2e9442ULL},
      {"scenes/a.png", 0x172b99e51bd3c987ULL},
      {"\xC3\xA9", 0xf66fff2af5aca6aeULL},  // bytes from 0x80 count as negative
      {"\xFF", 0x9c1b8000124a2494ULL},
  };
  for (const auto& c : narrow) EXPECT_EQ(NameHash64(c.name), c.expected) << c.name;

  const struct {
    std::u16string name;
    uint64_t expected;
  } wide[] = {
      {u"scenes/a.png", 0x172b99e51bd3c987ULL},
      {u"Scenes/a.png", 0xb59b134b27c10756ULL},  // case matters
      {u"\u00E9", 0x107d4b7a55ULL},                // units count as unsigned
      {u"\uFFFF", 0x124e3a5fab87ULL},
  };
  for (const auto& c : wide) EXPECT_EQ(NameHash64(c.name), c.expected);
  EXPECT_EQ(NameHash32(u"scenes/a.png"), 0x1bd3c987u);
  EXPECT_EQ(NameHash32(std::string_view("a")), 0xca2e9442u);
}

TEST(NameHash, AsciiNamesHashAlikeInBothWidths) {
  for (const char* name : {"x", "GameLimitFramerate", "scenes/intro/bg.png"}) {
    const std::string narrow = name;
    const std::u16string wide(narrow.begin(), narrow.end());
    EXPECT_EQ(NameHash64(narrow), NameHash64(wide)) << name;
  }
  static_assert(NameHash64(std::string_view("a")) == 0x6ca2e9442ULL, "usable at compile time");
}

}  // namespace
