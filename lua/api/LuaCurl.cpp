// The Lua library "curl" in the classic luacurl shape over libcurl's easy
// interface: curl.new() (also curl.easy_init()) gives an easy object with
// setopt, perform, getinfo, escape, unescape and close; curl.OPT_<name> is
// every option libcurl knows (by its own option list), curl.INFO_<name> the
// transfer facts. libcurl is bound at its first call (lua/api/CurlBinding.cpp):
// the options and curl.version, which only the running libcurl knows, fill
// the table at its first look-up of a name it lacks or its first pairs(), so
// that a game that does not use curl never loads it. The write, read, header and progress functions are Lua
// functions called inside perform, with the matching *DATA value first.
//
// A Lua error inside a callback must not long-jump through libcurl: each
// callback runs protected, stops the transfer on failure, and perform
// raises the error once libcurl has returned.

#include "lua/api/LuaCurl.h"

#include <curl/curl.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lua/api/ScriptTransfers.h"
#include "lua/host/LuaLimits.h"

namespace {

constexpr char kCurlTypeName[] = "Corvantine.TCurlEasy";

// The Lua values an easy object keeps, as slots of its user-value table.
enum TCurlSlot {
  kWriteFunction = 1,
  kWriteData,
  kReadFunction,
  kReadData,
  kHeaderFunction,
  kHeaderData,
  kProgressFunction,
  kProgressData,
  kPendingError,
  kSlotCount = kPendingError
};

struct TSlistNode {
  curl_slist* list;
  TSlistNode* next;
};

// Plain data only: the userdata block has no destructor to run.
struct TCurlEasy {
  CURL* handle;
  TSlistNode* lists;  // every string list handed to libcurl, freed at close
  lua_State* performing;  // the calling thread while perform runs, else null
  int userValue;          // registry reference of the slot table
  char errorText[CURL_ERROR_SIZE];
};

TCurlEasy* CheckEasy(lua_State* L) {
  auto* easy = static_cast<TCurlEasy*>(luaL_checkudata(L, 1, kCurlTypeName));
  if (easy->handle == nullptr) luaL_error(L, "attempt to use a closed curl object");
  return easy;
}

// Pushes the slot's value.
void PushSlot(lua_State* L, TCurlEasy* easy, int slot) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, easy->userValue);
  lua_rawgeti(L, -1, slot);
  lua_remove(L, -2);
}

// Sets the slot to the value at the index.
void SetSlot(lua_State* L, TCurlEasy* easy, int slot, int index) {
  index = lua_absindex(L, index);
  lua_rawgeti(L, LUA_REGISTRYINDEX, easy->userValue);
  lua_pushvalue(L, index);
  lua_rawseti(L, -2, slot);
  lua_pop(L, 1);
}

void ClearSlot(lua_State* L, TCurlEasy* easy, int slot) {
  lua_pushnil(L);
  SetSlot(L, easy, slot, -1);
  lua_pop(L, 1);
}

void FreeLists(TCurlEasy* easy) {
  while (easy->lists != nullptr) {
    TSlistNode* next = easy->lists->next;
    curl_slist_free_all(easy->lists->list);
    std::free(easy->lists);
    easy->lists = next;
  }
}

void CloseEasy(lua_State* L, TCurlEasy* easy) {
  if (easy->handle != nullptr) curl_easy_cleanup(easy->handle);
  easy->handle = nullptr;
  FreeLists(easy);
  if (easy->userValue != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, easy->userValue);
  easy->userValue = LUA_NOREF;
}

// Calls the slot's function with the data slot's value first and the
// pushed arguments after it; true with nresults results on the stack, false
// (the error kept as the pending error, nothing left) when it failed.
bool CallSlot(TCurlEasy* easy, int functionSlot, int argCount, int resultCount) {
  lua_State* L = easy->performing;
  PushSlot(L, easy, functionSlot);
  PushSlot(L, easy, functionSlot + 1);
  lua_rotate(L, -(argCount + 2), 2);
  if (LuaPCallFromEngine(L, argCount + 1, resultCount, 0) == LUA_OK) return true;
  SetSlot(L, easy, kPendingError, -1);
  lua_pop(L, 1);
  return false;
}

