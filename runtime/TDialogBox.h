// The dialog-choice state of the game control: the dialog whose choices are
// shown (empty while none is). Building, drawing and choosing come with the
// dialogs; until then no dialog is ever shown.
#pragma once

#include "data/TCorObjRef.h"

class TDialogBox {
 public:
  // A dialog counts as shown while this is not empty.
  const TCorObjRef& GetDialog() const { return m_dialog; }
  bool IsShown() const { return !m_dialog.IsEmpty(); }
  void Clear() { m_dialog.Reset(); }

 private:
  TCorObjRef m_dialog;
};
