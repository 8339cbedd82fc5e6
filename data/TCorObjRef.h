// The counted handle through which the engine holds game-data objects. While
// set it owns one count of its object; every object operation is forwarded
// with a fixed answer for the null handle, so callers never test for null.
// Counting is atomic (handles may be copied and dropped on any thread); the
// forwarded operations belong to the game-logic thread.
#pragma once

#include <type_traits>
#include <vector>

#include "data/TCorvantineObject.h"

class TCorObjRef {
 public:
  TCorObjRef() = default;
  TCorObjRef(const TCorObjRef& other);
  TCorObjRef(TCorObjRef&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
  // Takes a count of the object; null gives the empty handle.
  explicit TCorObjRef(TCorvantineObject* object);
  ~TCorObjRef();
  TCorObjRef& operator=(const TCorObjRef& other);
  TCorObjRef& operator=(TCorObjRef&& other) noexcept;

  // Gives up the old count, then takes one of the new object (none for null).
  void Assign(TCorvantineObject* object);
  void Reset();
  TCorvantineObject* Get() const { return m_object; }
  // The raw pointer with one new count for the caller (null when empty).
  TCorvantineObject* AddRefObject() const;
  explicit operator bool() const { return m_object != nullptr; }

  bool Equals(const TCorObjRef& other) const;
  bool EqualsObject(const TCorvantineObject& object) const;
  // Null or a removed object (objectId -1).
  bool IsEmpty() const { return !m_object || m_object->IsEmpty(); }
  const TObjectKey& GetKey() const;

  bool GetBool(int fieldId) const;
  int GetInt(int fieldId) const;
  // An int field read into its value type, an enum class over int32_t
  // (data/schema/SchemaValues.h); a number without a name stays as it is.
  template <class E>
  requires std::is_enum_v<E> E GetIntAs(int fieldId)
  const { return static_cast<E>(GetInt(fieldId)); }
  float GetFloat(int fieldId) const;
  WString GetStringW(int fieldId) const;
  TUtf8Buffer GetStr(int fieldId) const;
  WString GetPath(int fieldId) const;
  TPoint GetPoint(int fieldId) const;
  TRect GetRect(int fieldId) const;
  TSprite GetSprite(int fieldId) const;
  int GetBools(int fieldId, std::vector<bool>& out) const;
  int GetInts(int fieldId, std::vector<int>& out) const;
  int GetFloats(int fieldId, std::vector<float>& out) const;
  int GetPoints(int fieldId, std::vector<TPoint>& out) const;
  int GetRects(int fieldId, std::vector<TRect>& out) const;
  int GetStrings(int fieldId, std::vector<TUtf8Buffer>& out) const;
  int GetPaths(int fieldId, std::vector<TUtf8Buffer>& out) const;
  int GetSprites(int fieldId, std::vector<TSprite>& out) const;
  int CopyTexts(int fieldId, std::vector<TTextEntry>& out) const;
  int GetPathList(int fieldId, const TUtf8Buffer*& out) const;
  int GetTexts(int fieldId, const TTextEntry*& out) const;
  int GetListCount(int fieldId) const;
  int GetFieldKind(int fieldId) const;
  int GetLinkTable(int fieldId) const;
  // Empty also when the link has no target.
  TCorObjRef GetLink(int fieldId) const;
  bool GetLinks(int fieldId, TLinkOrder order, std::vector<TCorObjRef>& out) const;
  bool GetSortedLinks(int fieldId, std::vector<TCorObjRef>& out) const;
  void GetChildren(std::vector<TCorObjRef>& out) const;
  bool FindLinkedByName(const WString& name, int fieldId, TCorObjRef& out) const;
  bool FindLinkedByNameNoCase(const WString& name, int fieldId, TCorObjRef& out) const;
  int GetMaxLinkedOrder(int fieldId) const;
  TCorObjRef GetParent() const;
  int GetParentField() const;
  int GetOrder() const;
  int GetLastModified() const;
  const TUtf8Buffer& GetNameBuffer() const;
  WString GetName(int count = 0) const;
  TCorvantine* GetOwner() const;
  int64_t GetMemorySize() const;
  bool IsAnyObject() const;

  bool SetBool(int fieldId, bool value, int setMode = kSetAlways);
  bool SetInt(int fieldId, int value, int setMode = kSetAlways);
  // The stored number of a value type's value.
  template <class E>
  requires std::is_enum_v<E>
  bool SetInt(int fieldId, E value, int setMode = kSetAlways) {
    return SetInt(fieldId, static_cast<int>(value), setMode);
  }
  bool SetFloat(int fieldId, float value, int setMode = kSetAlways);
  bool SetString(int fieldId, const WString& value, int setMode = kSetAlways);
  bool SetStringBuffer(int fieldId, const TUtf8Buffer& value, int setMode = kSetAlways);
  bool SetPath(int fieldId, const WString& value, int setMode = kSetAlways);
  bool SetPoint(int fieldId, const TPoint& value, int setMode = kSetAlways);
  bool SetRect(int fieldId, const TRect& value, int setMode = kSetAlways);
  bool SetSprite(int fieldId, const TSprite& value, int setMode = kSetAlways);
  bool SetBools(int fieldId, const std::vector<bool>& value, int setMode = kSetAlways);
  bool SetInts(int fieldId, const std::vector<int>& value, int setMode = kSetAlways);
  bool SetFloats(int fieldId, const std::vector<float>& value, int setMode = kSetAlways);
  bool SetPoints(int fieldId, const std::vector<TPoint>& value, int setMode = kSetAlways);
  bool SetRects(int fieldId, const std::vector<TRect>& value, int setMode = kSetAlways);
  bool SetStrings(int fieldId, const std::vector<TUtf8Buffer>& value, int setMode = kSetAlways);
  bool SetPaths(int fieldId, const std::vector<TUtf8Buffer>& value, int setMode = kSetAlways);
  bool SetSprites(int fieldId, const std::vector<TSprite>& value, int setMode = kSetAlways);
  bool SetTexts(int fieldId, const std::vector<TTextEntry>& value, int setMode = kSetAlways);
  bool SetLinks(int fieldId, const std::vector<TCorObjRef>& references, bool notify);
  bool SetLink(int fieldId, const TCorObjRef& other, bool notify);
  bool ClearLink(int fieldId, bool notify);
  bool SetAnyObjectLink(int fieldId, bool notify);
  bool RemoveLink(int fieldId, const TObjectKey& key, bool notify);
  bool SetName(const TUtf8Buffer& name);
  void SetTemporary(bool temporary);
  void SetParentKey(const TObjectKey& key);
  void SetLastModified(int value);
  void StampLastModified();
  void NotifyFieldChanged(int fieldId, const TObjectKey* key = nullptr);
  void AttachRuntimeObject(TEventHandlerInterface* listener, bool scriptListener);
  void DetachRuntimeObject(TEventHandlerInterface* listener);
  bool Move(TMoveKind kind);
  void CopyFrom(const TCorObjRef& other, bool withName, const std::vector<int>* fieldFilter = nullptr);
  // Removes the object from its table and parent; consumes this handle's own
  // count, and the handle becomes null.
  void RemoveObject();

 private:
  TCorvantineObject* m_object = nullptr;
};

// Reference lists take and give up counts exactly as the handle does.
void ObjRefVectorAssign(std::vector<TCorObjRef>& target, const std::vector<TCorObjRef>& source);
// Nothing is appended for an empty handle unless allowEmpty is true.
void ObjRefVectorPushRef(std::vector<TCorObjRef>& list, const TCorObjRef& ref, bool allowEmpty);
// A null object is ignored.
void ObjRefVectorPushObject(std::vector<TCorObjRef>& list, TCorvantineObject* object);
void ObjRefVectorErase(std::vector<TCorObjRef>& list, size_t position);
void ObjRefVectorPopBack(std::vector<TCorObjRef>& list);
void ObjRefVectorClear(std::vector<TCorObjRef>& list);
TCorObjRef& ObjRefVectorAt(std::vector<TCorObjRef>& list, size_t position);
// The index of the referenced object in a list that settings texts store
// references by (its key, or a handle equal to it), appended when new; -1
// for an empty reference, which is never appended.
int FindOrAddObjectRef(const TCorObjRef& reference, std::vector<TObjectKey>& keys);
int FindOrAddObjectRef(const TCorObjRef& reference, std::vector<TCorObjRef>& references);
