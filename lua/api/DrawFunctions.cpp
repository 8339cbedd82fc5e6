// The three lists of per-frame Lua draw code.

#include "lua/api/DrawFunctions.h"

#include <algorithm>
#include <array>

namespace {
std::array<std::vector<std::string>, 3>& Lists() {
  static std::array<std::vector<std::string>, 3> lists;
  return lists;
}
bool IsStage(int stage) { return stage >= kDrawStageBeforeScene && stage <= kDrawStageAfterInterfaces; }
}  // namespace

const std::vector<std::string>& GetLuaDrawCode(int stage) {
  // Static, so the reference returned for an unknown stage stays valid after the call.
  static const std::vector<std::string> kNone;
  // Stages start at -1, so adding 1 gives the index: stage -1 reads list 0, stage 1 reads list 2.
  return IsStage(stage) ? Lists()[size_t(stage + 1)] : kNone;
}

void AddLuaDrawCode(const std::string& code, int stage) {
  if (!IsStage(stage)) return;
  std::vector<std::string>& list = Lists()[size_t(stage + 1)];
  // Compares whole strings; a repeated code keeps its first place in the order.
  if (std::find(list.begin(), list.end(), code) == list.end()) list.push_back(code);
}

void ClearLuaDrawCode() {
  for (std::vector<std::string>& list : Lists()) list.clear();
}
