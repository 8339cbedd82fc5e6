// Script behaviours made from component data: a Components row of type 8
// names a compiled Nemra class in its JSON ("sh") and gives its constructor's
// parameters by name; the owner's script object and (for an entity's
// component) the entity id come first. JSON here is written with single
// quotes, which become double quotes before parsing.
#pragma once

#include <cstdint>
#include <vector>

#include <rapidjson/document.h>

#include "base/Geometry.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"

class TCorObjRef;

// The new behaviour, or empty: for malformed JSON, a row of another type, a
// missing or non-string "sh", a class that is not compiled, or a constructor
// that failed under the script guard. entity: the owner's entity (a value
// the script keeps as an id), or kNoEntity for a game-level component.
TScriptRef CreateComponentBehaviour(const TCorObjRef& owner, const TCorObjRef& row, uint32_t entity);
// The owner's end: the list is emptied, then each behaviour's destroy
// operation (slot) runs under the guard and its reference goes, one
// behaviour after the other.
void DestroyBehaviours(std::vector<TScriptRef>& behaviours, int destroySlot);
// The members "x" and "y", each a number truncated to int; 0 for a missing or
// non-number member or a value that is no object.
TPoint JsonToPoint(const rapidjson::Value& value);
