// The runtime interface before interfaces exist: no buttons, nothing shown.

#include "runtime/TGInterface.h"

uint32_t TGInterface::GetButtonEntity(const TCorObjRef&) const { return kNoEntity; }
void TGInterface::Activate(bool) {}
void TGInterface::Deactivate() {}

void THInterface::OnFieldChanged(int, TCorvantineObject*) {}
void THInterface::AttachBehaviours() {}
