// The entries of the event-handler registry that scripts fill with
// "registerEventHandler": the Lua functions, by name, called once per frame
// ("mainLoop"), for mouse kinds ("mouseEvent"), keys ("keyEvent"), engine
// events ("engineEvent") and action areas ("actionArea"), and the text form
// in which the registry and the object tweens travel in savegames
// (GameRegisteredEventHandlers):
//
//   mainLoop:a,b;mouseEvent:name|1|4,other|2;keyEvent:k;engineEvent:e;
//   actionArea:x;animationStarted:s;animationStopped:t;textStarted:u;
//   textStopped:v;objtweens:(6,12)#339#0#100#1000#0#250#5#50|
//
// An objtweens record: (table index,object id)#field#x from#x to#duration#
// easing#elapsed#y from#y to, ended by "|"; looping tweens are not saved.
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"

// The event codes of the registration commands.
inline constexpr int kEventAnimationStarted = 0;
inline constexpr int kEventAnimationStopped = 1;
inline constexpr int kEventTextStarted = 2;
inline constexpr int kEventTextStopped = 3;
inline constexpr int kEventMainLoop = 4;
inline constexpr int kEventMouse = 5;
inline constexpr int kEventKey = 6;
inline constexpr int kEventEngine = 7;
inline constexpr int kEventActionArea = 8;

// A "mouseEvent" handler: the Lua function and the mouse kinds it wants.
struct TMouseEventHandler {
  WString name;
  std::vector<int> kinds;
};
