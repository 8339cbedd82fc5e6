// BonesSystem on our Spine 3.8 runtime (animation/spine/runtime/): the
// skeletons of one or more skeleton files with their atlases, the tracks
// that play them (each its own animation state), and their drawing with the
// renderer's textured shader. The engine's attachment loader gives region
// and mesh attachments without an atlas a picture of their own; render
// objects tie atlas pages and such attachments to their pictures and keep
// the GPU buffers of their meshes.
//
// Loading is SpineLoading.cpp, tracks and queries SpinePlayback.cpp,
// drawing SpineDrawing.cpp. Main thread only; Render inside the frame
// painter, under g_renderLock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/BonesSystem.h"
#include "animation/spine/runtime/Attachments.h"

class TBuffer;
class TMemoryFile;
class TPictureIO;

namespace spine {
class Animation;
class AnimationState;
class AnimationStateData;
class Atlas;
class Skeleton;
class SkeletonData;
}  // namespace spine

// What an atlas page, or a region or mesh attachment without an atlas,
// carries: its picture and the vertex and index buffers of the meshes drawn
// from it (entry k of both lists belongs to the k-th mesh of one Render).
struct TSpineRenderObject {
  TPictureIO* picture = nullptr;
  std::vector<TBuffer*> vertexBuffers;
  std::vector<TBuffer*> indexBuffers;
};

// Deletes the picture, the buffers and the record; nothing for null.
void DisposeSpineRenderObject(void* record);

// Region and mesh attachments of a skeleton read without an atlas: each
// gets the picture folder + "/" + subfolder + "/" + its path + ".png" (no
// texture yet; drawing sets the texture data once it has one).
class CAttachmentLoader : public spine::AttachmentLoader {
 public:
  spine::RegionAttachment* NewRegionAttachment(spine::Skin& skin, const std::string& name,
                                               const std::string& path) override;
  spine::MeshAttachment* NewMeshAttachment(spine::Skin& skin, const std::string& name,
                                           const std::string& path) override;
  spine::BoundingBoxAttachment* NewBoundingBoxAttachment(spine::Skin& skin, const std::string& name) override;
  spine::PathAttachment* NewPathAttachment(spine::Skin& skin, const std::string& name) override;
  spine::PointAttachment* NewPointAttachment(spine::Skin& skin, const std::string& name) override;
  spine::ClippingAttachment* NewClippingAttachment(spine::Skin& skin, const std::string& name) override;
  void ConfigureAttachment(spine::Attachment*) override {}

  // The skeleton file's folder (set by each load) and a sub-folder (empty).
  WString folder;
  WString subfolder;

 private:
  TSpineRenderObject* NewRenderObject(const std::string& path) const;
};

// A new, empty BonesSystem_Spine when the text is a skeleton (the quoted
// word "skeleton" starts at one of its first 20 characters, or the text is
// a JSON object with that member), else null. Loads nothing.
BonesSystem* CreateBonesSystem(const char* text, int length);

// The atlas file beside a skeleton file (its extension "atlas"), read
// when it exists: a missing atlas is no error, the skeleton's attachments
// then have pictures of their own.
bool ReadSpineAtlasBeside(const WString& skeletonPath, TMemoryFile& atlas);

// The scratch buffer of world vertices: meshes with more floats are
// neither bounded nor drawn.
inline constexpr size_t kSpineWorldVertexFloats = 3000;

class BonesSystem_Spine : public BonesSystem {
 public:
  BonesSystem_Spine();
  ~BonesSystem_Spine() override;
  BonesSystem_Spine(const BonesSystem_Spine&) = delete;
  BonesSystem_Spine& operator=(const BonesSystem_Spine&) = delete;

  // [SECTION] Loading (SpineLoading.cpp)
  void LoadFromMemory(const WString& name, const WString& folder, const char* skeleton, int64_t length,
                      const char* atlas, int64_t atlasLength) override;
  void LoadFiles(const std::vector<WString>& paths) override;
  void LoadSkeletonData(const char* skeleton, int64_t length, const char* atlas, int atlasLength) override;

  // [SECTION] Tracks and queries (SpinePlayback.cpp)
  int StartTrackAnimation(int skeleton, int animation, bool loop);
  int StartAnimationByName(const std::string& name, bool loop) override;
  int StartFileAnimation(const std::string& file, const std::string& name, bool loop) override;
  void SetTrackTime(int track, float time, bool resetPose) override;
  void MixTrack(int track, float time) override;
  void UpdateTrackTime(int track, float time) override;
  std::vector<TSkeletonAnimation> GetAnimationList() override;
  std::vector<std::string> GetAnimationNames(int skeleton) override;
  float GetAnimationDuration(int animation) override;
  float GetTrackDuration(int track) override;
  TRect GetBounds(int track) override;
  void SetPosition(int track, float x, float y) override;
  void SetScale(int track, float scaleX, float scaleY) override;
  void SetSkin(const std::string& skin) override;
  void SetAttachment(const std::string& slot, const std::string& attachment) override;

  // [SECTION] Drawing (SpineDrawing.cpp)
  void Render(int track, const TMatrix3& transform, float red, float green, float blue, float alpha) override;

  // What tests and tools look at.
  int GetSkeletonCount() const { return static_cast<int>(m_skeletons.size()); }
  spine::Skeleton* GetSkeleton(int index) const;
  spine::Skeleton* GetCurrentSkeleton() const { return m_currentSkeleton; }
  spine::Atlas* GetAtlas(int index) const;
  spine::AnimationState* GetTrackState(int track) const;
  bool UsesAtlas() const { return m_usesAtlas; }
  const CAttachmentLoader& GetAttachmentLoader() const { return *m_attachmentLoader; }

 private:
  void FinishLoad();
  // Picks the track's skeleton as the current one.
  void SelectTrackSkeleton(int track);
  // The world vertices of a region or mesh attachment into m_worldVertices;
  // the float count, 0 for any other attachment or a mesh too large.
  size_t ComputeWorldVertices(const spine::Slot& slot);
  // Whether the skeleton was read with an atlas (its attachments' renderer
  // objects are atlas regions then).
  bool SkeletonHasAtlas(const spine::Skeleton* skeleton) const;
  // The render object an attachment is drawn from, its picture with a
  // texture (texture data set when it was made); null to skip the slot.
  TSpineRenderObject* PrepareRenderObject(spine::Attachment& attachment, bool fromAtlas);

  std::vector<std::pair<std::unique_ptr<spine::Atlas>, std::unique_ptr<spine::SkeletonData>>> m_skeletonData;
  std::vector<std::unique_ptr<spine::Skeleton>> m_skeletons;
  spine::Skeleton* m_currentSkeleton = nullptr;
  spine::SkeletonData* m_currentData = nullptr;
  std::unique_ptr<CAttachmentLoader> m_attachmentLoader;
  std::vector<std::unique_ptr<spine::AnimationState>> m_states;
  std::vector<std::unique_ptr<spine::AnimationStateData>> m_stateData;
  // Set by every LoadSkeletonData: the last skeleton read had an atlas.
  bool m_usesAtlas = false;
  std::vector<float> m_worldVertices;
};
