// The character's per-frame entity hook before characters exist.

#include "runtime/TGCharacter.h"

void TGCharacter::OnEntityUpdate() {}
