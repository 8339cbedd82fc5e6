// Handler-list values and the text hooks. EventHandler, IEventHandler,
// IIEventHandler, TextRenderHookList and TextTextHookList are 8-byte values
// designating a list (a vector) of script objects, one reference per entry;
// copying the value shares the list. A list made for a value ("MainLoop")
// counts the values that designate it and ends with the last of them,
// giving up its entries; the runtime's release frees the lists still left.
// The two global hook lists are what the engine's text runtime calls when
// a text's shown text is made and when it is drawn; no value counts them,
// and they are released at shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct THandlerList : std::vector<void*> {
  using std::vector<void*>::vector;
  int64_t values = 1;  // the values designating a list made by NewHandlerList
};

// The global hook lists (entries are TextTextHook / TextRenderHook views).
THandlerList& TextTextHooks();
THandlerList& TextRenderHooks();
// Releases every hook of both lists (the runtime's release).
void ReleaseTextHooks();
// Frees every list NewHandlerList made that is still designated, with its
// entries' references (the runtime's release, after the static
// finalisers); a value destroyed later does nothing.
void ReleaseHandlerLists();
// How many lists NewHandlerList made are alive.
size_t LiveHandlerListCount();

extern "C" {
// A new empty list ("MainLoop", "IIEvent" of Cor), designated by the one
// value that receives it.
THandlerList* NewHandlerList();
// The static properties TextTextHook and TextRenderHook of Game.
THandlerList* TextTextHookListValue();
THandlerList* TextRenderHookListValue();
// The value functions: assign and clone copy the pointer, one value more on
// the list; destroy is one value less (the last frees the list). For the
// global hook lists only the pointer is copied.
void HandlerListAssign(void* target, const void* source);
void* HandlerListClone(void* storage, const void* source);
void HandlerListDestroy(void* value);
// "+=": one reference more on the handler, appended (no duplicate check);
// null appends nothing. value is the list value (by reference).
void HandlerListAddAssign(void* value, void* handler);
}
