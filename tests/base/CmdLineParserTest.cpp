// Tests of TCmdLineParser: a table of command lines, the queries, the extra
// key/value arguments, numbers that never overflow, and parsing again.
#include "base/CmdLineParser.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

// The second column is the name that an argument must match exactly; the third never matches, so
// "-window" finds nothing although "w" is declared. The last row stands behind the end marker to
// show that reading stops there: "-after" stays unknown.
const TCmdLineEntry kTable[] = {
    {kCmdLineSwitch, "w", "window", "run in a window"},
    {kCmdLineOption, "r", "resolution", "window resolution"},
    {kCmdLineOption, "ll", "loglevel", "log level"},
    {kCmdLineOption, "s", "savegame", "load savegame", 1},
    {3, "x", "unused", "a row of another kind is skipped"},
    {kCmdLineParam, nullptr, "input file", "game file"},
    {kCmdLineSwitch, "re", "", ""},
    {kCmdLineEndOfTable, nullptr, nullptr, nullptr},
    {kCmdLineSwitch, "after", "", "never copied"},
};

// Puts a program name in front, because parsing starts at the second argument; an empty list thus
// still gives a count of 1. The vector is gone when the parser is returned, yet a test below calls
// Parse on it again, which works only if the parser keeps its own copy of the arguments.
TCmdLineParser ParseArgs(std::vector<const char*> args) {
  args.insert(args.begin(), "corplayer");
  TCmdLineParser p;
  p.SetCmdLine((int)args.size(), args.data());
  p.SetDesc(kTable);
  // An ASSERT macro returns without a value and would not compile in a function that returns the
  // parser.
  EXPECT_EQ(p.Parse(), 0);
  return p;
}

struct ParseCase {
  std::vector<const char*> args;
  std::vector<std::pair<std::u16string, std::u16string>> options;  // name, value in order given
  std::vector<std::u16string> params;
};

TEST(TCmdLineParserTest, TableOfCommandLines) {
  // A dash followed by a known name is an option, one followed by an unknown name is dropped, and
  // a lone "-" or an empty text is a parameter. An option takes the next argument whatever it
  // looks like: in "-ll -w" the value of ll is "-w", and no switch w is found.
  const ParseCase cases[] = {
      {{"-w", "-r", "640x480", "game.ceb"}, {{u"w", u""}, {u"r", u"640x480"}}, {u"game.ceb"}},
      {{"--window"}, {}, {}},
      {{"-"}, {}, {u"-"}},
      {{"--"}, {}, {}},  // two characters: an option name "-" that matches nothing
      {{"-s"}, {}, {}},  // an option with nothing after it is dropped
      {{"-W"}, {}, {}},
      {{"a", "-w", "b"}, {{u"w", u""}}, {u"a", u"b"}},
      {{"-ll", "-w"}, {{u"ll", u"-w"}}, {}},
      {{"-x", "-after", "-key=value", "-window"}, {}, {}},
      {{"-re", "-ll", "2", ""}, {{u"re", u""}, {u"ll", u"2"}}, {u""}},
      {{"spiel-\xc3\xa4.ceb"}, {}, {u"spiel-\u00e4.ceb"}},
      {{}, {}, {}},
  };
  for (const ParseCase& c : cases) {
    std::string label;
    for (const char* a : c.args) {
      label += std::string(a) + " ";
    }
    TCmdLineParser p = ParseArgs(c.args);
    const auto& found = p.GetFoundOptions();
    // The loop below indexes the expected options by the position in the found ones, so a
    // difference in size has to end the test here.
    ASSERT_EQ(found.size(), c.options.size()) << label;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].name, c.options[i].first) << label;
      EXPECT_EQ(found[i].value, c.options[i].second) << label;
    }
    EXPECT_EQ(p.GetParams(), c.params) << label;
    EXPECT_EQ(p.GetParamCount(), (int)c.params.size());
    // Without an index the first parameter is returned, or an empty text if there is none.
    EXPECT_EQ(p.GetParam(), c.params.empty() ? u"" : c.params[0]) << label;
  }
}

