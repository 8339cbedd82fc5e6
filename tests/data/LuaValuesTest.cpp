// Tests of composite field values to and from Lua tables, with the missing
// and bad elements each conversion refuses.
#include "data/LuaValues.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <climits>
#include <cmath>
#include <string>

#include "base/Log.h"
#include "data/hooks/LuaState.h"

namespace {

// A real Lua state published as the engine's, with the standard libraries.
class LuaValuesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log level is one global for the whole process, so the old value is kept and put back in
    // TearDown.
    m_savedLevel = gLogLevel;
    gLogLevel = LOG_ERROR;  // the failing cases log warnings by design
    m_lua = luaL_newstate();
    luaL_openlibs(m_lua);
    // The value returned here is what TearDown publishes again once the test is over.
    m_previous = SetLuaState(m_lua);
  }
  void TearDown() override {
    // The published state is replaced before lua_close, so the readers and writers are not left
    // with a state that is already closed.
    SetLuaState(m_previous);
    lua_close(m_lua);
    gLogLevel = m_savedLevel;
  }

  // Runs a chunk that returns one value and leaves that value on the top.
  void Push(const std::string& expression) {
    // luaL_dostring keeps whatever number of values the chunk returns, so the height is noted
    // first and checked afterwards. An expression such as "1, 2" would leave two values and fail.
    // A fatal assertion leaves only this helper; the calling test runs on.
    int top = lua_gettop(m_lua);
    ASSERT_EQ(luaL_dostring(m_lua, ("return " + expression).c_str()), LUA_OK) << lua_tostring(m_lua, -1);
    ASSERT_EQ(lua_gettop(m_lua), top + 1);
  }
  // Takes what a writer pushed as the global v and evaluates an expression on it.
  std::string Eval(const std::string& expression) {
    // Lua's own tostring turns numbers, booleans and nil into text, so lua_tostring finds a string
    // for them too. With v = {x = 3}, "v.x" gives "3" and "v.y" gives "nil".
    if (luaL_dostring(m_lua, ("return tostring(" + expression + ")").c_str()) != LUA_OK) {
      // The message is copied before the pop, because Lua may free a string that is no longer on
      // the stack. The caller gets it as text, so a failed comparison prints the Lua error.
      std::string error = lua_tostring(m_lua, -1);
      lua_pop(m_lua, 1);
      return "error: " + error;
    }
    std::string result = lua_tostring(m_lua, -1);
    lua_pop(m_lua, 1);
    return result;
  }
  // Checks that a writer left exactly one value above the base height and that it is a table.
  // lua_setglobal then pops it, which brings the stack back to the base, so one test can check
  // several writers in a row.
  void TakePushed() {
    ASSERT_EQ(lua_gettop(m_lua), m_baseTop + 1);
    ASSERT_EQ(lua_type(m_lua, -1), LUA_TTABLE);
    lua_setglobal(m_lua, "v");
  }

  // Owned by the fixture: opened in SetUp, closed in TearDown.
  lua_State* m_lua = nullptr;
  lua_State* m_previous = nullptr;
  // Stack height at the start of a test. It stays 0, so the tests that call lua_settop(m_lua, 0)
  // clear down to the same height.
  int m_baseTop = 0;
  int m_savedLevel = 0;
};

// Makes a std::string so that EXPECT_EQ compares characters instead of pointers and prints both
// texts on a mismatch.
std::string Str(const TUtf8Buffer& b) { return b.CStr(); }

