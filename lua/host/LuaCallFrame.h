// The pieces of the protected-call frame that the run and hook operations
// share: the message handler below the function, and the profiler section
// around the call (kind 2, the main thread's lane) with the stop of the
// running Lua timer after it.
#pragma once

struct lua_State;

// Pushes the global "debugfunc" (nil when a script removed it) and returns
// its stack index.
int PushLuaMessageHandler(lua_State* L);

class TLuaProfileSection {
 public:
  // name: a constant text for the profiler (not copied).
  explicit TLuaProfileSection(const char* name);
  ~TLuaProfileSection() { End(); }
  TLuaProfileSection(const TLuaProfileSection&) = delete;
  TLuaProfileSection& operator=(const TLuaProfileSection&) = delete;
  // Stops the Lua timer and closes the section (once).
  void End();

 private:
  bool m_open = true;
};
