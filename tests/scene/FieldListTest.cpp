// Tests of the field list tool: one heading per table and one line per
// field.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/TTableStructure.h"
#include "data/schema/TCorvantineGame.h"
#include "scene/savegames/SavegameTools.h"

namespace {

// Splits at each newline and drops the newline itself. A newline at the end of the text adds no
// extra empty line: "a\n\n" gives "a" and "", so the size of the result can be compared with a
// running count of lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FieldList, OneHeadingPerTableAndOneLinePerField) {
  TCorvantineGame registry;
  std::vector<std::string> lines = Lines(WStringToUtf8(FormatFieldList(registry)));
  size_t at = 0;
  // Index -1 stands for the game's own table, whose heading uses the fixed word "game" instead of
  // a plural name.
  for (int index = -1; index < 44; ++index) {
    SCOPED_TRACE(index);
    // Both the heading and the blank line after it are read below, hence at + 1; the ASSERT ends
    // the test before an index past the end is used.
    ASSERT_LT(at + 1, lines.size());
    std::string heading = "Table: " + std::to_string(index) + " " +
                          (index < 0 ? std::string("game") : registry.GetTablePluralName(index, false));
    EXPECT_EQ(lines[at], heading);
    EXPECT_EQ(lines[at + 1], "");
    at += 2;
    TTableStructure* structure = registry.GetTableStructure(index);
    // Moves at along with i, so it ends on the next table's heading; no blank line is expected
    // between a table's last field and that heading.
    for (int i = 0; i < structure->FieldCount(); ++i, ++at) {
      const TFieldDescriptor& f = structure->FieldAt(i);
      ASSERT_LT(at, lines.size());
      std::stringstream line(lines[at]);
      int numbers[7];
      for (int& n : numbers) line >> n;
      std::string name, shortName;
      line >> name >> shortName;
      const int expected[7] = {f.mode, f.id, f.projectFrom, f.projectTo, f.savegameFrom, f.savegameTo, f.kind};
      for (int k = 0; k < 7; ++k) EXPECT_EQ(numbers[k], expected[k]) << lines[at];
      // The short name has to be a true ending of the full name. When the full name is not longer,
      // the left side is "", so two equal names that are not empty fail.
      EXPECT_EQ(name.size() > shortName.size() ? name.substr(name.size() - shortName.size()) : "", shortName)
          << lines[at];
    }
  }
  // Fails on lines left over after the last table.
  EXPECT_EQ(at, lines.size());
}

TEST(FieldList, NamesLoseTheirTablePrefix) {
  TCorvantineGame registry;
  std::string text = WStringToUtf8(FormatFieldList(registry));
  // Field 928 of the game: its name without the four letters of "Game".
  EXPECT_NE(text.find(" 928 203 -1 -1 -1 1 GameLimitFramerate LimitFramerate\n"), std::string::npos);
  // Regular tables cut the plural less its "s"; a few cut a name of their own.
  struct TCase {
    const char* table;
    const char* prefix;
  };
  const TCase cases[] = {{"Characters", "Character"}, {"Scenes", "Scene"},         {"ActiveTexts", "Text"},
                         {"ActiveActions", "Action"},  {"ActiveAnimations", "Animation"},
                         {"CommentSetEntries", "CommentSetEntry"}, {"AudioBusses", "AudioBus"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.table);
    // The leading space and the blank line after the name pin the match to a whole heading, so a
    // longer name that merely ends in "Scenes" is not taken for it.
    size_t heading = text.find(std::string(" ") + c.table + "\n\n");
    ASSERT_NE(heading, std::string::npos);
    // Counted from the heading: 0 is its remainder, 1 the blank line, 2 the first field.
    std::string first = Lines(text.substr(heading))[2];
    std::stringstream line(first);
    std::string word, name, shortName;
    // Skips the seven numbers in front of the two names.
    for (int k = 0; k < 7; ++k) line >> word;
    line >> name >> shortName;
    EXPECT_EQ(name, c.prefix + shortName) << first;
  }
}

}  // namespace
