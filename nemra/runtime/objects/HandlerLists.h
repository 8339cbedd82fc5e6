// Handler-list values and the text hooks. EventHandler, IEventHandler,
// IIEventHandler, TextRenderHookList and TextTextHookList are 8-byte values
// designating a list (a vector) of script objects, one reference per entry;
// copying the value shares the list. The two global hook lists are what the
// engine's text runtime calls when a text's shown text is made and when it
// is drawn; they are released at shutdown.
#pragma once

#include <cstdint>
#include <vector>

using THandlerList = std::vector<void*>;

// The global hook lists (entries are TextTextHook / TextRenderHook views).
THandlerList& TextTextHooks();
THandlerList& TextRenderHooks();
// Releases every hook of both lists (the runtime's release).
void ReleaseTextHooks();

extern "C" {
// A new empty list ("MainLoop", "IIEvent" of Cor).
THandlerList* NewHandlerList();
// The static properties TextTextHook and TextRenderHook of Game.
THandlerList* TextTextHookListValue();
THandlerList* TextRenderHookListValue();
// The value functions: assign and clone copy the pointer; destroy does
// nothing.
void HandlerListAssign(void* target, const void* source);
void* HandlerListClone(void* storage, const void* source);
void HandlerListDestroy(void* value);
// "+=": one reference more on the handler, appended (no duplicate check);
// null appends nothing. value is the list value (by reference).
void HandlerListAddAssign(void* value, void* handler);
}
