// Script behaviours made from component data: a Components row of type 8
// names a compiled Nemra class in its JSON ("sh") and gives its constructor's
// parameters by name; the owner's script object and (for an entity's
// component) the entity id come first. JSON here is written with single
// quotes, which become double quotes before parsing.
#pragma once

#include <cstdint>

#include <rapidjson/document.h>

#include "base/Geometry.h"
#include "data/schema/SchemaValues.h"

class TCorObjRef;

// The new behaviour (a script object the caller owns) or null: for malformed
// JSON, a row of another type, a missing or non-string "sh", a class that is
// not compiled, or a constructor that failed under the script guard.
// entity: the owner's entity, or kNoEntity for a game-level component.
void* CreateComponentBehaviour(const TCorObjRef& owner, const TCorObjRef& row, uint32_t entity);
// The members "x" and "y", each a number truncated to int; 0 for a missing or
// non-number member or a value that is no object.
TPoint JsonToPoint(const rapidjson::Value& value);
