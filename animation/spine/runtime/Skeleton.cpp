// The posed skeleton: construction on its data, the update order, setup
// poses, skins and attachments by name.
//
// The update order: every constraint, by its order, comes after the bones
// it reads (its target, and for IK the constrained parent); the bones it
// moves and their children are then updated again after it. Bones no
// constraint touches follow in hierarchy order. A bone or constraint that
// requires a skin is active only while the skeleton's skin lists it.
#include "animation/spine/runtime/Skeleton.h"

#include <algorithm>

#include "base/Log.h"
#include "base/WString.h"

namespace spine {

// Builds the live bones, slots and constraints from their data, works out the order in which they
// must be updated, and then poses them frame after frame. UpdateCache turns the constraint orders
// and the current skin into a flat list, using each bone's sorted flag as a scratch mark, and
// UpdateWorldTransform only walks that list. The list therefore has to be rebuilt when the skin
// changes, which SetSkin does. The owning vectors keep the objects alive, while the raw pointer
// vectors give access by data index.
Skeleton::Skeleton(SkeletonData& data) : m_data(data) {
  for (const std::unique_ptr<BoneData>& boneData : data.bones) {
    // The parent is looked up among the bones already built, so the data must list a parent before
    // its children, and a bone's index must equal its place in the list.
    Bone* parent = boneData->parent != nullptr ? m_bones[static_cast<size_t>(boneData->parent->index)] : nullptr;
    m_ownBones.push_back(std::make_unique<Bone>(*boneData, *this, parent));
    m_bones.push_back(m_ownBones.back().get());
  }
  for (const std::unique_ptr<SlotData>& slotData : data.slots) {
    m_ownSlots.push_back(std::make_unique<Slot>(*slotData, *m_bones[static_cast<size_t>(slotData->boneData->index)]));
    m_slots.push_back(m_ownSlots.back().get());
  }
  // The draw order is a separate copy, so it can be rearranged while m_slots stays in data order
  // for lookups by index.
  m_drawOrder = m_slots;
  for (const std::unique_ptr<IkConstraintData>& ik : data.ikConstraints) {
    m_ownIk.push_back(std::make_unique<IkConstraint>(*ik, *this));
    m_ik.push_back(m_ownIk.back().get());
  }
  for (const std::unique_ptr<TransformConstraintData>& transform : data.transformConstraints) {
    m_ownTransform.push_back(std::make_unique<TransformConstraint>(*transform, *this));
    m_transform.push_back(m_ownTransform.back().get());
  }
  for (const std::unique_ptr<PathConstraintData>& path : data.pathConstraints) {
    m_ownPath.push_back(std::make_unique<PathConstraint>(*path, *this));
    m_path.push_back(m_ownPath.back().get());
  }
  UpdateCache();
}

Skeleton::~Skeleton() = default;

// [SECTION] The update order

bool Skeleton::IsConstraintActive(const ConstraintData& data) const {
  // Membership is tested by address, so the skin must list the very data object the constraint was
  // built on.
  if (!data.skinRequired) return true;
  if (m_skin == nullptr) return false;
  const std::vector<ConstraintData*>& listed = m_skin->GetConstraints();
  return std::find(listed.begin(), listed.end(), &data) != listed.end();
}

void Skeleton::UpdateCache() {
  m_updateCache.clear();
  m_resetCache.clear();
  for (Bone* bone : m_bones) {
    // Marking a skin-only bone as sorted makes SortBone pass over it, which keeps it out of the
    // update list unless the skin clears the mark below.
    bone->sorted = bone->GetData().skinRequired;
    bone->active = !bone->sorted;
  }
  if (m_skin != nullptr) {
    for (const BoneData* listed : m_skin->GetBones()) {
      // The walk goes up to the root, because a listed bone needs its ancestors' transforms even
      // if those ancestors are skin-only and not listed themselves.
      for (Bone* bone = m_bones[static_cast<size_t>(listed->index)]; bone != nullptr; bone = bone->GetParent()) {
        bone->sorted = false;
        bone->active = true;
      }
    }
  }
  // Constraints by their order; a stable sort keeps IK before transform
  // before path where orders are equal.
  struct TEntry {
    int order;
    int kind;
    size_t index;
  };
  std::vector<TEntry> entries;
  for (size_t i = 0; i < m_ik.size(); ++i) entries.push_back({m_ik[i]->GetData().order, 0, i});
  for (size_t i = 0; i < m_transform.size(); ++i) entries.push_back({m_transform[i]->GetData().order, 1, i});
  for (size_t i = 0; i < m_path.size(); ++i) entries.push_back({m_path[i]->GetData().order, 2, i});
  // For example, IK with order 1, a transform constraint with order 0 and a path with order 1 run
  // as transform, IK, path.
  std::stable_sort(entries.begin(), entries.end(), [](const TEntry& l, const TEntry& r) { return l.order < r.order; });
  for (const TEntry& entry : entries) {
    if (entry.kind == 0) SortIk(m_ik[entry.index]);
    else if (entry.kind == 1) SortTransform(m_transform[entry.index]);
    else SortPath(m_path[entry.index]);
  }
  // Places the bones still unmarked: those no constraint needed, and those a constraint reset
  // because a bone above them moved.
  for (Bone* bone : m_bones) SortBone(bone);
  // Without constraints the order holds only bones.
  m_updateBones.clear();
  for (Updatable* updatable : m_updateCache) {
    Bone* bone = dynamic_cast<Bone*>(updatable);
    if (bone == nullptr) {
      m_updateBones.clear();
      break;
    }
    m_updateBones.push_back(bone);
  }
  // Maps a bone's index to its place in m_updateBones. A slot of -1 means there is no parent, the
  // transform mode is not Normal, or the parent is not in the list. For a root, a Normal child and
  // a grandchild of another mode, the slots are -1, 0, -1.
  std::vector<int32_t> placeOf(m_bones.size(), -1);
  m_parentSlots.clear();
  for (size_t i = 0; i < m_updateBones.size(); ++i) {
    const Bone* bone = m_updateBones[i];
    int32_t slot = -1;
    if (bone->GetParent() != nullptr && bone->GetData().transformMode == TransformMode::Normal) {
      slot = placeOf[static_cast<size_t>(bone->GetParent()->GetData().index)];
    }
    m_parentSlots.push_back(slot);
    placeOf[static_cast<size_t>(bone->GetData().index)] = static_cast<int32_t>(i);
  }
  m_poseScratch.resize(m_updateBones.size() * 9);
}

// Recursion puts unplaced ancestors in first, so a parent precedes its child. The mark prevents a
// second entry until SortReset clears it, after which the same bone may be listed again.
void Skeleton::SortBone(Bone* bone) {
  if (bone->sorted) return;
  if (bone->GetParent() != nullptr) SortBone(bone->GetParent());
  bone->sorted = true;
  m_updateCache.push_back(bone);
}

void Skeleton::SortReset(std::vector<Bone*>& bones) {
  for (Bone* bone : bones) {
    // An inactive bone must keep its sorted mark, or a later SortBone would add it to the update
    // list.
    if (!bone->active) continue;
    if (bone->sorted) SortReset(bone->GetChildren());
    bone->sorted = false;
  }
}

void Skeleton::SortIk(IkConstraint* constraint) {
  constraint->active = constraint->target->active && IsConstraintActive(constraint->GetData());
  if (!constraint->active) return;
  SortBone(constraint->target);
  Bone* parent = constraint->bones.front();
  SortBone(parent);
  if (constraint->bones.size() > 1) {
    Bone* child = constraint->bones.back();
    // A child not placed ahead of the constraint goes on the reset list, so its applied pose is
    // refilled from its local pose before the updates run.
    if (std::find(m_updateCache.begin(), m_updateCache.end(), child) == m_updateCache.end()) {
      m_resetCache.push_back(child);
    }
  }
  m_updateCache.push_back(constraint);
  SortReset(parent->GetChildren());
  // This must follow the reset, which has just cleared the child's mark. The child is then not
  // updated again over the constraint's result, but its own children are. With root, target T,
  // parent P, child C and grandchild G, the list becomes root, T, P, the constraint, G.
  constraint->bones.back()->sorted = true;
}

void Skeleton::SortTransform(TransformConstraint* constraint) {
  constraint->active = constraint->target->active && IsConstraintActive(constraint->GetData());
  if (!constraint->active) return;
  SortBone(constraint->target);
  for (Bone* bone : constraint->bones) {
    // In local mode only the parent has to be placed first, and a bone not yet listed gets its
    // applied pose from the reset list. In world mode the bone itself must come before the
    // constraint.
    if (constraint->GetData().local) {
      if (bone->GetParent() != nullptr) SortBone(bone->GetParent());
      if (std::find(m_updateCache.begin(), m_updateCache.end(), bone) == m_updateCache.end()) {
        m_resetCache.push_back(bone);
      }
    } else {
      SortBone(bone);
    }
  }
  m_updateCache.push_back(constraint);
  for (Bone* bone : constraint->bones) SortReset(bone->GetChildren());
  // A separate loop is needed because one constrained bone may be the child of another. With a
  // child listed before its parent, a single loop would mark the child and then clear it again
  // while resetting the parent's children.
  for (Bone* bone : constraint->bones) bone->sorted = true;
}

void Skeleton::SortPathAttachment(const Attachment* attachment, Bone& slotBone) {
  const PathAttachment* path = dynamic_cast<const PathAttachment*>(attachment);
  if (path == nullptr) return;
  const std::vector<int>& bones = path->GetBones();
  if (bones.empty()) {
    SortBone(&slotBone);
    return;
  }
  // The list is made of groups, each a count followed by that many bone indexes: {2, 0, 3, 1, 5}
  // sorts bones 0 and 3, then bone 5. An empty list means the path depends on the slot's bone
  // alone.
  for (size_t i = 0; i < bones.size();) {
    const size_t n = static_cast<size_t>(bones[i++]);
    for (size_t k = 0; k < n && i < bones.size(); ++k) SortBone(m_bones[static_cast<size_t>(bones[i++])]);
  }
}

void Skeleton::SortPath(PathConstraint* constraint) {
  Slot* slot = constraint->target;
  constraint->active = slot->GetBone().active && IsConstraintActive(constraint->GetData());
  if (!constraint->active) return;
  const int slotIndex = slot->GetData().index;
  Bone& slotBone = slot->GetBone();
  if (m_skin != nullptr) {
    // Bones of every path this slot could show from either skin are placed, not just the current
    // one's, because SetAttachment can switch paths without rebuilding the order.
    for (const Attachment* attachment : m_skin->GetAttachmentsOfSlot(slotIndex)) SortPathAttachment(attachment, slotBone);
  }
  if (m_data.defaultSkin != nullptr && m_data.defaultSkin != m_skin) {
    for (const Attachment* attachment : m_data.defaultSkin->GetAttachmentsOfSlot(slotIndex)) {
      SortPathAttachment(attachment, slotBone);
    }
  }
  SortPathAttachment(slot->GetAttachment(), slotBone);
  for (Bone* bone : constraint->bones) SortBone(bone);
  m_updateCache.push_back(constraint);
  for (Bone* bone : constraint->bones) SortReset(bone->GetChildren());
  for (Bone* bone : constraint->bones) bone->sorted = true;
}

void Skeleton::UpdateWorldTransform() {
  // Runs before any update, since the constraints that use these bones come ahead of, or instead
  // of, the bones' own entries.
  for (Bone* bone : m_resetCache) {
    bone->ax = bone->x;
    bone->ay = bone->y;
    bone->arotation = bone->rotation;
    bone->ascaleX = bone->scaleX;
    bone->ascaleY = bone->scaleY;
    bone->ashearX = bone->shearX;
    bone->ashearY = bone->shearY;
    bone->appliedValid = true;
  }
  // The sizes match only when the list holds nothing but bones, since UpdateCache empties
  // m_updateBones on meeting a constraint. The whole pose can then be computed in one batch.
  if (m_updateBones.size() == m_updateCache.size()) {
    Bone::UpdateAll(m_updateBones.data(), m_parentSlots.data(), m_updateBones.size(), m_poseScratch.data());
    return;
  }
  for (Updatable* updatable : m_updateCache) updatable->Update();
}

// [SECTION] Setup pose

void Skeleton::SetToSetupPose() {
  SetBonesToSetupPose();
  SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
  for (Bone* bone : m_bones) bone->SetToSetupPose();
  for (IkConstraint* constraint : m_ik) constraint->SetToSetupPose();
  for (TransformConstraint* constraint : m_transform) constraint->SetToSetupPose();
  for (PathConstraint* constraint : m_path) constraint->SetToSetupPose();
}

void Skeleton::SetSlotsToSetupPose() {
  m_drawOrder = m_slots;
  for (Slot* slot : m_slots) slot->SetToSetupPose();
}

// [SECTION] Skins and attachments

void Skeleton::SetSkin(Skin* skin) {
  // Setting the current skin again does nothing, so attachments changed since then are kept.
  if (skin == m_skin) return;
  if (skin != nullptr) {
    if (m_skin != nullptr) {
      // Called while m_skin is still the old skin. With no old skin, the slots take their setup
      // attachments by name instead, and a slot whose name is empty or not in the new skin keeps
      // what it has. A null skin leaves all slots' attachments as they are.
      skin->AttachAll(*this, *m_skin);
    } else {
      for (size_t i = 0; i < m_slots.size(); ++i) {
        const std::string& name = m_slots[i]->GetData().attachmentName;
        if (name.empty()) continue;
        if (Attachment* attachment = skin->GetAttachment(static_cast<int>(i), name)) m_slots[i]->SetAttachment(attachment);
      }
    }
  }
  m_skin = skin;
  // The skin decides which bones and constraints are active, so the order is rebuilt once m_skin
  // is set.
  UpdateCache();
}

void Skeleton::SetSkin(const std::string& name) { SetSkin(name.empty() ? nullptr : m_data.FindSkin(name)); }

// The current skin wins over the default skin, which serves as the fallback for names it lacks.
Attachment* Skeleton::GetAttachment(int slotIndex, const std::string& name) const {
  if (name.empty()) return nullptr;
  if (m_skin != nullptr) {
    if (Attachment* attachment = m_skin->GetAttachment(slotIndex, name)) return attachment;
  }
  return m_data.defaultSkin != nullptr ? m_data.defaultSkin->GetAttachment(slotIndex, name) : nullptr;
}

// An empty attachment name clears the slot and counts as success. An unknown slot or attachment is
// logged and returns false, with the slot left unchanged.
bool Skeleton::SetAttachment(const std::string& slotName, const std::string& attachmentName) {
  Slot* slot = FindSlot(slotName);
  if (slot == nullptr) {
    LOG_ERR(u"spine: slot not found: %s", Utf8StdStringToWString(slotName));
    return false;
  }
  if (attachmentName.empty()) {
    slot->SetAttachment(nullptr);
    return true;
  }
  Attachment* attachment = GetAttachment(slot->GetData().index, attachmentName);
  if (attachment == nullptr) {
    LOG_ERR(u"spine: attachment not found: %s, for slot: %s", Utf8StdStringToWString(attachmentName),
            Utf8StdStringToWString(slotName));
    return false;
  }
  slot->SetAttachment(attachment);
  return true;
}

// A linear search returning the first match, or null if there is none; callers that need a bone
// often should keep the pointer.
Bone* Skeleton::FindBone(const std::string& name) const {
  for (Bone* bone : m_bones) {
    if (bone->GetData().name == name) return bone;
  }
  return nullptr;
}

Slot* Skeleton::FindSlot(const std::string& name) const {
  for (Slot* slot : m_slots) {
    if (slot->GetData().name == name) return slot;
  }
  return nullptr;
}

}  // namespace spine
