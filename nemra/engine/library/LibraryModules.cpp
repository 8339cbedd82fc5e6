// The library's precompiled modules, loaded at the end of the registration.

#include "nemra/engine/RegistrationSteps.h"

void LoadLibraryModules(const std::string& folder) { (void)folder; }
