// The process-wide seams through which a subsystem or a test puts in a part
// of its own (the hook slots, the Install.../Set... functions of clocks,
// openers, observers and the process-wide objects). Each seam registers a
// probe of its state, so a test runner can tell a test that left one
// changed. A state is 0 at the seam's default.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TSeamProbe = uint64_t (*)();

// Registers during static initialisation (a namespace-scope initialiser of
// the seam's own file); the name says what the seam is.
bool RegisterSeam(const char* name, TSeamProbe probe);

struct TSeamState {
  std::string name;
  uint64_t state = 0;
};
// Every registered seam's state, in registration order.
std::vector<TSeamState> ReadSeams();

// The state of a pointer seam: its value, 0 for null (the default).
template <class T>
uint64_t PointerSeamState(T* pointer) {
  return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}
