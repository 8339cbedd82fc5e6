// The one-line text of Lua values for the debugger and the error list.
#include "devtools/profiler/LuaValueText.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

namespace {

// Checks the one-line text of Lua values on a bare state made for each test, with the standard
// libraries and no host. TextOf evaluates an expression, formats the value left on top and checks
// that the stack kept its height, since a table walk pushes keys and values that a caller must not
// find there afterwards.
class LuaValueText : public testing::Test {
 protected:
  LuaValueText() : L(luaL_newstate()) { luaL_openlibs(L); }
  ~LuaValueText() override { lua_close(L); }

  // The text of the expression's value, checking that the stack keeps its height.
  std::string TextOf(const std::string& expression, bool expand = true) {
    // The "return " in front makes the expression's value the chunk's result, which luaL_dostring
    // leaves on the stack.
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK) << expression;
    const int top = lua_gettop(L);
    const std::string text = WStringToUtf8(SerializeLuaValue(L, expand));
    EXPECT_EQ(lua_gettop(L), top) << expression;
    lua_settop(L, 0);
    return text;
  }

  lua_State* L;
};

TEST_F(LuaValueText, EachTypeHasItsText) {
  const struct {
    const char* expression;
    const char* text;
  } cases[] = {
      {"nil", "nil"},
      {"true", "1"},
      {"false", "0"},
      {"7", "7.000000"},
      {"7.0", "7.000000"},
      {"42", "42.000000"},
      {"-0.5", "-0.500000"},
      {"'hello'", "hello"},
      {"'ab\\0cd'", "ab"},
      {"print", "function"},
      {"function() end", "function"},
      {"coroutine.create(function() end)", "thread"},
      {"io.stdout", "userdata"},
  };
  // Integers and floats read alike, with six decimals. A string ends at its first zero byte, so
  // 'ab\0cd' gives "ab".
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.expression), c.text) << c.expression;
  EXPECT_EQ(TextOf("{}", false), "{...}");
  lua_pushlightuserdata(L, this);
  EXPECT_EQ(WStringToUtf8(SerializeLuaValue(L, true)), "luserdata");
  lua_settop(L, 0);
  EXPECT_EQ(WStringToUtf8(SerializeLuaValue(L, true)), "");  // no value at all
}

TEST_F(LuaValueText, TablesListTheirEntriesOneLevelDeep) {
  EXPECT_EQ(TextOf("{10, 20}"), "{1=10.000000,2=20.000000}");
  EXPECT_EQ(TextOf("{'a', {}}"), "{1=a,2={...}}");
  EXPECT_EQ(TextOf("{}"), "{}");
  EXPECT_EQ(TextOf("{name = true}"), "{name=1}");
  // Fractional keys are cut toward zero, and keys beyond the 32-bit range stop at its ends.
  EXPECT_EQ(TextOf("{[3.7] = 1}"), "{3=1.000000}");
  EXPECT_EQ(TextOf("{[-3.7] = 1}"), "{-3=1.000000}");
  EXPECT_EQ(TextOf("{[1e300] = 1}"), "{2147483647=1.000000}");
  EXPECT_EQ(TextOf("{[-1e300] = 1}"), "{-2147483648=1.000000}");
  EXPECT_EQ(TextOf("{[{}] = {1}}"), "{<key>={...}}");
  EXPECT_EQ(TextOf("{[true] = 'x'}"), "{<key>=x}");
  // Neither metamethod may run: both would raise an error outside a protected call.
  EXPECT_EQ(TextOf("setmetatable({}, {__index = function() error('no') end, __pairs = error})"), "{}");
}

TEST_F(LuaValueText, AKeyOfZeroHasNoKeyPart) {
  // Lua does not define the order in which a table is walked, so both orders pass.
  const std::string text = TextOf("{[0] = 'x', [1] = 'y'}");
  EXPECT_TRUE(text == "{x,1=y}" || text == "{1=y,x}") << text;
}

TEST_F(LuaValueText, TheEntryThatCrossesOneHundredBytesIsTheLast) {
  const std::string text = TextOf("{string.rep('s', 300), 2, 3}");
  // The limit is checked after an entry is added, so the 300-byte one stays whole and 2 and 3 are
  // dropped.
  EXPECT_EQ(text, "{1=" + std::string(300, 's') + "}");
  // A large table is walked to its end and the stack stays as it was.
  const std::string many = TextOf("(function() local t = {} for i = 1, 1000 do t[i] = i end return t end)()");
  // With its comma an entry takes 11 bytes up to key 9 and 13 from key 10 on, so the limit is
  // passed after about ten entries, well below 130.
  EXPECT_LT(many.size(), 130u);
  EXPECT_EQ(many.back(), '}');
}

}  // namespace
