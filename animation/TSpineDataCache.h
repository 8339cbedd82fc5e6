// The process-wide cache of loaded skeletons: scene objects' by their
// skeleton file, outfits' by the outfit's id and file list. Every user
// beyond the first counts in the object's refCount; the last Release
// destroys it. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "base/WString.h"

class BonesSystem;

class TSpineDataCache {
 public:
  // Made on first use (never null); the cached objects outlive it at exit.
  static TSpineDataCache* Instance();

  // The object of the file (path compared exactly as given), loaded on
  // first use; null when the file is missing or holds no skeleton.
  BonesSystem* GetByFile(const WString& path);
  // The object of the outfit with these files ("#" suffixes and
  // backslashes do not count). A different list than the cached object's
  // loads anew and retires the old object, which lives until its users
  // have released it.
  BonesSystem* GetById(int objectId, const std::vector<WString>& files);
  // One user less; the object goes when none is left. An object the cache
  // does not hold is left alone.
  void Release(BonesSystem* object);

  // Objects held by file, by id, and retired.
  size_t GetFileCount() const { return m_byFile.size(); }
  size_t GetIdCount() const { return m_byId.size(); }
  size_t GetRetiredCount() const { return m_retired.size(); }

 private:
  std::map<int, BonesSystem*> m_byId;
  std::map<WString, BonesSystem*> m_byFile;
  std::vector<BonesSystem*> m_retired;
};
