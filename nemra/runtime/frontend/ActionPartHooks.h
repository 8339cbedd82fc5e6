// The scripts' action-part hooks (System.RegisterActionPartHook): per
// action-part command number one script function taking the part's wrapper
// and returning bool, which the action-part interpreter asks before a part's
// built-in handling (true: the script handled it). A listed function holds
// one script reference. Main thread only.
#pragma once

#include <cstdint>

#include "data/hooks/ScriptRef.h"

// Replaces the command's hook; an empty function only removes it.
void SetActionPartHook(int32_t command, const TScriptRef& function);
// The command's hook; null when none.
void* GetActionPartHook(int32_t command);
int GetActionPartHookCount();
// Every hook released (the runtime's release, tests).
void ClearActionPartHooks();

// The invoke slot of a Func value and the Resume slot of a CoroutineVoid
// (the state machine of a suspending action part).
inline constexpr int kFuncInvokeSlot = 1;
inline constexpr int kCoroutineResumeSlot = 1;
