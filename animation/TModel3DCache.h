// The process-wide cache of loaded 3D model files: one model renderer per
// file name (used exactly as given), imported once and shared by every
// animation that names the file; the animations take instances from it.
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "base/WString.h"

class TCorObjRef;
class TModel3D;
class TModel3DRenderer;

class TModel3DCache {
 public:
  // Created empty on first use (again after ClearAll).
  static TModel3DCache* Instance();
  // Destroys every renderer with its instances, then the cache.
  static void ClearAll();

  bool Contains(const WString& modelFile) const;
  // The cached renderer, else a new one that imports the file with the
  // owner outfit; null (nothing entered) when the import fails. reload
  // drops a cached one first.
  TModel3DRenderer* Load(const WString& modelFile, const TCorObjRef& owner, bool reload);
  // The outfit's texture paths for a loaded renderer.
  void SetModelTextures(TModel3DRenderer* model, const std::vector<WString>& texturePaths);
  // The instance playing that animation of the file; null when the file
  // is not in the cache.
  TModel3D* CreateInstance(const WString& modelFile, int animationIndex);
  // Sets up the file's renderer once; true when this call did. A failed
  // set-up keeps the renderer cached but inert (its instances stay valid,
  // draw nothing) until ReleaseFile or ClearAll.
  bool EnsureSetUp(const WString& modelFile);
  // Gives an instance back; nothing for null or for an instance that no
  // cached renderer holds. The renderer stays cached.
  void Release(TModel3D* model);
  // Removes the file's renderer with all its instances.
  void ReleaseFile(const WString& modelFile);
  void AddUse(const WString& modelFile);
  // One use less; the renderer goes at 0.
  void ReleaseIfUnused(const WString& modelFile);
  void ReleaseUnused();
  TModel3DRenderer* Find(const WString& modelFile) const;

 private:
  TModel3DCache();
  ~TModel3DCache();
  TModel3DCache(const TModel3DCache&) = delete;
  TModel3DCache& operator=(const TModel3DCache&) = delete;

  // Ordered by plain UTF-16 code units.
  std::map<WString, std::unique_ptr<TModel3DRenderer>> m_renderers;
};
