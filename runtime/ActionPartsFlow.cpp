// The action parts that steer the running action itself: else and end-if,
// stop, pause, quit, jump, cutscenes, calling actions, values and
// conditions, waiting for them, savegames and the parts that run script
// code.

#include <climits>
#include <string>

#include "data/schema/ActionOperations.h"
#include "data/schema/ConditionEvaluation.h"
#include "data/hooks/TextLanguageHooks.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaRun.h"
#include "lua/objects/ObjectText.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "runtime/ActionPartRun.h"
#include "runtime/RunningActions.h"
#include "world/WorldSavegames.h"
#include "world/WorldState.h"

namespace action_parts {

// Handles the parts that control the running action: AddFlowParts enters the handlers by command,
// and each of them steers the interpreter through the TPartRun it gets. Wait ends the call with
// the iterator on the same part, MoveTo relocates it, and Condition skips a branch. What has to
// survive until the next call, such as the started flag, the timer flag or a saved value, is kept
// on the active row or on the TGAction, because the TPartRun lasts for one call only. Parts with
// script code go to Lua or to the Nemra hooks.
void NoEffectPart(TPartRun&) {}

namespace {

void StopAction(TPartRun& run) {
  // Marking the action finished does not end this call by itself; without the wait the following
  // parts would still run.
  run.Wait();
  run.action.SetFinished(true);
  if (TraceActions()) {
    LOG_INF(u"Current action stopped: \"%s\" (active id: %d, data id: %d)", run.active.GetName(),
            run.active.GetKey().objectId, run.data.GetKey().objectId);
  }
}

// The first call only starts the clock and waits; later calls add their elapsed time until the
// limit is exceeded. A limit of 100 ms with calls 40 ms apart counts 40, 80, 120 and ends at 120.
void Pause(TPartRun& run) {
  if (run.skip) {
    // The next pause must start its own clock.
    run.active.SetBool(F::ActionTimerStarted, false, kSetIfChanged);
    return;
  }
  if (!run.active.GetBool(F::ActionTimerStarted)) {
    run.active.SetBool(F::ActionTimerStarted, true, kSetIfChanged);
    run.action.SetPauseElapsed(0);
    run.Wait();
    return;
  }
  // Summed in 64 bits and saturated before it is stored, so a long pause cannot wrap to a negative
  // time.
  const int64_t elapsed = static_cast<int64_t>(run.action.GetPauseElapsed()) + run.elapsed;
  run.action.SetPauseElapsed(ClampToInt(elapsed));
  const TCorObjRef value = run.Link();
  int64_t limit = value.IsEmpty() ? run.Int() : ValueOf(value);
  // AltInt gives the unit: 1 is seconds, 2 is minutes and anything else milliseconds. An Int of 2
  // with unit 2 becomes 120000.
  switch (run.AltInt()) {
    case 1:
      limit *= 1000;
      break;
    case 2:
      limit *= 60000;
      break;
    default:
      break;
  }
  // The comparison is strict, so reaching the limit exactly still waits. Clearing the flag lets
  // the next pause start its own clock.
  if (limit < run.action.GetPauseElapsed()) {
    run.active.SetBool(F::ActionTimerStarted, false, kSetIfChanged);
  } else {
    run.Wait();
  }
}

void Quit(TPartRun& run) {
  if (TWorldState* world = GetWorldState()) world->RequestQuit();
  // Set even without a world state, so this call ends either way.
  run.quit = true;
}

void Jump(TPartRun& run) {
  // With Int 0 the jump is relative to this part, otherwise AltInt is a position counted from 1.
  // From index 4, a relative -2 leads to index 2, and so does an absolute 3.
  const int64_t target =
      run.Int() == 0 ? static_cast<int64_t>(run.pos) + run.AltInt() : static_cast<int64_t>(run.AltInt()) - 1;
  if (target >= 0 && target < static_cast<int64_t>(run.parts.size())) {
    run.MoveTo(static_cast<size_t>(target));
    // Reset after a jump, so that no pending search for an else or end-if carries over to the new
    // position.
    run.active.SetInt(F::ActionContinueWaitForEndIfElse, 0, kSetIfChanged);
    return;
  }
  // A target outside the list leaves no part to run: the iterator goes to the end, the stored
  // index becomes -1, and noAdvance keeps the frame from stepping on from there.
  run.pos = run.parts.size();
  run.active.SetInt(F::ActionActionPartIndex, -1, kSetIfChanged);
  run.noAdvance = true;
  run.Wait();
}

// Int 0 begins a cutscene and any other number ends it. The start stores the active action in
// GameCutsceneAction, which is where SkipCurrentCutscene finds the action to run.
void Cutscene(TPartRun& run) {
  if (run.Int() == 0) {
    run.game.SetBool(F::GameHideCursor, true, kSetIfChanged);
    run.game.SetBool(F::GameHideInterfaces, true, kSetIfChanged);
    run.game.SetLink(F::GameCutsceneAction, run.active, true);
    return;
  }
  run.game.SetBool(F::GameHideCursor, false, kSetIfChanged);
  run.game.SetBool(F::GameHideInterfaces, false, kSetIfChanged);
  if (run.skip) {
    // The skip ends here; the rest runs normally from the next frame.
    run.MoveTo(run.pos + 1);
    // The iterator has already passed this part, so the next call does not run the cutscene's end
    // a second time. At the list end there is nothing to wait for.
    if (run.pos < run.parts.size()) run.Wait();
  }
  run.game.ClearLink(F::GameCutsceneAction, true);
}

void CallAction(TPartRun& run) {
  const TCorObjRef called = run.Link();
  if (run.Int() != 0) {
    StopRunningAction(called, true);
    return;
  }
  const bool immediately = run.game.GetBool(F::GameExecuteCalledActionImmediately);
  // With AltInt2 at 0 the caller does not wait for the called action's end.
  if (run.AltInt2() == 0) {
    // In skip mode the called action runs at once as well, so its effects take part in the skip.
    if (!run.skip && !immediately) {
      AddRunningAction(called);
      return;
    }
    ExecuteCalledAction(run, AddRunningAction(called));
    return;
  }
  // The called action is added on the first call only; later calls just look whether it is still
  // in the running list.
  if (!run.Started()) {
    TGAction* entry = AddRunningAction(called);
    if (immediately) ExecuteCalledAction(run, entry);
    run.SetStarted(true);
  }
  // Until the removal pass has dropped the finished entry.
  if (IsActionRunning(called)) {
    run.Wait();
  } else {
    run.SetStarted(false);
  }
}

bool Compare(int64_t a, int64_t b, int operation) {
  switch (operation) {
    case 0:
      return a == b;
    case 1:
      return a != b;
    case 2:
      return a <= b;
    case 3:
      return a < b;
    case 4:
      return a >= b;
    case 5:
      return a > b;
    // An unknown operation counts as true, so the if-branch is entered.
    default:
      return true;
  }
}

// The linked value is the left operand: a value of 5, an AltInt of 7 and operation 3 ask whether 5
// < 7, which holds.
void IfValue(TPartRun& run) { run.Condition(Compare(ValueOf(run.Link()), OperandB(run), run.Int())); }

void SetValue(TPartRun& run) {
  TCorObjRef value = run.Link();
  if (value.IsEmpty()) {
    LOG_WARN(u"Value '%s' in 'Set value' action part of action '%s' (data id: %d) cannot be set because it is empty",
             value.GetName(), run.data.GetName(), run.data.GetKey().objectId);
    return;
  }
  // Both operands are widened to 64 bits, so the sum, difference and product below are computed
  // without overflow.
  const int64_t a = ValueOf(value);
  const int64_t b = OperandB(run);
  int64_t result = 0;
  switch (run.Int()) {
    case 0:
      result = b;
      break;
    case 1:
      result = a + b;
      break;
    case 2:
      result = a - b;
      break;
    case 3:
      // For example, 65536 * 65536 is 4294967296 here and becomes 0 when it is stored in 32 bits.
      result = a * b;
      break;
    case 4:
      // Besides zero, INT_MIN / -1 is refused, as its quotient 2147483648 does not fit the value
      // field. Other quotients are cut towards zero: -7 / 2 gives -3.
      if (b == 0 || (a == INT_MIN && b == -1)) {
        LOG_WARN(u"Value '%s' in 'Set value' action part of action '%s' (data id: %d) was not changed: %d cannot be "
                 u"divided by %d",
                 value.GetName(), run.data.GetName(), run.data.GetKey().objectId, static_cast<int>(a),
                 static_cast<int>(b));
        return;
      }
      result = a / b;
      break;
    default:
      return;
  }
  // Wrapped to 32 bits, as the value field holds it.
  value.SetInt(F::ValueInt, static_cast<int32_t>(static_cast<uint32_t>(result)), kSetIfChanged);
}

void RandomValue(TPartRun& run) { SetRandomValue(run.Link(), run.Int(), run.AltInt()); }

void IfLanguage(TPartRun& run) {
  const TCorObjRef language = run.Link();
  run.Condition(!language.IsEmpty() && language.GetKey().objectId == GetCurrentLanguageId());
}

void IfSavegameExists(TPartRun& run) {
  int number = 0;
  switch (run.Int()) {
    case 0:
      number = -1;  // the selected slot of the menu scene
      break;
    case 1:
      number = -2;  // the slot under the cursor
      break;
    case 2:
      number = -3;  // any savegame
      break;
    case 3:
      number = run.AltInt();
      break;
    default:
      // An unknown kind returns without calling Condition, so the if-branch is entered.
      return;
  }
  TWorldSavegames* world = GetWorldSavegames();
  run.Condition(world && world->SavegameExists(number));
}

void ChangeCondition(TPartRun& run) {
  const TCorObjRef condition = run.Link();
  // 2 toggles the condition, 0 sets it to true and any other number sets it to false.
  const bool value = run.Int() == 2 ? !condition.GetBool(F::ConditionValue) : run.Int() == 0;
  SetConditionValue(condition, value);
}

// Int 0 asks for a true condition, any other number for a false one.
void IfCondition(TPartRun& run) { run.Condition(EvaluateConditionQuiet(run.Link()) == (run.Int() == 0)); }

void WaitForValue(TPartRun& run) {
  const int64_t a = ValueOf(run.Link());
  const int64_t b = OperandB(run);
  // Only kind 0 needs a memory: it saves the value seen on the first call and sets the started
  // flag so that later calls do not overwrite it.
  if (!run.Started() && run.Int() == 0) {
    run.active.SetInt(F::ActionSavedValue, static_cast<int>(a), kSetIfChanged);
    run.SetStarted(true);
  }
  // A skip does not wait. This stands after the block above, so a flag set there is cleared again.
  if (run.skip) {
    run.SetStarted(false);
    return;
  }
  bool waits = false;
  switch (run.Int()) {
    case 0:
      // The first call compares the value with itself and so waits. With 3 saved, the part goes on
      // at the first call that reads another number; a change that is undone between two calls
      // goes unseen.
      waits = a == run.active.GetInt(F::ActionSavedValue);
      if (!waits) run.SetStarted(false);
      break;
    // Each case states when to wait, the opposite of what is waited for: kind 3 waits while a > b,
    // that is until a <= b.
    case 1:
      waits = a != b;
      break;
    case 2:
      waits = a == b;
      break;
    case 3:
      waits = a > b;
      break;
    case 4:
      waits = a >= b;
      break;
    case 5:
      waits = a < b;
      break;
    case 6:
      waits = a <= b;
      break;
    default:
      return;
  }
  if (waits) run.Wait();
}

void WaitForCondition(TPartRun& run) {
  const bool value = EvaluateConditionQuiet(run.Link());
  if (!run.Started() && run.Int() == 0) {
    run.active.SetInt(F::ActionSavedValue, value ? 1 : 0, kSetIfChanged);
    run.SetStarted(true);
  }
  if (run.skip) {
    run.SetStarted(false);
    return;
  }
  bool waits = false;
  switch (run.Int()) {
    case 0:
      // As in WaitForValue, the first call finds its own saved state and waits until the condition
      // reads differently.
      waits = (value ? 1 : 0) == run.active.GetInt(F::ActionSavedValue);
      if (!waits) run.SetStarted(false);
      break;
    case 1:
      waits = !value;
      break;
    case 2:
      waits = value;
      break;
    default:
      return;
  }
  if (waits) run.Wait();
}

// Kinds 145 (bookmark AltInt, continue option AltInt2) and 146 (the
// selected savegame, continue option AltInt).
void LoadOrSave(TPartRun& run, int number, bool numberValid, int continueOption) {
  TWorldSavegames* world = GetWorldSavegames();
  if (run.Int() == 0) {
    // The action is ended before the load is requested. An invalid number drops only the load; the
    // action finishes all the same.
    run.Wait();
    run.action.SetFinished(true);
    if (numberValid && world) world->LoadSavegameNumber(number);
    return;
  }
  if (!numberValid) return;
  if (continueOption == 0) {
    // Left out of the savegame.
    run.action.SetFinished(true);
    if (world) world->SaveSavegameNumber(number);
    // The finished mark is meant for the save alone and has to be taken back, because the action
    // goes on running here.
    run.action.SetFinished(false);
    return;
  }
  // A loaded game goes on after this part.
  const bool last = run.pos + 1 >= run.parts.size();
  // The index is moved ahead just for the save: a part at index 4 is saved as 5, so the loaded
  // game does not save again. After the last part there is no next one, so the action is saved as
  // finished.
  run.active.SetInt(F::ActionActionPartIndex, static_cast<int>(run.pos + 1), kSetIfChanged);
  if (last) run.action.SetFinished(true);
  if (world) world->SaveSavegameNumber(number);
  // Puts the real position back, so the interpreter goes on from this part as usual.
  run.active.SetInt(F::ActionActionPartIndex, static_cast<int>(run.pos), kSetIfChanged);
  if (last) run.action.SetFinished(false);
}

void Bookmark(TPartRun& run) {
  // Read as unsigned, as loading does: a negative number names no bookmark
  // (it would save into a menu slot).
  const int number = run.AltInt();
  // As unsigned, -1 becomes 4294967295 and fails the test, so one comparison limits the number to
  // 0 to 99.
  LoadOrSave(run, number, static_cast<uint32_t>(number) <= 99, run.AltInt2());
}

void SelectedSavegame(TPartRun& run) { LoadOrSave(run, -1, true, run.AltInt()); }

void DeleteSavegame(TPartRun& run) {
  // Int 0 deletes the selected slot, passed as -1; otherwise AltInt is the slot number.
  if (TWorldSavegames* world = GetWorldSavegames()) world->DeleteSavegameSlot(run.Int() == 0 ? -1 : run.AltInt());
}

// The breaks become real newlines before Lua sees the code; otherwise a "--" comment would swallow
// everything after it. The text is a copy, so the stored script keeps its form.
std::string LuaCode(WString text) {
  WStringReplace(text, u"<br/>", u"\n");
  return WStringToUtf8(text);
}

std::string ChunkName(const TCorObjRef& object) { return FormatIntPair(object.GetKey()); }

// "currentAction" names the running action while its code runs.
class TCurrentAction {
 public:
  // Bound to a scope, so the global is emptied on every way out of it, early returns included.
  explicit TCurrentAction(const TCorObjRef& active) { SetLuaGlobalObject("currentAction", active); }
  ~TCurrentAction() { SetLuaGlobalObject("currentAction", TCorObjRef()); }
  TCurrentAction(const TCurrentAction&) = delete;
  TCurrentAction& operator=(const TCurrentAction&) = delete;
};

void RunScript(TPartRun& run) {
  const TCorObjRef script = run.Link();
  if (script.IsEmpty()) return;
  TCurrentAction current(run.active);
  RunLuaString(LuaCode(script.GetStringW(F::ScriptScript)), ChunkName(script));
}

void RunLuaText(TPartRun& run) {
  TCurrentAction current(run.active);
  RunLuaString(LuaCode(run.String()), ChunkName(run.Part()));
}

void IfLuaBoolean(TPartRun& run) {
  // Stays true when the code yields no boolean: the error is logged and the if-branch is entered.
  bool holds = true;
  {
    TCurrentAction current(run.active);
    const std::string code = LuaCode(run.String());
    const int top = LuaStackTop();
    RunLuaChunkForResult(code.c_str(), code.size(), ChunkName(run.Part()));
    // The stack must have grown first; otherwise a value left there by someone else could be taken
    // for the result.
    if (LuaStackTop() > top && LuaStackTopIsBoolean()) {
      holds = LuaStackTopTruth();
    } else {
      LOG_ERR(u"Action part '%s' must return a boolean", Utf8StdStringToWString(code));
    }
    // Drops whatever the chunk left behind, whether it returned nothing, one value or several.
    SetLuaStackTop(top);
  }
  run.Condition(holds);
}

// The name is built from the part's object id: a part with id 42 looks for "__ap42".
std::string ScriptPartName(const TPartRun& run) { return "__ap" + std::to_string(run.Part().GetKey().objectId); }

void IfScript(TPartRun& run) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  bool coroutine = false;
  void* function = hooks.FindActionPartFunction(ScriptPartName(run), coroutine);
  if (!function) return;  // holds
  int64_t result = 0;
  // A failed call counts as false.
  run.Condition(hooks.CallActionPartFunction(function, result) && result != 0);
}

void ScriptPart(TPartRun& run) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // The coroutine is kept on the action between calls, so the lookup and the start happen only
  // when none is held yet.
  if (!run.action.GetScriptCoroutine()) {
    bool coroutine = false;
    void* function = hooks.FindActionPartFunction(ScriptPartName(run), coroutine);
    if (!function) return;
    // A plain function runs to its end within this call; its result is not used, and the part does
    // not wait.
    if (!coroutine) {
      int64_t result = 0;
      hooks.CallActionPartFunction(function, result);
      return;
    }
    // A coroutine that could not be made ends the part.
    TScriptRef created = hooks.StartActionPartCoroutine(function);
    if (!created) return;
    run.action.SetScriptCoroutine(std::move(created));
  }
  // True means the coroutine has more to do, so the same part is kept and resumes it on the next
  // call.
  if (hooks.ResumeCoroutine(run.action.GetScriptCoroutine())) {
    run.Wait();
  } else {
    // Releasing it matters for the next part of this kind, which would otherwise resume the old
    // coroutine instead of starting its own.
    run.action.SetScriptCoroutine(TScriptRef());
  }
}

}  // namespace

