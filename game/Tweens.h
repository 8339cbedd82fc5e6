// The game control's tween and timer entries: an int, float or point field
// of a game object eased by one or two curves, a Lua global (or a dotted
// path) eased by one curve, a curve whose values go to a callback (a Lua
// function's registry reference or a script callable), and a timer that
// runs Lua code, a Lua function or a script callable once its milliseconds
// have run out. The game control advances them every frame.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "base/Tween.h"
#include "data/TCorObjRef.h"
#include "game/ReplacingList.h"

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
struct TFieldTweenKeyHash {
  size_t operator()(const TFieldTweenKey& key) const {
    const uint64_t bits = (uint64_t{static_cast<uint32_t>(key.target.objectId)} << 32) ^
                          (uint64_t{static_cast<uint32_t>(key.target.tableIndex)} << 16) ^
                          static_cast<uint32_t>(key.fieldId);
    return std::hash<uint64_t>()(bits * 0x9E3779B97F4A7C15ull);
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
