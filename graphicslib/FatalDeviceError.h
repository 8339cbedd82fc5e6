// The end of the program when a graphics device cannot go on (a failed
// Direct3D call, a lost device): the back end logs the cause, then reports
// here, and one hook shows the text and exits with kFatalDeviceErrorExitCode.
// The game installs its message box and the process exit; tests install
// recorders, and the back end then carries on as after a failed call.
// Main thread only.
#pragma once

#include <cstdint>

#include "base/WString.h"

constexpr int kFatalDeviceErrorExitCode = 255;

struct TFatalDeviceErrorHook {
  // Shows the text (caption may be empty); null writes it to standard error.
  void (*showMessage)(const WString& caption, const WString& text) = nullptr;
  // Ends the process with the code; null is std::exit.
  void (*exit)(int code) = nullptr;
};

// Installs the hook and hands back the one it replaces.
TFatalDeviceErrorHook InstallFatalDeviceErrorHook(TFatalDeviceErrorHook hook);

// Shows the text and exits with kFatalDeviceErrorExitCode through the hook.
// Returns only when an installed exit does.
void ReportFatalDeviceError(const WString& caption, const WString& text);

// A failed device call (result a failure HRESULT): logs "%s %d %x" with the
// file as the tree names it ("graphicslib/…"), its line and the result,
// then reports "DX Error %s in %d result: %x" without a caption.
void ReportFailedDeviceCall(int32_t result, const char* file, int line);