// Truncation turns -1.9 into -1, where rounding down would give -2. The clamping is tried with
// both kinds of Lua number: 1e12 is a float, 1 << 40 an integer, and either one ends at INT_MAX.
// NaN, made by 0/0, becomes 0.
TEST_F(LuaValuesTest, PointsTruncateTowardZeroAndNeedBothKeys) {
  struct Case {
    const char* table;
    bool ok;
    // Compared only when ok is true; the refused cases leave it empty.
    TPoint expected;
  } cases[] = {
      {"{x = 1.9, y = -1.9}", true, {1, -1}},
      {"{x = 7, y = 8, z = 9}", true, {7, 8}},
      {"{x = '12', y = 'abc'}", true, {12, 0}},  // any non-nil value counts, as a number
      {"{x = 1e12, y = -1e12}", true, {INT_MAX, INT_MIN}},
      {"{x = 1 << 40, y = -(1 << 40)}", true, {INT_MAX, INT_MIN}},
      {"{x = 0/0, y = math.huge}", true, {0, INT_MAX}},
      {"{x = 1}", false, {}},
      {"{y = 1}", false, {}},
      {"{}", false, {}},
  };
  for (const Case& c : cases) {
    Push(c.table);
    // No case expects 55 or 66, so a coordinate that was not written shows up as clearly as one
    // that should not have been.
    TPoint p(55, 66);
    // The table is on the top of the stack, yet its index is -2: a relative index counts one slot
    // more than in the Lua API, as if one value had already been pushed.
    EXPECT_EQ(LuaReadPoint(p, -2), c.ok) << c.table;
    // The reader has to leave the stack as it found it, on failure as well as on success.
    EXPECT_EQ(lua_gettop(m_lua), m_baseTop + 1) << c.table;
    if (c.ok) {
      EXPECT_EQ(p.x, c.expected.x) << c.table;
      EXPECT_EQ(p.y, c.expected.y) << c.table;
    } else {
      EXPECT_EQ(p.x, 55) << "a failed read leaves the point alone: " << c.table;
    }
    // Without this the tables would pile up and the height check would fail from the second case
    // on.
    lua_settop(m_lua, m_baseTop);
  }
}

TEST_F(LuaValuesTest, IndexesAreAbsoluteOrCountOneExtraSlot) {
  // A relative index i stands for slot top + 2 + i. With two values on the stack, -3 is slot 1, -2
  // is slot 2 and -1 is slot 3, which is still free.
  Push("{x = 1, y = 2}");
  Push("'not a table'");
  TPoint p;
  // The table sits below the string: absolute 1, or relative -3.
  EXPECT_TRUE(LuaReadPoint(p, 1));
  EXPECT_EQ(p.x, 1);
  // Reset, so that the 2 checked below has to come from the second read.
  p = TPoint();
  EXPECT_TRUE(LuaReadPoint(p, -3));
  EXPECT_EQ(p.y, 2);
  EXPECT_FALSE(LuaReadPoint(p, -2));  // the string
  EXPECT_FALSE(LuaReadPoint(p, -1));  // the slot a push would take: nothing there
  // Index 0 names no slot, 3 lies above the top and -40 below the bottom. They are refused like a
  // value of the wrong type, with the stack height unchanged.
  EXPECT_FALSE(LuaReadPoint(p, 0));
  EXPECT_FALSE(LuaReadPoint(p, 3));
  EXPECT_FALSE(LuaReadPoint(p, -40));
  EXPECT_EQ(lua_gettop(m_lua), 2);
  // The float list takes its index by the same rule.
  lua_settop(m_lua, 0);
  Push("{1.5, 2.5}");
  TFloatList floats;
  EXPECT_TRUE(LuaReadFloatList(floats, -2));
  ASSERT_EQ(floats.Size(), 2u);
  EXPECT_FLOAT_EQ(floats[1], 2.5f);
  floats.Destroy();
}

TEST_F(LuaValuesTest, RectanglesNeedAllFourKeys) {
  TRect r;
  // The rule is the same as for points: 30.7 becomes 30 and -4.2 becomes -4. A negative height is
  // read as it stands, not refused.
  Push("{x = 1, y = 2, width = 30.7, height = -4.2}");
  EXPECT_TRUE(LuaReadRect(r, -2));
  EXPECT_EQ(r.x, 1);
  EXPECT_EQ(r.y, 2);
  EXPECT_EQ(r.width, 30);
  EXPECT_EQ(r.height, -4);
  lua_settop(m_lua, 0);
  // Three of the four keys are not enough; a missing height is not taken as 0.
  Push("{x = 1, y = 2, width = 3}");
  EXPECT_FALSE(LuaReadRect(r, -2));
  EXPECT_EQ(lua_gettop(m_lua), 1);
}

