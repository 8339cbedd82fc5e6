// The sprite cache's entries and their references.
#include "render/TSpriteCache.h"

#include <algorithm>

#include "render/TRenderTexture.h"
#include "render/TRenderer.h"

TSpriteCache::~TSpriteCache() { Clear(); }

void TSpriteCache::DropReference(TRenderTexture* texture) {
  if (texture == nullptr) return;
  texture->Release();
  if (texture->GetRefCount() <= 0) m_renderer.DestroyTexture(texture);
}

void TSpriteCache::Add(const WString& key, TRenderTexture* texture) {
  if (texture == nullptr || m_entries.count(key) != 0) return;
  texture->AddRef();
  auto it = m_entries.emplace(key, texture).first;
  m_order.push_front(it);
  m_totalBytes += texture->GetByteSize();
}

TRenderTexture* TSpriteCache::Find(const WString& key) const {
  auto it = m_entries.find(key);
  if (it == m_entries.end() || it->first != key) return nullptr;
  return it->second;
}

bool TSpriteCache::Remove(const WString& key) {
  auto it = m_entries.find(key);
  if (it == m_entries.end()) return false;
  TRenderTexture* texture = it->second;
  if (texture != nullptr) m_totalBytes -= texture->GetByteSize();
  auto at = std::find(m_order.begin(), m_order.end(), it);
  if (at != m_order.end()) m_order.erase(at);
  m_entries.erase(it);
  DropReference(texture);
  return true;
}

void TSpriteCache::Clear() {
  TEntries entries;
  entries.swap(m_entries);
  m_order.clear();
  m_totalBytes = 0;
  for (auto& [key, texture] : entries) DropReference(texture);
}
