// The tween scheduler: adding tweens and timers and advancing them by
// the frame time, in the fixed order of the frame's tween section.
//
// Every walk settles an entry (kept or removed) before its value or call
// goes out where it can: the write reaches field listeners and Lua, a call
// runs script code, and either may add entries to the list being walked.
// Tweens appended that way are advanced in the same pass when the walk
// reaches them; timers appended by a timer's code wait for the next frame.
#include "runtime/Tweens.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>

#include "base/Seams.h"
#include "base/WString.h"
#include "data/LuaValues.h"
#include "data/TFieldKind.h"
#include "data/hooks/LuaState.h"
#include "data/hooks/ScriptRef.h"
#include "lua/host/LuaProtected.h"
#include "lua/host/LuaReferences.h"
#include "lua/host/LuaRun.h"
#include "nemra/runtime/NemraRuntimeHooks.h"

namespace {

// Empties the engine's Lua stack before a call; false without a Lua state.
bool ResetLuaStack() {
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  lua_settop(L, 0);
  return true;
}

template <class Entry>
void EraseAt(std::vector<Entry>& list, size_t i) {
  list.erase(list.begin() + static_cast<ptrdiff_t>(i));
}

// Counts the entries there when the walk begins down by dt; an expired one
// leaves the list before fire gets its target, so what fire runs may add
// timers (counted from the next frame) and a failure cannot leave it listed.
template <class Target, class Fire>
void RunExpiredTimers(std::vector<TTimerEntry<Target>>& list, double dt, Fire fire) {
  size_t count = list.size();
  for (size_t i = 0; i < count;) {
    list[i].remaining -= dt;
    if (list[i].remaining > 0) {
      ++i;
      continue;
    }
    Target target = std::move(list[i].target);
    EraseAt(list, i);
    --count;
    fire(target);
  }
}

}  // namespace

TTweenScheduler::~TTweenScheduler() { ReleaseAll(); }

void TTweenScheduler::AddObjectTween(const TFieldTween& tween) {
  if (tween.target.IsEmpty()) return;
  m_objectTweens.Add(tween, [&](const TFieldTween& running) {
    return running.fieldId == tween.fieldId && running.target.Equals(tween.target);
  });
}

void TTweenScheduler::AddLuaGlobalTween(const TTween& tween, const std::string& name) {
  m_luaGlobalTweens.Add({tween, name}, [&](const TLuaGlobalTween& running) { return running.name == name; });
}

void TTweenScheduler::AddLuaFunctionTween(const TTween& tween, int luaRef) { m_luaFunctionTweens.push_back({tween, luaRef}); }

void TTweenScheduler::AddNemraTween(const TTween& tween, const TScriptRef& callable) {
  m_nemraTweens.push_back({tween, callable});
}

void TTweenScheduler::AddLuaCodeTimer(double milliseconds, const std::string& code) {
  m_luaCodeTimers.push_back({milliseconds, code});
}

void TTweenScheduler::AddLuaFunctionTimer(double milliseconds, int luaRef) {
  m_luaFunctionTimers.push_back({milliseconds, luaRef});
}

void TTweenScheduler::AddNemraTimer(double milliseconds, const TScriptRef& callable) {
  m_nemraTimers.push_back({milliseconds, callable});
}

void TTweenScheduler::UpdateTweens(float dt) {
  UpdateLuaFunctionTweens(dt);
  UpdateNemraTweens(dt);
  UpdateObjectTweens(dt);
  UpdateLuaGlobalTweens(dt);
  UpdateLuaCodeTimers(dt);
  UpdateNemraTimers(dt);
  UpdateLuaFunctionTimers(dt);
}

void TTweenScheduler::UpdateLuaFunctionTweens(float dt) {
  for (size_t i = 0; i < m_luaFunctionTweens.size();) {
    TCallbackTween<int>& entry = m_luaFunctionTweens[i];
    entry.tween.Advance(dt);
    const int ref = entry.target;
    const double value = entry.tween.value;
    // A function that fails, or returns false to say it is done, goes.
    bool raised = false;
    bool goesOn = true;
    if (ResetLuaStack()) {
      lua_pushnumber(GetLuaState(), value);
      goesOn = RunLuaReference(ref, 1, &raised);
    }
    // The call may have appended entries: index the list again.
    if (raised || !goesOn || m_luaFunctionTweens[i].tween.IsFinished()) {
      FreeLuaRegistryRef(ref);
      EraseAt(m_luaFunctionTweens, i);
    } else {
      ++i;
    }
  }
}

void TTweenScheduler::UpdateNemraTweens(float dt) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  for (size_t i = 0; i < m_nemraTweens.size();) {
    TCallbackTween<TScriptRef>& entry = m_nemraTweens[i];
    entry.tween.Advance(dt);
    // Its own reference: the call may add entries (the list moves).
    const TScriptRef callable = entry.target;
    const float value = static_cast<float>(entry.tween.value);
    RunInNemraFailureGuard([&] { hooks.InvokeCallable(callable, value); });
    if (m_nemraTweens[i].tween.IsFinished()) {
      EraseAt(m_nemraTweens, i);
    } else {
      ++i;
    }
  }
}

