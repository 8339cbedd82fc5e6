// What a savegame's readers do with the objects the game had made while it
// ran once they are made again: each is entered in its parent's field where
// that parent (game data, or another such object) does not hold it, and an
// object filled again leaves a former parent that is no more its own.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"
#include "data/TObjectKey.h"

class TCorvantine;

// One object made again from a savegame: its parent and parent field as
// saved, and, for an object that was there already and was filled again,
// the parent it had before. The handle keeps it while a parent's link put
// back may let it go.
struct TRestoredObject {
  TCorObjRef object;
  TObjectKey parent;
  int parentField = -1;
  TObjectKey formerParent;
  int formerParentField = -1;
};

// After the savegame's sections have been read.
void ReturnRestoredObjectsToParents(TCorvantine& registry, const std::vector<TRestoredObject>& restored);
