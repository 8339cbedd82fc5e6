// A running action: one entry of the running-action list, started from a
// data action (an Actions row). Its run state comes with the running
// actions.
#pragma once

#include "data/TCorObjRef.h"

class TGAction {
 public:
  TGAction() = default;
  TGAction(const TGAction&) = delete;
  TGAction& operator=(const TGAction&) = delete;
  virtual ~TGAction() = default;

  const TCorObjRef& GetDataObject() const { return m_dataObject; }

 private:
  TCorObjRef m_dataObject;
};
