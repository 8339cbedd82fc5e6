// The shared, counted skeletons of scene objects (by file) and outfits (by
// id and file list), and the retired objects still in use.
#include "animation/TSpineDataCache.h"

#include <algorithm>

#include "animation/BonesSystem.h"
#include "animation/spine/BonesSystem_Spine.h"
#include "base/Paths.h"
#include "files/MemoryFile.h"

namespace {

// The object for the skeleton file's bytes (it reads nothing yet), or null
// when the file is missing or holds no skeleton.
BonesSystem* NewSystemForFile(const WString& path, TMemoryFile& file) {
  WString normalized = path;
  NormalizePathSeparators(normalized);
  if (!LoadMemoryFile(file, normalized)) return nullptr;
  return CreateBonesSystem(reinterpret_cast<const char*>(file.GetSize() > 0 ? file.GetBuffer() : nullptr),
                           file.GetSize());
}

// One user less: true when none is left and the object was destroyed.
bool DropUser(BonesSystem* object) {
  object->SetRefCount(object->GetRefCount() - 1);
  if (object->GetRefCount() >= 0) return false;
  delete object;
  return true;
}

}  // namespace

TSpineDataCache* TSpineDataCache::Instance() {
  static TSpineDataCache cache;
  return &cache;
}

BonesSystem* TSpineDataCache::GetByFile(const WString& path) {
  const auto cached = m_byFile.find(path);
  if (cached != m_byFile.end()) {
    cached->second->SetRefCount(cached->second->GetRefCount() + 1);
    return cached->second;
  }
  TMemoryFile file;
  BonesSystem* object = NewSystemForFile(path, file);
  if (object == nullptr) return nullptr;
  WString normalized = path;
  NormalizePathSeparators(normalized);
  TMemoryFile atlas;
  const bool hasAtlas = ReadSpineAtlasBeside(normalized, atlas);
  object->LoadFromMemory(path, GetDirectory(MakeCanonicalPath(path)), reinterpret_cast<const char*>(file.GetBuffer()),
                         file.GetSize(), hasAtlas ? reinterpret_cast<const char*>(atlas.GetBuffer()) : nullptr,
                         hasAtlas ? atlas.GetSize() : 0);
  object->SetRefCount(0);
  m_byFile[path] = object;
  return object;
}

BonesSystem* TSpineDataCache::GetById(int objectId, const std::vector<WString>& files) {
  std::vector<WString> normalized = files;
  for (WString& entry : normalized) {
    const size_t hash = entry.find(u'#');
    if (hash != WString::npos) entry.resize(hash);
    std::replace(entry.begin(), entry.end(), u'\\', u'/');
  }
  const auto cached = m_byId.find(objectId);
  if (cached != m_byId.end()) {
    BonesSystem* object = cached->second;
    if (object->GetFiles() == normalized) {
      object->SetRefCount(object->GetRefCount() + 1);
      return object;
    }
    // Running animations may still hold the old object: it stays until the
    // last of them releases it.
    m_retired.push_back(object);
    m_byId.erase(cached);
  }
  if (files.empty()) return nullptr;
  TMemoryFile first;
  BonesSystem* object = NewSystemForFile(files.front(), first);
  if (object == nullptr) return nullptr;
  object->LoadFiles(files);
  object->SetRefCount(0);
  m_byId[objectId] = object;
  return object;
}

void TSpineDataCache::Release(BonesSystem* object) {
  if (object == nullptr) return;
  for (auto it = m_byFile.begin(); it != m_byFile.end(); ++it) {
    if (it->second != object) continue;
    if (DropUser(object)) m_byFile.erase(it);
    return;
  }
  for (auto it = m_byId.begin(); it != m_byId.end(); ++it) {
    if (it->second != object) continue;
    if (DropUser(object)) m_byId.erase(it);
    return;
  }
  const auto retired = std::find(m_retired.begin(), m_retired.end(), object);
  if (retired != m_retired.end() && DropUser(object)) m_retired.erase(retired);
}
