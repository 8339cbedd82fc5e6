// Parsing a script command's Lua arguments against its syntax: the
// positional values, the flags table and the conversion of each Lua value.
#include "commands/framework/TArgParser.h"

#include <lua.hpp>

#include <string>

#include "base/Log.h"
#include "data/FieldValue.h"
#include "data/LuaValues.h"
#include "data/TSprite.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/ObjectText.h"

// [SECTION] TArgParser
// [SECTION] Reading one Lua value
// [SECTION] ParseCommandArguments

// ---------------------------------------------------------------------------
// [SECTION] TArgParser

const TArgValue* TArgParser::GetArgument(int position) const {
  // With two arguments stored, positions 0 and 1 pass and 2 gives null. The check comes before the
  // cast to size_t, which would turn a negative position into a huge index.
  if (position < 0 || position >= GetArgumentCount()) return nullptr;
  return m_arguments[(size_t)position];
}

const TArgValue& TArgParser::GetArgumentOrNone(int position) const {
  // Built on the first call and never deleted, so the returned reference holds for the rest of the
  // program. All parsers share it, which is harmless as it is const.
  static const TArgValue* none = new TArgValue();
  const TArgValue* value = GetArgument(position);
  return value != nullptr ? *value : *none;
}

const TArgValue* TArgParser::FindFlagArgument(const WString& name) const {
  WString longName = name;
  // AddFlag admits short names of at most 3 characters and long names of at least 4, so the length
  // alone tells which kind this is: "vol" goes through the syntax, "volume" straight to the map. A
  // long name that no flag has gives null without an error line.
  if (name.size() < 4) {
    if (m_syntax == nullptr || !m_syntax->ShortToLongName(longName)) {
      LOG_ERR(FormatWString(u"%s %s", u"TArgParser::FindFlagArgument", u"Invalid flag \"%s\".").c_str(), name);
      return nullptr;
    }
  }
  TArgValue* const* slot = m_flagValues.Find(longName);
  return slot != nullptr ? *slot : nullptr;
}

const TArgValue* TArgParser::FindFlagArgument(const char* name) const {
  WString wide;
  // The step through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
  // U+00E9, not U+FFE9. A null pointer gives an empty name, which then fails as an unknown short
  // name.
  for (const char* c = name; c != nullptr && *c != 0; ++c) wide.push_back((char16_t)(unsigned char)*c);
  return FindFlagArgument(wide);
}

bool TArgParser::GetFlagName(int position, WString& name) const {
  int index = 0;
  bool found = false;
  // The walk has no early exit, so index keeps counting after the match. Positions follow the
  // map's bucket order, not the order in which the script wrote the flags.
  ForEachEntry(m_flagValues, [&](const WString& key, TArgValue*) {
    if (index++ == position) {
      name = key;
      found = true;
    }
  });
  if (found) return true;
  LOG_ERR(u"%s %s", u"TArgParser::GetFlagName", u"Position out of range.");
  return false;
}

bool TArgParser::IsEditFlagSet() const {
  // Looked up directly by the long name, so this works without a syntax and logs nothing when the
  // flag was not given.
  TArgValue* const* slot = m_flagValues.Find(u"edit");
  return slot != nullptr && (*slot)->GetBool();
}

void TArgParser::Clear() {
  // The parser owns its values through bare pointers in both containers, so they are deleted
  // before the containers forget them. m_syntax is left as it is.
  for (TArgValue* value : m_arguments) delete value;
  m_arguments.clear();
  for (auto& node : m_flagValues) delete node.value;
  m_flagValues.Clear();
}

TArgValue& TArgParser::AppendArgument() {
  // Each value is a separate allocation, so the reference returned here stays valid when the
  // vector grows.
  m_arguments.push_back(new TArgValue());
  return *m_arguments.back();
}

TArgValue& TArgParser::SetFlagValue(const WString& longName) {
  // A new slot starts as null and gets its value here; a name that already has one gets the same
  // object back, so nothing leaks when it is set twice.
  TArgValue*& slot = m_flagValues.GetOrAdd(longName);
  if (slot == nullptr) slot = new TArgValue();
  return *slot;
}

// ---------------------------------------------------------------------------
// [SECTION] Reading one Lua value