void TTweenScheduler::UpdateObjectTweens(float dt) {
  // A table's fields keep their kinds: the kind of the last (table, field)
  // serves the next tween on the same, as most tweens of a frame are.
  int cachedTable = INT_MIN;
  int cachedField = -1;
  int cachedKind = -1;
  m_objectTweens.BeginWalk();
  for (size_t i = 0; i < m_objectTweens.PlaceCount(); ++i) {
    if (!m_objectTweens.IsLive(i)) continue;
    TFieldTween& entry = m_objectTweens.At(i);
    entry.x.Advance(dt);
    entry.y.Advance(dt);
    TCorObjRef target = entry.target;
    const int fieldId = entry.fieldId;
    const double x = entry.x.value;
    const double y = entry.y.value;
    const bool finished = entry.x.IsFinished() && entry.y.IsFinished();
    int kind = -1;
    if (!target.IsEmpty()) {
      const int table = target.GetKey().tableIndex;
      if (table != cachedTable || fieldId != cachedField) {
        cachedTable = table;
        cachedField = fieldId;
        cachedKind = target.GetFieldKind(fieldId);
      }
      kind = cachedKind;
    }
    const bool writable = kind == FK_INT || kind == FK_FLOAT || kind == FK_POINT;
    if (!writable || finished) m_objectTweens.End(i);
    switch (writable ? kind : -1) {
      case FK_INT: target.SetInt(fieldId, LuaNumberToInt(x), kSetAlways); break;
      case FK_FLOAT: target.SetFloat(fieldId, LuaNumberToFloat(x), kSetAlways); break;
      case FK_POINT: target.SetPoint(fieldId, TPoint(LuaNumberToInt(x), LuaNumberToInt(y)), kSetAlways); break;
      default: break;
    }
  }
  m_objectTweens.EndWalk();
}

void TTweenScheduler::UpdateLuaGlobalTweens(float dt) {
  m_luaGlobalTweens.BeginWalk();
  for (size_t i = 0; i < m_luaGlobalTweens.PlaceCount(); ++i) {
    if (!m_luaGlobalTweens.IsLive(i)) continue;
    TLuaGlobalTween& entry = m_luaGlobalTweens.At(i);
    entry.tween.Advance(dt);
    const double value = entry.tween.value;
    const std::string name = entry.name;
    if (entry.tween.IsFinished()) m_luaGlobalTweens.End(i);
    if (!ResetLuaStack()) continue;
    if (name.find('.') != std::string::npos) {
      // The buffer form of the formatter keeps the six decimals of "%f".
      const WString wideName = Utf8StdStringToWString(name);
      WString statement(wideName.size() + 64, u'\0');
      const int length = FormatWBuffer(statement.data(), statement.size(), u"%s = %f", wideName, value);
      statement.resize((size_t)std::max(length, 0));
      RunLuaStringKeepResults(WStringToUtf8(statement));
    } else {
      // Protected: a script may give the globals a raising __newindex.
      RunProtected(GetLuaState(), u"Setting a tweened Lua global", 0, [&](lua_State* state) {
        lua_pushnumber(state, value);
        lua_setglobal(state, name.c_str());
      });
    }
  }
  m_luaGlobalTweens.EndWalk();
}

void TTweenScheduler::UpdateLuaCodeTimers(double dt) {
  RunExpiredTimers(m_luaCodeTimers, dt, [](const std::string& code) {
    if (ResetLuaStack()) RunLuaStringKeepResults(code);
  });
}

void TTweenScheduler::UpdateNemraTimers(double dt) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  RunExpiredTimers(m_nemraTimers, dt, [&hooks](const TScriptRef& callable) {
    RunInNemraFailureGuard([&] { hooks.InvokeCallable(callable); });
  });
}

void TTweenScheduler::UpdateLuaFunctionTimers(double dt) {
  RunExpiredTimers(m_luaFunctionTimers, dt, [](int ref) {
    if (ResetLuaStack()) RunLuaReference(ref, 0);
    FreeLuaRegistryRef(ref);
  });
}

void TTweenScheduler::ReleaseAll() {
  for (const TCallbackTween<int>& entry : m_luaFunctionTweens) FreeLuaRegistryRef(entry.target);
  m_luaFunctionTweens.clear();
  ReleaseScriptRefs(m_nemraTweens);
  m_objectTweens.Clear();
  m_luaGlobalTweens.Clear();
  m_luaCodeTimers.clear();
  ReleaseScriptRefs(m_nemraTimers);
  for (const TTimerEntry<int>& entry : m_luaFunctionTimers) FreeLuaRegistryRef(entry.target);
  m_luaFunctionTimers.clear();
}

// The one the game control installed.
namespace {
TTweenScheduler* g_installedTweenScheduler = nullptr;
const bool g_installedTweenSchedulerSeam =
    RegisterSeam("InstallTweenScheduler", [] { return PointerSeamState(g_installedTweenScheduler); });
}  // namespace

TTweenScheduler* GetTweenScheduler() { return g_installedTweenScheduler; }
void InstallTweenScheduler(TTweenScheduler* tweens) { g_installedTweenScheduler = tweens; }
