// BonesSystem_Spine and the skeleton cache: which texts are skeletons, the
// shared and counted objects by file and by id, the files of a list and of
// a container game, tracks and their times, the messages, bounds, skins and
// attachments.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SpineTestSupport.h"
#include "animation/TSpineDataCache.h"
#include "animation/spine/BonesSystem_Spine.h"
#include "animation/spine/runtime/Skeleton.h"
#include "files/Passwords.h"
#include "files/TComposedFile.h"
#include "files/TMemoryBuffer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace spine_test;

namespace {

// A skeleton whose animations (name, seconds) each turn the root bone.
std::string AnimatedSkeleton(const std::vector<std::pair<std::string, float>>& animations) {
  std::string json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],"animations":{)";
  for (size_t i = 0; i < animations.size(); ++i) {
    if (i > 0) json += ",";
    json += "\"" + animations[i].first + "\":{\"bones\":{\"root\":{\"rotate\":[{\"time\":0},{\"time\":" +
            std::to_string(animations[i].second) + ",\"angle\":90}]}}}";
  }
  return json + "}}";
}

const std::string kOne = AnimatedSkeleton({{"swing", 1.0f}, {"tiny", 0.002f}});
const std::string kTwo = AnimatedSkeleton({{"walk", 0.5f}, {"run", 0.25f}});

class BonesSystemSpineTest : public testing::Test {
 protected:
  BonesSystemSpineTest() {
    m_folder.WriteFile("one.json", kOne);
    m_folder.WriteFile("two.json", kTwo);
    m_folder.WriteFile("plain.txt", "{\"bones\":[]}");
  }
  ~BonesSystemSpineTest() override { UnmountAllContainers(); }

  // Loaded from memory, the one skeleton of text.
  static std::unique_ptr<BonesSystem_Spine> FromText(const std::string& text) {
    auto system = std::make_unique<BonesSystem_Spine>();
    system->LoadFromMemory(u"skeleton.json", u"", text.data(), static_cast<int64_t>(text.size()), nullptr, 0);
    return system;
  }
  std::string Posix(const std::string& name) const { return m_folder.Native(name); }
  WString Path(const std::string& name) const { return m_folder.Path(name); }

  TTempFolder m_folder{"corv-spine"};
};

// [SECTION] Which texts are skeletons

TEST_F(BonesSystemSpineTest, CreateBonesSystemDecidesTheKindOnly) {
  struct TCase {
    const char* what;
    std::string text;
    bool skeleton;
  } cases[] = {
      {"quoted at 19, not parsed", std::string(19, ' ') + "\"skeleton\" is no JSON", true},
      {"quoted at 20, parsed", std::string(20, ' ') + "\"skeleton\" is no JSON", false},
      {"a root member further on", R"({"bones":[],          "skeleton":{}})", true},
      {"not JSON without the quick match", "{\"bones\":[", false},
      {"JSON without the member", R"({"bones":[],"animations":{"x":{"skeleton":1}}})", false},
      {"a binary skeleton", std::string("\x1b\x02hash\x053.8.99", 12), false},
      {"nothing", "", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<BonesSystem> system(CreateBonesSystem(c.text.data(), static_cast<int>(c.text.size())));
    EXPECT_EQ(system != nullptr, c.skeleton);
    if (system != nullptr) { EXPECT_EQ(dynamic_cast<BonesSystem_Spine*>(system.get())->GetSkeletonCount(), 0); }
  }
}

// [SECTION] The cache

TEST_F(BonesSystemSpineTest, TheCacheSharesAnObjectByFileUntilItsLastRelease) {
  TSpineDataCache& cache = *TSpineDataCache::Instance();
  const size_t before = cache.GetFileCount();
  BonesSystem* first = cache.GetByFile(Path("one.json"));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetRefCount(), 0);
  EXPECT_EQ(cache.GetByFile(Path("one.json")), first);
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(first->GetFiles(), std::vector<WString>{Path("one.json")});
  cache.Release(first);
  EXPECT_EQ(cache.GetFileCount(), before + 1);
  cache.Release(first);
  EXPECT_EQ(cache.GetFileCount(), before);
  // Neither a missing file nor a text that is no skeleton is cached.
  EXPECT_EQ(cache.GetByFile(Path("missing.json")), nullptr);
  EXPECT_EQ(cache.GetByFile(Path("plain.txt")), nullptr);
  EXPECT_EQ(cache.GetFileCount(), before);
}

