// The running action: construction, release and its part of the menu,
// savegame and restore steps.

#include "runtime/TGAction.h"

#include <utility>

#include "data/schema/SchemaIds.h"
#include "nemra/runtime/NemraRuntimeHooks.h"

namespace F = SchemaId;

TGAction::TGAction(const TCorObjRef& activeObject, const TCorObjRef& dataObject)
    : TSAction(activeObject), m_dataObject(dataObject) {
  m_activeObject.SetName(m_dataObject.GetNameBuffer());
}

TGAction::~TGAction() {
  m_scriptCoroutine.Reset();
  // A copy that already left the data model (its registry was cleared by a
  // savegame load) is only let go.
  if (!m_activeObject.IsEmpty()) {
    m_activeObject.RemoveObject();
  } else {
    m_activeObject.Reset();
  }
}

bool TGAction::Equals(const TGAction& other) const {
  return m_activeObject.GetInt(F::ActionActionPartIndex) == other.m_activeObject.GetInt(F::ActionActionPartIndex) &&
         m_activeObject.Equals(other.m_activeObject);
}

void TGAction::SetScriptCoroutine(TScriptRef coroutine) {
  // The one held before goes last: its release may run script code that
  // reaches this action.
  const TScriptRef previous = std::exchange(m_scriptCoroutine, std::move(coroutine));
}

void TGAction::Continue() { m_suspended = false; }

void TGAction::PrepareForSave() {
  if (m_finished) {
    if (!m_activeObject.IsEmpty()) m_activeObject.SetTemporary(true);
    return;
  }
  // Any running pause, not only one suspended for a menu: a bookmark saved
  // by an action part would otherwise resume the pause from an older value.
  if (m_activeObject.GetBool(F::ActionTimerStarted)) {
    m_activeObject.SetInt(F::ActionPauseTime, m_pauseElapsed, kSetIfChanged);
  }
  m_activeObject.SetTemporary(false);
}

void TGAction::RestoreState(const TCorObjRef& activeObject) {
  m_activeObject = activeObject;
  m_suspended = false;
  m_finished = false;
  m_pauseElapsed = m_activeObject.GetInt(F::ActionPauseTime);
}
