// Run-time libraries through the system loader (dlopen, dlsym, dlclose)
// and their file names on this platform.
#include "base/DynamicLibrary.h"

#include <dlfcn.h>

#include <string>

#include "base/Log.h"
#include "base/platform/NativePath.h"

WString MakeLibraryFileName(const WString& baseName) {
  return u"lib" + baseName + u".so";
}

bool LoadDynamicLibrary(TLibraryHandle& handle, const WString& path, int flags) {
  handle = nullptr;
  if (path.empty()) return false;
  const bool hasFolder = path.find(u'\\') != WString::npos || path.find(u'/') != WString::npos;
  const std::string native = hasFolder ? ToNativePath(path) : WStringToUtf8(path);
  int mode = RTLD_NOW | RTLD_LOCAL;
  if (flags & kLibraryAlreadyLoaded) mode |= RTLD_NOLOAD;
  handle = ::dlopen(native.c_str(), mode);
  if (!handle) {
    const char* why = ::dlerror();
    LOG_TRACE(u"Library %s not loaded: %s", path, Utf8StdStringToWString(why ? why : "unknown"));
    return false;
  }
  return true;
}

TLibraryFunction GetLibrarySymbol(TLibraryHandle handle, const WString& name, bool* found) {
  TLibraryFunction function = nullptr;
  if (handle) {
    ::dlerror();
    void* address = ::dlsym(handle, WStringToUtf8(name).c_str());
    // A symbol may legitimately be null; dlerror tells a missing one apart.
    bool missing = ::dlerror() != nullptr;
    if (!missing) function = reinterpret_cast<TLibraryFunction>(address);
    if (found) *found = !missing && address != nullptr;
  } else if (found) {
    *found = false;
  }
  return function;
}

TLibraryFunction GetLibrarySymbol(TLibraryHandle handle, const WString& name) {
  return GetLibrarySymbol(handle, name, nullptr);
}

int FreeDynamicLibrary(TLibraryHandle handle) {
  if (!handle) return -1;
  return ::dlclose(handle);
}