TEST_F(LuaValuesTest, SpritesNeedOnlyAPath) {
  struct Case {
    const char* table;
    bool ok;
    const char* path;
    TPoint position;
    // A table without a usable pause gives -1. Text such as 'x' counts as unusable here, whereas a
    // point's coordinate takes 'abc' as 0. A number too large for 16 bits wraps instead of
    // clamping: 40000 - 65536 = -25536.
    int pause;
  } cases[] = {
      {"{path = 'a.png'}", true, "a.png", {0, 0}, -1},
      {"{path = 'a.png', position = 5, pause = 'x'}", true, "a.png", {0, 0}, -1},
      {"{path = 'b.png', position = {x = 3.5, y = -2}, pause = 20}", true, "b.png", {3, -2}, 20},
      {"{path = 'c.png', position = {x = 3}}", true, "c.png", {0, 0}, -1},  // half a position is ignored
      {"{path = 'd.png', pause = 40000}", true, "d.png", {0, 0}, -25536},   // 16 bits
      {"{position = {x = 1, y = 1}}", false, "old.png", {9, 9}, 4},
  };
  for (const Case& c : cases) {
    Push(c.table);
    // The sprite starts with path, position and pause all set. A successful read must reset what
    // the table lacks, so 'a.png' alone gives position 0,0 and pause -1 instead of 9,9 and 4. The
    // failing last case must keep all the old values.
    TSprite s(u"old.png");
    s.SetPosition(TPoint(9, 9));
    s.SetPause(4);
    EXPECT_EQ(s.ReadFromLua(-2), c.ok) << c.table;
    EXPECT_EQ(Str(s.GetPathBuffer()), c.path) << c.table;
    EXPECT_EQ(s.GetPosition().x, c.position.x) << c.table;
    EXPECT_EQ(s.GetPosition().y, c.position.y) << c.table;
    EXPECT_EQ(s.GetPause(), c.pause) << c.table;
    EXPECT_EQ(lua_gettop(m_lua), m_baseTop + 1);
    lua_settop(m_lua, m_baseTop);
  }
}

TEST_F(LuaValuesTest, TextEntriesNeedSoundAndText) {
  TTextEntry e;
  // Two rounds of escaping: C++ passes two backslashes to Lua, and Lua makes one of them. The
  // reader keeps that backslash, while a sprite's path is pushed with forward slashes.
  Push("{text = 'Hallo', sound = 'v\\\\1.ogg'}");
  EXPECT_TRUE(LuaReadTextEntry(e, -2));
  EXPECT_EQ(Str(e.text), "Hallo");
  EXPECT_EQ(Str(e.soundFile), "v\\1.ogg");
  EXPECT_EQ(e.languageId, -1);
  lua_settop(m_lua, 0);

  // The entry from above is read into again. The number 12 is accepted as text, 3.9 is cut to 3,
  // and the empty sound counts as present but replaces the old file name with an unset buffer.
  Push("{text = 12, sound = '', language = 3.9}");
  EXPECT_TRUE(LuaReadTextEntry(e, -2));
  EXPECT_EQ(Str(e.text), "12");
  EXPECT_FALSE(e.soundFile.IsSet());
  EXPECT_EQ(e.languageId, 3);
  lua_settop(m_lua, 0);

  // A sound key that is absent is refused, unlike the empty string just accepted.
  Push("{text = 'no sound', language = 1}");
  EXPECT_FALSE(LuaReadTextEntry(e, -2));
  EXPECT_EQ(Str(e.text), "12") << "a failed read leaves the entry alone";
}

