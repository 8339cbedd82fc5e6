// Natives of engine-object wrappers (a CorObj: the script object header,
// then one TCorObjRef): their equality operators. The link lists (CorLinks)
// and the table collections come with the wrappers themselves.
#pragma once

#include <cstdint>

extern "C" {
// False when b is null; else whether the two references are equal
// (TCorObjRef::Equals). A null a equals nothing.
uint8_t CorObjEq(void* a, void* b);
// True when exactly one side is null, false when both are; else whether the
// references differ.
uint8_t CorObjNeq(void* a, void* b);
}
