// The stores of references that compiled scripts make through natives: the
// counted store (the native body of "Assign" of the class "object"), the
// weak store (generated code's "ObjectAssignWeak" for weak variables) and
// the plain store of native pointers (the body of "Assign" of "pobject").
// A slot is a pointer-sized place in script memory (any alignment) holding
// a reference or null. Counting is not atomic: script objects live on the
// main thread.
#pragma once

extern "C" {
// Stores the reference; the new one is counted before the old one is
// released, so storing what the slot holds keeps the object alive.
void ObjectAssign(void* slot, void* reference);
// Stores the reference as a weak one: a weak reference to the new object,
// one less on the old (whose memory goes once nothing refers to it).
void ObjectAssignWeak(void* slot, void* reference);
// Stores the pointer and counts nothing.
void PointerAssign(void* slot, void* pointer);
}
