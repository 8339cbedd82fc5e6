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

#define CORV_FIELD_GET(Type, Name, NullAnswer) Type Name(int fieldId) const;
#define CORV_FIELD_GET_LIST(Name, Out) int Name(int fieldId, Out out) const;
#define CORV_FIELD_SET(Name, Value) bool Name(int fieldId, Value value, int setMode = kSetAlways);
#include "data/TypedFieldAccessors.def"

  // An int field read into its value type, an enum class over int32_t
  // (data/schema/SchemaValues.h); a number without a name stays as it is.
  template <class E>
  requires std::is_enum_v<E> E GetIntAs(int fieldId)
  const { return static_cast<E>(GetInt(fieldId)); }
  // The stored number of a value type's value.
  template <class E>
  requires std::is_enum_v<E>
  bool SetInt(int fieldId, E value, int setMode = kSetAlways) {
    return SetInt(fieldId, static_cast<int>(value), setMode);
  }

  // Empty also when the link has no target.
  TCorObjRef GetLink(int fieldId) const;
  bool GetLinks(int fieldId, TLinkOrder order, std::vector<TCorObjRef>& out) const;
  bool GetSortedLinks(int fieldId, std::vector<TCorObjRef>& out) const;
  void GetChildren(std::vector<TCorObjRef>& out) const;
  bool FindLinkedByName(const WString& name, int fieldId, TCorObjRef& out) const;
  bool FindLinkedByNameNoCase(const WString& name, int fieldId, TCorObjRef& out) const;
  TCorObjRef GetParent() const;
  int GetParentField() const;
  int GetOrder() const;
  int GetLastModified() const;
  const TUtf8Buffer& GetNameBuffer() const;
  WString GetName(int count = 0) const;
  TCorvantine* GetOwner() const;
  int64_t GetMemorySize() const;
  bool IsAnyObject() const;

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
