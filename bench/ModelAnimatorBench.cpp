// TModelAnimator::Evaluate plus GetBoneMatrices of a 60-bone skeleton (a
// chain of 60 nodes, each animated by its own channel of 16 position,
// rotation and scaling keys) against a loop over flat arrays that does the
// same work: the same key searches continuing from the last keys, the same
// interpolations (Assimp's slerp), the same local matrices, parent x local
// products and mesh inverse x global x offset products. The goal: the
// animator within 2 times the baseline's time.
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "animation/ModelScenes.h"
#include "animation/model3d/TModelAnimator.h"

namespace {

using namespace model_test;

constexpr int kBones = 60;
constexpr int kKeys = 16;
constexpr double kDuration = 150.0;  // ticks
constexpr double kTicksPerSecond = 30.0;
constexpr int kStepMs = 16;

double KeyTime(int k) { return kDuration * k / (kKeys - 1); }
aiVector3D KeyPosition(int bone, int k) { return aiVector3D(0.01f * k, 1.0f + 0.001f * bone, 0.02f * (k % 3)); }
aiQuaternion KeyRotation(int bone, int k) {
  return aiQuaternion(aiVector3D(0.3f, 1.0f, 0.1f * bone).Normalize(), 0.05f * k + 0.01f * bone);
}
aiVector3D KeyScaling(int k) { return aiVector3D(1.0f + 0.01f * k, 1.0f, 1.0f); }

// The skeleton: a root holding the skinned mesh, then Bone0 ... Bone59 each
// the child of the one before; the animation has a channel per bone.
struct TSkeleton {
  std::unique_ptr<aiScene> scene{NewScene()};
  aiNode* meshNode = nullptr;

  TSkeleton() {
    aiMesh* mesh = NewQuad();
    std::vector<std::vector<std::pair<unsigned, float>>> weights(kBones);
    AddBones(mesh, kBones, weights);
    for (int b = 0; b < kBones; ++b) {
      mesh->mBones[b]->mOffsetMatrix = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(0, -1.0f * b, 0));
    }
    AddMeshes(scene.get(), {mesh});
    meshNode = scene->mRootNode;
    std::vector<std::string> names;
    aiNode* parent = scene->mRootNode;
    for (int b = 0; b < kBones; ++b) {
      names.push_back("Bone" + std::to_string(b));
      parent = AddChild(parent, names.back().c_str());
    }
    aiAnimation* animation = AddAnimation(scene.get(), "Wave", kDuration, kTicksPerSecond, names);
    for (int b = 0; b < kBones; ++b) {
      std::vector<std::pair<double, aiVector3D>> positions;
      std::vector<std::pair<double, aiQuaternion>> rotations;
      std::vector<std::pair<double, aiVector3D>> scalings;
      for (int k = 0; k < kKeys; ++k) {
        positions.push_back({KeyTime(k), KeyPosition(b, k)});
        rotations.push_back({KeyTime(k), KeyRotation(b, k)});
        scalings.push_back({KeyTime(k), KeyScaling(k)});
      }
      SetPositionKeys(animation->mChannels[b], positions);
      SetRotationKeys(animation->mChannels[b], rotations);
      SetScalingKeys(animation->mChannels[b], scalings);
    }
  }
};

void BM_ModelAnimator_EvaluateAndBoneMatrices(benchmark::State& state) {
  TSkeleton skeleton;
  TModelAnimator animator(skeleton.scene.get(), 0);
  int time = 0;
  for (auto _ : state) {
    animator.Evaluate(time, kTicksPerSecond);
    const std::vector<aiMatrix4x4>& matrices = animator.GetBoneMatrices(skeleton.meshNode, 0);
    benchmark::DoNotOptimize(matrices.data());
    time += kStepMs;
  }
  state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_ModelAnimator_EvaluateAndBoneMatrices);

// The same work over flat arrays: keys per bone in one array each, the
// parent of bone b is b - 1, and the mesh node (the root) is the identity.
void BM_ModelAnimator_Baseline_FlatArrays(benchmark::State& state) {
  std::vector<double> times(kKeys);
  std::vector<aiVector3D> positions(size_t(kBones) * kKeys);
  std::vector<aiQuaternion> rotations(size_t(kBones) * kKeys);
  std::vector<aiVector3D> scalings(size_t(kBones) * kKeys);
  std::vector<aiMatrix4x4> offsets(kBones);
  for (int k = 0; k < kKeys; ++k) times[size_t(k)] = KeyTime(k);
  for (int b = 0; b < kBones; ++b) {
    for (int k = 0; k < kKeys; ++k) {
      positions[size_t(b * kKeys + k)] = KeyPosition(b, k);
      rotations[size_t(b * kKeys + k)] = KeyRotation(b, k);
      scalings[size_t(b * kKeys + k)] = KeyScaling(k);
    }
    offsets[size_t(b)] = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(0, -1.0f * b, 0));
  }
  std::vector<std::array<uint32_t, 3>> last(kBones, {0, 0, 0});
  std::vector<aiMatrix4x4> globals(kBones);
  std::vector<aiMatrix4x4> result(kBones);
  double lastTime = 0;
  int time = 0;
  for (auto _ : state) {
    const double t = std::fmod(time / 1000.0 * kTicksPerSecond, kDuration);
    for (int b = 0; b < kBones; ++b) {
      const size_t base = size_t(b) * kKeys;
      aiVector3D position, scaling;
      aiQuaternion rotation;
      for (int track = 0; track < 3; ++track) {
        uint32_t k = t >= lastTime ? last[size_t(b)][size_t(track)] : 0;
        while (k + 1 < kKeys && t >= times[k + 1]) ++k;
        last[size_t(b)][size_t(track)] = k;
        const uint32_t next = (k + 1) % kKeys;
        double diff = times[next] - times[k];
        if (diff < 0) diff += kDuration;
        const float f = static_cast<float>((t - times[k]) / diff);
        if (track == 0) position = positions[base + k] + (positions[base + next] - positions[base + k]) * f;
        if (track == 1) aiQuaternion::Interpolate(rotation, rotations[base + k], rotations[base + next], f);
        if (track == 2) scaling = scalings[base + k];
      }
      const aiMatrix3x3 r = rotation.GetMatrix();
      aiMatrix4x4 local;
      local.a1 = r.a1 * scaling.x, local.a2 = r.a2 * scaling.y, local.a3 = r.a3 * scaling.z, local.a4 = position.x;
      local.b1 = r.b1 * scaling.x, local.b2 = r.b2 * scaling.y, local.b3 = r.b3 * scaling.z, local.b4 = position.y;
      local.c1 = r.c1 * scaling.x, local.c2 = r.c2 * scaling.y, local.c3 = r.c3 * scaling.z, local.c4 = position.z;
      globals[size_t(b)] = b > 0 ? globals[size_t(b) - 1] * local : local;
    }
    aiMatrix4x4 meshInverse;
    meshInverse.Inverse();
    for (int b = 0; b < kBones; ++b) result[size_t(b)] = meshInverse * globals[size_t(b)] * offsets[size_t(b)];
    benchmark::DoNotOptimize(result.data());
    lastTime = t;
    time += kStepMs;
  }
  state.SetItemsProcessed(state.iterations() * kBones);
}
BENCHMARK(BM_ModelAnimator_Baseline_FlatArrays);

}  // namespace
