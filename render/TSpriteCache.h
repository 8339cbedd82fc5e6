// The sprite cache: renderer textures kept by the picture cache key, so a
// picture shown again needs no decoding and no upload. Keys are unique
// without regard to case, but a lookup must match exactly. The cache holds
// one reference to every texture in it.
//
// Entries enter by Add and leave by Remove or Clear; trimming to the memory
// limit and the cache report come with the renderer's texture memory.
#pragma once

#include <deque>
#include <map>

#include "base/WString.h"

class TRenderTexture;
class TRenderer;

struct TSpriteCacheKeyLess {
  bool operator()(const WString& a, const WString& b) const { return WStringCompareNoCase(a, b) < 0; }
};

class TSpriteCache {
 public:
  using TEntries = std::map<WString, TRenderTexture*, TSpriteCacheKeyLess>;

  // Textures that only the cache held are destroyed through `renderer`.
  explicit TSpriteCache(TRenderer& renderer) : m_renderer(renderer) {}
  ~TSpriteCache();
  TSpriteCache(const TSpriteCache&) = delete;
  TSpriteCache& operator=(const TSpriteCache&) = delete;

  // Nothing changes when a key equal without regard to case is present.
  void Add(const WString& key, TRenderTexture* texture);
  // The texture of the entry whose key is exactly this one, case included.
  TRenderTexture* Find(const WString& key) const;
  // Drops the cache's reference of the entry equal without regard to case;
  // a texture nobody else holds is destroyed. False when there is none.
  bool Remove(const WString& key);
  // Drops every entry as Remove does.
  void Clear();

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  int32_t GetTotalBytes() const { return m_totalBytes; }

 private:
  void DropReference(TRenderTexture* texture);

  TRenderer& m_renderer;
  TEntries m_entries;
  std::deque<TEntries::iterator> m_order;  // newest at the front
  int32_t m_totalBytes = 0;
};
