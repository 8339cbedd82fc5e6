// Tweens and timers of the game control: a tween of no duration, looping
// tweens and the targets that end them, one tween per object field, point
// fields written once a frame, Lua globals by name and by dotted path,
// callback tweens, timers that fire once and the timers their own code adds,
// and a script timer whose call fails.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <functional>
#include <string>
#include <vector>

#include "FrameTestSupport.h"
#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "base/Easing.h"
#include "data/hooks/LuaState.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"
#include "support/LogCapture.h"

using namespace frame_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Lua: delay(code) adds a Lua-code timer of 0 ms.
int LuaDelay(lua_State* L) {
  if (g_gameControl != nullptr) g_gameControl->Tweens().AddLuaCodeTimer(0.0, luaL_checkstring(L, 1));
  return 0;
}

// Counts the changes of one field of the object it listens to.
class TFieldCounter : public TEventHandlerInterface {
 public:
  TFieldCounter(TCorObjRef object, int fieldId) : m_object(std::move(object)), m_fieldId(fieldId) {
    m_object.AttachRuntimeObject(this, false);
  }
  ~TFieldCounter() override { m_object.DetachRuntimeObject(this); }
  void OnFieldChanged(int fieldId, TCorvantineObject*) override { count += fieldId == m_fieldId; }
  int count = 0;

 private:
  TCorObjRef m_object;
  int m_fieldId;
};

class TweensTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    m_control->SetGameRegistry(&game.registry);
    InitLuaState(&game.registry, m_temp.Path("config"), m_temp.Path(""));
    lua_register(GetLuaState(), "delay", LuaDelay);
    value = game.registry.CreateObject(T::Values, TCorObjRef(), -1, true);
  }
  void TearDown() override {
    m_control->SetGameRegistry(nullptr);
    GameControlTest::TearDown();
  }
  void Lua(const std::string& code) { ASSERT_EQ(luaL_dostring(GetLuaState(), code.c_str()), LUA_OK) << code; }
  double LuaNumber(const std::string& expression) {
    lua_State* L = GetLuaState();
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK);
    const double number = lua_tonumber(L, -1);
    lua_settop(L, 0);
    return number;
  }
  std::string LuaStringOf(const std::string& expression) {
    lua_State* L = GetLuaState();
    EXPECT_EQ(luaL_dostring(L, ("return " + expression).c_str()), LUA_OK);
    const char* text = lua_tostring(L, -1);
    const std::string result = text != nullptr ? text : "";
    lua_settop(L, 0);
    return result;
  }
  // A registry reference of the global function of that name.
  int FunctionRef(const char* name) {
    lua_State* L = GetLuaState();
    lua_getglobal(L, name);
    return luaL_ref(L, LUA_REGISTRYINDEX);
  }
  bool RefHoldsFunction(int ref) {
    lua_State* L = GetLuaState();
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
    const bool function = lua_isfunction(L, -1);
    lua_pop(L, 1);
    return function;
  }
  static TTween Linear(double from, double to, double duration, TTweenFlags flags = TTweenFlags::None) {
    return TTween(from, to, duration, &Easing::LinearInOut, flags);
  }
  TFieldTween FieldTween(const TCorObjRef& target, int fieldId, const TTween& x, const TTween& y = TTween()) {
    TFieldTween tween;
    tween.x = x;
    tween.y = y;
    tween.target = target;
    tween.fieldId = fieldId;
    return tween;
  }

  TRecordingNemra nemra;
  TCountingScriptHooks scripts;
  TTestGame game;
  TCorObjRef value;
};

