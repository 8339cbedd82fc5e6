// A running action: one entry of the running-action list. It holds the
// action's active copy (a row of ActiveActions that keeps the run state a
// savegame must carry: the current part, started, timer, saved value) and
// the data action it was started from, with the run-state flags that live
// only in memory.
#pragma once

#include <cstdint>

#include "data/TCorObjRef.h"
#include "data/hooks/ScriptRef.h"

// The part of a running action that scripts see: its active copy and the
// run-state flags.
class TSAction {
 public:
  TSAction() = default;
  explicit TSAction(const TCorObjRef& activeObject) : m_activeObject(activeObject) {}

  const TCorObjRef& GetActiveObject() const { return m_activeObject; }

  // Set from scripts. While set the interpreter returns at once; a running
  // call stops after its current part.
  bool IsPaused() const { return m_paused; }
  void SetPaused(bool paused) { m_paused = paused; }
  // Set around a menu and by a stop; a suspended action does not execute.
  bool IsSuspended() const { return m_suspended; }
  void SetSuspended(bool suspended) { m_suspended = suspended; }
  // The next removal pass deletes a finished entry.
  bool IsFinished() const { return m_finished; }
  void SetFinished(bool finished) { m_finished = finished; }
  // Set while the interpreter runs this entry (a second call returns).
  bool IsExecuting() const { return m_executing; }
  void SetExecuting(bool executing) { m_executing = executing; }
  // Set while a scene change of one of its parts is pending; such an entry
  // is not suspended for a menu.
  bool IsChangingScene() const { return m_changingScene; }
  void SetChangingScene(bool changingScene) { m_changingScene = changingScene; }

 protected:
  TCorObjRef m_activeObject;
  bool m_paused = false;
  bool m_suspended = false;
  bool m_finished = false;
  bool m_executing = false;
  bool m_changingScene = false;
};

class TGAction : public TSAction {
 public:
  // An entry with two empty references.
  TGAction() = default;
  // Names the active copy after the data action.
  TGAction(const TCorObjRef& activeObject, const TCorObjRef& dataObject);
  TGAction(const TGAction&) = delete;
  TGAction& operator=(const TGAction&) = delete;
  // Removes the active copy from its registry and releases the script
  // coroutine.
  virtual ~TGAction();

  const TCorObjRef& GetDataObject() const { return m_dataObject; }
  void SetActiveObject(const TCorObjRef& activeObject) { m_activeObject = activeObject; }
  bool IsActiveObject(const TCorObjRef& object) const { return m_activeObject.Equals(object); }
  // The same current part and the same active copy.
  bool Equals(const TGAction& other) const;

  // Milliseconds spent in the current timed pause.
  int32_t GetPauseElapsed() const { return m_pauseElapsed; }
  void SetPauseElapsed(int32_t ms) { m_pauseElapsed = ms; }
  // The coroutine of a running script part; empty for none.
  const TScriptRef& GetScriptCoroutine() const { return m_scriptCoroutine; }
  // The coroutine held before goes.
  void SetScriptCoroutine(TScriptRef coroutine);

  // Leaves the menu suspension.
  void Continue();
  // Before a savegame is written: a finished entry keeps its active copy
  // out of the savegame; any other stores a running pause and is saved.
  void PrepareForSave();
  // After a savegame load, on the loaded active copy.
  void RestoreState(const TCorObjRef& activeObject);

 private:
  int32_t m_pauseElapsed = 0;
  TScriptRef m_scriptCoroutine;
  TCorObjRef m_dataObject;
};
