// The three lists of script draw functions.

#include "nemra/runtime/ScriptDrawFunctions.h"

#include <algorithm>
#include <array>

namespace {

std::array<std::vector<TScriptRef>, 3>& Lists() {
  static std::array<std::vector<TScriptRef>, 3> lists;
  return lists;
}
TScriptRef& CurrentDrawFunction() {
  static TScriptRef current;
  return current;
}

bool IsStage(int stage) { return stage >= -1 && stage <= 1; }

}  // namespace

const std::vector<TScriptRef>& GetScriptDrawFunctions(int stage) {
  static const std::vector<TScriptRef> kNone;
  return IsStage(stage) ? Lists()[size_t(stage + 1)] : kNone;
}

void AddScriptDrawFunction(const TScriptRef& function, int stage) {
  if (!function || !IsStage(stage)) return;
  std::vector<TScriptRef>& list = Lists()[size_t(stage + 1)];
  if (std::find(list.begin(), list.end(), function) != list.end()) return;
  list.push_back(function);
}

bool RemoveScriptDrawFunction(const TScriptRef& function, int stage) {
  if (!IsStage(stage)) return false;
  std::vector<TScriptRef>& list = Lists()[size_t(stage + 1)];
  const auto it = std::find(list.begin(), list.end(), function);
  if (it == list.end()) return false;
  // Out of the list first: the release may run script code that draws.
  const TScriptRef removed = std::move(*it);
  list.erase(it);
  return true;
}

void ClearScriptDrawFunctions() {
  for (std::vector<TScriptRef>& list : Lists()) {
    const std::vector<TScriptRef> released = std::move(list);
    list.clear();
  }
  CurrentDrawFunction().Reset();
}

void SetCurrentScriptDrawFunction(const TScriptRef& function) { CurrentDrawFunction() = function; }

const TScriptRef& GetCurrentScriptDrawFunction() { return CurrentDrawFunction(); }
