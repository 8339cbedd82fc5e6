// Small operations on actions, action parts and values that the action-part
// interpreter, the scene runtime and the upgrade call.
#pragma once

#include "data/TCorObjRef.h"

// Stores min + (r mod d) in ValueInt, r drawn from the engine generator and
// d = max - min + 1 (1 when that is 0 or would not fit).
void SetRandomValue(const TCorObjRef& value, int min, int max);
// The action-part commands that open an if-block (5 is else, 6 ends a block).
bool IsIfActionPart(int command);
// The execution types the object interaction code treats as listed.
bool IsListedExecutionType(int executionType);
