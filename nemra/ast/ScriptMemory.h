// Loads and stores of values inside script memory (objects, boxes, method
// tables, type records, string values), which generated code lays out
// packed: any address, any alignment, the machine's own byte order.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>

template <class T>
T LoadAt(const void* base, ptrdiff_t offset) {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(base) + offset, sizeof(T));
  return value;
}

template <class T>
void StoreAt(void* base, ptrdiff_t offset, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  std::memcpy(static_cast<unsigned char*>(base) + offset, &value, sizeof(T));
}
