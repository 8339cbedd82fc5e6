// Engine code that reads Lua values outside a Lua C function (hook results,
// the savegame dump and restore, the link-table cache, the record of global
// names) runs through RunProtected: the body becomes a Lua C function called
// under lua_pcall, so an error raised inside it (out of memory, a failing
// conversion) comes back as a false result and a log line and never reaches
// Lua's panic function.
//
// Lua raises by long jump (it is built as C): a body keeps its C++ objects
// with destructors out of the reach of operations that can raise, or only
// calls operations that cannot (raw access, type tests, numbers). The
// objects a body creates before a raise are then left to leak, which only
// an out-of-memory error can cause.
#pragma once

#include <type_traits>

struct lua_State;

using TProtectedBody = void (*)(lua_State* L, void* context);

// Runs body(L, context) as a Lua C function whose arguments are the top
// argCount values of the stack (they are consumed: the body sees them at 1
// .. argCount; whatever it leaves is dropped). False, with "<what> failed:
// <message>" logged at error level, when the body raised; the stack is then
// as it would be after a normal return.
bool RunProtected(lua_State* L, const char16_t* what, int argCount, TProtectedBody body, void* context);

// The same for a callable; f(L) runs inside the protected call.
template <class F>
bool RunProtected(lua_State* L, const char16_t* what, int argCount, F&& f) {
  using TCallable = std::remove_reference_t<F>;
  auto trampoline = [](lua_State* state, void* context) { (*static_cast<TCallable*>(context))(state); };
  return RunProtected(L, what, argCount, +trampoline, static_cast<void*>(&f));
}

// The same without a log line: for readers that expect the game's values to
// raise (their metamethods run) and contain it, such as the script editor's
// look-ups while the user types.
bool RunProtectedQuietly(lua_State* L, int argCount, TProtectedBody body, void* context);
template <class F>
bool RunProtectedQuietly(lua_State* L, int argCount, F&& f) {
  using TCallable = std::remove_reference_t<F>;
  auto trampoline = [](lua_State* state, void* context) { (*static_cast<TCallable*>(context))(state); };
  return RunProtectedQuietly(L, argCount, +trampoline, static_cast<void*>(&f));
}
