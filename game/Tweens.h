// The game control's tween and timer entries: an int, float or point field
// of a game object eased by one or two curves, a Lua global (or a dotted
// path) eased by one curve, a curve whose values go to a callback (a Lua
// function's registry reference or a script callable), and a timer that
// runs Lua code, a Lua function or a script callable once its milliseconds
// have run out. The game control advances them every frame.
#pragma once

#include <string>

#include "base/Tween.h"
#include "data/TCorObjRef.h"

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
