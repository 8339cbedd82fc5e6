// Placing characters and refreshing the characters of a scene before
// characters on the scene exist: nobody is placed or joins a scene.

#include "scene/SceneCharacters.h"

#include "scene/TGScene.h"

void PlaceCharacterAtPosition(TGScene*, const TCorObjRef&, const TCorObjRef&, const TPoint&, int) {}
void PlaceCharacterAtObject(TGScene*, const TCorObjRef&, const TCorObjRef&, int) {}
void TGScene::RefreshCharacters() {}
