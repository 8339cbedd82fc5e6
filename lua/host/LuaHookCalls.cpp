// The hook calls: argument push, protected call, typed result check.
#include "lua/host/LuaHookCalls.h"

#include <lua.hpp>
#include <string>

#include "base/Log.h"
#include "data/LuaValues.h"
#include "data/hooks/LuaState.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LuaReports.h"
#include "devtools/profiler/Profiler.h"
#include "lua/host/LuaCallFrame.h"
#include "lua/host/LuaLimits.h"
#include "lua/host/LuaProtected.h"
#include "lua/objects/LuaObject.h"

namespace {

// Runs Lua functions for the engine and moves typed values both ways. The three public calls at
// the end all lead to CallHook, which finds the function by global name or registry reference,
// pushes the arguments and makes the protected call. ReadResults then copies the returned values
// into the caller's slots inside a second protected call, and LogResultProblem words the complaint
// for a slot whose value does not fit. The state comes from GetLuaState, and its stack height is
// noted first so that it can be restored on success and failure alike.
enum TResultProblem { kBooleanProblem, kNumberProblem, kPointProblem, kRectProblem, kStringProblem, kObjectProblem };

// Indexed by TResultProblem, so both lists must keep the same order.
const char* const kProblemTexts[] = {
    "must return a boolean value",
    "must return a number value",
    "must return a table (with x,y values)",
    "must return a table (with x,y,width,height values)",
    "must return a string value",
    "must return a corvantine object",
};

// Slots count from 0 but the text counts from 1: slot 1 of 2 reads "as 2. return value". The
// format holds a placeholder only for what is present, so each branch below must pass exactly the
// matching arguments.
void LogResultProblem(const char* name, TResultProblem problem, size_t slot, size_t slotCount) {
  if (!LogEnabled(LOG_ERROR)) return;
  std::string format = name ? "Function '%s' " : "Function ";
  format += kProblemTexts[problem];
  if (slotCount > 1) format += " as %d. return value";
  const WString wideFormat = Utf8StdStringToWString(format);
  const int number = static_cast<int>(slot + 1);
  if (name) {
    const WString wideName = Utf8StdStringToWString(name);
    if (slotCount > 1) {
      LogMessage(LOG_ERROR, wideFormat.c_str(), wideName, number);
    } else {
      LogMessage(LOG_ERROR, wideFormat.c_str(), wideName);
    }
  } else if (slotCount > 1) {
    LogMessage(LOG_ERROR, wideFormat.c_str(), number);
  } else {
    LogMessage(LOG_ERROR, wideFormat.c_str());
  }
}

// On success exactly one value is pushed, because CallHook tells Lua that args.size() arguments
// lie above the function.
bool PushArgument(lua_State* L, const TArgValue& value) {
  switch (value.GetType()) {
    case kArgBool: lua_pushboolean(L, value.GetBool()); return true;
    case kArgInt: lua_pushinteger(L, value.GetInt()); return true;
    case kArgFloat: lua_pushnumber(L, value.GetFloat()); return true;
    case kArgPoint: return LuaPushPoint(value.GetPoint());
    case kArgRect: return LuaPushRect(value.GetRect());
    case kArgString:
    case kArgPath: {
      const std::string utf8 = WStringToUtf8(value.GetType() == kArgString ? value.GetString() : value.GetPath());
      lua_pushlstring(L, utf8.data(), utf8.size());
      return true;
    }
    case kArgObject: PushObjectRef(L, value.GetObject()); return true;
    case kArgIntList:
    case kArgFloatList:
    case kArgStringList: return value.PushToLua() == 1;
    default: return false;
  }
}

struct TResultCheck {
  const char* name;
  const TArgList* results;
  bool ok = true;
};

// Reads the results, which are the protected body's arguments 1..n.
void ReadResults(lua_State* L, TResultCheck& check) {
  const TArgList& results = *check.results;
  const size_t count = results.size();
  for (size_t i = 0; i < count; ++i) {
    TArgValue& slot = *results[i];
    // The protected call pads missing results with nil, so a function that returns too little
    // fails the type test of its slot instead of leaving an index unfilled.
    const int index = static_cast<int>(i) + 1;
    const int type = lua_type(L, index);
    switch (slot.GetType()) {
      case kArgBool:
        // Only a real boolean counts; nil is not taken as false.
        if (type == LUA_TBOOLEAN) {
          slot.SetBool(lua_toboolean(L, index) != 0);
        } else {
          LogResultProblem(check.name, kBooleanProblem, i, count);
          check.ok = false;
        }
        break;
      case kArgInt:
      case kArgFloat:
        // lua_isnumber also accepts strings that convert to a number, so "12" fills an int slot
        // with 12.
        if (lua_isnumber(L, index)) {
          if (slot.GetType() == kArgInt) {
            slot.SetInt(static_cast<int32_t>(lua_tointegerx(L, index, nullptr)));
          } else {
            slot.SetFloat(lua_tonumber(L, index));
          }
        } else {
          LogResultProblem(check.name, kNumberProblem, i, count);
          check.ok = false;
        }
        break;
      case kArgPoint: {
        TPoint point;
        if (type == LUA_TTABLE && LuaReadPoint(point, index)) {
          slot.SetPoint(point);
        } else {
          LogResultProblem(check.name, kPointProblem, i, count);
        }
        break;
      }
      case kArgRect: {
        TRect rect;
        if (type == LUA_TTABLE && LuaReadRect(rect, index)) {
          slot.SetRect(rect);
        } else {
          LogResultProblem(check.name, kRectProblem, i, count);
        }
        break;
      }
      case kArgString:
      case kArgPath:
        if (type == LUA_TSTRING || type == LUA_TNUMBER) {
          lua_pushvalue(L, index);  // a number is converted on a copy
          size_t length = 0;
          const char* text = lua_tolstring(L, -1, &length);
          // The text belongs to the Lua string on the stack, so it is copied out before the pop.
          const WString wide = Utf8StdStringToWString(std::string(text, length));
          lua_pop(L, 1);
          if (slot.GetType() == kArgString) {
            slot.SetString(wide);
          } else {
            slot.SetPath(wide);
          }
        } else {
          LogResultProblem(check.name, kStringProblem, i, count);
          check.ok = false;
        }
        break;
      case kArgObject: {
        // luaL_testudata gives null for a foreign value where luaL_checkudata would raise an
        // error. The userdata block holds a pointer to the object, hence the second dereference.
        auto** block = static_cast<TCorvantineObject**>(luaL_testudata(L, index, kObjectTypeName));
        if (block != nullptr) {
          slot.SetObject(*block);
        } else {
          LogResultProblem(check.name, kObjectProblem, i, count);
        }
        break;
      }
      // Other slot kinds, such as the lists, cannot receive results: the call reports false
      // without a log line.
      default: check.ok = false; break;
    }
  }
}

// name: the global's name, or null to call the function of ref.
bool CallHook(const char* name, int ref, const TArgList& args, const TArgList& results) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return false;
  const int base = lua_gettop(L);
  // The 4 extra places cover the handler, the function and the temporary values of the lookup: two
  // arguments and one result ask for 7. Nothing has been pushed yet, so this exit needs no
  // cleanup.
  if (!lua_checkstack(L, static_cast<int>(args.size() + results.size()) + 4)) {
    LOG_ERR(u"Failed to execute hook function: the Lua stack is full");
    return false;
  }
  TProfilerScope section(TProfilerKind::Lua, name ? name : "");
  const int handler = PushLuaMessageHandler(L);
  if (name) {
    // The raw lookup runs no metamethod of the globals table, which could raise an error outside
    // the protected call. An undefined name gives nil, and calling that fails below like any
    // script error.
    lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    lua_pushstring(L, name);
    lua_rawget(L, -2);
    // The globals table has to go so that the function lies directly beneath its arguments.
    lua_remove(L, -2);
  } else {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  }
  for (const TArgValue* arg : args) {
    if (arg == nullptr || !PushArgument(L, *arg)) {
      lua_settop(L, base);
      return false;
    }
  }
  const int resultCount = static_cast<int>(results.size());
  if (LuaPCallFromEngine(L, static_cast<int>(args.size()), resultCount, handler) != LUA_OK) {
    WString error;
    // A script may raise any value as its error; one that is not a string is logged with empty
    // text.
    if (lua_type(L, -1) == LUA_TSTRING) error = Utf8StdStringToWString(lua_tostring(L, -1));
    if (name) {
      CORV_LOG(LuaFailureLogLevel(), u"Failed to execute hook function '%s': %s", Utf8StdStringToWString(name), error);
    } else {
      CORV_LOG(LuaFailureLogLevel(), u"Failed to execute ref hook function: %s", error);
    }
    lua_settop(L, base);
    return false;
  }
  // Ends the timing here, so that reading the results is not counted as the hook's time.
  section.End();
  TResultCheck check{name, &results};
  // Reading can itself raise a Lua error, which must not escape into the engine. Slots filled
  // before such an error keep their new values, although the call reports false.
  if (!RunProtected(L, u"Reading hook results", resultCount, [&check](lua_State* state) { ReadResults(state, check); })) {
    check.ok = false;
  }
  // Reached even when a result did not fit; the failure exits above leave the name set.
  SetCurrentHookName("");
  lua_settop(L, base);
  return check.ok;
}

}  // namespace

// Null is CallHook's sign for a call by reference, so a missing name must not reach it as null.
bool CallLuaHook(const char* name, const TArgList& args, const TArgList& results) {
  return CallHook(name ? name : "", 0, args, results);
}

bool CallLuaHookRef(int ref, const TArgList& args, const TArgList& results) {
  return CallHook(nullptr, ref, args, results);
}

bool CallLuaHookWithObject(const char* name, const TCorObjRef& object) {
  TArgValue argument;
  argument.SetObjectRef(object);
  return CallLuaHook(name, {&argument}, {});
}
