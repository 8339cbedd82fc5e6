// Skeleton files into BonesSystem_Spine objects: the kind test, loading
// from memory and from a file list (the atlas beside the file, or after a
// byte 0x01 in a container game), the skeletons read with or without an
// atlas, the engine's attachment loader and the render objects.
#include <cstdio>
#include <cstring>

#include <rapidjson/document.h>

#include "animation/spine/BonesSystem_Spine.h"
#include "animation/spine/runtime/Animation.h"
#include "animation/spine/runtime/AnimationState.h"
#include "animation/spine/runtime/Atlas.h"
#include "animation/spine/runtime/Skeleton.h"
#include "animation/spine/runtime/SkeletonJson.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/TSprite.h"
#include "data/schema/UpgradeAudioBus.h"
#include "files/MemoryFile.h"
#include "files/TComposedFile.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "media/pictures/TPictureIO.h"

namespace {

// Where a container game's skeleton file holds its atlas after the JSON.
constexpr char kAtlasSeparator = '\x01';
// The quick test: the quoted word starting among the first positions.
constexpr char kSkeletonMember[] = "\"skeleton\"";
// A match counts when it starts at index 0 to 19. In {"skeleton": it starts at 1 and passes; one
// starting at 25 is left to the JSON parse.
constexpr size_t kQuickTestPositions = 20;
// The quoted word is itself ten characters long, so a shorter text cannot hold it and the search
// is skipped.
constexpr size_t kQuickTestMinimum = 10;

// A skeleton or atlas text the runtime cannot read: standard output and
// the log.
void ReportReadError(const std::string& error) {
  // Flushed at once, so the line is out even if the process ends soon afterwards.
  std::printf("Error: %s\n", error.c_str());
  std::fflush(stdout);
  LOG_ERR(u"Error: %s", Utf8StdStringToWString(error));
}

// Works in place: "a/hero.json#2" becomes "a/hero.json", and an entry without a hash stays as it
// is.
void CutAtHash(WString& entry) {
  const size_t hash = entry.find(u'#');
  if (hash != WString::npos) entry.resize(hash);
}

}  // namespace

// [SECTION] The kind test and the atlas file

bool ReadSpineAtlasBeside(const WString& skeletonPath, TMemoryFile& atlas) {
  WString path = skeletonPath;
  SetExtension(path, u"atlas");
  // Being found by either test is enough. The caller gets the same false for an atlas that is not
  // there and for one that fails to load.
  if (!FileExistsInGame(path) && !FileExists(path)) return false;
  return LoadMemoryFile(atlas, path);
}

// Tells from the content whether the text is a skeleton. The quick test accepts on the position of
// the word alone, so broken JSON can pass here and is reported later by LoadSkeletonData. The
// returned object belongs to the caller and holds no skeleton yet; null means neither test
// matched.
BonesSystem* CreateBonesSystem(const char* text, int length) {
  const std::string bytes = text != nullptr && length > 0 ? std::string(text, static_cast<size_t>(length)) : "";
  if (bytes.size() >= kQuickTestMinimum) {
    const size_t at = bytes.find(kSkeletonMember);
    if (at != std::string::npos && at < kQuickTestPositions) return new BonesSystem_Spine();
  }
  rapidjson::Document document;
  // The order of the conditions matters: HasMember may be asked of a JSON object only, and a valid
  // text can also be an array or a plain number.
  if (ParseBoundedJson(bytes, document) && document.IsObject() && document.HasMember("skeleton")) {
    return new BonesSystem_Spine();
  }
  return nullptr;
}

// [SECTION] Render objects and the attachment loader

void DisposeSpineRenderObject(void* record) {
  // The parameter is untyped because this function is handed to rendererObject.Set together with
  // the pointer, as its disposer. It must therefore be paired with a TSpineRenderObject and
  // nothing else.
  TSpineRenderObject* object = static_cast<TSpineRenderObject*>(record);
  if (object == nullptr) return;
  delete object->picture;
  for (TBuffer* buffer : object->vertexBuffers) delete buffer;
  for (TBuffer* buffer : object->indexBuffers) delete buffer;
  delete object;
}

namespace {

// The caller owns the result until it passes it to a rendererObject with DisposeSpineRenderObject.
// The vertex and index buffers are not made here.
TSpineRenderObject* NewPictureObject(const WString& picturePath) {
  TSprite sprite(picturePath);
  auto* object = new TSpineRenderObject();
  object->picture = new TPictureIO(sprite, false);
  return object;
}

}  // namespace

// Used for skeletons without an atlas, where each region or mesh has a picture file of its own.
// The folder is whatever the current load has set, so it has to be set before the skeleton is
// read.
TSpineRenderObject* CAttachmentLoader::NewRenderObject(const std::string& path) const {
  return NewPictureObject(folder + u"/" + subfolder + u"/" + Utf8StdStringToWString(path) + u".png");
}

spine::RegionAttachment* CAttachmentLoader::NewRegionAttachment(spine::Skin&, const std::string& name,
                                                                const std::string& path) {
  auto* attachment = new spine::RegionAttachment(name);
  // Pointer and disposer go in together, which hands ownership of the picture to the attachment.
  attachment->rendererObject.Set(NewRenderObject(path), &DisposeSpineRenderObject);
  attachment->path = path;
  return attachment;
}

