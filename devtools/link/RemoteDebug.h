// The editor's messages outside a pause: the start-up handshake (the
// remote command loop) and the per-frame update that handles what the
// editor sent while the game runs: breakpoint changes, pause requests,
// remote control of the console and the end of the program. Main thread.
#pragma once

#include <cstdint>
#include <string>

#include "base/WString.h"

struct lua_State;

// What the editor's "CONS" messages drive: the developer console. The
// developer tools forward it to their console; tests record it.
class TRemoteConsoleReceiver {
 public:
  virtual ~TRemoteConsoleReceiver() = default;
  // kind 1 (a key press): an SDL key code and modifiers, or typed text.
  virtual void HandleKey(int kind, const WString& text, int keyCode, uint16_t modifiers) = 0;
  virtual void SetStatisticsShown(bool shown) = 0;
  virtual void SetOpen(bool open) = 0;
};
// Not owned; null drops the messages.
void SetRemoteConsoleReceiver(TRemoteConsoleReceiver* receiver);

// Set by "CONS" "Console": while the editor has the console open, Lua
// errors do not pause.
bool RemoteConsoleOpen();

// Once per main-loop pass: handles every message that arrived, in order.
// Console messages met while Lua runs (the hook's call) wait for the next
// pass; the rest act at once.
void RemoteDebugUpdate();
void RemoteDebugUpdateInLua();

// The start-up handshake: clears the Lua stack, installs the debugger's
// hook (not while frame profiling), sends "INIT", takes "LSET" until
// "STRT" arrives. Nothing without a connected editor.
void RemoteDebugCommandLoop(lua_State* L);

// The pause at a Lua error (ReportLuaError), unless a profile runs or the
// editor's console is open.
void PauseAtLuaError(lua_State* L, const char* message);

// Forgets deferred messages and the console flag (tests).
void ResetRemoteDebug();
