// Lua globals to ScriptVariables objects and back.
//
// [SECTION] Sealed chunks
// [SECTION] Dump
// [SECTION] Restore
#include "lua/host/LuaSavedVariables.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/CompilerWarnings.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/TCorvantine.h"
#include "data/schema/SchemaIds.h"
#include "files/Digest.h"
#include "files/TStandardPaths.h"
#include "data/hooks/LuaState.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaProtected.h"
#include "lua/host/platform/SecureRandom.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/ObjectText.h"

namespace {

namespace F = SchemaId;

constexpr int kScriptVariables = 34;
constexpr size_t kSecretLength = 32;
// A table nested this deep below a global variable is saved without its
// contents.
constexpr int kMaxTableDepth = 10;

// ---------------------------------------------------------------------------
// [SECTION] Sealed chunks

struct TSecret {
  WString path;
  uint8_t bytes[kSecretLength] = {};
};

// The per-install secret: read from the per-user configuration folder, or
// made and stored there on first use. When it cannot be stored, functions
// saved in this run do not load in a later one.
const uint8_t* Secret() {
  static TSecret secret;
  const WString path = TStandardPaths().GetUserConfigDir() + kSavedFunctionKeyFile;
  if (secret.path == path) return secret.bytes;
  secret.path = path;
  {
    wxFile file;
    if (FileExists(path) && file.OpenWithMode(path, u"rb") && file.Length() == kSecretLength &&
        file.Read(secret.bytes, kSecretLength) == static_cast<int32_t>(kSecretLength)) {
      return secret.bytes;
    }
  }
  if (!FillSecureRandom(secret.bytes, kSecretLength)) {
    LOG_ERR(u"No random bytes for the secret of saved Lua functions");
  }
  wxFile file;
  if (!file.OpenWithMode(path, u"wb") ||
      file.Write(secret.bytes, kSecretLength) != static_cast<int32_t>(kSecretLength) || !file.Close()) {
    LOG_WARN(u"Could not store the secret of saved Lua functions in %s", ShownPath(path));
  }
  return secret.bytes;
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (size_t i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

}  // namespace

std::string HmacSha1Hex(const uint8_t* key, size_t keyLength, const void* data, size_t length) {
  constexpr size_t kBlock = 64;
  uint8_t block[kBlock] = {};
  if (keyLength > kBlock) {
    Sha1Calc(key, static_cast<int32_t>(keyLength), block);
  } else {
    std::memcpy(block, key, keyLength);
  }
  std::string inner(kBlock, '\0'), outer(kBlock, '\0');
  for (size_t i = 0; i < kBlock; ++i) {
    inner[i] = static_cast<char>(block[i] ^ 0x36);
    outer[i] = static_cast<char>(block[i] ^ 0x5c);
  }
  inner.append(static_cast<const char*>(data), length);
  uint8_t digest[20];
  Sha1Calc(inner.data(), static_cast<int32_t>(inner.size()), digest);
  outer.append(reinterpret_cast<const char*>(digest), sizeof digest);
  Sha1Calc(outer.data(), static_cast<int32_t>(outer.size()), digest);
  return BytesToHex(digest, sizeof digest);
}

std::string SealLuaChunk(const std::string& chunk) {
  return Base64Encode(chunk.data(), static_cast<int32_t>(chunk.size())) + "#" +
         HmacSha1Hex(Secret(), kSecretLength, chunk.data(), chunk.size());
}

bool OpenLuaChunk(const std::string& text, std::string& chunk, bool& binary) {
  const size_t hash = text.find('#');
  chunk = Base64Decode(text.substr(0, hash));
  binary = !chunk.empty() && chunk[0] == LUA_SIGNATURE[0];
  if (!binary) return true;
  if (hash == std::string::npos) return false;
  return SameText(text.substr(hash + 1), HmacSha1Hex(Secret(), kSecretLength, chunk.data(), chunk.size()));
}

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Dump

struct TDump {
  TCorvantine* registry;
};

int AppendChunk(lua_State*, const void* bytes, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

// The number as text that lua_stringtonumber reads back to the same value
// and subtype.
std::string NumberText(lua_State* L, int index) {
  char text[64];
  if (lua_isinteger(L, index)) {
    std::snprintf(text, sizeof text, LUA_INTEGER_FMT, static_cast<LUAI_UACINT>(lua_tointeger(L, index)));
    return text;
  }
  const double value = lua_tonumber(L, index);
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "1e9999" : "-1e9999";
  std::snprintf(text, sizeof text, "%.17g", value);
  if (std::strpbrk(text, ".eEn") == nullptr) std::strcat(text, ".0");
  return text;
}

// A string value the savegame holds as text comes back byte for byte only
// when it is UTF-8 without zero bytes (the text form drops other bytes and
// ends at a zero). Such a string keeps its text form, which players that
// know no other read, and its bytes go in Base64 into one item named
// kStringBytesName below it: a string row of older savegames never has
// items.
constexpr char kStringBytesName[] = "bytes";

bool TextKeepsBytes(const std::string& bytes, const WString& text) {
  return bytes.find('\0') == std::string::npos && WStringToUtf8(text) == bytes;
}

// The bytes as a Lua string literal's contents would show them: UTF-8
// text as it is, control characters, the backslash and other bytes as
// decimal escapes ("x\255\0y").
std::string ShownBytes(const std::string& bytes) {
  std::string shown;
  const auto* cursor = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = cursor + bytes.size();
  while (cursor < end) {
    const unsigned char* start = cursor;
    const unsigned char lead = *cursor++;
    const int codePoint = Utf8DecodeCodePoint(lead, cursor, end);
    if (codePoint >= 0x20 && codePoint != 0x7F && codePoint != '\\' && (codePoint < 0xD800 || codePoint > 0xDFFF)) {
      shown.append(reinterpret_cast<const char*>(start), static_cast<size_t>(cursor - start));
    } else {
      cursor = start + 1;
      CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
      shown += "\\" + std::to_string(lead);
      CORV_IGNORE_STRING_OVERLAP_END
    }
  }
  return shown;
}

// The name of a variable in the warnings: its table's name and its key.
std::string VariableName(const std::string& table, const std::string& key) {
  return table.empty() ? key : table + "." + key;
}

bool HasRawField(lua_State* L, int table, const char* name) {
  lua_pushstring(L, name);
  const bool present = lua_rawget(L, table) != LUA_TNIL;
  lua_pop(L, 1);
  return present;
}

bool IsEngineObject(lua_State* L, int index) {
  if (!lua_getmetatable(L, index)) return false;
  luaL_getmetatable(L, kObjectTypeName);
  const bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

// Saves the entries of the table at index under parent (empty for the
// globals); depth counts the tables below the globals; topName names the
// global variable that holds the table, tableName the table itself (both
// empty for the globals).
void SaveTable(lua_State* L, TDump& dump, int table, const TCorObjRef& parent, int depth, const std::string& topName,
               const std::string& tableName) {
  const bool globals = depth == 0;
  const bool saveFunctions = !globals && HasRawField(L, table, "_savefunctions_");
  lua_pushnil(L);
  while (lua_next(L, table) != 0) {
    const int keyType = lua_type(L, -2);
    const int valueType = lua_type(L, -1);
    std::string keyText;
    // Why a key of a kind the savegame keeps cannot be kept (empty: it can),
    // and a number key as the warnings show it.
    const char16_t* keyLost = nullptr;
    std::string shownKey;
    if (keyType == LUA_TSTRING) {
      size_t length = 0;
      const char* key = lua_tolstring(L, -2, &length);
      keyText.assign(key, length);
      // The name is kept as its bytes up to the first zero byte.
      if (keyText.find('\0') != std::string::npos) keyLost = u"its name holds a zero byte";
    } else if (keyType == LUA_TNUMBER) {
      // Truncated to an integer and written as one, from the value: the key
      // itself must stay as it is for lua_next.
      const double number = lua_tonumber(L, -2);
      if (std::isfinite(number) && std::fabs(number) < 9.2e18) {
        keyText = std::to_string(static_cast<long>(number));
        shownKey = "[" + keyText + "]";
      } else {
        lua_pushvalue(L, -2);  // a copy: lua_next needs the key as it is
        shownKey = std::string("[") + lua_tostring(L, -1) + "]";
        lua_pop(L, 1);
        keyLost = u"its number key is no integer of 64 bits";
      }
    }
    bool save = keyType == LUA_TSTRING || keyType == LUA_TNUMBER;
    if (save && globals && IsBuiltinGlobalName(Utf8StdStringToWString(keyText))) save = false;
    // The variable as the warnings name it, made only for them and for the
    // tables below it (a string key shown as a Lua literal shows it).
    auto shownName = [&] {
      return VariableName(tableName, keyType == LUA_TSTRING ? ShownBytes(keyText) : shownKey);
    };
    const int value = lua_gettop(L);
    switch (valueType) {
      case LUA_TBOOLEAN:
      case LUA_TNUMBER:
      case LUA_TSTRING: break;
      case LUA_TFUNCTION: save = save && saveFunctions; break;
      case LUA_TTABLE: save = save && !HasRawField(L, value, "_temporary_"); break;
      case LUA_TUSERDATA: save = save && IsEngineObject(L, value); break;
      default: save = false; break;
    }
    if (save && keyLost != nullptr) {
      LOG_WARN(u"The Lua variable '%s' is not saved: %s, which a savegame cannot keep",
               Utf8StdStringToWString(shownName()), keyLost);
      save = false;
    }
    if (save) {
      TCorObjRef variable = globals ? dump.registry->CreateObject(kScriptVariables, TCorObjRef(), -1, false)
                                    : dump.registry->CreateObject(kScriptVariables, parent, F::ScriptVariableItems, false);
      variable.SetName(TUtf8Buffer(keyText.c_str()));
      variable.SetInt(F::ScriptVariableKeyType, keyType);
      variable.SetInt(F::ScriptVariableValueType, valueType);
      variable.SetBool(F::ScriptVariableIsGlobalVar, globals);
      std::string text;
      switch (valueType) {
        case LUA_TBOOLEAN: text = lua_toboolean(L, value) ? "true" : "false"; break;
        case LUA_TNUMBER: text = NumberText(L, value); break;
        case LUA_TSTRING: {
          size_t length = 0;
          const char* s = lua_tolstring(L, value, &length);
          text.assign(s, length);
          break;
        }
        case LUA_TFUNCTION: {
          std::string chunk;
          lua_pushvalue(L, value);
          if (lua_dump(L, AppendChunk, &chunk, 0) != 0) LOG_ERR(u"unable to dump given function");
          lua_pop(L, 1);
          text = SealLuaChunk(chunk);
          break;
        }
        case LUA_TUSERDATA: {
          auto** block = static_cast<TCorvantineObject**>(lua_touserdata(L, value));
          text = FormatIntPair(*block ? (*block)->GetKey() : TObjectKey());
          break;
        }
        default: break;
      }
      const WString valueText = Utf8StdStringToWString(text);
      variable.SetString(F::ScriptVariableValue, valueText);
      if (valueType == LUA_TSTRING && !TextKeepsBytes(text, valueText)) {
        if (text.size() > static_cast<size_t>(INT32_MAX / 4 * 3)) {
          LOG_WARN(u"The Lua variable '%s' is saved as its text only: its %lld bytes are more than a savegame keeps",
                   Utf8StdStringToWString(shownName()), static_cast<long long>(text.size()));
        } else {
          TCorObjRef bytes = dump.registry->CreateObject(kScriptVariables, variable, F::ScriptVariableItems, false);
          bytes.SetName(TUtf8Buffer(kStringBytesName));
          bytes.SetInt(F::ScriptVariableKeyType, LUA_TSTRING);
          bytes.SetInt(F::ScriptVariableValueType, LUA_TSTRING);
          bytes.SetBool(F::ScriptVariableIsGlobalVar, false);
          bytes.SetString(F::ScriptVariableValue,
                          Utf8StdStringToWString(Base64Encode(text.data(), static_cast<int32_t>(text.size()))));
        }
      }
      if (valueType == LUA_TTABLE) {
        const std::string& top = globals ? keyText : topName;
        if (depth + 1 >= kMaxTableDepth) {
          LOG_WARN(u"The whole lua table '%s' was not saved because there are more than 10 nested levels. Either fix "
                   u"possible cyclic reference or use '_temporary_' field to avoid table being stored in savegames.",
                   Utf8StdStringToWString(top));
        } else {
          lua_checkstack(L, 4);
          SaveTable(L, dump, value, variable, depth + 1, top, shownName());
        }
      }
    }
    lua_settop(L, value - 1);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Restore

void PushKey(lua_State* L, const TCorObjRef& variable) {
  const char* name = variable.GetNameBuffer().CStr();
  if (variable.GetInt(F::ScriptVariableKeyType) == LUA_TNUMBER) {
    if (lua_stringtonumber(L, name) == 0) lua_pushnumber(L, std::strtod(name, nullptr));
  } else {
    lua_pushstring(L, name);
  }
}

void PushSavedNumber(lua_State* L, const std::string& text) {
  if (text == "nan" || text == "-nan") {
    lua_pushnumber(L, std::nan(""));
  } else if (lua_stringtonumber(L, text.c_str()) == 0) {
    lua_pushnumber(L, std::strtod(text.c_str(), nullptr));
  }
}

void PushSavedFunction(lua_State* L, const std::string& text, const TCorObjRef& variable) {
  std::string chunk;
  bool binary = false;
  if (!OpenLuaChunk(text, chunk, binary)) {
    LOG_WARN(u"The saved Lua function '%s' is not restored: its chunk is not authentic",
             variable.GetNameBuffer().ToWString());
    lua_pushnil(L);
    return;
  }
  // The loader's error message stands in for a chunk that does not load.
  luaL_loadbufferx(L, chunk.data(), chunk.size(), "", binary ? "b" : "t");
}

// The bytes of a saved string: from its item of bytes when it has one,
// else its text.
std::string SavedStringBytes(const TCorObjRef& variable, const std::string& text) {
  std::vector<TCorObjRef> items;
  variable.GetLinks(F::ScriptVariableItems, TLinkOrder::Stored, items);
  if (items.empty() || items.front().IsEmpty() || !items.front().GetNameBuffer().EqualsCStr(kStringBytesName)) {
    return text;
  }
  const std::string encoded = WStringToUtf8(items.front().GetStringW(F::ScriptVariableValue));
  std::string bytes = Base64Decode(encoded);
  if (Base64Encode(bytes.data(), static_cast<int32_t>(bytes.size())) != encoded) {
    LOG_WARN(u"The saved bytes of the Lua variable '%s' are damaged: it comes back as its text",
             variable.GetNameBuffer().ToWString());
    return text;
  }
  return bytes;
}

void RestoreList(lua_State* L, const std::vector<TCorObjRef>& variables, int table, int depth) {
  for (const TCorObjRef& variable : variables) {
    if (variable.IsEmpty()) continue;
    const int valueType = variable.GetInt(F::ScriptVariableValueType);
    const std::string text = WStringToUtf8(variable.GetStringW(F::ScriptVariableValue));
    const int base = lua_gettop(L);
    lua_checkstack(L, 6);
    if (valueType == LUA_TTABLE) {
      PushKey(L, variable);
      lua_pushvalue(L, -1);
      lua_rawget(L, table);
      bool created = false;
      if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        created = true;
      }
      if (lua_istable(L, -1) && depth < kMaxTableDepth) {
        std::vector<TCorObjRef> items;
        variable.GetLinks(F::ScriptVariableItems, TLinkOrder::Stored, items);
        RestoreList(L, items, lua_gettop(L), depth + 1);
      }
      if (created) lua_rawset(L, table);
    } else {
      PushKey(L, variable);
      switch (valueType) {
        case LUA_TBOOLEAN: lua_pushboolean(L, text == "true"); break;
        case LUA_TNUMBER: PushSavedNumber(L, text); break;
        case LUA_TSTRING: {
          const std::string bytes = SavedStringBytes(variable, text);
          lua_pushlstring(L, bytes.data(), bytes.size());
          break;
        }
        case LUA_TFUNCTION: PushSavedFunction(L, text, variable); break;
        case LUA_TUSERDATA: {
          TCorObjRef object;
          ResolveObjectText(Utf8StdStringToWString(text), object, false);
          TCorvantine* registry = GetPathRegistry();
          if (object.IsEmpty() && registry != nullptr) object = registry->GetEmptyObjectRef();
          PushObjectRef(L, object);
          break;
        }
        default: lua_pushnil(L); break;
      }
      lua_rawset(L, table);
    }
    lua_settop(L, base);
  }
}

}  // namespace

void SaveLuaVariables(TCorvantine& registry) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return;
  lua_settop(L, 0);
  TDump dump{&registry};
  RunProtected(L, u"Saving the Lua variables", 0, [&dump](lua_State* state) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    SaveTable(state, dump, lua_gettop(state), TCorObjRef(), 0, std::string(), std::string());
  });
}

void RestoreLuaVariables(TCorvantine& registry) {
  lua_State* L = GetLuaState();
  if (L == nullptr) return;
  std::vector<TCorObjRef> all, globals;
  registry.GetTableObjects(kScriptVariables, all, false);
  for (const TCorObjRef& variable : all) {
    if (variable.GetBool(F::ScriptVariableIsGlobalVar)) globals.push_back(variable);
  }
  if (globals.empty()) return;
  lua_settop(L, 0);
  RunProtected(L, u"Restoring the Lua variables", 0, [&globals](lua_State* state) {
    lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
    RestoreList(state, globals, lua_gettop(state), 0);
  });
  lua_settop(L, 0);
}
