// Entity ids and checked handles. An id is what scripts and savegames see
// (u32 from 0, the most recently freed reused first); a handle is the id
// with the serial the registry gave it, so a holder that outlives its entity
// finds nothing instead of the next entity on that id.
#pragma once

#include <cstdint>

// No entity: no parent, no owner, not found.
inline constexpr uint32_t kNoEntity = 0xFFFFFFFFu;

// Resolved through TEntityRegistry::Resolve / IsAlive. The default handle
// names nothing.
struct TEntityHandle {
  uint32_t id = kNoEntity;
  uint32_t serial = 0;

  friend bool operator==(const TEntityHandle&, const TEntityHandle&) = default;
};
