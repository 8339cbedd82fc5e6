// Composite field values to and from Lua tables on the engine's Lua state,
// with every missing or bad element logged.
#include "data/LuaValues.h"

#include <lua.hpp>

#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include "base/Log.h"
#include "data/hooks/LuaState.h"

namespace {

// The most stack slots any conversion here uses at once: a list, its element,
// a nested position table, and a protected index (function, table, key)
// above the key that is being looked up, plus a metatable test.
constexpr int kStackRoom = 10;

lua_State* ReadyState(const char16_t* who) {
  lua_State* L = GetLuaState();
  if (L == nullptr) {
    LOG_WARN(u"%s: there is no Lua state", who);
    return nullptr;
  }
  if (!lua_checkstack(L, kStackRoom)) {
    LOG_WARN(u"%s: the Lua stack is full", who);
    return nullptr;
  }
  return L;
}

// Puts the stack top back when a reader returns, whichever way it leaves.
class TStackRestorer {
 public:
  explicit TStackRestorer(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}
  ~TStackRestorer() { lua_settop(m_state, m_top); }
  TStackRestorer(const TStackRestorer&) = delete;
  TStackRestorer& operator=(const TStackRestorer&) = delete;

 private:
  lua_State* m_state;
  int m_top;
};

// The absolute index of a reader's table, or 0 when the index names no table.
// A relative index counts as if one more value were already pushed.
int ResolveTable(lua_State* L, int index, const char16_t* who) {
  int absolute = index;
  if (index <= LUA_REGISTRYINDEX) {
    // A pseudo-index names a slot outside the stack.
  } else {
    if (index < 0) absolute = lua_gettop(L) + 2 + index;
    if (absolute < 1 || absolute > lua_gettop(L)) {
      LOG_WARN(u"%s: stack index %d names no value", who, index);
      return 0;
    }
  }
  if (lua_type(L, absolute) != LUA_TTABLE) {
    LOG_WARN(u"%s: the value is not a table", who);
    return 0;
  }
  return absolute;
}

int IndexInProtectedCall(lua_State* L) {
  lua_gettable(L, 1);
  return 1;
}

// The error of the last read, while it is to be handed on; its value sits
// in the Lua registry under the address of g_readError when it could be
// kept there.
bool g_readError = false;
bool g_readErrorKept = false;

int StoreInRegistry(lua_State* L) {
  lua_rawsetp(L, LUA_REGISTRYINDEX, &g_readError);
  g_readErrorKept = true;
  return 0;
}

// Keeps the error value on the top of the stack (popped) for
// LuaTakeReadError. Storing it may need memory: that happens in a
// protected call too, and without room the error is kept without its value.
void KeepReadError(lua_State* L) {
  g_readError = true;
  g_readErrorKept = false;
  lua_pushcfunction(L, StoreInRegistry);
  lua_insert(L, -2);
  if (lua_pcall(L, 1, 0, 0) != LUA_OK) lua_pop(L, 1);
}

// Forgets the kept error. The registry's entry exists, so clearing it
// needs no memory and cannot raise.
void ForgetReadError(lua_State* L) {
  if (g_readErrorKept) {
    lua_pushnil(L);
    lua_rawsetp(L, LUA_REGISTRYINDEX, &g_readError);
  }
  g_readError = false;
  g_readErrorKept = false;
}

// Replaces the key on the top of the stack by table[key] and returns the
// value's type. A table without a metatable is read raw, which is the same
// lookup and cannot fail; with a metatable the lookup (and whatever __index
// runs) happens in a protected call. LUA_TNONE, with the key popped, when it
// failed.
int IndexWithKeyOnTop(lua_State* L, int table) {
  if (!lua_getmetatable(L, table)) return lua_rawget(L, table);
  lua_pop(L, 1);
  lua_pushcfunction(L, IndexInProtectedCall);
  lua_pushvalue(L, table);
  lua_pushvalue(L, -3);
  if (lua_pcall(L, 2, 1, 0) != LUA_OK) {
    LOG_WARN(u"Lua table value: indexing failed: %s",
             MakeWideString(lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(not a string)"));
    KeepReadError(L);
    lua_pop(L, 1);
    return LUA_TNONE;
  }
  lua_remove(L, -2);
  return lua_type(L, -1);
}

int GetField(lua_State* L, int table, const char* key) {
  lua_pushstring(L, key);
  return IndexWithKeyOnTop(L, table);
}

void LogMissingKey(const char16_t* who, const char* key) {
  if (who != nullptr) LOG_WARN(u"%s: key \"%s\" is missing", who, MakeWideString(key));
}

// A required field: a missing one (nil) is logged and fails; take(type)
// reads the value from the top of the stack.
template <class Take>
bool ReadRequiredField(lua_State* L, int table, const char* key, const char16_t* who, Take&& take) {
  int type = GetField(L, table, key);
  if (type == LUA_TNONE) return false;
  if (type == LUA_TNIL) {
    lua_pop(L, 1);
    LogMissingKey(who, key);
    return false;
  }
  take(type);
  lua_pop(L, 1);
  return true;
}

// A required field taken as a number (any non-nil value; non-numbers read 0).
bool ReadNumberField(lua_State* L, int table, const char* key, double& out, const char16_t* who) {
  return ReadRequiredField(L, table, key, who, [&](int) { out = lua_tonumberx(L, -1, nullptr); });
}

// A required field taken as a string (numbers are converted; other values
// read as the empty text).
bool ReadStringField(lua_State* L, int table, const char* key, TUtf8Buffer& out, const char16_t* who) {
  return ReadRequiredField(L, table, key, who, [&](int type) {
    size_t length = 0;
    const char* text = nullptr;
    if (type == LUA_TSTRING || type == LUA_TNUMBER) text = lua_tolstring(L, -1, &length);
    if (text != nullptr) {
      out.AssignRange(text, text + length);
    } else {
      out.Clear();
    }
  });
}

// An optional number field: fallback unless the value is a number. False only
// when the lookup itself failed.
bool ReadOptionalInt(lua_State* L, int table, const char* key, int fallback, int& out) {
  int type = GetField(L, table, key);
  if (type == LUA_TNONE) return false;
  out = type == LUA_TNUMBER ? LuaNumberToInt(lua_tonumberx(L, -1, nullptr)) : fallback;
  lua_pop(L, 1);
  return true;
}

bool ReadPointAt(lua_State* L, int table, TPoint& out, const char16_t* who) {
  double x = 0;
  double y = 0;
  if (!ReadNumberField(L, table, "x", x, who) || !ReadNumberField(L, table, "y", y, who)) return false;
  out = TPoint(LuaNumberToInt(x), LuaNumberToInt(y));
  return true;
}

bool ReadRectAt(lua_State* L, int table, TRect& out, const char16_t* who) {
  double v[4] = {};
  static const char* const kKeys[4] = {"x", "y", "width", "height"};
  for (int i = 0; i < 4; ++i) {
    if (!ReadNumberField(L, table, kKeys[i], v[i], who)) return false;
  }
  out = TRect(LuaNumberToInt(v[0]), LuaNumberToInt(v[1]), LuaNumberToInt(v[2]), LuaNumberToInt(v[3]));
  return true;
}

bool ReadSpriteAt(lua_State* L, int table, TSprite& out, const char16_t* who) {
  TUtf8Buffer path;
  if (!ReadStringField(L, table, "path", path, who)) return false;
  TPoint position(0, 0);
  int type = GetField(L, table, "position");
  if (type == LUA_TNONE) return false;
  if (type == LUA_TTABLE) {
    // A position without both coordinates is ignored, as a non-table one is;
    // one whose metamethod raises fails the sprite.
    TPoint read;
    if (ReadPointAt(L, lua_gettop(L), read, nullptr)) {
      position = read;
    } else if (g_readError) {
      return false;
    }
  }
  lua_pop(L, 1);
  int pause = -1;
  if (!ReadOptionalInt(L, table, "pause", -1, pause)) return false;
  out.GetPathBuffer().TakeFrom(path);
  out.SetPosition(position);
  out.SetPause(pause);
  return true;
}

bool ReadTextEntryAt(lua_State* L, int table, TTextEntry& out, const char16_t* who) {
  TUtf8Buffer sound;
  TUtf8Buffer text;
  int language = -1;
  if (!ReadStringField(L, table, "sound", sound, who) || !ReadStringField(L, table, "text", text, who) ||
      !ReadOptionalInt(L, table, "language", -1, language)) {
    return false;
  }
  out.text.TakeFrom(text);
  out.soundFile.TakeFrom(sound);
  out.languageId = language;
  return true;
}

// Walks table[1], table[2], ... up to the first nil, handing each element
// (on the top of the stack, at index `at`) to read(type, at, position).
template <class Read>
bool ReadSequence(lua_State* L, int table, bool raw, const char16_t* who, Read&& read) {
  for (lua_Integer i = 1;; ++i) {
    int type;
    if (raw) {
      type = lua_rawgeti(L, table, i);
    } else {
      lua_pushinteger(L, i);
      type = IndexWithKeyOnTop(L, table);
    }
    if (type == LUA_TNONE) return false;
    int at = lua_gettop(L);
    if (type == LUA_TNIL) {
      lua_settop(L, at - 1);
      return true;
    }
    if (static_cast<size_t>(i) > kMaxLuaListLength) {
      LOG_WARN(u"%s: the list is longer than %d elements", who, static_cast<int>(kMaxLuaListLength));
      lua_settop(L, at - 1);
      return false;
    }
    bool ok = read(type, at, static_cast<int>(i));
    lua_settop(L, at - 1);
    if (!ok) return false;
  }
}

void LogBadElement(const char16_t* who, int position, const char16_t* expected) {
  LOG_WARN(u"%s: element %d is not %s", who, position, expected);
}

// Runs read(L, table) on the table at index; the stack is as before after.
template <class Read>
bool ReadFromTable(int index, const char16_t* who, Read&& read) {
  lua_State* L = ReadyState(who);
  if (L == nullptr) return false;
  ForgetReadError(L);  // every read begins without an error to hand on
  TStackRestorer restore(L);
  int table = ResolveTable(L, index, who);
  if (table == 0) return false;
  return read(L, table);
}

// Reads the sequence in the table at index into list: every element must be
// of luaType, and readElement(L, at) appends it. kRaw reads without
// metamethods and reserves the list's room by the raw length up front.
template <bool kRaw, class List, class ReadElement>
bool ReadList(List& list, int index, const char16_t* who, int luaType, const char16_t* expected,
              ReadElement&& readElement) {
  return ReadFromTable(index, who, [&](lua_State* L, int table) {
    if constexpr (kRaw) {
      // The raw length: a __len metamethod could fail or claim any size.
      size_t length = lua_rawlen(L, table);
      if (length > kMaxLuaListLength) length = kMaxLuaListLength;
      list.Reserve(list.Size() + length);
    }
    return ReadSequence(L, table, kRaw, who, [&](int type, int at, int position) {
      if (type != luaType) {
        LogBadElement(who, position, expected);
        return false;
      }
      return readElement(L, at);
    });
  });
}

// Readers of lists of records: each element must be a table.
template <class List, class Reader>
bool ReadRecordList(List& list, int index, const char16_t* who, Reader&& readRecord) {
  return ReadList<false>(list, index, who, LUA_TTABLE, u"a table", [&](lua_State* L, int at) {
    typename List::value_type value;
    if (!readRecord(L, at, value, who)) return false;
    list.PushBack(std::move(value));
    return true;
  });
}

template <class Value, class Reader>
bool ReadRecord(Value& out, int index, const char16_t* who, Reader&& readRecord) {
  return ReadFromTable(index, who, [&](lua_State* L, int table) { return readRecord(L, table, out, who); });
}

// Writers. Every table is new and has no metatable, so setting its fields
// cannot run Lua code.

lua_State* WriterState(const char16_t* who) { return ReadyState(who); }

int TableSizeHint(size_t count) { return count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count); }

void PushBuffer(lua_State* L, const TUtf8Buffer& buffer) {
  if (buffer.IsSet() && buffer.Data() != nullptr) {
    lua_pushlstring(L, buffer.Data(), static_cast<size_t>(buffer.Size() - 1));
  } else {
    lua_pushliteral(L, "");
  }
}

// Sets table[key] = value on the table at the top of the stack.
void SetIntegerField(lua_State* L, const char* key, lua_Integer value) {
  lua_pushinteger(L, value);
  lua_setfield(L, -2, key);
}

void PushPointTable(lua_State* L, const TPoint& point) {
  lua_createtable(L, 0, 2);
  SetIntegerField(L, "x", point.x);
  SetIntegerField(L, "y", point.y);
}

void PushRectTable(lua_State* L, const TRect& rect) {
  lua_createtable(L, 0, 4);
  SetIntegerField(L, "x", rect.x);
  SetIntegerField(L, "y", rect.y);
  SetIntegerField(L, "width", rect.width);
  SetIntegerField(L, "height", rect.height);
}

void PushSpriteTable(lua_State* L, const TSprite& sprite) {
  lua_createtable(L, 0, 3);
  const TUtf8Buffer& path = sprite.GetPathBuffer();
  if (path.IsSet() && path.Data() != nullptr) {
    std::string slashed(path.Data(), static_cast<size_t>(path.Size() - 1));
    for (char& c : slashed) {
      if (c == '\\') c = '/';
    }
    lua_pushlstring(L, slashed.data(), slashed.size());
  } else {
    lua_pushliteral(L, "");
  }
  lua_setfield(L, -2, "path");
  PushPointTable(L, sprite.GetPosition());
  lua_setfield(L, -2, "position");
  SetIntegerField(L, "pause", sprite.GetPause());
}

void PushTextEntryTable(lua_State* L, const TTextEntry& entry) {
  lua_createtable(L, 0, 3);
  PushBuffer(L, entry.text);
  lua_setfield(L, -2, "text");
  PushBuffer(L, entry.soundFile);
  lua_setfield(L, -2, "sound");
  SetIntegerField(L, "language", entry.languageId);
}

template <class Value, class Push>
bool PushOne(const Value& value, const char16_t* who, Push&& push) {
  lua_State* L = WriterState(who);
  if (L == nullptr) return false;
  push(L, value);
  return true;
}

template <class List, class PushElement>
bool PushSequence(const List& list, const char16_t* who, PushElement&& push) {
  lua_State* L = WriterState(who);
  if (L == nullptr) return false;
  lua_createtable(L, TableSizeHint(list.Size()), 0);
  lua_Integer i = 1;
  for (const auto& value : list) {
    push(L, value);
    lua_rawseti(L, -2, i++);
  }
  return true;
}

}  // namespace

int LuaNumberToInt(double value) {
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

float LuaNumberToFloat(double value) {
  if (value > static_cast<double>(FLT_MAX)) return FLT_MAX;
  if (value < -static_cast<double>(FLT_MAX)) return -FLT_MAX;
  return static_cast<float>(value);  // NaN stays NaN
}

// ---- readers ----------------------------------------------------------------

bool LuaReadRaised() { return g_readError; }

void LuaForgetReadError() {
  if (lua_State* L = GetLuaState()) ForgetReadError(L);
}

bool LuaTakeReadError(lua_State* L) {
  if (!g_readError || L == nullptr || !lua_checkstack(L, 1)) return false;
  if (g_readErrorKept) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, &g_readError);
  } else {
    lua_pushliteral(L, "not enough memory");  // what kept the value from being kept
  }
  ForgetReadError(L);
  return true;
}

