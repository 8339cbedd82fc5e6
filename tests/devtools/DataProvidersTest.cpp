// The developer window's list sources: search matches and their pieces, the
// Values number, selections announced, and the sound rows' texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/LuaErrorList.h"
#include "devtools/window/DataProviders.h"
#include "sound/buses/AudioBus.h"
#include "sound/buses/AudioMixer.h"
#include "ui/widgets/ListBox.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

// Checks the row texts, search matches and selection messages behind the lists without drawing
// anything. Filtering a provider fills its rows and, in parallel, the match ranges of each row;
// the ranges are then cut into pieces to draw. Selections reach listeners either through a ListBox
// or by calling the provider directly. The sound tests first flatten a bus tree into buses and
// depths, two lists that share their indices, and then format single rows from them.
std::vector<std::pair<uint64_t, uint64_t>> Ranges(const std::vector<TSearchMatch>& matches) {
  std::vector<std::pair<uint64_t, uint64_t>> out;
  for (const TSearchMatch& m : matches) out.emplace_back(m.start, m.end);
  return out;
}

// Ranges are half open: in abcABcab the text ab is found at 0 to 2 and 6 to 8, while the AB at 3
// is passed over. After a hit the search moves on by one character and not by the length of the
// match, so aaa holds aa twice. An empty search text finds nothing. ContainsNoCase is the separate
// test that ignores case.
TEST(SearchMatches, AreCaseSensitiveAndMayOverlap) {
  using R = std::vector<std::pair<uint64_t, uint64_t>>;
  EXPECT_EQ(Ranges(FindSearchMatches("abcABcab", "ab")), (R{{0, 2}, {6, 8}}));
  EXPECT_EQ(Ranges(FindSearchMatches("zz", "ZZ")), R{});
  EXPECT_EQ(Ranges(FindSearchMatches("anything", "")), R{});
  EXPECT_EQ(Ranges(FindSearchMatches("aaa", "aa")), (R{{0, 2}, {1, 3}}));
  EXPECT_TRUE(ContainsNoCase("zz", "ZZ"));
  EXPECT_TRUE(ContainsNoCase("abcABcab", "CAB"));
  EXPECT_FALSE(ContainsNoCase("abc", "abd"));
}

TEST(SearchMatches, OverlappingMatchesAreDrawnFromThePreviousEnd) {
  // The matches are 1 to 3 and 2 to 4, so they share the character at 2.
  const std::vector<TRowPiece> pieces = SplitByMatches("xaaay", FindSearchMatches("xaaay", "aa"));
  // x | aa | a | y: the second match starts where the first ended.
  ASSERT_EQ(pieces.size(), 4u);
  // Each piece must start where the last one ended and must not be empty, so that no character is
  // drawn twice or left out.
  uint64_t at = 0;
  for (const TRowPiece& p : pieces) {
    EXPECT_EQ(p.start, at);
    EXPECT_GT(p.end, p.start);
    at = p.end;
  }
  EXPECT_EQ(at, 5u);
  EXPECT_TRUE(pieces[1].match);
  EXPECT_TRUE(pieces[2].match);
  EXPECT_EQ(pieces[2].start, 3u);
}

// The whole digits come from the integer and the decimals from the float. That is how -1234567890
// with -0.75 keeps all its digits, which a float alone could not hold. 3.256 gives 3.25, where
// rounding would give 3.26. Fractions below one hundredth, such as 0.009, leave just the integer.
TEST(ValueRows, ShowTwoTruncatedDecimalsAboveOneHundredth) {
  struct TCase {
    int32_t i;
    float f;
    const char* text;
  };
  const TCase cases[] = {
      {0, 0.5f, "0.50"}, {0, 0.009f, "0"},          {3, 3.256f, "3.25"},
      {-2, 0.004f, "-2"}, {-1234567890, -0.75f, "-1234567890.75"},
  };
  for (const TCase& c : cases) EXPECT_EQ(ValueRowNumber(c.i, c.f), c.text) << c.i << " " << c.f;
}

class ObjectListTest : public ::testing::Test {
 protected:
  TCorObjRef NewScene(const char* name) {
    TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, false);
    scene.SetName(TUtf8Buffer(name));
    return scene;
  }
  TCorvantineGame game;
};

TEST_F(ObjectListTest, TheFilterKeepsNamesContainingTheTextInAnyCase) {
  const std::vector<TCorObjRef> scenes = {NewScene("abcABcab"), NewScene("zz"), NewScene("other")};
  SearchableCorObjProvider provider;
  provider.SetFilterText(scenes, "");
  ASSERT_EQ(provider.GetCount(), 3u);
  // Matches has an entry for each row even when there is nothing to highlight.
  for (const auto& m : provider.Matches) EXPECT_TRUE(m.empty());
  provider.SetFilterText(scenes, "ab");
  ASSERT_EQ(provider.GetCount(), 1u);
  EXPECT_STREQ(provider.GetItemText(0), "abcABcab");
  EXPECT_EQ(Ranges(provider.Matches[0]), (std::vector<std::pair<uint64_t, uint64_t>>{{0, 2}, {6, 8}}));
  // The filter ignores case but the highlighting does not: zz stays in the list for ZZ, with no
  // range to mark.
  provider.SetFilterText(scenes, "ZZ");
  ASSERT_EQ(provider.GetCount(), 1u);
  EXPECT_STREQ(provider.GetItemText(0), "zz");
  EXPECT_TRUE(provider.Matches[0].empty());
}

