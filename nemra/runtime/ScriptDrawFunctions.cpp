// The three lists of script draw functions.

#include "nemra/runtime/ScriptDrawFunctions.h"

#include <algorithm>
#include <array>

#include "data/hooks/ScriptHooks.h"

namespace {

std::array<std::vector<void*>, 3>& Lists() {
  static std::array<std::vector<void*>, 3> lists;
  return lists;
}
void* g_currentDrawFunction = nullptr;

bool IsStage(int stage) { return stage >= -1 && stage <= 1; }

}  // namespace

const std::vector<void*>& GetScriptDrawFunctions(int stage) {
  static const std::vector<void*> kNone;
  return IsStage(stage) ? Lists()[size_t(stage + 1)] : kNone;
}

void AddScriptDrawFunction(void* function, int stage) {
  if (function == nullptr || !IsStage(stage)) return;
  std::vector<void*>& list = Lists()[size_t(stage + 1)];
  if (std::find(list.begin(), list.end(), function) != list.end()) return;
  ScriptObjectIncRef(function);
  list.push_back(function);
}

bool RemoveScriptDrawFunction(void* function, int stage) {
  if (!IsStage(stage)) return false;
  std::vector<void*>& list = Lists()[size_t(stage + 1)];
  const auto it = std::find(list.begin(), list.end(), function);
  if (it == list.end()) return false;
  list.erase(it);
  ScriptObjectDecRef(function);
  return true;
}

void ClearScriptDrawFunctions() {
  for (std::vector<void*>& list : Lists()) {
    const std::vector<void*> released = std::move(list);
    list.clear();
    for (void* function : released) ScriptObjectDecRef(function);
  }
  g_currentDrawFunction = nullptr;
}

void SetCurrentScriptDrawFunction(void* function) { g_currentDrawFunction = function; }

void* GetCurrentScriptDrawFunction() { return g_currentDrawFunction; }
