// The model cache before the model renderer exists: there is none.

#include "animation/TModel3DCache.h"

#include "animation/TModel3D.h"

TModel3DCache* TModel3DCache::Instance() { return nullptr; }
bool TModel3DCache::Contains(const WString&) const { return false; }
TModel3DData* TModel3DCache::Load(const WString&, const TCorObjRef&, bool) { return nullptr; }
void TModel3DCache::SetModelTextures(TModel3DData*, const std::vector<WString>&) {}
TModel3D* TModel3DCache::CreateInstance(const WString&, int) { return nullptr; }
void TModel3DCache::Release(TModel3D* model) { delete model; }
