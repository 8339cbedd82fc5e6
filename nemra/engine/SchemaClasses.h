// What the engine-object classes made from the game schema offer beside
// their registration (RegistrationSteps.h): the natives of CorObj's members
// that live in the engine's natives, entered before the registration, and
// what the CorField enum keeps of each field.
#pragma once

#include <cstdint>

// Binds CorObj's member ("To" with overload 0 the point, 1 the int, 2 the
// float form; "Duplicate", "Create", "Remove") to a native instead of the
// one that fails with "not implemented: CorObj.<member>". False (and an
// error line) for another member. Main thread, before the registration.
bool EnterCorObjOverride(const char* member, int32_t overload, uint64_t address);
// Forgets the entered natives (tests).
void ClearCorObjOverrides();

// The table index and field kind the CorField value of a field id keeps;
// false when the registration made no such value.
bool CorFieldInfo(int32_t fieldId, int32_t& tableIndex, int32_t& fieldKind);
