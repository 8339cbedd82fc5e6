// The sound-file cache: the files in order of loading, found through 128
// hash buckets of positions. Loading happens outside the lock; a second
// thread that loaded the same path meanwhile keeps the first copy.
#include "sound/buses/SoundFileCache.h"

#include <memory>
#include <vector>

#include "base/Mutex.h"
#include "base/Paths.h"
#include "files/MemoryFile.h"

namespace soundengine::SoundFileCache {
namespace {

// Keeps loaded files in a vector whose order is their age, with hash buckets that hold positions
// in that vector. Release, and Acquire after adding a file, purge unused entries, so a file may be
// deleted during a call about another one. The TCache methods take no lock themselves and expect
// the caller to hold the mutex.
constexpr size_t kBuckets = 128;
constexpr int64_t kPurgeFrom = 0x500000;
constexpr int64_t kPurgeDownTo = 0xA00000;

size_t BucketOf(const std::string& path) {
  uint64_t h = 0;
  for (unsigned char c : path) {
    h += c;
    h *= 1025;
    h ^= h >> 6;
  }
  const uint64_t h9 = h * 9;
  return static_cast<size_t>(((h9 ^ (h9 >> 11)) * 32769) % kBuckets);
}

struct TEntry {
  std::unique_ptr<TMemoryFile> file;
  int useCount;
  std::string path;
  bool forgotten = false;  // in no bucket: found by its file only, until its last release
};

struct TCache {
  TMutex mutex;
  std::vector<TEntry> entries;  // in order of loading
  std::vector<size_t> buckets[kBuckets];

  int Find(const std::string& path) const {
    for (size_t position : buckets[BucketOf(path)]) {
      if (entries[position].path == path) return static_cast<int>(position);
    }
    return -1;
  }

  // The bucket entry must go first, since its path is read from the entry being erased. Every
  // later position then drops by one: a file at 3 is found at 2 once position 2 is gone.
  void Remove(size_t position) {
    auto& bucket = buckets[BucketOf(entries[position].path)];
    for (size_t i = 0; i < bucket.size(); ++i) {
      if (bucket[i] == position) {
        bucket.erase(bucket.begin() + static_cast<std::ptrdiff_t>(i));
        break;
      }
    }
    entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& b : buckets) {
      for (size_t& p : b) {
        if (p > position) --p;
      }
    }
  }

  // Forgotten files go with their last user.
  void DropForgottenLocked() {
    // Backwards, because Remove shifts only the entries behind i, which have already been checked.
    for (size_t i = entries.size(); i-- > 0;) {
      if (entries[i].forgotten && entries[i].useCount == 0) Remove(i);
    }
  }

  void PurgeLocked() {
    DropForgottenLocked();
    int64_t unused = 0;
    for (const TEntry& e : entries) {
      if (e.useCount == 0) unused += e.file->GetSize();
    }
    if (unused < kPurgeFrom) return;
    for (size_t i = 0; i < entries.size();) {
      if (entries[i].useCount != 0) {
        ++i;
        continue;
      }
      // The limit is tested after a removal, so with 6 MiB unused the oldest unused file goes and
      // the loop ends there. i stays put, as the next entry has slid into its place.
      unused -= entries[i].file->GetSize();
      Remove(i);
      if (unused <= kPurgeDownTo) return;
    }
  }
};

// Destroyed at exit with the files it holds.
TCache& Cache() {
  static TCache cache;
  return cache;
}

}  // namespace

TMemoryFile* Acquire(const std::string& path) {
  TCache& cache = Cache();
  {
    TMutexLocker lock(cache.mutex);
    const int at = cache.Find(path);
    if (at >= 0) {
      ++cache.entries[static_cast<size_t>(at)].useCount;
      return cache.entries[static_cast<size_t>(at)].file.get();
    }
  }
  // Only the name used for loading is normalised; the cache key is the path as given, so two
  // spellings of one file make two entries.
  WString name = Utf8StdStringToWString(path);
  NormalizePathSeparators(name);
  auto file = std::make_unique<TMemoryFile>();
  LoadMemoryFile(*file, name);
  if (file->GetSize() <= 0) return nullptr;
  TMutexLocker lock(cache.mutex);
  const int at = cache.Find(path);
  if (at >= 0) {
    ++cache.entries[static_cast<size_t>(at)].useCount;
    return cache.entries[static_cast<size_t>(at)].file.get();
  }
  // The pointer stays valid while the vector grows or shifts, because the file itself lives on the
  // heap.
  TMemoryFile* result = file.get();
  cache.buckets[BucketOf(path)].push_back(cache.entries.size());
  cache.entries.push_back(TEntry{std::move(file), 1, path});
  cache.PurgeLocked();
  return result;
}

void Release(TMemoryFile* file) {
  if (!file) return;
  TCache& cache = Cache();
  TMutexLocker lock(cache.mutex);
  // Searched by file, since a forgotten entry is in no bucket. The purge below may delete the file
  // at once, so whatever reads its buffer must be gone before the call.
  for (TEntry& e : cache.entries) {
    if (e.file.get() != file) continue;
    if (e.useCount > 0) --e.useCount;
    break;
  }
  cache.PurgeLocked();
}

void Purge() {
  TMutexLocker lock(Cache().mutex);
  Cache().PurgeLocked();
}

int FileCount() {
  TMutexLocker lock(Cache().mutex);
  return static_cast<int>(Cache().entries.size());
}

int64_t TotalBytes() {
  TMutexLocker lock(Cache().mutex);
  int64_t total = 0;
  for (const TEntry& e : Cache().entries) total += e.file->GetSize();
  return total;
}

int UseCount(const std::string& path) {
  TMutexLocker lock(Cache().mutex);
  const int at = Cache().Find(path);
  return at < 0 ? -1 : Cache().entries[static_cast<size_t>(at)].useCount;
}

void ForgetAll() {
  TCache& cache = Cache();
  TMutexLocker lock(cache.mutex);
  // A file still in use stays beside any new entry for the same path; Find reaches only the new
  // one.
  for (TEntry& e : cache.entries) e.forgotten = true;
  for (auto& bucket : cache.buckets) bucket.clear();
  cache.DropForgottenLocked();
}

void Clear() {
  TMutexLocker lock(Cache().mutex);
  for (size_t i = Cache().entries.size(); i-- > 0;) {
    if (Cache().entries[i].useCount == 0) Cache().Remove(i);
  }
}

}  // namespace soundengine::SoundFileCache
