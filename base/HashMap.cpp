// The bucket of a name in the name-keyed hash maps (the shared 64-bit
// name hash, up to a zero byte); the maps are templates in the header.
#include "base/HashMap.h"

#include "base/Hash.h"

uint32_t NameBucket(std::string_view name, uint32_t bucketCount) {
  assert(bucketCount > 0);
  // The hash stops at a zero byte, as it does over C strings.
  const size_t zero = name.find('\0');
  if (zero != std::string_view::npos) {
    name = name.substr(0, zero);
  }
  return (uint32_t)(NameHash64(name) % bucketCount);
}
