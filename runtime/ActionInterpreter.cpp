// The frame that every action part shares: ExecuteActionParts with its
// hooks, else handling, limit and end, skipping to else, registered parts,
// called actions and the cutscene skip.
//
// [SECTION] The call state and shared helpers
// [SECTION] Skipping to else or end-if
// [SECTION] Hooks and registered parts
// [SECTION] The skip re-examination
// [SECTION] ExecuteActionParts
// [SECTION] Called actions
// [SECTION] The cutscene skip

#include <algorithm>
#include <string>

#include "data/TCorvantine.h"
#include "data/schema/ActionOperations.h"
#include "data/schema/TCorvantineGame.h"

#include "lua/host/LuaHookCalls.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/ActionPartHookMap.h"
#include "runtime/ActionPartRun.h"
#include "runtime/PluginActionParts.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/SceneScroll.h"
#include "scene/TSceneControl.h"
#include "sound/manager/TSoundInterface.h"
#include "world/WorldCommands.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

namespace action_parts {

// ---------------------------------------------------------------------------
// [SECTION] The call state and shared helpers
// ---------------------------------------------------------------------------

TPartRun::TPartRun(TGAction& a, int elapsedMs, bool skipMode, TActionContext* ctx)
    : action(a), active(a.GetActiveObject()), data(a.GetDataObject()), elapsed(elapsedMs), skip(skipMode),
      context(ctx) {
  if (TCorvantine* registry = active.GetOwner()) game = registry->GetGameObjectRef();
  data.GetLinks(F::ActionActionParts, TLinkOrder::ByOrder, parts);
}

void TPartRun::MoveTo(size_t position) {
  pos = position;
  active.SetInt(F::ActionActionPartIndex, static_cast<int>(pos), kSetIfChanged);
  noAdvance = true;
}

void TPartRun::Condition(bool holds) {
  if (!holds) SkipToElseOrEndIf(*this, false);
}

int OperandB(const TPartRun& run) {
  const TCorObjRef b = run.AltLink();
  return b.IsEmpty() ? run.AltInt() : ValueOf(b);
}

TCorObjRef CurrentSceneRow(const TPartRun& run) { return run.game.GetLink(F::GameCurrentScene); }

TCorObjRef CurrentCharacterRow(const TPartRun& run) { return run.game.GetLink(F::GameCurrentCharacter); }

TCorObjRef CharacterOrCurrent(const TPartRun& run, const TCorObjRef& link) {
  if (!link.IsEmpty() && link.GetKey().tableIndex == T::Characters) return link;
  return CurrentCharacterRow(run);
}

TCorObjRef SceneOrCurrent(const TPartRun& run, const TCorObjRef& link) {
  return link.IsEmpty() ? CurrentSceneRow(run) : link;
}

TGCharacter* RuntimeCharacter(const TCorObjRef& character) {
  TWorldScene* world = GetWorldScene();
  return world && !character.IsEmpty() ? world->FindCharacter(character) : nullptr;
}

TSoundInterface* Sound() { return GetSoundInterface(); }

int32_t ClampToInt(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

namespace {

bool IsElsePart(const TCorObjRef& part, TActionCommand kind) {
  if (kind == TActionCommand::Else) return true;
  return kind != TActionCommand::IfCharacterIsAlignedTo && IsIfActionPart(kind) &&
         part.GetInt(F::ActionPartAltInt2) == 1;
}

const THandlerTable& Handlers() {
  static const THandlerTable table = [] {
    THandlerTable t{};
    AddFlowParts(t);
    AddCharacterParts(t);
    AddSceneParts(t);
    AddSoundParts(t);
    return t;
  }();
  return table;
}

TPartHandler HandlerOf(TActionCommand kind) { return Handlers().Find(kind); }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Skipping to else or end-if
// ---------------------------------------------------------------------------

void SkipToElseOrEndIf(TPartRun& run, bool skipElseParts) {
  int depth = 1;
  size_t pos = run.pos + 1;
  run.noAdvance = true;
  for (; pos < run.parts.size(); ++pos) {
    const TCorObjRef& part = run.parts[pos];
    if (part.GetBool(F::ActionPartDisabled)) continue;
    const TActionCommand kind = part.GetIntAs<TActionCommand>(F::ActionPartCommand);
    if (IsElsePart(part, kind)) {
      // An else-if closes a branch and opens no new depth.
      if (depth == 1 && !skipElseParts) {
        run.elseFlag = true;
        break;
      }
    } else if (kind == TActionCommand::Endif) {
      if (depth == 1) break;
      --depth;
    } else if (IsIfActionPart(kind)) {
      ++depth;
    }
  }
  run.pos = pos;
  run.active.SetInt(F::ActionActionPartIndex, static_cast<int>(pos), kSetIfChanged);
}

// ---------------------------------------------------------------------------
// [SECTION] Hooks and registered parts
// ---------------------------------------------------------------------------

namespace {

// kDeclined: a hook ran and left the part to the built-in handling.
enum class THookResult { kNone, kDeclined, kHandled };

// The script hook of the kind decides first; without one the Lua hook.
THookResult RunPartHooks(TPartRun& run, TActionCommand kind) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  if (void* hook = hooks.FindActionPartHook(static_cast<int32_t>(kind))) {
    return hooks.CallActionPartHook(hook, run.Part()) ? THookResult::kHandled : THookResult::kDeclined;
  }
  const std::string* name = FindLuaActionPartHook(static_cast<uint32_t>(kind));
  if (!name) return THookResult::kNone;
  // Made once and reused by every later hook call.
  static TArgValue argument;
  static TArgValue result;
  argument.SetObjectRef(run.Part());
  result.Reset(kArgBool);
  SetCurrentHookName("ActionHook");
  const bool ok = CallLuaHook(name->c_str(), {&argument}, {&result});
  argument.SetObjectRef(TCorObjRef());
  return ok && result.GetBool() ? THookResult::kHandled : THookResult::kDeclined;
}

// A kind without a built-in handler: a Lua registered part, a script one,
// or an error. True keeps the action waiting on the part.
void RunRegisteredPart(TPartRun& run, TActionCommand kind) {
  if (const int* ref = g_luaActionPartFunctions.Find(static_cast<int32_t>(kind))) {
    TArgValue activeArg;
    TArgValue partArg;
    TArgValue result;
    activeArg.SetObjectRef(run.active);
    partArg.SetObjectRef(run.Part());
    result.Reset(kArgBool);
    if (CallLuaHookRef(*ref, {&activeArg, &partArg}, {&result}) && result.GetBool()) run.Wait();
    return;
  }
  if (const TScriptRef* found = g_nemraActionPartFunctions.Find(static_cast<int32_t>(kind))) {
    // Its own reference: the part may register another function for its kind.
    const TScriptRef function = *found;
    if (GetNemraRuntimeHooks().CallRegisteredActionPart(function, run.active, run.Part())) run.Wait();
    return;
  }
  LOG_ERR(u"no plugin registered action part %d", static_cast<int32_t>(kind));
}

// ---------------------------------------------------------------------------
// [SECTION] The skip re-examination
// ---------------------------------------------------------------------------

// Cancels the lasting effects of the parts that ran since the cutscene
// began, up to the part before the current one.
void ReexamineSkippedParts(TPartRun& run, int index) {
  const size_t end = std::min(static_cast<size_t>(index), run.parts.size());
  size_t start = 0;
  for (size_t i = 0; i < run.parts.size(); ++i) {
    const TCorObjRef& part = run.parts[i];
    if (part.GetIntAs<TActionCommand>(F::ActionPartCommand) == TActionCommand::BeginEndCutscene &&
        part.GetInt(F::ActionPartInt) == 0) {
      start = i;
      break;
    }
  }
  TTextControl* texts = GetTextControl();
  TSoundInterface* sound = Sound();
  for (size_t i = start; i < end; ++i) {
    const TCorObjRef part = run.parts[i];
    if (part.GetBool(F::ActionPartDisabled)) continue;
    const TActionCommand kind = part.GetIntAs<TActionCommand>(F::ActionPartCommand);
    const int intValue = part.GetInt(F::ActionPartInt);
    switch (kind) {
      case TActionCommand::ShowHideAnimation:
        if (intValue == 0) HideAnimationObject(part.GetLink(F::ActionPartLink));
        break;
      case TActionCommand::ShowText:
      case TActionCommand::ShowTextXy: {
        const bool background =
            kind == TActionCommand::ShowText ? intValue == 1 : part.GetInt(F::ActionPartAltInt2) == 1;
        if (background && texts) texts->RemoveText(part.GetLink(F::ActionPartLink));
        break;
      }
      case TActionCommand::PlaySound: {
        const WString path = part.GetPath(F::ActionPartPath);
        if (sound && sound->IsSoundPlayingByFile(path)) sound->StopSoundByFile(path);
        break;
      }
      case TActionCommand::CallExitAction:
        if (intValue == 0) {
          if (TGAction* called = FindRunningEntry(part.GetLink(F::ActionPartLink))) ExecuteCalledAction(run, called);
        }
        break;
      default:
        // ShowCharacteranimation has no skip effect here.
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Called actions
// ---------------------------------------------------------------------------

int g_calledActionDepth = 0;

}  // namespace

void ExecuteCalledAction(TPartRun& run, TGAction* called) {
  if (!called) return;
  if (g_calledActionDepth >= kMaxCalledActionDepth) {
    // The entry is in the running list already: the pass reaches it later.
    LOG_WARN(u"Action \"%s\" (data id: %d) is called more than %d calls deep from action \"%s\" (data id: %d). "
             u"It runs later.",
             called->GetDataObject().GetName(), called->GetDataObject().GetKey().objectId, kMaxCalledActionDepth,
             run.data.GetName(), run.data.GetKey().objectId);
    return;
  }
  ++g_calledActionDepth;
  ExecuteActionParts(called, run.elapsed, run.skip, run.context);
  --g_calledActionDepth;
}

}  // namespace action_parts

using namespace action_parts;

bool HasBuiltInActionPart(TActionCommand kind) { return HandlerOf(kind) != nullptr; }

// ---------------------------------------------------------------------------
// [SECTION] ExecuteActionParts
// ---------------------------------------------------------------------------

namespace {

bool CannotExecute(const TGAction& action) {
  return action.IsSuspended() || action.IsFinished() || action.IsExecuting();
}

// The part is done: the next one starts without its waiting state (a
// skipped or hooked part may be left in the middle of its wait).
void LeavePart(TPartRun& run) {
  if (!run.startedClear) run.SetStarted(false);
  if (run.action.GetScriptCoroutine()) run.action.SetScriptCoroutine(TScriptRef());
}

void StepToNextPart(TPartRun& run) {
  run.active.SetInt(F::ActionActionPartIndex, static_cast<int>(++run.pos), kSetIfChanged);
}

}  // namespace

void ExecuteActionParts(TGAction* action, int elapsedMs, bool skipMode, TActionContext* context) {
  if (!action || action->IsPaused()) return;
  const int startIndex = action->GetActiveObject().GetInt(F::ActionActionPartIndex);
  const bool reexamine = skipMode && startIndex > -1;
  if (!reexamine && CannotExecute(*action)) return;
  TPartRun run(*action, elapsedMs, skipMode, context);
  if (reexamine) ReexamineSkippedParts(run, startIndex);
  if (CannotExecute(*action)) return;
  action->SetExecuting(true);

  if (startIndex > -1) {
    run.pos = std::min(static_cast<size_t>(startIndex), run.parts.size());
  } else {
    run.pos = 0;
    run.active.SetInt(F::ActionActionPartIndex, 0, kSetIfChanged);
  }

  int counter = 0;
  while (run.pos < run.parts.size()) {
    const TCorObjRef& part = run.Part();
    if (part.GetBool(F::ActionPartDisabled)) {
      StepToNextPart(run);
      continue;
    }
    const TActionCommand kind = part.GetIntAs<TActionCommand>(F::ActionPartCommand);
    run.noAdvance = false;
    const THookResult hooked = RunPartHooks(run, kind);
    if (hooked != THookResult::kNone) run.startedClear = false;
    if (hooked == THookResult::kHandled) {
      LeavePart(run);
      StepToNextPart(run);
      continue;
    }

    if (!run.elseFlag && IsElsePart(part, kind)) {
      // The if-branch has just ended.
      SkipToElseOrEndIf(run, true);
    } else {
      run.elseFlag = false;
      if (TPartHandler handler = HandlerOf(kind)) {
        handler(run);
        if (handler != &NoEffectPart) run.startedClear = false;
      } else {
        RunRegisteredPart(run, kind);
        run.startedClear = false;
      }
      if (run.quit) {
        // The program ends after this pass; the entry must not stay marked
        // executing, or it could never be deleted.
        action->SetExecuting(false);
        return;
      }
    }

    if (counter++ >= kMaxActionPartsPerCall) {
      LOG_WARN(u"Action \"%s\" (active id: %d, data id: %d) has executed more than 10000 action parts without a "
               u"pause. Action is probably in an endless loop. Execution of action is stopped.",
               run.active.GetName(), run.active.GetKey().objectId, run.data.GetKey().objectId);
      run.stop = true;
      action->SetFinished(true);
    }
    if (run.stop) break;
    LeavePart(run);
    if (!run.noAdvance) StepToNextPart(run);
    if (action->IsPaused() || action->IsFinished()) break;
  }

  if (run.pos >= run.parts.size()) action->SetFinished(true);
  if (action->IsFinished() && !run.active.IsEmpty() && run.game.GetLink(F::GameCutsceneAction).Equals(run.active)) {
    run.game.SetBool(F::GameHideCursor, false, kSetIfChanged);
    run.game.SetBool(F::GameHideInterfaces, false, kSetIfChanged);
    run.game.ClearLink(F::GameCutsceneAction, true);
    if (TraceActions()) {
      LOG_WARN(u"A cutscene was started in action \"%s\" (data id: %ld) but was not terminated", run.data.GetName(3),
               run.data.GetKey().objectId);
    } else {
      LOG_INF(u"A cutscene was started in action \"%s\" (data id: %ld) but was not terminated", run.data.GetName(3),
              run.data.GetKey().objectId);
    }
  }
  action->SetExecuting(false);
}

// ---------------------------------------------------------------------------
// [SECTION] The cutscene skip
// ---------------------------------------------------------------------------

void SkipCurrentCutscene() {
  if (TWorldRegistry* world = GetWorldRegistry()) {
    if (TCorvantineGame* registry = world->GetGameRegistry()) SkipCurrentCutscene(*registry);
  }
}

void SkipCurrentCutscene(TCorvantine& registry) {
  TCorObjRef game = registry.GetGameObjectRef();
  TActionContext context;
  context.character = game.GetLink(F::GameCurrentCharacter);
  context.scene = game.GetLink(F::GameCurrentScene);

  const TCorObjRef cutscene = game.GetLink(F::GameCutsceneAction);
  TGAction* entry = nullptr;
  if (!cutscene.IsEmpty()) {
    for (TGAction* candidate : GetRunningActionList()) {
      if (candidate->IsActiveObject(cutscene)) {
        entry = candidate;
        break;
      }
    }
  }
  if (entry) {
    ExecuteActionParts(entry, 0, true, &context);
    TWorldScene* world = GetWorldScene();
    if (world) world->FinishAllWalks();
    if (TSceneScroll* scroll = GetSceneScroll()) scroll->ScrollToPointNow();
    for (const TCorObjRef& scene : context.scenes) {
      if (!scene.Equals(context.scene)) continue;
      // Told as a new music, the scene plays it.
      const WString music = scene.GetPath(F::SceneBackgroundMusic);
      TCorObjRef target(scene);
      target.SetPath(F::SceneBackgroundMusic, WString(), kSetQuiet);
      target.SetPath(F::SceneBackgroundMusic, music, kSetIfChanged);
      break;
    }
    if (world) {
      if (TWorldCommands* commands = GetWorldCommands()) commands->ResetCommandState();
      world->SetCurrentCharacter(context.character, false, context.scene);
    }
    entry->SetSuspended(false);
    if (world) {
      if (TSceneControl* sceneControl = world->GetSceneControl()) sceneControl->ClearPendingPlacement();
    }
  }
  game.ClearLink(F::GameCutsceneAction, true);
}
