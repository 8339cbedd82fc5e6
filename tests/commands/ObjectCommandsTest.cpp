// Tests of the object commands (GetObject, GetTime, …) over a small game built
// in code.

#include "commands/ObjectCommands.h"

#include <thread>

#include "CommandTestSupport.h"

using namespace command_test;

namespace {

// Each test starts with one scene, Kitchen, holding one object, Door, so the paths and the key
// used below have something real to find.
class ObjectCommandsTest : public TCommandTest {
 protected:
  ObjectCommandsTest() {
    kitchen = Scene("Kitchen");
    door = Object(kitchen, "Door");
  }
  TCorObjRef kitchen, door;
};

TEST_F(ObjectCommandsTest, GetObject) {
  // The key is read from the live object rather than written down. It has the form
  // "(tableIndex,objectId)", for example "(3,7)", and is spliced into the Lua text between two raw
  // string pieces.
  const std::string key = "(" + std::to_string(door.GetKey().tableIndex) + "," +
                          std::to_string(door.GetKey().objectId) + ")";
  Expect(R"lua(
    assert(getObject("Scenes[Kitchen]") == Scenes.Kitchen)
    assert(getObject("Scenes[Kitchen].SceneObjects[Door]"):getName() == "Door")
    assert(getObject(")lua" + key + R"lua("):getName() == "Door")
    assert(getObject("Scenes[Kitchen]", true) == Scenes.Kitchen)
    assert(getObject("") == emptyObject)
  )lua");
  {
    // The block limits the capture to this one lookup. A path that finds nothing still succeeds
    // with emptyObject, and without a second argument it also leaves a warning.
    TLogCapture log(LOG_WARNING);
    Expect("assert(getObject('Scenes[Cellar]') == emptyObject)");
    EXPECT_NE(log.Text(), "");
  }
  {
    TLogCapture log(LOG_WARNING);
    // With false as second argument the same miss stays silent.
    Expect("assert(getObject('Scenes[Cellar]', false) == emptyObject)");
    EXPECT_EQ(log.Text(), "");
  }
  TLogCapture log;
  ExpectError("getObject()", "test:1: Invalid syntax for command getObject");
  EXPECT_TRUE(log.Contains("Command has too few arguments."));
  ExpectError("getObject(5)", "test:1: Invalid syntax for command getObject");
}

// The timer is the program's one: its first call is the first getTime of
// this test program, so every check of it lives in this one test.
TEST_F(ObjectCommandsTest, GetTime) {
  ASSERT_EQ(luaL_dostring(L, "return getTime()"), LUA_OK);
  // The first call starts the count, so the answer must be near zero; 50 ms is slack for a slow
  // machine.
  EXPECT_LE(lua_tointeger(L, -1), 50);
  lua_settop(L, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // The call with reset still returns the time run up to it, at least the 100 ms slept, and only
  // then counts from zero.
  ASSERT_EQ(luaL_dostring(L, "return getTime({flags=1, reset=true})"), LUA_OK);
  EXPECT_GE(lua_tointeger(L, -1), 100);
  lua_settop(L, 0);
  ASSERT_EQ(luaL_dostring(L, "return getTime({flags=1, r=false})"), LUA_OK);
  EXPECT_LT(lua_tointeger(L, -1), 100);  // counted from the reset
  lua_settop(L, 0);
  TLogCapture log;
  ExpectError("getTime(1)", "test:1: Invalid syntax for command getTime");
  EXPECT_TRUE(log.Contains("Command has more arguments than defined in command syntax."));
}

TEST_F(ObjectCommandsTest, Syntaxes) {
  const TArgSyntax* getObject = FindCommandSyntax(u"getObject");
  ASSERT_NE(getObject, nullptr);
  // The optional bool is the second type, while the mandatory count of 1 covers the string alone.
  // That is why getObject() fails above.
  EXPECT_EQ(getObject->GetArgumentTypes(), (std::vector<int32_t>{kArgString, kArgBool}));
  EXPECT_EQ(getObject->GetMandatoryCount(), 1);
  EXPECT_EQ(getObject->GetSinceVersion(), u"");
  EXPECT_EQ(getObject->GetDescription(), u"");
  EXPECT_EQ(getObject->GetExamples().size(), 2u);
  EXPECT_EQ(getObject->GetArgumentDocs()[1].name, u"logWarning");
  const TArgSyntax* getTime = FindCommandSyntax(u"getTime");
  ASSERT_NE(getTime, nullptr);
  // Flags are not arguments: the count is 0 although getTime accepts a flags table.
  EXPECT_EQ(getTime->GetArgumentCount(), 0);
  EXPECT_EQ(getTime->FindFlagByShortName(u"r")->longName, u"reset");
  EXPECT_EQ(getTime->FindFlagByShortName(u"r")->displayName, u"r/reset");
  EXPECT_EQ(getTime->GetDetails().substr(0, 22), u"Returns the number of ");
  // The trailing space belongs to the stored text, so trimming the details would fail here.
  EXPECT_EQ(getTime->GetDetails().back(), u' ');
  EXPECT_EQ(getTime->GetResultDocs()[0].text, u"Milli seconds");
}

}  // namespace