TEST_F(TweensTest, ATweenOfNoDurationDeliversItsEndValueInTheFirstFrame) {
  Lua("seen = {} function take(v) seen[#seen + 1] = v return true end");
  std::string callable = "eased";
  m_control->Tweens().AddObjectTween(FieldTween(value, F::ValueInt, Linear(0, 10, 0)));
  // ValueFloat mirrors ValueInt: the float goes to a row of its own.
  const TCorObjRef floating = game.registry.CreateObject(T::Values, TCorObjRef(), -1, true);
  m_control->Tweens().AddObjectTween(FieldTween(floating, F::ValueFloat, Linear(0, 2.5, -5)));
  m_control->Tweens().AddLuaGlobalTween(Linear(0, 7, 0), "plain");
  m_control->Tweens().AddLuaFunctionTween(Linear(0, 3, 0), FunctionRef("take"));
  m_control->Tweens().AddNemraTween(Linear(0, 4, 0), TScriptRef::Retain(&callable));
  m_control->Tweens().UpdateTweens(1.0f);
  EXPECT_EQ(value.GetInt(F::ValueInt), 10);
  EXPECT_FLOAT_EQ(floating.GetFloat(F::ValueFloat), 2.5f);
  EXPECT_EQ(LuaNumber("plain"), 7.0);
  EXPECT_EQ(LuaNumber("#seen"), 1.0);
  EXPECT_EQ(LuaNumber("seen[1]"), 3.0);
  EXPECT_EQ(nemra.log, std::vector<std::string>{"value:eased=" + std::to_string(4.0f)});
  EXPECT_EQ(scripts.references[&callable], 0);
  EXPECT_TRUE(m_control->Tweens().GetObjectTweens().empty());
  EXPECT_TRUE(m_control->Tweens().GetLuaGlobalTweens().empty());
  EXPECT_TRUE(m_control->Tweens().GetLuaFunctionTweens().empty());
  EXPECT_TRUE(m_control->Tweens().GetNemraTweens().empty());
}

TEST_F(TweensTest, ALoopingTweenStaysUntilItsTargetGoes) {
  Lua("calls = 0 function counted(v) calls = calls + 1 if calls == 5 then error('done') end return true end");
  const int ref = FunctionRef("counted");
  m_control->Tweens().AddLuaFunctionTween(Linear(0, 1, 10, TTweenFlags::Loop), ref);
  m_control->Tweens().AddObjectTween(FieldTween(value, F::ValueInt, Linear(0, 100, 10, TTweenFlags::Loop)));
  for (int frame = 0; frame < 4; ++frame) m_control->Tweens().UpdateTweens(25.0f);
  EXPECT_EQ(m_control->Tweens().GetLuaFunctionTweens().size(), 1u);
  EXPECT_EQ(m_control->Tweens().GetObjectTweens().size(), 1u);
  // The fifth call fails: the tween goes and its function is let go.
  TLogCapture log;
  m_control->Tweens().UpdateTweens(25.0f);
  EXPECT_TRUE(m_control->Tweens().GetLuaFunctionTweens().empty());
  EXPECT_FALSE(RefHoldsFunction(ref));
  // The object goes: its tween with it, and nothing is written.
  ASSERT_TRUE(game.registry.RemoveObjectRef(value));
  m_control->Tweens().UpdateTweens(25.0f);
  EXPECT_TRUE(m_control->Tweens().GetObjectTweens().empty());
}

TEST_F(TweensTest, OneTweenPerObjectField) {
  m_control->Tweens().AddObjectTween(FieldTween(value, F::ValueInt, Linear(0, 100, 100)));
  m_control->Tweens().AddObjectTween(FieldTween(value, F::ValueInt, Linear(200, 300, 100)));
  m_control->Tweens().AddObjectTween(FieldTween(value, F::ValueRandomMin, Linear(0, 10, 100)));
  // An empty target is no tween at all.
  m_control->Tweens().AddObjectTween(FieldTween(TCorObjRef(), F::ValueInt, Linear(0, 1, 100)));
  ASSERT_EQ(m_control->Tweens().GetObjectTweens().size(), 2u);
  m_control->Tweens().UpdateTweens(50.0f);
  EXPECT_EQ(value.GetInt(F::ValueInt), 250);
  EXPECT_EQ(value.GetInt(F::ValueRandomMin), 5);
}

