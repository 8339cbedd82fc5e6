// Tests of the savegame decoder: the text files it writes, the objects the
// game made while it ran, unreadable savegames, self-holding tables, and the
// player's -dec.
#include <gtest/gtest.h>

#include <string>

#include "PlayerProcess.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "files/TComposedFile.h"
#include "files/TUtf8Buffer.h"
#include "scene/savegames/SavegameTools.h"
#include "support/SavegameFile.h"

namespace {

TCorObjRef Make(TCorvantineGame& game, int table, const char* name) {
  TCorObjRef object = game.CreateObject(table, TCorObjRef(), -1, false);
  object.SetName(TUtf8Buffer(name));
  return object;
}

TCorObjRef Variable(TCorvantineGame& game, const char* name, int type, const char* value, bool global) {
  TCorObjRef v = Make(game, SchemaTable::ScriptVariables, name);
  v.SetInt(SchemaId::ScriptVariableValueType, type);
  v.SetString(SchemaId::ScriptVariableValue, MakeWideString(value));
  v.SetBool(SchemaId::ScriptVariableIsGlobalVar, global);
  return v;
}

class SavegameDecoderTest : public ::testing::Test {
 protected:
  void TearDown() override { UnmountAllContainers(); }

  std::string WriteSavegame(TCorvantineGame& game) {
    std::string path = m_folder + "/save001.sav";
    WString key;
    EXPECT_TRUE(WriteSavegameFile(game, MakeWideString(path.c_str()), key));
    UnmountAllContainers();
    return path;
  }

