// Runs the rule groups of the game-data upgrade in version order, the
// repairs and the validation between them.
#include "data/schema/UpgradeLoadedGame.h"

#include "base/Log.h"
#include "data/schema/UpgradeSupport.h"

bool UpgradeLoadedGame(TCorvantine& registry, int version, bool skipValidation) {
  if (version < kOldestUpgradableVersion) {
    LOG_ERR(u"only games in Version >= 99 are supported... (please convert your game from 2.x to 3.0 with the "
            u"converter tool)");
    return false;
  }
  upgrade_detail::RunRulesBelow100To113(registry, version);
  upgrade_detail::RunRulesBelow114To173(registry, version);
  upgrade_detail::RunRepairs(registry);
  if (!skipValidation && !upgrade_detail::RunValidation(registry)) return false;
  upgrade_detail::RunRulesBelow180To203(registry, version);
  upgrade_detail::EnsureVolumeBuses(registry);
  return true;
}
