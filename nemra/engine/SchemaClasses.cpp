// The engine-object classes made from the game schema.

#include "nemra/engine/RegistrationSteps.h"

void RegisterCorObjClass() {}

void RegisterSchemaClasses(TCorvantine* registry) { (void)registry; }
