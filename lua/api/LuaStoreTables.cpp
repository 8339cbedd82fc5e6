// The globals "steam" and "galaxy": empty tables whose metatables
// ("Corvantine.TSteam", "Corvantine.TGalaxy") serve the store platforms'
// services through the game control's store wrappers. Without a wrapper or
// the interface a function needs, it returns nothing (false where it
// answers a question) and logs nothing. Steam handles cross as decimal text.

#include "lua/api/LuaStoreTables.h"

#include <lua.hpp>

#include <algorithm>
#include <cstring>
#include <string>

#include "lua/api/LuaSystemTable.h"
#include "platforms/TGameClientSDK.h"
#include "world/Serving.h"
#include "world/WorldDevices.h"

namespace {

// Script access goes through __index on two empty globals, which finds a function by name in a
// static list. Each Steam function then fetches its interface anew, from the world's devices to
// the client SDK to the interface table, and gives up quietly where a link is null. Nothing is
// cached here, so a wrapper that appears or vanishes is noticed on the next call. Handles leave
// through PushHandle and return through CheckHandle and ParseSteamHandle.
constexpr char kSteamTypeName[] = "Corvantine.TSteam";
constexpr char kGalaxyTypeName[] = "Corvantine.TGalaxy";

// The store wrappers of the control that serves the scripts; null without
// one.
TGameClientSDK* GameClientSDK() {
  TWorldDevices* devices = Served(TServed::Scripts, GetWorldDevices);
  return devices != nullptr ? devices->GetGameClientSDK() : nullptr;
}

// A non-null result only means that the wrapper exists; each interface pointer inside may still be
// null and is tested by its user.
const TSteamInterfaces* SteamInterfaces() {
  TGameClientSDK* sdk = GameClientSDK();
  return sdk != nullptr ? &sdk->GetSteam().GetInterfaces() : nullptr;
}

TSteamInput* SteamInput() {
  const TSteamInterfaces* steam = SteamInterfaces();
  return steam != nullptr ? steam->input : nullptr;
}

// Text carries all 64 unsigned bits. As a Lua integer, which is signed, a handle of 2^63 or more
// would turn negative.
void PushHandle(lua_State* L, uint64_t handle) {
  const std::string text = std::to_string(handle);
  lua_pushlstring(L, text.data(), text.size());
}

// Lua converts a number argument to text first, so the integer 12 gives handle 12, but the float
// 12.0 becomes "12.0" and gives 0 because of the point.
uint64_t CheckHandle(lua_State* L, int index) {
  size_t length = 0;
  const char* text = luaL_checklstring(L, index, &length);
  return ParseSteamHandle(std::string_view(text, length));
}

// Leaves a new array on the stack, with the C element 0 under Lua key 1. A count of 0 gives an
// empty table rather than nil.
void PushOrigins(lua_State* L, const int32_t* origins, int count) {
  lua_createtable(L, count, 0);
  for (int i = 0; i < count; ++i) {
    lua_pushinteger(L, origins[i]);
    lua_rawseti(L, -2, i + 1);
  }
}

// Null text gives nil.
void PushText(lua_State* L, const char* text) {
  if (text != nullptr) {
    lua_pushstring(L, text);
  } else {
    lua_pushnil(L);
  }
}

// The global table stays empty, so each assignment lands here and is dropped without an error.
int SteamNewIndex(lua_State*) { return 0; }

// Answers with an integer for the first Remote Play session, or with false when there is no
// session or no interface. Scripts must compare with false, since the integer 0 is true in Lua.
int SteamGetFormFactor(lua_State* L) {
  const TSteamInterfaces* steam = SteamInterfaces();
  TSteamRemotePlay* remotePlay = steam != nullptr ? steam->remotePlay : nullptr;
  // The count is tested first so that session index 0 is asked for only when a session exists.
  if (remotePlay != nullptr && remotePlay->GetSessionCount() != 0) {
    lua_pushinteger(L, remotePlay->GetSessionClientFormFactor(remotePlay->GetSessionID(0)));
  } else {
    lua_pushboolean(L, 0);
  }
  return 1;
}

int SteamIsSteamDeck(lua_State* L) {
  const TSteamInterfaces* steam = SteamInterfaces();
  lua_pushboolean(L, steam != nullptr && steam->utils != nullptr && steam->utils->IsSteamRunningOnSteamDeck());
  return 1;
}

int SteamGetCurrentGameLanguage(lua_State* L) {
  const TSteamInterfaces* steam = SteamInterfaces();
  if (steam == nullptr || steam->apps == nullptr) return 0;
  const char* language = steam->apps->GetCurrentGameLanguage();
  if (language == nullptr) return 0;
  lua_pushstring(L, language);
  return 1;
}

int SteamGetControllers(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  uint64_t handles[kSteamMaxControllers] = {};
  // The clamp keeps the loop inside the array and turns a negative count into an empty list.
  const int count = std::clamp(input->GetConnectedControllers(handles), 0, kSteamMaxControllers);
  lua_createtable(L, count, 0);
  for (int i = 0; i < count; ++i) {
    PushHandle(L, handles[i]);
    lua_rawseti(L, -2, i + 1);
  }
  return 1;
}

// The calls of the input interface that differ only in what they ask.
using TOriginText = const char* (TSteamInput::*)(int32_t origin);
using TActionOrigins = int (TSteamInput::*)(uint64_t controller, uint64_t actionSet, uint64_t action,
                                            int32_t* origins);
using THandleByName = uint64_t (TSteamInput::*)(const char* name);

// Takes the query as a member pointer, so the text lookups share the interface test and the
// argument check. Without the interface it returns before the argument is read, so a bad argument
// then raises no error.
int PushOriginText(lua_State* L, TOriginText query) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  PushText(L, (input->*query)((int32_t)luaL_checkinteger(L, 1)));
  return 1;
}

