// The Call natives of the event-handler types EventHandler, IEventHandler
// and IIEventHandler (values designating a list of listener objects,
// objects/HandlerLists.h), which the engine-API registration declares.
#pragma once

#include <cstdint>

extern "C" {
void EventHandlerCall(const void* handler);
void IEventHandlerCall(const void* handler, int32_t a);
void IIEventHandlerCall(const void* handler, int32_t a, int32_t b);
}

// Calls slot 1 of every listener of the handler's list in order, with 0, 1
// or 2 int arguments.
void CallEventListeners(const void* handler, int arguments, int32_t a, int32_t b);
