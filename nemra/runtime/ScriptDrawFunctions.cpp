// The three lists of script draw functions.

#include "nemra/runtime/ScriptDrawFunctions.h"

#include <algorithm>
#include <array>

namespace {

std::array<std::vector<TScriptRef>, kDrawStageCount>& Lists() {
  static std::array<std::vector<TScriptRef>, kDrawStageCount> lists;
  return lists;
}
TScriptRef& CurrentDrawFunction() {
  static TScriptRef current;
  return current;
}

// The slot number is used only when DrawStageSlot accepts the stage; otherwise the null result
// tells the three callers that the number names no list.
std::vector<TScriptRef>* ListOf(TDrawStage stage) {
  size_t slot = 0;
  return DrawStageSlot(stage, slot) ? &Lists()[slot] : nullptr;
}

}  // namespace

const std::vector<TScriptRef>& GetScriptDrawFunctions(TDrawStage stage) {
  // A static, because the function returns a reference that has to outlive the call.
  static const std::vector<TScriptRef> kNone;
  const std::vector<TScriptRef>* list = ListOf(stage);
  return list != nullptr ? *list : kNone;
}

void AddScriptDrawFunction(const TScriptRef& function, TDrawStage stage) {
  std::vector<TScriptRef>* list = ListOf(stage);
  if (!function || list == nullptr) return;
  // Duplicates are checked within one stage, so the same function may stand in two stages' lists.
  if (std::find(list->begin(), list->end(), function) != list->end()) return;
  list->push_back(function);
}

bool RemoveScriptDrawFunction(const TScriptRef& function, TDrawStage stage) {
  std::vector<TScriptRef>* list = ListOf(stage);
  if (list == nullptr) return false;
  const auto it = std::find(list->begin(), list->end(), function);
  if (it == list->end()) return false;
  // Out of the list first: the release may run script code that draws.
  const TScriptRef removed = std::move(*it);
  // The later functions move up and keep their order. The reference held in removed is dropped at
  // the return, when the list is already consistent.
  list->erase(it);
  return true;
}

void ClearScriptDrawFunctions() {
  for (std::vector<TScriptRef>& list : Lists()) {
    // The references die with this local at the end of each pass, after the list itself has been
    // emptied.
    const std::vector<TScriptRef> released = std::move(list);
    list.clear();
  }
  CurrentDrawFunction().Reset();
}

void SetCurrentScriptDrawFunction(const TScriptRef& function) { CurrentDrawFunction() = function; }

const TScriptRef& GetCurrentScriptDrawFunction() { return CurrentDrawFunction(); }
