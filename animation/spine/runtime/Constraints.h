// The posed constraints of a skeleton: IK (one bone turned towards a
// target, or a parent and child bent to reach it), transform constraints
// (bones taking on a target bone's rotation, position, scale and shear) and
// path constraints (bones placed along the curves of a path attachment).
// Each runs in the skeleton's update after the bones it depends on.
#pragma once

#include <cstdint>
#include <vector>

#include "animation/spine/runtime/Bone.h"
#include "base/Flags.h"

namespace spine {

// How one-bone IK may scale the bone to reach its target: shorter, longer,
// and across its width as well as along it.
enum class TIkScaling : uint8_t { None = 0, Compress = 1, Stretch = 2, Uniform = 4 };
CORV_FLAGS(TIkScaling)

// Which of a path constraint's position and spacing are fractions of the
// path's length rather than lengths.
enum class TPathPercent : uint8_t { None = 0, Position = 1, Spacing = 2 };
CORV_FLAGS(TPathPercent)

class IkConstraint : public Updatable {
 public:
  IkConstraint(const IkConstraintData& data, Skeleton& skeleton);
  void Update() override;
  bool IsActive() const override { return active; }
  void SetToSetupPose();

  // One bone: its x axis turned towards the target, by alpha.
  static void Apply(Bone& bone, float targetX, float targetY, TIkScaling scaling, float alpha);
  // A parent and its child: bent so the child's tip reaches the target
  // (bendDirection picks the side of the bend), by alpha.
  static void Apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, bool stretch,
                    float softness, float alpha);

  const IkConstraintData& GetData() const { return m_data; }
  std::vector<Bone*> bones;
  Bone* target = nullptr;
  float mix = 1, softness = 0;
  int bendDirection = 1;
  bool compress = false, stretch = false;
  bool active = true;

 private:
  const IkConstraintData& m_data;
};

class TransformConstraint : public Updatable {
 public:
  TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton);
  void Update() override;
  bool IsActive() const override { return active; }
  void SetToSetupPose();

  const TransformConstraintData& GetData() const { return m_data; }
  std::vector<Bone*> bones;
  Bone* target = nullptr;
  float rotateMix = 1, translateMix = 1, scaleMix = 1, shearMix = 1;
  bool active = true;

 private:
  void ApplyAbsoluteWorld();
  void ApplyRelativeWorld();
  void ApplyAbsoluteLocal();
  void ApplyRelativeLocal();
  const TransformConstraintData& m_data;
};

class PathConstraint : public Updatable {
 public:
  PathConstraint(const PathConstraintData& data, Skeleton& skeleton);
  void Update() override;
  bool IsActive() const override { return active; }
  void SetToSetupPose();

  const PathConstraintData& GetData() const { return m_data; }
  std::vector<Bone*> bones;
  Slot* target = nullptr;
  float position = 0, spacing = 0, rotateMix = 1, translateMix = 1;
  bool active = true;

 private:
  // For each of the spaces' positions along the path: x, y and the
  // tangent's angle (radians), three floats each; false for a path of too
  // few points.
  bool ComputeWorldPositions(const PathAttachment& path, size_t spacesCount, TPathPercent percent);
  const PathConstraintData& m_data;
  std::vector<float> m_spaces, m_positions, m_world, m_curves, m_lengths, m_segments;
};

}  // namespace spine