// Same steps as for a region: a mesh read without an atlas also owns one picture of its own, even
// if another attachment names the same path.
spine::MeshAttachment* CAttachmentLoader::NewMeshAttachment(spine::Skin&, const std::string& name,
                                                            const std::string& path) {
  auto* attachment = new spine::MeshAttachment(name);
  attachment->rendererObject.Set(NewRenderObject(path), &DisposeSpineRenderObject);
  attachment->path = path;
  return attachment;
}

// Bounding boxes, like the paths, points and clipping shapes below, get no render object, so no
// picture file is opened for them.
spine::BoundingBoxAttachment* CAttachmentLoader::NewBoundingBoxAttachment(spine::Skin&, const std::string& name) {
  return new spine::BoundingBoxAttachment(name);
}

spine::PathAttachment* CAttachmentLoader::NewPathAttachment(spine::Skin&, const std::string& name) {
  return new spine::PathAttachment(name);
}

spine::PointAttachment* CAttachmentLoader::NewPointAttachment(spine::Skin&, const std::string& name) {
  return new spine::PointAttachment(name);
}

spine::ClippingAttachment* CAttachmentLoader::NewClippingAttachment(spine::Skin&, const std::string& name) {
  return new spine::ClippingAttachment(name);
}

// [SECTION] The object and its loads

BonesSystem_Spine::BonesSystem_Spine() : m_attachmentLoader(std::make_unique<CAttachmentLoader>()) {}

// States go before the skeletons, skeletons before their data; deleting the
// data and atlases disposes of their render objects, pictures and buffers.
BonesSystem_Spine::~BonesSystem_Spine() {
  // The loader is lent only to the SkeletonJson inside LoadSkeletonData, which is gone by the time
  // that call returns, so it can go first.
  m_attachmentLoader.reset();
  m_states.clear();
  m_stateData.clear();
  m_skeletons.clear();
  m_skeletonData.clear();
}

// Adds one skeleton to those already held and its name to m_files, by which StartFileAnimation
// finds it. An atlas passed in is used as given; the search for a separator happens just when
// containers are mounted and no atlas came along.
void BonesSystem_Spine::LoadFromMemory(const WString& name, const WString& folder, const char* skeleton,
                                       int64_t length, const char* atlas, int64_t atlasLength) {
  m_attachmentLoader->folder = folder + u"/";
  m_files.push_back(name);
  if (AreContainersMounted() && atlas == nullptr) {
    // The length is checked before the cast, since a negative one would turn into a huge size_t
    // and send memchr far past the text.
    const void* separator = skeleton != nullptr && length > 0
                                ? std::memchr(skeleton, kAtlasSeparator, static_cast<size_t>(length))
                                : nullptr;
    if (separator != nullptr) {
      // With 100 bytes and the separator at 60, the JSON is bytes 0 to 59 and the atlas the 39
      // bytes from 61 on; the separator belongs to neither.
      const int64_t at = static_cast<const char*>(separator) - skeleton;
      LoadSkeletonData(skeleton, at, skeleton + at + 1, static_cast<int>(length - at - 1));
    } else {
      LoadSkeletonData(skeleton, length, nullptr, 0);
    }
  } else {
    LoadSkeletonData(skeleton, length, atlas, static_cast<int>(atlasLength));
  }
  FinishLoad();
}

// Takes over the list of names and reads the files in its order. The object's own m_files may be
// passed, in which case the copy is skipped. Entries are kept with forward slashes, the form
// StartFileAnimation has to be given.
void BonesSystem_Spine::LoadFiles(const std::vector<WString>& paths) {
  if (&paths != &m_files) m_files = paths;
  for (WString& entry : m_files) {
    for (char16_t& c : entry) {
      if (c == u'\\') c = u'/';
    }
    // The separators are adapted on a copy, so the stored entry keeps its forward slashes.
    WString path = entry;
    NormalizePathSeparators(path);
    // Must precede LoadSkeletonData, which reads this folder for the atlas pages and, without an
    // atlas, for the attachment pictures.
    m_attachmentLoader->folder = GetDirectory(path) + u"/";
    TMemoryFile file;
    if (!LoadMemoryFile(file, path)) {
      LOG_ERR(u"spine: missing file %s", entry);
      // One missing file does not stop the load; the following ones are still read.
      continue;
    }
    // An empty file is passed on as null, which LoadSkeletonData turns into an empty text.
    const char* bytes = reinterpret_cast<const char*>(file.GetSize() > 0 ? file.GetBuffer() : nullptr);
    const int64_t size = file.GetSize();
    if (AreContainersMounted()) {
      const void* separator = bytes != nullptr ? std::memchr(bytes, kAtlasSeparator, static_cast<size_t>(size)) : nullptr;
      if (separator != nullptr) {
        const int64_t at = static_cast<const char*>(separator) - bytes;
        LoadSkeletonData(bytes, at, bytes + at + 1, static_cast<int>(size - at - 1));
      } else {
        LoadSkeletonData(bytes, size, nullptr, 0);
      }
      // With containers mounted the atlas comes from behind the separator or not at all; the file
      // beside the skeleton is not looked for.
      continue;
    }
    TMemoryFile atlas;
    if (ReadSpineAtlasBeside(path, atlas)) {
      LoadSkeletonData(bytes, size, reinterpret_cast<const char*>(atlas.GetBuffer()), atlas.GetSize());
    } else {
      LoadSkeletonData(bytes, size, nullptr, 0);
    }
  }
  FinishLoad();
}

