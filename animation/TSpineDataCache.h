// The process-wide cache of loaded Spine skeletons, shared and counted. The
// cache comes with the skeletal animation; until then there is none
// (Instance gives null), so skeleton animations fall back to their frame
// pictures.
#pragma once

#include <vector>

#include "base/WString.h"

class BonesSystem;

class TSpineDataCache {
 public:
  // Created on first use; null when it cannot be created.
  static TSpineDataCache* Instance();

  // A skeleton for the file (loaded on first use), or null.
  BonesSystem* GetObjectSkeleton(const WString& skeletonFile);
  BonesSystem* GetOutfitSkeleton(int outfitId, const std::vector<WString>& skeletonFiles);
  // Drops one use; the last one deletes the skeleton.
  void Release(BonesSystem* skeleton);
};