// Hands received bytes (a body chunk or a header line) to the slot's
// function; nothing returned counts as everything taken.
size_t HandBytes(TCurlEasy* easy, int functionSlot, const char* data, size_t n) {
  lua_State* L = easy->performing;
  lua_pushlstring(L, data, n);
  if (!CallSlot(easy, functionSlot, 1, 1)) return 0;
  const size_t taken = lua_isnoneornil(L, -1) ? n : (size_t)lua_tointeger(L, -1);
  lua_pop(L, 1);
  return taken;
}

size_t WriteCallback(char* data, size_t size, size_t count, void* context) {
  return HandBytes(static_cast<TCurlEasy*>(context), kWriteFunction, data, size * count);
}

size_t HeaderCallback(char* data, size_t size, size_t count, void* context) {
  return HandBytes(static_cast<TCurlEasy*>(context), kHeaderFunction, data, size * count);
}

size_t ReadCallback(char* buffer, size_t size, size_t count, void* context) {
  auto* easy = static_cast<TCurlEasy*>(context);
  const size_t n = size * count;
  lua_pushinteger(easy->performing, (lua_Integer)n);
  if (!CallSlot(easy, kReadFunction, 1, 1)) return CURL_READFUNC_ABORT;
  lua_State* L = easy->performing;
  size_t length = 0;
  const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tolstring(L, -1, &length) : nullptr;
  length = std::min(length, n);
  if (text != nullptr) std::memcpy(buffer, text, length);
  lua_pop(L, 1);
  return length;
}

int ProgressCallback(void* context, curl_off_t downTotal, curl_off_t downNow, curl_off_t upTotal,
                     curl_off_t upNow) {
  auto* easy = static_cast<TCurlEasy*>(context);
  lua_State* L = easy->performing;
  lua_pushnumber(L, (lua_Number)downTotal);
  lua_pushnumber(L, (lua_Number)downNow);
  lua_pushnumber(L, (lua_Number)upTotal);
  lua_pushnumber(L, (lua_Number)upNow);
  if (!CallSlot(easy, kProgressFunction, 4, 1)) return 1;
  // A true or non-zero answer stops the transfer.
  const int stop = lua_isboolean(L, -1) ? lua_toboolean(L, -1) : (int)lua_tointeger(L, -1);
  lua_pop(L, 1);
  return stop;
}

int CurlNew(lua_State* L) {
  EnsureCurlGlobalInit();
  auto* easy = static_cast<TCurlEasy*>(lua_newuserdatauv(L, sizeof(TCurlEasy), 0));
  easy->handle = nullptr;
  easy->lists = nullptr;
  easy->performing = nullptr;
  easy->userValue = LUA_NOREF;
  easy->errorText[0] = '\0';
  luaL_setmetatable(L, kCurlTypeName);
  easy->handle = curl_easy_init();
  if (easy->handle == nullptr) return luaL_error(L, "curl: libcurl gave no handle");
  lua_createtable(L, kSlotCount, 0);
  easy->userValue = luaL_ref(L, LUA_REGISTRYINDEX);
  curl_easy_setopt(easy->handle, CURLOPT_ERRORBUFFER, easy->errorText);
  curl_easy_setopt(easy->handle, CURLOPT_NOSIGNAL, 1L);
  return 1;
}

// CURLOPT_PROGRESSFUNCTION, which older scripts set: served by the newer
// progress callback (its data option is the same number).
constexpr CURLoption kOlderProgressFunction = static_cast<CURLoption>(CURLOPTTYPE_FUNCTIONPOINT + 56);

