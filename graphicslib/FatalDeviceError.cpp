// The one hook through which a graphics device ends the program.
#include "graphicslib/FatalDeviceError.h"

#include <cstdio>
#include <cstdlib>

#include "base/Seams.h"

namespace {

TFatalDeviceErrorHook g_hook;

const bool g_fatalDeviceErrorSeam = RegisterSeam("InstallFatalDeviceErrorHook", [] {
  return PointerSeamState(reinterpret_cast<void*>(g_hook.showMessage)) ^
         PointerSeamState(reinterpret_cast<void*>(g_hook.exit));
});

}  // namespace

TFatalDeviceErrorHook InstallFatalDeviceErrorHook(TFatalDeviceErrorHook hook) {
  const TFatalDeviceErrorHook previous = g_hook;
  g_hook = hook;
  return previous;
}

void ReportFatalDeviceError(const WString& caption, const WString& text) {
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
