// Animations posing a skeleton through a track at and between their keys:
// bone timelines with linear, stepped and Bezier curves, slot attachment
// and colour timelines, deform and draw order, IK moved by its target;
// forwards, backwards (negative steps) and looped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpineTestSupport.h"
#include "animation/spine/BonesSystem_Spine.h"
#include "animation/spine/runtime/Animation.h"
#include "animation/spine/runtime/Skeleton.h"
#include "animation/spine/runtime/SkeletonData.h"

using namespace spine_test;

namespace {

// A system holding one skeleton of the text.
std::unique_ptr<BonesSystem_Spine> Load(const std::string& json) {
  auto system = std::make_unique<BonesSystem_Spine>();
  system->LoadFromMemory(u"test.json", u"", json.data(), static_cast<int64_t>(json.size()), nullptr, 0);
  return system;
}

// Poses the track at each time in order, then in the opposite order, each
// pose checked by check(time).
template <class TCheck>
void PoseBothWays(BonesSystem_Spine& system, int track, std::vector<float> times, TCheck&& check) {
  constexpr bool kReset = true;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "forwards" : "backwards");
    for (const float time : times) {
      SCOPED_TRACE("at " + std::to_string(time));
      system.SetTrackTime(track, time, kReset);
      check(time);
    }
    std::reverse(times.begin(), times.end());
  }
}

// [SECTION] Bones

// Rotation: linear to 90 at 1 s, held (stepped) to 2 s, then 180. Translate:
// y = t^3 between its keys (handles (1/3, 0), (2/3, 0) keep time linear).
// Scale: linear from 1 to (3, 0.5) over 2 s, times the setup scale (2, 1).
// Shear: from its only key at 1 s.
constexpr char kMove[] = R"({"skeleton":{"spine":"3.8.99"},
  "bones":[{"name":"root"},{"name":"b","parent":"root","rotation":10,"scaleX":2}],
  "animations":{"move":{"bones":{"b":{
    "rotate":[{"time":0,"angle":0},{"time":1,"angle":90,"curve":"stepped"},{"time":2,"angle":180}],
    "translate":[{"time":0,"x":0,"y":0,"curve":0.33333334,"c2":0,"c3":0.6666667,"c4":0},{"time":1,"x":100,"y":-50}],
    "scale":[{"time":0},{"time":2,"x":3,"y":0.5}],
    "shear":[{"time":1,"x":10,"y":20}]}}}}})";

struct TBonePose {
  float time, rotation, x, y, scaleX, scaleY, shearX, shearY;
};

void ExpectBone(const spine::Bone& bone, const TBonePose& want) {
  EXPECT_NEAR(bone.rotation, want.rotation, kPoseTolerance);
  EXPECT_NEAR(bone.x, want.x, kPoseTolerance);
  EXPECT_NEAR(bone.y, want.y, kPoseTolerance);
  EXPECT_NEAR(bone.scaleX, want.scaleX, kPoseTolerance);
  EXPECT_NEAR(bone.scaleY, want.scaleY, kPoseTolerance);
  EXPECT_NEAR(bone.shearX, want.shearX, kPoseTolerance);
  EXPECT_NEAR(bone.shearY, want.shearY, kPoseTolerance);
}

const TBonePose kMovePoses[] = {
    {0.0f, 10, 0, 0, 2, 1, 0, 0},
    {0.5f, 55, 12.5f, -6.25f, 3, 0.875f, 0, 0},
    {1.0f, 100, 100, -50, 4, 0.75f, 10, 20},
    {1.5f, 100, 100, -50, 5, 0.625f, 10, 20},
    {2.0f, 190, 100, -50, 6, 0.5f, 10, 20},
    {3.0f, 190, 100, -50, 6, 0.5f, 10, 20},  // held at the end
};

TEST(SpineTimelines, BoneTimelinesAtAndBetweenTheirKeys) {
  auto system = Load(kMove);
  ASSERT_EQ(system->GetSkeletonCount(), 1);
  const int track = system->StartAnimationByName("move", false);
  ASSERT_EQ(track, 0);
  const spine::Bone& bone = *system->GetCurrentSkeleton()->FindBone("b");
  std::vector<float> times;
  for (const TBonePose& pose : kMovePoses) times.push_back(pose.time);
  PoseBothWays(*system, track, times, [&](float time) {
    for (const TBonePose& pose : kMovePoses) {
      if (pose.time == time) ExpectBone(bone, pose);
    }
  });
}

