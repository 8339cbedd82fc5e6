// Run-time libraries through the system loader (dlopen, dlsym, dlclose),
// their file names on this platform, and the table of modules built into the
// player that stand in for libraries of those names.
#include "base/DynamicLibrary.h"

#include <dlfcn.h>

#include <deque>
#include <string>

#include "base/Mutex.h"
#include "base/Paths.h"
#include "base/platform/NativePath.h"

namespace {

// A record's address is the module's handle, so records are never freed;
// unregistering empties the symbols of its record.
struct TInProcessModule {
  WString name;
  // Tells a live module from one that was unregistered, whose record stays in the table under its
  // name.
  bool registered = false;
  std::vector<TInProcessSymbol> symbols;
};

struct TInProcessTable {
  TMutex mutex;
  // A deque keeps the addresses of its elements when it grows at the end; a vector would move them
  // and break the handles already given out.
  std::deque<TInProcessModule> modules;
};

TInProcessTable& InProcessTable() {
  static TInProcessTable table;
  return table;
}

// The caller holds the table's mutex.
TInProcessModule* FindModuleByName(TInProcessTable& table, const WString& name) {
  for (TInProcessModule& module : table.modules) {
    // Unregistered records are found too, so a caller that wants a live module has to test
    // registered itself.
    if (WStringCompareNoCase(module.name, name) == 0) return &module;
  }
  return nullptr;
}

TInProcessModule* FindModuleByHandle(TInProcessTable& table, TLibraryHandle handle) {
  for (TInProcessModule& module : table.modules) {
    // The handle is only compared, not dereferenced, so a handle from the system loader can be
    // passed here and simply matches nothing.
    if (static_cast<void*>(&module) == handle) return &module;
  }
  return nullptr;
}

}  // namespace

void RegisterInProcessLibrary(const WString& name, const std::vector<TInProcessSymbol>& symbols) {
  TInProcessTable& table = InProcessTable();
  TMutexLocker lock(table.mutex);
  TInProcessModule* module = FindModuleByName(table, name);
  // A name that comes back reuses its old record, so handles given out before it was unregistered
  // find the new symbols.
  if (!module) {
    table.modules.emplace_back();
    module = &table.modules.back();
    module->name = name;
  }
  module->registered = true;
  module->symbols = symbols;
}

void UnregisterInProcessLibrary(const WString& name) {
  TInProcessTable& table = InProcessTable();
  TMutexLocker lock(table.mutex);
  if (TInProcessModule* module = FindModuleByName(table, name)) {
    module->registered = false;
    module->symbols.clear();
  }
}

WString MakeLibraryFileName(const WString& baseName) {
  return u"lib" + baseName + u".so";
}

namespace {
thread_local WString t_lastLoadError;
}  // namespace

WString LastDynamicLibraryError() { return t_lastLoadError; }

bool LoadDynamicLibrary(TLibraryHandle& handle, const WString& path, int flags) {
  handle = nullptr;
  t_lastLoadError.clear();
  if (path.empty()) {
    t_lastLoadError = u"no library named";
    return false;
  }
  {
    TInProcessTable& table = InProcessTable();
    TMutexLocker lock(table.mutex);
    // Built-in modules come before the loader. The whole path is compared, so a module registered
    // as "libx.so" does not answer for "folder/libx.so".
    TInProcessModule* module = FindModuleByName(table, path);
    if (module && module->registered) {
      handle = module;
      return true;
    }
  }
  // dlopen searches the usual folders only for a name without a slash, so a bare name is just
  // converted to UTF-8 and kept free of any folder.
  const bool hasFolder = path.find(u'\\') != WString::npos || path.find(u'/') != WString::npos;
  const std::string native = hasFolder ? ToNativePath(path) : WStringToUtf8(path);
  // RTLD_NOW resolves the library's undefined symbols at once, so a missing one fails here and not
  // at a later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
  int mode = RTLD_NOW | RTLD_LOCAL;
  // The default flags value 2 does not contain 0x40, so it loads normally. With RTLD_NOLOAD a
  // library that is present still gains a reference, and the caller still has to free the handle.
  if (flags & kLibraryAlreadyLoaded) mode |= RTLD_NOLOAD;
  handle = ::dlopen(native.c_str(), mode);
  if (!handle) {
    const char* why = ::dlerror();
    t_lastLoadError = Utf8StdStringToWString(why ? why : "unknown");
    return false;
  }
  return true;
}

TLibraryFunction GetLibrarySymbol(TLibraryHandle handle, const WString& name, bool* found) {
  TLibraryFunction function = nullptr;
  {
    TInProcessTable& table = InProcessTable();
    TMutexLocker lock(table.mutex);
    // A module's handle has to be answered here even when the name is unknown, because dlsym would
    // take the record's address for a handle of its own.
    if (const TInProcessModule* module = handle ? FindModuleByHandle(table, handle) : nullptr) {
      for (const TInProcessSymbol& symbol : module->symbols) {
        if (symbol.name == name) {
          function = symbol.function;
          break;
        }
      }
      if (found) *found = function != nullptr;
      return function;
    }
  }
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
  {
    TInProcessTable& table = InProcessTable();
    TMutexLocker lock(table.mutex);
    // The record stays in the table, so freeing a module's handle changes nothing and may be
    // repeated; the address must not reach dlclose.
    if (FindModuleByHandle(table, handle)) return 0;
  }
  return ::dlclose(handle);
}