int LuaIndexField(lua_State* L, int table, const char* key) { return GetField(L, table, key); }

int LuaIndexElement(lua_State* L, int table, int64_t index) {
  lua_pushinteger(L, static_cast<lua_Integer>(index));
  return IndexWithKeyOnTop(L, table);
}

bool LuaReadPoint(TPoint& out, int index) { return ReadRecord(out, index, u"LuaReadPoint", ReadPointAt); }

bool LuaReadRect(TRect& out, int index) { return ReadRecord(out, index, u"LuaReadRect", ReadRectAt); }

bool LuaReadTextEntry(TTextEntry& out, int index) {
  return ReadRecord(out, index, u"LuaReadTextEntry", ReadTextEntryAt);
}

bool TSprite::ReadFromLua(int index) { return ReadRecord(*this, index, u"TSprite::ReadFromLua", ReadSpriteAt); }

bool LuaReadIntList(TIntList& list, int index) {
  return ReadList<false>(list, index, u"LuaReadIntList", LUA_TNUMBER, u"a number", [&](lua_State* L, int at) {
    list.PushBack(LuaNumberToInt(lua_tonumberx(L, at, nullptr)));
    return true;
  });
}

bool LuaReadFloatList(TFloatList& list, int index) {
  return ReadList<true>(list, index, u"LuaReadFloatList", LUA_TNUMBER, u"a number", [&](lua_State* L, int at) {
    list.PushBack(LuaNumberToFloat(lua_tonumberx(L, at, nullptr)));
    return true;
  });
}

