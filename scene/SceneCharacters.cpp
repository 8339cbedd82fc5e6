// Placing characters before characters on the scene exist.

#include "scene/SceneCharacters.h"

void PlaceCharacterAtPosition(TGScene*, const TCorObjRef&, const TCorObjRef&, const TPoint&, int) {}
void PlaceCharacterAtObject(TGScene*, const TCorObjRef&, const TCorObjRef&, int) {}
