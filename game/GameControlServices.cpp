// The game control's services that other parts of the player bring: the
// walks finished at once (with the characters) and the texts drawn through
// their render hook (with the on-screen texts). Until they exist no walk
// finishes early and no text is drawn.

#include "game/GameControl.h"

void TGameControl::FinishAllWalks() {}