namespace {

// The raw field of the table at the (absolute) index is not nil: the flags
// table is recognised and read raw.
bool HasField(lua_State* L, int index, const char* name) {
  lua_pushstring(L, name);
  // lua_rawget replaces the pushed key by the value, so one pop restores the stack. The index must
  // be absolute, since the push would shift a relative one.
  const bool present = lua_rawget(L, index) != LUA_TNIL;
  lua_pop(L, 1);
  return present;
}

// The shape of a variant's table by its fields, read as a script would
// read them (through a metatable, Lua's error kept when it raises); none
// when no shape fits or a read raised (LuaReadRaised tells which).
class TShapeReads {
 public:
  TShapeReads(lua_State* L, int index) : m_state(L), m_index(index) {}
  // The field's type; LUA_TNONE after a raise.
  int FieldType(const char* name) {
    // After the first raise no further field is read: its error stays the one reported, and no
    // more of the script's metamethods run.
    if (m_raised) return LUA_TNONE;
    const int type = LuaIndexField(m_state, m_index, name);
    // LUA_TNONE means the read raised and pushed nothing, so only the other branch has a value to
    // pop.
    if (type == LUA_TNONE) {
      m_raised = true;
    } else {
      lua_pop(m_state, 1);
    }
    return type;
  }
  bool Present(const char* name) {
    const int type = FieldType(name);
    return type != LUA_TNIL && type != LUA_TNONE;
  }
  bool Raised() const { return m_raised; }

 private:
  lua_State* m_state;
  int m_index;
  bool m_raised = false;
};

int32_t ShapeOfFields(TShapeReads& reads) {
  // The order decides when several shapes fit. A table with a string "path" is a sprite even if it
  // also has x and y, and the rect test must precede the point test, since a rect has x and y too:
  // {x=1, y=2, width=3} has no height and ends as a point.
  if (reads.FieldType("path") == LUA_TSTRING) return kArgSprite;
  const bool x = reads.Present("x");
  const bool y = reads.Present("y");
  if (x && y && reads.Present("width") && reads.Present("height")) return kArgRect;
  if (x && y) return kArgPoint;
  if (reads.FieldType("text") == LUA_TSTRING) return kArgText;
  return kArgNone;
}

int32_t ShapeOfTable(lua_State* L, int index) {
  TShapeReads reads(L, index);
  const int32_t shape = ShapeOfFields(reads);
  // A shape found after a raise is not valid: if x and y were read and "width" raised,
  // ShapeOfFields would still answer kArgPoint.
  return reads.Raised() ? kArgNone : shape;
}

bool IsFlagsTable(lua_State* L, int index) { return lua_type(L, index) == LUA_TTABLE && HasField(L, index, "flags"); }

// The object model's list records own their elements by convention: each
// reader's list ends here.
template <class T, class Reader>
bool ReadList(int index, Reader reader, std::vector<T>& out) {
  TValueList<T> list;
  const bool ok = reader(list, index);
  // The elements are copied out before Destroy ends them. Destroy also runs after a failed read,
  // which may have left some elements in the list.
  if (ok) out.assign(list.begin(), list.end());
  list.Destroy();
  return ok;
}

bool ReadTable(lua_State* L, TArgValue& out, int32_t wanted, int index) {
  switch (wanted) {
    // The contents are not looked at; a command that wants the table itself has to read it from
    // the Lua stack.
    case kArgLuaTable: out.Clear(); return true;
    case kArgVariant: {
      const int32_t detected = DetectTableType(L, index);
      if (detected == kArgNone) return false;  // a metamethod raised
      if (detected == kArgVariant) {
        out.Clear();
        return true;
      }
      // Recurses at most once, because the type passed on is a concrete shape or list, never
      // kArgVariant. {1, 2} is detected as kArgFloatList and read by that case.
      return ReadTable(L, out, detected, index);
    }
    case kArgPoint: {
      TPoint point;
      if (!LuaReadPoint(point, index)) return false;
      out.SetPoint(point);
      return true;
    }
    case kArgRect: {
      TRect rect;
      if (!LuaReadRect(rect, index)) return false;
      out.SetRect(rect);
      return true;
    }
    case kArgSprite: {
      TSprite sprite;
      if (!sprite.ReadFromLua(index)) return false;
      out.SetSprite(sprite);
      return true;
    }
    case kArgText: {
      TTextEntry entry;
      entry.languageId = -1;
      if (!LuaReadTextEntry(entry, index)) return false;
      out.SetText(entry);
      return true;
    }
    case kArgIntList: {
      std::vector<int32_t> values;
      if (!ReadList<int32_t>(index, LuaReadIntList, values)) return false;
      out.SetIntList(values);
      return true;
    }
    case kArgFloatList: {
      std::vector<float> values;
      if (!ReadList<float>(index, LuaReadFloatList, values)) return false;
      out.SetFloatList(values);
      return true;
    }
    case kArgPointList: {
      std::vector<TPoint> values;
      if (!ReadList<TPoint>(index, LuaReadPointList, values)) return false;
      out.SetPointList(values);
      return true;
    }
    case kArgRectList: {
      std::vector<TRect> values;
      if (!ReadList<TRect>(index, LuaReadRectList, values)) return false;
      out.SetRectList(values);
      return true;
    }
    // Strings and paths share one reader and differ only in the setter, that is, in the type the
    // value ends up with.
    case kArgStringList:
    case kArgPathList: {
      std::vector<TUtf8Buffer> values;
      if (!ReadList<TUtf8Buffer>(index, LuaReadStringList, values)) return false;
      if (wanted == kArgStringList) {
        out.SetStringList(values);
      } else {
        out.SetPathList(values);
      }
      return true;
    }
    case kArgSpriteList: {
      std::vector<TSprite> values;
      if (!ReadList<TSprite>(index, LuaReadSpriteList, values)) return false;
      out.SetSpriteList(values);
      return true;
    }
    case kArgTextList: {
      std::vector<TTextEntry> values;
      if (!ReadList<TTextEntry>(index, LuaReadTextList, values)) return false;
      out.SetTextList(values);
      return true;
    }
    case kArgObjectList: {
      std::vector<TCorObjRef> values;
      if (!ReadObjectList(L, values, index)) return false;
      out.SetObjectList(values);
      return true;
    }
    case kArgBoolList: {
      TBitList bits;
      // The bits are copied one by one while the list still exists. On failure the loop is
      // skipped, but Destroy must run all the same.
      const bool ok = LuaReadBoolList(bits, index);
      std::vector<bool> values;
      for (size_t i = 0; ok && i < bits.Size(); ++i) values.push_back(bits.Get(i));
      bits.Destroy();
      if (!ok) return false;
      out.SetBoolList(values);
      return true;
    }
    default: return false;
  }
}

WString LuaStringToWide(lua_State* L, int index) {
  size_t length = 0;
  // Called only for values whose Lua type is string, so the pointer is not null and no number on
  // the stack is converted in place. The explicit length keeps embedded zero bytes.
  const char* text = lua_tolstring(L, index, &length);
  return Utf8StdStringToWString(std::string(text, length));
}

}  // namespace