int SetCallback(lua_State* L, TCurlEasy* easy, CURLoption option) {
  struct TCallbackOption {
    CURLoption function;
    CURLoption data;
    int slot;
  };
  static const TCallbackOption kCallbacks[] = {
      {CURLOPT_WRITEFUNCTION, CURLOPT_WRITEDATA, kWriteFunction},
      {CURLOPT_READFUNCTION, CURLOPT_READDATA, kReadFunction},
      {CURLOPT_HEADERFUNCTION, CURLOPT_HEADERDATA, kHeaderFunction},
      {CURLOPT_XFERINFOFUNCTION, CURLOPT_XFERINFODATA, kProgressFunction},
      {kOlderProgressFunction, CURLOPT_XFERINFODATA, kProgressFunction},
  };
  for (const TCallbackOption& entry : kCallbacks) {
    if (option == entry.data) {
      SetSlot(L, easy, entry.slot + 1, 3);
      lua_pushboolean(L, 1);
      return 1;
    }
    if (option != entry.function) continue;
    if (!lua_isnil(L, 3)) luaL_checktype(L, 3, LUA_TFUNCTION);
    SetSlot(L, easy, entry.slot, 3);
    const bool on = !lua_isnil(L, 3);
    CURL* h = easy->handle;
    switch (entry.slot) {
      case kWriteFunction:
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, on ? &WriteCallback : nullptr);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, on ? (void*)easy : (void*)stdout);
        break;
      case kReadFunction:
        curl_easy_setopt(h, CURLOPT_READFUNCTION, on ? &ReadCallback : nullptr);
        curl_easy_setopt(h, CURLOPT_READDATA, on ? (void*)easy : (void*)stdin);
        break;
      case kHeaderFunction:
        curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, on ? &HeaderCallback : nullptr);
        curl_easy_setopt(h, CURLOPT_HEADERDATA, on ? (void*)easy : nullptr);
        break;
      default:
        curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, on ? &ProgressCallback : nullptr);
        curl_easy_setopt(h, CURLOPT_XFERINFODATA, on ? (void*)easy : nullptr);
        curl_easy_setopt(h, CURLOPT_NOPROGRESS, on ? 0L : 1L);
        break;
    }
    // As every other option set: true.
    lua_pushboolean(L, 1);
    return 1;
  }
  return luaL_argerror(L, 2, "this callback option is not supported");
}

int CurlSetopt(lua_State* L) {
  TCurlEasy* easy = CheckEasy(L);
  const CURLoption option = (CURLoption)luaL_checkinteger(L, 2);
  const curl_easyoption* info = curl_easy_option_by_id(option);
  if (info == nullptr) return luaL_argerror(L, 2, "unknown option");
  CURLcode result = CURLE_OK;
  switch (info->type) {
    case CURLOT_LONG:
    case CURLOT_VALUES: {
      const long value = lua_isboolean(L, 3) ? (long)lua_toboolean(L, 3) : (long)luaL_checkinteger(L, 3);
      result = curl_easy_setopt(easy->handle, option, value);
      break;
    }
    case CURLOT_OFF_T:
      result = curl_easy_setopt(easy->handle, option, (curl_off_t)luaL_checkinteger(L, 3));
      break;
    case CURLOT_STRING:
      // libcurl copies the text.
      result = curl_easy_setopt(easy->handle, option, lua_isnil(L, 3) ? nullptr : luaL_checkstring(L, 3));
      break;
    case CURLOT_SLIST: {
      luaL_checktype(L, 3, LUA_TTABLE);
      curl_slist* list = nullptr;
      const lua_Integer count = luaL_len(L, 3);
      for (lua_Integer i = 1; i <= count; ++i) {
        lua_geti(L, 3, i);
        const char* text = lua_tostring(L, -1);
        if (text != nullptr) list = curl_slist_append(list, text);
        lua_pop(L, 1);
      }
      auto* node = static_cast<TSlistNode*>(std::malloc(sizeof(TSlistNode)));
      if (node == nullptr) {
        curl_slist_free_all(list);
        return luaL_error(L, "curl: out of memory");
      }
      *node = {list, easy->lists};
      easy->lists = node;
      result = curl_easy_setopt(easy->handle, option, list);
      break;
    }
    case CURLOT_FUNCTION:
    case CURLOT_CBPTR:
      return SetCallback(L, easy, option);
    default:
      return luaL_argerror(L, 2, "this option cannot be set from Lua");
  }
  if (result != CURLE_OK) {
    lua_pushnil(L);
    lua_pushstring(L, curl_easy_strerror(result));
    lua_pushinteger(L, result);
    return 3;
  }
  lua_pushboolean(L, 1);
  return 1;
}

