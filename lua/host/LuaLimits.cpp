// The script memory limit, the interrupt of a quit, the long-call warning
// and the debugger's chain, all through the state's allocator and its one
// count hook.
//
// [SECTION] Memory
// [SECTION] The count hook
// [SECTION] Calls
#include "lua/host/LuaLimits.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/Clock.h"
#include "base/Log.h"

namespace {

// [SECTION] Memory

size_t g_memoryLimit = kDefaultLuaMemoryLimit;
size_t g_memoryInUse = 0;
// An allocation was refused since the outermost call began.
bool g_memoryRefused = false;

// [SECTION] The count hook

static_assert(std::atomic<bool>::is_always_lock_free, "the interrupt is set from a signal handler");
std::atomic<bool> g_interrupt{false};
// The main thread's view of the quit: when it first saw the request, and
// whether its one line has been logged.
bool g_quitSeen = false;
uint64_t g_quitSeenMs = 0;
uint64_t g_quitGraceMs = kLuaQuitGraceMs;
bool g_quitSaid = false;
// The quit interrupted the outermost call (kept until the next one begins).
bool g_endedByQuit = false;

lua_State* g_mainThread = nullptr;
TLuaQuitProbe g_quitProbe = nullptr;
TLuaDebugHook g_debugHook = nullptr;
int g_debugMask = 0;

int g_callDepthLimit = kDefaultLuaCallDepthLimit;
// A stack of at most this many levels is below any limit: the first test,
// at every count hook, walks no further.
constexpr int kShallowLevels = 32;

// The probe is first asked this long into a call, then at most this often.
constexpr uint64_t kProbeAfterMs = 250;
constexpr uint64_t kProbeEveryMs = 100;

// The outermost call: its depth, its start, what it has been told.
int g_callDepth = 0;
uint64_t g_callStartMs = 0;
uint64_t g_lastProbeMs = 0;
bool g_longCallWarned = false;
uint64_t g_longCallMs = kLuaLongCallMs;
// An interrupt was raised in this call: hooks come at every instruction.
bool g_raising = false;
// The script a count hook last found running in this call, and the one
// the call was named after.
char g_lastScript[LUA_IDSIZE] = "";
char g_callScript[LUA_IDSIZE] = "";

// What really passes: the engine clock's monotonic time.
uint64_t NowMs() { return MonotonicMs(); }

// Whether a quit is pending and its grace has passed; the first look at a
// pending quit starts the grace.
bool IsQuitDue(uint64_t now) {
  if (!g_interrupt.load(std::memory_order_relaxed)) return false;
  if (!g_quitSeen) {
    g_quitSeen = true;
    g_quitSeenMs = now;
  }
  return now - g_quitSeenMs >= g_quitGraceMs;
}

void Hook(lua_State* L, lua_Debug* ar);

void SetHook(lua_State* L, int count) {
  if (L != nullptr) lua_sethook(L, Hook, LUA_MASKCOUNT | g_debugMask, count);
}

// The engine's message handler reports the very error being raised: inside
// it a raise would become "error in error handling".
bool RunsMessageHandler(lua_State* L, lua_Debug* ar) {
  if (!lua_checkstack(L, 3) || !lua_getinfo(L, "f", ar)) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushliteral(L, "debugfunc");
  lua_rawget(L, -2);
  const bool handler = lua_rawequal(L, -1, -3) != 0;
  lua_pop(L, 3);
  return handler;
}

// Ends the running script: raised at this hook and, with the count at 1,
// at every later instruction, so a pcall of the script's own cannot go on.
void Interrupt(lua_State* L, lua_Debug* ar, uint64_t now) {
  if (RunsMessageHandler(L, ar)) return;
  if (lua_gethookcount(L) != 1) SetHook(L, 1);
  g_raising = true;
  g_endedByQuit = true;
  lua_getinfo(L, "Sl", ar);
  if (!g_quitSaid) {
    // The one line of this quit; the call's failure is not logged as one.
    g_quitSaid = true;
    LOG_WARN(u"The quit ends Lua script %s:%d: execution interrupted (still running %d ms after the quit)",
             MakeWideString(ar->short_src), ar->currentline, static_cast<int>(now - g_quitSeenMs));
  }
  lua_pushfstring(L, "%s:%d: execution interrupted", ar->short_src, ar->currentline);
  lua_error(L);
}

// lua_getstack walks from the top, so a test of the limit costs as many
// steps as the stack has levels up to the limit: the shallow test first.
bool IsPastCallDepthLimit(lua_State* L) {
  if (g_callDepthLimit <= 0) return false;
  lua_Debug level;
  return lua_getstack(L, std::min(kShallowLevels, g_callDepthLimit), &level) != 0 &&
         lua_getstack(L, g_callDepthLimit, &level) != 0;
}

// Ends a runaway recursion with the error Lua gives for a full stack.
void RaiseStackOverflow(lua_State* L, lua_Debug* ar) {
  if (RunsMessageHandler(L, ar)) return;
  lua_getinfo(L, "Sl", ar);
  lua_pushfstring(L, "%s:%d: stack overflow (more than %d nested calls)", ar->short_src, ar->currentline,
                  g_callDepthLimit);
  lua_error(L);
}

void NoteRunningScript(lua_State* L, lua_Debug* ar) {
  lua_getinfo(L, "Sl", ar);
  std::memcpy(g_lastScript, ar->short_src, sizeof g_lastScript);
}

void CountHook(lua_State* L, lua_Debug* ar) {
  if (g_callDepth == 0) return;
  const uint64_t now = NowMs();
  if (IsQuitDue(now)) {
    Interrupt(L, ar, now);  // comes back only inside the message handler
    return;
  }
  // A coroutine left at every instruction by an interrupt that has been
  // cleared since goes back to the usual count.
  if (lua_gethookcount(L) == 1) SetHook(L, kLuaHookInstructions);
  if (IsPastCallDepthLimit(L)) RaiseStackOverflow(L, ar);  // comes back only inside the message handler
  if (g_lastScript[0] == 0) NoteRunningScript(L, ar);
  const uint64_t running = now - g_callStartMs;
  if (!g_longCallWarned && running >= g_longCallMs) {
    g_longCallWarned = true;
    NoteRunningScript(L, ar);
    LOG_WARN(u"Lua script '%s' has run for %d s in one call (now at line %d); it goes on",
             MakeWideString(ar->short_src), static_cast<int>(running / 1000), ar->currentline);
  }
  // The probe looks for a quit that none has asked for yet; the one it
  // finds has its grace too.
  if (g_quitProbe != nullptr && !g_interrupt.load(std::memory_order_relaxed) && running >= kProbeAfterMs &&
      now - g_lastProbeMs >= kProbeEveryMs) {
    g_lastProbeMs = now;
    NoteRunningScript(L, ar);
    g_quitProbe();
    if (IsQuitDue(now)) Interrupt(L, ar, now);
  }
}

void Hook(lua_State* L, lua_Debug* ar) {
  if (ar->event == LUA_HOOKCOUNT) {
    CountHook(L, ar);
    if (g_debugHook != nullptr && (g_debugMask & LUA_MASKCOUNT) != 0) g_debugHook(L, ar);
    return;
  }
  if (g_debugHook != nullptr) g_debugHook(L, ar);
}

int Panic(lua_State* L) {
  const char* message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "error object is not a string";
  LogWithUtf8Arg(LOG_ERROR, u"PANIC: unprotected error in call to Lua API (%s)", message);
  return 0;  // Lua aborts
}

// Lua's warnings ("warn"): off until a script sends "@on", logged when on.
struct TWarnings {
  bool on = false;
  std::string pending;
};
TWarnings g_warnings;

void Warn(void* userdata, const char* message, int continued) {
  auto* warnings = static_cast<TWarnings*>(userdata);
  if (warnings->pending.empty() && !continued && message[0] == '@') {
    if (std::strcmp(message, "@on") == 0) warnings->on = true;
    if (std::strcmp(message, "@off") == 0) warnings->on = false;
    return;
  }
  warnings->pending += message;
  if (continued) return;
  if (warnings->on) LogWithUtf8Arg(LOG_WARNING, u"Lua warning: %s", warnings->pending.c_str());
  warnings->pending.clear();
}

}  // namespace

