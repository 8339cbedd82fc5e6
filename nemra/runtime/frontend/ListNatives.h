// Natives of engine-object wrappers (a CorObj: the script object header,
// then one TCorObjRef), of link lists (CorLinks), of the table collections
// (the static members of "Characters", "Scenes", ...; the table index is the
// implicit last argument) and the removal from handler lists.
#pragma once

#include <cstdint>

extern "C" {
// False when b is null; else whether the two references are equal
// (TCorObjRef::Equals). A null a equals only null.
uint8_t CorObjEq(void* a, void* b);
// True when exactly one side is null, false when both are; else whether the
// references differ.
uint8_t CorObjNeq(void* a, void* b);

// CorLinks: the wrapper of element i (null outside the list), of the first
// element whose name has exactly the bytes of the string, the length,
// the removal of the first element equal to the item (a live list is
// written back either way), and a new array of the elements' wrappers.
void* CorLinksIndex(void* list, int32_t i);
void* CorLinksIndexByName(void* list, const void* name);
int32_t CorLinksLen(void* list);
void CorLinksRemove(void* list, void* item);
void* CorLinksToArray(void* list);

// The collections: a new uncached wrapper (native CorObj table) of the
// table's object at a position or of a name; null when there is none.
void* TableIndex(int32_t i, int32_t tableIndex);
void* TableIndexByName(const void* name, int32_t tableIndex);
int32_t TableLen(int32_t tableIndex);
// The game object's wrapper; the wrapper of the object a CorObjPtr points at.
void* CorGetGame();
void* CorObjPtrGetObj(void* pointer);

// "-=" of EventHandler, IEventHandler and IIEventHandler: every entry of
// the handler's class whose first word after the header equals the
// handler's loses the list's reference and goes. Of the text hook lists:
// every entry that is the object itself. A null handler removes nothing.
void HandlerListSubAssign(void* value, void* handler);
void HookListSubAssign(void* value, void* hook);
}
