// Our Spine runtime against hand-computed poses: the five transform modes,
// the y-down switch, IK with one and two bones and a transform constraint;
// the atlas reader; and the JSON reader refusing what it must not take.
#include <gtest/gtest.h>

#include <string>

#include "SpineTestSupport.h"
#include "animation/spine/runtime/Atlas.h"
#include "animation/spine/runtime/Skeleton.h"
#include "data/schema/UpgradeAudioBus.h"

using namespace spine_test;

namespace {

// [SECTION] Transform modes

// The parent "p" at (10, 0) turned 90 degrees and scaled (2, scaleY); its
// child "c" 5 along the parent's x axis, unturned, in the given mode.
std::string ModeSkeleton(const char* mode, int parentScaleY) {
  // The parent's local x axis becomes (0, 2) in the world, so the child's offset of 5 lands at (10
  // + 5 * 0, 0 + 5 * 2) = (10, 10). A negative parentScaleY flips only the y axis, and that is how
  // the reflected cases are made.
  return R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"},
    {"name":"p","parent":"root","x":10,"rotation":90,"scaleX":2,"scaleY":)" +
         std::to_string(parentScaleY) + R"(},
    {"name":"c","parent":"p","x":5,"transform":")" + mode + R"("}]})";
}

TEST(SpineRuntime, EachTransformModeTakesWhatItShouldOfTheParent) {
  // The switch is process-wide and the expected matrices below assume y up, so the guard has to
  // live until the end of the test.
  const TYDown yUp(false);
  // The parent's axes: x (0, 2), y (-3, 0), or (3, 0) when reflected. The
  // child's origin is (10, 10) in every mode.
  struct TCase {
    const char* mode;
    int parentScaleY;
    // In the order of TWorld: a and c are the child's x axis, b and d its y axis. {0, -3, 2, 0,
    // 10, 10} therefore reads as x axis (0, 2), y axis (-3, 0), origin (10, 10). The sign of a * d
    // - b * c tells a mirrored pose: noScale under scaleY -3 gives 0 * 0 - 1 * 1 = -1,
    // noScaleOrReflection gives 0 * 0 - (-1) * 1 = 1.
    TWorld child;
  } cases[] = {
      {"normal", 3, {0, -3, 2, 0, 10, 10}},
      {"onlyTranslation", 3, {1, 0, 0, 1, 10, 10}},
      // The parent's scales along its own axes (2 along world y, 3 along
      // world x), without its turn.
      {"noRotationOrReflection", 3, {3, 0, 0, 2, 10, 10}},
      {"noRotationOrReflection", -3, {3, 0, 0, 2, 10, 10}},
      // The parent's turn, unit scale.
      {"noScale", 3, {0, -1, 1, 0, 10, 10}},
      {"noScaleOrReflection", 3, {0, -1, 1, 0, 10, 10}},
      // A reflected parent mirrors the y axis under noScale only.
      {"normal", -3, {0, 3, 2, 0, 10, 10}},
      {"noScale", -3, {0, 1, 1, 0, 10, 10}},
      {"noScaleOrReflection", -3, {0, -1, 1, 0, 10, 10}},
  };
  for (const TCase& c : cases) {
    // Two modes differ only by the sign of the parent's scale, so the trace needs both values to
    // tell a failing case.
    SCOPED_TRACE(std::string(c.mode) + " scaleY " + std::to_string(c.parentScaleY));
    std::string error;
    auto data = ReadSkeleton(ModeSkeleton(c.mode, c.parentScaleY), &error);
    ASSERT_NE(data, nullptr) << error;
    // The data is declared before the skeleton built from it, so it is destroyed after it.
    spine::Skeleton skeleton(*data);
    skeleton.UpdateWorldTransform();
    EXPECT_TRUE(WorldNear(*skeleton.FindBone("c"), c.child));
  }
}