int CurlPerform(lua_State* L) {
  TCurlEasy* easy = CheckEasy(L);
  if (easy->performing != nullptr) return luaL_error(L, "curl: perform is already running");
  ClearSlot(L, easy, kPendingError);
  easy->errorText[0] = '\0';
  easy->performing = L;
  const CURLcode result = curl_easy_perform(easy->handle);
  easy->performing = nullptr;
  PushSlot(L, easy, kPendingError);
  if (!lua_isnil(L, -1)) {
    ClearSlot(L, easy, kPendingError);
    return lua_error(L);
  }
  lua_pop(L, 1);
  if (result == CURLE_OK) {
    lua_pushboolean(L, 1);
    return 1;
  }
  lua_pushnil(L);
  lua_pushstring(L, easy->errorText[0] != '\0' ? easy->errorText : curl_easy_strerror(result));
  lua_pushinteger(L, result);
  return 3;
}

int CurlGetinfo(lua_State* L) {
  TCurlEasy* easy = CheckEasy(L);
  const CURLINFO info = (CURLINFO)luaL_checkinteger(L, 2);
  CURLcode result = CURLE_BAD_FUNCTION_ARGUMENT;
  switch (info & CURLINFO_TYPEMASK) {
    case CURLINFO_STRING: {
      char* text = nullptr;
      result = curl_easy_getinfo(easy->handle, info, &text);
      if (result == CURLE_OK) {
        if (text != nullptr) {
          lua_pushstring(L, text);
        } else {
          lua_pushnil(L);
        }
      }
      break;
    }
    case CURLINFO_LONG: {
      long value = 0;
      result = curl_easy_getinfo(easy->handle, info, &value);
      if (result == CURLE_OK) lua_pushinteger(L, value);
      break;
    }
    case CURLINFO_DOUBLE: {
      double value = 0;
      result = curl_easy_getinfo(easy->handle, info, &value);
      if (result == CURLE_OK) lua_pushnumber(L, value);
      break;
    }
    case CURLINFO_OFF_T: {
      curl_off_t value = 0;
      result = curl_easy_getinfo(easy->handle, info, &value);
      if (result == CURLE_OK) lua_pushinteger(L, (lua_Integer)value);
      break;
    }
    case CURLINFO_SLIST: {
      curl_slist* list = nullptr;
      result = curl_easy_getinfo(easy->handle, info, &list);
      if (result == CURLE_OK) {
        lua_newtable(L);
        lua_Integer key = 1;
        for (curl_slist* at = list; at != nullptr; at = at->next) {
          lua_pushstring(L, at->data);
          lua_rawseti(L, -2, key++);
        }
        curl_slist_free_all(list);
      }
      break;
    }
    default:
      break;
  }
  if (result == CURLE_OK) return 1;
  lua_pushnil(L);
  lua_pushstring(L, curl_easy_strerror(result));
  lua_pushinteger(L, result);
  return 3;
}

int CurlEscape(lua_State* L) {
  TCurlEasy* easy = CheckEasy(L);
  size_t length = 0;
  const char* text = luaL_checklstring(L, 2, &length);
  char* escaped = curl_easy_escape(easy->handle, text, (int)std::min<size_t>(length, INT32_MAX));
  if (escaped == nullptr) return 0;
  lua_pushstring(L, escaped);
  curl_free(escaped);
  return 1;
}

