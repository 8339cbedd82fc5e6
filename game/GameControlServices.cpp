// The game control's services that other parts of the player bring (texts,
// the current character, walks and scrolling, full-screen movies,
// savegames, the interfaces' arrangement and the hover). Until they exist
// nothing is found, shown, played, loaded or moved.

#include "game/GameControl.h"

void TGameControl::ShowCharacterText(const TCorObjRef&, TGCharacter*, int, const TCorObjRef&, const TPoint&) {}
void TGameControl::AddCharacterText(const TCorObjRef&, TGCharacter*, int, const TCorObjRef&, const TPoint&) {}
void TGameControl::AddBackgroundText(const TCorObjRef&, const TCorObjRef&, int, const TCorObjRef&, const TPoint&,
                                     bool) {}
void TGameControl::AttachObjectTexts() {}
void TGameControl::RemoveText(const TCorObjRef&) {}
void TGameControl::DeleteObjectText(const TCorObjRef&) {}
void TGameControl::SkipCurrentText() {}
void TGameControl::SetCurrentCharacter(const TCorObjRef&, bool, const TCorObjRef&) {}
void TGameControl::FinishAllWalks() {}
void TGameControl::ScrollToPointNow() {}
void TGameControl::ScrollToCurrentCharacter() {}
bool TGameControl::PlayMovie(const WString&, int) { return false; }
bool TGameControl::LoadSavegame(TMSavegame&) { return false; }
bool TGameControl::LoadSavegameNumber(int) { return false; }
void TGameControl::SaveSavegameNumber(int) {}
void TGameControl::DeleteSavegameSlot(int) {}
bool TGameControl::SavegameExists(int) { return false; }
void TGameControl::ArrangeInterfaces(bool, TGInterface*) {}
bool TGameControl::RefreshHover() { return false; }
