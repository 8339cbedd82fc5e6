// The runtime interface as the action parts and the game control reach it:
// its data object (an Interfaces row), its entity, its buttons' entities and
// its behaviours.
// Building, showing, hit tests and drawing come with the interfaces; until
// then an interface has no entity and no buttons, activating and
// deactivating it changes nothing and it attaches no behaviour.
#pragma once

#include <cstdint>

#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "runtime/EComponent.h"

class TGInterface : public EComponent {
 public:
  TGInterface() = default;
  explicit TGInterface(const TCorObjRef& row) : m_dataObject(row) {}
  virtual ~TGInterface() = default;

  // The Interfaces row.
  const TCorObjRef& GetDataObject() const { return m_dataObject; }
  // The entity of the interface's button with that data object, kNoEntity
  // when none.
  uint32_t GetButtonEntity(const TCorObjRef& button) const;
  // Shows the interface for its character (at once when instantly is set).
  void Activate(bool instantly);
  // Hides it and switches its buttons and items off.
  void Deactivate();

 protected:
  TCorObjRef m_dataObject;
};

// The runtime interface that listens to the field changes of its row.
class THInterface : public TGInterface, public TEventHandlerInterface {
 public:
  explicit THInterface(const TCorObjRef& row) : TGInterface(row) {}
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
  // Creates and starts the behaviours of its InterfaceComponents of type 8.
  void AttachBehaviours();
};