int CurlUnescape(lua_State* L) {
  TCurlEasy* easy = CheckEasy(L);
  size_t length = 0;
  const char* text = luaL_checklstring(L, 2, &length);
  int outLength = 0;
  char* plain = curl_easy_unescape(easy->handle, text, (int)std::min<size_t>(length, INT32_MAX), &outLength);
  if (plain == nullptr) return 0;
  lua_pushlstring(L, plain, (size_t)outLength);
  curl_free(plain);
  return 1;
}

int CurlClose(lua_State* L) {
  auto* easy = static_cast<TCurlEasy*>(luaL_checkudata(L, 1, kCurlTypeName));
  // Not from inside its own callbacks: libcurl still holds the handle.
  if (easy->performing != nullptr) return luaL_error(L, "curl: cannot close during perform");
  CloseEasy(L, easy);
  return 0;
}

int CurlGc(lua_State* L) {
  auto* easy = static_cast<TCurlEasy*>(luaL_checkudata(L, 1, kCurlTypeName));
  if (easy->performing == nullptr) CloseEasy(L, easy);
  return 0;
}

const luaL_Reg kEasyMethods[] = {
    {"setopt", CurlSetopt}, {"perform", CurlPerform}, {"getinfo", CurlGetinfo}, {"escape", CurlEscape},
    {"unescape", CurlUnescape}, {"close", CurlClose}, {nullptr, nullptr},
};

// The facts curl_easy_getinfo gives, by their names without "CURLINFO_".
struct TInfoName {
  const char* name;
  CURLINFO info;
};
const TInfoName kInfoNames[] = {
    {"EFFECTIVE_URL", CURLINFO_EFFECTIVE_URL},
    {"RESPONSE_CODE", CURLINFO_RESPONSE_CODE},
    {"HTTP_CODE", CURLINFO_RESPONSE_CODE},
    {"TOTAL_TIME", CURLINFO_TOTAL_TIME},
    {"NAMELOOKUP_TIME", CURLINFO_NAMELOOKUP_TIME},
    {"CONNECT_TIME", CURLINFO_CONNECT_TIME},
    {"PRETRANSFER_TIME", CURLINFO_PRETRANSFER_TIME},
    {"SIZE_UPLOAD", CURLINFO_SIZE_UPLOAD_T},
    {"SIZE_DOWNLOAD", CURLINFO_SIZE_DOWNLOAD_T},
    {"SPEED_DOWNLOAD", CURLINFO_SPEED_DOWNLOAD_T},
    {"SPEED_UPLOAD", CURLINFO_SPEED_UPLOAD_T},
    {"HEADER_SIZE", CURLINFO_HEADER_SIZE},
    {"REQUEST_SIZE", CURLINFO_REQUEST_SIZE},
    {"SSL_VERIFYRESULT", CURLINFO_SSL_VERIFYRESULT},
    {"FILETIME", CURLINFO_FILETIME},
    {"CONTENT_LENGTH_DOWNLOAD", CURLINFO_CONTENT_LENGTH_DOWNLOAD_T},
    {"CONTENT_LENGTH_UPLOAD", CURLINFO_CONTENT_LENGTH_UPLOAD_T},
    {"STARTTRANSFER_TIME", CURLINFO_STARTTRANSFER_TIME},
    {"CONTENT_TYPE", CURLINFO_CONTENT_TYPE},
    {"REDIRECT_TIME", CURLINFO_REDIRECT_TIME},
    {"REDIRECT_COUNT", CURLINFO_REDIRECT_COUNT},
    {"HTTP_CONNECTCODE", CURLINFO_HTTP_CONNECTCODE},
    {"HTTPAUTH_AVAIL", CURLINFO_HTTPAUTH_AVAIL},
    {"PROXYAUTH_AVAIL", CURLINFO_PROXYAUTH_AVAIL},
    {"OS_ERRNO", CURLINFO_OS_ERRNO},
    {"NUM_CONNECTS", CURLINFO_NUM_CONNECTS},
    {"SSL_ENGINES", CURLINFO_SSL_ENGINES},
    {"COOKIELIST", CURLINFO_COOKIELIST},
    {"FTP_ENTRY_PATH", CURLINFO_FTP_ENTRY_PATH},
    {"REDIRECT_URL", CURLINFO_REDIRECT_URL},
    {"PRIMARY_IP", CURLINFO_PRIMARY_IP},
    {"APPCONNECT_TIME", CURLINFO_APPCONNECT_TIME},
    {"CONDITION_UNMET", CURLINFO_CONDITION_UNMET},
    {"PRIMARY_PORT", CURLINFO_PRIMARY_PORT},
    {"LOCAL_IP", CURLINFO_LOCAL_IP},
    {"LOCAL_PORT", CURLINFO_LOCAL_PORT},
    {"HTTP_VERSION", CURLINFO_HTTP_VERSION},
    {"SCHEME", CURLINFO_SCHEME},
    {"RETRY_AFTER", CURLINFO_RETRY_AFTER},
    {"EFFECTIVE_METHOD", CURLINFO_EFFECTIVE_METHOD},
    {"REFERER", CURLINFO_REFERER},
};

