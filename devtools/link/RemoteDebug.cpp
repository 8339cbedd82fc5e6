// The per-frame update, the remote console and the start-up handshake.
#include "devtools/link/RemoteDebug.h"

#include <lua.hpp>

#include <chrono>
#include <deque>
#include <thread>
#include <vector>

#include "devtools/link/LinkMessages.h"
#include "devtools/link/LuaDebugger.h"
#include "devtools/link/LuaProfile.h"
#include "devtools/profiler/Profiler.h"

namespace {

// Drains the debug link and routes each message by its code to the console receiver, the Lua
// debugger or the process exit. Both public update calls share Update, whose flag says whether Lua
// is running; if it is, console payloads wait in g_deferredConsole and a later pass outside Lua
// replays them first. The start-up loop reads the same link but holds its caller until STRT
// arrives or the link drops. The console-open flag set by those payloads also decides whether a
// Lua error pauses.
TRemoteConsoleReceiver* g_console = nullptr;
bool g_remoteConsoleOpen = false;
std::deque<std::string> g_deferredConsole;
constexpr int kStartupPollMs = 2;

// A field past the end reads as empty text, so a short payload never indexes out of range.
void HandleConsole(const std::string& payload) {
  const std::vector<std::string> fields = SplitLinkFields(payload);
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  const std::string channel = field(0);
  if (channel == "Down") {
    if (g_console) g_console->HandleKey(1, WString(), LinkFieldInt(field(1)), (uint16_t)(LinkFieldInt(field(2)) & 0xFFFF));
  } else if (channel == "Char") {
    if (g_console) g_console->HandleKey(1, Utf8StdStringToWString(field(1)), 0, 0);
  } else if (channel == "Diag") {
    if (g_console) g_console->SetStatisticsShown(LinkFieldInt(field(1)) == 1);
  } else if (channel == "Console") {
    const bool open = LinkFieldInt(field(1)) == 1;
    if (g_console) g_console->SetOpen(open);
    // Kept even without a receiver, because PauseAtLuaError depends on the flag alone.
    g_remoteConsoleOpen = open;
  }
}

void Update(bool inLua) {
  if (!DebugLinkConnected()) return;
  if (!inLua) {
    while (!g_deferredConsole.empty()) {
      // The payload leaves the queue before it is handled, so a handler that gets back into Update
      // or clears the queue cannot meet the same entry again.
      const std::string payload = std::move(g_deferredConsole.front());
      g_deferredConsole.pop_front();
      HandleConsole(payload);
    }
  }
  std::string payload;
  for (;;) {
    const int code = ReceiveFromEditor(payload);
    if (code == -1) return;
    if (code == MakeMessageCode("CONS")) {
      // A console command may load a savegame or run Lua: not inside a Lua call.
      if (inLua || !g_deferredConsole.empty()) {
        // Also taken while older payloads still wait, so that a newer one cannot overtake them.
        g_deferredConsole.push_back(payload);
      } else {
        HandleConsole(payload);
      }
    } else if (code == MakeMessageCode("EXIT")) {
      EndProcessForEditor(0);
      return;
    } else if (code == MakeMessageCode("LSET")) {
      AddLuaBreakpoints(payload);
    } else if (code == MakeMessageCode("LDEL")) {
      RemoveLuaBreakpoints(payload);
    } else if (code == MakeMessageCode("LPAU")) {
      RequestLuaPause();
    }
  }
}

}  // namespace

void SetRemoteConsoleReceiver(TRemoteConsoleReceiver* receiver) { g_console = receiver; }

bool RemoteConsoleOpen() { return g_remoteConsoleOpen; }

void RemoteDebugUpdate() { Update(false); }

void RemoteDebugUpdateInLua() { Update(true); }

void RemoteDebugCommandLoop(lua_State* L) {
  if (!DebugLinkConnected()) return;
  if (L) lua_settop(L, 0);
  if (L && !FrameProfilingEnabled()) InstallLuaDebugHook(L);
  SendToEditor("INIT", std::string());
  std::string payload;
  for (;;) {
    const int code = ReceiveFromEditor(payload);
    if (code == MakeMessageCode("STRT")) return;
    if (code == MakeMessageCode("LSET")) {
      AddLuaBreakpoints(payload);
    } else if (code == -1) {
      // The code -1 covers both an empty link and a lost one, so the connection is checked before
      // the short sleep.
      if (!DebugLinkConnected()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(kStartupPollMs));
    }
  }
}

void PauseAtLuaError(lua_State* L, const char* message) {
  if (LuaProfilingEnabled() || FrameProfilingEnabled() || g_remoteConsoleOpen) return;
  lua_Debug ar{};
  LuaDebugBreak(L, &ar, message);
}

void ResetRemoteDebug() {
  g_deferredConsole.clear();
  g_remoteConsoleOpen = false;
}
