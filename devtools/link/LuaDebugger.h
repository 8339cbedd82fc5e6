// The Lua debugger the editor drives over the link: breakpoints by chunk
// name and line, pauses on request, at a breakpoint, after a step or at an
// error, with the stack report ("LSTA"), and while paused the editor's
// evaluations ("LVAL"), source requests ("LSRC") and breakpoint changes.
// Everything runs on the main thread inside the Lua hook (or the error
// handler): a pause does not return until the editor resumes the game, and
// it holds no lock while it waits, so other threads log on.
#pragma once

#include <lua.hpp>

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/WString.h"

struct TLuaBreakpoint {
  int line = 0;
  std::string file;  // compared byte for byte with the chunk name ("(12,30)")
};

struct TLuaDebugState {
  std::string currentSource;  // of the last call or return event of a Lua function
  int currentLine = -1;
  bool stepInto = false;
  bool stepOver = false;
  bool stepOut = false;
  int targetDepth = -1;
  int stepLine = -1;
  std::vector<TLuaBreakpoint> breakpoints;
  std::unordered_map<int, std::vector<int>> lineIndex;  // line -> positions in breakpoints
  int hookCounter = 0;
};
TLuaDebugState& LuaDebugState();
// Forgets breakpoints, steps and sources (tests).
void ResetLuaDebugger();

// "LSET" and "LDEL" payloads: file;line;file;line;... (a missing line is 0).
void AddLuaBreakpoints(const std::string& payload);
void RemoveLuaBreakpoints(const std::string& payload);
// "LPAU": the next hook event of any kind pauses.
void RequestLuaPause();

// Installs the hook (call, return and line events) on the state; on the
// engine's state it chains into the host's count hook (SetLuaDebugHook).
void InstallLuaDebugHook(lua_State* L);
void LuaDebugHook(lua_State* L, lua_Debug* ar);
// Pauses (nothing without a connected editor): sends "LSTA" and "LBRK" and
// serves the editor until it resumes, steps or ends the game. error: the
// error text, or null.
void LuaDebugBreak(lua_State* L, lua_Debug* ar, const char* error);
// The "LSTA" payload for the stack from level 0; levels: the levels walked.
std::string BuildLuaStackReport(lua_State* L, const char* error, int* levels);
// The "LVAL" answer payload for an expression (evaluated in the globals).
std::string EvaluateForEditor(lua_State* L, const std::string& expression);

// The stored text of the script a chunk name or object text names, for
// "LSRC"; false when no object is found. Tests replace the lookup; null puts
// the game's back.
using TScriptSourceLookup = std::function<bool(const WString& name, WString& text)>;
void SetScriptSourceLookup(TScriptSourceLookup lookup);

// Called every 10000 hook events so that one long Lua call still answers
// the editor (the per-frame update, in its hook form).
void SetLuaHookServiceCall(void (*service)());
// The wait between polls of a paused debugger, in milliseconds (tests: 0).
void SetLuaPausePollMs(int ms);
