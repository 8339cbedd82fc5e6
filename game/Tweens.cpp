// The game control's tweens and timers: adding them and advancing them by
// the frame time, in the fixed order of the frame's tween section.
//
// Every walk settles an entry (kept or removed) before its value or call
// goes out where it can: the write reaches field listeners and Lua, a call
// runs script code, and either may add entries to the list being walked.
// Tweens appended that way are advanced in the same pass when the walk
// reaches them; timers appended by a timer's code wait for the next frame.
#include "game/GameControl.h"

#include <lua.hpp>

#include <algorithm>

#include "base/WString.h"
#include "data/LuaValues.h"
#include "data/TFieldKind.h"
#include "data/hooks/LuaState.h"
#include "lua/host/LuaProtected.h"
#include "lua/host/LuaReferences.h"
#include "lua/host/LuaRun.h"

void TGameControl::AddObjectTween(const TFieldTween& tween) {
  if (tween.target.IsEmpty()) return;
  std::erase_if(m_objectTweens, [&](const TFieldTween& running) {
    return running.fieldId == tween.fieldId && running.target.Equals(tween.target);
  });
  m_objectTweens.push_back(tween);
}

void TGameControl::AddLuaGlobalTween(const TTween& tween, const std::string& name) {
  std::erase_if(m_luaGlobalTweens, [&](const TLuaGlobalTween& running) { return running.name == name; });
  m_luaGlobalTweens.push_back({tween, name});
}

void TGameControl::AddLuaFunctionTween(const TTween& tween, int luaRef) { m_luaFunctionTweens.push_back({tween, luaRef}); }

void TGameControl::AddLuaCodeTimer(double milliseconds, const std::string& code) {
  m_luaCodeTimers.push_back({milliseconds, code});
}

void TGameControl::AddLuaFunctionTimer(double milliseconds, int luaRef) {
  m_luaFunctionTimers.push_back({milliseconds, luaRef});
}

void TGameControl::UpdateTweens(float dt) {
  UpdateLuaFunctionTweens(dt);
  UpdateObjectTweens(dt);
  UpdateLuaGlobalTweens(dt);
  UpdateLuaCodeTimers(dt);
  UpdateLuaFunctionTimers(dt);
}

namespace {

// Empties the engine's Lua stack before a call; false without a Lua state.
bool ResetLuaStack() {
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  lua_settop(L, 0);
  return true;
}

}  // namespace

void TGameControl::UpdateLuaFunctionTweens(float dt) {
  for (size_t i = 0; i < m_luaFunctionTweens.size();) {
    m_luaFunctionTweens[i].tween.Advance(dt);
    const int ref = m_luaFunctionTweens[i].target;
    const double value = m_luaFunctionTweens[i].tween.value;
    // A function that fails (it would fail every frame) or answers false
    // goes; so does a finished tween.
    bool raised = false;
    bool goesOn = true;
    if (ResetLuaStack()) {
      lua_pushnumber(GetLuaState(), value);
      goesOn = RunLuaReference(ref, 1, &raised);
    }
    // The call may have appended entries: index the list again.
    if (raised || !goesOn || m_luaFunctionTweens[i].tween.IsFinished()) {
      FreeLuaRegistryRef(ref);
      m_luaFunctionTweens.erase(m_luaFunctionTweens.begin() + (ptrdiff_t)i);
    } else {
      ++i;
    }
  }
}

