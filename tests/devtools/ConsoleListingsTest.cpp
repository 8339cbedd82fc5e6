// The console's reports and settings: HELP, the log printed and cleared in
// place, the memory line, the trace bits, the viewer switches and the
// appearance values, and the suggestion box's row limit.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ConsoleTestSupport.h"
#include "game/PlayerState.h"

using namespace console_test;
namespace F = SchemaId;

namespace {

using TLines = std::vector<std::string>;

// Points the global log path at a file in the temporary folder, so that printing and clearing work
// on a log of the test's own.
class ConsoleListingsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    m_savedPath = g_logFilePath;
    g_logFilePath = m_temp.Path("messages.log");
  }
  void TearDown() override {
    // The path is global and would otherwise leak into later tests, so it is put back before the
    // base class cleans up.
    g_logFilePath = m_savedPath;
    ConsoleTest::TearDown();
  }
  std::string LogBytes() {
    // Read in binary mode, so that zero bytes and line ends arrive exactly as they were written.
    std::ifstream in(m_temp.Native("messages.log"), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }

 private:
  WString m_savedPath;
};

TEST_F(ConsoleListingsTest, HelpListsTheCommandsInFortyNineLines) {
  const TLines help = Run("HELP");
  // 48 commands and one empty line at the end; the size is asserted first because the indexes
  // below rely on it.
  ASSERT_EQ(help.size(), 49u);
  EXPECT_EQ(help.front(), "ADD ITEM item");
  EXPECT_EQ(help[8], "EXEC <Scripting-Command>");
  EXPECT_EQ(help[47], "SHOW TEXTURES [ON|OFF]");
  EXPECT_EQ(help.back(), "");
  EXPECT_EQ(console->GetShownCount(), 0u) << "after HELP the verbs are not offered";
}

TEST_F(ConsoleListingsTest, PrintLogShowsTheFileBetweenItsMarks) {
  // The file does not exist yet. The braces below create it empty and close it again before the
  // next command reads it.
  EXPECT_EQ(Run("PRINT LOG"), (TLines{"Failed To Open Log"}));
  { std::ofstream(m_temp.Native("messages.log"), std::ios::binary); }
  EXPECT_EQ(Run("PRINT LOG"), (TLines{"Failed To Open Log"})) << "an empty log";
  { std::ofstream(m_temp.Native("messages.log"), std::ios::binary) << "one\r\ntwo\nthree\n"; }
  // Both kinds of line end are taken off, so "one" arrives without its carriage return.
  EXPECT_EQ(Run("PRINT LOG"), (TLines{"Log Output:", "one", "two", "three", "", "End Of Log"}));
}

TEST_F(ConsoleListingsTest, ClearLogEmptiesTheOpenLogInPlace) {
  // Setting a target returns the one before it, so swapping in null and back reads the current
  // target without changing it.
  TLogTarget* before = SetLogFile(nullptr);
  SetLogFile(before);
  ASSERT_TRUE(OpenLogFile(g_logFilePath));
  // Two lines go in before the clearing to move the write position well past the start. If it
  // stayed there, the next line would land behind a gap of zero bytes, which the check for '\0'
  // would find.
  LOG_ERR(u"a long line before the clearing, %d", 1);
  LOG_ERR(u"another line before it");
  EXPECT_EQ(Run("CLEAR LOG"), (TLines{"Log Cleared"}));
  LOG_ERR(u"after");
  const TLines printed = Run("PRINT LOG");
  // Closed before the bytes are read, so nothing is left in a buffer.
  CloseLogFile();
  SetLogFile(before);
  const std::string bytes = LogBytes();
  EXPECT_EQ(bytes.find('\0'), std::string::npos) << "no hole before the next line";
  EXPECT_EQ(bytes.find("before"), std::string::npos);
  EXPECT_NE(bytes.find("after"), std::string::npos);
  // The header, the one line written after the clearing, an empty line and the end mark.
  ASSERT_EQ(printed.size(), 4u);
  EXPECT_NE(printed[1].find("after"), std::string::npos);

  // The folder does not exist, so the log cannot be opened for clearing and the command has to say
  // so.
  g_logFilePath = m_temp.Path("missing/messages.log");
  EXPECT_EQ(Run("CLEAR LOG"), (TLines{"Failed To Clear Log"}));
}

// The limits are decimal but the units are binary, and the shift cuts off the remainder: 10000 >>
// 10 gives 9 KB and 10000000 >> 20 gives 9 MB.
TEST(ConsoleMemory, TheMemoryLineShiftsIntoItsUnit) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 Bytes"}, {9999, "9999 Bytes"}, {10000, "9 KB"}, {9999999, "9765 KB"}, {10000000, "9 MB"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(WStringToUtf8(FormatConsoleMemory(bytes)), text) << bytes;
}

TEST_F(ConsoleListingsTest, PrintAnimationsEndsWithTheMemoryLine) {
  EXPECT_EQ(Run("PRINT ANIMATIONS"), (TLines{"No Animations Running", "",
                                              "Total size of all active animations in graphics memory: 0 Bytes"}));
  EXPECT_EQ(Run("PRINT ACTIONS"), (TLines{"No actions running"}));
}