TEST(SpineTimelines, ALoopingTrackWrapsIntoTheAnimation) {
  auto system = Load(kMove);
  const int track = system->StartAnimationByName("move", true);
  const spine::Bone& bone = *system->GetCurrentSkeleton()->FindBone("b");
  system->SetTrackTime(track, 2.5f, true);
  ExpectBone(bone, kMovePoses[1]);
  system->SetTrackTime(track, 5.0f, true);
  ExpectBone(bone, kMovePoses[2]);
}

// An animation applied with part of its weight or another blend than the
// setup one, to a bone already posed elsewhere (rotation 30, position (1,
// 2)); the setup pose is rotation 10 at (5, -5), the keys (from 1 s) add
// 40 degrees and (20, 10). Setup: setup + value x alpha; First and
// Replace: the pose moved towards setup + value by alpha; Add: the pose
// plus value x alpha. Before the first key Setup takes the setup pose,
// First moves towards it, Replace and Add leave the pose.
constexpr char kWeighed[] = R"({"skeleton":{"spine":"3.8.99"},
  "bones":[{"name":"root"},{"name":"b","parent":"root","rotation":10,"x":5,"y":-5}],
  "animations":{"weigh":{"bones":{"b":{
    "rotate":[{"time":1,"angle":40},{"time":2,"angle":40}],
    "translate":[{"time":1,"x":20,"y":10},{"time":2,"x":20,"y":10}]}}}}})";

TEST(SpineTimelines, PartWeightsAndOtherBlendsMoveTheBoneByTheirRules) {
  struct TCase {
    float time, alpha;
    spine::MixBlend blend;
    float rotation, x, y;
  };
  const TCase cases[] = {
      {1.5f, 1.0f, spine::MixBlend::Setup, 50, 25, 5},
      {1.5f, 0.5f, spine::MixBlend::Setup, 30, 15, 0},
      {1.5f, 0.5f, spine::MixBlend::First, 40, 13, 3.5f},
      {1.5f, 0.5f, spine::MixBlend::Replace, 40, 13, 3.5f},
      {1.5f, 0.5f, spine::MixBlend::Add, 50, 11, 7},
      {1.5f, 1.0f, spine::MixBlend::Add, 70, 21, 12},
      {0.5f, 1.0f, spine::MixBlend::Setup, 10, 5, -5},
      {0.5f, 0.5f, spine::MixBlend::Setup, 10, 5, -5},
      {0.5f, 0.5f, spine::MixBlend::First, 20, 3, -1.5f},
      {0.5f, 0.5f, spine::MixBlend::Replace, 30, 1, 2},
      {0.5f, 0.5f, spine::MixBlend::Add, 30, 1, 2},
  };
  std::unique_ptr<spine::SkeletonData> data = ReadSkeleton(kWeighed);
  ASSERT_NE(data, nullptr);
  const spine::Animation* animation = data->FindAnimation("weigh");
  ASSERT_NE(animation, nullptr);
  for (const TCase& c : cases) {
    SCOPED_TRACE("at " + std::to_string(c.time) + ", alpha " + std::to_string(c.alpha) + ", blend " +
                 std::to_string(static_cast<int>(c.blend)));
    spine::Skeleton skeleton(*data);
    spine::Bone& bone = *skeleton.FindBone("b");
    bone.rotation = 30;
    bone.x = 1;
    bone.y = 2;
    animation->Apply(skeleton, -1, c.time, false, nullptr, c.alpha, c.blend, spine::MixDirection::In);
    EXPECT_NEAR(bone.rotation, c.rotation, kPoseTolerance);
    EXPECT_NEAR(bone.x, c.x, kPoseTolerance);
    EXPECT_NEAR(bone.y, c.y, kPoseTolerance);
  }
}