TEST(TCmdLineParserTest, Queries) {
  TCmdLineParser p = ParseArgs({"-ll", "1", "-w", "-ll", "2", "-r", "800x600"});
  EXPECT_TRUE(p.Found(u"w"));
  EXPECT_TRUE(p.Found(u"ll"));
  EXPECT_FALSE(p.Found(u"W"));
  EXPECT_FALSE(p.Found(u"l"));
  EXPECT_FALSE(p.Found(u"window"));

  // The marker text tells two cases apart: a switch that was given answers true and empties the
  // value, a missing option answers false and leaves it alone.
  WString value = u"untouched";
  EXPECT_TRUE(p.GetOptionValue(u"ll", value));
  EXPECT_EQ(value, u"1");  // the first occurrence answers
  EXPECT_TRUE(p.GetOptionValue(u"w", value));
  EXPECT_EQ(value, u"");
  value = u"untouched";
  EXPECT_FALSE(p.GetOptionValue(u"s", value));
  EXPECT_EQ(value, u"untouched");

  int32_t number = -5;
  EXPECT_FALSE(p.GetOptionValue(u"s", number));
  EXPECT_EQ(number, -5);
  EXPECT_TRUE(p.GetOptionNumber(u"ll", number));
  EXPECT_EQ(number, 1);
  EXPECT_TRUE(p.GetOptionValue(u"r", number));
  EXPECT_EQ(number, 800);  // reading stops at the first non-digit
}

// Unknown "-key=value" arguments: the key up to the first "=", the last
// value of a repeated key; declared options, "--" names and parameters are
// not extra arguments.
TEST(TCmdLineParserTest, ExtraArgumentsAreUnknownKeyValueOptions) {
  TCmdLineParser p = ParseArgs({"-AUTH_TYPE=exchangecode", "-AUTH_PASSWORD=a=b", "-w", "-ll", "-v=1", "--long=2",
                                "plain=3", "-Key=first", "-Key=last", "-e=", "-r", "1x1", "game.ceb"});
  const std::map<std::string, std::string> expected = {
      {"AUTH_TYPE", "exchangecode"}, {"AUTH_PASSWORD", "a=b"}, {"Key", "last"}, {"e", ""}};
  // Comparing the whole map matters for "e": its empty value looks the same as a missing key when
  // asked for through GetExtraArgument.
  EXPECT_EQ(p.GetExtraArguments(), expected);
  EXPECT_EQ(p.GetExtraArgument("AUTH_TYPE"), "exchangecode");
  EXPECT_EQ(p.GetExtraArgument("auth_type"), "") << "keys compare case-sensitively";
  EXPECT_EQ(p.GetExtraArgument("missing"), "");
  WString value;
  EXPECT_TRUE(p.GetOptionValue(u"ll", value));
  EXPECT_EQ(value, u"-v=1") << "an option's value is never an extra argument";
  EXPECT_EQ(p.GetParams(), (std::vector<WString>{u"plain=3", u"game.ceb"}));
  p.Parse();
  EXPECT_EQ(p.GetExtraArguments().size(), 4u) << "parsing again starts over";
}

// A number too large for 32 bits is clamped to the nearest limit, so 2147483648 gives INT32_MAX.
// Text without digits gives 0, and the call still answers true because the option is there.
TEST(TCmdLineParserTest, NumbersNeverOverflow) {
  struct Case {
    const char16_t* text;
    int32_t value;
  };
  const Case cases[] = {
      {u"12", 12},
      {u"abc", 0},
      {u"", 0},
      {u"12abc", 12},
      {u"  -7", -7},
      {u"+5", 5},
      {u"-", 0},
      {u"2147483647", INT32_MAX},
      {u"2147483648", INT32_MAX},
      {u"-2147483648", INT32_MIN},
      {u"-2147483649", INT32_MIN},
      {u"99999999999999999999999999", INT32_MAX},
      {u"-99999999999999999999999999", INT32_MIN},
      {u"007", 7},
  };
  for (const Case& c : cases) {
    const std::string text = WStringToUtf8(WString(c.text));
    // A text such as "-7" reaches the number reading only because an option takes the next
    // argument even when it begins with a dash.
    TCmdLineParser p = ParseArgs({"-s", text.c_str()});
    // No row expects -99, so a call that leaves the number unwritten fails the comparison.
    int32_t slot = -99;
    EXPECT_TRUE(p.GetOptionValue(u"s", slot)) << text;
    EXPECT_EQ(slot, c.value) << text;
  }
}

TEST(TCmdLineParserTest, ParseAgainStartsOverAndNullArgumentsAreEmpty) {
  const char* argv[] = {"corplayer", nullptr, "-w"};
  TCmdLineParser p;
  p.SetCmdLine(3, argv);
  p.SetDesc(kTable);
  p.Parse();
  p.Parse();
  // The switch is counted once after two passes; results that piled up would give 2.
  EXPECT_EQ(p.GetFoundOptions().size(), 1u);
  EXPECT_EQ(p.GetParams(), std::vector<WString>{u""});

  TCmdLineParser none;
  // The count limits what is read: with 1 only the program name is seen, and the null entry behind
  // it does not become an empty parameter.
  none.SetCmdLine(1, argv);
  none.SetDesc(kTable);
  none.Parse();
  EXPECT_EQ(none.GetParamCount(), 0);
  EXPECT_EQ(none.GetParam(), u"");
}

}  // namespace