int32_t DetectTableType(lua_State* L, int index) {
  index = lua_absindex(L, index);
  // The reads below and the protected index of a metatable's lookup.
  if (!lua_checkstack(L, 8)) return kArgNone;
  // Drops an error kept from an earlier read, so that LuaReadRaised below speaks of this detection
  // alone.
  LuaForgetReadError();
  const int32_t shape = ShapeOfTable(L, index);
  // Named fields win over list elements: {x=1, y=2, 5} is a point. kArgNone alone is ambiguous, so
  // LuaReadRaised separates "no shape fits" from "could not be read".
  if (shape != kArgNone || LuaReadRaised()) return shape;
  int32_t type = kArgVariant;
  // Only element 1 decides the list type; the list reader judges the others later. The element
  // stays on the stack for the nested shape test and is popped at the end, except after a raise.
  switch (LuaIndexElement(L, index, 1)) {
    case LUA_TNONE: return kArgNone;  // the lookup raised: nothing was pushed
    case LUA_TBOOLEAN: type = kArgBoolList; break;
    // Numbers always mean a float list here, even whole ones; an int list is read only when the
    // syntax asks for it.
    case LUA_TNUMBER: type = kArgFloatList; break;
    case LUA_TSTRING: type = kArgStringList; break;
    case LUA_TUSERDATA: type = kArgObjectList; break;
    case LUA_TTABLE:
      switch (ShapeOfTable(L, lua_gettop(L))) {
        case kArgSprite: type = kArgSpriteList; break;
        case kArgRect: type = kArgRectList; break;
        case kArgPoint: type = kArgPointList; break;
        case kArgText: type = kArgTextList; break;
        default: type = LuaReadRaised() ? kArgNone : kArgVariant; break;
      }
      break;
    // A nil first element, as in an empty table, keeps kArgVariant, which ReadTable accepts as a
    // value of type none.
    default: break;
  }
  lua_pop(L, 1);
  return type;
}

