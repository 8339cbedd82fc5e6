// Tests of the argument parser: Lua values matched to a command's syntax,
// mandatory flags, flag lookups and the shapes of table arguments.

#include "commands/framework/TArgParser.h"

#include <functional>

#include "CommandTestSupport.h"
#include "data/LuaValues.h"

using namespace command_test;

namespace {

using TBuild = std::function<void(TArgSyntax&)>;

// Mandatory arguments come first because a mandatory one added after an optional one would be
// turned into an optional one. Ints(1, 2) gives one mandatory and two optional ints. The counts
// are captured by value, since the returned function runs after this call has ended.
TBuild Ints(int mandatory, int optional) {
  return [=](TArgSyntax& s) {
    for (int i = 0; i < mandatory; ++i) s.AddArgument(kArgInt, true);
    for (int i = 0; i < optional; ++i) s.AddArgument(kArgInt, false);
  };
}

// A syntax of a single argument, for cases that look at how one type accepts or refuses a value.
TBuild One(int32_t type, bool mandatory = true) {
  return [=](TArgSyntax& s) { s.AddArgument(type, mandatory); };
}

// One mandatory int and the flags of startSound.
void SoundLike(TArgSyntax& s) {
  s.AddArgument(kArgInt, true);
  s.AddFlag(u"vol", u"volume", kArgInt, false);
  s.AddFlag(u"bal", u"balance", kArgInt, false);
}

// One row of the parse table. The args text is put behind "return ", so "1, nil, nil" leaves three
// values on the stack, just as a script's call would pass them.
struct TParseCase {
  const char* name;
  TBuild build;
  const char* args;  // a Lua expression list
  bool ok;
  const char* logLine;  // logged text (empty: no error line)
  // Looks at the parsed values. Rows that end in {} have an empty function here, and the loop
  // skips it.
  std::function<void(const TArgParser&)> check;
};

class TArgParserTest : public TCommandTest {
 protected:
  // The same scene can be reached in two ways by the cases: as the Lua global kitchen, and by the
  // path 'Scenes[Kitchen]'.
  TArgParserTest() {
    kitchen = Scene("Kitchen");
    SetLuaGlobalObject("kitchen", kitchen);
  }
  TCorObjRef kitchen;
};

TEST_F(TArgParserTest, MatchesLuaValuesToTheSyntax) {
  // Nils at the end are dropped, but a nil followed by a value keeps its place: "1, nil, 3" fails
  // at argument 2. Two accepted cases end with type kArgNone, the empty table for a variant and
  // the table for kArgLuaTable, so that type on an argument does not mean that parsing failed.
  const TParseCase cases[] = {
      {"trailing nils are absent", Ints(1, 2), "1, nil, nil", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgumentCount(), 1); }},
      {"a nil inside", Ints(3, 0), "1, nil, 3", false, "Wrong argument type for Argument #2 (expected int)", {}},
      {"int from floats", Ints(2, 0), "2.5, 3.0", true, "",
       [](const TArgParser& p) {
         // A float with a fraction passes as an int but reads as 0, not as 2; 3.0 has an exact
         // integer value and reads as 3.
         EXPECT_EQ(p.GetArgument(0)->GetType(), kArgInt);
         EXPECT_EQ(p.GetArgument(0)->GetInt(), 0);
         EXPECT_EQ(p.GetArgument(1)->GetInt(), 3);
       }},
      {"too few", Ints(2, 0), "1", false, "Command has too few arguments.", {}},
      {"too many", Ints(1, 0), "1, 2", false, "Command has more arguments than defined in command syntax.", {}},
      {"flags too early", SoundLike, "{flags=1, volume=3}", false,
       "Command has too few arguments, flags found instead of Argument #1.", {}},
      {"flags not last", SoundLike, "1, {flags=1}, 2", false, "Flags must be last parameter.", {}},
      {"long name before short name", SoundLike, "7, {flags=1, volume=70, vol=10, bal=-10, other=1}", true, "",
       [](const TArgParser& p) {
         // Both names of the flag are given, volume=70 and vol=10. The long name wins, and a
         // lookup by either name returns 70. The undeclared key other=1 is passed over without an
         // error.
         EXPECT_EQ(p.FindFlagArgument(u"volume")->GetInt(), 70);
         EXPECT_EQ(p.FindFlagArgument(u"vol")->GetInt(), 70);
         EXPECT_EQ(p.FindFlagArgument("balance")->GetInt(), -10);
       }},
      {"flags=false marks a flags table", SoundLike, "7, {flags=false, bal=5}", true, "",
       [](const TArgParser& p) {
         // The table is recognised by the presence of the key flags, not by its value, so
         // flags=false works too. It does not count as an argument: only the 7 does.
         EXPECT_EQ(p.GetArgumentCount(), 1);
         EXPECT_EQ(p.FindFlagArgument(u"bal")->GetInt(), 5);
         // An optional flag that the script left out has no value object, so callers must test for
         // null before reading it.
         EXPECT_EQ(p.FindFlagArgument(u"volume"), nullptr);
       }},
      {"a table without flags is an argument", SoundLike, "7, {volume=1}", false,
       "Command has more arguments than defined in command syntax.", {}},
      {"flags without positional arguments",
       [](TArgSyntax& s) { s.AddFlag(u"r", u"reset", kArgBool, false); }, "{flags=1, r=true}", true, "",
       [](const TArgParser& p) { EXPECT_TRUE(p.FindFlagArgument(u"reset")->GetBool()); }},
      {"wrong flag type", SoundLike, "7, {flags=1, volume='loud'}", false,
       "Wrong argument type for Flag volume (expected int)", {}},
      {"variant rect", One(kArgVariant), "{x=1, y=2, width=3, height=4}", true, "",
       [](const TArgParser& p) {
         // The type is asserted before the value is read. A failed ASSERT leaves only this lambda,
         // so the loop still clears the stack and goes on with the next case.
         ASSERT_EQ(p.GetArgument(0)->GetType(), kArgRect);
         const TRect r = p.GetArgument(0)->GetRect();
         EXPECT_TRUE(r.x == 1 && r.y == 2 && r.width == 3 && r.height == 4);
       }},
      {"variant point", One(kArgVariant), "{x=5, y=6}", true, "",
       [](const TArgParser& p) {
         ASSERT_EQ(p.GetArgument(0)->GetType(), kArgPoint);
         EXPECT_EQ(p.GetArgument(0)->GetPoint(), TPoint(5, 6));
       }},
      {"variant float list", One(kArgVariant), "{1, 2}", true, "",
       [](const TArgParser& p) {
         // Whole numbers in a list still make a float list when the syntax says variant, just as a
         // single 3 becomes a float.
         ASSERT_EQ(p.GetArgument(0)->GetType(), kArgFloatList);
         EXPECT_EQ(p.GetArgument(0)->GetFloatList(), (std::vector<float>{1, 2}));
       }},
      {"variant empty table", One(kArgVariant), "{}", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetType(), kArgNone); }},
      {"variant number is a float", One(kArgVariant), "3", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetType(), kArgFloat); }},
      {"variant object list", One(kArgVariant), "{kitchen}", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetObjectList().size(), 1u); }},
      {"variant sprite list", One(kArgVariant), "{{path='a.png'}}", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetType(), kArgSpriteList); }},
      {"empty object text", One(kArgObject), "''", true, "",
       [](const TArgParser& p) {
         // Empty text is a valid way to pass no object, whereas a path that finds nothing, such as
         // 'Scenes[Cellar]', is refused as a wrong type.
         ASSERT_EQ(p.GetArgument(0)->GetType(), kArgObject);
         EXPECT_TRUE(p.GetArgument(0)->GetObject().IsEmpty());
       }},
      {"object path", One(kArgObject), "'Scenes[Kitchen]'", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetObject().GetName(), u"Kitchen"); }},
      {"object value", One(kArgObject), "kitchen", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetObject().GetName(), u"Kitchen"); }},
      {"unknown object path", One(kArgObject), "'Scenes[Cellar]'", false,
       "Wrong argument type for Argument #1 (expected corobject)", {}},
      {"other userdata", One(kArgObject), "io.stdout", false,
       "Wrong argument type for Argument #1 (expected corobject)", {}},
      {"number for a string", One(kArgString), "5", false, "Wrong argument type for Argument #1 (expected string)",
       {}},
      {"string for a number", One(kArgFloat), "'5'", false, "Wrong argument type for Argument #1 (expected float)",
       {}},
      {"function for a variant", One(kArgVariant), "print", false,
       "Wrong argument type for Argument #1 (expected variant)", {}},
      {"path", One(kArgPath), "'corpath:sounds/a.ogg'", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetPath(), u"sounds/a.ogg"); }},
      {"any table for a Lua table", One(kArgLuaTable), "{1, x=2}", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetType(), kArgNone); }},
      {"text", One(kArgText), "{text='hi', sound='a.ogg'}", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetText().text.ToWString(), u"hi"); }},
      {"bool list", One(kArgBoolList), "{true, false}", true, "",
       [](const TArgParser& p) { EXPECT_EQ(p.GetArgument(0)->GetBoolList(), (std::vector<bool>{true, false})); }},
      // The types without a name of their own in the older table.
      {"text name", One(kArgText), "1", false, "Wrong argument type for Argument #1 (expected text)", {}},
      {"text list name", One(kArgTextList), "1", false, "Wrong argument type for Argument #1 (expected textlist)",
       {}},
      {"bool list name", One(kArgBoolList), "{1}", false, "Wrong argument type for Argument #1 (expected boollist)",
       {}},
      {"table name", One(kArgLuaTable), "1", false, "Wrong argument type for Argument #1 (expected table)", {}},
  };
  for (const TParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new syntax for each case, since build only adds to what is already there.
    TArgSyntax syntax;
    c.build(syntax);
    ASSERT_EQ(luaL_loadstring(L, (std::string("return ") + c.args).c_str()), LUA_OK);
    // LUA_MULTRET keeps every returned value, nils included. With a fixed result count Lua would
    // pad or cut the list, and the cases about too few, too many and trailing nils would test
    // nothing.
    ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), LUA_OK);
    // The parser must leave the stack height as it found it, in the failing cases as well as in
    // the accepted ones.
    const int top = lua_gettop(L);
    TArgParser parser;
    // Opened only after the Lua chunk has run, so the captured text comes from the parse alone.
    TLogCapture log(LOG_ERROR);
    EXPECT_EQ(ParseCommandArguments(L, parser, syntax), c.ok);
    EXPECT_EQ(lua_gettop(L), top);
    // An empty logLine is a check of its own: the parse must then log no error at all.
    if (*c.logLine != 0) {
      EXPECT_TRUE(log.Contains(c.logLine)) << log.Text();
    } else {
      EXPECT_EQ(log.Text(), "");
    }
    if (c.check) c.check(parser);
    // Values left here would be counted as leading arguments of the next case.
    lua_settop(L, 0);
  }
}