void AddFlowParts(THandlerTable& table) {
  // These three do nothing but still need an entry, because Find returns null for a command
  // without one.
  table[TActionCommand::Else] = NoEffectPart;
  table[TActionCommand::Endif] = NoEffectPart;
  table[TActionCommand::CommentAp] = NoEffectPart;
  table[TActionCommand::ExitAction] = StopAction;
  table[TActionCommand::MakePause] = Pause;
  table[TActionCommand::QuitGame] = Quit;
  table[TActionCommand::Goto] = Jump;
  table[TActionCommand::BeginEndCutscene] = Cutscene;
  table[TActionCommand::CallExitAction] = CallAction;
  table[TActionCommand::IfValue] = IfValue;
  table[TActionCommand::SetValue] = SetValue;
  table[TActionCommand::SetRandomValue] = RandomValue;
  table[TActionCommand::IfLanguage] = IfLanguage;
  table[TActionCommand::IfSavegameExists] = IfSavegameExists;
  table[TActionCommand::SetCondition] = ChangeCondition;
  table[TActionCommand::IfCondition] = IfCondition;
  table[TActionCommand::WaitonValueChanged] = WaitForValue;
  table[TActionCommand::WaitonConditionChanged] = WaitForCondition;
  table[TActionCommand::LoadSaveBookmark] = Bookmark;
  table[TActionCommand::LoadSaveGame] = SelectedSavegame;
  table[TActionCommand::DeleteSavegame] = DeleteSavegame;
  table[TActionCommand::CallScript] = RunScript;
  table[TActionCommand::ExecuteScript] = RunLuaText;
  table[TActionCommand::IfLua] = IfLuaBoolean;
  table[TActionCommand::IfNemra] = IfScript;
  table[TActionCommand::ExecNemra] = ScriptPart;
}

}  // namespace action_parts
