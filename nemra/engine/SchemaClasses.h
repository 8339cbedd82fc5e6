// What the engine-object classes made from the game schema offer beside
// their registration (RegistrationSteps.h): what the CorField enum keeps of
// each field.
#pragma once

#include <cstdint>

// The table index and field kind the CorField value of a field id keeps;
// false when the registration made no such value.
bool CorFieldInfo(int32_t fieldId, int32_t& tableIndex, int32_t& fieldKind);
