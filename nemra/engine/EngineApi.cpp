// The engine API's registration: its steps in order.

#include "nemra/engine/EngineApi.h"

#include "nemra/engine/RegistrationSteps.h"
#include "nemra/runtime/NemraApi.h"

void RegisterEngineApi(TCorvantine* registry, const TEngineApiOptions& options) {
  (void)options;
  EnterEngineNativeOverrides();
  InstallNemraRuntime(registry);
}
