// The model cache: one renderer per file name, its instances, uses and
// set-up.

#include "animation/TModel3DCache.h"

#include "animation/TModel3D.h"
#include "animation/model3d/TModel3DRenderer.h"

namespace {
// Null until the first Instance call and again after ClearAll; a cache pointer kept across
// ClearAll dangles.
TModel3DCache* g_modelCache = nullptr;
}  // namespace

// Both are defined here because the map's unique_ptr needs the complete TModel3DRenderer to delete
// it, and the header only declares that class.
TModel3DCache::TModel3DCache() = default;
TModel3DCache::~TModel3DCache() = default;

TModel3DCache* TModel3DCache::Instance() {
  if (g_modelCache == nullptr) g_modelCache = new TModel3DCache();
  return g_modelCache;
}

void TModel3DCache::ClearAll() {
  delete g_modelCache;
  g_modelCache = nullptr;
}

bool TModel3DCache::Contains(const WString& modelFile) const { return m_renderers.count(modelFile) > 0; }

TModel3DRenderer* TModel3DCache::Find(const WString& modelFile) const {
  const auto found = m_renderers.find(modelFile);
  return found != m_renderers.end() ? found->second.get() : nullptr;
}

TModel3DRenderer* TModel3DCache::Load(const WString& modelFile, const TCorObjRef& owner, bool reload) {
  // The cached renderer goes before the import is tried: if the import then fails, the file is no
  // longer cached, and instances taken from the old renderer are gone too.
  if (reload) ReleaseFile(modelFile);
  if (TModel3DRenderer* cached = Find(modelFile)) return cached;
  auto renderer = std::make_unique<TModel3DRenderer>();
  // A failed renderer dies with the local unique_ptr; only an imported one reaches the map, so
  // Find never returns a half-loaded model.
  if (!renderer->Import(modelFile, owner)) return nullptr;
  TModel3DRenderer* loaded = renderer.get();
  m_renderers[modelFile] = std::move(renderer);
  return loaded;
}

void TModel3DCache::SetModelTextures(TModel3DRenderer* model, const std::vector<WString>& texturePaths) {
  if (model != nullptr) model->SetModelTextures(texturePaths);
}

TModel3D* TModel3DCache::CreateInstance(const WString& modelFile, int animationIndex) {
  TModel3DRenderer* renderer = Find(modelFile);
  return renderer != nullptr ? renderer->CreateInstance(animationIndex) : nullptr;
}

bool TModel3DCache::EnsureSetUp(const WString& modelFile) {
  TModel3DRenderer* renderer = Find(modelFile);
  // False covers an uncached file, a finished set-up and an earlier failure alike, so callers
  // cannot read it as an error. A marked failure is not tried again.
  if (renderer == nullptr || renderer->IsSetUp() || renderer->HasFailed()) return false;
  if (renderer->SetUp()) return true;
  // Animations hold its instances: the renderer stays, drawing nothing.
  renderer->MarkFailed();
  return false;
}

void TModel3DCache::Release(TModel3D* model) {
  if (model == nullptr) return;
  // Only the pointer is compared until a renderer is found holding it: an
  // instance whose renderer is gone (a reload, ClearAll) must not be read.
  for (auto& [name, renderer] : m_renderers) {
    if (renderer->HasInstance(model)) {
      renderer->ReleaseInstance(model);
      return;
    }
  }
}

void TModel3DCache::ReleaseFile(const WString& modelFile) { m_renderers.erase(modelFile); }

void TModel3DCache::AddUse(const WString& modelFile) {
  if (TModel3DRenderer* renderer = Find(modelFile)) renderer->AddUse();
}

void TModel3DCache::ReleaseIfUnused(const WString& modelFile) {
  TModel3DRenderer* renderer = Find(modelFile);
  if (renderer != nullptr && renderer->RemoveUse() == 0) ReleaseFile(modelFile);
}

void TModel3DCache::ReleaseUnused() {
  // The names are copied first because ReleaseIfUnused may erase the entry being visited, which
  // would invalidate the iterator of a loop running over the map itself.
  std::vector<WString> names;
  names.reserve(m_renderers.size());
  for (const auto& entry : m_renderers) names.push_back(entry.first);
  for (const WString& name : names) ReleaseIfUnused(name);
}
