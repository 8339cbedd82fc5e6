// The game registry's whole schema through every format: a new game saved as
// XML and as CBIN loads back to the same data, in one load and in the split
// load of game data (the first pass, then the rest).
#include <gtest/gtest.h>

#include <string>

#include "ProjectFilesTestSupport.h"
#include "data/TCorvantineObject.h"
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
