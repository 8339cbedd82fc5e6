// The runtime scene's operations before scenes exist.

#include "scene/TGScene.h"

void TGScene::SetLightMapFadeTime(int) {}
void TGScene::ScrollSavegames(bool) {}
void TGScene::SetSnoop(bool, int) {}
void TGScene::UpdateSnoopFade(int) {}
