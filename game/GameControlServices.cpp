// The game control's services that other parts of the player bring (texts,
// the current character, walks and scrolling, full-screen movies,
// savegames, the interfaces' arrangement, the hover, the mouse, key and
// controller input). Until they exist nothing is found, shown, played,
// loaded, moved or dispatched.

#include "game/GameControl.h"

void TGameControl::AttachObjectTexts() {}
void TGameControl::FinishAllWalks() {}
void TGameControl::ScrollToPointNow() {}
bool TGameControl::PlayMovie(const WString&, int) { return false; }
void TGameControl::UpdateSceneScroll(int) {}
void TGameControl::UpdateEdgeScroll(int) {}
void TGameControl::ResetScrollFollow(const TCorObjRef&) {}
bool TGameControl::DrawTexts() { return false; }
