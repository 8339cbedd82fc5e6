// The natives of the engine's members, entered into the override table.

#include "nemra/engine/RegistrationSteps.h"

void EnterEngineNativeOverrides() {}