const luaL_Reg kLibraryFunctions[] = {{"new", CurlNew}, {"easy_init", CurlNew}, {nullptr, nullptr}};

// Gives the table at index its OPT_ names and version and drops the
// metatable that called for them.
void FillCurlTable(lua_State* L, int index) {
  index = lua_absindex(L, index);
  lua_pushnil(L);
  lua_setmetatable(L, index);
  EnsureCurlGlobalInit();
  for (const curl_easyoption* option = curl_easy_option_next(nullptr); option != nullptr;
       option = curl_easy_option_next(option)) {
    lua_pushstring(L, (std::string("OPT_") + option->name).c_str());
    lua_pushinteger(L, option->id);
    lua_rawset(L, index);
  }
  lua_pushstring(L, curl_version());
  lua_setfield(L, index, "version");
}

// __index (table, name): the first look-up of a name the table lacks.
int CurlTableIndex(lua_State* L) {
  FillCurlTable(L, 1);
  lua_settop(L, 2);
  lua_rawget(L, 1);
  return 1;
}

// The iterator __pairs hands out: next over the filled table.
int CurlTableNext(lua_State* L) {
  luaL_checktype(L, 1, LUA_TTABLE);
  lua_settop(L, 2);
  if (lua_next(L, 1) != 0) return 2;
  lua_pushnil(L);
  return 1;
}

// __pairs (table): the first pairs() over the table.
int CurlTablePairs(lua_State* L) {
  FillCurlTable(L, 1);
  lua_pushcfunction(L, CurlTableNext);
  lua_pushvalue(L, 1);
  lua_pushnil(L);
  return 3;
}

}  // namespace

int OpenLuaCurl(lua_State* L) {
  if (luaL_newmetatable(L, kCurlTypeName)) {
    luaL_newlib(L, kEasyMethods);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, CurlGc);
    lua_setfield(L, -2, "__gc");
  }
  lua_pop(L, 1);
  luaL_newlib(L, kLibraryFunctions);
  for (const TInfoName& entry : kInfoNames) {
    lua_pushinteger(L, entry.info);
    lua_setfield(L, -2, (std::string("INFO_") + entry.name).c_str());
  }
  lua_createtable(L, 0, 2);
  lua_pushcfunction(L, CurlTableIndex);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, CurlTablePairs);
  lua_setfield(L, -2, "__pairs");
  lua_setmetatable(L, -2);
  lua_pushvalue(L, -1);
  lua_setglobal(L, "curl");
  return 1;
}