void* LuaLimitedAlloc(void* /*userdata*/, void* block, size_t oldSize, size_t newSize) {
  // Without a block, oldSize tells the kind of object, not a size.
  const size_t held = block != nullptr ? oldSize : 0;
  if (newSize == 0) {
    std::free(block);
    g_memoryInUse -= held;
    return nullptr;
  }
  // Shrinking never fails: Lua counts on it. Outside a call from the
  // engine nothing is refused: no protected call would catch the error.
  if (newSize > held && g_callDepth > 0 && g_memoryLimit != 0 && g_memoryInUse - held + newSize > g_memoryLimit) {
    g_memoryRefused = true;
    return nullptr;
  }
  void* moved = std::realloc(block, newSize);
  if (moved == nullptr) {
    g_memoryRefused = true;
    return nullptr;
  }
  g_memoryInUse = g_memoryInUse - held + newSize;
  return moved;
}

void SetLuaMemoryLimit(size_t bytes) { g_memoryLimit = bytes; }

size_t GetLuaMemoryLimit() { return g_memoryLimit; }

size_t GetLuaMemoryInUse() { return g_memoryInUse; }

lua_State* NewLimitedLuaState() {
  lua_State* L = lua_newstate(LuaLimitedAlloc, nullptr);
  if (L == nullptr) return nullptr;
  lua_atpanic(L, Panic);
  g_warnings = TWarnings();
  lua_setwarnf(L, Warn, &g_warnings);
  g_mainThread = L;
  SetHook(L, kLuaHookInstructions);
  return L;
}

