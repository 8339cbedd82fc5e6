// TArgValue: payload ownership, setters, getters, conversions, copy and the
// push to Lua.
#include "lua/host/TArgValue.h"

#include <lua.hpp>

#include <cmath>
#include <new>

#include "data/LuaValues.h"
#include "data/TCorvantine.h"
#include "data/hooks/LuaState.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/ObjectText.h"

namespace {

using TIntVector = std::vector<int32_t>;
using TFloatVector = std::vector<float>;
using TPointVector = std::vector<TPoint>;
using TRectVector = std::vector<TRect>;
using TBufferVector = std::vector<TUtf8Buffer>;
using TSpriteVector = std::vector<TSprite>;
using TObjectVector = std::vector<TCorObjRef>;
using TTextVector = std::vector<TTextEntry>;
using TBoolVector = std::vector<bool>;

bool IsHeapType(int32_t type) { return type >= kArgString && type <= kArgBoolList; }

template <class T>
const T& Default() {
  static const T* value = new T();
  return *value;
}

const TTextEntry& DefaultText() {
  static const TTextEntry* entry = [] {
    auto* e = new TTextEntry();
    e->languageId = -1;
    return e;
  }();
  return *entry;
}

// A landed list type filled from a vector, destroyed when it ends (the list
// records own their elements by convention only).
template <class T>
struct TScopedValueList {
  explicit TScopedValueList(const std::vector<T>& source) {
    list.Reserve(source.size());
    for (const T& v : source) list.PushBack(v);
  }
  ~TScopedValueList() { list.Destroy(); }
  TValueList<T> list;
};

void FreeHeap(int32_t type, void* heap) {
  if (heap == nullptr) return;
  switch (type) {
    case kArgString:
    case kArgPath: delete static_cast<WString*>(heap); break;
    case kArgSprite: delete static_cast<TSprite*>(heap); break;
    case kArgObject: delete static_cast<TCorObjRef*>(heap); break;
    case kArgText: delete static_cast<TTextEntry*>(heap); break;
    case kArgIntList: delete static_cast<TIntVector*>(heap); break;
    case kArgFloatList: delete static_cast<TFloatVector*>(heap); break;
    case kArgPointList: delete static_cast<TPointVector*>(heap); break;
    case kArgRectList: delete static_cast<TRectVector*>(heap); break;
    case kArgStringList:
    case kArgPathList: delete static_cast<TBufferVector*>(heap); break;
    case kArgSpriteList: delete static_cast<TSpriteVector*>(heap); break;
    case kArgObjectList: delete static_cast<TObjectVector*>(heap); break;
    case kArgTextList: delete static_cast<TTextVector*>(heap); break;
    case kArgBoolList: delete static_cast<TBoolVector*>(heap); break;
    default: break;
  }
}

void* CopyHeap(int32_t type, const void* heap) {
  switch (type) {
    case kArgString:
    case kArgPath: return new WString(*static_cast<const WString*>(heap));
    case kArgSprite: return new TSprite(*static_cast<const TSprite*>(heap));
    case kArgObject: return new TCorObjRef(*static_cast<const TCorObjRef*>(heap));
    case kArgText: return new TTextEntry(*static_cast<const TTextEntry*>(heap));
    case kArgIntList: return new TIntVector(*static_cast<const TIntVector*>(heap));
    case kArgFloatList: return new TFloatVector(*static_cast<const TFloatVector*>(heap));
    case kArgPointList: return new TPointVector(*static_cast<const TPointVector*>(heap));
    case kArgRectList: return new TRectVector(*static_cast<const TRectVector*>(heap));
    case kArgStringList:
    case kArgPathList: return new TBufferVector(*static_cast<const TBufferVector*>(heap));
    case kArgSpriteList: return new TSpriteVector(*static_cast<const TSpriteVector*>(heap));
    case kArgObjectList: return new TObjectVector(*static_cast<const TObjectVector*>(heap));
    case kArgTextList: return new TTextVector(*static_cast<const TTextVector*>(heap));
    case kArgBoolList: return new TBoolVector(*static_cast<const TBoolVector*>(heap));
    default: return nullptr;
  }
}

// Reads the text "(%d,%d)" as two ints; false when it does not have that
// form or a number does not fit.
bool ScanKeyText(const WString& text, int& first, int& second) {
  const TKeyTextScan scan = ScanObjectKeyText(text);
  if (scan.count != 2 || !scan.fits || scan.end >= text.size() || text[scan.end] != u')') return false;
  first = scan.table;
  second = scan.id;
  return true;
}

}  // namespace

