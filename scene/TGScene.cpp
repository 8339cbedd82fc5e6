// The runtime scene's operations before scenes exist: no scene objects.

#include "scene/TGScene.h"

#include "data/schema/SchemaIds.h"

bool TGScene::IsMenu() const { return m_dataObject.GetBool(SchemaId::SceneIsMenu); }
uint32_t TGScene::FindObjectEntity(const TCorObjRef&) const { return kNoEntity; }
void TGScene::SetLightMapFadeTime(int) {}
void TGScene::ScrollSavegames(bool) {}
void TGScene::SetSnoop(bool, int) {}
void TGScene::UpdateSnoopFade(int) {}
void TGScene::DrawSavegameSnapshots() {}
void TGScene::DrawSavegameNames() {}
uint32_t TGScene::GetLightColor(const TCorObjRef&, const TPoint&) const { return 0xFFFFFF; }