// Each kind of trace is one bit of a global, and ALL covers the three of them. The closing OFF
// also leaves the global at 0 for the tests that follow.
TEST_F(ConsoleListingsTest, TracesAreSetAndClearedBit_by_bit) {
  const std::pair<const char*, TLines> cases[] = {
      {"SET TRACE ANIMATION ON", {"Trace Added"}},  {"CLEAR TRACE ACTION", {"Trace Cleared"}},
      {"SET TRACE ANIMATION", {"Invalid Command Argument"}}, {"SET TRACE SOUND ON", {"Invalid Command Argument"}},
      {"CLEAR TRACE", {"Invalid Command Argument"}},
  };
  for (const auto& [line, replies] : cases) EXPECT_EQ(Run(line), replies) << line;
  // The table set one bit and cleared another that was not set; the refused lines must leave no
  // trace in the flags.
  EXPECT_EQ(g_traceFlags, kTraceAnimations);
  Run("SET TRACE ALL ON");
  EXPECT_EQ(g_traceFlags, kTraceAnimations | kTraceActions | kTracePictures);
  Run("SET TRACE PICTURE OFF");
  EXPECT_EQ(g_traceFlags, kTraceAnimations | kTraceActions);
  EXPECT_EQ(Run("SET TRACE ALL OFF"), (TLines{"Trace Cleared"}));
  EXPECT_EQ(g_traceFlags, 0);
}

// Alphas are typed as percentages and kept as fractions. Text alpha refuses 5 but takes 10, while
// the two backgrounds have no such floor and the output takes 0.
TEST_F(ConsoleListingsTest, AppearanceValuesAreCheckedBeforeTheyApply) {
  struct TCase {
    const char* line;
    TLines replies;
  };
  const TCase cases[] = {
      {"SET CONSOLEALPHA 5", {"Invalid Command Value"}},   {"SET CONSOLEALPHA 101", {"Invalid Command Value"}},
      {"SET CONSOLEALPHA many", {"Invalid Command Value"}}, {"SET CONSOLEALPHA 10", {}},
      {"SET CONSOLEBGALPHA 0", {}},                        {"SET CONSOLECOMMANDBGALPHA 50", {}},
      {"SET CONSOLEFONT 0", {"Invalid Command Value"}},    {"SET CONSOLEFONT 3", {"Invalid Command Value"}},
      {"SET CONSOLEFONT 2", {}},                           {"SET CONSOLETEXTWRAP maybe", {"Invalid Command Argument"}},
      {"SHOW TEXTURES maybe", {"Invalid Command Value"}},  {"SET CONSOLEBGCOLOR mauve", {"Invalid Command Value"}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Run(c.line), c.replies) << c.line;
  EXPECT_FLOAT_EQ(console->GetTextAlpha(), 0.1f);
  EXPECT_FLOAT_EQ(console->GetOutputAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(console->GetBarAlpha(), 0.5f);
  // Fonts are typed from 1 and kept from 0, so 2 selects index 1, and the canvas has to be told as
  // well.
  EXPECT_EQ(console->GetFontIndex(), 1);
  EXPECT_EQ(canvas.selectedFont, 1);

  // Hex is typed as red, green, blue but kept with red in the lowest byte, so 0x123456 becomes
  // 0x563412. The 0x prefix is optional, and the case of a name does not matter.
  const std::pair<const char*, uint32_t> colours[] = {
      {"red", 0x0000FF}, {"Red", 0x0000FF}, {"00FF00", 0x00FF00}, {"0000FF", 0xFF0000}, {"0x123456", 0x563412},
      {"darkblue", 0x800000},
  };
  for (const auto& [text, colour] : colours) {
    Run(std::string("SET CONSOLEBGCOLOR ") + text);
    EXPECT_EQ(console->GetOutputColour(), colour) << text;
    Run(std::string("SET CONSOLECOMMANDBGCOLOR ") + text);
    EXPECT_EQ(console->GetBarColour(), colour) << text;
  }
}

TEST_F(ConsoleListingsTest, TheViewersAreSwitchedOnAndOff) {
  Run("SHOW ANIMATIONDETAILS ON");
  EXPECT_EQ(console->GetViewerMode(), kViewerAnimation);
  // OFF returns to the output whichever viewer is on; here it names the textures while the
  // animation viewer is showing.
  Run("SHOW TEXTURES OFF");
  EXPECT_EQ(console->GetViewerMode(), kViewerOutput);
  Run("SHOW TEXTURES ON");
  EXPECT_EQ(console->GetViewerMode(), kViewerTextures);
  console->SetOpen(false);
  console->SetOpen(true);
  EXPECT_EQ(console->GetViewerMode(), kViewerTextures) << "the viewer survives closing";
}

TEST_F(ConsoleListingsTest, TheRowLimitLeavesRoomForThreeLinesAndTheMarginAndIsAtLeastOne) {
  // Three lines of 10 and the margin of 10 are taken off first: 480 - 40 = 440 gives 44 rows. A
  // height of 20 would give a negative count and is raised to 1.
  const std::pair<int, size_t> cases[] = {{480, 44}, {140, 10}, {50, 1}, {20, 1}};
  for (const auto& [height, rows] : cases) {
    SetGameSize(640, height);
    console->ApplyConsoleFont();
    EXPECT_EQ(console->GetRowLimit(), rows) << height;
  }
  // Without a font there is no line height to divide by, so the limit falls back to the minimum of
  // one row.
  canvas.fontCount = 0;
  console->ApplyConsoleFont();
  EXPECT_EQ(console->GetRowLimit(), 1u) << "without a font";
}

}  // namespace