bool ReadLuaArgument(lua_State* L, TArgValue& out, int32_t wanted, int index) {
  index = lua_absindex(L, index);
  // The actual Lua type decides, so Lua's own conversions do not apply: "5" is refused for
  // kArgInt, and the number 5 for kArgString.
  switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
      if (wanted != kArgBool && wanted != kArgVariant) return false;
      out.SetBool(lua_toboolean(L, index) != 0);
      return true;
    case LUA_TNUMBER:
      if (wanted == kArgInt) {
        // A float without an exact integer value becomes 0.
        out.SetInt((int32_t)lua_tointegerx(L, index, nullptr));
        return true;
      }
      if (wanted != kArgFloat && wanted != kArgVariant) return false;
      out.SetFloat(lua_tonumber(L, index));
      return true;
    case LUA_TSTRING:
      switch (wanted) {
        case kArgString:
        case kArgVariant: out.SetString(LuaStringToWide(L, index)); return true;
        case kArgPath: out.SetPath(LuaStringToWide(L, index)); return true;
        case kArgObject: {
          const WString text = LuaStringToWide(L, index);
          TCorObjRef found;
          // An empty string is accepted and gives a default reference; any other text must resolve
          // to an object.
          if (!text.empty() && !ResolveObjectText(text, found, true)) return false;
          out.SetObjectRef(found);
          return true;
        }
        default: return false;
      }
    case LUA_TTABLE: return ReadTable(L, out, wanted, index);
    case LUA_TUSERDATA: {
      if (wanted != kArgObject && wanted != kArgVariant) return false;
      TCorObjRef object;
      // Userdata that is not an object value is refused even for a variant.
      if (!TestObjectValue(L, index, object)) return false;
      out.SetObjectRef(object);
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] ParseCommandArguments

namespace {

// Step 6: the flags table at index, the last value of the call.
bool ParseFlags(lua_State* L, TArgParser& parser, const TArgSyntax& syntax, int index) {
  bool ok = true;
  syntax.ForEachFlagByLongName([&](const TArgFlag& flag) {
    // The walk cannot be stopped, so after a failure the remaining flags are skipped here and only
    // one error is logged.
    if (!ok) return;
    const std::string longName = WStringToUtf8(flag.longName);
    // The walk goes over the syntax's flags, not the table's keys, so unknown keys, the marker
    // "flags" among them, go unnoticed unless a flag has that name.
    lua_pushlstring(L, longName.data(), longName.size());
    if (lua_rawget(L, index) == LUA_TNIL) {
      // The nil goes before the short name is tried, so exactly one value per flag is left for the
      // pop at the end. If both names are given, the long one wins.
      lua_pop(L, 1);
      const std::string shortName = WStringToUtf8(flag.shortName);
      lua_pushlstring(L, shortName.data(), shortName.size());
      lua_rawget(L, index);
    }
    if (lua_isnil(L, -1)) {
      if (flag.mandatory) {
        LOG_ERR(u"Mandatory flag %s is missing.", flag.longName);
        ok = false;
      }
    } else if (!ReadLuaArgument(L, parser.SetFlagValue(flag.longName), flag.type, lua_gettop(L))) {
      if (!LuaReadRaised()) LOG_ERR(u"Wrong argument type for Flag %s (expected %s)", flag.longName, ArgTypeName(flag.type));
      // SetFlagValue has already made the entry, so a flag that failed to convert still counts as
      // present in the parser; callers must heed the false result.
      ok = false;
    }
    lua_pop(L, 1);
  });
  return ok;
}

}  // namespace

bool ParseCommandArguments(lua_State* L, TArgParser& parser, const TArgSyntax& syntax) {
  LuaForgetReadError();
  // Only the pointer is kept, so the syntax must outlive the parser's lookups of short flag names.
  parser.SetSyntax(&syntax);
  // A call (1, nil, nil) counts as one argument. A nil between values is kept and later fails its
  // conversion. A flags table is still counted here, which is why the loop checks its position
  // again.
  int count = lua_gettop(L);
  while (count > 0 && lua_isnil(L, count)) --count;
  if (count < syntax.GetMandatoryCount()) {
    LOG_ERR(u"Command has too few arguments.");
    return false;
  }
  for (int i = 1; i <= count; ++i) {
    // Tested before the argument limit: after a full set of arguments the flags table stands one
    // position past the last and would be refused as one too many.
    if (IsFlagsTable(L, i)) {
      if (i <= syntax.GetMandatoryCount()) {
        LOG_ERR(u"Command has too few arguments, flags found instead of Argument #%d.", i);
        return false;
      }
      if (i < count) {
        LOG_ERR(u"Flags must be last parameter.");
        return false;
      }
      return ParseFlags(L, parser, syntax, i);
    }
    if (i > syntax.GetArgumentCount()) {
      LOG_ERR(u"Command has more arguments than defined in command syntax.");
      return false;
    }
    const int32_t type = syntax.GetArgumentTypes()[(size_t)(i - 1)];
    // Converted into a local first, so a value that fails never enters the parser's argument list.
    TArgValue value;
    if (!ReadLuaArgument(L, value, type, i)) {
      // A metamethod's own error goes to the script instead (LuaReadRaised).
      if (!LuaReadRaised()) LOG_ERR(u"Wrong argument type for Argument #%d (expected %s)", i, ArgTypeName(type));
      return false;
    }
    value.CopyTo(parser.AppendArgument());
  }
  // Reached only when no flags table was given, so the first mandatory flag met is already an
  // error.
  bool ok = true;
  syntax.ForEachFlagByLongName([&](const TArgFlag& flag) {
    if (ok && flag.mandatory) {
      LOG_ERR(u"Mandatory flag %s is missing.", flag.longName);
      ok = false;
    }
  });
  return ok;
}
