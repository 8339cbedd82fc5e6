// The game control's tweens and timers (TTweenScheduler, reached through
// GetTweenScheduler): an int, float or point field of a game object eased by
// one or two curves, a Lua global (or a dotted path) eased by one curve, a
// curve whose values go to a callback (a Lua function's registry reference
// or a script callable), and a timer that runs Lua code, a Lua function or a
// script callable once its milliseconds have run out. The frame update
// advances them every frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/ReplacingList.h"
#include "base/Tween.h"
#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"

// x drives an int or float field alone, or the x of a point field; y the y
// of a point field (an unused y is an empty curve).
struct TFieldTween {
  TTween x;
  TTween y;
  TCorObjRef target;
  int fieldId = -1;
};

struct TLuaGlobalTween {
  TTween tween;
  std::string name;  // UTF-8; a name with "." is assigned by a Lua statement
};

// An object tween's place in the index of its list: its target's key (when
// it was added) and its field. A tween replaces the running ones of its key
// whose target still equals its own.
struct TFieldTweenKey {
  TObjectKey target;
  int fieldId = -1;
  bool operator==(const TFieldTweenKey&) const = default;
};
// The low four bits of an object's id stay the low bits of the hash, so
// that objects with neighbouring ids share a group of the list's index;
// the rest is mixed.
struct TFieldTweenKeyHash {
  size_t operator()(const TFieldTweenKey& key) const {
    const uint32_t id = static_cast<uint32_t>(key.target.objectId);
    const uint64_t bits = (uint64_t{id >> 4} << 32) ^ (uint64_t{static_cast<uint32_t>(key.target.tableIndex)} << 16) ^
                          static_cast<uint32_t>(key.fieldId);
    return static_cast<size_t>(((bits * 0x9E3779B97F4A7C15ull) << 4) | (id & 15));
  }
};
inline TFieldTweenKey KeyOfFieldTween(const TFieldTween& tween) { return {tween.target.GetKey(), tween.fieldId}; }
inline std::string KeyOfLuaGlobalTween(const TLuaGlobalTween& tween) { return tween.name; }

using TFieldTweenList = TReplacingList<TFieldTween, TFieldTweenKey, TFieldTweenKeyHash>;
using TLuaGlobalTweenList = TReplacingList<TLuaGlobalTween, std::string, std::hash<std::string>>;

// Target: an int Lua registry reference or a script callable (TScriptRef).
template <class Target>
struct TCallbackTween {
  TTween tween;
  Target target;
};

// Target: UTF-8 Lua code, an int Lua registry reference or a script
// callable (TScriptRef).
template <class Target>
struct TTimerEntry {
  double remaining = 0.0;  // milliseconds
  Target target;
};

// The seven lists of tweens and timers.
class TTweenScheduler {
 public:
  TTweenScheduler() = default;
  // Releases what the lists still hold.
  ~TTweenScheduler();
  TTweenScheduler(const TTweenScheduler&) = delete;
  TTweenScheduler& operator=(const TTweenScheduler&) = delete;

  // Ignored for an empty target; a running tween of the same object and
  // field is removed first (one tween per object field), found through the
  // list's index.
  void AddObjectTween(const TFieldTween& tween);
  // A running tween of the same name (exact bytes) is removed first.
  void AddLuaGlobalTween(const TTween& tween, const std::string& name);
  // The lists take over the Lua registry reference; a script callable is
  // held with a reference of the list's own.
  void AddLuaFunctionTween(const TTween& tween, int luaRef);
  void AddNemraTween(const TTween& tween, const TScriptRef& callable);
  void AddLuaCodeTimer(double milliseconds, const std::string& code);
  void AddLuaFunctionTimer(double milliseconds, int luaRef);
  void AddNemraTimer(double milliseconds, const TScriptRef& callable);
  // One frame of the tweens and then the timers, dt in milliseconds, in the
  // order Lua-function tweens, script tweens, object tweens, Lua-global
  // tweens, Lua-code timers, script timers, Lua-function timers. Finished
  // tweens, fired timers, failed Lua-function tweens and object tweens
  // whose object is gone or whose field is no int, float or point field are
  // dropped, their references released.
  void UpdateTweens(float dt);
  const std::vector<TFieldTween>& GetObjectTweens() const { return m_objectTweens.Entries(); }
  const std::vector<TLuaGlobalTween>& GetLuaGlobalTweens() const { return m_luaGlobalTweens.Entries(); }
  const std::vector<TCallbackTween<int>>& GetLuaFunctionTweens() const { return m_luaFunctionTweens; }
  const std::vector<TCallbackTween<TScriptRef>>& GetNemraTweens() const { return m_nemraTweens; }
  const std::vector<TTimerEntry<std::string>>& GetLuaCodeTimers() const { return m_luaCodeTimers; }
  const std::vector<TTimerEntry<TScriptRef>>& GetNemraTimers() const { return m_nemraTimers; }
  const std::vector<TTimerEntry<int>>& GetLuaFunctionTimers() const { return m_luaFunctionTimers; }
  // The object tweens a savegame brought back replace the running ones.
  void ReplaceObjectTweens(std::vector<TFieldTween> tweens) {
    m_objectTweens.Clear();
    for (TFieldTween& tween : tweens) m_objectTweens.Append(std::move(tween));
  }
  // Empties every list, releasing the Lua and script references.
  void ReleaseAll();

 private:
  void UpdateLuaFunctionTweens(float dt);
  void UpdateNemraTweens(float dt);
  void UpdateObjectTweens(float dt);
  void UpdateLuaGlobalTweens(float dt);
  void UpdateLuaCodeTimers(double dt);
  void UpdateNemraTimers(double dt);
  void UpdateLuaFunctionTimers(double dt);

  TLuaGlobalTweenList m_luaGlobalTweens{&KeyOfLuaGlobalTween};
  std::vector<TCallbackTween<int>> m_luaFunctionTweens;     // Lua registry references
  std::vector<TCallbackTween<TScriptRef>> m_nemraTweens;    // script callables
  TFieldTweenList m_objectTweens{&KeyOfFieldTween};
  std::vector<TTimerEntry<TScriptRef>> m_nemraTimers;       // script callables
  std::vector<TTimerEntry<std::string>> m_luaCodeTimers;    // UTF-8 code
  std::vector<TTimerEntry<int>> m_luaFunctionTimers;        // Lua registry references
};

// The game control's tweens and timers; null while there is no game control.
TTweenScheduler* GetTweenScheduler();
// The game control installs its own while it is the game control (null
// takes it out).
void InstallTweenScheduler(TTweenScheduler* tweens);