TEST_F(LuaValuesTest, ScalarListsStopAtNilAndFailOnTheFirstBadElement) {
  TIntList ints;
  ints.PushBack(100);
  // The nil ends the list, so 1 and 2 are appended behind the 100, the 4 is not reached, and the
  // read still counts as a success.
  Push("{1, 2.7, nil, 4}");
  EXPECT_TRUE(LuaReadIntList(ints, -2));
  ASSERT_EQ(ints.Size(), 3u);  // appended to what was there
  EXPECT_EQ(ints[1], 1);
  EXPECT_EQ(ints[2], 2);
  lua_settop(m_lua, 0);

  ints.Clear();
  // A list wants real numbers: '6' is refused although a point would convert such text. The 5
  // stays in the list, so a caller must not take the list as unchanged after a failure.
  Push("{5, '6', 7}");
  EXPECT_FALSE(LuaReadIntList(ints, -2));
  ASSERT_EQ(ints.Size(), 1u);
  EXPECT_EQ(lua_gettop(m_lua), 1);
  lua_settop(m_lua, 0);
  ints.Destroy();

  TBitList bits;
  Push("{true, 1}");
  EXPECT_FALSE(LuaReadBoolList(bits, -2));
  ASSERT_EQ(bits.Size(), 1u);
  EXPECT_TRUE(bits.Get(0));
  lua_settop(m_lua, 0);
  // The bit from the failed read is still there, so the list becomes true, false, true, false:
  // four bits, with the new true at index 2.
  Push("{false, true, false}");
  EXPECT_TRUE(LuaReadBoolList(bits, -2));
  EXPECT_EQ(bits.Size(), 4u);
  EXPECT_TRUE(bits.Get(2));
  bits.Destroy();
  lua_settop(m_lua, 0);

  TStringList strings;
  // The 2 is not turned into text, though a text entry would accept a number.
  Push("{'a', 2, 'c'}");
  EXPECT_FALSE(LuaReadStringList(strings, -2));
  ASSERT_EQ(strings.Size(), 1u);
  EXPECT_EQ(Str(strings[0]), "a");
  lua_settop(m_lua, 0);
  // These go behind the 'a' kept from before. The empty string holds its place at index 1 as an
  // unset buffer, so the later elements do not move up.
  Push("{'', 'x'}");
  EXPECT_TRUE(LuaReadStringList(strings, -2));
  ASSERT_EQ(strings.Size(), 3u);
  EXPECT_FALSE(strings[1].IsSet());
  strings.Destroy();
  lua_settop(m_lua, 0);

  TFloatList floats;
  // The bad element stands last so that both numbers are stored before the read stops. 1e300 lies
  // far above the largest float, about 3.4e38.
  Push("{0.25, 1e300, 'x'}");
  EXPECT_FALSE(LuaReadFloatList(floats, -2));
  ASSERT_EQ(floats.Size(), 2u);
  EXPECT_FLOAT_EQ(floats[0], 0.25f);
  EXPECT_TRUE(std::isfinite(floats[1]));  // clamped to the float range
  floats.Destroy();
}

TEST_F(LuaValuesTest, RecordListsNeedTableElements) {
  TPointList points;
  // With the string library open, a string can be indexed through its metatable, so looking up x
  // in this element gives nil and raises nothing. The number further down is the case that would
  // raise.
  Push("{{x = 1, y = 2}, 'x = 3'}");
  EXPECT_FALSE(LuaReadPointList(points, -2));
  ASSERT_EQ(points.Size(), 1u);
  EXPECT_EQ(points[0].y, 2);
  lua_settop(m_lua, 0);
  Push("{{x = 1, y = 2}, 7}");  // indexing a number would raise a Lua error
  EXPECT_FALSE(LuaReadPointList(points, -2));
  points.Destroy();
  lua_settop(m_lua, 0);

  TRectList rects;
  Push("{{x = 1, y = 2, width = 3, height = 4}, {x = 1, y = 2, width = 3}}");
  EXPECT_FALSE(LuaReadRectList(rects, -2));
  EXPECT_EQ(rects.Size(), 1u);
  rects.Destroy();
  lua_settop(m_lua, 0);

  TSpriteList sprites;
  // The third element lacks the path, the one key a sprite needs. The two before it stay in the
  // list in their order.
  Push("{{path = 'a'}, {path = 'b', pause = 3}, {pause = 1}}");
  EXPECT_FALSE(LuaReadSpriteList(sprites, -2));
  ASSERT_EQ(sprites.Size(), 2u);
  EXPECT_EQ(Str(sprites[1].GetPathBuffer()), "b");
  EXPECT_EQ(sprites[1].GetPause(), 3);
  sprites.Destroy();
  lua_settop(m_lua, 0);

  TTextList texts;
  Push("{{text = 't', sound = 's', language = 2}, true}");
  EXPECT_FALSE(LuaReadTextList(texts, -2));
  ASSERT_EQ(texts.Size(), 1u);
  EXPECT_EQ(texts[0].languageId, 2);
  texts.Destroy();
  // A list read that stops at a bad element must take that element off the stack too, leaving only
  // the outer table.
  EXPECT_EQ(lua_gettop(m_lua), 1);
}

