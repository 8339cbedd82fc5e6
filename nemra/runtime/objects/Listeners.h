// Script listeners on engine objects. AddListener attaches a C++ adapter
// holding a reference to the script CorvantineListener; the object model
// counts the adapter through the script hooks (IncRefListener/DecRefListener),
// and the last count deletes it. A change of a field calls the listener's
// slot 0, OnEvent(field, CorObjPtr), under the notifier's guard. One
// adapter per (engine object, script listener) serves RemoveListener.
#pragma once

class TEventHandlerInterface;

// True when the interface is one of the adapters (then counted).
bool IncRefScriptListener(TEventHandlerInterface* listener);
bool DecRefScriptListener(TEventHandlerInterface* listener);

extern "C" {
// Nothing for a null wrapper, an empty reference or a null listener.
void CorObjAddListener(void* wrapper, void* listener);
void CorObjRemoveListener(void* wrapper, void* listener);
}