// Reads controller, action set and action from arguments 1 to 3, in that order. Malformed text
// does not raise an error but is passed on as handle 0.
int PushActionOrigins(lua_State* L, TActionOrigins query) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  const uint64_t controller = CheckHandle(L, 1);
  const uint64_t actionSet = CheckHandle(L, 2);
  const uint64_t action = CheckHandle(L, 3);
  int32_t origins[kSteamMaxOrigins] = {};
  // Bounds the count by the buffer size before PushOrigins reads from it; a negative count gives
  // an empty table.
  const int count = std::clamp((input->*query)(controller, actionSet, action, origins), 0, kSteamMaxOrigins);
  PushOrigins(L, origins, count);
  return 1;
}

// The name must be a string or a number, and the handle goes back as text that the other functions
// accept.
int PushHandleByName(lua_State* L, THandleByName query) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  PushHandle(L, (input->*query)(luaL_checkstring(L, 1)));
  return 1;
}

int SteamGetStringForActionOrigin(lua_State* L) { return PushOriginText(L, &TSteamInput::GetStringForActionOrigin); }
int SteamGetGlyphForActionOrigin(lua_State* L) { return PushOriginText(L, &TSteamInput::GetGlyphForActionOrigin); }
int SteamGetDigitalActionOrigins(lua_State* L) { return PushActionOrigins(L, &TSteamInput::GetDigitalActionOrigins); }
int SteamGetAnalogActionOrigins(lua_State* L) { return PushActionOrigins(L, &TSteamInput::GetAnalogActionOrigins); }
int SteamGetDigitalActionHandle(lua_State* L) { return PushHandleByName(L, &TSteamInput::GetDigitalActionHandle); }
int SteamGetAnalogActionHandle(lua_State* L) { return PushHandleByName(L, &TSteamInput::GetAnalogActionHandle); }
int SteamGetActionSetHandle(lua_State* L) { return PushHandleByName(L, &TSteamInput::GetActionSetHandle); }

int SteamGetCurrentActionSet(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  PushHandle(L, input->GetCurrentActionSet(CheckHandle(L, 1)));
  return 1;
}

