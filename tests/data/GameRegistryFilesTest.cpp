// The game registry's whole schema through every format: a new game saved as
// XML and as CBIN loads back to the same data, in one load and in the split
// load of game data (the first pass, then the rest).
#include <gtest/gtest.h>

#include <string>

#include "ProjectFilesTestSupport.h"
#include "data/TCorvantineObject.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"

using namespace projtest;

TEST(GameRegistryFilesTest, ANewGameRoundTripsThroughXmlAndCbin) {
  TCorvantineGame source;
  ASSERT_TRUE(source.ResetToNewGame());
  // A load names the game object with the empty name.
  TCorvantineObject* game = source.GetGameObject();
  game->SetLoadedHeader(1, 1, game->GetLastModified(), TUtf8Buffer());
  const std::string expected = WStringToUtf8(source.SaveToString());
  ASSERT_FALSE(expected.empty());
  TTempFolder dir;
  for (const char* name : {"game.xml", "game.ceb"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(source.SaveToFile(dir.Path(name), nullptr));
    TCorvantineGame whole;
    ASSERT_TRUE(
        whole.LoadFile(dir.Path(name), WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr, nullptr));
    EXPECT_EQ(WStringToUtf8(whole.SaveToString()), expected);
    TCorvantineGame split;
    ASSERT_TRUE(split.LoadFile(dir.Path(name), WString(), TDataFileKind::Project, TLoadPass::First, nullptr, nullptr,
                               nullptr));
    ASSERT_TRUE(
        split.LoadFile(dir.Path(name), WString(), TDataFileKind::Project, TLoadPass::Rest, nullptr, nullptr, nullptr));
    EXPECT_EQ(WStringToUtf8(split.SaveToString()), expected);
  }
}

// The player picks the walk, talk and stand animation nearest a direction
// from lists in the order of their directions; both forms of the file keep
// them so, however the animations were made.
TEST(GameRegistryFilesTest, SavingPutsOutfitListsInTheOrderOfTheirDirections) {
  namespace F = SchemaId;
  namespace T = SchemaTable;
  TTempFolder dir;
  for (const char* name : {"game.xml", "game.ceb"}) {
    SCOPED_TRACE(name);
    TCorvantineGame source;
    ASSERT_TRUE(source.ResetToNewGame());
    // A new character's outfit has its walk animations made as front, back,
    // left, right.
    TCorObjRef character = source.CreateObject(T::Characters, source.GetGameObjectRef(), F::GameCharacterLinks, true);
    const TCorObjRef outfit = character.GetLink(F::CharacterCurrentOutfit);
    ASSERT_TRUE(source.SaveToFile(dir.Path(name), nullptr));
    TCorvantineGame loaded;
    ASSERT_TRUE(
        loaded.LoadFile(dir.Path(name), WString(), TDataFileKind::Project, TLoadPass::All, nullptr, nullptr, nullptr));
    const TCorObjRef again(loaded.FindObject(outfit.GetKey()));
    ASSERT_FALSE(again.IsEmpty());
    std::vector<TCorObjRef> walks;
    again.GetLinks(F::OutfitWalkAnimations, TLinkOrder::ByOrder, walks);
    std::string directions;
    for (const TCorObjRef& walk : walks) directions += std::to_string(walk.GetInt(F::AnimationDirection)) + " ";
    EXPECT_EQ(directions, "0 90 180 270 ");
  }
}
