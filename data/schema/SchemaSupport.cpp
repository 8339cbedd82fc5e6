// CreateChild: a new object under a parent, as the schema's hooks and
// operations make them.
#include "data/schema/SchemaSupport.h"

#include "data/TCorvantine.h"

namespace schema_detail {

TCorObjRef CreateChild(const TCorObjRef& parent, int tableIndex, int fieldId) {
  TCorvantine* registry = parent.GetOwner();
  if (registry == nullptr) {
    return TCorObjRef();
  }
  return registry->CreateObject(tableIndex, parent, fieldId, false);
}

}  // namespace schema_detail
