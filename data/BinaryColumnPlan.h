// The columns of one "CBIN" table section placed once for the objects a
// project file makes, so that each object's values go straight into its
// inline storage, and the registration of the links a load reads.
#pragma once

#include <cstdint>
#include <vector>

#include "files/BinaryStream.h"

class TCorvantine;
class TCorvantineObject;
struct TFieldDescriptor;

// Registers a link field's value read for object: a parent link as a pending
// parent, any other link to an object as a back-link. Nothing for other kinds
// or a null storage.
void RegisterLoadedLinks(TCorvantine& registry, TCorvantineObject* object, const TFieldDescriptor& d,
                         uint8_t* storage);

// Each step reads one column, or a run of fixed-size columns whose stored
// bytes are their packed storage (ints, floats, points and rects on a
// little-endian host), into an object's inline storage. It reads what
// ReadBinaryFieldValue reads column by column, to the same values: a run
// that does not fit in the rest of the data, and every kind without a step
// of its own, goes through ReadBinaryFieldValue, so a short read fails at the
// plain path's position too. Only for objects with no values to take back
// (no back-links to remove before the read).
class TBinaryColumnPlan {
 public:
  // False when some column cannot be placed in the inline storage (an extra
  // field, no offset, an invalid kind): such a section takes the plain path.
  bool Build(const std::vector<const TFieldDescriptor*>& columns);
  // The inline storage an object needs for the plan.
  uint64_t StorageEnd() const { return m_end; }
  // One object's values at the cursor into base (object's inline storage,
  // holding StorageEnd() bytes); the links read are registered when registry
  // is given. False when the data ends early (nothing logged).
  bool Read(TBinaryReader& reader, TCorvantine* registry, TCorvantineObject* object, uint8_t* base) const;

 private:
  enum class TOp : uint8_t { Raw, Bool, String, Link, LinkList, Other };
  struct TStep {
    TOp op;
    uint32_t column;       // the first column of the step
    uint32_t columnCount;  // more than one for a run of fixed-size columns
    uint32_t offset;       // in the inline storage
    uint32_t bytes;        // a run's stored (and packed) bytes
    int32_t fieldId;       // the first column's field
  };

  static TOp OpOf(int kind);
  bool ReadPlainly(TBinaryReader& reader, TCorvantine* registry, TCorvantineObject* object, const TStep& step) const;

  const std::vector<const TFieldDescriptor*>* m_columns = nullptr;
  std::vector<TStep> m_steps;
  uint64_t m_end = 0;
};