TEST_F(BonesSystemSpineTest, TheCacheKnowsAnOutfitsListByItsNormalisedFiles) {
  TSpineDataCache& cache = *TSpineDataCache::Instance();
  const std::vector<WString> files = {Path("one.json") + u"#x#000#00001#", m_folder.Engine("two.json")};
  BonesSystem* object = cache.GetById(41, files);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(dynamic_cast<BonesSystem_Spine*>(object)->GetSkeletonCount(), 2);
  EXPECT_EQ(object->GetFiles(), (std::vector<WString>{Path("one.json"), Path("two.json")}));
  // The same list without the suffix and with the other separators.
  EXPECT_EQ(cache.GetById(41, {Path("one.json"), Path("two.json")}), object);
  EXPECT_EQ(object->GetRefCount(), 1);

  // A changed list loads anew; the old object stays for its two users.
  const size_t retired = cache.GetRetiredCount();
  BonesSystem* changed = cache.GetById(41, {Path("two.json")});
  ASSERT_NE(changed, nullptr);
  EXPECT_NE(changed, object);
  EXPECT_EQ(cache.GetRetiredCount(), retired + 1);
  EXPECT_EQ(object->StartAnimationByName("swing", true), 0);
  cache.Release(object);
  EXPECT_EQ(cache.GetRetiredCount(), retired + 1);
  cache.Release(object);
  EXPECT_EQ(cache.GetRetiredCount(), retired);
  cache.Release(changed);
  EXPECT_EQ(cache.GetById(42, {}), nullptr);
  EXPECT_EQ(cache.GetById(42, {Path("missing.json")}), nullptr);
}

TEST_F(BonesSystemSpineTest, AListIsHeldWithSlashesAndFoundOnlySo) {
  TLogCapture log(LOG_ERROR);
  BonesSystem_Spine system;
  system.LoadFiles({m_folder.Engine("one.json") + u"#x#000#00001#"});
  ASSERT_EQ(system.GetSkeletonCount(), 1);
  const std::string held = WStringToUtf8(system.GetFiles().front());
  EXPECT_EQ(held.find('\\'), std::string::npos) << held;
  EXPECT_EQ(held.find('#'), std::string::npos) << held;
  EXPECT_GE(system.StartFileAnimation(held + "#y", "swing", true), 0);
  std::string backslashed = held;
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  EXPECT_EQ(system.StartFileAnimation(backslashed, "swing", true), kNoTrack);
  EXPECT_NE(log.Text().find("File " + backslashed + " is not in container"), std::string::npos) << log.Text();
}

TEST_F(BonesSystemSpineTest, MissingFilesOfAListShiftTheSkeletons) {
  TLogCapture log(LOG_ERROR);
  BonesSystem_Spine system;
  // The missing first file's name reaches the skeleton of the next.
  system.LoadFiles({Path("gone.json"), Path("one.json")});
  EXPECT_NE(log.Text().find("spine: missing file " + Posix("gone.json")), std::string::npos) << log.Text();
  ASSERT_EQ(system.GetSkeletonCount(), 1);
  EXPECT_GE(system.StartFileAnimation(Posix("gone.json"), "swing", true), 0);
  EXPECT_EQ(system.StartFileAnimation(Posix("one.json"), "swing", true), kNoTrack);
  EXPECT_NE(log.Text().find("File " + Posix("one.json") + " is not in container"), std::string::npos);
}

