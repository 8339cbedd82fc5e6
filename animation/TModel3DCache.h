// The process-wide cache of loaded 3D model files, from which animations
// take model instances. The cache comes with the model renderer; until then
// there is none (Instance gives null), so animations of model outfits play
// as animations without frames.
#pragma once

#include <vector>

#include "base/WString.h"

class TCorObjRef;
class TModel3D;

// A model file as the cache holds it.
struct TModel3DData;

class TModel3DCache {
 public:
  // Created on first use; null when it cannot be created.
  static TModel3DCache* Instance();

  bool Contains(const WString& modelFile) const;
  // The loaded data, or null (nothing is entered then).
  TModel3DData* Load(const WString& modelFile, const TCorObjRef& owner, bool reload);
  void SetModelTextures(TModel3DData* model, const std::vector<WString>& texturePaths);
  // A new instance playing that animation of the file; null when the file
  // is not in the cache.
  TModel3D* CreateInstance(const WString& modelFile, int animationIndex);
  // Gives an instance back; nothing for null.
  void Release(TModel3D* model);
};