int SteamActivateActionSet(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  const uint64_t controller = CheckHandle(L, 1);
  const uint64_t actionSet = CheckHandle(L, 2);
  // Nothing is returned, so a script gets no sign of whether the call had an effect.
  input->ActivateActionSet(controller, actionSet);
  return 0;
}

int SteamGetGamepadIndexForController(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  lua_pushinteger(L, input->GetGamepadIndexForController(CheckHandle(L, 1)));
  return 1;
}

// Differs from the other handle functions by returning an integer instead of text. A positive one
// can still be passed back: CheckHandle turns 42 into "42" and then into 42 again.
int SteamGetControllerForGamepadIndex(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  // A Lua integer: the handle's 64 bits taken as signed.
  lua_pushinteger(L, (lua_Integer)input->GetControllerForGamepadIndex((int32_t)luaL_checkinteger(L, 1)));
  return 1;
}

// Returns x, y, the active flag and the mode, in that order; scripts depend on these positions.
// Without the interface all four are nil.
int SteamGetAnalogActionData(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  const uint64_t controller = CheckHandle(L, 1);
  const uint64_t action = CheckHandle(L, 2);
  const TSteamAnalogActionData data = input->GetAnalogActionData(controller, action);
  lua_pushnumber(L, data.x);
  lua_pushnumber(L, data.y);
  lua_pushboolean(L, data.active);
  lua_pushinteger(L, data.mode);
  return 4;
}

// The state comes first and the active flag second, whereas SteamGetAnalogActionData puts its
// active flag third.
int SteamGetDigitalActionData(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  const uint64_t controller = CheckHandle(L, 1);
  const uint64_t action = CheckHandle(L, 2);
  const TSteamDigitalActionData data = input->GetDigitalActionData(controller, action);
  lua_pushboolean(L, data.state);
  lua_pushboolean(L, data.active);
  return 2;
}

int SteamGetMotionData(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  const TSteamMotionData data = input->GetMotionData(CheckHandle(L, 1));
  // The list's order is the order of the results: three accelerations, then three rotation
  // velocities. It has to match the count returned below.
  for (float value : {data.posAccelX, data.posAccelY, data.posAccelZ, data.rotVelX, data.rotVelY, data.rotVelZ}) {
    lua_pushnumber(L, value);
  }
  return 6;
}

int SteamShowBindingPanel(lua_State* L) {
  TSteamInput* input = SteamInput();
  if (input == nullptr) return 0;
  lua_pushboolean(L, input->ShowBindingPanel(CheckHandle(L, 1)));
  return 1;
}

// Declared ahead because the function list contains it and it searches that same list.
int SteamIndex(lua_State* L);

// The steam function table, in its order.
const luaL_Reg kSteamFunctions[] = {
    {"__index", SteamIndex},
    {"__newindex", SteamNewIndex},
    {"__gc", LuaNoOpFinaliser},
    {"getFormFactor", SteamGetFormFactor},
    {"isSteamDeck", SteamIsSteamDeck},
    {"getCurrentGameLanguage", SteamGetCurrentGameLanguage},
    {"getControllers", SteamGetControllers},
    {"getStringForActionOrigin", SteamGetStringForActionOrigin},
    {"getGlyphForActionOrigin", SteamGetGlyphForActionOrigin},
    {"getDigitalActionOrigins", SteamGetDigitalActionOrigins},
    {"getAnalogActionOrigins", SteamGetAnalogActionOrigins},
    {"getCurrentActionSet", SteamGetCurrentActionSet},
    {"getDigitalActionHandle", SteamGetDigitalActionHandle},
    {"getAnalogActionHandle", SteamGetAnalogActionHandle},
    {"getActionSetHandle", SteamGetActionSetHandle},
    {"activateActionSet", SteamActivateActionSet},
    {"getGamepadIndexForController", SteamGetGamepadIndexForController},
    {"getControllerForGamepadIndex", SteamGetControllerForGamepadIndex},
    {"getAnalogActionData", SteamGetAnalogActionData},
    {"getDigitalActionData", SteamGetDigitalActionData},
    {"getMotionData", SteamGetMotionData},
    {"showBindingPanel", SteamShowBindingPanel},
    {nullptr, nullptr},
};