// In a container game an outfit's file holds its atlas only after a byte
// 0x01; a scene object's file takes the atlas beside it, and is split only
// without one.
TEST_F(BonesSystemSpineTest, AContainerGameFindsAtlasesBesideOrInsideTheFile) {
  const std::string atlas = "\npage.png\nsize: 8,8\nbox\n  xy: 0, 0\n  size: 8, 8\n";
  const std::string skeleton = R"({"skeleton":{},"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root"}],
    "skins":[{"name":"default","attachments":{"s":{"box":{"width":8,"height":8}}}}]})";
  // The game's main container, hashed, as the builder writes it.
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"spine/beside.json", skeleton}, {"spine/beside.atlas", atlas}, {"spine/inside.json", skeleton + '\x01' + atlas}};
  std::vector<TMemoryBuffer> buffers(entries.size());
  TComposedFile container;
  container.Reset(kUnnumberedContainer, kContainerMain, true);
  WString key;
  for (size_t i = 0; i < entries.size(); ++i) {
    buffers[i].Append(entries[i].second.data(), entries[i].second.size());
    ASSERT_TRUE(container.AddBuffer(&buffers[i], Utf8StdStringToWString(entries[i].first), key, 0));
  }
  ASSERT_TRUE(container.Write(true, Path("game.cor"), GetGamePassword(), nullptr, nullptr, nullptr));
  ASSERT_TRUE(MountMainContainer(Path("game.cor"), GetGamePassword()));
  ASSERT_TRUE(AreContainersMounted());
  TSpineDataCache& cache = *TSpineDataCache::Instance();
  struct TCase {
    const char* what;
    bool outfit;
    const char16_t* file;
    bool atlas;
  } cases[] = {
      {"an outfit's file beside an atlas", true, u"spine\\beside.json", false},
      {"an outfit's file with its atlas inside", true, u"spine\\inside.json", true},
      {"a scene object's file beside an atlas", false, u"spine\\beside.json", true},
      {"a scene object's file with its atlas inside", false, u"spine\\inside.json", true},
  };
  int id = 100;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    BonesSystem* object = c.outfit ? cache.GetById(id++, {c.file}) : cache.GetByFile(c.file);
    ASSERT_NE(object, nullptr);
    auto* spine = dynamic_cast<BonesSystem_Spine*>(object);
    ASSERT_EQ(spine->GetSkeletonCount(), 1);
    EXPECT_EQ(spine->UsesAtlas(), c.atlas);
    EXPECT_EQ(spine->GetAtlas(0) != nullptr, c.atlas);
    cache.Release(object);
  }
}

// [SECTION] Tracks

TEST_F(BonesSystemSpineTest, TracksAreHandedOutLowestFreeFirst) {
  auto system = FromText(kOne);
  EXPECT_EQ(system->StartAnimationByName("swing", true), 0);
  system->SetTrackTime(0, 0.5f, true);
  EXPECT_FLOAT_EQ(system->GetTrackTime(0), 0.5f);
  system->ReleaseTrack(0);
  EXPECT_TRUE(system->IsTrackFree(0));
  EXPECT_EQ(system->StartAnimationByName("tiny", false), 0);
  EXPECT_FLOAT_EQ(system->GetTrackTime(0), 0.0f);
  EXPECT_EQ(system->StartAnimationByName("swing", true), 1);
  EXPECT_EQ(system->GetTrackCount(), 2);
  EXPECT_NE(system->GetTrackState(0), system->GetTrackState(1));
  EXPECT_EQ(system->StartAnimationByName("nothing", true), kNoTrack);
  EXPECT_EQ(system->GetTrackCount(), 2);

  // Durations less 2 ms, at least 1 ms.
  EXPECT_NEAR(system->GetTrackDuration(1), 0.998f, 1e-6f);
  EXPECT_FLOAT_EQ(system->GetTrackDuration(0), 0.001f);
  EXPECT_FLOAT_EQ(system->GetTrackDuration(kNoTrack), 0.001f);
  EXPECT_FLOAT_EQ(system->GetTrackDuration(7), 0.001f);
  EXPECT_FLOAT_EQ(system->GetAnimationDuration(0), 1.0f);
  EXPECT_FLOAT_EQ(system->GetAnimationDuration(2), 0.0f);

  // Track -1, or one past the end, changes nothing.
  const float rotation = system->GetCurrentSkeleton()->GetRootBone()->rotation;
  system->SetTrackTime(kNoTrack, 0.9f, true);
  system->MixTrack(kNoTrack, 0.9f);
  system->UpdateTrackTime(5, 0.9f);
  system->SetPosition(kNoTrack, 5, 5);
  system->SetScale(kNoTrack, 5, 5);
  system->ReleaseTrack(kNoTrack);
  EXPECT_FLOAT_EQ(system->GetCurrentSkeleton()->GetRootBone()->rotation, rotation);
  EXPECT_FLOAT_EQ(system->GetCurrentSkeleton()->x, 0.0f);
  EXPECT_FLOAT_EQ(system->GetTrackTime(kNoTrack), 0.0f);
  EXPECT_FLOAT_EQ(system->GetTrackTime(9), 0.0f);
  EXPECT_EQ(system->GetBounds(kNoTrack), TRect());
}

