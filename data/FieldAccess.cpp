// Typed field access of game-data objects: lookup by field id and kind, the
// getters and setters of every kind, and the link operations that keep
// parent links, the registry's back-links and the Lua cache in step.
//
// Field storage is packed, so values are only reached through the views of
// FieldValue.h; a view is closed before anything that may touch the same
// field again runs (listeners, removals, the registry).
#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Log.h"
#include "data/FieldValueOps.h"
#include "data/LinkedOrderCache.h"
#include "data/TCorObjRef.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTable.h"
#include "data/TTableStructure.h"
#include "data/hooks/LuaHooks.h"
#include "files/XmlNames.h"

namespace {

// A list handed to the storage operations; lists own their elements by
// convention, so the temporary ends them itself.
template <class L>
struct TTempList {
  // Copying is deleted because two holders of one shallow list would each call Destroy on the same
  // elements. SetListThrough keeps the holder on its stack, so the elements end on every way out
  // of it, a refused SetValue included.
  L list;
  TTempList() = default;
  TTempList(const TTempList&) = delete;
  ~TTempList() { list.Destroy(); }
};

// Truncation toward zero that stays defined for every float.
int32_t FloatToIntTruncated(float value) {
  // NaN fails both comparisons below and has no integer value to cast, so it is caught first and
  // becomes 0.
  if (std::isnan(value)) return 0;
  // The constant rounds to 2147483648.0f, as a float has no 2147483647; the largest float below it
  // is 2147483520 and still casts exactly. So 3e9f gives 2147483647, while 3.9f gives 3 and -3.9f
  // gives -3.
  if (value >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

// Copies the value of one stored field into another of the same kind (not for
// links): the source is read through its view and assigned.
template <class T>
void CopyThroughView(TValueRef<T> (*view)(void*), int kind, void* target, void* source) {
  // The view stays open until the assignment is over, so value.Get() is a properly typed object in
  // memory even though the field's own bytes are packed. Target and source must both be non-null;
  // CopyFieldValues checks that.
  TValueRef<T> value = view(source);
  FieldValueAssign(kind, target, &value.Get());
}

// The switch picks the view that matches the kind, since each view is typed. FK_LINK and
// FK_LINKLIST fall to the default and copy nothing: their back-links must move with them, which
// CopyFieldValues does itself.
void CopyStoredValue(int kind, void* target, void* source) {
  switch (kind) {
    case FK_BOOL: return CopyThroughView(ValueAsBool, kind, target, source);
    case FK_INT: return CopyThroughView(ValueAsInt, kind, target, source);
    case FK_STRING: return CopyThroughView(ValueAsString, kind, target, source);
    case FK_PATH: return CopyThroughView(ValueAsPath, kind, target, source);
    case FK_FLOAT: return CopyThroughView(ValueAsFloat, kind, target, source);
    case FK_RECTLIST: return CopyThroughView(ValueAsRectList, kind, target, source);
    case FK_SPRITELIST: return CopyThroughView(ValueAsSpriteList, kind, target, source);
    case FK_POINTLIST: return CopyThroughView(ValueAsPointList, kind, target, source);
    case FK_STRINGLIST: return CopyThroughView(ValueAsStringList, kind, target, source);
    case FK_INTLIST: return CopyThroughView(ValueAsIntList, kind, target, source);
    case FK_PATHLIST: return CopyThroughView(ValueAsPathList, kind, target, source);
    case FK_FLOATLIST: return CopyThroughView(ValueAsFloatList, kind, target, source);
    case FK_POINT: return CopyThroughView(ValueAsPoint, kind, target, source);
    case FK_RECT: return CopyThroughView(ValueAsRect, kind, target, source);
    case FK_SPRITE: return CopyThroughView(ValueAsSprite, kind, target, source);
    case FK_TEXTLIST: return CopyThroughView(ValueAsTextList, kind, target, source);
    case FK_BOOLLIST: return CopyThroughView(ValueAsBoolList, kind, target, source);
    default: return;
  }
}

// A shallow look at a stored link list (no ownership taken): valid until the
// field changes.
TLinkList PeekLinks(void* storage) { return storage ? LoadStored<TLinkList>(storage) : TLinkList(); }

// Reads the size from a shallow look at the stored list, without copying elements. storage must
// not be null, and kind must be the kind the storage was laid out for, or other bytes are taken
// for a list. The kinds handled are the same ones that GetListCount lets through.
int PeekListCount(int kind, void* storage) {
  switch (kind) {
    case FK_RECTLIST: return static_cast<int>(LoadStored<TRectList>(storage).Size());
    case FK_SPRITELIST: return static_cast<int>(LoadStored<TSpriteList>(storage).Size());
    case FK_POINTLIST: return static_cast<int>(LoadStored<TPointList>(storage).Size());
    case FK_STRINGLIST: return static_cast<int>(LoadStored<TStringList>(storage).Size());
    case FK_INTLIST: return static_cast<int>(LoadStored<TIntList>(storage).Size());
    case FK_FLOATLIST: return static_cast<int>(LoadStored<TFloatList>(storage).Size());
    case FK_LINKLIST: return static_cast<int>(LoadStored<TLinkList>(storage).Size());
    default: return 0;
  }
}

// The list getters: nothing from an empty object, else a copy of the list.
template <class T, class L>
int CopyListField(const TCorvantineObject& object, int fieldId, TValueRef<L> (*view)(void*), int kind,
                  std::vector<T>& out) {
  // An empty object leaves out untouched, so a caller that reuses a vector must go by the returned
  // count and not by out.size().
  if (object.IsEmpty()) return 0;
  TValueRef<L> list = view(object.GetValue(fieldId, kind));
  out.assign(list->begin(), list->end());
  return static_cast<int>(list->Size());
}

// The list views: the stored elements themselves, valid until the field
// changes; null and 0 from an empty object.
template <class T, class L>
int ListFieldData(const TCorvantineObject& object, int fieldId, TValueRef<L> (*view)(void*), int kind,
                  const T*& out) {
  out = nullptr;
  if (object.IsEmpty()) return 0;
  // Only the list's header is copied out of the view, which closes at the end of this statement.
  // The pointer handed out is the stored element array, so the caller neither frees it nor keeps
  // it across a setter.
  const L list = view(object.GetValue(fieldId, kind)).Get();
  out = list.Data();
  return static_cast<int>(list.Size());
}

// A shallow look at a link list field (see PeekLinks).
TLinkList LinkListField(const TCorvantineObject& object, int fieldId) {
  return ValueAsLinkList(object.GetValue(fieldId, FK_LINKLIST)).Get();
}

// The object a link points at, or null for an empty or dangling link.
TCorvantineObject* LinkTarget(TCorvantine& owner, const TLink& link) {
  return link.target.IsEmpty() ? nullptr : owner.FindObject(link.target);
}

}  // namespace

// ---------------------------------------------------------------------------
// Lookup
// ---------------------------------------------------------------------------

void* TCorvantineObject::GetValue(int fieldId, int kind) const {
  // Every typed getter comes through here. The kind must match exactly: asking for FK_STRING on an
  // FK_PATH field gives a warning and null, which is why GetStr asks the structure for the kind
  // first. An offset of -1 marks a field without a place in the object and ends in the second
  // warning.
  if (!m_structure) return nullptr;
  const TFieldDescriptor& d = m_structure->GetField(fieldId);
  if (d.kind == kind && d.offset != -1) {
    if (uint8_t* storage = FieldStorage(d)) return storage;
    LOG_WARN(u"TDataGroup::GetValue: empty field");
    return nullptr;
  }
  LOG_WARN(u"TDataGroup::GetValue: Cannot find field in object: %s", GetXmlNameW(fieldId));
  return nullptr;
}

// Gives -1 for an empty object, so the result must be checked before it is used as a kind.
int TCorvantineObject::GetFieldKind(int fieldId) const {
  if (IsEmpty() || !m_structure) return -1;
  return m_structure->GetFieldKind(fieldId, true);
}

// An object without a structure answers -2 here, not the -1 of GetFieldKind.
int TCorvantineObject::GetLinkTable(int fieldId) const {
  if (IsEmpty() || !m_structure) return -2;
  return m_structure->GetLinkTable(fieldId);
}

// ---------------------------------------------------------------------------
// Scalar getters
// ---------------------------------------------------------------------------

bool TCorvantineObject::GetBool(int fieldId) const {
  if (IsEmpty()) return false;
  return ValueAsBool(GetValue(fieldId, FK_BOOL)).Get();
}

// An empty object reads as -1, not 0, unlike GetFloat; code that adds up or indexes with the
// result has to allow for it.
int TCorvantineObject::GetInt(int fieldId) const {
  if (IsEmpty()) return -1;
  return ValueAsInt(GetValue(fieldId, FK_INT)).Get();
}

float TCorvantineObject::GetFloat(int fieldId) const {
  if (IsEmpty()) return 0.0f;
  return ValueAsFloat(GetValue(fieldId, FK_FLOAT)).Get();
}

WString TCorvantineObject::GetStringW(int fieldId) const {
  if (IsEmpty()) return WString();
  return ValueAsString(GetValue(fieldId, FK_STRING))->ToWString();
}

// The stored text is turned into its canonical form on the way out. GetStr returns the same field
// as it is stored, so the two results may differ for one path.
WString TCorvantineObject::GetPath(int fieldId) const {
  if (IsEmpty()) return WString();
  return ValueAsPath(GetValue(fieldId, FK_PATH))->ToCanonicalPath();
}

// Serves both text kinds, taking the kind from the descriptor so that the exact match in GetValue
// holds. A field of any other kind gives an empty buffer without a warning.
TUtf8Buffer TCorvantineObject::GetStr(int fieldId) const {
  if (IsEmpty() || !m_structure) return TUtf8Buffer();
  const int kind = m_structure->GetField(fieldId).kind;
  if (kind == FK_STRING) return ValueAsString(GetValue(fieldId, kind)).Get();
  if (kind == FK_PATH) return ValueAsPath(GetValue(fieldId, kind)).Get();
  return TUtf8Buffer();
}

TPoint TCorvantineObject::GetPoint(int fieldId) const {
  if (IsEmpty()) return TPoint(0, 0);
  return ValueAsPoint(GetValue(fieldId, FK_POINT)).Get();
}

TRect TCorvantineObject::GetRect(int fieldId) const {
  if (IsEmpty()) return TRect(0, 0, 0, 0);
  return ValueAsRect(GetValue(fieldId, FK_RECT)).Get();
}

TSprite TCorvantineObject::GetSprite(int fieldId) const {
  if (IsEmpty()) return TSprite();
  return ValueAsSprite(GetValue(fieldId, FK_SPRITE)).Get();
}

// The key comes back as stored, with no lookup, so it may name an object that no longer exists.
// GetLinkTarget is the one that resolves it.
TObjectKey TCorvantineObject::GetLinkKey(int fieldId) const {
  if (IsEmpty()) return TObjectKey();
  return ValueAsLink(GetValue(fieldId, FK_LINK)).Get().target;
}

void TCorvantineObject::ReadSprite(int fieldId, TSprite& out) const {
  if (IsEmpty()) {
    out.Clear();
    return;
  }
  TValueRef<TSprite> view = ValueAsSprite(GetValue(fieldId, FK_SPRITE));
  // The size is set in a step of its own, so out ends with the field's width and height whatever
  // Assign does about them.
  out.Assign(view.Get());
  out.SetSize(view->GetWidth(), view->GetHeight());
}

TCorvantineObject* TCorvantineObject::GetLinkTarget(int fieldId) const {
  if (IsEmpty() || !m_owner) return nullptr;
  const TLink link = ValueAsLink(GetValue(fieldId, FK_LINK)).Get();
  if (link.IsAny()) return m_owner->GetAnyObject();
  if (link.target.IsEmpty()) return nullptr;
  return m_owner->FindObject(link.target);
}

// ---------------------------------------------------------------------------
// List getters and views
// ---------------------------------------------------------------------------

int TCorvantineObject::GetBools(int fieldId, std::vector<bool>& out) const {
  if (IsEmpty()) return 0;
  TValueRef<TBitList> view = ValueAsBoolList(GetValue(fieldId, FK_BOOLLIST));
  // The vector is sized to the list first, so a shorter list also drops entries left in out from
  // an earlier call.
  out.resize(view->Size());
  for (size_t i = 0; i < view->Size(); ++i) out[i] = view->Get(i);
  return static_cast<int>(view->Size());
}

int TCorvantineObject::GetInts(int fieldId, std::vector<int>& out) const {
  return CopyListField(*this, fieldId, ValueAsIntList, FK_INTLIST, out);
}

int TCorvantineObject::GetFloats(int fieldId, std::vector<float>& out) const {
  return CopyListField(*this, fieldId, ValueAsFloatList, FK_FLOATLIST, out);
}

int TCorvantineObject::GetPoints(int fieldId, std::vector<TPoint>& out) const {
  return CopyListField(*this, fieldId, ValueAsPointList, FK_POINTLIST, out);
}

int TCorvantineObject::GetRects(int fieldId, std::vector<TRect>& out) const {
  return CopyListField(*this, fieldId, ValueAsRectList, FK_RECTLIST, out);
}

int TCorvantineObject::GetStrings(int fieldId, std::vector<TUtf8Buffer>& out) const {
  return CopyListField(*this, fieldId, ValueAsStringList, FK_STRINGLIST, out);
}

int TCorvantineObject::GetPaths(int fieldId, std::vector<TUtf8Buffer>& out) const {
  return CopyListField(*this, fieldId, ValueAsPathList, FK_PATHLIST, out);
}

int TCorvantineObject::GetSprites(int fieldId, std::vector<TSprite>& out) const {
  return CopyListField(*this, fieldId, ValueAsSpriteList, FK_SPRITELIST, out);
}

int TCorvantineObject::CopyTexts(int fieldId, std::vector<TTextEntry>& out) const {
  return CopyListField(*this, fieldId, ValueAsTextList, FK_TEXTLIST, out);
}

int TCorvantineObject::GetPathList(int fieldId, const TUtf8Buffer*& out) const {
  return ListFieldData(*this, fieldId, ValueAsPathList, FK_PATHLIST, out);
}

int TCorvantineObject::GetSpriteList(int fieldId, const TSprite*& out) const {
  return ListFieldData(*this, fieldId, ValueAsSpriteList, FK_SPRITELIST, out);
}

int TCorvantineObject::GetTexts(int fieldId, const TTextEntry*& out) const {
  return ListFieldData(*this, fieldId, ValueAsTextList, FK_TEXTLIST, out);
}

int TCorvantineObject::GetListCount(int fieldId) const {
  if (IsEmpty() || !m_structure) return 0;
  // The kind is looked up and filtered before GetValue is called, so asking for the count of a
  // scalar field gives 0 without a warning in the log.
  const int kind = m_structure->GetFieldKind(fieldId, true);
  switch (kind) {
    case FK_RECTLIST:
    case FK_SPRITELIST:
    case FK_POINTLIST:
    case FK_STRINGLIST:
    case FK_INTLIST:
    case FK_FLOATLIST:
    case FK_LINKLIST: {
      void* storage = GetValue(fieldId, kind);
      return storage ? PeekListCount(kind, storage) : 0;
    }
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------
// Links seen as objects
// ---------------------------------------------------------------------------

void TCorvantineObject::GetChildren(std::vector<TCorObjRef>& out) const {
  // Results are appended and out is not cleared, so one vector can gather the children of several
  // objects. They come in field order and, within a list, in stored order; a child that the
  // registry cannot find is left out.
  if (IsEmpty() || !m_structure || !m_owner) return;
  for (int i = 0; i < m_structure->FieldCount(); ++i) {
    const TFieldDescriptor& d = m_structure->FieldAt(i);
    uint8_t* storage = FieldStorage(d);
    if (!storage) continue;
    if (d.kind == FK_LINK) {
      const TLink link = LoadStored<TLink>(storage);
      TCorObjRef child;
      if (link.IsParent() && !link.target.IsEmpty() && m_owner->FindObjectRef(link.target, child, false)) {
        out.push_back(child);
      }
    } else if (d.kind == FK_LINKLIST) {
      const TLinkList links = PeekLinks(storage);
      // The first entry speaks for the whole list: a list holds either owning links or ordinary
      // ones, not a mixture. CopyFieldValues relies on the same rule.
      if (links.Empty() || !links[0].IsParent()) continue;
      for (const TLink& link : links) {
        if (TCorvantineObject* child = m_owner->FindObject(link.target)) out.emplace_back(child);
      }
    }
  }
}

bool TCorvantineObject::GetLinks(int fieldId, TLinkOrder order, std::vector<TCorObjRef>& out) const {
  if (IsEmpty() || !m_owner) return false;
  // From here on out holds only this field's targets; the early return above leaves it as it was.
  out.clear();
  for (const TLink& link : LinkListField(*this, fieldId)) {
    if (TCorvantineObject* target = LinkTarget(*m_owner, link)) {
      // For the links A, gone, C an ordinary field yields A, C, while the component field yields
      // A, an empty reference, C, so that index 2 still means the third slot.
      out.emplace_back(target);
    } else if (fieldId == kFieldComponentLinks) {
      out.emplace_back();  // keeps the positions of the component slots
    }
  }
  if (order == TLinkOrder::ByOrder) {
    // Empty entries sort last and are never dereferenced.
    auto before = [](const TCorObjRef& a, const TCorObjRef& b) {
      // Two empty entries compare as false both ways and so count as equal, which the strict weak
      // ordering of the standard sorts demands. An object against an empty entry is true one way
      // only, which puts the empty ones at the end.
      if (!a.Get() || !b.Get()) return a.Get() != nullptr && b.Get() == nullptr;
      return CompareObjectsByOrder(a.Get(), b.Get());
    };
    // Lists are mostly stored in order already (the interpreter fetches an
    // action's parts every frame); the sort would leave them as they are.
    if (!std::is_sorted(out.begin(), out.end(), before)) std::stable_sort(out.begin(), out.end(), before);
  }
  // Empty component slots count too, so true does not promise that an entry has an object behind
  // it.
  return !out.empty();
}

// Differs from GetLinks in two ways: links without an object are dropped even for the component
// field, and true means that the field was read, not that something was found. An empty out with a
// result of true is normal.
bool TCorvantineObject::GetSortedLinks(int fieldId, std::vector<TCorObjRef>& out) const {
  if (IsEmpty() || !m_owner) return false;
  out.clear();
  for (const TLink& link : LinkListField(*this, fieldId)) {
    if (TCorvantineObject* target = LinkTarget(*m_owner, link)) out.emplace_back(target);
  }
  // As the loop above added resolved objects only, the comparison may dereference both sides. The
  // stable sort keeps objects of equal order in their stored sequence.
  std::stable_sort(out.begin(), out.end(),
                   [](const TCorObjRef& a, const TCorObjRef& b) { return CompareObjectsByOrder(a.Get(), b.Get()); });
  return true;
}

TCorvantineObject* TCorvantineObject::FindLinkedByName(const WString& name, int fieldId) const {
  if (IsEmpty() || !m_owner) return nullptr;
  for (const TLink& link : LinkListField(*this, fieldId)) {
    TCorvantineObject* target = LinkTarget(*m_owner, link);
    // With several linked objects of the same name, the first in stored order wins.
    if (target && target->m_name.EqualsWString(name)) return target;
  }
  return nullptr;
}

TCorvantineObject* TCorvantineObject::FindLinkedByNameNoCase(const WString& name, int fieldId) const {
  if (IsEmpty() || !m_owner) return nullptr;
  // The wanted name is converted once, outside the loop. A name that gives no set buffer finds
  // nothing, and unnamed objects are skipped below, so two missing names do not match each other.
  const TUtf8Buffer wanted(name);
  if (!wanted.IsSet()) return nullptr;
  for (const TLink& link : LinkListField(*this, fieldId)) {
    TCorvantineObject* target = LinkTarget(*m_owner, link);
    if (target && target->m_name.IsSet() && target->m_name.CompareNoCase(wanted) == 0) return target;
  }
  return nullptr;
}

int TCorvantineObject::GetMaxLinkedOrder(int fieldId) const {
  // 0 for an empty object, but -1 for a list without any object, as highest starts there. A caller
  // that takes the result plus one as the next order thus begins at 0 for an empty list.
  if (IsEmpty() || !m_owner) return 0;
  void* storage = GetValue(fieldId, FK_LINKLIST);
  const TLinkList links = ValueAsLinkList(storage).Get();
  TLinkedOrderCache& remembered = m_owner->GetLinkedOrderCache();
  // Short lists are simply walked each time; only lists of at least kMinRememberedList entries go
  // through the registry's cache. StoreLink tests the same bound before it reports an added link.
  const bool remember = links.Size() >= kMinRememberedList;
  int highest = -1;
  if (remember && remembered.Find(*m_owner, m_key, fieldId, links.Data(), links.Size(), highest)) return highest;
  TObjectKey holder;
  bool missing = false;
  for (const TLink& link : links) {
    TCorvantineObject* target = LinkTarget(*m_owner, link);
    if (!target) {
      // An empty link can never gain an object, but a dangling key might if its object turns up
      // later. The maximum could then rise without the list changing, so such a result is not
      // remembered below.
      missing = missing || !link.target.IsEmpty();
    } else if (target->m_order > highest) {
      highest = target->m_order;
      holder = link.target;
    }
  }
  if (remember && !missing && storage) {
    remembered.Remember(m_key, fieldId, links.Data(), links.Size(), highest, holder);
  }
  return highest;
}

// Neither object may be null. GetLinks screens its empty references before it calls this, and
// GetSortedLinks never collects any.
bool CompareObjectsByOrder(const TCorvantineObject* a, const TCorvantineObject* b) {
  return a->GetOrder() < b->GetOrder();
}

bool CompareObjectsByName(const TCorvantineObject* a, const TCorvantineObject* b) {
  return a->GetNameBuffer().Compare(b->GetNameBuffer()) < 0;
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

namespace {

// FieldValueCompareTo(kind, storage, value) == 0; ints, floats and points
// (whose views load and store the very bytes) compared in place, as the
// ready hooks of a load set a few of them on every object.
bool StoredEquals(int kind, void* storage, const void* value) {
  // A null value equals nothing, so it gets past the shortcut in StoreValue; it must not reach the
  // casts below, which read through it.
  if (value == nullptr) return false;
  switch (kind) {
    case FK_INT: return LoadStored<int32_t>(storage) == *static_cast<const int32_t*>(value);
    case FK_FLOAT: return LoadStored<float>(storage) == *static_cast<const float*>(value);
    case FK_POINT: return LoadStored<TPoint>(storage) == *static_cast<const TPoint*>(value);
    default: return FieldValueCompareTo(kind, storage, value) == 0;
  }
}

}  // namespace

bool TCorvantineObject::SetValue(int fieldId, const void* value, int kind, int setMode) {
  return StoreValue(fieldId, value, kind, setMode, nullptr);
}

// The common path of all value setters. taken is null when the caller keeps its value; otherwise
// it points to the same buffer as value, and that buffer's contents may be taken instead of
// copied.
bool TCorvantineObject::StoreValue(int fieldId, const void* value, int kind, int setMode, TUtf8Buffer* taken) {
  if (IsEmpty() || !m_structure) return false;
  const TFieldDescriptor& d = m_structure->GetField(fieldId);
  // Strings and paths may be written into each other's fields, since both are stored as a
  // TUtf8Buffer. For all other kinds the caller's kind must be the field's own.
  const bool textKinds = (d.kind == FK_STRING || d.kind == FK_PATH) && (kind == FK_STRING || kind == FK_PATH);
  if (d.kind != kind && !textKinds) return false;
  if (kind == FK_LINK || kind == FK_LINKLIST) return false;  // links have their own operations
  void* storage = FieldStorage(d);
  if (!storage) {
    // Nothing is written through a missing storage (not even the fallback).
    LOG_WARN(u"TDataGroup::GetValue: empty field");
    return false;
  }

  // A value object keeps its int and float number equal, whatever the mode.
  if ((fieldId == kFieldValueInt && kind == FK_INT) || (fieldId == kFieldValueFloat && kind == FK_FLOAT)) {
    // Setting the int to 7 makes the float 7.0, and setting the float to -2.7 makes the int -2.
    // Above 2^24 the float can no longer hold every int: 16777217 becomes 16777216.0. The partner
    // is written before the equality test below, and listeners hear only of the field that was
    // set.
    const bool fromInt = fieldId == kFieldValueInt;
    const TFieldDescriptor* other = m_structure->FindField(fromInt ? kFieldValueFloat : kFieldValueInt);
    if (other && other->kind == (fromInt ? FK_FLOAT : FK_INT)) {
      if (void* otherStorage = FieldStorage(*other)) {
        if (fromInt) {
          StoreStored<float>(otherStorage, static_cast<float>(*static_cast<const int32_t*>(value)));
        } else {
          StoreStored<int32_t>(otherStorage, FloatToIntTruncated(*static_cast<const float*>(value)));
        }
      }
    }
  }

  // Past the kind check the field's kind is the caller's but for the two text
  // kinds; compared by the caller's kind, each typed setter inlines only the
  // comparison of its own type (the others would read past its value).
  if (setMode != kSetAlways && StoredEquals(textKinds ? d.kind : kind, storage, value)) {
    // An equal value still marks the object as modified, but MarkChanged, the write and the
    // listeners are skipped. Only kSetAlways gets through with an unchanged value; kSetQuiet makes
    // this comparison as well.
    SetModified();
    return true;
  }
  SetModified();
  MarkChanged();
  // The comparison had to come first, because after AssignTaking the caller's buffer, and with it
  // value, is not to be read again. The view ends with this block, before any listener can reach
  // the field.
  if (taken) {
    TValueRef<TUtf8Buffer> text(storage);
    text->AssignTaking(*taken);
  } else {
    FieldValueAssign(d.kind, storage, value);
  }
  if (setMode != kSetQuiet) NotifyFieldChanged(fieldId);
  // Nothing of this object is touched after the listeners ran: one of them may
  // have let it go.
  return true;
}

bool TCorvantineObject::SetBool(int fieldId, bool value, int setMode) {
  return SetValue(fieldId, &value, FK_BOOL, setMode);
}
bool TCorvantineObject::SetInt(int fieldId, int value, int setMode) {
  // StoredEquals and the int and float pairing read the value as an int32_t, so that is the type
  // whose address is passed.
  const int32_t v = value;
  return SetValue(fieldId, &v, FK_INT, setMode);
}
bool TCorvantineObject::SetFloat(int fieldId, float value, int setMode) {
  return SetValue(fieldId, &value, FK_FLOAT, setMode);
}
bool TCorvantineObject::SetString(int fieldId, const WString& value, int setMode) {
  TUtf8Buffer buffer(value);
  // The local buffer is passed both as the value to compare and as the one to take, which saves a
  // second copy of the text. SetStringBuffer cannot do this, as its buffer belongs to the caller.
  return StoreValue(fieldId, &buffer, FK_STRING, setMode, &buffer);
}
bool TCorvantineObject::SetStringBuffer(int fieldId, const TUtf8Buffer& value, int setMode) {
  return SetValue(fieldId, &value, FK_STRING, setMode);
}
bool TCorvantineObject::SetPath(int fieldId, const WString& value, int setMode) {
  TUtf8Buffer buffer(value);
  return StoreValue(fieldId, &buffer, FK_PATH, setMode, &buffer);
}
bool TCorvantineObject::SetPoint(int fieldId, const TPoint& value, int setMode) {
  return SetValue(fieldId, &value, FK_POINT, setMode);
}
bool TCorvantineObject::SetRect(int fieldId, const TRect& value, int setMode) {
  return SetValue(fieldId, &value, FK_RECT, setMode);
}
bool TCorvantineObject::SetSprite(int fieldId, const TSprite& value, int setMode) {
  return SetValue(fieldId, &value, FK_SPRITE, setMode);
}

// Builds a temporary list of the field's stored type from the vector, because the storage
// operations compare and assign that type. The temporary outlives SetValue, listeners included,
// and then ends its own elements.
template <class L, class V>
static bool SetListThrough(TCorvantineObject& object, int fieldId, const std::vector<V>& value, int kind,
                           int setMode) {
  TTempList<L> temp;
  temp.list.Reserve(value.size());
  for (const V& v : value) temp.list.PushBack(v);
  return object.SetValue(fieldId, &temp.list, kind, setMode);
}

bool TCorvantineObject::SetRects(int fieldId, const std::vector<TRect>& value, int setMode) {
  return SetListThrough<TRectList>(*this, fieldId, value, FK_RECTLIST, setMode);
}
bool TCorvantineObject::SetSprites(int fieldId, const std::vector<TSprite>& value, int setMode) {
  return SetListThrough<TSpriteList>(*this, fieldId, value, FK_SPRITELIST, setMode);
}
bool TCorvantineObject::SetPoints(int fieldId, const std::vector<TPoint>& value, int setMode) {
  return SetListThrough<TPointList>(*this, fieldId, value, FK_POINTLIST, setMode);
}
bool TCorvantineObject::SetStrings(int fieldId, const std::vector<TUtf8Buffer>& value, int setMode) {
  return SetListThrough<TStringList>(*this, fieldId, value, FK_STRINGLIST, setMode);
}
bool TCorvantineObject::SetInts(int fieldId, const std::vector<int>& value, int setMode) {
  return SetListThrough<TIntList>(*this, fieldId, value, FK_INTLIST, setMode);
}
bool TCorvantineObject::SetPaths(int fieldId, const std::vector<TUtf8Buffer>& value, int setMode) {
  // Path lists are built with the same list type as string lists; the kind passed along is what
  // tells them apart.
  return SetListThrough<TStringList>(*this, fieldId, value, FK_PATHLIST, setMode);
}
bool TCorvantineObject::SetFloats(int fieldId, const std::vector<float>& value, int setMode) {
  return SetListThrough<TFloatList>(*this, fieldId, value, FK_FLOATLIST, setMode);
}
bool TCorvantineObject::SetTexts(int fieldId, const std::vector<TTextEntry>& value, int setMode) {
  return SetListThrough<TTextList>(*this, fieldId, value, FK_TEXTLIST, setMode);
}
bool TCorvantineObject::SetBools(int fieldId, const std::vector<bool>& value, int setMode) {
  TBitList bits;
  for (bool b : value) bits.PushBack(b);
  const bool result = SetValue(fieldId, &bits, FK_BOOLLIST, setMode);
  // The bit list is not held by TTempList, so it has to be ended by hand on the single way out.
  bits.Destroy();
  return result;
}

// ---------------------------------------------------------------------------
// Link operations
// ---------------------------------------------------------------------------

bool TCorvantineObject::StoreLink(int fieldId, const TObjectKey& key, TStoreLinkFlags flags) {
  if (IsEmpty() || !m_structure) return false;
  const bool parentLink = HasFlag(flags, TStoreLinkFlags::ParentLink);
  const bool notify = HasFlag(flags, TStoreLinkFlags::Notify);
  // An object that owned itself would be taken out along with its own link, as RemoveLink removes
  // the tree of an owned child.
  if (parentLink && key == m_key) {
    LOG_ERR(u"Refused a parent link of object %d in table %d to itself (field %d)", m_key.objectId, m_key.tableIndex,
            fieldId);
    return false;
  }
  const TLink newLink(key, fieldId, parentLink);
  const int kind = m_structure->GetFieldKind(fieldId, true);
  // The owner and the key are copied before anything is removed, so the registry calls below do
  // not depend on what a removal leaves in this object.
  TCorvantine* owner = m_owner;
  const TObjectKey self = m_key;

  if (kind == FK_LINK) {
    void* storage = GetValue(fieldId, FK_LINK);
    if (!storage) return false;
    const TLink current = LoadStored<TLink>(storage);
    // Storing the link that is already there succeeds without marking a change or calling a
    // listener.
    if (TLink::Equals(current, newLink)) return true;
    const TObjectKey old = current.target;
    if (current.IsParent()) {
      // The former child leaves the registry with everything that it holds.
      // Through a cycle of parent links that may include this object: the
      // count keeps it alive, and an object that left the model takes no link.
      TCorObjRef keep(this);
      RemoveLink(fieldId, old, FlagIf(notify, TRemoveFlags::Notify) | TRemoveFlags::Release);
      if (IsEmpty()) return false;
    } else if (!old.IsEmpty() && owner) {
      // Ordinary links are mirrored in the registry as back-links, owning links are not. Whoever
      // overwrites an ordinary link must first take its back-link away, or the old target would
      // still count this object as pointing at it.
      owner->RemoveBackLink(self, old, current.fieldId);
    }
    StoreStored<TLink>(storage, newLink);
    SetModified();
    if (!key.IsEmpty() && !parentLink && owner) owner->AddBackLink(self, key, fieldId, true);
    MarkChanged();
    // Listeners also get the former target, which the field no longer holds. If an owning link was
    // replaced, RemoveLink has already notified them once about the emptied field.
    if (notify) NotifyFieldChanged(fieldId, &old);
    return true;
  }

  // A list takes the link at its end, with no check for duplicates. An empty key is refused,
  // except in the component field, where it keeps a slot free.
  if (kind == FK_LINKLIST && (!key.IsEmpty() || fieldId == kFieldComponentLinks)) {
    void* storage = GetValue(fieldId, FK_LINKLIST);
    if (!storage) return false;
    SetModified();
    MarkChanged();
    // A shallow look from before the append: the cache is given both the old and the new data
    // pointer and size.
    const TLinkList before = LoadStored<TLinkList>(storage);
    {
      TValueRef<TLinkList> list = ValueAsLinkList(storage);
      list->PushBack(newLink);
    }
    // A short list has no entry to keep up to date (one left from when it
    // was longer no longer matches its size and is dropped when met).
    if (owner && before.Size() + 1 >= kMinRememberedList) {
      const TLinkList after = LoadStored<TLinkList>(storage);
      owner->GetLinkedOrderCache().Added(*owner, self, fieldId, before.Data(), before.Size(), after.Data(),
                                         after.Size(), key);
    }
    if (!parentLink && !key.IsEmpty() && owner) owner->AddBackLink(self, key, fieldId, true);
    // The Lua object is dropped before the listeners run, so that a script called by one of them
    // does not get the list as it was before the append.
    ReleaseCachedLuaObject(self, fieldId);
    if (notify) NotifyFieldChanged(fieldId);
    return true;
  }
  return false;
}

bool TCorvantineObject::ClearLink(int fieldId, bool notify) {
  // An empty key goes through the same replacement path, so an owned child is removed and an
  // ordinary target loses its back-link. Lists are emptied by ClearLinks instead.
  return StoreLink(fieldId, TObjectKey(), FlagIf(notify, TStoreLinkFlags::Notify));
}

bool TCorvantineObject::RemoveLink(int fieldId, const TObjectKey& key, TRemoveFlags flags) {
  const bool notify = HasFlag(flags, TRemoveFlags::Notify);
  // An empty key is refused, so entries without a target cannot be removed this way; ClearLinks
  // erases those by hand.
  if (key.IsEmpty() || IsEmpty() || !m_structure) return false;
  const int kind = m_structure->GetFieldKind(fieldId, true);
  TCorvantine* owner = m_owner;
  const TObjectKey self = m_key;
  TObjectKey child;
  bool ownedChild = false;
  // An owned child leaves with its link (at the end); an ordinary target
  // loses its back-link.
  auto unlink = [&](const TLink& removed) {
    if (removed.IsParent()) {
      child = removed.target;
      ownedChild = true;
    } else if (owner) {
      owner->RemoveBackLink(self, key, fieldId);
    }
    SetModified();
    MarkChanged();
  };

  if (kind == FK_LINK) {
    void* storage = GetValue(fieldId, FK_LINK);
    if (!storage) return false;
    const TLink current = LoadStored<TLink>(storage);
    // The field is emptied before the child is removed, so while RemoveObjectTree runs this object
    // no longer points at it. A single link is emptied without comparing it with key, so the
    // caller passes the target that is stored, as StoreLink does.
    StoreStored<TLink>(storage, TLink());
    unlink(current);
    if (notify) NotifyFieldChanged(fieldId, &current.target);
  } else if (kind == FK_LINKLIST) {
    void* storage = GetValue(fieldId, FK_LINKLIST);
    if (!storage) return false;
    bool found = false;
    TLink erased;
    {
      TValueRef<TLinkList> list = ValueAsLinkList(storage);
      for (size_t i = 0; i < list->Size(); ++i) {
        // Only the first match goes: removing A from A, B, A leaves B, A and takes away one
        // back-link, which fits the one that StoreLink adds per entry.
        if ((*list)[i].target == key) {
          erased = (*list)[i];
          list->EraseAt(i);
          found = true;
          break;
        }
      }
    }
    if (!found) return false;
    if (owner) {
      const TLinkList after = LoadStored<TLinkList>(storage);
      // The cache is told after the view has closed, so that the shallow look shows the shortened
      // list.
      owner->GetLinkedOrderCache().Removed(self, fieldId, erased.target, after.Data(), after.Size());
    }
    unlink(erased);
    ReleaseCachedLuaObject(self, fieldId);
    if (notify) NotifyFieldChanged(fieldId);
  } else {
    return false;
  }

  // Only locals are used from here, as listeners may have let this object go. The child is looked
  // up again by its key because one of them may already have removed it.
  if (ownedChild && owner) {
    if (TCorvantineObject* object = owner->FindObject(child)) {
      owner->RemoveObjectTree(object, HasFlag(flags, TRemoveFlags::Release));
    }
  }
  return true;
}

bool TCorvantineObject::SetAnyObjectLink(int fieldId, bool notify) {
  if (IsEmpty() || !m_structure) return false;
  if (m_structure->GetFieldKind(fieldId, true) != FK_LINK) return false;
  // Clearing first lets StoreLink remove an owned child or the old back-link. It is done quietly,
  // so the listeners are not told of the state in between. The new link itself gets no back-link,
  // since it names no particular object.
  ClearLink(fieldId, false);
  void* storage = GetValue(fieldId, FK_LINK);
  if (!storage) return false;
  const TLink current = LoadStored<TLink>(storage);
  const TLink any = TLink::TLinkAny(true);
  if (TLink::Equals(current, any)) return true;
  StoreStored<TLink>(storage, any);
  SetModified();
  MarkChanged();
  if (notify) NotifyFieldChanged(fieldId, &current.target);
  return true;
}

bool TCorvantineObject::SetLinks(int fieldId, const std::vector<TCorObjRef>& references, bool notify) {
  if (IsEmpty()) return false;
  ReleaseCachedLuaObject(m_key, fieldId);
  // The references are copied first: the list may be the result of a getter
  // on objects that the clearing below removes.
  std::vector<TObjectKey> keys;
  keys.reserve(references.size());
  for (const TCorObjRef& ref : references) keys.push_back(ref.GetKey());
  ClearLinks(fieldId);
  for (const TObjectKey& key : keys) SetLink(fieldId, key, false);
  // Listeners are told after the last key is in, so they see the finished list.
  if (notify) NotifyFieldChanged(fieldId);
  return true;
}

void TCorvantineObject::ClearLinks(int fieldId) {
  if (IsEmpty() || !m_structure) return;
  void* storage = GetValue(fieldId, FK_LINKLIST);
  if (!storage) return;
  SetModified();
  MarkChanged();
  // Each pass opens the list anew and takes its first entry, because removing a child can run code
  // that changes this very list; an index or an open view would not survive that. Every pass drops
  // at least one entry, so the loop ends.
  for (;;) {
    TLink first;
    {
      TValueRef<TLinkList> list = ValueAsLinkList(storage);
      if (list->Empty()) break;
      first = (*list)[0];
    }
    // RemoveLink erases the entry and removes the child. It returns false for an owning entry with
    // an empty key, which then falls through to the erase below, so it cannot hold up the loop.
    if (first.IsParent() && RemoveLink(fieldId, first.target, TRemoveFlags::Release)) continue;
    // An ordinary entry, or a parent entry without a target.
    if (!first.IsParent() && !first.target.IsEmpty() && m_owner) m_owner->RemoveBackLink(m_key, first.target, fieldId);
    TValueRef<TLinkList> list = ValueAsLinkList(storage);
    if (!list->Empty()) list->EraseAt(0);
  }
  // Entries erased by hand were not reported to the cache one by one, so the whole entry is
  // dropped once at the end.
  if (m_owner) m_owner->GetLinkedOrderCache().Forget(m_key, fieldId);
  ReleaseCachedLuaObject(m_key, fieldId);
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

void TCorvantineObject::CopyValuesFrom(const TCorvantineObject& source, bool copyParentLinks,
                                       const std::vector<int>* fieldFilter) {
  if (&source == this || IsEmpty() || source.IsEmpty() || !m_structure || !source.m_structure) return;
  // The name is copied whatever fieldFilter says; the filter applies to the fields only.
  AssignNameIndexed(source.m_name);
  CopyFieldValues(source, copyParentLinks, fieldFilter);
}

void TCorvantineObject::AssignNameIndexed(const TUtf8Buffer& name) {
  if (m_name.Equals(name)) return;
  // The table's name index must follow, or its binary searches go astray.
  TTable* table = m_owner ? m_owner->GetTable(m_key.tableIndex) : nullptr;
  // The old position must be looked up while the object still carries its old name, since the
  // index is searched by name and key. It stays -1 if the name was not in the index.
  int position = -1;
  if (table && !table->FindNamePosition(m_name, m_key, position)) position = -1;
  m_name.Assign(name);
  if (table) table->UpdateNameIndex(this, position);
}

void TCorvantineObject::CopyFieldValues(const TCorvantineObject& source, bool copyParentLinks,
                                        const std::vector<int>* fieldFilter) {
  // Copies field by field without calling any listener. A null fieldFilter means all fields, and a
  // field that the source lacks or holds as another kind keeps its value here.
  for (int i = 0; i < m_structure->FieldCount(); ++i) {
    const TFieldDescriptor& d = m_structure->FieldAt(i);
    if (fieldFilter && std::find(fieldFilter->begin(), fieldFilter->end(), d.id) == fieldFilter->end()) continue;
    // The source may be laid out by another registry's structure.
    const TFieldDescriptor* sd = source.m_structure == m_structure ? &d : source.m_structure->FindField(d.id);
    if (!sd || sd->kind != d.kind) continue;
    uint8_t* target = FieldStorage(d);
    uint8_t* from = source.FieldStorage(*sd);
    if (!target || !from) continue;

    if (d.kind == FK_LINK) {
      const TLink sourceLink = LoadStored<TLink>(from);
      if (!copyParentLinks && sourceLink.IsParent()) continue;
      const TLink old = LoadStored<TLink>(target);
      // The old back-link goes before the new one is added. If both links name the same target,
      // the other order would remove the back-link just made.
      if (m_owner && !old.target.IsEmpty() && !old.IsParent()) m_owner->RemoveBackLink(m_key, old.target, old.fieldId);
      if (m_owner && !sourceLink.target.IsEmpty() && !sourceLink.IsParent()) {
        m_owner->AddBackLink(m_key, sourceLink.target, d.id, true);
      }
      // With copyParentLinks, source and copy name the same child for the moment; RemapLinks then
      // points the copy at its own child or drops the link.
      StoreStored<TLink>(target, sourceLink);
    } else if (d.kind == FK_LINKLIST) {
      const TLinkList sourceLinks = PeekLinks(from);
      if (!copyParentLinks && !sourceLinks.Empty() && sourceLinks[0].IsParent()) continue;
      const TLinkList oldLinks = PeekLinks(target);
      if (m_owner && !oldLinks.Empty() && !oldLinks[0].IsParent()) {
        // All old back-links go before the new ones are added, for the same reason as with single
        // links: a target found in both lists must end with its new back-link.
        for (const TLink& link : oldLinks) m_owner->RemoveBackLink(m_key, link.target, link.fieldId);
      }
      if (m_owner && !sourceLinks.Empty() && !sourceLinks[0].IsParent()) {
        for (const TLink& link : sourceLinks) {
          if (!link.target.IsEmpty()) m_owner->AddBackLink(m_key, link.target, d.id, true);
        }
      }
      {
        // This comes after both back-link loops because oldLinks is only a shallow look at the
        // list and is no longer valid once Assign has changed it.
        TValueRef<TLinkList> list = ValueAsLinkList(target);
        list->Assign(sourceLinks);
      }
      if (m_owner) m_owner->GetLinkedOrderCache().Forget(m_key, d.id);
    } else {
      CopyStoredValue(d.kind, target, from);
    }
  }
  SetModified();
  MarkChanged();
}

// Runs on an object copied as part of a batch. If A links to B and both were copied, the copy of A
// ends up pointing at the copy of B. An ordinary link to an object that was not copied still
// points at the original, provided that it exists.
void TCorvantineObject::RemapLinks() {
  if (IsEmpty() || !m_structure || !m_owner) return;
  // Points one link of field fieldId at the copy of its target, keeping the
  // back-links in step; false when the link is to be dropped.
  auto remap = [this](TLink& link, int fieldId) {
    // Empty links are kept, so free component slots do not shift.
    if (link.target.IsEmpty()) return true;
    const TObjectKey copy = m_owner->FindCopiedKey(link.target);
    if (copy.IsEmpty()) {
      // A copy never owns its source's children: an owning link to an
      // object outside the batch is dropped.
      if (m_owner->FindObject(link.target) && !link.IsParent()) return true;
      // Reached for owning links without a copy and for ordinary links whose target is gone. Only
      // the ordinary ones have a back-link to take away.
      if (!link.IsParent()) m_owner->RemoveBackLink(m_key, link.target, link.fieldId);
      return false;
    }
    if (!link.IsParent()) {
      m_owner->RemoveBackLink(m_key, link.target, link.fieldId);
      m_owner->AddBackLink(m_key, copy, fieldId, true);
    }
    link.target = copy;
    return true;
  };
  for (int i = 0; i < m_structure->FieldCount(); ++i) {
    const TFieldDescriptor& d = m_structure->FieldAt(i);
    uint8_t* storage = FieldStorage(d);
    if (!storage) continue;
    if (d.kind == FK_LINK) {
      TLink link = LoadStored<TLink>(storage);
      // A dropped single link leaves an empty one behind, whereas a dropped list entry is erased.
      StoreStored<TLink>(storage, remap(link, d.id) ? link : TLink());
    } else if (d.kind == FK_LINKLIST) {
      m_owner->GetLinkedOrderCache().Forget(m_key, d.id);
      TValueRef<TLinkList> list = ValueAsLinkList(storage);
      // The index moves on only past a kept entry, since EraseAt brings the next one to the same
      // place. For A, X, C with X dropped, j stays at 1 and meets C there.
      for (size_t j = 0; j < list->Size();) {
        if (remap((*list)[j], d.id)) {
          ++j;
        } else {
          list->EraseAt(j);
        }
      }
    }
  }
}
