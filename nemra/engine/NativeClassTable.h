// The native class table: the 90 classes the engine-API registration
// walks once per game load, in this order, each class's methods,
// properties and fields in record order. Scripts and stored trees rely on
// the order of the classes and on each member's place. The runtime's
// classes (RuntimeClasses.h) stand among the engine's, whose records are
// in this library beside their natives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "nemra/runtime/bindings/NativeTables.h"

std::span<const NativeClassDesc, kNativeClassCount> NativeClassTable();
// The index of a class in NativeClassTable() by name; -1 when none.
int32_t NativeClassIndex(const char* name);
// A class's record by class, member and overload position (the position
// counts the class's methods of that name in record order from 0: "Draw"
// of "Movie": 0 is Draw(), 1 is Draw(x, y, w, h)); a property by name.
// Null when none.
const NativeBinding* FindNativeMethod(const char* cls, const char* member, int32_t overload = 0);
const NativeProperty* FindNativeProperty(const char* cls, const char* property);
