// The stateless data of one skeleton as skeleton JSON gives it: bones,
// slots, constraints, skins with their attachments, events and animations.
// Skeletons are made on it (Skeleton.h); it owns everything it lists.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/spine/runtime/Attachments.h"
#include "animation/spine/runtime/SpineCommon.h"

namespace spine {

class Animation;
class Skeleton;

// How a bone takes on its parent's transform.
enum class TransformMode { Normal, OnlyTranslation, NoRotationOrReflection, NoScale, NoScaleOrReflection };
// Read and kept; the drawing blends every slot the same way.
enum class BlendMode { Normal, Additive, Multiply, Screen };
enum class PositionMode { Fixed, Percent };
enum class SpacingMode { Length, Fixed, Percent };
enum class RotateMode { Tangent, Chain, ChainScale };

// What posing reads every frame comes first (in one cache line).
struct BoneData {
  int index = 0;
  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, shearX = 0, shearY = 0;
  TransformMode transformMode = TransformMode::Normal;
  bool skinRequired = false;  // active only while the skin lists it
  float length = 0;
  BoneData* parent = nullptr;
  std::string name;
  Color color;
};

struct SlotData {
  int index = 0;
  std::string name;
  BoneData* boneData = nullptr;
  Color color;
  Color darkColor;
  bool hasDarkColor = false;
  std::string attachmentName;  // empty: none in the setup pose
  BlendMode blendMode = BlendMode::Normal;
};

struct ConstraintData {
  std::string name;
  int order = 0;
  bool skinRequired = false;
};

struct IkConstraintData : ConstraintData {
  std::vector<BoneData*> bones;  // one, or a parent and its child
  BoneData* target = nullptr;
  int bendDirection = 1;
  bool compress = false, stretch = false, uniform = false;
  float mix = 1, softness = 0;
};

struct TransformConstraintData : ConstraintData {
  std::vector<BoneData*> bones;
  BoneData* target = nullptr;
  float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
  float offsetRotation = 0, offsetX = 0, offsetY = 0, offsetScaleX = 0, offsetScaleY = 0, offsetShearY = 0;
  bool relative = false, local = false;
};

struct PathConstraintData : ConstraintData {
  std::vector<BoneData*> bones;
  SlotData* target = nullptr;
  PositionMode positionMode = PositionMode::Percent;
  SpacingMode spacingMode = SpacingMode::Length;
  RotateMode rotateMode = RotateMode::Tangent;
  float offsetRotation = 0, position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
};

struct EventData {
  std::string name;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  std::string audioPath;
  float volume = 1, balance = 0;
};

// The attachments of a skin by slot index and name, and the bones and
// constraints that are active only while the skin is on.
class Skin {
 public:
  explicit Skin(const std::string& name) : m_name(name) {}
  Skin(const Skin&) = delete;
  Skin& operator=(const Skin&) = delete;

  const std::string& GetName() const { return m_name; }
  // Takes the attachment over (one of the same slot and name goes).
  void SetAttachment(int slotIndex, const std::string& name, Attachment* attachment);
  Attachment* GetAttachment(int slotIndex, const std::string& name) const;
  // Every attachment of the slot, by name.
  std::vector<Attachment*> GetAttachmentsOfSlot(int slotIndex) const;
  // The entry's name under which the skin holds attachment in that slot,
  // or null.
  const std::string* FindName(int slotIndex, const Attachment* attachment) const;
  // Every slot showing an attachment of old gets this skin's attachment of
  // the same name, when it has one.
  void AttachAll(Skeleton& skeleton, const Skin& old) const;

  std::vector<BoneData*>& GetBones() { return m_bones; }
  const std::vector<BoneData*>& GetBones() const { return m_bones; }
  std::vector<ConstraintData*>& GetConstraints() { return m_constraints; }
  const std::vector<ConstraintData*>& GetConstraints() const { return m_constraints; }

 private:
  std::string m_name;
  std::map<std::pair<int, std::string>, std::unique_ptr<Attachment>> m_attachments;
  std::vector<BoneData*> m_bones;
  std::vector<ConstraintData*> m_constraints;
};

class SkeletonData {
 public:
  SkeletonData();
  ~SkeletonData();
  SkeletonData(const SkeletonData&) = delete;
  SkeletonData& operator=(const SkeletonData&) = delete;

  BoneData* FindBone(const std::string& name) const;
  SlotData* FindSlot(const std::string& name) const;
  Skin* FindSkin(const std::string& name) const;
  EventData* FindEvent(const std::string& name) const;
  Animation* FindAnimation(const std::string& name) const;
  IkConstraintData* FindIkConstraint(const std::string& name) const;
  TransformConstraintData* FindTransformConstraint(const std::string& name) const;
  PathConstraintData* FindPathConstraint(const std::string& name) const;

  std::vector<std::unique_ptr<BoneData>> bones;  // parents before children
  std::vector<std::unique_ptr<SlotData>> slots;  // in setup draw order
  std::vector<std::unique_ptr<Skin>> skins;
  Skin* defaultSkin = nullptr;  // one of skins, or null
  std::vector<std::unique_ptr<EventData>> events;
  std::vector<std::unique_ptr<Animation>> animations;
  std::vector<std::unique_ptr<IkConstraintData>> ikConstraints;
  std::vector<std::unique_ptr<TransformConstraintData>> transformConstraints;
  std::vector<std::unique_ptr<PathConstraintData>> pathConstraints;
  std::string name, version, hash, imagesPath, audioPath;
  float x = 0, y = 0, width = 0, height = 0, fps = 30;
};

}  // namespace spine