TEST_F(LuaValuesTest, MetatablesAreHonouredButCannotRaiseOrLoopForever) {
  TPoint p;
  // The table itself is empty; both values come through __index, so a raw lookup would refuse it.
  Push("setmetatable({}, {__index = {x = 3, y = 4}})");
  EXPECT_TRUE(LuaReadPoint(p, -2));
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  lua_settop(m_lua, 0);

  // Raised outside a protected call, this error would reach Lua's panic handling and end the
  // process. The readers have to turn it into a plain false.
  Push("setmetatable({}, {__index = function(t, k) error('no ' .. k) end})");
  EXPECT_FALSE(LuaReadPoint(p, -2));
  TTextEntry e;
  EXPECT_FALSE(LuaReadTextEntry(e, -2));
  TIntList ints;
  EXPECT_FALSE(LuaReadIntList(ints, -2));
  EXPECT_EQ(lua_gettop(m_lua), 1);
  lua_settop(m_lua, 0);

  // A sprite whose position table raises is not read; one whose position
  // lacks a coordinate is read without it.
  Push("{path = 'p', position = setmetatable({}, {__index = function() error('x') end})}");
  TSprite s;
  EXPECT_FALSE(s.ReadFromLua(-2));
  // This tells a raised error from an ordinary refusal, such as a missing path, for which
  // ReadFromLua returns the same false.
  EXPECT_TRUE(LuaReadRaised());
  lua_settop(m_lua, 0);
  Push("{path = 'p', position = {x = 4}}");
  EXPECT_TRUE(s.ReadFromLua(-2));
  EXPECT_EQ(s.GetPosition().x, 0);
  lua_settop(m_lua, 0);

  // Every index answers: the list is refused at its length limit.
  Push("setmetatable({}, {__index = function() return 1 end})");
  // An integer list normally ends at the first nil, which never comes here. The raising read above
  // stored nothing in ints, so its size ends at exactly the limit.
  EXPECT_FALSE(LuaReadIntList(ints, -2));
  EXPECT_EQ(ints.Size(), kMaxLuaListLength);
  ints.Destroy();
  // The float list reads raw, so it sees an empty table; a lying __len is not asked.
  lua_settop(m_lua, 0);
  Push("setmetatable({}, {__index = function() return 1 end, __len = function() error('len') end})");
  TFloatList floats;
  // A list without elements is a success, not a refusal.
  EXPECT_TRUE(LuaReadFloatList(floats, -2));
  EXPECT_EQ(floats.Size(), 0u);
  EXPECT_EQ(lua_gettop(m_lua), 1);
}