void BonesSystem_Spine::FinishLoad() {
  // StartFileAnimation cuts the hash from the name it is given, so the stored names must lose
  // theirs too or the two would not compare equal.
  for (WString& entry : m_files) CutAtHash(entry);
  if (!m_skeletons.empty()) {
    // Borrowed pointers. The vectors hold unique_ptr, so the objects keep their address when more
    // skeletons are added. If nothing was loaded, both stay as they were.
    m_currentSkeleton = m_skeletons.front().get();
    m_currentData = m_skeletonData.front().second.get();
  }
  spine::SetYDown(true);
  // ComputeWorldVertices gives nothing until this buffer has its full size.
  m_worldVertices.assign(kSpineWorldVertexFloats, 0.0f);
}

// Adds a skeleton completely or not at all: each failure returns before the two vectors are
// touched. They grow together at the end, so one index fits both m_skeletons and m_skeletonData.
void BonesSystem_Spine::LoadSkeletonData(const char* skeleton, int64_t length, const char* atlasText, int atlasLength) {
  std::unique_ptr<spine::Atlas> atlas;
  std::unique_ptr<spine::SkeletonJson> json;
  const WString& folder = m_attachmentLoader->folder;
  if (atlasText != nullptr) {
    atlas = std::make_unique<spine::Atlas>(atlasText, static_cast<size_t>(atlasLength > 0 ? atlasLength : 0),
                                           WStringToUtf8(folder));
    json = std::make_unique<spine::SkeletonJson>(atlas.get());
    // Reflects the latest load only; SkeletonHasAtlas answers for one skeleton.
    m_usesAtlas = true;
    for (const std::unique_ptr<spine::AtlasPage>& page : atlas->GetPages()) {
      TSpineRenderObject* object = NewPictureObject(folder + Utf8StdStringToWString(page->name));
      object->picture->SetKeepBorders(true);
      page->rendererObject.Set(object, &DisposeSpineRenderObject);
    }
  } else {
    json = std::make_unique<spine::SkeletonJson>(m_attachmentLoader.get());
    m_usesAtlas = false;
  }
  json->SetScale(1.0f);
  std::unique_ptr<spine::SkeletonData> data;
  if (atlas != nullptr && !atlas->IsValid()) {
    // An atlas that breaks its form gives no skeleton either.
    ReportReadError(atlas->GetError());
    return;
  }
  // The reader takes a zero-terminated string, while these bytes come with a length and may be
  // followed by the separator and the atlas.
  const std::string text = skeleton != nullptr && length > 0 ? std::string(skeleton, static_cast<size_t>(length)) : "";
  data.reset(json->ReadSkeletonData(text.c_str()));
  if (data == nullptr) {
    ReportReadError(json->GetError());
    return;
  }
  json.reset();
  // The skeleton refers to the data object itself. Moving the unique_ptr into m_skeletonData below
  // leaves that object where it is.
  auto posed = std::make_unique<spine::Skeleton>(*data);
  // The skin has to be in place before the setup pose, which looks up the slots' attachments by
  // name through it.
  if (posed->GetSkin() == nullptr && !data->skins.empty()) posed->SetSkin(data->skins.front().get());
  posed->SetToSetupPose();
  posed->x = 0;
  posed->y = 0;
  // Gives the bones their world values, so the skeleton can be measured or drawn before a track
  // has run.
  posed->UpdateWorldTransform();
  m_skeletonData.emplace_back(std::move(atlas), std::move(data));
  m_skeletons.push_back(std::move(posed));
}

// [SECTION] What tests look at

spine::Skeleton* BonesSystem_Spine::GetSkeleton(int index) const {
  return index >= 0 && index < GetSkeletonCount() ? m_skeletons[static_cast<size_t>(index)].get() : nullptr;
}

// Null has two meanings: the index is out of range, or that skeleton was read without an atlas.
spine::Atlas* BonesSystem_Spine::GetAtlas(int index) const {
  return index >= 0 && index < GetSkeletonCount() ? m_skeletonData[static_cast<size_t>(index)].first.get() : nullptr;
}

spine::AnimationState* BonesSystem_Spine::GetTrackState(int track) const {
  return HasTrack(track) ? m_states[static_cast<size_t>(track)].get() : nullptr;
}

// Compares addresses, not contents; a skeleton this object does not hold gives false.
bool BonesSystem_Spine::SkeletonHasAtlas(const spine::Skeleton* skeleton) const {
  for (size_t i = 0; i < m_skeletons.size(); ++i) {
    if (m_skeletons[i].get() == skeleton) return m_skeletonData[i].first != nullptr;
  }
  return false;
}