TEST_F(BonesSystemSpineTest, SkeletonsOfAListAndTheMessagesOfTheirTracks) {
  TLogCapture log(LOG_ERROR);
  BonesSystem_Spine system;
  system.LoadFiles({Path("one.json"), Path("two.json")});
  ASSERT_EQ(system.GetSkeletonCount(), 2);
  std::vector<std::pair<int, std::string>> listed;
  for (const TSkeletonAnimation& animation : system.GetAnimationList()) listed.emplace_back(animation.id, animation.name);
  EXPECT_EQ(listed, (std::vector<std::pair<int, std::string>>{{0, "swing"}, {1, "tiny"}, {1000, "walk"}, {1001, "run"}}));
  EXPECT_EQ(system.GetAnimationNames(1), (std::vector<std::string>{"walk", "run"}));
  EXPECT_TRUE(system.GetAnimationNames(2).empty());

  const int one = system.StartFileAnimation(Posix("one.json"), "swing", true);
  const int two = system.StartFileAnimation(Posix("two.json") + "#suffix", "walk", true);
  ASSERT_EQ(one, 0);
  ASSERT_EQ(two, 1);
  system.SetTrackTime(one, 0.25f, true);
  // A track of the other skeleton does not mix into this one.
  system.MixTrack(two, 0.4f);
  EXPECT_FLOAT_EQ(system.GetTrackTime(two), 0.0f);
  EXPECT_EQ(system.StartTrackAnimation(5, 0, true), kNoTrack);
  EXPECT_EQ(system.StartTrackAnimation(0, 9, true), kNoTrack);
  EXPECT_EQ(system.StartFileAnimation(Posix("one.json"), "dance", true), kNoTrack);
  EXPECT_EQ(system.StartFileAnimation(Posix("three.json"), "walk", true), kNoTrack);
  for (const std::string& message :
       {std::string("Cannot mix in spine animation because it's not the same skeleton"),
        std::string("Id 5 is not in container"), std::string("Animation 9 is not in spine file"),
        std::string("Animation dance is not in spine file"), "File " + Posix("three.json") + " is not in container"}) {
    EXPECT_NE(log.Text().find(message), std::string::npos) << message << "\n" << log.Text();
  }
  // A track of the same skeleton mixes its pose in.
  const int again = system.StartFileAnimation(Posix("one.json"), "tiny", false);
  system.SetTrackTime(one, 0.25f, true);
  system.MixTrack(again, 0.002f);
  EXPECT_FLOAT_EQ(system.GetTrackTime(again), 0.002f);
}

TEST_F(BonesSystemSpineTest, AnUnreadableSkeletonSaysWhyOnStandardOutputAndInTheLog) {
  TLogCapture log(LOG_ERROR);
  testing::internal::CaptureStdout();
  auto system = FromText(R"({"skeleton":{},"bones":[{"name":"a","parent":"nobody"}]})");
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(system->GetSkeletonCount(), 0);
  // The log's own line may follow on standard output.
  EXPECT_EQ(out.substr(0, out.find('\n') + 1), "Error: Parent bone not found: nobody\n");
  EXPECT_NE(log.Text().find("Error: Parent bone not found: nobody"), std::string::npos) << log.Text();
  EXPECT_EQ(system->StartAnimationByName("swing", true), kNoTrack);
  EXPECT_TRUE(system->GetAnimationList().empty());
}

// [SECTION] Bounds, skins and attachments