// The error of a raising metamethod is kept for the caller to hand on: its
// own value (a table stays that table), once; a read that fails for any
// other reason, or that succeeds, keeps none.
TEST_F(LuaValuesTest, ARaisingMetamethodsErrorIsKeptForTheCaller) {
  struct TCase {
    const char* value;
    // A lambda without captures converts to this pointer. Each one reads into a fresh target;
    // those with a list keep the result in ok so that they can destroy the list before returning.
    bool (*read)(int index);
    const char* error;  // "" for none kept
  };
  // Level 0 keeps Lua from putting a source position before the message, so the text can be
  // compared whole. A point asks for x first, hence "no x"; the rectangle finds x and y and meets
  // __index at width. The last two cases fail on an absent key without raising, so no error is
  // kept.
  const TCase cases[] = {
      {"setmetatable({}, {__index = function(t, k) error('no ' .. k, 0) end})",
       [](int i) { TPoint p; return LuaReadPoint(p, i); }, "no x"},
      {"setmetatable({x = 1, y = 2}, {__index = function(t, k) error('no ' .. k, 0) end})",
       [](int i) { TRect r; return LuaReadRect(r, i); }, "no width"},
      {"{{x = 1, y = 2}, setmetatable({}, {__index = function() error('second', 0) end})}",
       [](int i) { TPointList l; const bool ok = LuaReadPointList(l, i); l.Destroy(); return ok; }, "second"},
      {"setmetatable({}, {__index = function(t, k) if k == 3 then error('at 3', 0) end return k end})",
       [](int i) { TIntList l; const bool ok = LuaReadIntList(l, i); l.Destroy(); return ok; }, "at 3"},
      {"{text = 't'}", [](int i) { TTextEntry e; return LuaReadTextEntry(e, i); }, ""},
      {"{x = 'a'}", [](int i) { TPoint p; return LuaReadPoint(p, i); }, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.value);
    Push(c.value);
    EXPECT_FALSE(c.read(-2));
    EXPECT_EQ(LuaReadRaised(), c.error[0] != '\0');
    // Taking the error pushes it above the value, so the height goes from 1 to 2, and forgets it,
    // so a second take returns false.
    EXPECT_EQ(LuaTakeReadError(m_lua), c.error[0] != '\0');
    if (c.error[0] != '\0') {
      ASSERT_EQ(lua_gettop(m_lua), 2);
      EXPECT_STREQ(lua_tostring(m_lua, -1), c.error);
      EXPECT_FALSE(LuaTakeReadError(m_lua)) << "taken once";
    }
    EXPECT_FALSE(LuaReadRaised());
    lua_settop(m_lua, 0);
  }
  // A table as the error value reaches the caller as itself.
  ASSERT_EQ(luaL_dostring(m_lua, "errorValue = {}"), LUA_OK);
  // x is there and only y raises. The good x must still not reach the point, so the values are
  // written only after both lookups have succeeded.
  Push("setmetatable({x = 1}, {__index = function() error(errorValue) end})");
  TPoint p(7, 8);
  EXPECT_FALSE(LuaReadPoint(p, -2));
  EXPECT_EQ(p.x, 7) << "nothing written";
  EXPECT_EQ(p.y, 8) << "nothing written";
  ASSERT_TRUE(LuaTakeReadError(m_lua));
  // Raw equality of two tables means the very same table; a copy with equal contents would not
  // pass.
  lua_getglobal(m_lua, "errorValue");
  EXPECT_TRUE(lua_rawequal(m_lua, -1, -2));
  lua_settop(m_lua, 0);
  // The next read begins afresh.
  Push("setmetatable({}, {__index = function() error('x') end})");
  // This error is deliberately not taken, so the successful read that follows has to drop it.
  EXPECT_FALSE(LuaReadPoint(p, -2));
  lua_settop(m_lua, 0);
  Push("{x = 1, y = 2}");
  EXPECT_TRUE(LuaReadPoint(p, -2));
  EXPECT_FALSE(LuaReadRaised());
  EXPECT_FALSE(LuaTakeReadError(m_lua));
  lua_settop(m_lua, 0);
}

