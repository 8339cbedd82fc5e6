// The game control's object-field and Lua-global tweens: adding them and
// advancing them by the frame time.
#include "game/GameControl.h"

#include <lua.hpp>

#include <algorithm>

#include "base/WString.h"
#include "data/LuaValues.h"
#include "data/TFieldKind.h"
#include "data/hooks/LuaState.h"
#include "lua/host/LuaProtected.h"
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

void TGameControl::UpdateTweens(float dt) {
  UpdateObjectTweens(dt);
  UpdateLuaGlobalTweens(dt);
}

// Both walks settle an entry (kept or removed) before its value is written:
// the write reaches field listeners and Lua, which may start, replace or
// remove tweens of the same list. Tweens appended that way are advanced in
// the same pass when the walk reaches them.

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
