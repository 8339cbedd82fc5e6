// What a character carries: the link list CharacterItems, in the order the
// items were added, each object at most once. Writes notify the character's
// listeners.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"

// False, changing nothing, when the item is already carried. With scroll set,
// the character's item interfaces scroll forward so that the new last item is
// inside their window.
bool CharacterAddItem(const TCorObjRef& character, const TCorObjRef& item, bool scroll);
// Appends every object not yet carried (repeats in the list included once),
// writing the list once; no scrolling.
void CharacterAddItems(const TCorObjRef& character, const std::vector<TCorObjRef>& items);
bool CharacterHasItem(const TCorObjRef& character, const TCorObjRef& item);
// False when the item is not carried; the others keep their order.
bool CharacterRemoveItem(const TCorObjRef& character, const TCorObjRef& item);
