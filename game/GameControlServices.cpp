// The game control's services of the running actions before the game load
// and the input services exist: nothing is found and nothing happens.

#include "game/GameControl.h"
#include "scene/TSparseSet.h"

TGScene* TGameControl::GetCurrentScene() { return nullptr; }
TSceneControl* TGameControl::GetSceneControl() { return nullptr; }
TCursorControl* TGameControl::GetCursorControl() { return nullptr; }
uint32_t TGameControl::FindEntityId(const TCorObjRef&) { return kNoEntity; }
std::vector<TGInterface*> TGameControl::GetShownInterfaces() { return {}; }
bool TGameControl::IsCharacterSpeaking(const TCorObjRef&) { return false; }
bool TGameControl::IsFreeOfTextAndDialog() { return true; }
bool TGameControl::IsModalTextOf(const TCorObjRef&) { return false; }
bool TGameControl::IsMoviePlaying() { return false; }
void TGameControl::ShowCharacterText(const TCorObjRef&, TGCharacter*, int, const TCorObjRef&, const TPoint&) {}
void TGameControl::AddCharacterText(const TCorObjRef&, TGCharacter*, int, const TCorObjRef&, const TPoint&) {}
void TGameControl::AddBackgroundText(const TCorObjRef&, const TCorObjRef&, int, const TCorObjRef&, const TPoint&,
                                     bool) {}
void TGameControl::RemoveText(const TCorObjRef&) {}
void TGameControl::DeleteObjectText(const TCorObjRef&) {}
void TGameControl::SkipCurrentText() {}
void TGameControl::SetCurrentCharacter(const TCorObjRef&, bool, const TCorObjRef&) {}
void TGameControl::FinishAllWalks() {}
void TGameControl::ScrollToPointNow() {}
void TGameControl::ResetCommandState() {}
bool TGameControl::PlayMovie(const WString&, int) { return false; }
void TGameControl::RequestQuit() {}
bool TGameControl::LoadSavegameNumber(int) { return false; }
void TGameControl::SaveSavegameNumber(int) {}
void TGameControl::DeleteSavegameSlot(int) {}
bool TGameControl::SavegameExists(int) { return false; }
void TGameControl::ArrangeInterfaces(bool, TGInterface*) {}
bool TGameControl::RefreshHover() { return false; }
void TGameControl::ActionAreaEvent(bool, const TCorObjRef&, const TCorObjRef&) {}
void TGameControl::ScrollToCharacter(const TCorObjRef&) {}
void TGameControl::ShowCharacterInterfaces() {}
