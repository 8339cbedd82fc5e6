// The three draw-code lists.
#include "lua/api/LuaDrawFunctions.h"

#include <algorithm>

#include "lua/host/LuaRun.h"

namespace {

// Holds one list per paint stage, at the slot DrawStageSlot gives; adding, reading and running go
// through ListOf, while removing and clearing walk the whole array.
std::vector<std::string> g_drawFunctions[kDrawStageCount];
// Returned by reference for a number that names no stage, so it has to outlive the call.
const std::vector<std::string> g_noDrawFunctions;

std::vector<std::string>* ListOf(TDrawStage stage) {
  size_t slot = 0;
  return DrawStageSlot(stage, slot) ? &g_drawFunctions[slot] : nullptr;
}

}  // namespace

const std::vector<std::string>& GetLuaDrawFunctions(TDrawStage stage) {
  const std::vector<std::string>* list = ListOf(stage);
  return list != nullptr ? *list : g_noDrawFunctions;
}

bool AddLuaDrawFunction(const std::string& code, TDrawStage stage) {
  std::vector<std::string>* list = ListOf(stage);
  if (list == nullptr || std::find(list->begin(), list->end(), code) != list->end()) return false;
  list->push_back(code);
  return true;
}

void RemoveLuaDrawFunction(const std::string& code) {
  for (size_t slot = kDrawStageCount; slot-- > 0;) {
    std::vector<std::string>& list = g_drawFunctions[slot];
    list.erase(std::remove(list.begin(), list.end(), code), list.end());
  }
}

void ClearLuaDrawFunctions() {
  for (std::vector<std::string>& list : g_drawFunctions) list.clear();
}

void RunLuaDrawFunctions(TDrawStage stage) {
  const std::vector<std::string>* list = ListOf(stage);
  if (list == nullptr) return;
  // The size is read afresh on each pass because the code may change the list: when A in A, B, C
  // removes itself, B moves to index 0 and index 1 is C.
  for (size_t i = 0; i < list->size(); ++i) {
    // A copy: the code may remove itself (or others) while it runs.
    const std::string code = (*list)[i];
    RunLuaString(code, "drawFunc");
  }
}
