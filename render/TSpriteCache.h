// The sprite cache: renderer textures kept by the picture cache key after
// the pictures that made them are gone, so a picture shown again needs no
// decoding and no upload. Keys are unique without regard to case, but a
// lookup must match exactly. The cache holds one reference to every texture
// in it; textures that only the cache holds are reclaimable, and a trim
// destroys the oldest of them (by insertion) once they pass the limit.
//
// Main thread only, under the render lock where textures are destroyed.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "base/WString.h"

class TRenderTexture;
class TRenderer;

struct TSpriteCacheKeyLess {
  bool operator()(const WString& a, const WString& b) const { return WStringCompareNoCase(a, b) < 0; }
};

class TSpriteCache {
 public:
  using TEntries = std::map<WString, TRenderTexture*, TSpriteCacheKeyLess>;

  static constexpr int kMinMegabytes = 20;
  static constexpr int kMaxMegabytes = 500;
  static constexpr int64_t kDefaultMaxBytes = 40 * 1048576;
  static constexpr int64_t kDefaultTrimBytes = 30 * 1048576;

  // Textures that only the cache held are destroyed through `renderer`.
  explicit TSpriteCache(TRenderer& renderer) : m_renderer(renderer) {}
  ~TSpriteCache();
  TSpriteCache(const TSpriteCache&) = delete;
  TSpriteCache& operator=(const TSpriteCache&) = delete;

  // Nothing changes when a key equal without regard to case is present, or
  // for a null texture.
  void Add(const WString& key, TRenderTexture* texture);
  // The texture of the entry whose key is exactly this one, case included.
  // Does not refresh the entry.
  TRenderTexture* Find(const WString& key) const;
  // Drops the cache's reference of the entry equal without regard to case;
  // a texture nobody else holds is destroyed. False when there is none.
  bool Remove(const WString& key);
  // Empties the rectangle lists of every texture page (when the cache holds
  // anything), then drops every entry as Remove does.
  void Clear();
  // Drops every entry as Remove does, leaving the texture pages to the
  // textures still in use (a game replaced by another: no name finds the old
  // game's pictures any more).
  void DropAll();

  // The limit of reclaimable bytes is megabytes (clamped to 20..500 with a
  // warning); a trim reduces them to 90 % of it (at least 10 MB).
  void SetCacheSize(int megabytes);
  // When the reclaimable bytes pass the limit: destroys reclaimable textures,
  // oldest first, until they are at most the trim target; textures in use
  // elsewhere are skipped and the newest entry is never evicted. True when
  // it trimmed.
  bool Trim();

  // The byte sizes of the textures only the cache holds, and of the others.
  int64_t GetReclaimableBytes() const;
  int64_t GetUsedBytes() const;
  // Appends the report of the developer console and of scripts.
  void GetReport(std::vector<WString>& lines) const;

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  int64_t GetTotalBytes() const { return m_totalBytes; }
  int64_t GetMaxBytes() const { return m_maxBytes; }
  int64_t GetTrimBytes() const { return m_trimBytes; }

 private:
  void DropReference(TRenderTexture* texture);
  void Erase(TEntries::iterator it);

  TRenderer& m_renderer;
  TEntries m_entries;
  std::deque<TEntries::iterator> m_order;  // newest at the front
  int64_t m_totalBytes = 0;
  int64_t m_maxBytes = kDefaultMaxBytes;
  int64_t m_trimBytes = kDefaultTrimBytes;
};
