// What the Lua language service asks of the running game's Lua state: is a
// global there, what keys does the value at the end of an access chain
// have (with the engine's objects and tables listed from the game
// registry), what are the global table's keys. The game's metamethods run
// during these reads, so each one is a protected region of its own:
//   - RunProtectedQuietly (lua/host): a raise ends the region, keeps what
//     was gathered and logs nothing; no C++ object with a destructor is
//     alive across an operation that can raise (gathering goes through
//     helpers that call no Lua);
//   - a count hook stops a region after about a million instructions (a
//     metamethod that loops), and the hook set before (the debug link's)
//     is put back afterwards;
//   - the stack is emptied after the region.
// Without a game state every read finds nothing. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editorlang/CompletionPopup.h"

class TCorvantine;

// Instructions a protected region may run.
inline constexpr int kLuaRegionInstructionLimit = 1000000;

// One key of an access chain: a string or an integer.
struct TLuaChainKey {
  std::string text;
  int32_t number = 0;
  bool isNumber = false;
};

// Whether the global table, indexed with the name (its __index runs),
// gives anything but nil; false after a raise.
bool LuaStateHasGlobal(const std::string& name);

// The candidates of the value that the chain (nearest the caret first, the
// root name last) leads to from the global table: the string keys of a
// table ("global"), then for an engine table the names of its objects, for
// an engine object its built-in members and its table's fields without the
// singular prefix ("field"). Appended to out.
void CollectChainCandidates(const std::vector<TLuaChainKey>& chain, TCorvantine* registry,
                            std::vector<CompletionItem>& out);

// The string keys of the global table ("global"), appended to out.
void CollectGlobalCandidates(std::vector<CompletionItem>& out);
