// The developer tools' hooks: the installed ones or the do-nothing defaults.

#include "devtools/profiler/DeveloperToolHooks.h"

#include "base/Log.h"

namespace {
// Hands out one set of hooks at a time: the installed object, or a static default whenever the
// pointer is null, so users of the getter need no null check.
TDeveloperToolHooks g_defaultHooks;
TDeveloperToolHooks* g_installedHooks = nullptr;
}  // namespace

TDeveloperToolHooks* InstallDeveloperToolHooks(TDeveloperToolHooks* hooks) {
  TDeveloperToolHooks* previous = g_installedHooks;
  g_installedHooks = hooks;
  return previous;
}

// Chosen anew on each call, so a reference kept across an install still names the earlier hooks.
TDeveloperToolHooks& GetDeveloperToolHooks() { return g_installedHooks ? *g_installedHooks : g_defaultHooks; }

void TDeveloperToolHooks::ConnectDebugLink(const std::string& host, TProfiling profiling) {
  (void)host;
  (void)profiling;
  LOG_WARN(u"This player has no remote debugging link; the option 'debugger' is ignored.");
}
