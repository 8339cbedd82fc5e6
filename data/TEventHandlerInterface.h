// The listener that a runtime object or a script behaviour attaches to the
// game-data object it represents (TCorvantineObject::AttachRuntimeObject).
#pragma once

class TCorvantineObject;

class TEventHandlerInterface {
 public:
  // fieldId: the changed field. linked: for a plain listener, the object that
  // a changed single link pointed to before the change (null otherwise); for
  // a script listener, the data object itself.
  virtual void OnFieldChanged(int fieldId, TCorvantineObject* linked) = 0;
  virtual ~TEventHandlerInterface() = default;
};
