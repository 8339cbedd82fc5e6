// Composite field values to and from Lua tables, on the engine's one Lua state
// (data/hooks/LuaState.h):
//
//   point        {x = int, y = int}
//   rectangle    {x = int, y = int, width = int, height = int}
//   sprite       {path = string, position = {x = int, y = int}, pause = int}
//   text entry   {text = string, sound = string, language = int}
//   lists        Lua sequences from index 1 of numbers, booleans, strings or
//                the tables above
//
// None of these raises a Lua error: every value's type is tested before it
// is used, and a table with a metatable is indexed inside a protected call,
// so a failing __index comes back as a false result instead of unwinding
// through C++ frames. Only an out-of-memory error of Lua itself is left to
// Lua. The error of such an __index is kept: a Lua C function that read the
// value for a script hands it on with LuaTakeReadError (once its own C++
// objects are gone), so the script sees its own error as it would from an
// indexing read in Lua, and stores nothing of what it failed to read.
//
// Readers take the stack index of the table and return false when there is
// no Lua state, the value there is not a table, a required key is nil or an
// element has the wrong type; they leave the stack as they found it. A
// relative index is taken as seen after one more value has been pushed: -2
// names the table on the top of the stack (absolute and pseudo-indices are
// taken as they are). Numbers become ints by truncation toward zero, clamped
// to the int range (NaN reads as 0); floats are read as doubles and narrowed,
// clamped to the float range.
//
// List readers append to the list they are given. Elements are taken at
// 1, 2, 3, ... up to the first nil; on the first bad element the reader stops
// and returns false, and the elements read before it stay appended. A list
// that goes on past kMaxLuaListLength elements (a table whose __index answers
// every index) is refused the same way.
//
// Writers push exactly one new table and return true; with no Lua state or no
// room on the stack they push nothing and return false. A missing string is
// written as "".
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Geometry.h"
#include "data/FieldValue.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"

struct lua_State;

constexpr size_t kMaxLuaListLength = size_t{1} << 20;

// "x", "y" must be present (any non-nil value, converted as a number).
bool LuaReadPoint(TPoint& out, int index);
// "x", "y", "width", "height" must be present.
bool LuaReadRect(TRect& out, int index);
// "sound" and "text" must be present (converted as strings); "language" is
// used when it is a number, else -1. out is changed only on success.
bool LuaReadTextEntry(TTextEntry& out, int index);

bool LuaReadIntList(TIntList& list, int index);        // numbers
bool LuaReadFloatList(TFloatList& list, int index);    // numbers, raw access
bool LuaReadBoolList(TBitList& list, int index);       // booleans
bool LuaReadStringList(TStringList& list, int index);  // strings only, numbers refused
bool LuaReadPointList(TPointList& list, int index);    // tables read as points
bool LuaReadRectList(TRectList& list, int index);      // tables read as rectangles
bool LuaReadSpriteList(TSpriteList& list, int index);  // tables read as sprites
bool LuaReadTextList(TTextList& list, int index);      // tables read as text entries

bool LuaPushPoint(const TPoint& point);
bool LuaPushRect(const TRect& rect);
bool LuaPushTextEntry(const TTextEntry& entry);
bool LuaPushIntList(const TIntList& list);
bool LuaPushFloatList(const TFloatList& list);
bool LuaPushBoolList(const TBitList& list);
bool LuaPushStringList(const TStringList& list);
bool LuaPushPointList(const TPointList& list);
bool LuaPushRectList(const TRectList& list);
bool LuaPushSpriteList(const TSpriteList& list);
bool LuaPushTextList(const TTextList& list);

// Right after a reader gave false: whether a metamethod raised in that read.
bool LuaReadRaised();
// Forgets a kept error: a caller that asks LuaReadRaised after several steps
// of which not all read begins with this.
void LuaForgetReadError();
// Then, once the caller's C++ objects are gone: pushes that error value on L
// (the engine's state or one of its threads), forgets it and returns true
// (the caller raises it: return lua_error(L)); false, with nothing pushed,
// when the last read begun raised nothing.
bool LuaTakeReadError(lua_State* L);

// One indexing read as the readers make it, for code that looks at a
// table's fields itself (the shape of a command's variant argument): pushes
// table[key] or table[index] on L and returns its type. A table without a
// metatable is read raw; with one, the lookup runs in a protected call.
// LUA_TNONE, with nothing pushed, when a metamethod raised: the error is
// kept as a reader's is (LuaReadRaised, LuaTakeReadError). The table index
// is absolute; L needs room for 4 more values. It forgets no kept error.
int LuaIndexField(lua_State* L, int table, const char* key);
int LuaIndexElement(lua_State* L, int table, int64_t index);

// The sprite forms are TSprite::ReadFromLua and TSprite::PushToLua
// (data/TSprite.h), implemented with these.

// Lua numbers to engine numbers, as the readers convert them.
int LuaNumberToInt(double value);
float LuaNumberToFloat(double value);
