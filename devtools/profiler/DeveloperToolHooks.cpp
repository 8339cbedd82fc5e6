// The developer tools' hooks: the installed ones or the do-nothing defaults.

#include "devtools/profiler/DeveloperToolHooks.h"

namespace {
TDeveloperToolHooks g_defaultHooks;
TDeveloperToolHooks* g_installedHooks = nullptr;
}  // namespace

TDeveloperToolHooks* InstallDeveloperToolHooks(TDeveloperToolHooks* hooks) {
  TDeveloperToolHooks* previous = g_installedHooks;
  g_installedHooks = hooks;
  return previous;
}

TDeveloperToolHooks& GetDeveloperToolHooks() { return g_installedHooks ? *g_installedHooks : g_defaultHooks; }
