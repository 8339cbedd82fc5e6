// The keyframe player on scenes built in memory: time in ticks and its wrap,
// the key search and interpolation of each track, the frame number, the
// node tree of an animation index and the bone matrices.

#include "animation/model3d/TModelAnimator.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <memory>

#include "ModelTestSupport.h"

namespace {

using namespace model_test;

// A scene whose root holds a child "Arm" (the only channel's node) and an
// animation "Move" of the duration and rate.
struct TArmScene {
  std::unique_ptr<aiScene> scene;
  aiNode* arm = nullptr;
  aiNodeAnim* channel = nullptr;

  TArmScene(double duration, double ticksPerSecond) : scene(NewScene()) {
    arm = AddChild(scene->mRootNode, "Arm");
    channel = AddAnimation(scene.get(), "Move", duration, ticksPerSecond, {"Arm"})->mChannels[0];
  }
  // The arm's animated translation.
  aiVector3D Position(const TModelAnimator& animator) const {
    const aiMatrix4x4& m = animator.GetGlobalTransform(arm);
    return aiVector3D(m.a4, m.b4, m.c4);
  }
};

TEST(TModelAnimatorTest, TimeInTicksWrapsIntoTheAnimation) {
  // Two keys spanning the whole animation move x from 0 to 30 ticks.
  struct TCase {
    int timeMs;
    double speed;
    float x;
  };
  const TCase cases[] = {
      {2500, 15.0, 7.5f},  // 37.5 ticks wrap to 7.5
      {500, 0.0, 7.5f},    // speed 0 plays 15 ticks a second
      {1000, 20.0, 20.0f},
      {0, 15.0, 0.0f},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.timeMs);
    TArmScene arm(30.0, 15.0);
    SetPositionKeys(arm.channel, {{0.0, aiVector3D(0, 0, 0)}, {30.0, aiVector3D(30, 0, 0)}});
    TModelAnimator animator(arm.scene.get(), 0);
    animator.Evaluate(c.timeMs, c.speed);
    EXPECT_NEAR(arm.Position(animator).x, c.x, 1e-4f);
  }
}

TEST(TModelAnimatorTest, AZeroDurationMovesNothingAndGivesFrameZero) {
  TArmScene arm(0.0, 15.0);
  arm.arm->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(4, 5, 6));
  SetPositionKeys(arm.channel, {{0.0, aiVector3D(0, 0, 0)}, {1.0, aiVector3D(9, 9, 9)}});
  TModelAnimator animator(arm.scene.get(), 0);
  EXPECT_EQ(animator.Evaluate(500, 15.0), 0);
  EXPECT_EQ(arm.Position(animator), aiVector3D(4, 5, 6));
}

TEST(TModelAnimatorTest, KeysInterpolateTowardTheNextAndWrapToTheFirst) {
  // Keys at ticks 0 and 5 of 10: at tick 7 key 1 leads toward key 0 (the
  // next after the last) with factor (7 - 5) / (0 - 5 + 10) = 0.4.
  TArmScene arm(10.0, 10.0);
  SetPositionKeys(arm.channel, {{0.0, aiVector3D(0, 0, 0)}, {5.0, aiVector3D(10, 0, 0)}});
  TModelAnimator animator(arm.scene.get(), 0);
  EXPECT_EQ(animator.Evaluate(700, 10.0), 1);
  EXPECT_NEAR(arm.Position(animator).x, 10.0f + (0.0f - 10.0f) * 0.4f, 1e-4f);
  // Time going back restarts the search at key 0.
  EXPECT_EQ(animator.Evaluate(200, 10.0), 0);
  EXPECT_NEAR(arm.Position(animator).x, 4.0f, 1e-4f);
}

TEST(TModelAnimatorTest, EachTrackKeepsItsOwnRule) {
  TArmScene arm(10.0, 10.0);
  // One position key: the same everywhere.
  SetPositionKeys(arm.channel, {{3.0, aiVector3D(1, 2, 3)}});
  // A quarter turn about z over ten ticks: half of it at tick 5.
  SetRotationKeys(arm.channel, {{0.0, aiQuaternion()}, {10.0, aiQuaternion(aiVector3D(0, 0, 1), 1.5707964f)}});
  // Scaling jumps from key to key.
  SetScalingKeys(arm.channel, {{0.0, aiVector3D(1, 1, 1)}, {4.0, aiVector3D(2, 2, 2)}, {8.0, aiVector3D(3, 3, 3)}});
  TModelAnimator animator(arm.scene.get(), 0);
  // The frame is the last channel's scaling key.
  EXPECT_EQ(animator.Evaluate(500, 10.0), 1);
  const aiMatrix4x4 want(aiVector3D(2, 2, 2), aiQuaternion(aiVector3D(0, 0, 1), 0.7853982f), aiVector3D(1, 2, 3));
  EXPECT_TRUE(MatrixNear(animator.GetGlobalTransform(arm.arm), want));
  EXPECT_EQ(animator.Evaluate(900, 10.0), 2);
  EXPECT_EQ(arm.Position(animator), aiVector3D(1, 2, 3));
}