TEST_F(TArgParserTest, MandatoryFlagsAreCheckedInMapOrder) {
  // "alpha" lies in bucket 10, "delta" in bucket 2 of the 16; "first" and
  // "aaaa" share bucket 9, "first" at the head of its chain.
  TArgSyntax syntax;
  // Flags are added as alpha, first, aaaa, delta but reported as delta, first, aaaa, alpha. The
  // two orders differ so that a check in order of adding would fail the test.
  syntax.AddFlag(u"a", u"alpha", kArgInt, true);
  syntax.AddFlag(u"f", u"first", kArgInt, true);
  syntax.AddFlag(u"aa", u"aaaa", kArgInt, true);
  syntax.AddFlag(u"d", u"delta", kArgInt, true);
  const struct {
    const char* args;
    const char* missing;
  } cases[] = {
      {"", "Mandatory flag delta is missing."},
      {"{flags=1}", "Mandatory flag delta is missing."},
      {"{flags=1, d=1}", "Mandatory flag first is missing."},
      {"{flags=1, d=1, first=2}", "Mandatory flag aaaa is missing."},
      {"{flags=1, d=1, first=2, aa=3}", "Mandatory flag alpha is missing."},
  };
  // Each row supplies the flag that the row before it reported, which moves the message on to the
  // next one. The first row passes nothing at all, and mandatory flags are checked even without a
  // flags table.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    ASSERT_EQ(luaL_loadstring(L, (std::string("return ") + c.args).c_str()), LUA_OK);
    ASSERT_EQ(lua_pcall(L, 0, LUA_MULTRET, 0), LUA_OK);
    TArgParser parser;
    TLogCapture log(LOG_ERROR);
    EXPECT_FALSE(ParseCommandArguments(L, parser, syntax));
    // Parsing stops at the first missing flag: with no arguments all four are missing, yet one
    // line is logged.
    EXPECT_EQ(log.Count("Mandatory flag"), 1);
    EXPECT_TRUE(log.Contains(c.missing)) << log.Text();
    lua_settop(L, 0);
  }
  // The flags are given by a mix of short and long names, and either one satisfies the mandatory
  // check.
  ASSERT_EQ(luaL_dostring(L, "return {flags=1, d=1, first=2, aa=3, alpha=4}"), LUA_OK);
  TArgParser parser;
  EXPECT_TRUE(ParseCommandArguments(L, parser, syntax));
  WString name;
  // The flag values in their map's order.
  EXPECT_TRUE(parser.GetFlagName(0, name));
  EXPECT_EQ(name, u"delta");
  // Four flags take positions 0 to 3, so alpha is the last one.
  EXPECT_TRUE(parser.GetFlagName(3, name));
  EXPECT_EQ(name, u"alpha");
  TLogCapture log(LOG_ERROR);
  // Position 4 is one past the end: the call returns false and logs, where valid positions return
  // true and fill in the name.
  EXPECT_FALSE(parser.GetFlagName(4, name));
  EXPECT_TRUE(log.Contains("TArgParser::GetFlagName Position out of range."));
  lua_settop(L, 0);
}