TEST_F(TweensTest, APointTweenWritesBothCoordinatesInOneWrite) {
  TFieldCounter writes(game.door, F::ObjectPosition);
  m_control->Tweens().AddObjectTween(FieldTween(game.door, F::ObjectPosition, Linear(0, 100, 100), Linear(5, 50, 100)));
  m_control->Tweens().UpdateTweens(50.0f);
  EXPECT_EQ(game.door.GetPoint(F::ObjectPosition), TPoint(50, 27));  // 27.5 truncated
  EXPECT_EQ(writes.count, 1);
  m_control->Tweens().UpdateTweens(50.0f);
  EXPECT_EQ(game.door.GetPoint(F::ObjectPosition), TPoint(100, 50));
  EXPECT_EQ(writes.count, 2);
  EXPECT_TRUE(m_control->Tweens().GetObjectTweens().empty());
}

TEST_F(TweensTest, AFieldThatIsNoNumberOrPointDropsItsTween) {
  TCorObjRef gameObject = game.Game();
  m_control->Tweens().AddObjectTween(FieldTween(gameObject, F::GameGameName, Linear(0, 100, 100)));
  m_control->Tweens().UpdateTweens(10.0f);
  EXPECT_TRUE(m_control->Tweens().GetObjectTweens().empty());
  EXPECT_EQ(gameObject.GetStringW(F::GameGameName), u"Quest");
}

// A dotted name is assigned by a statement that prints the value with six
// decimals (the engine's formatter cuts the digits, it does not round); a
// plain name is set as the number itself.
TEST_F(TweensTest, LuaGlobalsByNameAndByDottedPath) {
  Lua("a = { b = 0 }");
  m_control->Tweens().AddLuaGlobalTween(Linear(0, 1, 3), "a.b");
  m_control->Tweens().AddLuaGlobalTween(Linear(0, 1, 3), "plain");
  m_control->Tweens().UpdateTweens(1.0f);
  EXPECT_EQ(LuaNumber("a.b"), 0.333333);
  EXPECT_EQ(LuaNumber("plain"), 1.0 / 3.0);
  // A second tween of the same name replaces the first.
  m_control->Tweens().AddLuaGlobalTween(Linear(10, 20, 10), "plain");
  ASSERT_EQ(m_control->Tweens().GetLuaGlobalTweens().size(), 2u);
  m_control->Tweens().UpdateTweens(1.0f);
  EXPECT_EQ(LuaNumber("plain"), 11.0);
  EXPECT_EQ(LuaNumber("a.b"), 0.666666);
}

TEST_F(TweensTest, TimersFireOnceAndWhatTheyAddWaitsForTheNextFrame) {
  Lua("fired = '' function fire() fired = fired .. 'f' end");
  std::string callable = "later";
  m_control->Tweens().AddLuaCodeTimer(0.0, "fired = fired .. 'c' delay(\"fired = fired .. 'n'\")");
  m_control->Tweens().AddLuaCodeTimer(50.0, "fired = fired .. 'w'");
  m_control->Tweens().AddLuaFunctionTimer(10.0, FunctionRef("fire"));
  m_control->Tweens().AddNemraTimer(30.0, TScriptRef::Retain(&callable));
  EXPECT_EQ(scripts.references[&callable], 1);

  m_control->Tweens().UpdateTweens(20.0f);
  EXPECT_EQ(LuaStringOf("fired"), "cf");
  EXPECT_TRUE(m_control->Tweens().GetLuaFunctionTimers().empty());
  EXPECT_EQ(m_control->Tweens().GetLuaCodeTimers().size(), 2u);  // the 50 ms one and the one just added
  m_control->Tweens().UpdateTweens(10.0f);
  EXPECT_EQ(LuaStringOf("fired"), "cfn");
  EXPECT_EQ(nemra.log, std::vector<std::string>{"call:later"});
  EXPECT_EQ(scripts.references[&callable], 0);
  m_control->Tweens().UpdateTweens(20.0f);  // exactly 0 left fires
  EXPECT_EQ(LuaStringOf("fired"), "cfnw");
  m_control->Tweens().UpdateTweens(100.0f);
  EXPECT_EQ(LuaStringOf("fired"), "cfnw");
  EXPECT_EQ(nemra.log.size(), 1u);
}