TEST(TModelAnimatorTest, GlobalTransformsChainTheAncestors) {
  TArmScene arm(10.0, 10.0);
  arm.scene->mRootNode->mTransformation = aiMatrix4x4(aiVector3D(2, 2, 2), aiQuaternion(), aiVector3D(0, 0, 0));
  aiNode* hand = AddChild(arm.arm, "Hand");
  hand->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(0, 1, 0));
  SetPositionKeys(arm.channel, {{0.0, aiVector3D(5, 0, 0)}});
  TModelAnimator animator(arm.scene.get(), 0);
  animator.Evaluate(100, 10.0);
  // root scale 2 x arm at (5, 0, 0) x hand at (0, 1, 0).
  const aiMatrix4x4& global = animator.GetGlobalTransform(hand);
  EXPECT_EQ(aiVector3D(global.a4, global.b4, global.c4), aiVector3D(10, 2, 0));
  // A node outside the tree has the identity.
  aiNode stranger("Stranger");
  EXPECT_TRUE(animator.GetGlobalTransform(&stranger).IsIdentity());
}

TEST(TModelAnimatorTest, AnIndexOutsideTheAnimationsPlaysNone) {
  TArmScene arm(10.0, 10.0);
  arm.arm->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(7, 0, 0));
  SetPositionKeys(arm.channel, {{0.0, aiVector3D(1, 0, 0)}, {5.0, aiVector3D(2, 0, 0)}});
  TModelAnimator animator(arm.scene.get(), 0);
  for (int index : {-1, 3}) {
    SCOPED_TRACE(index);
    animator.SetAnimation(index);
    EXPECT_EQ(animator.GetAnimationIndex(), index);
    EXPECT_EQ(animator.Evaluate(600, 10.0), 0);
    EXPECT_EQ(arm.Position(animator), aiVector3D(7, 0, 0));
  }
  // Back to 0: the key search starts again from the first key.
  animator.SetAnimation(0);
  EXPECT_EQ(animator.Evaluate(600, 10.0), 1);
}

TEST(TModelAnimatorTest, BoneMatricesAreMeshInverseTimesBoneGlobalTimesOffset) {
  std::unique_ptr<aiScene> scene(NewScene());
  aiMesh* mesh = NewQuad();
  AddBones(mesh, 2, {{{0, 1.0f}}, {{1, 1.0f}}});
  mesh->mBones[0]->mOffsetMatrix = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(0, -1, 0));
  // The second bone's node does not exist: its global is the identity.
  mesh->mBones[1]->mName = aiString("Missing");
  AddMeshes(scene.get(), {mesh});
  scene->mRootNode->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(), aiVector3D(3, 0, 0));
  aiNode* bone = AddChild(scene->mRootNode, "Bone0");
  bone->mTransformation = aiMatrix4x4(aiVector3D(1, 1, 1), aiQuaternion(aiVector3D(0, 1, 0), 0.5f),
                                      aiVector3D(0, 2, 0));
  AddAnimation(scene.get(), "Still", 10.0, 10.0, {"Bone0"});
  TModelAnimator animator(scene.get(), 0);
  const std::vector<aiMatrix4x4>& matrices = animator.GetBoneMatrices(scene->mRootNode, 0);
  ASSERT_EQ(matrices.size(), 2u);
  aiMatrix4x4 meshInverse = scene->mRootNode->mTransformation;
  meshInverse.Inverse();
  const aiMatrix4x4 boneGlobal = scene->mRootNode->mTransformation * bone->mTransformation;
  EXPECT_TRUE(MatrixNear(matrices[0], meshInverse * boneGlobal * mesh->mBones[0]->mOffsetMatrix));
  EXPECT_TRUE(MatrixNear(matrices[1], meshInverse));
  // A slot the node does not have leaves the list as it was.
  EXPECT_EQ(&animator.GetBoneMatrices(scene->mRootNode, 5), &matrices);
  EXPECT_EQ(matrices.size(), 2u);
}

}  // namespace
