// The game control's services that other parts of the player bring (the
// current character, walks and scrolling, full-screen movies, savegames,
// the interfaces' arrangement and the hover). Until they exist nothing is
// found, shown, played, loaded or moved.

#include "game/GameControl.h"

void TGameControl::SetCurrentCharacter(const TCorObjRef&, bool, const TCorObjRef&) {}
void TGameControl::ScrollToPointNow() {}
void TGameControl::ScrollToCurrentCharacter() {}
void TGameControl::ScrollToCharacter(const TCorObjRef&) {}
bool TGameControl::PlayMovie(const WString&, int) { return false; }
bool TGameControl::LoadSavegame(TMSavegame&) { return false; }
bool TGameControl::LoadSavegameNumber(int) { return false; }
void TGameControl::SaveSavegameNumber(int) {}
void TGameControl::DeleteSavegameSlot(int) {}
bool TGameControl::SavegameExists(int) { return false; }
void TGameControl::ArrangeInterfaces(bool, TGInterface*) {}
bool TGameControl::RefreshHover() { return false; }
