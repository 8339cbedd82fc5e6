// The binder of the libraries bound at their first call (base/LazyBinding.h).
#include "base/LazyBinding.h"

#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "base/Log.h"
#include "base/WString.h"

namespace {

// Ends the player the way the system loader ends a program whose library is
// missing: one line on standard error (and in the log), status 127.
[[noreturn]] void FailBinding(const TLazyLibrary& library, const char* name, const char* error) {
  std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, name,
               error != nullptr ? error : library.soname);
  LOG_ERR(u"Cannot call %s of %s: %s", MakeWideString(name), MakeWideString(library.soname),
          MakeWideString(error != nullptr ? error : ""));
  std::fflush(stderr);
  _exit(127);
}

// Several threads may make their first call at once; the loader's own lock
// is no help for the handles and the slots.
std::mutex& BinderMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

extern "C" void* CorvBindLazySymbol(TLazyLibrary* library, const char* name, void** slot) {
  std::lock_guard<std::mutex> lock(BinderMutex());
  if (library->handle == nullptr) {
    library->handle = dlopen(library->soname, RTLD_LAZY | RTLD_LOCAL);
    if (library->handle == nullptr) FailBinding(*library, name, dlerror());
  }
  void* function = dlsym(library->handle, name);
  if (function == nullptr) FailBinding(*library, name, dlerror());
  __atomic_store_n(slot, function, __ATOMIC_RELEASE);
  return function;
}

void PreloadLazyLibrary(TLazyLibrary* library) {
  {
    std::lock_guard<std::mutex> lock(BinderMutex());
    if (library->handle != nullptr) return;
  }
  // Loaded without the lock: a first call of another group meanwhile does
  // not wait for this load.
  void* handle = dlopen(library->soname, RTLD_LAZY | RTLD_LOCAL);
  if (handle == nullptr) return;
  std::lock_guard<std::mutex> lock(BinderMutex());
  if (library->handle == nullptr) {
    library->handle = handle;
  } else {
    dlclose(handle);
  }
}
