// The 38 methods of the object values (obj:getName(), obj:setValue(id, v),
// ...). Each checks its object argument first; a method whose first own
// argument is a field id gives no result when that is not a number. Errors
// are raised only after every C++ object with a destructor is gone: the
// message is pushed inside an inner scope and raised outside it.
//
// [SECTION] Helpers
// [SECTION] Identity and names
// [SECTION] Field getters
// [SECTION] setValue and links
// [SECTION] Texts
// [SECTION] Copies, creation and removal
// [SECTION] info, debug and curves
// [SECTION] The method table
#include <lua.hpp>

#include <string>
#include <vector>

#include "base/Log.h"
#include "base/Paths.h"
#include "data/LuaValues.h"
#include "data/TCorvantine.h"
#include "data/TCurve.h"
#include "data/TFieldKind.h"
#include "data/TTableStructure.h"
#include "data/schema/SchemaIds.h"
#include "files/XmlNames.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/LuaObjectTypes.h"
#include "lua/objects/LuaSpriteValue.h"
#include "lua/objects/LuaValueBridge.h"
#include "lua/objects/ObjectText.h"

namespace {

// ---------------------------------------------------------------------------
// [SECTION] Helpers

// Argument 1 checked and removed; its object (null for a value without one).
TCorvantineObject* TakeSelf(lua_State* L) { return *CheckObjectArg(L, 1, true); }

// Numeric strings count as numbers, so "12" reads as 12. A number without an integer form, such as
// 2.5, passes the test and reads as 0. fieldId is left alone when the result is false.
bool ReadFieldId(lua_State* L, int index, int& fieldId) {
  if (!lua_isnumber(L, index)) return false;
  fieldId = static_cast<int>(lua_tointegerx(L, index, nullptr));
  return true;
}

// Pushed by length, so a zero byte inside the text does not end it.
void PushUtf8(lua_State* L, const std::string& text) { lua_pushlstring(L, text.data(), text.size()); }

void PushPointOn(lua_State* L, const TPoint& p) {
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, p.x);
  lua_setfield(L, -2, "x");
  lua_pushinteger(L, p.y);
  lua_setfield(L, -2, "y");
}

void PushRectOn(lua_State* L, const TRect& r) {
  lua_createtable(L, 0, 4);
  lua_pushinteger(L, r.x);
  lua_setfield(L, -2, "x");
  lua_pushinteger(L, r.y);
  lua_setfield(L, -2, "y");
  lua_pushinteger(L, r.width);
  lua_setfield(L, -2, "width");
  lua_pushinteger(L, r.height);
  lua_setfield(L, -2, "height");
}

template <class T>
struct TScopedList {
  // Frees the list's storage on every way out of the scope, which the early returns in StoreValue
  // rely on.
  ~TScopedList() { list.Destroy(); }
  TValueList<T> list;
};

template <class T>
void FillList(TValueList<T>& list, const std::vector<T>& source) {
  // Reserving first spares the list from growing step by step while it is filled.
  list.Reserve(source.size());
  for (const T& v : source) list.PushBack(v);
}

template <class T>
std::vector<T> ToVector(const TValueList<T>& list) {
  return std::vector<T>(list.begin(), list.end());
}

// Pushes a list field through the landed pushers on the calling thread.
template <class T, class Get, class Push>
int PushListField(lua_State* L, Get get, Push push) {
  {
    // The values go from the field into a vector, then into the list type that the pushers take.
    // Both are gone when this inner scope ends.
    std::vector<T> values;
    get(values);
    TScopedList<T> list;
    FillList(list.list, values);
    // When the push fails, nil takes its place, because the method has promised its caller one
    // result.
    if (!PushFromEngineState(L, [&] { return push(list.list); })) lua_pushnil(L);
  }
  return 1;
}

// "<name>", the table's enum name and the id, for setValue's messages.
std::string SetValueFailure(const TCorvantineObject* object, const char* tail) {
  // Without game data the enum name stays empty. For an object named Door with enum name DOORS, id
  // 5 and a tail of a newline, the text reads: call to setValue on object Door (DOORS,5) failed.
  TCorvantine* registry = GetGameData();
  const std::string enumName = registry ? registry->GetTableEnumName(object->GetKey().tableIndex, false) : "";
  return std::string("call to setValue on object ") + object->GetNameBuffer().CStr() + " (" + enumName + "," +
         std::to_string(object->GetKey().objectId) + ") failed" + tail;
}

