// Breakpoints, steps, the pause with its stack report and its wait loop.
#include "devtools/link/LuaDebugger.h"

#include <chrono>
#include <thread>

#include "data/TCorObjRef.h"
#include "data/hooks/LuaState.h"
#include "data/schema/SchemaIds.h"
#include "devtools/link/LinkMessages.h"
#include "devtools/link/LuaProfile.h"
#include "devtools/profiler/DevSwitches.h"
#include "devtools/profiler/LinkText.h"
#include "devtools/profiler/LuaValueText.h"
#include "lua/host/LuaLimits.h"
#include "lua/objects/ObjectText.h"

namespace {

constexpr int kServiceEveryEvents = 10000;

TLuaDebugState g_state;
TScriptSourceLookup g_sourceLookup;
void (*g_service)() = nullptr;
int g_pollMs = 10;

bool GameScriptSource(const WString& name, WString& text) {
  TCorObjRef ref;
  if (!ResolveObjectText(name, ref, false) || ref.IsEmpty()) return false;
  const int field = ref.GetKey().tableIndex == SchemaTable::ActionParts ? SchemaId::ActionPartString
                                                                        : SchemaId::ScriptScript;
  text = ref.GetStringW(field);
  return true;
}

int StackDepth(lua_State* L) {
  lua_Debug ar;
  int level = 0;
  while (lua_getstack(L, level, &ar)) ++level;
  return level - 1;
}

void RebuildLineIndex() {
  g_state.lineIndex.clear();
  for (size_t i = 0; i < g_state.breakpoints.size(); ++i) {
    g_state.lineIndex[g_state.breakpoints[i].line].push_back((int)i);
  }
}

// (file, line) pairs of a breakpoint payload.
std::vector<TLuaBreakpoint> BreakpointPairs(const std::string& payload) {
  const std::vector<std::string> fields = SplitLinkFields(payload);
  std::vector<TLuaBreakpoint> pairs;
  for (size_t i = 0; i < fields.size(); i += 2) {
    TLuaBreakpoint breakpoint;
    breakpoint.file = fields[i];
    breakpoint.line = i + 1 < fields.size() ? LinkFieldInt(fields[i + 1]) : 0;
    pairs.push_back(breakpoint);
  }
  return pairs;
}

std::string VariableRecord(lua_State* L, const char* name) {
  std::string record;
  AppendLinkText(record, name);
  AppendLinkInt(record, lua_type(L, -1));
  AppendLinkText(record, WStringToUtf8(SerializeLuaValue(L, true)));
  return record;
}

void Pause(lua_State* L, lua_Debug* ar) { LuaDebugBreak(L, ar, nullptr); }

}  // namespace

TLuaDebugState& LuaDebugState() { return g_state; }

void ResetLuaDebugger() { g_state = TLuaDebugState(); }

void AddLuaBreakpoints(const std::string& payload) {
  for (TLuaBreakpoint& breakpoint : BreakpointPairs(payload)) {
    g_state.lineIndex[breakpoint.line].push_back((int)g_state.breakpoints.size());
    g_state.breakpoints.push_back(std::move(breakpoint));
  }
}

void RemoveLuaBreakpoints(const std::string& payload) {
  for (const TLuaBreakpoint& pair : BreakpointPairs(payload)) {
    for (auto it = g_state.breakpoints.begin(); it != g_state.breakpoints.end(); ++it) {
      if (it->line == pair.line && it->file == pair.file) {
        g_state.breakpoints.erase(it);
        break;
      }
    }
  }
  RebuildLineIndex();
}

void RequestLuaPause() { g_state.stepInto = true; }

void InstallLuaDebugHook(lua_State* L) {
  if (!L) return;
  constexpr int kMask = LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE;
  if (L == GetLuaState()) {
    // The engine's state keeps its count hook (memory limit, interrupt of a
    // quit, long-call warning): the debugger chains into it.
    SetLuaDebugHook(LuaDebugHook, kMask);
  } else {
    lua_sethook(L, LuaDebugHook, kMask, 0);
  }
}

void LuaDebugHook(lua_State* L, lua_Debug* ar) {
  if (++g_state.hookCounter > kServiceEveryEvents) {
    g_state.hookCounter = 0;
    if (g_service) g_service();
  }
  const int event = ar->event;
  if (event == LUA_HOOKCALL || event == LUA_HOOKRET) {
    lua_getinfo(L, "lnS", ar);
    // The event's own function: after a return, the function that returns.
    if (ar->what && std::string(ar->what) != "C" && ar->source) g_state.currentSource = ar->source;
    if (g_state.stepInto) Pause(L, ar);
    if (LuaProfilingEnabled()) LuaProfileStep(L);
    return;
  }
  if (event != LUA_HOOKLINE || LuaProfilingEnabled()) return;
  g_state.currentLine = ar->currentline;
  if (g_state.stepInto) {
    Pause(L, ar);
  } else if (g_state.stepOver) {
    const int depth = StackDepth(L);
    if (depth < g_state.targetDepth || (depth == g_state.targetDepth && g_state.currentLine != g_state.stepLine)) {
      Pause(L, ar);
    }
  } else if (g_state.stepOut) {
    if (StackDepth(L) < g_state.targetDepth) Pause(L, ar);
  } else {
    // One pause per matching breakpoint: a breakpoint set twice pauses twice.
    auto it = g_state.lineIndex.find(g_state.currentLine);
    if (it == g_state.lineIndex.end()) return;
    // The line's own function: after a return into another chunk, the
    // source of the last call or return event would be the callee's.
    lua_getinfo(L, "S", ar);
    if (ar->source) g_state.currentSource = ar->source;
    const std::vector<int> positions = it->second;
    for (int position : positions) {
      if (position >= 0 && (size_t)position < g_state.breakpoints.size() &&
          g_state.breakpoints[(size_t)position].file == g_state.currentSource) {
        Pause(L, ar);
      }
    }
  }
}