// One skeleton from a single read is posed under both settings, so the switch has to take effect
// in UpdateWorldTransform and not be fixed when the data is read. The bone sits 10 along y from a
// skeleton at y 50: 50 + 10 = 60 with y up, 50 - 10 = 40 with y down, where d turns to -1 as well.
// The x values stay as they are.
TEST(SpineRuntime, YDownTurnsTheSkeletonsYAxisOver) {
  auto data = ReadSkeleton(R"({"bones":[{"name":"root"},{"name":"b","parent":"root","y":10}]})");
  ASSERT_NE(data, nullptr);
  spine::Skeleton skeleton(*data);
  skeleton.x = 100;
  skeleton.y = 50;
  for (const bool down : {false, true}) {
    // Scoped to one pass: the former setting is back before the next pass sets its own.
    const TYDown switched(down);
    skeleton.UpdateWorldTransform();
    EXPECT_TRUE(WorldNear(*skeleton.FindBone("b"), {1, 0, 0, down ? -1.0f : 1.0f, 100, down ? 40.0f : 60.0f}));
  }
}

// [SECTION] Constraints

std::string IkSkeleton(float mix, bool bendPositive) {
  // The single bone and the pair hang from the root separately, and so does the target, so neither
  // constraint moves what the other works on. The mix goes to "aim" alone; "bend" names none and
  // is expected to reach the target in full in both cases.
  return R"({"bones":[{"name":"root"},
    {"name":"arm","parent":"root","length":10},
    {"name":"upper","parent":"root","length":10},{"name":"lower","parent":"upper","x":10,"length":10},
    {"name":"target","parent":"root","x":10,"y":10}],
   "ik":[{"name":"aim","bones":["arm"],"target":"target","mix":)" +
         std::to_string(mix) + R"(},
         {"name":"bend","bones":["upper","lower"],"target":"target","bendPositive":)" +
         (bendPositive ? "true" : "false") + "}]}";
}

TEST(SpineRuntime, IkTurnsOneBoneAndBendsTwoToTheTarget) {
  const TYDown yUp(false);
  // The target at (10, 10): 45 degrees for the single bone; two bones of
  // length 10 reach it bent a right angle, the elbow at (10, 0) when the
  // bend is positive, at (0, 10) when it is not.
  struct TCase {
    float mix;
    bool bendPositive;
    // World angles in degrees, not local ones: the lower bone is turned +90 against the upper in
    // the first case (0 to 90) and -90 in the second (90 to 0). At mix 0.5 the arm goes half the
    // way from its own 0 to 45, which is 22.5.
    float arm, upper, lower;
  } cases[] = {{1.0f, true, 45, 0, 90}, {0.5f, false, 22.5f, 90, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.bendPositive ? "bend positive" : "bend negative");
    auto data = ReadSkeleton(IkSkeleton(c.mix, c.bendPositive));
    ASSERT_NE(data, nullptr);
    spine::Skeleton skeleton(*data);
    skeleton.UpdateWorldTransform();
    EXPECT_NEAR(WorldRotation(*skeleton.FindBone("arm")), c.arm, kPoseTolerance);
    EXPECT_NEAR(WorldRotation(*skeleton.FindBone("upper")), c.upper, kPoseTolerance);
    EXPECT_NEAR(WorldRotation(*skeleton.FindBone("lower")), c.lower, kPoseTolerance);
    float tipX = 0, tipY = 0;
    // The far end of the lower bone, whose length is 10. The angles alone would not show a
    // misplaced elbow: from (10, 0) at 90 degrees and from (0, 10) at 0 degrees the tip comes out
    // at (10, 10) both times.
    skeleton.FindBone("lower")->LocalToWorld(10, 0, tipX, tipY);
    EXPECT_NEAR(tipX, 10.0f, kPoseTolerance);
    EXPECT_NEAR(tipY, 10.0f, kPoseTolerance);
  }
}

