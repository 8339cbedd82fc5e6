// The skeleton cache before the skeletal animation exists: there is none.

#include "animation/TSpineDataCache.h"

#include "animation/BonesSystem.h"

TSpineDataCache* TSpineDataCache::Instance() { return nullptr; }
BonesSystem* TSpineDataCache::GetObjectSkeleton(const WString&) { return nullptr; }
BonesSystem* TSpineDataCache::GetOutfitSkeleton(int, const std::vector<WString>&) { return nullptr; }
void TSpineDataCache::Release(BonesSystem*) {}
