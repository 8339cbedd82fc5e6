// The runtime's own string, wide-string and point values that native code
// builds for script constructors (TNemraRuntimeHooks NewString, NewWString,
// NewPoint): each a block of the value's layout with a kind word before it,
// so that FreeRuntimeValue releases any of them.
#pragma once

#include <string_view>

#include "base/Geometry.h"
#include "base/WString.h"

void* NewRuntimeString(std::string_view utf8);
void* NewRuntimeWString(const WString& text);
void* NewRuntimePoint(const TPoint& point);
// Releases a value of the three above; null is ignored.
void FreeRuntimeValue(void* value);