TEST_F(LuaValuesTest, WritersPushOneTableWithTheExactKeys) {
  ASSERT_TRUE(LuaPushPoint(TPoint(3, -4)));
  TakePushed();
  EXPECT_EQ(Eval("v.x .. ',' .. v.y"), "3,-4");
  // A float 3 would print as "3.0"; math.type names the subtype directly.
  EXPECT_EQ(Eval("math.type(v.x)"), "integer");

  ASSERT_TRUE(LuaPushRect(TRect(1, 2, 3, 4)));
  TakePushed();
  // The digits follow the order of the keys asked for, so two swapped values would show.
  EXPECT_EQ(Eval("v.x .. v.y .. v.width .. v.height"), "1234");

  TSprite sprite(u"pics\\room\\door.png");
  sprite.SetPosition(TPoint(10, 20));
  sprite.SetPause(7);
  ASSERT_TRUE(sprite.PushToLua());
  TakePushed();
  EXPECT_EQ(Eval("v.path"), "pics/room/door.png");
  EXPECT_EQ(Eval("v.position.x .. ',' .. v.position.y .. ',' .. v.pause"), "10,20,7");
  // A default sprite still gets a path key, holding an empty string. In Lua, "and" yields its
  // second operand when the first is true, so the answer is the pause; a missing path would give
  // "false".
  ASSERT_TRUE(TSprite().PushToLua());
  TakePushed();
  EXPECT_EQ(Eval("v.path == '' and v.pause"), "-1");

  TTextEntry entry;
  entry.text.AssignCStr("Hi");
  entry.languageId = 5;
  ASSERT_TRUE(LuaPushTextEntry(entry));
  TakePushed();
  // The sound was never set but is pushed as an empty string. As nil it would make the
  // concatenation fail, and LuaReadTextEntry would refuse the table on the way back.
  EXPECT_EQ(Eval("v.text .. '|' .. v.sound .. '|' .. v.language"), "Hi||5");
}