// The bone starts unturned at the origin. Its angle becomes the target's 30 plus the offset 15, so
// 45 degrees, and its origin half of (20, 30), so (10, 15). With scaleMix 0 the target's scaleX of
// 2 must not show: both axes keep length 1.
TEST(SpineRuntime, ATransformConstraintMixesTheTargetsWorldTransformIn) {
  const TYDown yUp(false);
  auto data = ReadSkeleton(R"({"bones":[{"name":"root"},
      {"name":"t","parent":"root","x":20,"y":30,"rotation":30,"scaleX":2},{"name":"b","parent":"root"}],
    "transform":[{"name":"follow","bones":["b"],"target":"t","rotation":15,
      "rotateMix":1,"translateMix":0.5,"scaleMix":0,"shearMix":0}]})");
  ASSERT_NE(data, nullptr);
  spine::Skeleton skeleton(*data);
  skeleton.UpdateWorldTransform();
  // The target's turn and the offset, half the way to its origin, its scale
  // not taken.
  const float c = 0.70710678f;
  EXPECT_TRUE(WorldNear(*skeleton.FindBone("b"), {c, -c, c, c, 10, 15}));
}

// [SECTION] The atlas

constexpr char kAtlas[] = R"(
page1.png
size: 64,32
format: RGBA8888
filter: Linear,MipMapLinearLinear
repeat: xy
lamp
  rotate: true
  xy: 2, 4
  size: 10, 20
  orig: 12, 24
  offset: 1, 2
  index: -1
knob
  rotate: false
  xy: 30, 0
  size: 8, 8
  split: 1, 2, 3, 4
  pad: 0, 1, 0, 1
  orig: 8, 8
  offset: 0, 0
  index: 3

page2.png
size: 16,16
format: RGB888
filter: Nearest,Nearest
repeat: none
dot
  rotate: false
  xy: 0, 0
  size: 16, 16
  orig: 16, 16
  offset: 0, 0
  index: -1
)";

