// The action-part interpreter: runs the parts of one running action from
// its current part on until a part makes it wait, the parts end or the
// action stops, with the if/else/end-if nesting, the limit against endless
// loops, the hooks and parts that scripts register, and the cutscene skip.
// The built-in kinds are in ActionParts*.cpp, one file per family.
// Main thread only.
#pragma once

#include <vector>

#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"

class TCorvantine;
class TGAction;
class TGAnimation;

// More parts than this in one call stop and finish the action.
inline constexpr int kMaxActionPartsPerCall = 10000;
// Called actions (CallExitAction) that would run deeper than this are only added
// to the running list; they run later in the same pass.
inline constexpr int kMaxCalledActionDepth = 64;

// Passed unchanged to nested calls. In skip mode the skipped parts record
// the character and the scene that are current after the skip, and the
// scenes whose music they changed.
struct TActionContext {
  TCorObjRef character;
  TCorObjRef scene;
  std::vector<TCorObjRef> scenes;
};

// context may be null outside skip mode (no built-in part reads it then).
void ExecuteActionParts(TGAction* action, int elapsedMs, bool skipMode, TActionContext* context);

// Skips the cutscene that GameCutsceneAction names in the game registry:
// its action runs in skip mode to the cutscene's end, walks and scrolling
// finish, the music and the current character and scene are set as the
// skipped parts left them. GameCutsceneAction is cleared in any case. The
// first form works on the game control's registry.
void SkipCurrentCutscene();
void SkipCurrentCutscene(TCorvantine& registry);

// The animation starts for its owner (an outfit's animation is played by
// its character); null when nothing started, also for one that runs.
TGAnimation* StartAnimation(const TCorObjRef& animation, bool reverse);
void StopAnimation(const TCorObjRef& animation);

// The kinds that have a built-in handler (Else to ExecNemra).
bool HasBuiltInActionPart(TActionCommand kind);