// Moves the object one place forward at a time until its order is not above
// the other's, or a move makes no progress.
void ReorderBefore(const TCorObjRef& object, const TCorObjRef& before) {
  // Both orders are read anew on each pass, since a move may shift the other object as well. With
  // the object at 7 and the other at 5, two moves bring it to 6 and then 5, where the loop ends.
  // An object already in front is not moved.
  int previous = object.GetOrder();
  bool first = true;
  while (object.GetOrder() > before.GetOrder()) {
    if (!first && object.GetOrder() == previous) break;
    first = false;
    previous = object.GetOrder();
    TCorObjRef(object).Move(TMoveKind::Up);
    // A move that changes nothing would otherwise repeat for ever.
    if (object.GetOrder() == previous) break;
  }
}

// Anything but an object value, including nil, a missing argument or another kind of userdata,
// gives an empty handle. It raises no type error, so callers may use it while other handles are
// alive.
TCorObjRef OptionalObject(lua_State* L, int index) {
  TCorObjRef ref;
  if (lua_type(L, index) == LUA_TUSERDATA) TestObjectValue(L, index, ref);
  return ref;
}

// ---------------------------------------------------------------------------
// [SECTION] Identity and names

int IsEmpty(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  // A value that holds no object counts as empty.
  lua_pushboolean(L, self == nullptr || self->IsEmpty());
  return 1;
}

int IsAnyObject(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  lua_pushboolean(L, self != nullptr && self->IsAnyObject());
  return 1;
}

void PushKeyTable(lua_State* L, const TObjectKey& key) {
  lua_createtable(L, 0, 2);
  lua_pushinteger(L, key.tableIndex);
  lua_setfield(L, -2, "tableId");
  lua_pushinteger(L, key.objectId);
  lua_setfield(L, -2, "id");
}

int GetId(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  // A value without an object reports the default key rather than no result.
  PushKeyTable(L, self ? self->GetKey() : TObjectKey());
  return 1;
}

int GetParent(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  // A null parent becomes the empty object in PushObject, so a script can go on calling methods on
  // the result.
  PushObject(L, self ? self->GetParent() : nullptr);
  return 1;
}

int GetObject(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  // TakeSelf has removed the object, so the path is now argument 1 and the logging flag argument
  // 2. The type test is strict: a number is not taken as a path and gives no result.
  if (lua_type(L, 1) != LUA_TSTRING) return 0;
  // Only a real boolean counts here; nil or any other value leaves the not-found messages on.
  const bool logNotFound = lua_type(L, 2) == LUA_TBOOLEAN ? lua_toboolean(L, 2) != 0 : true;
  {
    TCorObjRef ref(self);
    // The handle goes in as the starting object and comes out as the target. It is reset on
    // failure so that the script gets the empty object and not whatever the handle held by then.
    if (!ParseFieldPath(Utf8StdStringToWString(lua_tostring(L, 1)), ref, logNotFound)) ref.Reset();
    PushObjectRef(L, ref);
  }
  return 1;
}

int GetName(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  lua_pushstring(L, self ? self->GetNameBuffer().CStr() : "");
  return 1;
}