TEST_F(LuaValuesTest, ListsRoundTripThroughLua) {
  TIntList ints;
  TIntList intsBack;
  // INT_MAX is the largest value that must pass the reader's clamping unchanged.
  for (int v : {3, -1, INT_MAX}) ints.PushBack(v);
  ASSERT_TRUE(LuaPushIntList(ints));
  EXPECT_TRUE(LuaReadIntList(intsBack, -2));
  EXPECT_TRUE(ints == intsBack);
  lua_settop(m_lua, 0);

  TFloatList floats;
  TFloatList floatsBack;
  // Both values are exact in binary, so the lists can be compared without a tolerance.
  floats.PushBack(0.5f);
  floats.PushBack(-2.25f);
  ASSERT_TRUE(LuaPushFloatList(floats));
  // The stack holds only this table, so absolute index 1 names what -2 names in the other reads.
  EXPECT_TRUE(LuaReadFloatList(floatsBack, 1));
  EXPECT_TRUE(floats == floatsBack);
  lua_settop(m_lua, 0);

  TBitList bits;
  TBitList bitsBack;
  for (int i = 0; i < 40; ++i) bits.PushBack(i % 3 == 0);
  ASSERT_TRUE(LuaPushBoolList(bits));
  EXPECT_TRUE(LuaReadBoolList(bitsBack, -2));
  EXPECT_TRUE(bits == bitsBack);
  lua_settop(m_lua, 0);

  TStringList strings;
  TStringList stringsBack;
  strings.PushBack(TUtf8Buffer("eins"));
  // An unset buffer in the middle must come back as an element of its own. Pushed as nil, it would
  // end the list after "eins".
  strings.PushBack(TUtf8Buffer());
  strings.PushBack(TUtf8Buffer("dr\xc3\xbc"));
  ASSERT_TRUE(LuaPushStringList(strings));
  EXPECT_TRUE(LuaReadStringList(stringsBack, -2));
  EXPECT_TRUE(strings == stringsBack);
  lua_settop(m_lua, 0);

  TPointList points;
  TPointList pointsBack;
  points.PushBack(TPoint(1, 2));
  points.PushBack(TPoint(-3, 4));
  ASSERT_TRUE(LuaPushPointList(points));
  EXPECT_TRUE(LuaReadPointList(pointsBack, -2));
  EXPECT_TRUE(points == pointsBack);
  lua_settop(m_lua, 0);

  TRectList rects;
  TRectList rectsBack;
  rects.PushBack(TRect(1, 2, 3, 4));
  ASSERT_TRUE(LuaPushRectList(rects));
  EXPECT_TRUE(LuaReadRectList(rectsBack, -2));
  EXPECT_TRUE(rects == rectsBack);
  lua_settop(m_lua, 0);

  TSpriteList sprites;
  TSpriteList spritesBack;
  TSprite s(u"a/b.png");
  s.SetPosition(TPoint(5, 6));
  s.SetPause(2);
  sprites.PushBack(s);
  sprites.PushBack(TSprite(u"c.png"));
  ASSERT_TRUE(LuaPushSpriteList(sprites));
  EXPECT_TRUE(LuaReadSpriteList(spritesBack, -2));
  EXPECT_TRUE(sprites == spritesBack);
  lua_settop(m_lua, 0);

  TTextList texts;
  TTextList textsBack;
  TTextEntry t;
  t.text.AssignCStr("x");
  t.soundFile.AssignCStr("y.ogg");
  t.languageId = 9;
  texts.PushBack(t);
  ASSERT_TRUE(LuaPushTextList(texts));
  EXPECT_TRUE(LuaReadTextList(textsBack, -2));
  ASSERT_EQ(textsBack.Size(), 1u);
  EXPECT_EQ(Str(textsBack[0].soundFile), "y.ogg");
  EXPECT_EQ(textsBack[0].languageId, 9);
  lua_settop(m_lua, 0);

  // An empty list is an empty table.
  TIntList empty;
  // next returns nil only for a table with no keys at all, so a stray field would show as well.
  ASSERT_TRUE(LuaPushIntList(empty));
  TakePushed();
  EXPECT_EQ(Eval("next(v) == nil"), "true");

  for (auto* l : {&ints, &intsBack, &empty}) l->Destroy();
  floats.Destroy();
  floatsBack.Destroy();
  bits.Destroy();
  bitsBack.Destroy();
  strings.Destroy();
  stringsBack.Destroy();
  points.Destroy();
  pointsBack.Destroy();
  rects.Destroy();
  rectsBack.Destroy();
  sprites.Destroy();
  spritesBack.Destroy();
  texts.Destroy();
  textsBack.Destroy();
}

TEST_F(LuaValuesTest, WithoutAStateNothingRuns) {
  // The test keeps its own pointer, so it can still check that nothing was pushed on the state
  // that is no longer published.
  SetLuaState(nullptr);
  TPoint p;
  TIntList ints;
  EXPECT_FALSE(LuaReadPoint(p, 1));
  EXPECT_FALSE(LuaReadIntList(ints, 1));
  EXPECT_FALSE(LuaPushPoint(p));
  EXPECT_FALSE(LuaPushIntList(ints));
  EXPECT_EQ(lua_gettop(m_lua), 0);
  // Published again, as SetUp left it, before TearDown puts the former state back.
  SetLuaState(m_lua);
}

TEST(LuaNumberConversionTest, ClampsToTheTargetRange) {
  // The fractions put both values just past the int range, where a plain cast would be undefined
  // behaviour.
  EXPECT_EQ(LuaNumberToInt(2147483647.9), INT_MAX);
  EXPECT_EQ(LuaNumberToInt(-2147483648.9), INT_MIN);
  EXPECT_EQ(LuaNumberToInt(-0.99), 0);
  EXPECT_EQ(LuaNumberToInt(-INFINITY), INT_MIN);
  EXPECT_EQ(LuaNumberToInt(NAN), 0);
  // The constant is the largest finite float, so infinity would not pass.
  EXPECT_EQ(LuaNumberToFloat(1e300), 3.402823466e38f);
  EXPECT_EQ(LuaNumberToFloat(-INFINITY), -3.402823466e38f);
  EXPECT_FLOAT_EQ(LuaNumberToFloat(0.1), 0.1f);
}

}  // namespace
