// The engine's Lua state: creation, global environment, built-in names and
// closing.
#include "lua/host/LuaEnvironment.h"

#include <lua.hpp>

#include <string>
#include <vector>

#include "base/Log.h"
#include "data/LuaValues.h"
#include "data/TCorvantine.h"
#include "data/hooks/LuaHooks.h"
#include "data/hooks/LuaState.h"
#include "devtools/profiler/LuaReports.h"
#include "files/XmlNames.h"
#include "lua/host/LuaConstants.h"
#include "lua/host/LuaLibraries.h"
#include "lua/host/LuaLimits.h"
#include "lua/host/LuaProtected.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/LuaObjectTypes.h"
#include "lua/objects/LuaParticles.h"
#include "lua/objects/LuaSpriteValue.h"
#include "lua/objects/ObjectText.h"

namespace {

TCorvantine* g_gameData = nullptr;
bool g_luaClosing = false;

// The object model's calls into the host.
class THostLuaHooks : public TLuaHooks {
 public:
  void ReleaseLuaRef(const TObjectKey& key, int luaRef) override { ReleaseObjectLuaRef(key, luaRef); }
  void ReleaseCachedLuaObject(const TObjectKey& key, int index) override { ReleaseCachedLinkTables(key, index); }
};
THostLuaHooks g_hostHooks;

// The built-in global names: 1024 buckets, chained in insertion order,
// hashed over the UTF-16 units with the engine's one-at-a-time hash.
class TBuiltinNames {
 public:
  TBuiltinNames() : m_buckets(kBuckets) {}
  void Add(const WString& name) {
    std::vector<WString>& chain = m_buckets[Bucket(name)];
    for (const WString& n : chain) {
      if (n == name) return;
    }
    chain.push_back(name);
  }
  bool Contains(const WString& name) const {
    for (const WString& n : m_buckets[Bucket(name)]) {
      if (n == name) return true;
    }
    return false;
  }

 private:
  static constexpr size_t kBuckets = 1024;
  static size_t Bucket(const WString& name) {
    uint64_t h = 0;
    for (char16_t c : name) {
      h = (h + c) * 1025;
      h ^= h >> 6;
    }
    uint64_t t = h * 9;
    t ^= t >> 11;
    t *= 32769;
    return static_cast<size_t>(t % kBuckets);
  }
  std::vector<std::vector<WString>> m_buckets;
};
TBuiltinNames g_builtinNames;

void SetGlobalText(lua_State* L, const char* name, const WString& text) {
  if (text.empty()) return;
  const std::string utf8 = WStringToUtf8(text);
  lua_pushlstring(L, utf8.data(), utf8.size());
  lua_setglobal(L, name);
}

// package.searchers keeps the preload and the Lua source searchers.
constexpr lua_Integer kLuaSourceSearchers = 2;

// package.loadlib(path, name): nil, the message, "absent", as Lua answers
// where it cannot load libraries.
int RefuseLoadlib(lua_State* L) {
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  luaL_pushfail(L);
  lua_pushliteral(L, "this player loads no libraries from disk");
  lua_pushliteral(L, "absent");
  return 3;
}

// The standard libraries as luaL_openlibs opens them, with our "utf8".
void OpenStandardLibraries(lua_State* L) {
  static const luaL_Reg kLibraries[] = {
      {LUA_GNAME, luaopen_base},          {LUA_LOADLIBNAME, luaopen_package}, {LUA_COLIBNAME, luaopen_coroutine},
      {LUA_TABLIBNAME, luaopen_table},    {LUA_IOLIBNAME, luaopen_io},        {LUA_OSLIBNAME, luaopen_os},
      {LUA_STRLIBNAME, luaopen_string},   {LUA_MATHLIBNAME, luaopen_math},    {LUA_UTF8LIBNAME, OpenLuaUtf8Library},
      {LUA_DBLIBNAME, luaopen_debug},     {nullptr, nullptr}};
  for (const luaL_Reg* lib = kLibraries; lib->func != nullptr; ++lib) {
    luaL_requiref(L, lib->name, lib->func, 1);
    lua_pop(L, 1);
  }
  // No C module or library is loaded from disk: "./?.so" would load code
  // from whatever folder the player was started in, and a game's script
  // could name any library. The C searchers go (a script that sets cpath
  // finds nothing either), and package.loadlib answers as where the
  // system has no libraries.
  lua_getglobal(L, LUA_LOADLIBNAME);
  lua_pushliteral(L, "");
  lua_setfield(L, -2, "cpath");
  lua_pushcfunction(L, RefuseLoadlib);
  lua_setfield(L, -2, "loadlib");
  if (lua_getfield(L, -1, "searchers") == LUA_TTABLE) {
    for (lua_Integer i = static_cast<lua_Integer>(lua_rawlen(L, -1)); i > kLuaSourceSearchers; --i) {
      lua_pushnil(L);
      lua_rawseti(L, -2, i);
    }
  }
  lua_pop(L, 2);
}

// "debugerror", the report of the engine's message handler: an error the
// quit raised to end a runaway script is no script error (the quit's own
// line has said it); every other goes to the developer tools' report.
int ReportScriptError(lua_State* L) {
  if (IsLuaCallEndedByQuit()) return 0;
  return ReportLuaError(L);
}

}  // namespace

// ---------------------------------------------------------------------------

