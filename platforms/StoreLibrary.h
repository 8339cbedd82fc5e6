// The library loading that the three store wrappers share: the platform's
// library is looked for in the program's folder by its Linux file name,
// loaded by its full path when it is there, and its entry points looked up.
#pragma once

#include "base/DynamicLibrary.h"
#include "base/WString.h"

class TStoreLibrary {
 public:
  TStoreLibrary() = default;
  TStoreLibrary(const TStoreLibrary&) = delete;
  TStoreLibrary& operator=(const TStoreLibrary&) = delete;

  // Nothing is logged when the file is missing; "Unable to load dll: %s"
  // (an error) when it is there but does not load; loadedMessage (info) when
  // it loaded. True when loaded.
  bool Load(const char16_t* baseName, const char16_t* linuxFile, const char16_t* loadedMessage);
  bool IsLoaded() const { return m_handle != nullptr; }
  // The full path that was tried, for messages.
  const WString& GetPath() const { return m_path; }

  // The entry point, or null when the library (or the name) is missing.
  TLibraryFunction Find(const WString& name) const;
  template <class F>
  bool Resolve(F& function, const WString& name) const {
    function = reinterpret_cast<F>(Find(name));
    return function != nullptr;
  }

  // Forgets the handle; the library stays in the process.
  void Keep() { m_handle = nullptr; }
  // Unloads the library.
  void Unload();

 private:
  WString m_path;
  TLibraryHandle m_handle = nullptr;
};