// Bezier curves whose handles bend time as well as value over two seconds
// from 0 to 10: handles (0.5, 0) and (1, 1); and (0, 1) twice, which rises
// steeply from its start; (0.25, 0) and (0.75, 1), an ease in and out,
// probed where it bends most, near its ends. Their values solved apart
// from the runtime.
TEST(SpineTimelines, BezierCurvesBendTimeAndValue) {
  struct TCurve {
    const char* handles;
    std::vector<std::pair<float, float>> poses;  // time, shear
  } curves[] = {
      {R"("curve":0.5,"c2":0,"c3":1,"c4":1)", {{0.5f, 0.7540222f}, {1.0f, 2.7806614f}, {1.8f, 8.1983665f}, {2.0f, 10}}},
      {R"("curve":0,"c2":1,"c3":0,"c4":1)", {{0.002f, 2.71f}, {0.02f, 5.1708274f}, {1.0f, 9.9122f}}},
      {R"("curve":0.25,"c2":0,"c3":0.75,"c4":1)",
       {{0.008f, 0.00084140f}, {0.04f, 0.0199319f}, {0.06f, 0.0434416f}, {1.0f, 5.0f}, {1.94f, 9.9565584f},
        {1.97f, 9.9886026f}, {1.998f, 9.9999469f}}},
  };
  for (const TCurve& curve : curves) {
    SCOPED_TRACE(curve.handles);
    auto system = Load(std::string(R"({"bones":[{"name":"root"},{"name":"b","parent":"root"}],
      "animations":{"ease":{"bones":{"b":{"shear":[{"time":0,"x":0,)") + curve.handles +
                       R"(},{"time":2,"x":10}]}}}}})");
    const int track = system->StartAnimationByName("ease", false);
    const spine::Bone& bone = *system->GetCurrentSkeleton()->FindBone("b");
    std::vector<float> times;
    for (const auto& pose : curve.poses) times.push_back(pose.first);
    PoseBothWays(*system, track, times, [&](float time) {
      for (const auto& pose : curve.poses) {
        if (pose.first == time) { EXPECT_NEAR(bone.shearX, pose.second, kPoseTolerance); }
      }
    });
  }
}

// Keys at 0 and 1e-45 s, one float step apart: the span between them is
// too short for its inverse, and at its start the pose is its first key's,
// for a straight and a Bezier span alike. From 1e-45 s to 1 s the shear goes
// straight from 10 to 20.
TEST(SpineTimelines, ASpanOfOneFloatStepStartsAtItsFirstKey) {
  for (const char* handles : {"", R"(,"curve":0.25,"c2":0,"c3":0.75,"c4":1)"}) {
    SCOPED_TRACE(handles);
    auto system = Load(std::string(R"({"bones":[{"name":"root"},{"name":"b","parent":"root"}],
      "animations":{"tick":{"bones":{"b":{"shear":[{"time":0,"x":3)") + handles +
                       R"(},{"time":1e-45,"x":10},{"time":1,"x":20}]}}}}})");
    const int track = system->StartAnimationByName("tick", false);
    ASSERT_NE(track, kNoTrack);
    const spine::Bone& bone = *system->GetCurrentSkeleton()->FindBone("b");
    PoseBothWays(*system, track, {0.0f, 0.5f}, [&](float time) {
      EXPECT_NEAR(bone.shearX, time == 0.0f ? 3.0f : 15.0f, kPoseTolerance);
    });
  }
}

// [SECTION] Slots, deform and draw order

// s0 shows "a", then "b" from 1 s, nothing from 2 s, its colour from
// half-transparent red to blue over 1 s. The mesh of s1 moves its second
// vertex by (5, 5) at 0 s and back by 1 s. At 1 s s0 moves two places later
// in the draw order; at 2 s the setup order comes back.
constexpr char kShow[] = R"({"bones":[{"name":"root"}],
  "slots":[{"name":"s0","bone":"root","attachment":"a"},{"name":"s1","bone":"root","attachment":"m"},
           {"name":"s2","bone":"root"}],
  "skins":[{"name":"default","attachments":{
    "s0":{"a":{"width":10,"height":10},"b":{"width":20,"height":20}},
    "s1":{"m":{"type":"mesh","uvs":[0,0,1,0,0,1],"triangles":[0,1,2],"vertices":[0,0,10,0,0,10],"hull":3}}}}],
  "animations":{"show":{
    "slots":{"s0":{"attachment":[{"time":0,"name":"a"},{"time":1,"name":"b"},{"time":2,"name":null}],
                   "color":[{"time":0,"color":"ff000080"},{"time":1,"color":"0000ffff"}]}},
    "deform":{"default":{"s1":{"m":[{"time":0,"offset":2,"vertices":[5,5]},{"time":1}]}}},
    "drawOrder":[{"time":1,"offsets":[{"slot":"s0","offset":2}]},{"time":2}]}}})";

struct TSlotPose {
  float time;
  const char* attachment;  // of s0, null for none
  spine::Color colour;
  float vertexX, vertexY;  // the mesh's second vertex
  const char* order;
};

std::string DrawOrderOf(spine::Skeleton& skeleton) {
  std::string order;
  for (const spine::Slot* slot : skeleton.GetDrawOrder()) order += slot->GetData().name + " ";
  return order;
}

TEST(SpineTimelines, SlotDeformAndDrawOrderTimelines) {
  auto system = Load(kShow);
  ASSERT_EQ(system->GetSkeletonCount(), 1);
  const int track = system->StartAnimationByName("show", false);
  spine::Skeleton& skeleton = *system->GetCurrentSkeleton();
  const float half = (128.0f / 255.0f + 1.0f) / 2.0f;
  const TSlotPose poses[] = {
      {0.5f, "a", {0.5f, 0, 0.5f, half}, 12.5f, 2.5f, "s0 s1 s2 "},
      {1.0f, "b", {0, 0, 1, 1}, 10, 0, "s1 s2 s0 "},
      {1.5f, "b", {0, 0, 1, 1}, 10, 0, "s1 s2 s0 "},
      {2.0f, nullptr, {0, 0, 1, 1}, 10, 0, "s0 s1 s2 "},
  };
  std::vector<float> times;
  for (const TSlotPose& pose : poses) times.push_back(pose.time);
  PoseBothWays(*system, track, times, [&](float time) {
    const TYDown yUp(false);
    skeleton.UpdateWorldTransform();
    for (const TSlotPose& pose : poses) {
      if (pose.time != time) continue;
      const spine::Slot& s0 = *skeleton.FindSlot("s0");
      if (pose.attachment == nullptr) {
        EXPECT_EQ(s0.GetAttachment(), nullptr);
      } else {
        ASSERT_NE(s0.GetAttachment(), nullptr);
        EXPECT_EQ(s0.GetAttachment()->GetName(), pose.attachment);
      }
      EXPECT_NEAR(s0.color.r, pose.colour.r, kPoseTolerance);
      EXPECT_NEAR(s0.color.g, pose.colour.g, kPoseTolerance);
      EXPECT_NEAR(s0.color.b, pose.colour.b, kPoseTolerance);
      EXPECT_NEAR(s0.color.a, pose.colour.a, kPoseTolerance);
      const spine::Slot& s1 = *skeleton.FindSlot("s1");
      const auto* mesh = dynamic_cast<const spine::MeshAttachment*>(s1.GetAttachment());
      ASSERT_NE(mesh, nullptr);
      float world[6];
      mesh->ComputeWorldVertices(s1, world);
      EXPECT_NEAR(world[2], pose.vertexX, kPoseTolerance);
      EXPECT_NEAR(world[3], pose.vertexY, kPoseTolerance);
      EXPECT_EQ(DrawOrderOf(skeleton), pose.order);
    }
  });
}

// [SECTION] Constraints moved by animations

// The two-bone IK of length 10 + 10 follows its target from (10, 10) to
// (20, 0), where the arm lies straight.
constexpr char kReach[] = R"({"bones":[{"name":"root"},
    {"name":"upper","parent":"root","length":10},{"name":"lower","parent":"upper","x":10,"length":10},
    {"name":"target","parent":"root","x":10,"y":10}],
  "ik":[{"name":"bend","bones":["upper","lower"],"target":"target"}],
  "animations":{"reach":{"bones":{"target":{"translate":[{"time":0},{"time":1,"x":10,"y":-10}]}}}}})";

TEST(SpineTimelines, IkFollowsItsAnimatedTarget) {
  auto system = Load(kReach);
  const int track = system->StartAnimationByName("reach", false);
  spine::Skeleton& skeleton = *system->GetCurrentSkeleton();
  PoseBothWays(*system, track, {0.0f, 1.0f}, [&](float time) {
    const TYDown yUp(false);
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(WorldRotation(*skeleton.FindBone("upper")), 0.0f, kPoseTolerance);
    EXPECT_NEAR(WorldRotation(*skeleton.FindBone("lower")), time == 0 ? 90.0f : 0.0f, kPoseTolerance);
  });
}

}  // namespace
