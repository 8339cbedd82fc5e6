// The one hook through which a graphics device ends the program.
#include "graphicslib/FatalDeviceError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Log.h"
#include "base/Seams.h"

namespace {

// Both members start null, so a report made before any hook is installed goes to standard error
// and std::exit.
TFatalDeviceErrorHook g_hook;

const bool g_fatalDeviceErrorSeam = RegisterSeam("InstallFatalDeviceErrorHook", [] {
  return PointerSeamState(reinterpret_cast<void*>(g_hook.showMessage)) ^
         PointerSeamState(reinterpret_cast<void*>(g_hook.exit));
});

}  // namespace

TFatalDeviceErrorHook InstallFatalDeviceErrorHook(TFatalDeviceErrorHook hook) {
  // Copied before the overwrite, so a caller can put the old hook back by installing the returned
  // value.
  const TFatalDeviceErrorHook previous = g_hook;
  g_hook = hook;
  return previous;
}

void ReportFatalDeviceError(const WString& caption, const WString& text) {
  // Each member is tested on its own; a hook may replace just one of the two.
  if (g_hook.showMessage != nullptr) {
    g_hook.showMessage(caption, text);
  } else {
    std::fprintf(stderr, "%s: %s\n", WStringToUtf8(caption).c_str(), WStringToUtf8(text).c_str());
  }
  if (g_hook.exit != nullptr) {
    g_hook.exit(kFatalDeviceErrorExitCode);
  } else {
    std::exit(kFatalDeviceErrorExitCode);
  }
}

void ReportFailedDeviceCall(int32_t result, const char* file, int line) {
  // "/src/graphicslib/a.cpp" becomes "graphicslib/a.cpp"; a path without that folder stays whole,
  // and null becomes empty text.
  const char* tree = file != nullptr ? std::strstr(file, "graphicslib/") : nullptr;
  const WString path = MakeWideString(tree != nullptr ? tree : file != nullptr ? file : "");
  // Unsigned, so %x prints the bit pattern: -2147467259 shows as 80004005.
  const uint32_t code = static_cast<uint32_t>(result);
  LOG_ERR(u"%s %d %x", path, line, code);
  ReportFatalDeviceError(WString(), FormatWString(u"DX Error %s in %d result: %x", path, line, code));
}