WString StripCorPathPrefix(const WString& path) {
  static const WString prefix(kCorPathPrefix);
  if (path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
  return path;
}

// ---------------------------------------------------------------------------
// Life cycle

bool TArgValue::HasPayload() const { return !IsHeapType(m_type) || m_payload.heap != nullptr; }

void TArgValue::Clear() {
  if (IsHeapType(m_type)) FreeHeap(m_type, m_payload.heap);
  m_type = kArgNone;
  m_payload.heap = nullptr;
  m_payload.ints[0] = m_payload.ints[1] = m_payload.ints[2] = m_payload.ints[3] = 0;
}

void TArgValue::Reset(int32_t type) {
  if (m_type != kArgNone) Clear();
  // A float list resets to an empty float list like every other list kind.
  if (type < kArgBool || type > kArgBoolList) return;
  m_type = type;
}

template <class T>
std::vector<T>& TArgValue::ListOf(int32_t type) {
  if (m_type != type || m_payload.heap == nullptr) {
    Clear();
    m_type = type;
    m_payload.heap = new std::vector<T>();
  }
  return *Heap<std::vector<T>>();
}

// ---------------------------------------------------------------------------
// Setters

void TArgValue::SetBool(bool value) {
  Clear();
  m_type = kArgBool;
  m_payload.boolean = value;
}

void TArgValue::SetInt(int32_t value) {
  Clear();
  m_type = kArgInt;
  m_payload.integer = value;
}

void TArgValue::SetFloat(double value) {
  Clear();
  m_type = kArgFloat;
  m_payload.number = value;
}

void TArgValue::SetPoint(const TPoint& value) {
  Clear();
  m_type = kArgPoint;
  m_payload.ints[0] = value.x;
  m_payload.ints[1] = value.y;
}

void TArgValue::SetRect(const TRect& value) {
  Clear();
  m_type = kArgRect;
  m_payload.ints[0] = value.x;
  m_payload.ints[1] = value.y;
  m_payload.ints[2] = value.width;
  m_payload.ints[3] = value.height;
}

void TArgValue::SetString(const WString& value) {
  WString* copy = new WString(value);  // value may be this value's own string
  Clear();
  m_type = kArgString;
  m_payload.heap = copy;
}

void TArgValue::SetPath(const WString& value) {
  WString* copy = new WString(StripCorPathPrefix(value));
  Clear();
  m_type = kArgPath;
  m_payload.heap = copy;
}

void TArgValue::SetSprite(const TSprite& value) {
  TSprite* copy = new TSprite(value);
  Clear();
  m_type = kArgSprite;
  m_payload.heap = copy;
}

void TArgValue::SetObject(TCorvantineObject* object) {
  TCorObjRef* ref = new TCorObjRef(object);
  Clear();
  m_type = kArgObject;
  m_payload.heap = ref;
}

void TArgValue::SetObjectRef(const TCorObjRef& value) {
  if (m_type == kArgObject && m_payload.heap != nullptr) {
    *Heap<TCorObjRef>() = value;
    return;
  }
  TCorObjRef* ref = new TCorObjRef(value);
  Clear();
  m_type = kArgObject;
  m_payload.heap = ref;
}

void TArgValue::SetText(const TTextEntry& value) {
  TTextEntry* copy = new TTextEntry(value);
  Clear();
  m_type = kArgText;
  m_payload.heap = copy;
}

#define CORV_LIST_SETTER(Name, Type, Code)                                  \
  void TArgValue::Name(const std::vector<Type>& value) {                    \
    if (m_type == Code && m_payload.heap == &value) return;                 \
    if (m_type == Code && m_payload.heap != nullptr) {                      \
      *Heap<std::vector<Type>>() = value;                                   \
      return;                                                               \
    }                                                                       \
    auto* copy = new std::vector<Type>(value);                              \
    Clear();                                                                \
    m_type = Code;                                                          \
    m_payload.heap = copy;                                                  \
  }

CORV_LIST_SETTER(SetIntList, int32_t, kArgIntList)
CORV_LIST_SETTER(SetFloatList, float, kArgFloatList)
CORV_LIST_SETTER(SetPointList, TPoint, kArgPointList)
CORV_LIST_SETTER(SetRectList, TRect, kArgRectList)
CORV_LIST_SETTER(SetStringList, TUtf8Buffer, kArgStringList)
CORV_LIST_SETTER(SetPathList, TUtf8Buffer, kArgPathList)
CORV_LIST_SETTER(SetSpriteList, TSprite, kArgSpriteList)
CORV_LIST_SETTER(SetObjectList, TCorObjRef, kArgObjectList)
CORV_LIST_SETTER(SetTextList, TTextEntry, kArgTextList)
CORV_LIST_SETTER(SetBoolList, bool, kArgBoolList)
#undef CORV_LIST_SETTER

// ---------------------------------------------------------------------------
// Appenders

void TArgValue::AppendInt(int32_t value) { ListOf<int32_t>(kArgIntList).push_back(value); }
void TArgValue::AppendFloat(float value) { ListOf<float>(kArgFloatList).push_back(value); }
void TArgValue::AppendPoint(const TPoint& value) { ListOf<TPoint>(kArgPointList).push_back(value); }
void TArgValue::AppendRect(const TRect& value) { ListOf<TRect>(kArgRectList).push_back(value); }
void TArgValue::AppendString(const WString& value) {
  ListOf<TUtf8Buffer>(kArgStringList).push_back(TUtf8Buffer(value));
}
void TArgValue::AppendPath(const WString& value) {
  ListOf<TUtf8Buffer>(kArgPathList).push_back(TUtf8Buffer(StripCorPathPrefix(value)));
}
void TArgValue::AppendSprite(const TSprite& value) { ListOf<TSprite>(kArgSpriteList).push_back(value); }
void TArgValue::AppendObject(TCorvantineObject* object) {
  std::vector<TCorObjRef>& list = ListOf<TCorObjRef>(kArgObjectList);
  if (object != nullptr) list.push_back(TCorObjRef(object));
}
void TArgValue::AppendBool(bool value) { ListOf<bool>(kArgBoolList).push_back(value); }

// ---------------------------------------------------------------------------
// Getters

bool TArgValue::GetBool() const { return m_type == kArgBool && m_payload.boolean; }
int32_t TArgValue::GetInt() const { return m_type == kArgInt ? m_payload.integer : 0; }
float TArgValue::GetFloat() const { return m_type == kArgFloat ? static_cast<float>(m_payload.number) : 0.0f; }
double TArgValue::GetDouble() const { return m_type == kArgFloat ? m_payload.number : 0.0; }

const TPoint& TArgValue::GetPoint() const {
  static TPoint shared;
  shared = m_type == kArgPoint ? TPoint(m_payload.ints[0], m_payload.ints[1]) : TPoint(-1, -1);
  return shared;
}

const TRect& TArgValue::GetRect() const {
  static TRect shared;
  shared = m_type == kArgRect ? TRect(m_payload.ints[0], m_payload.ints[1], m_payload.ints[2], m_payload.ints[3])
                              : TRect();
  return shared;
}

const WString& TArgValue::GetString() const {
  return m_type == kArgString && m_payload.heap ? *Heap<WString>() : Default<WString>();
}
const WString& TArgValue::GetPath() const {
  return m_type == kArgPath && m_payload.heap ? *Heap<WString>() : Default<WString>();
}
const TSprite& TArgValue::GetSprite() const {
  return m_type == kArgSprite && m_payload.heap ? *Heap<TSprite>() : Default<TSprite>();
}
TCorObjRef TArgValue::GetObject() const {
  return m_type == kArgObject && m_payload.heap ? *Heap<TCorObjRef>() : TCorObjRef();
}
const TTextEntry& TArgValue::GetText() const {
  return m_type == kArgText && m_payload.heap ? *Heap<TTextEntry>() : DefaultText();
}

#define CORV_LIST_GETTER(Name, Type, Code)                                                     \
  const std::vector<Type>& TArgValue::Name() const {                                          \
    return m_type == Code && m_payload.heap ? *Heap<std::vector<Type>>() : Default<std::vector<Type>>(); \
  }

CORV_LIST_GETTER(GetIntList, int32_t, kArgIntList)
CORV_LIST_GETTER(GetFloatList, float, kArgFloatList)
CORV_LIST_GETTER(GetPointList, TPoint, kArgPointList)
CORV_LIST_GETTER(GetRectList, TRect, kArgRectList)
CORV_LIST_GETTER(GetStringList, TUtf8Buffer, kArgStringList)
CORV_LIST_GETTER(GetPathList, TUtf8Buffer, kArgPathList)
CORV_LIST_GETTER(GetSpriteList, TSprite, kArgSpriteList)
CORV_LIST_GETTER(GetObjectList, TCorObjRef, kArgObjectList)
CORV_LIST_GETTER(GetTextList, TTextEntry, kArgTextList)
CORV_LIST_GETTER(GetBoolList, bool, kArgBoolList)
#undef CORV_LIST_GETTER

// ---------------------------------------------------------------------------
// Conversions

bool TArgValue::ConvertFloatToInt() {
  if (m_type != kArgFloat) return false;
  SetInt(LuaNumberToInt(std::trunc(m_payload.number)));
  return true;
}

bool TArgValue::ConvertToIntList() {
  if (m_type == kArgNone) {
    ListOf<int32_t>(kArgIntList);
    return true;
  }
  if (m_type != kArgFloatList) return false;
  std::vector<int32_t> ints;
  for (float f : GetFloatList()) ints.push_back(LuaNumberToInt(f));
  SetIntList(ints);
  return true;
}

bool TArgValue::ConvertToObject() {
  if (m_type == kArgNone || (m_type == kArgString && m_payload.heap == nullptr)) {
    SetObjectRef(TCorObjRef());
    return true;
  }
  if (m_type != kArgString) return false;
  const WString text = GetString();
  int table = 0, id = 0;
  if (ScanKeyText(text, table, id) && table == -2 && id == -2) {
    TCorvantine* registry = GetPathRegistry();
    SetObjectRef(registry ? registry->GetAnyObjectRef() : TCorObjRef());
    return true;
  }
  TCorObjRef found;
  if (!ResolveObjectText(text, found, true)) return false;
  SetObjectRef(found);
  return true;
}

bool TArgValue::ConvertToObjectList() {
  if (m_type == kArgNone) {
    ListOf<TCorObjRef>(kArgObjectList);
    return true;
  }
  if (m_type != kArgStringList) return false;
  std::vector<TCorObjRef> objects;
  for (const TUtf8Buffer& entry : GetStringList()) {
    TCorObjRef found;
    if (!ResolveObjectText(entry.ToWString(), found, true)) return false;
    objects.push_back(found);
  }
  SetObjectList(objects);
  return true;
}

// ---------------------------------------------------------------------------
// Copy

void TArgValue::CopyTo(TArgValue& target) const {
  if (&target == this) return;
  if (m_type == kArgNone || m_type > kArgBoolList) {
    target.Clear();
    return;
  }
  if (!IsHeapType(m_type)) {
    target.Clear();
    target.m_type = m_type;
    target.m_payload = m_payload;
    return;
  }
  if (m_payload.heap == nullptr) {
    target.Reset(m_type);
    return;
  }
  switch (m_type) {
    case kArgObject: target.SetObjectRef(*Heap<TCorObjRef>()); return;
    case kArgIntList: target.SetIntList(GetIntList()); return;
    case kArgFloatList: target.SetFloatList(GetFloatList()); return;
    case kArgPointList: target.SetPointList(GetPointList()); return;
    case kArgRectList: target.SetRectList(GetRectList()); return;
    case kArgStringList: target.SetStringList(GetStringList()); return;
    case kArgPathList: target.SetPathList(GetPathList()); return;
    case kArgSpriteList: target.SetSpriteList(GetSpriteList()); return;
    case kArgObjectList: target.SetObjectList(GetObjectList()); return;
    case kArgTextList: target.SetTextList(GetTextList()); return;
    case kArgBoolList: target.SetBoolList(GetBoolList()); return;
    default: break;
  }
  // Strings, paths, sprites and text entries are always made anew.
  void* copy = CopyHeap(m_type, m_payload.heap);
  target.Clear();
  target.m_type = m_type;
  target.m_payload.heap = copy;
}

// ---------------------------------------------------------------------------
// Push

int TArgValue::PushToLua() const {
  lua_State* L = GetLuaState();
  if (L == nullptr || !HasPayload() || !lua_checkstack(L, 4)) return 0;
  switch (m_type) {
    case kArgBool: lua_pushboolean(L, m_payload.boolean); return 1;
    case kArgInt: lua_pushinteger(L, m_payload.integer); return 1;
    case kArgFloat: lua_pushnumber(L, m_payload.number); return 1;
    case kArgPoint: return LuaPushPoint(GetPoint()) ? 1 : 0;
    case kArgRect: return LuaPushRect(GetRect()) ? 1 : 0;
    case kArgString:
    case kArgPath: {
      const std::string utf8 = WStringToUtf8(*Heap<WString>());
      lua_pushlstring(L, utf8.data(), utf8.size());
      return 1;
    }
    case kArgSprite: return Heap<TSprite>()->PushToLua() ? 1 : 0;
    case kArgObject: PushObjectRef(L, *Heap<TCorObjRef>()); return 1;
    case kArgText: return LuaPushTextEntry(*Heap<TTextEntry>()) ? 1 : 0;
    case kArgIntList: return LuaPushIntList(TScopedValueList<int32_t>(GetIntList()).list) ? 1 : 0;
    case kArgFloatList: return LuaPushFloatList(TScopedValueList<float>(GetFloatList()).list) ? 1 : 0;
    case kArgPointList: return LuaPushPointList(TScopedValueList<TPoint>(GetPointList()).list) ? 1 : 0;
    case kArgRectList: return LuaPushRectList(TScopedValueList<TRect>(GetRectList()).list) ? 1 : 0;
    case kArgStringList:
    case kArgPathList: return LuaPushStringList(TScopedValueList<TUtf8Buffer>(*Heap<TBufferVector>()).list) ? 1 : 0;
    case kArgSpriteList: return LuaPushSpriteList(TScopedValueList<TSprite>(GetSpriteList()).list) ? 1 : 0;
    case kArgObjectList: PushObjectList(L, GetObjectList()); return 1;
    case kArgTextList: return LuaPushTextList(TScopedValueList<TTextEntry>(GetTextList()).list) ? 1 : 0;
    case kArgBoolList: {
      TBitList bits;
      for (bool b : GetBoolList()) bits.PushBack(b);
      const bool ok = LuaPushBoolList(bits);
      bits.Destroy();
      return ok ? 1 : 0;
    }
    default: return 0;
  }
}
