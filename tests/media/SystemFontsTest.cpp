// The system font lookup on fontconfig with the DejaVu fonts installed.
#include <gtest/gtest.h>

#include <string>

#include "media/fonts/SystemFonts.h"
#include "support/FileHelpers.h"

namespace {

std::string FileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

}  // namespace

TEST(SystemFontsTest, NamesFindTheirFiles) {
  struct TCase {
    const char* name;
    const char* file;
  };
  const TCase cases[] = {
      {"DejaVu Sans", "DejaVuSans.ttf"},
      {"dejavu sans mono", "DejaVuSansMono.ttf"},  // letter case is ignored
      {"DejaVu", "DejaVuSans.ttf"},                // the best match begins with the name
      // No family of that name: the first font whose full name begins with it.
      {"DejaVu Sans Mono Bo", "DejaVuSansMono-Bold.ttf"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FileName(FindSystemFontFile(c.name)), c.file) << c.name;
}

TEST(SystemFontsTest, AMissingFamilyFindsTheStandIn) {
  const std::string arial = FindSystemFontFile("Arial Unicode MS");
  ASSERT_FALSE(arial.empty());
  EXPECT_TRUE(PathExists(arial));
}
