// Putting the objects a savegame made again back under their parents.
#include "data/RestoredObjects.h"

#include "data/FieldValue.h"
#include "data/TCorvantine.h"
#include "data/TCorvantineObject.h"
#include "data/TTableStructure.h"
#include "data/hooks/LuaHooks.h"

namespace {

// Whether field of object holds a link to key.
bool HoldsLinkTo(const TCorvantineObject& object, int fieldId, const TObjectKey& key) {
  const TTableStructure* structure = object.GetStructure();
  const TFieldDescriptor* d = structure ? structure->FindField(fieldId) : nullptr;
  uint8_t* storage = d ? object.FieldStorage(*d) : nullptr;
  if (!storage) return false;
  if (d->kind == FK_LINK) return LoadStored<TLink>(storage).target == key;
  if (d->kind != FK_LINKLIST) return false;
  TValueRef<TLinkList> list = ValueAsLinkList(storage);
  for (const TLink& link : *list) {
    if (link.target == key) return true;
  }
  return false;
}

// Takes the parent link to key out of field of object, leaving the object
// that it names where it is.
void DropParentLink(TCorvantineObject& object, int fieldId, const TObjectKey& key) {
  const TTableStructure* structure = object.GetStructure();
  const TFieldDescriptor* d = structure ? structure->FindField(fieldId) : nullptr;
  uint8_t* storage = d ? object.FieldStorage(*d) : nullptr;
  if (!storage) return;
  if (d->kind == FK_LINK) {
    const TLink link = LoadStored<TLink>(storage);
    if (link.IsParent() && link.target == key) StoreStored<TLink>(storage, TLink());
  } else if (d->kind == FK_LINKLIST) {
    TValueRef<TLinkList> list = ValueAsLinkList(storage);
    for (size_t i = 0; i < list->Size(); ++i) {
      if ((*list)[i].IsParent() && (*list)[i].target == key) {
        list->EraseAt(i);
        break;
      }
    }
    ReleaseCachedLuaObject(object.GetKey(), fieldId);
  }
}

}  // namespace

// A restored object whose parent is game data (a list of the game object,
// an action of the game's own) is entered in that parent's field again,
// where the game data does not have it.
void ReturnRestoredObjectsToParents(TCorvantine& registry, const std::vector<TRestoredObject>& restored) {
  for (const TRestoredObject& entry : restored) {
    TCorvantineObject* object = entry.object.Get();
    if (!object || object->IsEmpty()) continue;
    const TObjectKey key = object->GetKey();
    const bool moved = !entry.formerParent.IsEmpty() &&
                       (entry.formerParent != entry.parent || entry.formerParentField != entry.parentField);
    if (moved) {
      if (TCorvantineObject* former = registry.FindObject(entry.formerParent)) {
        DropParentLink(*former, entry.formerParentField, key);
      }
    }
    TCorvantineObject* parent = registry.FindObject(entry.parent);
    if (!parent || parent == object || parent->IsEmpty()) continue;
    if (HoldsLinkTo(*parent, entry.parentField, key)) continue;
    parent->SetOwnedLink(entry.parentField, key, false);
    // Entering it may have made it empty (a cycle of parents refused); the
    // parent key stays as saved otherwise.
    if (!object->IsEmpty()) {
      object->SetParentKey(entry.parent);
      object->SetParentFieldId(entry.parentField);
    }
  }
}