// A 40 x 20 region 10 right of and 5 above the root, on an atlas; a mesh of
// `vertices` vertices far off at (1000, 1000).
std::string BoundedSkeleton(int vertices) {
  std::string uvs, points;
  for (int i = 0; i < vertices; ++i) {
    uvs += std::string(i > 0 ? "," : "") + "0,0";
    points += std::string(i > 0 ? "," : "") + "1000,1000";
  }
  return R"({"skeleton":{},"bones":[{"name":"root"}],
    "slots":[{"name":"s","bone":"root","attachment":"box"},{"name":"m","bone":"root","attachment":"far"}],
    "skins":[{"name":"default","attachments":{"s":{"box":{"x":10,"y":5,"width":40,"height":20}},
      "m":{"far":{"type":"mesh","path":"box","uvs":[)" +
         uvs + R"(],"triangles":[],"vertices":[)" + points + R"(]}}}}],"animations":{"idle":{}}})";
}

constexpr char kBoxAtlas[] = "\npage.png\nsize: 64,64\nbox\n  xy: 0, 0\n  size: 40, 20\n";

TEST_F(BonesSystemSpineTest, BoundsOfAPlacedScaledRegionInTruncatedPixels) {
  struct TCase {
    int meshVertices;
    float x, y;
    TRect bounds;
  } cases[] = {
      // Root scale (2, 3), y down: x from x - 20 to x + 60, y from y - 45
      // to y + 15, each end truncated.
      {1501, 100.7f, 50.6f, TRect(80, 5, 80, 60)},
      {1501, -100.7f, 10.5f, TRect(-120, -34, 80, 59)},
      // A mesh of 3000 floats still counts.
      {1500, 100.7f, 50.6f, TRect(80, -2949, 2020, 3014)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.meshVertices);
    auto system = std::make_unique<BonesSystem_Spine>();
    const std::string json = BoundedSkeleton(c.meshVertices);
    system->LoadFromMemory(u"bounded.json", u"", json.data(), int64_t(json.size()), kBoxAtlas, sizeof(kBoxAtlas) - 1);
    ASSERT_EQ(system->GetSkeletonCount(), 1);
    const int track = system->StartAnimationByName("idle", true);
    ASSERT_EQ(track, 0);
    system->SetTrackTime(track, 0, true);
    system->SetPosition(track, c.x, c.y);
    system->SetScale(track, 2, 3);
    EXPECT_EQ(system->GetBounds(track), c.bounds);
  }
}

// Bones as a skeleton file gives them (numbers as written), each showing
// the 40 x 20 box of kBoxAtlas centred on it: corners 20 left and right of
// the bone, 10 above and below. The first bone is the root.
struct TBoxBone {
  int parent;  // index of an earlier bone; -1 for the root
  const char* x;
  const char* y;
  const char* scaleX;
};

std::string SkeletonOfBoxes(const std::vector<TBoxBone>& bones) {
  std::string json = R"({"skeleton":{},"bones":[)", slots, attachments;
  for (size_t i = 0; i < bones.size(); ++i) {
    const std::string name = "b" + std::to_string(i), comma = i > 0 ? "," : "";
    json += comma + R"({"name":")" + name + "\"";
    if (bones[i].parent >= 0) json += R"(,"parent":"b)" + std::to_string(bones[i].parent) + "\"";
    json += std::string(R"(,"x":)") + bones[i].x + R"(,"y":)" + bones[i].y + R"(,"scaleX":)" + bones[i].scaleX + "}";
    slots += comma + R"({"name":"s)" + std::to_string(i) + R"(","bone":")" + name + R"(","attachment":"box"})";
    attachments += comma + R"("s)" + std::to_string(i) + R"(":{"box":{"width":40,"height":20}})";
  }
  return json + R"(],"slots":[)" + slots + R"(],"skins":[{"name":"default","attachments":{)" + attachments +
         R"(}}],"animations":{"idle":{}}})";
}

TEST_F(BonesSystemSpineTest, BoundsBeyondTheIntRangeSaturate) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct TCase {
    const char* what;
    std::vector<TBoxBone> bones;
    float x, y;  // the skeleton's position, as the animation places it
    TRect bounds;
  } cases[] = {
      {"in range, truncated toward zero",
       {{-1, "0", "0", "1"}, {0, "-100.7", "0", "1"}, {0, "250.2", "0", "1"}},
       0, 0, TRect(-120, -10, 390, 20)},
      {"a bone at 1e19", {{-1, "1e19", "0", "1"}}, 0, 0, TRect(kMax, -10, 0, 20)},
      // 2e9 - 20 is 2e9 as a float; the width 4e9 does not fit.
      {"bones at -2e9 and 2e9",
       {{-1, "0", "0", "1"}, {0, "-2e9", "0", "1"}, {0, "2e9", "0", "1"}},
       0, 0, TRect(-2000000000, -10, kMax, 20)},
      {"bones at -1e19 and 1e19",
       {{-1, "0", "0", "1"}, {0, "-1e19", "0", "1"}, {0, "1e19", "0", "1"}},
       0, 0, TRect(kMin, -10, kMax, 20)},
      // 2^31 - 128 is the largest float below 2^31, its corners round to it;
      // the bone 128 further sits at 2^31.
      {"the top of the range and one float past it",
       {{-1, "2147483520", "0", "1"}, {0, "128", "0", "1"}},
       0, 0, TRect(2147483520, -10, 127, 20)},
      {"the bottom of the range", {{-1, "-2147483648", "0", "1"}}, 0, 0, TRect(kMin, -10, 0, 20)},
      {"a height beyond the int range",
       {{-1, "0", "0", "1"}, {0, "0", "-2e9", "1"}, {0, "0", "2e9", "1"}},
       0, 0, TRect(-20, -2000000000, 40, kMax)},
      // 3e38 + 3e38 is infinite as a float.
      {"an infinite world x", {{-1, "3e38", "0", "1"}, {0, "3e38", "0", "1"}}, 0, 0, TRect(kMax, -10, 0, 20)},
      {"minus infinity and a bone at the origin",
       {{-1, "-3e38", "0", "1"}, {0, "-3e38", "0", "1"}, {0, "3e38", "0", "1"}},
       0, 0, TRect(kMin, -10, kMax, 20)},
      // b1 is at infinity with an x axis 3e38 long: its left corners are
      // -inf + inf, NaN, its right ones infinite; b2 lies at -3e38 x 3e38 +
      // inf, NaN. Only the root's corners and b1's right ones count (NaN
      // taken as 0 would start the rectangle at 0).
      {"corners at NaN left out",
       {{-1, "3e38", "0", "1"}, {0, "3e38", "0", "3e38"}, {1, "-3e38", "0", "1"}},
       0, 0, TRect(kMax, -10, 0, 20)},
      {"a position of NaN leaves no corner", {{-1, "0", "0", "1"}}, nan, 7, TRect()},
      {"a position beyond the int range", {{-1, "0", "0", "1"}}, 1e19f, -3e9f, TRect(kMax, kMin, 0, 0)},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto system = std::make_unique<BonesSystem_Spine>();
    const std::string json = SkeletonOfBoxes(c.bones);
    system->LoadFromMemory(u"boxes.json", u"", json.data(), int64_t(json.size()), kBoxAtlas, sizeof(kBoxAtlas) - 1);
    ASSERT_EQ(system->GetSkeletonCount(), 1);
    const int track = system->StartAnimationByName("idle", true);
    ASSERT_EQ(track, 0);
    system->SetTrackTime(track, 0, true);
    system->SetPosition(track, c.x, c.y);
    EXPECT_EQ(system->GetBounds(track), c.bounds);
  }
}

TEST_F(BonesSystemSpineTest, SkinsAndAttachmentsOfTheCurrentSkeleton) {
  auto system = FromText(R"({"skeleton":{},"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"a"}],
    "skins":[{"name":"default","attachments":{"s":{"a":{},"b":{}}}},
             {"name":"red","attachments":{"s":{"a":{}}}}]})");
  spine::Skeleton& skeleton = *system->GetCurrentSkeleton();
  // Without a skin of its own the skeleton takes the first.
  ASSERT_NE(skeleton.GetSkin(), nullptr);
  EXPECT_EQ(skeleton.GetSkin()->GetName(), "default");
  system->SetSkin("red");
  EXPECT_EQ(skeleton.GetSkin()->GetName(), "red");
  EXPECT_EQ(skeleton.FindSlot("s")->GetAttachment(), skeleton.GetData().FindSkin("red")->GetAttachment(0, "a"));
  system->SetSkin("blue");
  EXPECT_EQ(skeleton.GetSkin(), nullptr);
  system->SetAttachment("s", "b");
  EXPECT_EQ(skeleton.FindSlot("s")->GetAttachment()->GetName(), "b");
  system->SetAttachment("s", "");
  EXPECT_EQ(skeleton.FindSlot("s")->GetAttachment(), nullptr);
  TLogCapture log(LOG_ERROR);
  system->SetAttachment("nowhere", "b");
  EXPECT_NE(log.Text().find("nowhere"), std::string::npos);
}

}  // namespace
