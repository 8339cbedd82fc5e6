// Small operations on actions, action parts and values that the action-part
// interpreter, the scene runtime and the upgrade call.
#pragma once

#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"

// Stores min + (r mod d) in ValueInt, r drawn from the engine generator and
// d = max - min + 1 (1 when that is 0 or would not fit).
void SetRandomValue(const TCorObjRef& value, int min, int max);
// The action-part commands that open an if-block (Else and Endif are the
// block's other parts).
bool IsIfActionPart(TActionCommand command);
// The execution types the object interaction code treats as listed: those
// that run at once when requested.
bool IsListedExecutionType(TExecutionType executionType);
