// The values that newer savegames hold for runtime fields an older
// savegame lacks.
#include "data/schema/SavegameUpgrade.h"

#include "data/schema/UpgradeSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;

using upgrade_detail::kQuiet;
using upgrade_detail::TableObjects;

// Savegames older than 47 and 42 would also want alpha, brightness and
// animation fields set, but none of those fields exists in the structures
// of such versions, so those assignments are not made.
bool UpgradeOldVersionData(TCorvantine& registry, int version) {
  TCorObjRef game = registry.GetGameObjectRef();
  if (version < 50) game.SetBool(F::GameScrollCenterCharacter, true, kQuiet);
  if (version < 59) game.SetInt(F::GameTextOutput, 0, kQuiet);
  if (version < 125) {
    // Savegames of version 124 have no speaker field: their texts get no owner.
    for (TCorObjRef& text : TableObjects(registry, T::ActiveTexts)) {
      const bool spoken = upgrade_detail::HasField(text, F::TextSpeaker);
      text.SetLink(F::TextOwner, spoken ? text.GetLink(F::TextSpeaker) : TCorObjRef(), false);
    }
  }
  if (version < 133) {
    for (TCorObjRef& a : TableObjects(registry, T::ActiveAnimations)) {
      a.SetBool(F::AnimationStartedByUser, true, kQuiet);
    }
  }
  if (version < 155) {
    for (TCorObjRef& text : TableObjects(registry, T::ActiveTexts)) text.SetInt(F::TextAlignment, 0, kQuiet);
  }
  return true;
}
