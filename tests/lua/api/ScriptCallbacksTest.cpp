// Tests of the digests and of what setDelay and startCallbackTween hand the
// game control (the lists' processing is the game control's, tests/game).
#include <gtest/gtest.h>

#include "SystemTestSupport.h"
#include "runtime/Tweens.h"

namespace lua_test {
namespace {

// Calls the script functions from Lua and then reads the queued timers and tweens straight from
// the control's scheduler, without letting time pass. Lists() goes through the game control, so it
// can't be used once DeleteControl has run. Refused calls are followed by a size check, because an
// error must leave the queues as they were.
class ScriptCallbacks : public TSystemLuaTest {
 protected:
  const TTweenScheduler& Lists() const { return control->Tweens(); }
};

TEST_F(ScriptCallbacks, Digests) {
  // The two digests treat a zero byte differently: sha1 stops there, so "a\0b" hashes like "a",
  // while md5 takes the whole string. A number is hashed as its text.
  Expect(R"(
    assert(sha1("abc") == "a9993e364706816aba3e25717850c26c9cd0d89d")
    assert(sha1("a\0b") == sha1("a"))
    assert(sha1("") == "da39a3ee5e6b4b0d3255bfef95601890afd80709")
    assert(md5("abc") == "900150983cd24fb0d6963f7d28e17f72")
    assert(md5("") == "d41d8cd98f00b204e9800998ecf8427e")
    assert(md5("a\0b") ~= md5("a"))
    assert(sha1(12) == sha1("12"))
  )");
  ExpectError("sha1()", "string expected");
  ExpectError("md5({})", "string expected");
}

TEST_F(ScriptCallbacks, DelaysTakeTextOrFunctions) {
  // Text and functions go to separate lists. A delay of 0 is queued too, not run at once, and the
  // extra third argument is dropped.
  Expect("setDelay(10, \"print('d')\"); setDelay(0, function() end, 'ignored')");
  ASSERT_EQ(Lists().GetLuaCodeTimers().size(), 1u);
  EXPECT_EQ(Lists().GetLuaCodeTimers()[0].remaining, 10.0);
  EXPECT_EQ(Lists().GetLuaCodeTimers()[0].target, "print('d')");
  ASSERT_EQ(Lists().GetLuaFunctionTimers().size(), 1u);
  EXPECT_EQ(Lists().GetLuaFunctionTimers()[0].remaining, 0.0);
  // The timer's target is a registry reference, not the function itself. Fetching it pushes one
  // value, which the pop below removes again.
  lua_rawgeti(L, LUA_REGISTRYINDEX, Lists().GetLuaFunctionTimers()[0].target);
  EXPECT_EQ(lua_type(L, -1), LUA_TFUNCTION);
  lua_pop(L, 1);

  ExpectError("setDelay(10, 5)", "param 2 should be string or function");
  EXPECT_EQ(error(), "param 2 should be string or function");
  ExpectError("setDelay(1.5, 'x')", "number has no integer representation");
  ExpectError("setDelay(nil, 'x')", "number expected");
  EXPECT_EQ(Lists().GetLuaCodeTimers().size(), 1u);
  EXPECT_EQ(Lists().GetLuaFunctionTimers().size(), 1u);
}

TEST_F(ScriptCallbacks, CallbackTweensFromZeroToOne) {
  Expect(R"(
    local f = function(v) end
    assert(startCallbackTween(250, f) == 250)
    assert(startCallbackTween(100, f, 3, true, true) == 100)
    assert(startCallbackTween(100, f, 99) == 100)
    assert(startCallbackTween(100, f, nil, 1) == 100)
  )");
  // A reference to the live list, so the last size check also covers the refused calls.
  const auto& tweens = Lists().GetLuaFunctionTweens();
  ASSERT_EQ(tweens.size(), 4u);
  const TTween& plain = tweens[0].tween;
  EXPECT_EQ(plain.from, 0.0);
  EXPECT_EQ(plain.to, 1.0);
  EXPECT_EQ(plain.duration, 250.0);
  // Easing 17 is the default: it is used when the argument is left out, and also for the
  // out-of-range 99 further down.
  EXPECT_EQ(plain.easing, GetEasingFunction(17));
  EXPECT_FALSE(plain.loop);
  EXPECT_EQ(tweens[1].tween.easing, GetEasingFunction(3));
  EXPECT_TRUE(tweens[1].tween.loop);
  EXPECT_TRUE(tweens[1].tween.pingPong);
  EXPECT_EQ(tweens[2].tween.easing, GetEasingFunction(17));
  // The script passed 1, which counts as true in Lua; the missing last argument reads as false.
  EXPECT_TRUE(tweens[3].tween.loop);
  EXPECT_FALSE(tweens[3].tween.pingPong);

  ExpectError("startCallbackTween(100, 'x')", "function expected at #2");
  EXPECT_EQ(error(), "function expected at #2");
  ExpectError("startCallbackTween('a', print)", "number expected");
  EXPECT_EQ(tweens.size(), 4u);
}

TEST_F(ScriptCallbacks, WithoutGameControlReferencesAreFreed) {
  DeleteControl();
  // Collecting first keeps old garbage from blurring the count. Each reference freed at once
  // leaves its slot to the next, so twenty calls need at most one new slot.
  lua_gc(L, LUA_GCCOLLECT);
  const int before = (int)lua_rawlen(L, LUA_REGISTRYINDEX);
  Expect("for i = 1, 10 do setDelay(0, function() end); startCallbackTween(5, function() end) end");
  // The freed references are reused: the registry did not grow by twenty.
  EXPECT_LE((int)lua_rawlen(L, LUA_REGISTRYINDEX), before + 1);
}

}  // namespace
}  // namespace lua_test
