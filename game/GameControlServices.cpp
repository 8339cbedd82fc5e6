// The game control's services that other parts of the player bring (texts,
// the current character, walks and scrolling, full-screen movies,
// savegames, the interfaces' arrangement, the hover, the mouse, key and
// controller input). Until they exist nothing is found, shown, played,
// loaded, moved or dispatched.

#include "game/GameControl.h"

void TGameControl::AttachObjectTexts() {}
void TGameControl::FinishAllWalks() {}
bool TGameControl::PlayMovie(const WString&, int) { return false; }
bool TGameControl::DrawTexts() { return false; }