TEST(SpineAtlas, PagesAndRegionsKeepEveryField) {
  // The size leaves out the literal's terminating zero. The blank line inside the text ends the
  // first page, so the next line is read as a page name and not as a region.
  spine::Atlas atlas(kAtlas, sizeof(kAtlas) - 1, "folder/");
  ASSERT_TRUE(atlas.IsValid()) << atlas.GetError();
  ASSERT_EQ(atlas.GetPages().size(), 2u);
  const spine::AtlasPage& page = *atlas.GetPages()[0];
  // The name stays as written in the text, without the folder given to the constructor.
  EXPECT_EQ(page.name, "page1.png");
  EXPECT_EQ(page.width, 64);
  EXPECT_EQ(page.height, 32);
  // The filter line gives the minifying filter first, then the magnifying one. The two differ here
  // so that a swap would show.
  EXPECT_EQ(page.minFilter, spine::AtlasFilter::Linear);
  EXPECT_EQ(page.magFilter, spine::AtlasFilter::MipMapLinearLinear);
  EXPECT_EQ(page.uWrap, spine::AtlasWrap::Repeat);
  EXPECT_EQ(atlas.GetPages()[1]->format, spine::AtlasFormat::RGB888);
  EXPECT_EQ(atlas.GetPages()[1]->vWrap, spine::AtlasWrap::ClampToEdge);

  const spine::AtlasRegion* lamp = atlas.FindRegion("lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->page, &page);
  EXPECT_EQ(lamp->degrees, 90);
  // The original size keeps the order of the text even for a turned region; only the area on the
  // page swaps width and height.
  EXPECT_EQ(lamp->originalWidth, 12);
  EXPECT_EQ(lamp->originalHeight, 24);
  EXPECT_FLOAT_EQ(lamp->offsetX, 1);
  EXPECT_FLOAT_EQ(lamp->offsetY, 2);
  // Stored turned, it covers 20 x 10 pixels of the page.
  EXPECT_FLOAT_EQ(lamp->u, 2.0f / 64);
  EXPECT_FLOAT_EQ(lamp->v, 4.0f / 32);
  // The text gives the size unturned as 10 x 20, so the right edge is 2 + 20 = 22 and the bottom
  // edge 4 + 10 = 14.
  EXPECT_FLOAT_EQ(lamp->u2, 22.0f / 64);
  EXPECT_FLOAT_EQ(lamp->v2, 14.0f / 32);
  const spine::AtlasRegion* knob = atlas.FindRegion("knob");
  ASSERT_NE(knob, nullptr);
  EXPECT_EQ(knob->splits, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(knob->pads, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(knob->index, 3);
  // Not turned, so the width counts as written: 30 + 8 = 38.
  EXPECT_FLOAT_EQ(knob->u2, 38.0f / 64);
  EXPECT_EQ(atlas.FindRegion("dot")->page, atlas.GetPages()[1].get());
}

// Reading is all or nothing. In the first text the page itself reads well and only its region
// fails, yet the page must not remain either.
TEST(SpineAtlas, ABrokenAtlasHoldsNothing) {
  const char* broken[] = {
      "\npage.png\nsize: 8,8\nr\n  xy: a, 1\n  size: 2, 2\n",  // not a number
      "\npage.png\nsize: 8,8\nr\n  xy: 1, 1\n",                 // no size
      "\npage.png\nr\n  xy: 1, 1\n  size: 2, 2\n",              // a page without size
      "\npage.png\nsize: 8,8\nr\n  rotate: 45\n  size: 2, 2\n",  // neither 0 nor 90
  };
  for (const char* text : broken) {
    SCOPED_TRACE(text);
    spine::Atlas atlas(text, std::strlen(text), "");
    EXPECT_FALSE(atlas.IsValid());
    EXPECT_TRUE(atlas.GetPages().empty());
    EXPECT_TRUE(atlas.GetRegions().empty());
  }
}

// [SECTION] Outside input

constexpr char kMesh[] =
    R"({"bones":[{"name":"root"},{"name":"b","parent":"root"}],"slots":[{"name":"s","bone":"root"}],
  "skins":[{"name":"default","attachments":{"s":{"m":%s}}}]})";

// Puts the attachment's JSON in place of the one %s. The skeleton around it has two bones, so the
// valid bone indices of a weighted mesh are 0 and 1.
std::string WithMesh(const std::string& mesh) {
  std::string text = kMesh;
  text.replace(text.find("%s"), 2, mesh);
  return text;
}

TEST(SpineJson, BadSkeletonsFailTheReadWithAReason) {
  struct TCase {
    const char* what;
    // Several texts sit just past a limit: one nesting level more than kMaxJsonDepth, bone index 2
    // of two bones, triangle index 3 of three vertices. 1e39 is finite as a double but beyond the
    // range of a float. 1e30 as a count or index fits no integer type, and converting it would be
    // undefined, so it has to be refused before the conversion.
    std::string json;
  } cases[] = {
      {"not JSON", "{\"bones\":["},
      {"nested too deeply", std::string(kMaxJsonDepth + 1, '[') + std::string(kMaxJsonDepth + 1, ']')},
      {"an array root", "[]"},
      {"an unknown parent", R"({"bones":[{"name":"root"},{"name":"b","parent":"nobody"}]})"},
      {"parents in a loop", R"({"bones":[{"name":"a","parent":"b"},{"name":"b","parent":"a"}]})"},
      {"its own parent", R"({"bones":[{"name":"a","parent":"a"}]})"},
      {"a slot on an unknown bone", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"x"}]})"},
      {"a skin of an unknown slot",
       R"({"bones":[{"name":"root"}],"skins":[{"name":"default","attachments":{"x":{"a":{}}}}]})"},
      {"a deform of an unknown skin",
       R"({"bones":[{"name":"root"}],"animations":{"a":{"deform":{"other":{}}}}})"},
      {"a timeline of an unknown bone",
       R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"x":{"rotate":[{"time":0}]}}}}})"},
      {"a non-finite number", R"({"bones":[{"name":"root","x":1e39}]})"},
      {"a number as text", R"({"bones":[{"name":"root","x":"1"}]})"},
      {"more texture coordinates than vertices",
       WithMesh(R"({"type":"mesh","uvs":[0,0,1,0,0,1,1,1],"triangles":[0,1,2],"vertices":[0,0,1,0,0,1]})")},
      {"a triangle index out of range",
       WithMesh(R"({"type":"mesh","uvs":[0,0,1,0,0,1],"triangles":[0,1,3],"vertices":[0,0,1,0,0,1]})")},
      {"a weighted bone index out of range",
       WithMesh(R"({"type":"mesh","uvs":[0,0,1,0],"triangles":[],"vertices":[1,2,0,0,1, 1,1,5,5,1]})")},
      {"a weighted bone count beyond any size",
       WithMesh(R"({"type":"mesh","uvs":[0,0,1,0],"triangles":[],"vertices":[1e30,1,0,0,1, 1,1,5,5,1]})")},
      {"a weighted bone index beyond any size",
       WithMesh(R"({"type":"mesh","uvs":[0,0,1,0],"triangles":[],"vertices":[1,1e30,0,0,1, 1,1,5,5,1]})")},
      {"keys out of order",
       R"({"bones":[{"name":"root"}],"animations":{"a":{"bones":{"root":{"rotate":[{"time":1},{"time":0}]}}}}})"},
      {"a linked mesh without parent", WithMesh(R"({"type":"linkedmesh","parent":"none"})")},
      {"an unknown attachment type", WithMesh(R"({"type":"sprite"})")},
      {"two bones IK of no parent and child",
       R"({"bones":[{"name":"root"},{"name":"a","parent":"root"},{"name":"b","parent":"root"}],
          "ik":[{"name":"k","bones":["a","b"],"target":"root"}]})"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh string for each case, so a reason left by an earlier one cannot satisfy the check
    // below.
    std::string error;
    EXPECT_EQ(ReadSkeleton(c.json, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
}

// A weighted vertex is a bone count followed by index, x, y and weight for each bone. The first
// has (0, 0) on both bones at 0.5 each: 0.5 * 0 + 0.5 * 10 = 5 in x. The second has one bone, b,
// at weight 1: (10 + 2, 0 + 4) = (12, 4). The linked mesh lists no vertices and must give the same
// points through its parent.
TEST(SpineJson, MeshesWeightedOrNotAndLinkedMeshesRead) {
  const TYDown yUp(false);
  std::string error;
  // Two vertices weighted half to each bone; b sits at (10, 0).
  const std::string json =
      R"({"bones":[{"name":"root"},{"name":"b","parent":"root","x":10}],"slots":[{"name":"s","bone":"root"}],
    "skins":[{"name":"default","attachments":{"s":{
      "w":{"type":"mesh","uvs":[0,0,1,1],"triangles":[],"vertices":[2,0,0,0,0.5,1,0,0,0.5, 1,1,2,4,1]},
      "l":{"type":"linkedmesh","parent":"w","path":"other"}}}}]})";
  auto data = ReadSkeleton(json, &error);
  ASSERT_NE(data, nullptr) << error;
  spine::Skeleton skeleton(*data);
  // The vertices are placed by the bones' world transforms, so these must be computed first.
  skeleton.UpdateWorldTransform();
  spine::Slot& slot = *skeleton.FindSlot("s");
  for (const char* name : {"w", "l"}) {
    SCOPED_TRACE(name);
    auto* mesh = dynamic_cast<spine::MeshAttachment*>(data->defaultSkin->GetAttachment(0, name));
    ASSERT_NE(mesh, nullptr);
    // Has to stop the test on a mismatch, because the array filled below holds exactly four
    // floats.
    ASSERT_EQ(mesh->GetWorldVerticesLength(), 4u);
    slot.SetAttachment(mesh);
    float world[4];
    mesh->ComputeWorldVertices(slot, world);
    EXPECT_NEAR(world[0], 5.0f, kPoseTolerance);
    EXPECT_NEAR(world[1], 0.0f, kPoseTolerance);
    EXPECT_NEAR(world[2], 12.0f, kPoseTolerance);
    EXPECT_NEAR(world[3], 4.0f, kPoseTolerance);
  }
  // TPlainLoader passes on only the name, so the path found here was set by the reader. It is the
  // linked mesh's own, while the deform attachment is the very object of the parent "w".
  auto* linked = dynamic_cast<spine::MeshAttachment*>(data->defaultSkin->GetAttachment(0, "l"));
  EXPECT_EQ(linked->path, "other");
  EXPECT_EQ(linked->GetDeformAttachment(), data->defaultSkin->GetAttachment(0, "w"));
}

}  // namespace
