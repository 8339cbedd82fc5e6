// Small helpers shared by the schema's hook and operation files.
#pragma once

#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"

namespace schema_detail {

// A new object of the table, owned by parent through fieldId (appended to a
// link list, or held by a link). The child's creation hook runs, its
// runtime-reset hook does not. Empty when parent has no registry.
TCorObjRef CreateChild(const TCorObjRef& parent, int tableIndex, int fieldId);

// The table index of an object, -2 for an empty reference.
inline int TableOf(const TCorObjRef& ref) { return ref.IsEmpty() ? -2 : ref.GetKey().tableIndex; }

}  // namespace schema_detail