// The timer leaves its list before its call: a failing call neither leaves
// it to fire again nor lets its reference go twice.
TEST_F(TweensTest, AScriptTimerWhoseCallFailsIsGoneAndReleasedOnce) {
  std::string callable = "broken";
  m_control->Tweens().AddNemraTimer(0.0, TScriptRef::Retain(&callable));
  scripts.failNext = true;
  m_control->Tweens().UpdateTweens(1.0f);
  EXPECT_TRUE(nemra.log.empty());
  EXPECT_TRUE(m_control->Tweens().GetNemraTimers().empty());
  EXPECT_EQ(scripts.references[&callable], 0);
  m_control->Tweens().UpdateTweens(1.0f);
  EXPECT_EQ(scripts.references[&callable], 0);
}

// A callback tween's function that gives false is done; one added by a
// callback during the walk is advanced in the same walk.
TEST_F(TweensTest, CallbackTweensEndOnFalseAndTheirAdditionsRunAtOnce) {
  Lua("seen = {} function stop(v) seen[#seen + 1] = 'stop' return false end\n"
      "function add(v) seen[#seen + 1] = 'add' startAnother() return true end\n"
      "function other(v) seen[#seen + 1] = 'other' .. v return true end");
  const int other = FunctionRef("other");
  lua_register(GetLuaState(), "startAnother", [](lua_State* L) -> int {
    lua_getglobal(L, "otherRef");
    g_gameControl->Tweens().AddLuaFunctionTween(TTween(0, 8, 8, &Easing::LinearInOut), static_cast<int>(lua_tointeger(L, -1)));
    lua_pop(L, 1);
    lua_pushnil(L);
    lua_setglobal(L, "otherRef");  // once only
    return 0;
  });
  lua_pushinteger(GetLuaState(), other);
  lua_setglobal(GetLuaState(), "otherRef");
  const int stop = FunctionRef("stop");
  m_control->Tweens().AddLuaFunctionTween(Linear(0, 1, 100), stop);
  m_control->Tweens().AddLuaFunctionTween(Linear(0, 1, 100), FunctionRef("add"));
  m_control->Tweens().UpdateTweens(4.0f);
  EXPECT_EQ(LuaStringOf("table.concat(seen, ' ')"), "stop add other4.0");
  EXPECT_FALSE(RefHoldsFunction(stop));
  EXPECT_EQ(m_control->Tweens().GetLuaFunctionTweens().size(), 2u);
}