int SetName(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  if (self == nullptr || lua_type(L, 1) != LUA_TSTRING) return 0;
  size_t length = 0;
  const char* name = lua_tolstring(L, 1, &length);
  // The characters belong to the Lua string, which stays at index 1 during the call.
  self->SetName(TUtf8Buffer(name, name + length));
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Field getters

#define CORV_SIMPLE_GETTER(Name, Body)            \
  int Name(lua_State* L) {                        \
    TCorObjRef self(TakeSelf(L));                 \
    int id = 0;                                   \
    if (!ReadFieldId(L, 1, id)) return 0;         \
    Body;                                         \
    return 1;                                     \
  }

// The handle is trivially safe here: none of these pushes raises but for
// running out of memory.
CORV_SIMPLE_GETTER(GetInt, lua_pushinteger(L, self.GetInt(id)))
CORV_SIMPLE_GETTER(GetFloat, lua_pushnumber(L, static_cast<double>(self.GetFloat(id))))
CORV_SIMPLE_GETTER(GetBool, lua_pushboolean(L, self.GetBool(id)))
CORV_SIMPLE_GETTER(GetStr, lua_pushstring(L, self.GetStr(id).CStr()))
CORV_SIMPLE_GETTER(GetPath, PushUtf8(L, WStringToUtf8(ConvertSeparators(self.GetPath(id), 1))))
CORV_SIMPLE_GETTER(GetSprite, PushSpriteValue(L, self.GetSprite(id)))
CORV_SIMPLE_GETTER(GetRect, PushRectOn(L, self.GetRect(id)))
CORV_SIMPLE_GETTER(GetPoint, PushPointOn(L, self.GetPoint(id)))
CORV_SIMPLE_GETTER(GetLink, PushObject(L, self.Get() ? self.Get()->GetLinkTarget(id) : nullptr))
CORV_SIMPLE_GETTER(GetLinks, PushLinkTable(L, self, id))
#undef CORV_SIMPLE_GETTER

#define CORV_LIST_GETTER(Name, Type, Getter, Pusher)                                                  \
  int Name(lua_State* L) {                                                                            \
    TCorObjRef self(TakeSelf(L));                                                                     \
    int id = 0;                                                                                       \
    if (!ReadFieldId(L, 1, id)) return 0;                                                             \
    return PushListField<Type>(                                                                       \
        L, [&](std::vector<Type>& out) { self.Getter(id, out); },                                     \
        [](const TValueList<Type>& list) { return Pusher(list); });                                   \
  }

CORV_LIST_GETTER(GetPoints, TPoint, GetPoints, LuaPushPointList)
CORV_LIST_GETTER(GetRects, TRect, GetRects, LuaPushRectList)
CORV_LIST_GETTER(GetSprites, TSprite, GetSprites, LuaPushSpriteList)
CORV_LIST_GETTER(GetPaths, TUtf8Buffer, GetPaths, LuaPushStringList)
CORV_LIST_GETTER(GetInts, int32_t, GetInts, LuaPushIntList)
CORV_LIST_GETTER(GetFloats, float, GetFloats, LuaPushFloatList)
CORV_LIST_GETTER(GetTexts, TTextEntry, CopyTexts, LuaPushTextList)
#undef CORV_LIST_GETTER

int GetBools(lua_State* L) {
  // Written out instead of using the list macro, because bools travel in a TBitList and not in a
  // TValueList.
  TCorObjRef self(TakeSelf(L));
  int id = 0;
  if (!ReadFieldId(L, 1, id)) return 0;
  {
    std::vector<bool> values;
    self.GetBools(id, values);
    TBitList bits;
    for (bool b : values) bits.PushBack(b);
    if (!PushFromEngineState(L, [&] { return LuaPushBoolList(bits); })) lua_pushnil(L);
    // No scope guard frees the bits, so this has to be reached after a failed push as well.
    bits.Destroy();
  }
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] setValue and links

// Stores the value at index 2 into the field; false when the combination
// is refused, or, with raised set, when a metamethod of the value raised
// while it was read (the field is then left as it was). Lua errors other
// than running out of memory are not raised here (the value tests come
// first).
bool StoreValue(lua_State* L, TCorvantineObject* self, int fieldId, bool& raised) {
  // The Lua type of the value selects the outer case and the field's kind the conversion within
  // it. Pairs without a conversion are refused, such as a number for a string field or the text
  // "5" for an int field.
  const int kind = self->GetFieldKind(fieldId);
  const int setMode = kSetIfChanged;
  switch (lua_type(L, 2)) {
    // These four types are accepted without touching the field, so setValue(id, nil) neither
    // clears it nor raises an error.
    case LUA_TNIL:
    case LUA_TFUNCTION:
    case LUA_TTHREAD:
    case LUA_TLIGHTUSERDATA: return true;
    case LUA_TBOOLEAN: return self->SetBool(fieldId, lua_toboolean(L, 2) != 0, setMode);
    case LUA_TNUMBER: {
      const lua_Number n = lua_tonumber(L, 2);
      if (kind == FK_INT) return self->SetInt(fieldId, LuaNumberToInt(n), setMode);
      if (kind == FK_FLOAT) return self->SetFloat(fieldId, LuaNumberToFloat(n), setMode);
      // Any number is true, 0 too: the value's truth in Lua.
      if (kind == FK_BOOL) return self->SetBool(fieldId, true, setMode);
      return false;
    }
    case LUA_TSTRING: {
      size_t length = 0;
      const char* text = lua_tolstring(L, 2, &length);
      WString wide = Utf8StdStringToWString(std::string(text, length));
      if (kind == FK_STRING) return self->SetString(fieldId, wide, setMode);
      if (kind == FK_PATH) {
        // Paths are brought to one separator form before they are stored and compared with the old
        // value.
        NormalizePathSeparators(wide);
        return self->SetPath(fieldId, wide, setMode);
      }
      if (kind == FK_LINK) {
        TCorObjRef target;
        // Text that does not resolve is refused, except for "(-1,-1)", which passes with an empty
        // target and so stores the default key in the link.
        if (!ResolveObjectText(wide, target, true) && wide != u"(-1,-1)") return false;
        return self->SetLink(fieldId, target.IsEmpty() ? TObjectKey() : target.GetKey(), true);
      }
      return false;
    }
    case LUA_TTABLE: {
      // Runs one reader on the engine's state and separates two failures: a value of the wrong
      // shape only gives false, while an error raised by a metamethod also sets raised, so that
      // SetValue can pass that error on.
      auto read = [&](auto& value, auto reader) {
        const bool ok = ReadOnEngineState(L, 2, [&](int i) { return reader(value, i); });
        raised = !ok && LuaReadRaised();
        return ok;
      };
      switch (kind) {
        case FK_POINT: {
          TPoint p;
          // A point, like the rectangle below, is refused only when the read raised. After any
          // other failed read, the field is set to what p holds at that moment. The sprite and
          // list kinds refuse every failed read.
          if (!read(p, [](TPoint& v, int i) { return LuaReadPoint(v, i); }) && raised) return false;
          return self->SetPoint(fieldId, p, setMode);
        }
        case FK_RECT: {
          TRect r;
          if (!read(r, [](TRect& v, int i) { return LuaReadRect(v, i); }) && raised) return false;
          return self->SetRect(fieldId, r, setMode);
        }
        case FK_SPRITE: {
          TSprite sprite;
          if (!read(sprite, [](TSprite& v, int i) { return v.ReadFromLua(i); })) return false;
          return self->SetSprite(fieldId, sprite, setMode);
        }
        case FK_POINTLIST: {
          // The guard frees the elements both on the refusal and after the copy that ToVector
          // makes for the setter.
          TScopedList<TPoint> list;
          if (!read(list.list, [](TPointList& v, int i) { return LuaReadPointList(v, i); })) return false;
          return self->SetPoints(fieldId, ToVector(list.list), setMode);
        }
        case FK_RECTLIST: {
          TScopedList<TRect> list;
          if (!read(list.list, [](TRectList& v, int i) { return LuaReadRectList(v, i); })) return false;
          return self->SetRects(fieldId, ToVector(list.list), setMode);
        }
        case FK_SPRITELIST: {
          TScopedList<TSprite> list;
          if (!read(list.list, [](TSpriteList& v, int i) { return LuaReadSpriteList(v, i); })) return false;
          return self->SetSprites(fieldId, ToVector(list.list), setMode);
        }
        case FK_TEXTLIST: {
          TScopedList<TTextEntry> list;
          if (!read(list.list, [](TTextList& v, int i) { return LuaReadTextList(v, i); })) return false;
          return self->SetTexts(fieldId, ToVector(list.list), setMode);
        }
        case FK_BOOLLIST: {
          TBitList bits;
          const bool ok = read(bits, [](TBitList& v, int i) { return LuaReadBoolList(v, i); });
          std::vector<bool> values;
          for (size_t i = 0; i < bits.Size(); ++i) values.push_back(bits.Get(i));
          // Released before the result is looked at, so that a failed read frees the bits too.
          bits.Destroy();
          return ok && self->SetBools(fieldId, values, setMode);
        }
        case FK_LINKLIST: {
          std::vector<TCorObjRef> objects;
          // The vector may hold the elements read before the failure; it is dropped here and the
          // field keeps its old links.
          if (!ReadObjectList(L, objects, 2)) return false;
          return self->SetLinks(fieldId, objects, true);
        }
        default: return false;
      }
    }
    case LUA_TUSERDATA: {
      if (kind == FK_LINK) {
        TCorObjRef target;
        if (!TestObjectValue(L, 2, target)) return false;
        // An empty object value stores the default key in the link, as the text "(-1,-1)" does.
        return self->SetLink(fieldId, target.IsEmpty() ? TObjectKey() : target.GetKey(), true);
      }
      if (kind == FK_SPRITE) {
        auto** block = static_cast<TSprite**>(luaL_testudata(L, 2, kSpriteTypeName));
        // The block can exist without a sprite in it, so both pointers are tested before the copy.
        if (block == nullptr || *block == nullptr) return false;
        return self->SetSprite(fieldId, **block, setMode);
      }
      return false;
    }
    default: return false;
  }
}

int SetValue(lua_State* L) {
  // After this the field id is argument 1 and the value argument 2, the indexes that StoreValue
  // uses.
  TCorvantineObject* self = TakeSelf(L);
  if (self == nullptr || self->IsEmpty()) {
    lua_pushliteral(L, "call to setValue on object failed, invalid object.\n");
    return lua_error(L);
  }
  // A sprite or object argument of the wrong type raises before any C++
  // object exists.
  if (lua_type(L, 2) == LUA_TUSERDATA && lua_isnumber(L, 1)) {
    const int kind = self->GetFieldKind(static_cast<int>(lua_tointegerx(L, 1, nullptr)));
    // Both checks are called only for the type error that they may raise; their results are not
    // needed. StoreValue tests the same values again without raising.
    if (kind == FK_LINK) CheckObjectArg(L, 2, false);
    if (kind == FK_SPRITE) CheckSpriteArg(L, 2);
  }
  // failed means that an error is to be raised at the end; raised means that it came from a
  // metamethod of the value, in which case no message has been pushed yet.
  bool failed = false;
  bool raised = false;
  {
    if (!lua_isnumber(L, 1)) {
      PushUtf8(L, SetValueFailure(self, ", first argument is not a number.\n"));
      failed = true;
    } else if (!StoreValue(L, self, static_cast<int>(lua_tointegerx(L, 1, nullptr)), raised)) {
      // The message is left out after a raised read, because the value's own error is to take its
      // place.
      if (!raised) PushUtf8(L, SetValueFailure(self, "\n"));
      failed = true;
    }
  }
  // The value's own error, as an indexing read in the script would give it.
  if (raised && LuaTakeReadError(L)) return lua_error(L);
  // Reached when the read raised but its error could not be taken back; the general message then
  // stands in for it.
  if (raised) PushUtf8(L, SetValueFailure(self, "\n"));
  // lua_error throws the value on top of the stack, which is the message pushed above.
  if (failed) return lua_error(L);
  return 0;
}

int ClearLink(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  int id = 0;
  // A missing object or field id makes the call do nothing; it raises no error.
  if (self == nullptr || !ReadFieldId(L, 1, id)) return 0;
  self->ClearLink(id, true);
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] Texts

// The language: argument index when it is a number, else the game's
// standard language.
int LanguageOf(lua_State* L, int index) {
  if (lua_isnumber(L, index)) return static_cast<int>(lua_tointegerx(L, index, nullptr));
  // Without game data or a standard language the id is -1, which the callers compare with the
  // entries' ids like any other.
  TCorvantine* registry = GetGameData();
  if (registry == nullptr) return -1;
  TCorvantineObject* language = registry->GetGameObject()->GetLinkTarget(SchemaId::GameStandardLanguage);
  return language ? language->GetKey().objectId : -1;
}

// The field is a link: the text lies in the text list of the object that it points to, and the
// language picks the entry. The whole list is copied, changed and written back.
int SetTextStr(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  int id = 0;
  if (self == nullptr || !ReadFieldId(L, 1, id) || lua_type(L, 2) != LUA_TSTRING) return 0;
  const int language = LanguageOf(L, 3);
  size_t length = 0;
  const char* text = lua_tolstring(L, 2, &length);
  TCorvantineObject* target = self->GetLinkTarget(id);
  // A link to nothing, or to an object without such a text list, ends the call silently.
  if (target == nullptr || target->GetFieldKind(SchemaId::TextTextLanguages) != FK_TEXTLIST) return 0;
  std::vector<TTextEntry> entries;
  target->CopyTexts(SchemaId::TextTextLanguages, entries);
  TTextEntry* entry = nullptr;
  // The first entry of the language wins, as in GetTextStr, so both work on the same entry if the
  // list holds duplicates.
  for (TTextEntry& e : entries) {
    if (e.languageId == language) {
      entry = &e;
      break;
    }
  }
  if (entry == nullptr) {
    entries.push_back(TTextEntry());
    // Taken only after push_back, which may move the entries and would leave an earlier pointer
    // dangling.
    entry = &entries.back();
    entry->languageId = language;
  }
  entry->text.AssignRange(text, text + length);
  // Changed in place: nobody is told.
  target->SetTexts(SchemaId::TextTextLanguages, entries, kSetQuiet);
  return 0;
}

int GetTextStr(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  int id = 0;
  if (!ReadFieldId(L, 1, id)) return 0;
  const int language = LanguageOf(L, 2);
  // Stays the empty string when there is no object, no link target or no entry in the language, so
  // a script gets a string in each of these cases.
  const char* found = "";
  TCorvantineObject* target = self ? self->GetLinkTarget(id) : nullptr;
  const TTextEntry* entries = nullptr;
  const int count = target ? target->GetTexts(SchemaId::TextTextLanguages, entries) : 0;
  for (int i = 0; i < count; ++i) {
    if (entries[i].languageId == language) {
      // Points into the entry's own storage; lua_pushstring copies it before anything can change
      // the list.
      found = entries[i].text.CStr();
      break;
    }
  }
  lua_pushstring(L, found);
  return 1;
}

// ---------------------------------------------------------------------------
// [SECTION] Copies, creation and removal

int Duplicate(lua_State* L) {
  // The object stays on the stack here, so the own arguments keep their places: name 2, parent 3,
  // field id 4 and the object to stand before 5.
  TCorvantineObject* self = *CheckObjectArg(L, 1, false);
  size_t length = 0;
  const char* name = luaL_checklstring(L, 2, &length);
  // The last argument check that can raise an argument error; the handles are created only after
  // it. The default -1 lets DuplicateObject use the source's own parent field.
  const int fieldId = static_cast<int>(luaL_optinteger(L, 4, -1));
  {
    TCorObjRef parent = OptionalObject(L, 3);
    TCorObjRef before = OptionalObject(L, 5);
    TCorObjRef copy;
    // The result is not tested: a failed copy leaves the handle empty, and the steps below either
    // skip it or push it as an empty object.
    DuplicateObject(TCorObjRef(self), Utf8StdStringToWString(std::string(name, length)), copy, parent, fieldId);
    copy.SetTemporary(true);
    if (!before.IsEmpty() && !copy.IsEmpty()) {
      ReorderBefore(copy, before);
      // Reported once, after all the moves, and only when an order was asked for.
      TCorObjRef(copy.GetParent()).NotifyFieldChanged(copy.GetParentField());
    }
    PushObjectRef(L, copy);
  }
  return 1;
}

int Create(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  const int fieldId = static_cast<int>(luaL_checkinteger(L, 1));
  size_t length = 0;
  const char* name = luaL_checklstring(L, 2, &length);
  // The field's descriptor names the table in which the new object is made, so the script gives
  // only the field id.
  const TFieldDescriptor* field =
      self && self->GetStructure() ? self->GetStructure()->FindField(fieldId) : nullptr;
  // A link table of -2 is treated like an unknown field. The error is raised here, ahead of the
  // handles in the scope below.
  if (field == nullptr || field->linkTable == -2) {
    return luaL_error(L, "don't know which table the field %d has", fieldId);
  }
  {
    TCorvantine* registry = GetGameData();
    TCorObjRef before = OptionalObject(L, 3);
    TCorObjRef created =
        registry ? registry->CreateObject(field->linkTable, TCorObjRef(self), fieldId, true) : TCorObjRef();
    // The name is set before the object is moved into place and pushed. Without game data the
    // handle is empty and only the empty object is returned.
    if (!created.IsEmpty()) created.SetName(TUtf8Buffer(name, name + length));
    created.SetTemporary(true);
    if (!before.IsEmpty() && !created.IsEmpty()) {
      ReorderBefore(created, before);
      TCorObjRef(created.GetParent()).NotifyFieldChanged(created.GetParentField());
    }
    PushObjectRef(L, created);
  }
  return 1;
}

int Remove(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  // Only an object with the temporary mark may be removed, which Create and Duplicate put on what
  // they make.
  if (self == nullptr || !self->IsTemporary()) {
    lua_pushliteral(L, "can't remove an object which is not temporary");
    return lua_error(L);
  }
  RemoveObjectTree(TCorObjRef(self));
  return 0;
}

int To(lua_State* L) {
  // Checks without removing, because the installed function expects the object as its first
  // argument.
  CheckObjectArg(L, 1, false);
  lua_CFunction to = GetObjectToFunction();
  if (to == nullptr) return 0;
  to(L);
  // Whatever the function leaves on the stack is dropped.
  return 0;
}

// ---------------------------------------------------------------------------
// [SECTION] info, debug and curves

int Info(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  lua_newtable(L);
  // An absolute index, since values pile up above the table before each lua_setfield.
  const int info = lua_gettop(L);
  // A value without an object gives an empty table, without even the four underscore keys.
  if (self == nullptr) return 1;
  TCorvantine* owner = self->GetOwner();
  PushUtf8(L, owner ? owner->GetTableSingularName(self->GetKey().tableIndex, false) : std::string());
  lua_setfield(L, info, "_Type");
  lua_pushstring(L, self->GetNameBuffer().CStr());
  lua_setfield(L, info, "_Name");
  PushKeyTable(L, self->GetKey());
  lua_setfield(L, info, "_Id");
  PushObject(L, self->GetParent());
  lua_setfield(L, info, "_Parent");
  const TTableStructure* structure = self->GetStructure();
  const int count = structure ? structure->FieldCount() : 0;
  for (int i = 0; i < count; ++i) {
    const TFieldDescriptor& field = structure->FieldAt(i);
    const char* getter = GetterForKind(field.kind);
    // Kinds without a getter are left out of the table.
    if (getter == nullptr) continue;
    // Each field is read through the same method that a script would call, with the object and the
    // field id as arguments, so info shows exactly what that getter returns.
    lua_pushcfunction(L, FindObjectMethod(getter, std::char_traits<char>::length(getter)));
    PushObject(L, self);
    lua_pushinteger(L, field.id);
    // Asks for exactly one result; a getter that returns none yields nil, and the key is then
    // simply not set.
    lua_call(L, 2, 1);
    lua_setfield(L, info, GetXmlName(field.id));
  }
  return 1;
}

// A traceback in the form of Lua 5.1's: 12 levels, "...", the last 10. It
// takes its arguments as they come (obj.debug(message)); a message that is
// neither a string nor a number fails in the concatenation, as obj:debug()
// with the object as message does.
int Debug(lua_State* L) {
  // The number of leading arguments to skip: 1 when a thread comes first, else 0. The message is
  // then at arg + 1 and the level at arg + 2.
  int arg = 0;
  lua_State* thread = L;
  if (lua_isthread(L, 1)) {
    thread = lua_tothread(L, 1);
    arg = 1;
  }
  // Level 0 is the running function, which on the own thread is this method, so the trace starts
  // at its caller. Another thread is shown from its level 0.
  int level = thread == L ? 1 : 0;
  if (lua_isnumber(L, arg + 2)) {
    level = static_cast<int>(lua_tointeger(L, arg + 2));
    // The level is taken off so that the concatenations below do not add it to the text.
    lua_pop(L, 1);
  }
  // Exactly one piece is pushed in each case: a line break after a usable message, else an empty
  // string.
  if (lua_gettop(L) == arg) {
    lua_pushliteral(L, "");
  } else if (!lua_isstring(L, arg + 1)) {
    lua_pushliteral(L, "");
  } else {
    lua_pushliteral(L, "\n");
  }
  lua_pushliteral(L, "stack traceback:");
  constexpr int kFirstLevels = 12;
  constexpr int kLastLevels = 10;
  bool skipped = false;
  lua_Debug ar;
  while (lua_getstack(thread, level++, &ar)) {
    // level is already one past the level just fetched. Starting at 1 with 30 as the deepest
    // level, 1 to 11 are printed; then level is raised from 13 to 21, where 31 no longer exists,
    // and 21 to 30 follow.
    if (level > kFirstLevels && !skipped) {
      if (!lua_getstack(thread, level + kLastLevels, &ar)) {
        // Steps back so that the level just fetched is not lost. The probe has overwritten ar, so
        // the loop has to fetch it again.
        --level;  // fewer than 22 levels: print the rest
      } else {
        lua_pushliteral(L, "\n\t...");
        while (lua_getstack(thread, level + kLastLevels, &ar)) ++level;
      }
      skipped = true;
      continue;
    }
    lua_pushliteral(L, "\n\t");
    lua_getinfo(thread, "Snl", &ar);
    lua_pushfstring(L, "%s:", ar.short_src);
    // Lua gives -1 as the current line of a C function, and the number is then left out.
    if (ar.currentline > 0) lua_pushfstring(L, "%d:", ar.currentline);
    // namewhat is empty when Lua finds no name for the function; what then tells a main chunk from
    // a C function, and any other function is shown by its place of definition.
    if (*ar.namewhat != '\0') {
      lua_pushfstring(L, " in function '%s'", ar.name);
    } else if (*ar.what == 'm') {
      lua_pushliteral(L, " in main chunk");
    } else if (*ar.what == 'C' || *ar.what == 't') {
      lua_pushliteral(L, " ?");
    } else {
      lua_pushfstring(L, " in function <%s:%d>", ar.short_src, ar.linedefined);
    }
    // Joins everything above the skipped arguments into one string on each pass, so the stack does
    // not grow with the depth of the trace.
    lua_concat(L, lua_gettop(L) - arg);
  }
  lua_concat(L, lua_gettop(L) - arg);
  // The trace is logged and also returned to the script.
  if (lua_isstring(L, -1)) LogWithUtf8Arg(LOG_INFO, u"%s", lua_tostring(L, -1));
  return 1;
}

// lua_error does not return, so GetCurve is reached only with an object whose table index is 42.
// The callers hold no C++ object with a destructor at this point.
TCurve* CurveOf(lua_State* L, TCorvantineObject* self) {
  if (self == nullptr || self->GetKey().tableIndex != 42) {
    lua_pushliteral(L, "expected curve object");
    lua_error(L);
  }
  return GetCurve(self);
}

int CurveAt(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  // A bad number is reported before a wrong object, because CurveOf runs after this check.
  const float t = static_cast<float>(luaL_checknumber(L, 1));
  TCurve* curve = CurveOf(L, self);
  // An object for which GetCurve gives null yields the default point.
  PushPointOn(L, curve ? curve->GetPoint(t) : TPoint());
  return 1;
}

int CurveDirection(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  const float t = static_cast<float>(luaL_checknumber(L, 1));
  TCurve* curve = CurveOf(L, self);
  // The direction is the curve's angle at t, a single number; 0 without a curve. The vector comes
  // from curveDerivate.
  lua_pushnumber(L, curve ? curve->GetAngle(t) : 0.0f);
  return 1;
}

int CurveDerivate(lua_State* L) {
  TCorvantineObject* self = TakeSelf(L);
  const float t = static_cast<float>(luaL_checknumber(L, 1));
  TCurve* curve = CurveOf(L, self);
  const TFloatPoint d = curve ? curve->GetDirection(t) : TFloatPoint();
  // Built by hand because PushPointOn writes integers, while these two components are fractions.
  lua_createtable(L, 0, 2);
  lua_pushnumber(L, d.x);
  lua_setfield(L, -2, "x");
  lua_pushnumber(L, d.y);
  lua_setfield(L, -2, "y");
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The method table

const luaL_Reg g_objectMethods[] = {
    {"isEmpty", IsEmpty},
    {"isAnyObject", IsAnyObject},
    {"getId", GetId},
    {"getParent", GetParent},
    {"getObject", GetObject},
    {"getName", GetName},
    {"setName", SetName},
    {"setValue", SetValue},
    {"clearLink", ClearLink},
    {"setTextStr", SetTextStr},
    {"getInt", GetInt},
    {"getFloat", GetFloat},
    {"getBool", GetBool},
    {"getStr", GetStr},
    {"getPath", GetPath},
    {"getSprite", GetSprite},
    {"getRect", GetRect},
    {"getPoint", GetPoint},
    {"getLink", GetLink},
    {"getLinks", GetLinks},
    {"debug", Debug},
    {"getPoints", GetPoints},
    {"getRects", GetRects},
    {"getSprites", GetSprites},
    {"getBools", GetBools},
    {"getPaths", GetPaths},
    {"getInts", GetInts},
    {"getFloats", GetFloats},
    {"getTexts", GetTexts},
    {"getTextStr", GetTextStr},
    {"duplicate", Duplicate},
    {"create", Create},
    {"remove", Remove},
    {"to", To},
    {"info", Info},
    {"curveAt", CurveAt},
    {"curveDirection", CurveDirection},
    {"curveDerivate", CurveDerivate},
    {nullptr, nullptr},
};