  TTempFolder m_temp{"corplayer-test"};
  const std::string m_folder = m_temp.Native();
};

TEST_F(SavegameDecoderTest, WritesConditionsValuesVariablesAndXml) {
  TCorvantineGame game;
  Make(game, SchemaTable::Conditions, "DoorOpen").SetBool(SchemaId::ConditionValue, true);
  Make(game, SchemaTable::Conditions, "AlarmOn").SetBool(SchemaId::ConditionValue, false);
  TCorObjRef gold = Make(game, SchemaTable::Values, "Gold");
  gold.SetString(SchemaId::ValueString, u"plenty");
  gold.SetInt(SchemaId::ValueInt, 5);
  Make(game, SchemaTable::Values, "Keys").SetFloat(SchemaId::ValueFloat, 3.0f);

  Variable(game, "zeta", 1, "9", true);
  Variable(game, "greeting", 4, "say \"hi\"", true);
  Variable(game, "local", 1, "1", false);
  TCorObjRef bag = Variable(game, "bag", 5, "", true);
  TCorObjRef inner = Variable(game, "a", 5, "", false);
  TCorObjRef leaf = Variable(game, "x", 4, "y", false);
  TCorObjRef count = Variable(game, "b", 1, "2", false);
  inner.SetLinks(SchemaId::ScriptVariableItems, {leaf}, false);
  bag.SetLinks(SchemaId::ScriptVariableItems, {count, inner}, false);

  std::string path = WriteSavegame(game);
  DecodeSavegame(MakeWideString(path.c_str()));

  // Savegames keep the names of their own objects only; conditions and
  // values are named by the game file.
  EXPECT_EQ(ReadText(path + ".cc.txt"), "=true\n=false\n\n\nValues\n\n=plenty\n=3\n");
  EXPECT_EQ(ReadText(path + ".lua"),
            // A nested table opens on its item's line.
            "bag=\n{\n  a=  {\n    x=\"y\"\n  }\n  b=2\n}\ngreeting=\"say \"hi\"\"\nzeta=9\n");
  std::string xml = ReadText(path + ".xml");
  EXPECT_NE(xml.find("<SaveGame version=\"203\">"), std::string::npos) << xml.substr(0, 200);
  EXPECT_NE(xml.find("ConditionValue=\"T\""), std::string::npos);
  EXPECT_NE(xml.find("name=\"greeting\""), std::string::npos);
}

// What the game made while it ran comes whole with the savegame: the
// decoder shows it in its own element of the text (the first), each object with its
// parent and whether it is temporary, and a value of its own among the
// values, under its name.
TEST_F(SavegameDecoderTest, ShowsTheObjectsTheGameMadeWhileItRan) {
  TCorvantineGame game;
  game.StartRunTime();
  TCorObjRef action = game.CreateObject(SchemaTable::Actions, game.GetGameObjectRef(), SchemaId::GameDialogAction, true);
  action.SetName(TUtf8Buffer("DialogAction"));
  TCorObjRef mood = Make(game, SchemaTable::Values, "Mood");
  mood.SetInt(SchemaId::ValueInt, 5);
  mood.SetTemporary(true);

  std::string path = WriteSavegame(game);
  DecodeSavegame(MakeWideString(path.c_str()));

  EXPECT_EQ(ReadText(path + ".cc.txt"), "\n\nValues\n\nMood=5\n");
  const std::string xml = ReadText(path + ".xml");
  const size_t part = xml.find("<RunTimeObjects>");
  ASSERT_NE(part, std::string::npos) << xml;
  const std::string made = xml.substr(part);
  EXPECT_NE(made.find("<Action name=\"DialogAction\" id=\"" + std::to_string(action.GetKey().objectId) +
                      "\" order=\"" + std::to_string(action.Get()->GetOrder()) +
                      "\" lastModified=\"-1\" parentId=\"1\" parentTableId=\"-1\" parentField=\"" +
                      std::to_string(SchemaId::GameDialogAction) + "\" temporary=\"0\""),
            std::string::npos)
      << made;
  EXPECT_NE(made.find("<Value name=\"Mood\" id=\"" + std::to_string(mood.GetKey().objectId)), std::string::npos);
  EXPECT_NE(made.find("parentId=\"-1\" parentTableId=\"-1\" parentField=\"-1\" temporary=\"1\" ValueInt=\"5\""),
            std::string::npos)
      << made;
  // Before the game element, as in the binary form.
  EXPECT_LT(xml.find("</RunTimeObjects>"), xml.find("<Game"));
}

TEST_F(SavegameDecoderTest, UnreadableSavegameGivesFilesWithoutObjects) {
  std::string path = m_folder + "/broken.sav";
  WriteText(path, "not a savegame");
  DecodeSavegame(MakeWideString(path.c_str()));
  EXPECT_EQ(ReadText(path + ".cc.txt"), "\n\nValues\n\n");
  EXPECT_EQ(ReadText(path + ".lua"), "");
}

TEST_F(SavegameDecoderTest, TableThatHoldsItselfIsNotFollowed) {
  TCorvantineGame game;
  TCorObjRef loop = Variable(game, "loop", 5, "", true);
  loop.SetLinks(SchemaId::ScriptVariableItems, {loop}, false);
  std::string path = WriteSavegame(game);
  DecodeSavegame(MakeWideString(path.c_str()));
  EXPECT_EQ(ReadText(path + ".lua"), "loop=\n{\n  loop=\n}\n");
}

TEST_F(SavegameDecoderTest, PlayerDecodesAndGoesOnLoading) {
  TPlayerSandbox sandbox;
  TCorvantineGame game;
  Make(game, SchemaTable::Conditions, "DoorOpen").SetBool(SchemaId::ConditionValue, true);
  std::string path = WriteSavegame(game);
  TPlayerRun run = sandbox.Run({"-dec", path});
  EXPECT_EQ(run.exitCode, 255);  // no game to load after decoding
  EXPECT_EQ(ReadText(path + ".cc.txt"), "=true\n\n\nValues\n\n");
  EXPECT_TRUE(PathExists(path + ".lua"));
  EXPECT_NE(ReadText(path + ".xml").find("<SaveGame version=\"203\">"), std::string::npos);
  EXPECT_NE(sandbox.ReadMessagesLog().find("Init failed, could not load game"), std::string::npos);
}

}  // namespace
