// The runtime scene before scenes are built: no scene objects.

#include "scene/TGScene.h"

#include "data/schema/SchemaIds.h"

bool TGScene::IsMenu() const { return m_dataObject.GetBool(SchemaId::SceneIsMenu); }

uint32_t TGScene::FindObjectEntity(const TCorObjRef&) const { return kNoEntity; }
