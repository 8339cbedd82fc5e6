#include "devtools/DeveloperTools.h"

#include "base/Clock.h"
#include "data/hooks/LuaState.h"
#include "devtools/link/EditorLink.h"
#include "devtools/link/LuaDebugger.h"
#include "devtools/link/LuaProfile.h"
#include "devtools/profiler/LuaReports.h"
#include "devtools/profiler/Profiler.h"
#include "devtools/window/DeveloperWindow.h"

namespace {

// The editor reads the Lua profile before the process ends.
constexpr int kProfileReadMs = 5000;

}  // namespace

TDeveloperTools::TDeveloperTools() : m_window(std::make_unique<TDeveloperWindow>()) {
  m_previous = InstallDeveloperToolHooks(this);
  m_previousLink = GetDebugLink();
  SetDebugLink(&GetEditorLink());
  SetLuaErrorPause(PauseAtLuaError);
  SetLuaTimerStop(StopLuaProfileTimer);
  SetLuaHookServiceCall(RemoteDebugUpdateInLua);
  SetRemoteConsoleReceiver(&m_remoteConsole);
}

TDeveloperTools::~TDeveloperTools() {
  SetRemoteConsoleReceiver(nullptr);
  SetLuaHookServiceCall(nullptr);
  SetLuaTimerStop(nullptr);
  SetLuaErrorPause(nullptr);
  if (GetDebugLink() == &GetEditorLink()) SetDebugLink(m_previousLink);
  // Only when nobody installed other hooks over these in the meantime.
  if (&GetDeveloperToolHooks() == this) InstallDeveloperToolHooks(m_previous);
}

void TDeveloperTools::GameScriptsLoaded() { m_console.AdjustMarginsToScreen(); }

bool TDeveloperTools::HandleKey(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers) {
  return m_console.HandleKey(kind, text, keyCode, modifiers);
}

void TDeveloperTools::DrawDebugAreas() { m_debugAreas.Draw(); }

// The console's Draw also draws the performance overlay while its
// statistics switch is on.
void TDeveloperTools::DrawConsole() { m_console.Draw(); }

bool TDeveloperTools::FilterEvent(SDL_Event& event) { return m_window != nullptr && m_window->HandleEvent(event); }

void TDeveloperTools::BuildDeveloperWindow() {
  if (m_window != nullptr) m_window->BuildFrame();
}

void TDeveloperTools::ReleaseGraphics() {
  // The widgets' text caches go before the fonts and the skin they use.
  m_window.reset();
  ReleaseDeveloperWindowResources();
}

void TDeveloperTools::ConnectDebugLink(const std::string& host, TProfiling profiling) {
  if (!GetEditorLink().ConnectLoop(host, DebugLinkPort())) return;
  SetFrameProfiling(HasFlag(profiling, TProfiling::Frames));
  SetLuaProfiling(HasFlag(profiling, TProfiling::Lua));
}

void TDeveloperTools::RunRemoteCommandLoop() { RemoteDebugCommandLoop(GetLuaState()); }

void TDeveloperTools::PollDebugLink() { RemoteDebugUpdate(); }

void TDeveloperTools::SendFrameProfile() { ProfilerFlushFrame(); }

void TDeveloperTools::ShutdownDebugLink() {
  if (SendLuaProfile()) MonotonicWait(kProfileReadMs);
}
