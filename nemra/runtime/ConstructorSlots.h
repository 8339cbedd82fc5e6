// The argument slots of a compiled constructor call and what they point at
// until the call is over: the runtime's plain values (strings, points; freed
// with FreeValue) and counted script objects (wrappers, arrays; held as
// TScriptRef). Both the component behaviours and the plug-ins fill one.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "data/hooks/ScriptRef.h"
#include "nemra/runtime/NemraRuntimeHooks.h"

class TConstructorSlots {
 public:
  explicit TConstructorSlots(size_t count) : m_bits(count, 0), m_values(count, nullptr) {}
  TConstructorSlots(const TConstructorSlots&) = delete;
  TConstructorSlots& operator=(const TConstructorSlots&) = delete;
  // The values go back to the runtime; the objects' references go with the
  // slots.
  ~TConstructorSlots() {
    for (void* value : m_values) {
      if (value) GetNemraRuntimeHooks().FreeValue(value);
    }
  }

  void Put(size_t i, uint64_t bits) { m_bits[i] = bits; }
  // A value of the runtime, freed after the call (null: an empty slot).
  void PutValue(size_t i, void* value) {
    m_bits[i] = reinterpret_cast<uintptr_t>(value);
    m_values[i] = value;
  }
  void PutObject(size_t i, TScriptRef object) {
    m_bits[i] = reinterpret_cast<uintptr_t>(object.Get());
    m_objects.push_back(std::move(object));
  }
  int Count() const { return static_cast<int>(m_bits.size()); }
  uint64_t* Data() { return m_bits.data(); }

 private:
  std::vector<uint64_t> m_bits;
  std::vector<void*> m_values;
  std::vector<TScriptRef> m_objects;
};
