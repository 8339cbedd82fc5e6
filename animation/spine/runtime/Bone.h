// A posed bone and a posed slot of one skeleton. A bone keeps its local
// pose (set by animations), the applied pose that constraints work from,
// and its world transform: the x axis (a, c) and y axis (b, d) of its
// space in skeleton coordinates and its origin (worldX, worldY).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "animation/spine/runtime/SkeletonData.h"

namespace spine {

class Skeleton;

// What the skeleton's update runs in order: bones and constraints.
class Updatable {
 public:
  virtual ~Updatable() = default;
  virtual void Update() = 0;
  virtual bool IsActive() const = 0;
};

// Aligned to a cache line: the first one holds what posing reads.
class alignas(64) Bone : public Updatable {
 public:
  Bone(const BoneData& data, Skeleton& skeleton, Bone* parent);

  // From the local pose.
  void Update() override { UpdateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY); }
  bool IsActive() const override { return active; }
  // The world transform from the given local values, which become the
  // applied pose.
  void UpdateWorldTransform(float localX, float localY, float localRotation, float localScaleX, float localScaleY,
                            float localShearX, float localShearY);
  void SetToSetupPose() {
    x = m_data.x;
    y = m_data.y;
    rotation = m_data.rotation;
    scaleX = m_data.scaleX;
    scaleY = m_data.scaleY;
    shearX = m_data.shearX;
    shearY = m_data.shearY;
  }
  // Update of each bone in turn (a skeleton's update order when it has no
  // constraints). parentSlots: for each bone, the place of its parent in
  // `bones` when the bone is in the Normal mode, else -1; scratch: room for
  // nine floats a bone.
  static void UpdateAll(Bone* const* bones, const int32_t* parentSlots, size_t count, float* scratch);
  // The applied pose from the world transform (after a constraint changed
  // the world transform directly); shearX becomes 0.
  void UpdateAppliedTransform();

  void WorldToLocal(float worldPointX, float worldPointY, float& localX, float& localY) const;
  void LocalToWorld(float localX, float localY, float& worldPointX, float& worldPointY) const;
  float GetWorldRotationX() const { return Atan2Deg(c, a); }
  float GetWorldScaleX() const;
  float GetWorldScaleY() const;

  const BoneData& GetData() const { return m_data; }
  Skeleton& GetSkeleton() const { return m_skeleton; }
  Bone* GetParent() const { return m_parent; }
  std::vector<Bone*>& GetChildren() { return m_children; }

  // What the timelines and the world transforms read every frame comes
  // first: whether the bone is active, the local pose, the data and the
  // parent (in one cache line); then the applied pose and the world
  // transform.
  bool active = true;
  bool sorted = false;
  // Whether the applied pose matches the world transform.
  bool appliedValid = false;
  // The local pose.
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;

 private:
  void WorldTransformFrom(float localX, float localY, float localRotation, float localScaleX, float localScaleY,
                          float localShearX, float localShearY);

  const BoneData& m_data;
  Bone* m_parent;

 public:
  // The applied pose.
  float ax = 0, ay = 0, arotation = 0, ascaleX = 1, ascaleY = 1, ashearX = 0, ashearY = 0;
  // The world transform.
  float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;

 private:
  Skeleton& m_skeleton;
  std::vector<Bone*> m_children;
};

class Slot {
 public:
  Slot(const SlotData& data, Bone& bone);

  void SetToSetupPose();
  // Shows the attachment (null for none). The deform values stay only when
  // both attachments follow the same deform timelines.
  void SetAttachment(Attachment* attachment);
  Attachment* GetAttachment() const { return m_attachment; }

  const SlotData& GetData() const { return m_data; }
  Bone& GetBone() const { return m_bone; }
  Skeleton& GetSkeleton() const { return m_bone.GetSkeleton(); }

  Color color;
  Color darkColor;
  bool hasDarkColor = false;
  // Deform values of the attachment (empty: its own vertices).
  std::vector<float> deform;

 private:
  const SlotData& m_data;
  Bone& m_bone;
  Attachment* m_attachment = nullptr;
};

}  // namespace spine
