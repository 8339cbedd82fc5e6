// Inside the action-part interpreter: the state of one call of
// ExecuteActionParts that every built-in part reads and changes, the
// handler table the part families fill, and the helpers they share.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"
#include "devtools/profiler/DevSwitches.h"
#include "runtime/ActionParts.h"
#include "runtime/TGAction.h"

class TGCharacter;
class TSoundInterface;

namespace action_parts {

namespace F = SchemaId;
namespace T = SchemaTable;

// One call of ExecuteActionParts. pos is the iterator into parts; the
// active copy's ActionActionPartIndex moves with it.
struct TPartRun {
  TGAction& action;
  TCorObjRef active;
  TCorObjRef data;
  TCorObjRef game;
  std::vector<TCorObjRef> parts;
  size_t pos = 0;
  int elapsed = 0;
  bool skip = false;
  TActionContext* context = nullptr;
  // End this call without advancing: the action waits and the same part
  // runs again on the next call.
  bool stop = false;
  // The part moved the iterator itself.
  bool noAdvance = false;
  // A failed condition landed on an else part, which is entered next.
  bool elseFlag = false;
  // StopDialog ended a dialog in this call.
  bool dialogEnded = false;
  // QuitGame asked the program to quit: the call ends at once.
  bool quit = false;
  // ActionActionPartStarted is known to be clear: only parts with an effect
  // (and scripts) may set it, so a run of parts without one writes nothing.
  bool startedClear = false;

  TPartRun(TGAction& a, int elapsedMs, bool skipMode, TActionContext* ctx);

  const TCorObjRef& Part() const { return parts[pos]; }
  TActionCommand Command() const { return Part().GetIntAs<TActionCommand>(F::ActionPartCommand); }
  int Int() const { return Part().GetInt(F::ActionPartInt); }
  int AltInt() const { return Part().GetInt(F::ActionPartAltInt); }
  int AltInt2() const { return Part().GetInt(F::ActionPartAltInt2); }
  TCorObjRef Link() const { return Part().GetLink(F::ActionPartLink); }
  TCorObjRef AltLink() const { return Part().GetLink(F::ActionPartAltLink); }
  WString Path() const { return Part().GetPath(F::ActionPartPath); }
  WString String() const { return Part().GetStringW(F::ActionPartString); }

  bool Started() const { return active.GetBool(F::ActionActionPartStarted); }
  void SetStarted(bool started) {
    active.SetBool(F::ActionActionPartStarted, started, kSetIfChanged);
    startedClear = !started;
  }
  void Wait() { stop = true; }
  // Moves the iterator; the frame does not step again.
  void MoveTo(size_t position);
  // An if-kind: a false condition skips to the else part or the end-if.
  void Condition(bool holds);
};

// Moves from the current part to the matching else part (entered next,
// unless skipElseParts) or end-if; at the list end the action finishes.
void SkipToElseOrEndIf(TPartRun& run, bool skipElseParts);

using TPartHandler = void (*)(TPartRun&);
// The handler of the parts without an effect of their own (Else, Endif,
// CommentAp).
void NoEffectPart(TPartRun& run);

// The built-in handlers by command, the part families' tables filled in.
class THandlerTable {
 public:
  TPartHandler& operator[](TActionCommand command) {
    assert(static_cast<size_t>(command) < m_handlers.size());
    return m_handlers[static_cast<size_t>(command)];
  }
  // Null for a command without a built-in handler, also for a number outside
  // the commands.
  TPartHandler Find(TActionCommand command) const {
    const size_t index = static_cast<size_t>(static_cast<int32_t>(command));
    return index < m_handlers.size() ? m_handlers[index] : nullptr;
  }

 private:
  std::array<TPartHandler, static_cast<size_t>(TActionCommand::MaxActionpartCommand)> m_handlers{};
};

void AddFlowParts(THandlerTable& table);
void AddCharacterParts(THandlerTable& table);
void AddSceneParts(THandlerTable& table);
void AddSoundParts(THandlerTable& table);

// Runs a called action now (CallExitAction and the skip of one), or only adds it
// when the calls are nested too deep.
void ExecuteCalledAction(TPartRun& run, TGAction* called);

// ---- shared helpers -------------------------------------------------------

inline bool TraceActions() { return (g_traceFlags & kTraceActions) != 0; }

// ValueInt of a Values row (-1 for an empty reference).
inline int ValueOf(const TCorObjRef& value) { return value.GetInt(F::ValueInt); }
// The value of AltLink when it is set, else AltInt.
int OperandB(const TPartRun& run);

TCorObjRef CurrentSceneRow(const TPartRun& run);
TCorObjRef CurrentCharacterRow(const TPartRun& run);
// The link when it is a Characters row, else the current character's row.
TCorObjRef CharacterOrCurrent(const TPartRun& run, const TCorObjRef& link);
// The link when it is set, else the current scene's row.
TCorObjRef SceneOrCurrent(const TPartRun& run, const TCorObjRef& link);
// The runtime character of a Characters row (null without a game control).
TGCharacter* RuntimeCharacter(const TCorObjRef& character);
TSoundInterface* Sound();

// The same object, or both empty (a link without a target may read as the
// registry's empty object).
inline bool SameObject(const TCorObjRef& a, const TCorObjRef& b) {
  return (a.IsEmpty() && b.IsEmpty()) || a.Equals(b);
}

// Saturates a 64-bit result into the int range.
int32_t ClampToInt(int64_t value);

}  // namespace action_parts