// Pushes the function of that exact name from the list; false when none.
bool PushListedFunction(lua_State* L, const luaL_Reg* list, const char* key, size_t length) {
  for (const luaL_Reg* entry = list; entry->name != nullptr; ++entry) {
    // The length test comes first, so memcmp never reads past the end of either string.
    if (std::strlen(entry->name) == length && std::memcmp(entry->name, key, length) == 0) {
      lua_pushcfunction(L, entry->func);
      return true;
    }
  }
  return false;
}

// Functions take precedence over the userID field. Keys that are not strings, and unknown names,
// read as nil.
int SteamIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* key = lua_tolstring(L, 2, &length);
  if (PushListedFunction(L, kSteamFunctions, key, length)) return 1;
  // Computed on each read rather than stored in the table, so it follows the current interface;
  // the ID is given as decimal text.
  if (length == 6 && std::memcmp(key, "userID", 6) == 0) {
    const TSteamInterfaces* steam = SteamInterfaces();
    if (steam == nullptr || steam->user == nullptr) return 0;
    PushHandle(L, steam->user->GetSteamID());
    return 1;
  }
  return 0;
}

int GalaxyGetCurrentGameLanguage(lua_State* L) {
  TGameClientSDK* sdk = GameClientSDK();
  TGalaxyApps* apps = sdk != nullptr ? sdk->GetGalaxy().GetApps() : nullptr;
  // A missing wrapper and a missing apps interface end alike, with no result.
  if (apps == nullptr) return 0;
  const char* language = apps->GetCurrentGameLanguage(0);
  if (language == nullptr) return 0;
  lua_pushstring(L, language);
  return 1;
}

int GalaxyIndex(lua_State* L);

// Unlike the Steam list this one has no __newindex. A script's assignment is therefore stored in
// the global table itself and from then on hides a listed function of the same name.
const luaL_Reg kGalaxyFunctions[] = {
    {"getCurrentGameLanguage", GalaxyGetCurrentGameLanguage},
    {"__index", GalaxyIndex},
    {nullptr, nullptr},
};

int GalaxyIndex(lua_State* L) {
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* key = lua_tolstring(L, 2, &length);
  return PushListedFunction(L, kGalaxyFunctions, key, length) ? 1 : 0;
}

// Leaves the stack as it was. The metatable is filled before it is attached, because Lua marks an
// object for finalisation only if __gc is already present when the metatable is set.
void RegisterTable(lua_State* L, const char* typeName, const luaL_Reg* functions, const char* global) {
  luaL_newmetatable(L, typeName);
  luaL_setfuncs(L, functions, 0);
  lua_pop(L, 1);
  lua_newtable(L);
  luaL_setmetatable(L, typeName);
  lua_setglobal(L, global);
}

}  // namespace

// Accumulates decimal digits: "42" gives 4, then 4 * 10 + 2 = 42. Empty text gives 0. Values
// beyond 64 bits wrap, so "18446744073709551616", which is 2^64, also gives 0.
uint64_t ParseSteamHandle(std::string_view text) {
  uint64_t handle = 0;
  for (const char c : text) {
    // One foreign character, be it a sign, a space or a point, voids the whole text: "4a" gives 0,
    // not 4. Callers cannot tell this from the text "0".
    if (c < '0' || c > '9') return 0;
    handle = handle * 10u + (uint64_t)(c - '0');
  }
  return handle;
}

void RegisterStoreLuaTables(lua_State* L) {
  RegisterTable(L, kSteamTypeName, kSteamFunctions, "steam");
  RegisterTable(L, kGalaxyTypeName, kGalaxyFunctions, "galaxy");
}
