// What a game's scripts may take of the player: memory, time, and the quit.
// Scripts are outside input, and an endless loop or an endless allocation
// must neither hang the player nor take the machine.
//
//   memory  the state allocates through LuaLimitedAlloc, which refuses to
//           grow past the limit: the script gets Lua's "not enough memory",
//           the outermost call logs one warning naming the script, and the
//           garbage it leaves is collected at once
//   quit    RequestLuaInterrupt (safe in a signal handler) asks for the
//           quit; the scripts that run go on (those of the frame it comes
//           in finish), and one still running the quit's grace after it was
//           first seen is a runaway: it ends with "execution interrupted" at
//           its next count hook, said in one warning line as the quit ending
//           it, not as a script error; it raises at every instruction after
//           that, so a script's own pcall cannot swallow it, until the
//           outermost call is left
//   time    a call that runs for 10 s without a quit goes on, with one
//           warning naming the script; while a call runs longer than a
//           moment, the installed quit probe (the game's look at the window)
//           is asked now and then
//   depth   a script nested more than the call-depth limit deep (a
//           recursion that never ends) gets "stack overflow" at its next
//           count hook, long before Lua's own limit of its stack (about half
//           a million calls, whose error takes seconds to report); a pcall
//           of the script's own may catch it, as it may Lua's
//
// One count hook does all of it; a debugger chains into the same hook
// (SetLuaDebugHook) instead of replacing it. The run and hook operations
// call Lua through LuaPCallFromEngine. Main thread only, except
// RequestLuaInterrupt.
#pragma once

#include <cstddef>
#include <cstdint>

struct lua_State;
struct lua_Debug;

// The default limit of the script memory, 1 GiB, and the least a setting
// may give.
inline constexpr size_t kDefaultLuaMemoryLimit = size_t{1} << 30;
inline constexpr size_t kMinLuaMemoryLimit = size_t{64} << 20;
// Instructions between two count hooks.
inline constexpr int kLuaHookInstructions = 1000;
// A call that runs this long is warned about once.
inline constexpr uint64_t kLuaLongCallMs = 10000;
// How long a quit lets the scripts that run go on before it interrupts the
// one still running: far longer than a frame's scripts take, even in a
// sanitizer build on a loaded machine; short enough for Ctrl-C to feel
// prompt.
inline constexpr uint64_t kLuaQuitGraceMs = 1000;
// The levels a script's stack may have (Lua functions and the C functions
// between them, as lua_getstack counts them) before "stack overflow": more
// than a script that ends needs (a recursive fill of a 90 x 90 grid), few
// enough that a recursion that never ends costs a millisecond or two, which
// a main-loop handler may pay every frame.
inline constexpr int kDefaultLuaCallDepthLimit = 10000;

// The allocator of the engine's state (userdata: none).
void* LuaLimitedAlloc(void* userdata, void* block, size_t oldSize, size_t newSize);
// The bytes the allocator may hand out in all (0: no limit); takes effect
// at once, also for a state that exists.
void SetLuaMemoryLimit(size_t bytes);
size_t GetLuaMemoryLimit();
// The bytes the state holds now.
size_t GetLuaMemoryInUse();

// A new state on LuaLimitedAlloc with the count hook on its main thread
// (coroutines take the hook over when they are made), a panic function
// that logs, and Lua's warnings ("warn", off until "@on") into the log.
// Null when even that much memory is missing.
lua_State* NewLimitedLuaState();
// Called before the state closes.
void ForgetLimitedLuaState(lua_State* L);

// A quit is pending: a script still running the grace after the main
// thread first saw the request (at a count hook or as a call began), and any
// that runs long enough for a count hook after that, ends with "execution
// interrupted". Async-signal-safe.
void RequestLuaInterrupt();
// The quit has been acted on (scripts of the shutdown run in full).
void ClearLuaInterrupt();
bool IsLuaInterruptRequested();
// The grace of a quit (kLuaQuitGraceMs unless set).
void SetLuaQuitGrace(uint64_t ms);
// The quit interrupted the outermost call that runs, or, between calls, the
// last one: its failure is the quit ending it, which the quit's own line
// has said.
bool IsLuaCallEndedByQuit();
// The level a failed call from the engine is logged at: an error, but
// trace for a call the quit ended (a Ctrl-C is no fault of the script's).
int LuaFailureLogLevel();

// Asked while a call runs longer than a moment, about every 100 ms: the
// game looks at its window there and calls RequestLuaInterrupt for a close.
// Null for none.
using TLuaQuitProbe = void (*)();
void SetLuaQuitProbe(TLuaQuitProbe probe);
// How long a call runs before its warning (kLuaLongCallMs unless set).
void SetLuaLongCallWarning(uint64_t ms);
// The call-depth limit (kDefaultLuaCallDepthLimit unless set; 0: Lua's own
// limit only). The count hook tests it: a stack may grow past it by the
// calls of one count interval before the error comes.
void SetLuaCallDepthLimit(int levels);
int GetLuaCallDepthLimit();

// A debugger's hook with its mask (LUA_MASKCALL, LUA_MASKRET, LUA_MASKLINE,
// LUA_MASKCOUNT: then called at every count hook); null removes it. The one
// hook of the main thread calls it for its events.
using TLuaDebugHook = void (*)(lua_State* L, lua_Debug* ar);
void SetLuaDebugHook(TLuaDebugHook hook, int mask);

// lua_pcall for a call from the engine into Lua: the function below the
// arguments names the call for its warnings. The memory limit and the
// interrupt hold only inside such calls (and the script code they run),
// where a Lua error comes back as the call's result: the engine's own
// pushes between calls are never refused, and nothing is raised where no
// protected call would catch it. The outermost one of a nest is "the call"
// that the time and memory warnings count.
int LuaPCallFromEngine(lua_State* L, int argCount, int resultCount, int handler);
