// Movies for scripts: the graphics entries movieOpen, playObjectMovie and
// openedVideos and the Lua type "Corvantine.TMovie", whose userdata owns
// one movie player (null once finished). A movie opens with the game's
// subtitle and language settings; a script draws it wherever it likes.

#include <lua.hpp>

#include <cstring>
#include <string>

#include "base/Paths.h"
#include "base/WString.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/schema/SchemaIds.h"
#include "lua/api/LuaArgs.h"
#include "lua/api/LuaSystemTable.h"
#include "lua/api/LuaSystemTables.h"
#include "lua/api/MovieOpening.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/TArgValue.h"
#include "lua/objects/LuaObject.h"
#include "scene/ObjectMovies.h"
#include "sound/movie/TMoviePlayer.h"
#include "world/Serving.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

// Each script-visible movie is a userdata block holding a single player pointer, and every method
// reaches the player through CheckMovie. GraphicsMovieOpen fills the block, MovieFinish empties
// it, and the methods between them treat a null pointer as a finished movie and do nothing. One
// function list fills the metatable and is searched again by MovieIndex, so methods and the width
// and height properties share one lookup. Object movies take another route: the player belongs to
// the scene side, and only a Lua callback reference is attached to it.
constexpr char kMovieTypeName[] = "Corvantine.TMovie";

// Raises a Lua error unless argument 1 is a movie userdata. The pointer in the returned slot may
// still be null, so callers test it before use.
TMoviePlayer** CheckMovie(lua_State* L) { return static_cast<TMoviePlayer**>(luaL_checkudata(L, 1, kMovieTypeName)); }

// Serves both as the script's finish and as __gc. Clearing the slot makes the second run harmless:
// a movie finished by hand is collected later without a second delete.
int MovieFinish(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  if (*slot != nullptr) {
    (*slot)->Close();
    delete *slot;
    *slot = nullptr;
  }
  return 0;
}

int MovieDraw(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  // The arguments are read before the slot is tested, so a non-numeric coordinate raises an error
  // even on a finished movie. Left out, the position becomes 0, 0 and both sizes are passed on as
  // -1.
  const float x = (float)luaL_optnumber(L, 2, 0);
  const float y = (float)luaL_optnumber(L, 3, 0);
  const float width = (float)luaL_optnumber(L, 4, -1);
  const float height = (float)luaL_optnumber(L, 5, -1);
  if (*slot == nullptr) return 0;
  lua_pushboolean(L, (*slot)->DrawFrame(x, y, width, height));
  return 1;
}

int MovieSeek(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  const lua_Number seconds = luaL_checknumber(L, 2);
  // A finished movie ignores the seek, but the missing or non-numeric time has already raised an
  // error above.
  if (*slot != nullptr) (*slot)->Seek((float)seconds);
  return 0;
}

int MovieGetDuration(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  // Returning no value reads as nil in a script expression, which tells a finished movie apart
  // from a duration of 0.
  if (*slot == nullptr) return 0;
  lua_pushnumber(L, (*slot)->GetDuration());
  return 1;
}

int MovieGetTime(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  if (*slot == nullptr) return 0;
  lua_pushnumber(L, (*slot)->GetTime());
  return 1;
}

int MoviePause(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  if (*slot == nullptr) return 0;
  (*slot)->Pause();
  // Hands the movie itself back so that calls can be chained; a finished movie returns nothing
  // instead.
  lua_pushvalue(L, 1);
  return 1;
}

int MovieResume(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  if (*slot == nullptr) return 0;
  (*slot)->Resume();
  lua_pushvalue(L, 1);
  return 1;
}

// Declared ahead because the function list names both metamethods, while MovieIndex in turn walks
// that list.
int MovieIndex(lua_State* L);
int MovieNewIndex(lua_State* L);

// Doubles as the metatable's content and as MovieIndex's lookup table. A name added here becomes
// both a metatable field and a method scripts can call; the null pair ends both walks and must
// stay last.
const luaL_Reg kMovieFunctions[] = {
    {"draw", MovieDraw},       {"finish", MovieFinish}, {"seek", MovieSeek},         {"getDuration", MovieGetDuration},
    {"getTime", MovieGetTime}, {"pause", MoviePause},   {"resume", MovieResume},     {"__index", MovieIndex},
    {"__newindex", MovieNewIndex}, {"__gc", MovieFinish}, {nullptr, nullptr},
};