std::string BuildLuaStackReport(lua_State* L, const char* error, int* levels) {
  std::string report;
  AppendLinkText(report, error ? error : "");
  lua_Debug ar;
  int level = 0;
  while (lua_getstack(L, level, &ar)) {
    lua_getinfo(L, "lnSf", &ar);  // pushes the function
    AppendLinkText(report, ar.source ? ar.source : "");
    AppendLinkText(report, ar.name ? ar.name : "");
    AppendLinkInt(report, ar.currentline);
    std::string upvalues;
    for (int i = 1;; ++i) {
      const char* name = lua_getupvalue(L, -1, i);
      if (!name) break;
      upvalues += VariableRecord(L, name);
      lua_pop(L, 1);
    }
    lua_pop(L, 1);  // the function
    AppendLinkText(report, upvalues);
    std::string locals;
    for (int i = 1;; ++i) {
      const char* name = lua_getlocal(L, &ar, i);
      if (!name) break;
      locals += VariableRecord(L, name);
      lua_pop(L, 1);
    }
    AppendLinkText(report, locals);
    ++level;
  }
  const char* hook = GetCurrentHookName();
  if (hook && *hook) {
    AppendLinkText(report, std::string("#") + hook);
    report += "0;;-1;0;;0;;";
  }
  if (levels) *levels = level;
  return report;
}

std::string EvaluateForEditor(lua_State* L, const std::string& expression) {
  const int top = lua_gettop(L);
  const std::string chunk = "return " + expression;
  if (luaL_loadstring(L, chunk.c_str()) == LUA_OK) lua_pcall(L, 0, 1, 0);
  std::string answer;
  AppendLinkText(answer, expression);
  AppendLinkText(answer, WStringToUtf8(SerializeLuaValue(L, true)));
  lua_settop(L, top);
  return answer;
}

void LuaDebugBreak(lua_State* L, lua_Debug* ar, const char* error) {
  (void)ar;
  if (!DebugLinkConnected() || !L) return;
  int levels = 0;
  const std::string report = BuildLuaStackReport(L, error, &levels);
  g_state.stepInto = g_state.stepOver = g_state.stepOut = false;
  SendToEditor("LSTA", report);
  SendToEditor("LBRK", std::string());
  std::string payload;
  for (;;) {
    const int code = ReceiveFromEditor(payload);
    if (code == MakeMessageCode("LCON")) return;
    if (code == MakeMessageCode("LSTP")) {
      g_state.stepInto = true;
      return;
    }
    if (code == MakeMessageCode("LSTO")) {
      g_state.targetDepth = levels - 1;
      g_state.stepLine = g_state.currentLine;
      g_state.stepOver = true;
      return;
    }
    if (code == MakeMessageCode("LRET")) {
      g_state.targetDepth = levels - 1;
      g_state.stepOut = true;
      return;
    }
    if (code == MakeMessageCode("EXIT")) {
      EndProcessForEditor(0);
      return;
    }
    if (code == MakeMessageCode("LSET")) {
      AddLuaBreakpoints(payload);
    } else if (code == MakeMessageCode("LDEL")) {
      RemoveLuaBreakpoints(payload);
    } else if (code == MakeMessageCode("LVAL")) {
      SendToEditor("LVAL", EvaluateForEditor(L, payload));
    } else if (code == MakeMessageCode("LSRC")) {
      WString text;
      const WString name = Utf8StdStringToWString(payload);
      if (g_sourceLookup ? g_sourceLookup(name, text) : GameScriptSource(name, text)) {
        WStringReplace(text, u"<br/>", u"\n");
        SendToEditor("LSRC", WStringToUtf8(text));
      }
    } else if (code == -1 && !DebugLinkConnected()) {
      return;  // the link is gone and the process goes on (tests)
    }
    if (code == -1 && g_pollMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(g_pollMs));
  }
}

void SetScriptSourceLookup(TScriptSourceLookup lookup) { g_sourceLookup = std::move(lookup); }

void SetLuaHookServiceCall(void (*service)()) { g_service = service; }

void SetLuaPausePollMs(int ms) { g_pollMs = ms < 0 ? 0 : ms; }
