// The three draw-code lists.
#include "lua/api/LuaDrawFunctions.h"

#include <algorithm>

#include "lua/host/LuaRun.h"

namespace {

std::vector<std::string> g_drawFunctions[3];
const std::vector<std::string> g_noDrawFunctions;

std::vector<std::string>* ListOf(int stage) {
  if (stage < kDrawStageBeforeScene || stage > kDrawStageAfterInterfaces) return nullptr;
  return &g_drawFunctions[stage - kDrawStageBeforeScene];
}

}  // namespace

const std::vector<std::string>& GetLuaDrawFunctions(int stage) {
  const std::vector<std::string>* list = ListOf(stage);
  return list != nullptr ? *list : g_noDrawFunctions;
}

bool AddLuaDrawFunction(const std::string& code, int stage) {
  std::vector<std::string>* list = ListOf(stage);
  if (list == nullptr || std::find(list->begin(), list->end(), code) != list->end()) return false;
  list->push_back(code);
  return true;
}

void RemoveLuaDrawFunction(const std::string& code) {
  for (int stage = kDrawStageAfterInterfaces; stage >= kDrawStageBeforeScene; --stage) {
    std::vector<std::string>& list = *ListOf(stage);
    list.erase(std::remove(list.begin(), list.end(), code), list.end());
  }
}

void ClearLuaDrawFunctions() {
  for (std::vector<std::string>& list : g_drawFunctions) list.clear();
}

void RunLuaDrawFunctions(int stage) {
  const std::vector<std::string>* list = ListOf(stage);
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    // A copy: the code may remove itself (or others) while it runs.
    const std::string code = (*list)[i];
    RunLuaString(code, "drawFunc");
  }
}
