// The game control's services that other parts of the player bring:
// savegames, full-screen movies and the change of the current character.
// Until they exist nothing is loaded, played or changed.

#include "game/GameControl.h"

bool TGameControl::LoadSavegame(TMSavegame&) { return false; }

bool TGameControl::PlayMovie(const WString&, int) { return false; }

void TGameControl::SetCurrentCharacter(const TCorObjRef&, bool, const TCorObjRef&) {}
