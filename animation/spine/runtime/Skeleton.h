// A posed skeleton on its data: bones, slots in draw order, constraints,
// the skin, colour, place and scale. UpdateWorldTransform runs the update
// order (each constraint after the bones it reads, the bones it moves
// again after it) built by UpdateCache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/spine/runtime/Bone.h"
#include "animation/spine/runtime/Constraints.h"
#include "animation/spine/runtime/SkeletonData.h"

namespace spine {

class Skeleton {
 public:
  explicit Skeleton(SkeletonData& data);
  ~Skeleton();
  Skeleton(const Skeleton&) = delete;
  Skeleton& operator=(const Skeleton&) = delete;

  // The update order, again after the skin changed (bones and constraints
  // a skin requires are active only while it is on).
  void UpdateCache();
  void UpdateWorldTransform();
  void SetToSetupPose();
  void SetBonesToSetupPose();
  void SetSlotsToSetupPose();

  // Null, or a skin of the data: slots whose attachment came from the old
  // skin take the new skin's of the same name; without an old skin, slots
  // take the new skin's attachment of their setup name.
  void SetSkin(Skin* skin);
  // A name the data lacks (or an empty one) leaves the skeleton without a
  // skin.
  void SetSkin(const std::string& name);
  Skin* GetSkin() const { return m_skin; }
  // From the skin, else the default skin; null when neither has it.
  Attachment* GetAttachment(int slotIndex, const std::string& name) const;
  // The named slot shows the named attachment (an empty name: none);
  // false, with a log line, for a slot or attachment it cannot find.
  bool SetAttachment(const std::string& slotName, const std::string& attachmentName);

  Bone* FindBone(const std::string& name) const;
  Slot* FindSlot(const std::string& name) const;
  Bone* GetRootBone() const { return m_bones.empty() ? nullptr : m_bones.front(); }

  SkeletonData& GetData() const { return m_data; }
  const std::vector<Bone*>& GetBones() const { return m_bones; }
  const std::vector<Slot*>& GetSlots() const { return m_slots; }
  std::vector<Slot*>& GetDrawOrder() { return m_drawOrder; }
  const std::vector<IkConstraint*>& GetIkConstraints() const { return m_ik; }
  const std::vector<TransformConstraint*>& GetTransformConstraints() const { return m_transform; }
  const std::vector<PathConstraint*>& GetPathConstraints() const { return m_path; }
  const std::vector<Updatable*>& GetUpdateCache() const { return m_updateCache; }

  Color color;
  float x = 0, y = 0, scaleX = 1, scaleY = 1;
  float time = 0;

 private:
  void SortBone(Bone* bone);
  void SortReset(std::vector<Bone*>& bones);
  void SortIk(IkConstraint* constraint);
  void SortTransform(TransformConstraint* constraint);
  void SortPath(PathConstraint* constraint);
  void SortPathAttachment(const Attachment* attachment, Bone& slotBone);
  bool IsConstraintActive(const ConstraintData& data) const;

  SkeletonData& m_data;
  std::vector<std::unique_ptr<Bone>> m_ownBones;
  std::vector<std::unique_ptr<Slot>> m_ownSlots;
  std::vector<std::unique_ptr<IkConstraint>> m_ownIk;
  std::vector<std::unique_ptr<TransformConstraint>> m_ownTransform;
  std::vector<std::unique_ptr<PathConstraint>> m_ownPath;
  std::vector<Bone*> m_bones;
  std::vector<Slot*> m_slots;
  std::vector<Slot*> m_drawOrder;
  std::vector<IkConstraint*> m_ik;
  std::vector<TransformConstraint*> m_transform;
  std::vector<PathConstraint*> m_path;
  std::vector<Updatable*> m_updateCache;
  std::vector<Bone*> m_resetCache;  // bones whose applied pose resets each update
  std::vector<Bone*> m_updateBones;  // the update order when it holds only bones, else empty
  std::vector<int32_t> m_parentSlots;  // Bone::UpdateAll's
  std::vector<float> m_poseScratch;   // room for Bone::UpdateAll
  Skin* m_skin = nullptr;
};

}  // namespace spine