TEST_F(TArgParserTest, FlagLookupByName) {
  TArgSyntax syntax;
  SoundLike(syntax);
  // This extra flag is what IsEditFlagSet looks for; the syntax has to declare it before the
  // script's edit=true is taken up.
  syntax.AddFlag(u"e", u"edit", kArgBool, false);
  ASSERT_EQ(luaL_dostring(L, "return 1, {flags=1, bal=3, edit=true}"), LUA_OK);
  TArgParser parser;
  ASSERT_TRUE(ParseCommandArguments(L, parser, syntax));
  // The stack is emptied before the lookups on purpose: the parser holds its own copies of the int
  // and bool flag values and no longer needs the Lua table.
  lua_settop(L, 0);
  EXPECT_TRUE(parser.IsEditFlagSet());
  EXPECT_EQ(parser.FindFlagArgument(u"volume"), nullptr);
  EXPECT_EQ(parser.FindFlagArgument(u"unknown"), nullptr);  // a long name is looked up as it is
  TLogCapture log(LOG_ERROR);
  // A name this short is taken as a short name and must first be turned into its long one. No flag
  // has the short name "xy", so the lookup logs and returns null.
  EXPECT_EQ(parser.FindFlagArgument(u"xy"), nullptr);
  EXPECT_TRUE(log.Contains("TArgParser::FindFlagArgument Invalid flag \"xy\".")) << log.Text();
  // Flag names are case-sensitive.
  EXPECT_EQ(parser.FindFlagArgument(u"BAL"), nullptr);
  // Seven characters make this a long name, which is compared exactly: the capital B is enough to
  // miss the flag that the next line finds.
  EXPECT_EQ(parser.FindFlagArgument(u"Balance"), nullptr);
  EXPECT_EQ(parser.FindFlagArgument(u"balance")->GetInt(), 3);
}