TEST_F(ObjectListTest, OneSelectedRowAnnouncesItsObjectTwoAnEmptyReference) {
  const std::vector<TCorObjRef> scenes = {NewScene("hall"), NewScene("study")};
  auto* provider = new SearchableCorObjProvider;
  ListBox list(provider);
  provider->SetFilterText(scenes, "");
  std::vector<TCorObjRef> heard;
  // Added after the list was filled, so only the two toggles below are heard.
  provider->ObjectListeners.push_back([&heard](TCorObjRef r) { heard.push_back(r); });
  list.ToggleSelection(1, true);
  // Row 0 joins row 1 in the selection instead of replacing it. With two rows selected, listeners
  // get an empty reference, while GetSelectedObject still gives an object, here that of row 0.
  list.ToggleSelection(0, true);
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_TRUE(heard[0].Equals(scenes[1]));
  EXPECT_TRUE(heard[1].IsEmpty());
  EXPECT_TRUE(provider->GetSelectedObject().Equals(scenes[0]));
}

TEST_F(ObjectListTest, ValueRowsPreferTheirTextThenRandomThenTheNumber) {
  TCorObjRef v = game.CreateObject(T::Values, TCorObjRef(), -1, true);
  // The fields are set from the lowest priority to the highest and none is cleared again, so each
  // check shows the new field winning over those before it.
  v.SetInt(F::ValueInt, 3);
  v.SetFloat(F::ValueFloat, 3.256f);
  EXPECT_EQ(ValueRowText(v), "3.25");
  v.SetBool(F::ValueRandom, true);
  EXPECT_EQ(ValueRowText(v), "R");
  v.SetString(F::ValueString, u"text");
  EXPECT_EQ(ValueRowText(v), "text");
}

TEST(ErrorRows, ShowTheMessagesAndAnnounceTheFirstSelectedIndex) {
  // The error list is global, and messages left by another test would count as rows here.
  ClearLuaErrorList();
  auto* provider = new ExceptionsProvider;
  ListBox list(provider);
  EXPECT_EQ(provider->GetCount(), 0u);
  std::vector<int> heard;
  provider->IndexListeners.push_back([&heard](int i) { heard.push_back(i); });
  // An empty selection is not announced at all, and of several indices only the first is.
  provider->OnSelectionChanged({});
  EXPECT_TRUE(heard.empty());
  provider->OnSelectionChanged({2, 4});
  EXPECT_EQ(heard, std::vector<int>{2});
  // An index past the end gives an empty text.
  EXPECT_STREQ(provider->GetItemText(5), "");
}

// The engine's formatter writes a zero float as "0".
TEST(SoundRows, FollowTheirFormats) {
  TSoundRowValues v;
  v.file = "music.ogg";
  v.volume = 100;
  v.output = 50;
  v.positionS = 1.5f;
  v.lengthS = 12.25f;
  v.loop = true;
  EXPECT_EQ(SoundRowText(v), "music.ogg 100.00 50.00 1.5 12.2  loop  ");
  // The word for looping gives way to the one for a sound playing through, and the fade's numbers
  // follow it.
  v.loop = false;
  v.through = true;
  v.fading = true;
  v.fadeTarget = 0;
  v.fadeElapsedMs = 100;
  v.fadeDurationMs = 1000;
  v.fadeFactor = 0.5f;
  const std::string fading = SoundRowText(v);
  // Only the beginning of the row is compared; whatever comes after the fade factor is left open.
  EXPECT_EQ(fading.rfind("music.ogg 100.00 50.00 1.5 12.2  through 0 100/1000 0.5", 0), 0u) << fading;
}

TEST(SoundRows, BusesAndMixersAreIndentedThreeBlanksALevel) {
  soundengine::MixBus root;
  root.m_name = "root";
  auto* child = new soundengine::MixBus;
  child->m_name = "child";
  root.m_children.emplace_back(child);
  std::vector<soundengine::AudioBus*> buses;
  std::vector<int32_t> depths;
  // A bus is listed before its children, and the depth passed in is that of the root.
  FlattenBusTree(buses, depths, &root, 0);
  ASSERT_EQ(buses.size(), 2u);
  EXPECT_EQ(depths, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(BusRowText(*buses[0], depths[0]), "root 1.00 1.00 0 0");
  EXPECT_EQ(BusRowText(*buses[1], depths[1]), "   child 1.00 1.00 0 0");
  // Ten levels: the indentation is not bounded.
  EXPECT_EQ(BusRowText(root, 10).find("root"), 30u);

  soundengine::AudioMixer master;
  master.m_name = "Master";
  EXPECT_EQ(MixerRowText(master, 0), "Mixer: Master 1.00 0 0 0");
  // Two levels at three blanks each put six blanks before the word Mixer.
  EXPECT_EQ(MixerRowText(master, 2), "      Mixer: Master 1.00 0 0 0");
}

TEST(SoundRows, ARandomBusListsItsOwnInstances) {
  soundengine::RandomBus random;
  random.m_name = "random";
  random.m_children.emplace_back(new soundengine::MixBus);
  random.m_instances.emplace_back(new soundengine::MixBus);
  random.m_instances.emplace_back(new soundengine::MixBus);
  std::vector<soundengine::AudioBus*> buses;
  std::vector<int32_t> depths;
  FlattenBusTree(buses, depths, &random, 0);
  // The random bus itself and its two instances make three rows. Its one child is not listed,
  // which would have made four.
  ASSERT_EQ(buses.size(), 3u);
  EXPECT_EQ(buses[1], random.m_instances[0].get());
  EXPECT_EQ(depths, (std::vector<int32_t>{0, 1, 1}));
}

TEST(SoundRows, NoManagerGivesNoRows) {
  SoundDataProvider provider;
  provider.Refill(nullptr);
  EXPECT_EQ(provider.GetCount(), 0u);
}

}  // namespace