bool LuaReadBoolList(TBitList& list, int index) {
  return ReadList<false>(list, index, u"LuaReadBoolList", LUA_TBOOLEAN, u"a boolean", [&](lua_State* L, int at) {
    list.PushBack(lua_toboolean(L, at) != 0);
    return true;
  });
}

bool LuaReadStringList(TStringList& list, int index) {
  return ReadList<false>(list, index, u"LuaReadStringList", LUA_TSTRING, u"a string", [&](lua_State* L, int at) {
    size_t length = 0;
    const char* text = lua_tolstring(L, at, &length);
    list.PushBack(TUtf8Buffer(text, text + length));
    return true;
  });
}

bool LuaReadPointList(TPointList& list, int index) {
  return ReadRecordList(list, index, u"LuaReadPointList", ReadPointAt);
}

bool LuaReadRectList(TRectList& list, int index) { return ReadRecordList(list, index, u"LuaReadRectList", ReadRectAt); }

bool LuaReadSpriteList(TSpriteList& list, int index) {
  return ReadRecordList(list, index, u"LuaReadSpriteList", ReadSpriteAt);
}

bool LuaReadTextList(TTextList& list, int index) {
  return ReadRecordList(list, index, u"LuaReadTextList", ReadTextEntryAt);
}

// ---- writers ----------------------------------------------------------------