TEST_F(TArgParserTest, DetectsTableShapes) {
  // The rows also fix which shape wins. A path makes a sprite even beside x and y, a rect needs
  // all four fields so that a missing height leaves a point, and text counts only as a string. A
  // list takes its type from its first element.
  const struct {
    const char* table;
    int32_t type;
  } cases[] = {
      {"{path='a.png', x=1, y=2}", kArgSprite},
      {"{x=1, y=2, width=3, height=4}", kArgRect},
      {"{x=1, y=2, width=3}", kArgPoint},
      {"{text='hi'}", kArgText},
      {"{text=5}", kArgVariant},
      {"{true}", kArgBoolList},
      {"{1.5}", kArgFloatList},
      {"{'a'}", kArgStringList},
      {"{kitchen}", kArgObjectList},
      {"{{path='a'}}", kArgSpriteList},
      {"{{x=1, y=2, width=3, height=4}}", kArgRectList},
      {"{{x=1, y=2}}", kArgPointList},
      {"{{text='a'}}", kArgTextList},
      {"{{}}", kArgVariant},
      {"{print}", kArgVariant},
      // Fields are read as a script reads them, through the metatable; a
      // metamethod that raises leaves no type, and its error is kept.
      {"setmetatable({}, {__index = {x = 1, y = 2}})", kArgPoint},
      {"setmetatable({}, {__index = {path = 'a.png'}})", kArgSprite},
      {"setmetatable({}, {__index = {{x = 1, y = 2}}})", kArgPointList},
      {"{setmetatable({}, {__index = {text = 'a'}})}", kArgTextList},
      {"setmetatable({}, {__index = function() return nil end})", kArgVariant},
      {"setmetatable({}, {__index = function() error('no') end})", kArgNone},
      {"setmetatable({x = 1}, {__index = function(t, k) if k == 'y' then error('no y') end end})", kArgNone},
      {"setmetatable({x = 1, y = 2}, {__index = function(t, k) if k == 'width' then error('no') end end})", kArgNone},
      {"setmetatable({}, {__index = function(t, k) if k == 1 then error('no 1') end end})", kArgNone},
      {"{setmetatable({}, {__index = function() error('no') end})}", kArgNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    ASSERT_EQ(luaL_dostring(L, (std::string("return ") + c.table).c_str()), LUA_OK);
    // The index is relative to the top of the stack, where the chunk has just left its single
    // result.
    EXPECT_EQ(DetectTableType(L, -1), c.type);
    // Keeps two outcomes apart: kArgVariant means the table was read but fits no known shape,
    // kArgNone means that reading a field raised an error.
    EXPECT_EQ(LuaReadRaised(), c.type == kArgNone);
    EXPECT_EQ(lua_gettop(L), 1) << "the stack as it was";
    // The read error outlives the call that caused it, so it is dropped here; otherwise the next
    // case could see it as its own.
    LuaForgetReadError();
    lua_settop(L, 0);
  }
}

}  // namespace
