// The handler lists, the text hook lists and the behaviour functions of the
// engine API.

#include "nemra/engine/RegistrationSteps.h"

void RegisterEventClasses() {}

void RegisterHookListsAndBehaviours() {}