// Random adds and replacements of object and Lua-global tweens, frames in
// which some end, targets that go, and the object tweens read back from the
// saved handler text: the lists are what the plain walk gives (every running
// entry of the same object field or name erased, the new one appended; each
// frame dropping the finished ones and those whose object is gone), entry
// for entry and in the same order.
TEST_F(TweensTest, ReplacingTweensGivesWhatThePlainWalkGives) {
  uint32_t seed = 99;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xFFFF;
  };
  std::vector<TCorObjRef> targets;
  for (int i = 0; i < 8; ++i) targets.push_back(game.registry.CreateObject(T::Values, TCorObjRef(), -1, true));
  const int kFields[] = {F::ValueInt, F::ValueFloat};
  const char* kNames[] = {"alpha", "beta", "gamma", "delta", "epsilon"};
  std::vector<TFieldTween> plainObjects;
  std::vector<TLuaGlobalTween> plainGlobals;
  auto sameObjects = [&] {
    const std::vector<TFieldTween>& running = m_control->Tweens().GetObjectTweens();
    if (running.size() != plainObjects.size()) return false;
    for (size_t i = 0; i < running.size(); ++i) {
      const TFieldTween& a = running[i];
      const TFieldTween& b = plainObjects[i];
      if (!a.target.Equals(b.target) || a.fieldId != b.fieldId || a.x.elapsed != b.x.elapsed ||
          a.x.from != b.x.from || a.x.to != b.x.to || a.x.duration != b.x.duration) {
        return false;
      }
    }
    return true;
  };
  auto sameGlobals = [&] {
    const std::vector<TLuaGlobalTween>& running = m_control->Tweens().GetLuaGlobalTweens();
    if (running.size() != plainGlobals.size()) return false;
    for (size_t i = 0; i < running.size(); ++i) {
      if (running[i].name != plainGlobals[i].name || running[i].tween.elapsed != plainGlobals[i].tween.elapsed ||
          running[i].tween.to != plainGlobals[i].tween.to) {
        return false;
      }
    }
    return true;
  };
  for (int step = 0; step < 4000; ++step) {
    const uint32_t op = next() % 100;
    if (op < 45) {
      const TFieldTween tween = FieldTween(targets[next() % targets.size()], kFields[next() % 2],
                                           Linear(next() % 50, next() % 50, 5.0 + next() % 60));
      m_control->Tweens().AddObjectTween(tween);
      std::erase_if(plainObjects, [&](const TFieldTween& running) {
        return running.fieldId == tween.fieldId && running.target.Equals(tween.target);
      });
      plainObjects.push_back(tween);
    } else if (op < 65) {
      const std::string name = kNames[next() % 5];
      const TTween tween = Linear(0, next() % 100, 5.0 + next() % 60);
      m_control->Tweens().AddLuaGlobalTween(tween, name);
      std::erase_if(plainGlobals, [&](const TLuaGlobalTween& running) { return running.name == name; });
      plainGlobals.push_back({tween, name});
    } else if (op < 90) {
      const float dt = static_cast<float>(next() % 30);
      m_control->Tweens().UpdateTweens(dt);
      for (TFieldTween& tween : plainObjects) {
        tween.x.Advance(dt);
        tween.y.Advance(dt);
      }
      std::erase_if(plainObjects, [](const TFieldTween& tween) {
        return tween.target.IsEmpty() || (tween.x.IsFinished() && tween.y.IsFinished());
      });
      for (TLuaGlobalTween& global : plainGlobals) global.tween.Advance(dt);
      std::erase_if(plainGlobals, [](const TLuaGlobalTween& global) { return global.tween.IsFinished(); });
    } else if (op < 95) {
      // A target goes: its tweens stay until the next frame drops them.
      const size_t which = next() % targets.size();
      game.registry.RemoveObjectRef(targets[which]);
      targets[which] = game.registry.CreateObject(T::Values, TCorObjRef(), -1, true);
    } else {
      // The object tweens saved with the handlers and read back.
      m_control->HandlerLists().StoreEventHandlers();
      m_control->HandlerLists().RestoreEventHandlers();
      plainObjects = m_control->Tweens().GetObjectTweens();
    }
    ASSERT_TRUE(sameObjects()) << "step " << step;
    ASSERT_TRUE(sameGlobals()) << "step " << step;
  }
}

// A field's listener that replaces a tween the frame has passed already:
// every other tween is still advanced in that frame, the replacement too.
TEST_F(TweensTest, AReplacementDuringTheFrameSkipsNoTween) {
  std::vector<TCorObjRef> objects;
  for (int i = 0; i < 4; ++i) objects.push_back(game.registry.CreateObject(T::Values, TCorObjRef(), -1, true));
  for (const TCorObjRef& object : objects) m_control->Tweens().AddObjectTween(FieldTween(object, F::ValueInt, Linear(0, 100, 100)));
  struct TReplacer : TEventHandlerInterface {
    std::function<void()> onChange;
    void OnFieldChanged(int, TCorvantineObject*) override {
      if (onChange) onChange();
    }
  } replacer;
  bool replaced = false;
  replacer.onChange = [&] {
    if (replaced) return;
    replaced = true;
    m_control->Tweens().AddObjectTween(FieldTween(objects[0], F::ValueInt, Linear(50, 60, 100)));
  };
  objects[1].AttachRuntimeObject(&replacer, false);
  m_control->Tweens().UpdateTweens(10.0f);
  objects[1].DetachRuntimeObject(&replacer);
  EXPECT_EQ(objects[2].GetInt(F::ValueInt), 10);
  EXPECT_EQ(objects[3].GetInt(F::ValueInt), 10);
  EXPECT_EQ(objects[0].GetInt(F::ValueInt), 51);  // the replacement, advanced in the same frame
  ASSERT_EQ(m_control->Tweens().GetObjectTweens().size(), 4u);
  EXPECT_TRUE(m_control->Tweens().GetObjectTweens()[3].target.Equals(objects[0]));
}

}  // namespace