void TGameControl::UpdateObjectTweens(float dt) {
  for (size_t i = 0; i < m_objectTweens.size();) {
    TFieldTween& entry = m_objectTweens[i];
    entry.x.Advance(dt);
    entry.y.Advance(dt);
    TCorObjRef target = entry.target;
    const int fieldId = entry.fieldId;
    const double x = entry.x.value;
    const double y = entry.y.value;
    const bool finished = entry.x.IsFinished() && entry.y.IsFinished();
    const int kind = target.IsEmpty() ? -1 : target.GetFieldKind(fieldId);
    const bool writable = kind == FK_INT || kind == FK_FLOAT || kind == FK_POINT;
    if (!writable || finished) {
      m_objectTweens.erase(m_objectTweens.begin() + (ptrdiff_t)i);
    } else {
      ++i;
    }
    switch (writable ? kind : -1) {
      case FK_INT: target.SetInt(fieldId, LuaNumberToInt(x), kSetAlways); break;
      case FK_FLOAT: target.SetFloat(fieldId, LuaNumberToFloat(x), kSetAlways); break;
      case FK_POINT: target.SetPoint(fieldId, TPoint(LuaNumberToInt(x), LuaNumberToInt(y)), kSetAlways); break;
      default: break;
    }
  }
}

void TGameControl::UpdateLuaGlobalTweens(float dt) {
  for (size_t i = 0; i < m_luaGlobalTweens.size();) {
    TLuaGlobalTween& entry = m_luaGlobalTweens[i];
    entry.tween.Advance(dt);
    const double value = entry.tween.value;
    const std::string name = entry.name;
    if (entry.tween.IsFinished()) {
      m_luaGlobalTweens.erase(m_luaGlobalTweens.begin() + (ptrdiff_t)i);
    } else {
      ++i;
    }
    lua_State* L = GetLuaState();
    if (L == nullptr) continue;
    lua_settop(L, 0);
    if (name.find('.') != std::string::npos) {
      // The buffer form of the formatter keeps the six decimals of "%f".
      const WString wideName = Utf8StdStringToWString(name);
      WString statement(wideName.size() + 64, u'\0');
      const int length = FormatWBuffer(statement.data(), statement.size(), u"%s = %f", wideName, value);
      statement.resize((size_t)std::max(length, 0));
      RunLuaStringKeepResults(WStringToUtf8(statement));
    } else {
      // Protected: a script may give the globals a raising __newindex.
      RunProtected(L, u"Setting a tweened Lua global", 0, [&](lua_State* state) {
        lua_pushnumber(state, value);
        lua_setglobal(state, name.c_str());
      });
    }
  }
}

// The timers: only the entries there when the walk begins count down; an
// expired entry leaves its list before it runs, so what it runs may add
// timers (for the next frame) and a failure cannot leave it listed.

void TGameControl::UpdateLuaCodeTimers(double dt) {
  size_t count = m_luaCodeTimers.size();
  for (size_t i = 0; i < count;) {
    m_luaCodeTimers[i].remaining -= dt;
    if (m_luaCodeTimers[i].remaining > 0) {
      ++i;
      continue;
    }
    const std::string code = std::move(m_luaCodeTimers[i].target);
    m_luaCodeTimers.erase(m_luaCodeTimers.begin() + (ptrdiff_t)i);
    --count;
    if (ResetLuaStack()) RunLuaStringKeepResults(code);
  }
}

void TGameControl::UpdateLuaFunctionTimers(double dt) {
  size_t count = m_luaFunctionTimers.size();
  for (size_t i = 0; i < count;) {
    m_luaFunctionTimers[i].remaining -= dt;
    if (m_luaFunctionTimers[i].remaining > 0) {
      ++i;
      continue;
    }
    const int ref = m_luaFunctionTimers[i].target;
    m_luaFunctionTimers.erase(m_luaFunctionTimers.begin() + (ptrdiff_t)i);
    --count;
    if (ResetLuaStack()) RunLuaReference(ref, 0);
    FreeLuaRegistryRef(ref);
  }
}

void TGameControl::ReleaseTweensAndTimers() {
  for (const TCallbackTween<int>& entry : m_luaFunctionTweens) FreeLuaRegistryRef(entry.target);
  m_luaFunctionTweens.clear();
  m_objectTweens.clear();
  m_luaGlobalTweens.clear();
  m_luaCodeTimers.clear();
  for (const TTimerEntry<int>& entry : m_luaFunctionTimers) FreeLuaRegistryRef(entry.target);
  m_luaFunctionTimers.clear();
}