int LuaEnginePrint(lua_State* L) {
  const int count = lua_gettop(L);
  lua_getglobal(L, "tostring");
  luaL_Buffer buffer;
  luaL_buffinit(L, &buffer);
  for (int i = 1; i <= count; ++i) {
    lua_pushvalue(L, count + 1);
    lua_pushvalue(L, i);
    lua_call(L, 1, 1);
    if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
    if (i > 1) luaL_addchar(&buffer, '\t');
    luaL_addvalue(&buffer);
  }
  luaL_pushresult(&buffer);
  LogWithUtf8Arg(LOG_INFO, u"%s", lua_tostring(L, -1));
  return 0;
}

void SetupLuaEnvironment(TCorvantine* registry, const WString& appDir, const WString& resourcesDir) {
  if (GetLuaState() != nullptr) CloseLuaState();
  lua_State* L = NewLimitedLuaState();
  if (L == nullptr) {
    LOG_ERR(u"The Lua state cannot be made: no memory");
    return;
  }
  SetLuaState(L);
  InstallLuaHooks(&g_hostHooks);
  // A new state's first error is reported in full, whatever came before.
  ForgetLastLuaError();
  OpenStandardLibraries(L);

  lua_pushcfunction(L, LuaEnginePrint);
  lua_setglobal(L, "print");
  RegisterLuaPreloads(L);

  g_gameData = registry;
  SetPathRegistry(registry);

  RegisterObjectTypes(L);
  RegisterSpriteType(L);

  // Field ids as "C" + schema name; 100 (the dictionary's root) and 929 (its
  // end marker) are not fields.
  for (int id = 101; id <= 928; ++id) {
    const char* name = GetXmlName(id);
    if (name == nullptr || *name == 0) continue;
    lua_pushnumber(L, static_cast<lua_Number>(id));
    lua_setglobal(L, (std::string("C") + name).c_str());
  }
  if (registry != nullptr) {
    for (int index = -1; index <= 43; ++index) {
      const std::string name = registry->GetTableEnumName(index, false);
      if (name.empty()) continue;
      lua_pushinteger(L, index);
      lua_setglobal(L, name.c_str());
    }
  }
  RegisterLuaConstants(L);

  PushObjectRef(L, registry ? registry->GetEmptyObjectRef() : TCorObjRef());
  lua_setglobal(L, "emptyObject");
  PushObjectRef(L, registry ? registry->GetGameObjectRef() : TCorObjRef());
  lua_setglobal(L, "game");
  LuaPushPoint(TPoint(-10000, -10000));
  lua_setglobal(L, "DIVIDING_POINT");
  SetGlobalText(L, "localAppDir", appDir);
  SetGlobalText(L, "localResourcesDir", resourcesDir);

  lua_pushcfunction(L, ReportScriptError);
  lua_setglobal(L, "debugerror");
  if (luaL_loadstring(L, "function debugfunc(err) debugerror(err) end") == LUA_OK) {
    lua_pcall(L, 0, LUA_MULTRET, 0);
  }
  RegisterParticleLuaType(L);
  lua_settop(L, 0);
  RecordBuiltinGlobalNames();
}

TCorvantine* GetGameData() { return g_gameData; }

void CloseLuaState() {
  lua_State* L = GetLuaState();
  if (L == nullptr) return;
  // The link tables' name indexes are keyed by table address: they must go
  // with the state, or a later state's table at the same address would find
  // them.
  ReleaseCachedLinkTables(TObjectKey(), -1);
  g_luaClosing = true;
  ForgetLimitedLuaState(L);
  lua_close(L);
  SetLuaState(nullptr);
  InstallLuaHooks(nullptr);
  // The game data the state was made for may go once the state has gone.
  g_gameData = nullptr;
  SetPathRegistry(nullptr);
  g_luaClosing = false;
}

bool IsLuaStateClosing() { return g_luaClosing; }

void RecordBuiltinGlobalNames() {
  lua_State* L = GetLuaState();
  if (L == nullptr) return;
  RunProtected(L, u"Recording the global names", 0, [](lua_State* state) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    const int globals = lua_gettop(state);
    lua_pushnil(state);
    while (lua_next(state, globals) != 0) {
      lua_pop(state, 1);
      const int type = lua_type(state, -1);
      if (type == LUA_TSTRING || type == LUA_TNUMBER) {
        lua_pushvalue(state, -1);  // converted on a copy: lua_next needs the key as it is
        size_t length = 0;
        const char* text = lua_tolstring(state, -1, &length);
        g_builtinNames.Add(Utf8StdStringToWString(std::string(text, length)));
        lua_pop(state, 1);
      }
    }
  });
}

bool IsBuiltinGlobalName(const WString& name) { return g_builtinNames.Contains(name); }

int LuaStackTop() {
  lua_State* L = GetLuaState();
  return L ? lua_gettop(L) : 0;
}

void SetLuaStackTop(int top) {
  if (lua_State* L = GetLuaState()) lua_settop(L, top);
}

bool LuaStackTopIsBoolean() {
  lua_State* L = GetLuaState();
  return L != nullptr && lua_gettop(L) > 0 && lua_type(L, -1) == LUA_TBOOLEAN;
}

bool LuaStackTopTruth() {
  lua_State* L = GetLuaState();
  return L != nullptr && lua_gettop(L) > 0 && lua_toboolean(L, -1) != 0;
}

void SetLuaGlobalObject(const char* name, const TCorObjRef& object) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return;
  if (object.Get() == nullptr && g_gameData != nullptr) {
    PushObjectRef(L, g_gameData->GetEmptyObjectRef());
  } else {
    PushObjectRef(L, object);
  }
  lua_setglobal(L, name);
}
