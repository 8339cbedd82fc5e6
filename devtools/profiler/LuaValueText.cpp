// The one-line text of a Lua value: a pure reader of the stack.
#include "devtools/profiler/LuaValueText.h"

#include <lua.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "devtools/profiler/LinkText.h"

namespace {

// Entries are appended while the text is shorter than this.
constexpr size_t kTableTextLimit = 100;

// A number key truncated toward zero to 32 bits; keys beyond the range
// saturate, NaN reads 0.
int32_t KeyNumber(double key) {
  if (std::isnan(key)) return 0;
  if (key >= 2147483647.0) return INT32_MAX;
  if (key <= -2147483648.0) return INT32_MIN;
  return (int32_t)key;
}

std::string ValueText(lua_State* L, bool expandTables);

std::string TableText(lua_State* L) {
  std::string text = "{";
  bool first = true;
  if (!lua_checkstack(L, 3)) return "{}";
  lua_pushnil(L);
  while (lua_next(L, -2) != 0) {
    if (text.size() < kTableTextLimit) {
      if (!first) text += ",";
      first = false;
      switch (lua_type(L, -2)) {
        case LUA_TNUMBER: {
          const int32_t key = KeyNumber(lua_tonumberx(L, -2, nullptr));
          if (key != 0) text += std::to_string(key) + "=";
          break;
        }
        case LUA_TSTRING: {
          size_t length = 0;
          const char* key = lua_tolstring(L, -2, &length);  // a string key stays a string
          text.append(key, length);
          text += "=";
          break;
        }
        default: text += "<key>="; break;
      }
      text += ValueText(L, false);
    }
    lua_pop(L, 1);
  }
  return text + "}";
}

std::string ValueText(lua_State* L, bool expandTables) {
  switch (lua_type(L, -1)) {
    case LUA_TNONE: return std::string();
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, -1) ? "1" : "0";
    case LUA_TLIGHTUSERDATA: return "luserdata";
    case LUA_TNUMBER: return FixedText(lua_tonumberx(L, -1, nullptr));
    case LUA_TSTRING: return std::string(lua_tostring(L, -1));  // up to its first zero byte
    case LUA_TTABLE: return expandTables ? TableText(L) : "{...}";
    case LUA_TFUNCTION: return "function";
    case LUA_TUSERDATA: return "userdata";
    case LUA_TTHREAD: return "thread";
    default: return std::string();
  }
}

}  // namespace

WString SerializeLuaValue(lua_State* L, bool expandTables) {
  if (!L || lua_gettop(L) == 0) return WString();  // no value
  return Utf8StdStringToWString(ValueText(L, expandTables));
}
