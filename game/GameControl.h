// TGameControl: the one game-control object of a running player, reached
// through g_gameControl. So far it holds the object-field and Lua-global
// tweens that scripts start, and advances them frame by frame; the rest of
// the game control comes with the game load.
#pragma once

#include <string>
#include <vector>

#include "base/Tween.h"
#include "game/Tweens.h"

class TGameControl {
 public:
  // The new object becomes g_gameControl; its end clears it.
  TGameControl();
  ~TGameControl();
  TGameControl(const TGameControl&) = delete;
  TGameControl& operator=(const TGameControl&) = delete;

  // Ignored for an empty target; a running tween of the same object and
  // field is removed first (one tween per object field).
  void AddObjectTween(const TFieldTween& tween);
  // A running tween of the same name (exact bytes) is removed first.
  void AddLuaGlobalTween(const TTween& tween, const std::string& name);

  // One frame of the tweens, dt in milliseconds: the object tweens, then the
  // Lua-global tweens. Finished tweens and tweens whose object is gone or
  // whose field is no int, float or point field are dropped.
  void UpdateTweens(float dt);

  const std::vector<TFieldTween>& GetObjectTweens() const { return m_objectTweens; }
  const std::vector<TLuaGlobalTween>& GetLuaGlobalTweens() const { return m_luaGlobalTweens; }

 private:
  void UpdateObjectTweens(float dt);
  void UpdateLuaGlobalTweens(float dt);

  std::vector<TLuaGlobalTween> m_luaGlobalTweens;
  std::vector<TFieldTween> m_objectTweens;
};

extern TGameControl* g_gameControl;
