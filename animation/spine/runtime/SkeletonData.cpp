// Skins (attachments by slot and name, switching from one skin to another)
// and the lookups by name of skeleton data.
#include "animation/spine/runtime/SkeletonData.h"

#include "animation/spine/runtime/Animation.h"
#include "animation/spine/runtime/Skeleton.h"

namespace spine {

// [SECTION] Skins

void Skin::SetAttachment(int slotIndex, const std::string& name, Attachment* attachment) {
  // Deletes the attachment already held under this slot and name, so raw pointers to the old one
  // must not be used afterwards.
  m_attachments[{slotIndex, name}].reset(attachment);
}

Attachment* Skin::GetAttachment(int slotIndex, const std::string& name) const {
  const auto found = m_attachments.find({slotIndex, name});
  return found != m_attachments.end() ? found->second.get() : nullptr;
}

std::vector<Attachment*> Skin::GetAttachmentsOfSlot(int slotIndex) const {
  std::vector<Attachment*> attachments;
  // Keys sort by slot index, then name, and the empty name sorts first, so the walk covers just
  // this slot. With keys (1, "hat"), (2, "arm"), (2, "leg"), slot 2 yields arm, then leg.
  for (auto it = m_attachments.lower_bound({slotIndex, std::string()});
       it != m_attachments.end() && it->first.first == slotIndex; ++it) {
    attachments.push_back(it->second.get());
  }
  return attachments;
}

const std::string* Skin::FindName(int slotIndex, const Attachment* attachment) const {
  for (auto it = m_attachments.lower_bound({slotIndex, std::string()});
       it != m_attachments.end() && it->first.first == slotIndex; ++it) {
    // Compares addresses, not names: the key may differ from the attachment's own name. The result
    // points into the map's key and lasts as long as the entry.
    if (it->second.get() == attachment) return &it->first.second;
  }
  return nullptr;
}

void Skin::AttachAll(Skeleton& skeleton, const Skin& old) const {
  for (Slot* slot : skeleton.GetSlots()) {
    const int index = slot->GetData().index;
    const std::string* name = old.FindName(index, slot->GetAttachment());
    // A slot whose attachment did not come from old keeps it, as does one whose name this skin
    // lacks.
    if (name == nullptr) continue;
    if (Attachment* attachment = GetAttachment(index, *name)) slot->SetAttachment(attachment);
  }
}

// [SECTION] Skeleton data

SkeletonData::SkeletonData() = default;
// Defined here because the header only declares Animation, and unique_ptr needs the full type to
// delete it.
SkeletonData::~SkeletonData() = default;

namespace {

// A linear search in which the first of equal names wins. It reads a public name member; Skin and
// Animation offer GetName instead and so have their own loops below.
template <class T>
T* FindNamed(const std::vector<std::unique_ptr<T>>& list, const std::string& name) {
  for (const std::unique_ptr<T>& entry : list) {
    if (entry->name == name) return entry.get();
  }
  return nullptr;
}

}  // namespace

BoneData* SkeletonData::FindBone(const std::string& name) const { return FindNamed(bones, name); }
SlotData* SkeletonData::FindSlot(const std::string& name) const { return FindNamed(slots, name); }
EventData* SkeletonData::FindEvent(const std::string& name) const { return FindNamed(events, name); }
IkConstraintData* SkeletonData::FindIkConstraint(const std::string& name) const { return FindNamed(ikConstraints, name); }
TransformConstraintData* SkeletonData::FindTransformConstraint(const std::string& name) const {
  return FindNamed(transformConstraints, name);
}
PathConstraintData* SkeletonData::FindPathConstraint(const std::string& name) const {
  return FindNamed(pathConstraints, name);
}

Skin* SkeletonData::FindSkin(const std::string& name) const {
  for (const std::unique_ptr<Skin>& skin : skins) {
    if (skin->GetName() == name) return skin.get();
  }
  return nullptr;
}

Animation* SkeletonData::FindAnimation(const std::string& name) const {
  for (const std::unique_ptr<Animation>& animation : animations) {
    if (animation->GetName() == name) return animation.get();
  }
  return nullptr;
}

}  // namespace spine