bool LuaPushPoint(const TPoint& point) { return PushOne(point, u"LuaPushPoint", PushPointTable); }

bool LuaPushRect(const TRect& rect) { return PushOne(rect, u"LuaPushRect", PushRectTable); }

bool LuaPushTextEntry(const TTextEntry& entry) { return PushOne(entry, u"LuaPushTextEntry", PushTextEntryTable); }

bool TSprite::PushToLua() const { return PushOne(*this, u"TSprite::PushToLua", PushSpriteTable); }

bool LuaPushIntList(const TIntList& list) {
  return PushSequence(list, u"LuaPushIntList", [](lua_State* L, int32_t v) { lua_pushinteger(L, v); });
}

bool LuaPushFloatList(const TFloatList& list) {
  return PushSequence(list, u"LuaPushFloatList", [](lua_State* L, float v) { lua_pushnumber(L, v); });
}

bool LuaPushBoolList(const TBitList& list) {
  lua_State* L = WriterState(u"LuaPushBoolList");
  if (L == nullptr) return false;
  lua_createtable(L, TableSizeHint(list.Size()), 0);
  for (size_t i = 0; i < list.Size(); ++i) {
    lua_pushboolean(L, list.Get(i) ? 1 : 0);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
  }
  return true;
}

bool LuaPushStringList(const TStringList& list) {
  return PushSequence(list, u"LuaPushStringList", PushBuffer);
}

bool LuaPushPointList(const TPointList& list) { return PushSequence(list, u"LuaPushPointList", PushPointTable); }

bool LuaPushRectList(const TRectList& list) { return PushSequence(list, u"LuaPushRectList", PushRectTable); }

bool LuaPushSpriteList(const TSpriteList& list) {
  return PushSequence(list, u"LuaPushSpriteList", PushSpriteTable);
}

bool LuaPushTextList(const TTextList& list) {
  return PushSequence(list, u"LuaPushTextList", PushTextEntryTable);
}
