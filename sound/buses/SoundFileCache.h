// The one cache of whole sound files in memory, shared by every sound bus
// and clone that names the same path. Files nobody uses stay until the
// unused ones reach 5 MiB together; then the oldest unused go until at most
// 10 MiB of them are left. Safe on any thread (one leaf lock).
#pragma once

#include <cstdint>
#include <string>

class TMemoryFile;

namespace soundengine::SoundFileCache {

// The file of the path with one more use; loaded on first use through the
// engine's file layer. Null when it cannot be loaded or is empty.
TMemoryFile* Acquire(const std::string& path);
// One use less (nothing for null or a file the cache does not hold).
void Release(TMemoryFile* file);
void Purge();
// Forgets every file held (a game replaced by another): the next Acquire of
// any path loads it anew; the unused files go now, those in use when their
// last user releases them.
void ForgetAll();

// For tests: the files held, their sizes together, a file's use count (-1
// when not held); Clear deletes every unused file.
int FileCount();
int64_t TotalBytes();
int UseCount(const std::string& path);
void Clear();

}  // namespace soundengine::SoundFileCache
