// The running-action list before running actions exist: always empty.

#include "runtime/RunningActions.h"

TGAction* AddRunningAction(const TCorObjRef&) { return nullptr; }
void ExecuteRunningActions(int, bool) {}
void RemoveFinishedActions() {}
void ClearRunningActions() {}

const std::vector<TGAction*>& GetRunningActionList() {
  static const std::vector<TGAction*> none;
  return none;
}