// Looks for a method first and a property second. The methods are found even on a finished movie,
// so calling finish twice works, while width and height then give nothing.
int MovieIndex(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  if (lua_type(L, 2) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* key = lua_tolstring(L, 2, &length);
  for (const luaL_Reg* entry = kMovieFunctions; entry->name != nullptr; ++entry) {
    // Comparing the length as well as the bytes keeps a key with an embedded zero byte from
    // matching a shorter name.
    if (std::strlen(entry->name) == length && std::memcmp(entry->name, key, length) == 0) {
      lua_pushcfunction(L, entry->func);
      return 1;
    }
  }
  if (*slot == nullptr) return 0;
  if (std::strcmp(key, "width") == 0) {
    lua_pushnumber(L, (*slot)->GetWidth());
    return 1;
  }
  if (std::strcmp(key, "height") == 0) {
    lua_pushnumber(L, (*slot)->GetHeight());
    return 1;
  }
  return 0;
}

// Reads one element of a colour table and leaves the stack as it was. A missing or non-numeric
// element counts as 0, and the cast keeps the low eight bits, so 255 stays 255 but 256 becomes 0.
uint8_t ColourByte(lua_State* L, int table, int index) {
  lua_rawgeti(L, table, index);
  const lua_Number value = lua_tonumber(L, -1);
  lua_pop(L, 1);
  return (uint8_t)LuaNumberToInt(value);
}

// A known key with a value of the wrong type is ignored just like an unknown key; no error is
// raised. A finished movie ignores every assignment.
int MovieNewIndex(lua_State* L) {
  TMoviePlayer** slot = CheckMovie(L);
  if (*slot == nullptr || lua_type(L, 2) != LUA_TSTRING) return 0;
  const char* key = lua_tostring(L, 2);
  TMoviePlayer* player = *slot;
  if (std::strcmp(key, "loop") == 0 && lua_type(L, 3) == LUA_TBOOLEAN) {
    player->SetLoop(lua_toboolean(L, 3) != 0);
  } else if (std::strcmp(key, "blend") == 0 && lua_type(L, 3) == LUA_TNUMBER) {
    player->SetBlend(LuaNumberToInt(lua_tonumber(L, 3)));
  } else if (std::strcmp(key, "color") == 0 && lua_type(L, 3) == LUA_TTABLE) {
    // The order in which C++ evaluates these four reads is not fixed. That does no harm because
    // ColourByte addresses the table by its absolute index and pops what it pushes. A table of
    // three numbers gives a fourth byte of 0.
    player->SetColor(TColor(ColourByte(L, 3, 1), ColourByte(L, 3, 2), ColourByte(L, 3, 3), ColourByte(L, 3, 4)));
  }
  return 0;
}

}  // namespace

// Expects the metatable on top of the stack and leaves it there. It has to be the one registered
// under kMovieTypeName, or GraphicsMovieOpen's values get no methods and CheckMovie rejects them.
void FillMovieMetatable(lua_State* L) { luaL_setfuncs(L, kMovieFunctions, 0); }

int GraphicsMovieOpen(lua_State* L) {
  // The userdata owns its player before the path is checked: a bad argument
  // leaves a movie that the collector finishes.
  auto** slot = static_cast<TMoviePlayer**>(lua_newuserdatauv(L, sizeof(TMoviePlayer*), 0));
  *slot = new TMoviePlayer();
  // Attached only once the slot holds a pointer, so the finaliser cannot read an unset one.
  luaL_setmetatable(L, kMovieTypeName);
  size_t length = 0;
  const char* path = luaL_checklstring(L, 1, &length);
  // The string is built with its explicit length, so zero bytes inside the Lua string are kept.
  OpenScriptMovie(**slot, std::string(path, length));
  (*slot)->m_callStack = Utf8StdStringToWString(GetLuaTraceback(L));
  return 1;
}

int GraphicsPlayObjectMovie(lua_State* L) {
  TCorvantineObject* object = *CheckObjectArg(L, 1, true);
  // A null object, or one whose key belongs to another table than Objects, is ignored without an
  // error.
  if (object == nullptr || object->GetKey().tableIndex != T::Objects) return 0;
  // Every argument is read before an object with a destructor exists.
  size_t length = 0;
  const char* path = luaL_checklstring(L, 1, &length);
  const bool additive = lua_toboolean(L, 2) != 0;
  const float scale = (float)luaL_checknumber(L, 3);
  TPoint offset(0, 0);
  // Without a point the offset stays at 0, 0.
  if (!lua_isnoneornil(L, 4)) ReadPointPartly(L, 4, offset);
  const bool loop = lua_toboolean(L, 5) != 0;
  // Anything but a function counts as no callback and is not reported.
  const bool withCallback = lua_type(L, 6) == LUA_TFUNCTION;
  WString widePath = Utf8StdStringToWString(std::string(path, length));
  NormalizePathSeparators(widePath);
  // The movie plays on the entity of the scene object (any movie it had is
  // closed); without a game control serving the scripts nothing plays.
  TMoviePlayer* player = nullptr;
  if (IsServed(TServed::Scripts)) {
    const TCorObjRef target(object);
    PlayObjectMovie(target, widePath, scale, offset,
                    FlagIf(additive, TMoviePlayFlags::Blend) | FlagIf(loop, TMoviePlayFlags::Loop));
    // The player is looked up again by object after the start; a null result skips the callback
    // step.
    player = ObjectMovieNative(target);
  }
  if (player != nullptr && withCallback) {
    // luaL_ref pops the value it stores, so a copy is pushed. A reference the player already
    // carries is released first, otherwise the old function would stay in the registry; -1 is
    // taken as no reference.
    lua_pushvalue(L, 6);
    if (player->m_luaCallbackRef != -1) luaL_unref(L, LUA_REGISTRYINDEX, player->m_luaCallbackRef);
    player->m_luaCallbackRef = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  return 0;
}

// Builds a new array on each call, one entry per open player in the order of the engine's list.
// The texts are copied into Lua, so the result stays valid after the players close.
int GraphicsOpenedVideos(lua_State* L) {
  const std::vector<TMoviePlayer*>& players = GetOpenMoviePlayers();
  lua_createtable(L, (int)players.size(), 0);
  lua_Integer key = 1;
  for (const TMoviePlayer* player : players) {
    lua_createtable(L, 0, 3);
    const std::string video = WStringToUtf8(player->GetFileName());
    const std::string file = WStringToUtf8(player->GetOpenedFileName());
    const std::string callstack = WStringToUtf8(player->m_callStack);
    lua_pushlstring(L, video.data(), video.size());
    lua_setfield(L, -2, "video");
    lua_pushlstring(L, file.data(), file.size());
    lua_setfield(L, -2, "file");
    lua_pushlstring(L, callstack.data(), callstack.size());
    lua_setfield(L, -2, "callstack");
    // Stores the finished entry and pops it, leaving the outer array on top for the next round.
    // Keys run from 1 without gaps.
    lua_rawseti(L, -2, key++);
  }
  return 1;
}
