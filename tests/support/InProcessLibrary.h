// Test helper: a stand-in library ("d3d11.dll", "d3d9.dll") registered in
// the process's module table for the guard's scope, so that the code under
// test loads it by name and finds its entry points; unregistered at the end.
#pragma once

#include <utility>
#include <vector>

#include "base/DynamicLibrary.h"

class TScopedInProcessLibrary {
 public:
  TScopedInProcessLibrary(WString name, const std::vector<TInProcessSymbol>& symbols) : m_name(std::move(name)) {
    RegisterInProcessLibrary(m_name, symbols);
  }
  ~TScopedInProcessLibrary() { UnregisterInProcessLibrary(m_name); }
  TScopedInProcessLibrary(const TScopedInProcessLibrary&) = delete;
  TScopedInProcessLibrary& operator=(const TScopedInProcessLibrary&) = delete;

 private:
  WString m_name;
};

// A symbol entry of a function of any signature.
template <class F>
TInProcessSymbol InProcessSymbol(const WString& name, F* function) {
  return {name, reinterpret_cast<TLibraryFunction>(function)};
}
