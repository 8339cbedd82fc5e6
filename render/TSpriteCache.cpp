// The sprite cache's entries and their references, its size limits, the
// trim by insertion order and its report.
#include "render/TSpriteCache.h"

#include <algorithm>

#include "base/Log.h"
#include "render/TRenderTexture.h"
#include "render/TRenderer.h"

namespace {

// Kilobytes, rounding down also for a negative count.
int64_t Kilobytes(int64_t bytes) { return bytes >> 10; }

WString Decimal(int64_t value) { return FormatWString(u"%lld", static_cast<long long>(value)); }

}  // namespace

// Clear calls the renderer when entries remain, so the renderer must outlive this cache.
TSpriteCache::~TSpriteCache() { Clear(); }

// Release leaves the object alive at zero, so the count can still be read here and the renderer
// does the destroying. The pointer may be dangling afterwards, so callers take the entry out and
// read the byte size first.
void TSpriteCache::DropReference(TRenderTexture* texture) {
  if (texture == nullptr) return;
  texture->Release();
  if (texture->GetRefCount() <= 0) m_renderer.DestroyTexture(texture);
}

void TSpriteCache::Erase(TEntries::iterator it) {
  // The order list holds map iterators, which stay valid while other entries come and go. This one
  // must leave the list before the map erase invalidates it.
  auto at = std::find(m_order.begin(), m_order.end(), it);
  if (at != m_order.end()) m_order.erase(at);
  m_entries.erase(it);
}

void TSpriteCache::Add(const WString& key, TRenderTexture* texture) {
  if (texture == nullptr || m_entries.count(key) != 0) return;
  texture->AddRef();
  auto it = m_entries.emplace(key, texture).first;
  m_order.push_front(it);
  // Remove and Trim subtract the size read at that time, so the total holds only while a cached
  // texture keeps its byte size.
  m_totalBytes += texture->GetByteSize();
}

TRenderTexture* TSpriteCache::Find(const WString& key) const {
  auto it = m_entries.find(key);
  // The map matches without regard to case, so an entry "HERO" is found for "hero" and rejected
  // here. Add would still treat "hero" as present.
  if (it == m_entries.end() || it->first != key) return nullptr;
  return it->second;
}

bool TSpriteCache::Remove(const WString& key) {
  auto it = m_entries.find(key);
  if (it == m_entries.end()) return false;
  TRenderTexture* texture = it->second;
  m_totalBytes -= texture->GetByteSize();
  Erase(it);
  DropReference(texture);
  return true;
}

void TSpriteCache::Clear() {
  if (!m_entries.empty()) m_renderer.ClearTexturePagePackers();
  // The entries are moved out and the bookkeeping reset before any texture is destroyed, so the
  // cache is already empty and consistent during the DestroyTexture calls.
  TEntries entries;
  entries.swap(m_entries);
  m_order.clear();
  m_totalBytes = 0;
  for (auto& [key, texture] : entries) DropReference(texture);
}

void TSpriteCache::DropAll() {
  TEntries entries;
  entries.swap(m_entries);
  m_order.clear();
  m_totalBytes = 0;
  for (auto& [key, texture] : entries) DropReference(texture);
}

// Only the limits change; nothing is evicted until the next Trim.
void TSpriteCache::SetCacheSize(int megabytes) {
  if (megabytes < kMinMegabytes) {
    megabytes = kMinMegabytes;
    LOG_WARN(u"Invalid cache size. Cache size set to minimum size of 20 MB.");
  }
  if (megabytes > kMaxMegabytes) {
    megabytes = kMaxMegabytes;
    LOG_WARN(u"Invalid cache size. Cache size set to maximum size of 500 MB.");
  }
  m_maxBytes = int64_t(megabytes) * 1048576;
  // The product is truncated to whole megabytes: 25 gives 22.5, so the target is 22 MB.
  m_trimBytes = int64_t(std::max(10, static_cast<int>(megabytes * 0.9))) * 1048576;
}

// With the default limits, 44 MB reclaimable starts a trim that runs down to 30 MB or less, while
// 40 MB does nothing. The gap keeps the next few additions from starting another trim.
bool TSpriteCache::Trim() {
  int64_t reclaimable = GetReclaimableBytes();
  if (reclaimable <= m_maxBytes || m_order.empty()) return false;
  // i counts from the back (the oldest); position 0, the newest, is never
  // looked at.
  size_t i = 1;
  while (reclaimable > m_trimBytes && i < m_order.size()) {
    const TEntries::iterator it = m_order[m_order.size() - i];
    TRenderTexture* texture = it->second;
    if (texture->GetRefCount() == 1) {
      const int64_t bytes = texture->GetByteSize();
      m_totalBytes -= bytes;
      // After the erase the list is one shorter, so the same i now names the next newer entry.
      // Only a skipped texture advances i.
      Erase(it);
      DropReference(texture);
      reclaimable -= bytes;
    } else {
      ++i;
    }
  }
  return true;
}

int64_t TSpriteCache::GetReclaimableBytes() const {
  int64_t sum = 0;
  for (const auto& [key, texture] : m_entries) {
    if (texture->GetRefCount() == 1) sum += texture->GetByteSize();
  }
  return sum;
}

int64_t TSpriteCache::GetUsedBytes() const {
  int64_t sum = 0;
  for (const auto& [key, texture] : m_entries) {
    if (texture->GetRefCount() > 1) sum += texture->GetByteSize();
  }
  return sum;
}

void TSpriteCache::GetReport(std::vector<WString>& lines) const {
  const int64_t reclaimable = GetReclaimableBytes();
  lines.push_back(u"Total number of sprites in cache: " + Decimal(GetCount()));
  lines.push_back(WString());
  lines.push_back(u"Sprites which are not used anymore but still in cache:");
  // Free turns negative while the reclaimable bytes exceed the limit, which can last until a trim.
  lines.push_back(u"Used: " + Decimal(Kilobytes(reclaimable)) + u" KB, Free: " +
                  Decimal(Kilobytes(m_maxBytes - reclaimable)) + u" KB");
  auto entryLine = [](const TEntries::iterator& it) {
    return it->first + u" (" + Decimal(Kilobytes(it->second->GetByteSize())) + u" KB)";
  };
  for (const TEntries::iterator& it : m_order) {
    if (it->second->GetRefCount() == 1) lines.push_back(entryLine(it));
  }
  lines.push_back(WString());
  lines.push_back(u"Sprites which are currently used:");
  int64_t used = 0;
  for (const auto& [key, texture] : m_entries) {
    // Each size is rounded down before adding, so the sum matches the lines listed below it: two
    // textures of 1536 bytes count as 2 KB.
    if (texture->GetRefCount() > 1) used += Kilobytes(texture->GetByteSize());
  }
  lines.push_back(u"Used: " + Decimal(used) + u" KB");
  for (const TEntries::iterator& it : m_order) {
    if (it->second->GetRefCount() > 1) lines.push_back(entryLine(it));
  }
}