void ForgetLimitedLuaState(lua_State* L) {
  if (L == g_mainThread) g_mainThread = nullptr;
}

void RequestLuaInterrupt() { g_interrupt.store(true, std::memory_order_relaxed); }

void ClearLuaInterrupt() {
  g_interrupt.store(false, std::memory_order_relaxed);
  g_quitSeen = false;
  g_quitSaid = false;
}

bool IsLuaInterruptRequested() { return g_interrupt.load(std::memory_order_relaxed); }

void SetLuaQuitGrace(uint64_t ms) { g_quitGraceMs = ms; }

bool IsLuaCallEndedByQuit() { return g_endedByQuit; }

int LuaFailureLogLevel() { return g_endedByQuit ? LOG_MAX : LOG_ERROR; }

void SetLuaQuitProbe(TLuaQuitProbe probe) { g_quitProbe = probe; }

void SetLuaLongCallWarning(uint64_t ms) { g_longCallMs = ms; }

void SetLuaCallDepthLimit(int levels) { g_callDepthLimit = std::max(levels, 0); }

int GetLuaCallDepthLimit() { return g_callDepthLimit; }

void SetLuaDebugHook(TLuaDebugHook hook, int mask) {
  g_debugHook = hook;
  g_debugMask = hook != nullptr ? mask : 0;
  SetHook(g_mainThread, g_raising ? 1 : kLuaHookInstructions);
}

// [SECTION] Calls

namespace {

// Marks one call from the engine into Lua for its life.
class TLuaCallScope {
 public:
  TLuaCallScope(lua_State* L, int functionIndex);
  ~TLuaCallScope();
  TLuaCallScope(const TLuaCallScope&) = delete;
  TLuaCallScope& operator=(const TLuaCallScope&) = delete;
};

TLuaCallScope::TLuaCallScope(lua_State* L, int functionIndex) {
  if (g_callDepth > 0) {
    ++g_callDepth;
    return;
  }
  // Named before the call counts: the copy pushed is never refused.
  g_callScript[0] = 0;
  if (lua_type(L, functionIndex) == LUA_TFUNCTION && !lua_iscfunction(L, functionIndex)) {
    lua_Debug ar;
    lua_pushvalue(L, functionIndex);
    lua_getinfo(L, ">S", &ar);
    std::memcpy(g_callScript, ar.short_src, sizeof g_callScript);
  }
  g_callDepth = 1;
  g_endedByQuit = false;
  g_callStartMs = NowMs();
  // A quit that came while no script ran: its grace starts now.
  IsQuitDue(g_callStartMs);
  g_lastProbeMs = g_callStartMs;
  g_longCallWarned = false;
  g_memoryRefused = false;
  g_lastScript[0] = 0;
}

TLuaCallScope::~TLuaCallScope() {
  if (--g_callDepth > 0) return;
  if (g_raising) {
    g_raising = false;
    SetHook(g_mainThread, kLuaHookInstructions);
  }
  if (!g_memoryRefused) return;
  g_memoryRefused = false;
  // What the script held is garbage now; it goes before the next call.
  if (g_mainThread != nullptr) lua_gc(g_mainThread, LUA_GCCOLLECT);
  const std::string script = g_lastScript[0] != 0 ? g_lastScript : g_callScript[0] != 0 ? g_callScript : "(not known)";
  if (!IsFirstLogOf("lua memory " + script)) return;
  if (g_memoryLimit == 0) {
    LOG_WARN(u"Lua script '%s' got \"not enough memory\": the machine has none left", MakeWideString(script.c_str()));
    return;
  }
  LOG_WARN(u"Lua script '%s' asked for more than the %d MiB that scripts may hold (\"LuaMemoryLimit\" in "
           u"config.ini) and got \"not enough memory\"",
           MakeWideString(script.c_str()), static_cast<int>(g_memoryLimit >> 20));
}

}  // namespace

int LuaPCallFromEngine(lua_State* L, int argCount, int resultCount, int handler) {
  const TLuaCallScope scope(L, -(argCount + 1));
  return lua_pcall(L, argCount, resultCount, handler);
}
