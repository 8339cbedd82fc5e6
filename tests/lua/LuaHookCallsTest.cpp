// Tests of typed hook calls: arguments and results, the messages of wrong
// results, number conversions, missing and raising hooks.

#include "lua/host/LuaHookCalls.h"

#include "LuaTestSupport.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaReports.h"

using namespace lua_test;

namespace {

// Calls Lua functions through CallLuaHook, CallLuaHookRef and CallLuaHookWithObject and checks
// results, log texts and the Lua stack. Arguments and results travel as pointers to TArgValue
// objects owned by the test. A result slot gets its type from Reset before the call, and that type
// selects the conversion and the message for a wrong value. The return value alone does not tell
// whether the results fitted, so tests of wrong results read the log too. The stack must be back
// at 0 after a call, failed or not.
class LuaHookCallsTest : public TLuaTest {};

TEST_F(LuaHookCallsTest, TypedArgumentsAndResults) {
  Expect(R"lua(
    function Hook(b, i, f, p, r, s, o, list)
      assert(b == true and i == 3 and math.type(i) == "integer" and f == 0.5)
      assert(p.x == 1 and p.y == 2 and r.width == 30 and s == "text")
      assert(o.name == "Kitchen" and list[2] == 20)
      return 0.25, 0.5, 1.0
    end
  )lua");
  TCorObjRef kitchen = Scene("Kitchen");
  TArgValue b, i, f, p, r, s, o, list;
  b.SetBool(true);
  i.SetInt(3);
  f.SetFloat(0.5);
  p.SetPoint(TPoint(1, 2));
  r.SetRect(TRect(0, 0, 30, 40));
  s.SetString(u"text");
  o.SetObjectRef(kitchen);
  // Arrives as a Lua table counted from 1, so the hook finds 20 at list[2].
  list.SetIntList({10, 20});
  TArgValue r1, r2, r3;
  // The slots must have their type before the call, as it says what to read from each of the three
  // returned values.
  r1.Reset(kArgFloat);
  r2.Reset(kArgFloat);
  r3.Reset(kArgFloat);
  EXPECT_TRUE(CallLuaHook("Hook", {&b, &i, &f, &p, &r, &s, &o, &list}, {&r1, &r2, &r3}));
  // 0.25, 0.5 and 1.0 are exact in binary, so comparing floats with == is sound here.
  EXPECT_EQ(r1.GetFloat(), 0.25f);
  EXPECT_EQ(r2.GetFloat(), 0.5f);
  EXPECT_EQ(r3.GetFloat(), 1.0f);
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHookCallsTest, ResultMessages) {
  Expect(R"lua(
    function Nothing() end
    function TwoBools() return true, 5 end
    function Number(x) return x end
    function Text(x) return x end
  )lua");
  struct TCase {
    const char* hook;
    // kArgNone calls the hook without arguments; kArgFloat passes 1.0.
    int argType;
    std::vector<int> slots;
    // What CallLuaHook returns, which is separate from whether a message is logged.
    bool result;
    const char* message;
  };
  // A wrong boolean, string or number makes the call return false. A wrong point, rectangle or
  // object is logged as well, yet the call returns true. TwoBools shows the position in the text:
  // its first value fits, the 5 is reported as the "2. return value".
  const TCase cases[] = {
      {"Nothing", kArgNone, {kArgBool}, false, "Function 'Nothing' must return a boolean value\n"},
      {"TwoBools", kArgNone, {kArgBool, kArgBool}, false,
       "Function 'TwoBools' must return a boolean value as 2. return value"},
      {"Number", kArgFloat, {kArgPoint}, true, "Function 'Number' must return a table (with x,y values)"},
      {"Number", kArgFloat, {kArgRect}, true, "Function 'Number' must return a table (with x,y,width,height values)"},
      {"Nothing", kArgNone, {kArgObject}, true, "Function 'Nothing' must return a corvantine object"},
      {"Nothing", kArgNone, {kArgString}, false, "Function 'Nothing' must return a string value"},
      {"Nothing", kArgNone, {kArgInt}, false, "Function 'Nothing' must return a number value"},
  };
  for (const TCase& c : cases) {
    // A new capture for each case, so that a message of an earlier case cannot satisfy the check.
    TLogCapture log;
    TArgValue arg;
    if (c.argType == kArgFloat) arg.SetFloat(1.0);
    // Sized in full before any address is taken: results points into this vector, and growing it
    // would leave those pointers dangling.
    std::vector<TArgValue> slots(c.slots.size());
    TArgList results;
    for (size_t k = 0; k < c.slots.size(); ++k) {
      slots[k].Reset(c.slots[k]);
      results.push_back(&slots[k]);
    }
    TArgList args;
    if (c.argType != kArgNone) args.push_back(&arg);
    EXPECT_EQ(CallLuaHook(c.hook, args, results), c.result) << c.message;
    EXPECT_TRUE(log.Contains(c.message)) << log.Text();
    EXPECT_EQ(lua_gettop(L), 0);
  }
}

TEST_F(LuaHookCallsTest, NumberConversions) {
  Expect("function Give(x) return x end");
  struct TCase {
    const char* code;
    int32_t expected;
  };
  // 2.5 has no integer form and gives 0 rather than 2, while the string '7' is converted. All
  // three calls count as successful.
  for (const TCase& c : {TCase{"return 2.5", 0}, TCase{"return '7'", 7}, TCase{"return 12", 12}}) {
    // Defines the global Give anew in each round, so the hook name stays the same while the
    // returned value changes.
    Expect(std::string("function Give() ") + c.code + " end");
    TArgValue slot;
    slot.Reset(kArgInt);
    EXPECT_TRUE(CallLuaHook("Give", {}, {&slot})) << c.code;
    EXPECT_EQ(slot.GetInt(), c.expected) << c.code;
  }
  // A string slot takes a number as text; a path slot drops "corpath:".
  Expect("function Give() return 42, 'corpath:Images/a.png' end");
  TArgValue text, path;
  text.Reset(kArgString);
  path.Reset(kArgPath);
  EXPECT_TRUE(CallLuaHook("Give", {}, {&text, &path}));
  EXPECT_EQ(text.GetString(), u"42");
  EXPECT_EQ(path.GetPath(), u"Images/a.png");
}

TEST_F(LuaHookCallsTest, MissingHookAndRaisingHook) {
  TLogCapture log;
  // Set by hand so that the two calls below show what becomes of it: the failed call leaves the
  // name in place, the successful one resets it to an empty string.
  SetCurrentHookName("GetActionTextHook");
  // The global does not exist, so Lua raises an error inside the call; it comes back as false and
  // two log texts.
  EXPECT_FALSE(CallLuaHook("GetActionTextHook", {}, {}));
  EXPECT_TRUE(log.Contains("Failed to execute hook function 'GetActionTextHook': \n"));
  EXPECT_TRUE(log.Contains("attempt to call a nil value"));  // debugerror's report
  EXPECT_STREQ(GetCurrentHookName(), "GetActionTextHook");
  Expect("function Fine() end");
  EXPECT_TRUE(CallLuaHook("Fine", {}, {}));
  EXPECT_STREQ(GetCurrentHookName(), "");
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHookCallsTest, UnsupportedArgumentFailsBeforeTheCall) {
  // The flag shows whether the hook body ran, which the false return alone would not tell.
  Expect("called = false function Mark() called = true end");
  TArgValue sprite;
  sprite.SetSprite(TSprite(u"a.png"));
  EXPECT_FALSE(CallLuaHook("Mark", {&sprite}, {}));
  Expect("assert(not called)");
  // Nothing pushed while the call was being prepared may stay behind when an argument is refused.
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHookCallsTest, ByReferenceAndWithObject) {
  ASSERT_EQ(luaL_dostring(L, "return function(o) seen = o.name return o end"), LUA_OK);
  // luaL_ref pops the function that the chunk returned and keeps it in the registry, so the hook
  // has a number but no name.
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  TCorObjRef kitchen = Scene("Kitchen");
  TArgValue arg, result;
  arg.SetObjectRef(kitchen);
  result.Reset(kArgObject);
  EXPECT_TRUE(CallLuaHookRef(ref, {&arg}, {&result}));
  EXPECT_TRUE(result.GetObject().Equals(kitchen));
  {
    TLogCapture log;
    // The same function returns its object into a boolean slot. The message has no quoted name, as
    // a call by reference has none to give.
    TArgValue flag;
    flag.Reset(kArgBool);
    EXPECT_FALSE(CallLuaHookRef(ref, {&arg}, {&flag}));
    EXPECT_TRUE(log.Contains("Function must return a boolean value"));
  }
  Expect("function WithObject(o) seenWith = o.name end function Raises() error('x') end");
  // Passes the object as the hook's argument and takes no result slots; the hook's effect is read
  // back from a global.
  EXPECT_TRUE(CallLuaHookWithObject("WithObject", kitchen));
  Expect("assert(seenWith == 'Kitchen')");
  TLogCapture log;
  EXPECT_FALSE(CallLuaHookWithObject("Raises", kitchen));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaHookCallsTest, RaisingResultMetatablesDoNotEscape) {
  // A point slot given a table whose __index raises: the protected readers
  // log it, the call goes on and reports the point message only.
  Expect(R"lua(function Weird() return setmetatable({}, {__index = function() error("no") end}) end)lua");
  TLogCapture log;
  TArgValue point;
  point.Reset(kArgPoint);
  // True despite the message, as for the other wrong points in ResultMessages.
  EXPECT_TRUE(CallLuaHook("Weird", {}, {&point}));
  EXPECT_TRUE(log.Contains("Function 'Weird' must return a table (with x,y values)"));
  EXPECT_EQ(lua_gettop(L), 0);
}

}  // namespace
