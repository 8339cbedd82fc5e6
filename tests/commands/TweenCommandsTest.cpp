// Tests of the tween commands: the field kinds they drive, their options and
// the easing names they refuse.

#include "commands/TweenCommands.h"
#include "runtime/Tweens.h"

#include "CommandTestSupport.h"

using namespace command_test;

namespace {

class TweenCommandsTest : public TCommandTest {
 protected:
  TweenCommandsTest() {
    kitchen = Scene("Kitchen");
    door = Object(kitchen, "Door");
    SetLuaGlobalObject("door", door);
  }
  // Advances the game control's tweens by one frame.
  void Frame(float ms) { gameControl.Tweens().UpdateTweens(ms); }
  double Global(const char* code) {
    lua_settop(L, 0);
    EXPECT_EQ(luaL_dostring(L, (std::string("return ") + code).c_str()), LUA_OK) << lua_tostring(L, -1);
    const double value = lua_tonumber(L, -1);
    lua_settop(L, 0);
    return value;
  }
  TCorObjRef kitchen, door;
};

TEST_F(TweenCommandsTest, FieldKindsOfTheFixture) {
  EXPECT_EQ(door.GetFieldKind(F::ObjectDirection), FK_INT);
  EXPECT_EQ(door.GetFieldKind(F::ObjectRotation), FK_FLOAT);
  EXPECT_EQ(door.GetFieldKind(F::ObjectPosition), FK_POINT);
  EXPECT_EQ(game.GetGameObjectRef().GetFieldKind(F::GameDescription), FK_STRING);
}

TEST_F(TweenCommandsTest, StartTweenDrivesALuaGlobal) {
  Expect("q = 0 startTween('q', 0, 100, 1000, easeLinearIn)");
  Frame(250);
  EXPECT_DOUBLE_EQ(Global("q"), 25);
  // A second tween of the variable replaces the first, which stops where it was.
  Expect("startTween('q', 0, 10, 100, easeLinearIn)");
  EXPECT_EQ(gameControl.Tweens().GetLuaGlobalTweens().size(), 1u);
  Frame(50);
  EXPECT_DOUBLE_EQ(Global("q"), 5);
  Frame(50);
  EXPECT_DOUBLE_EQ(Global("q"), 10);
  EXPECT_TRUE(gameControl.Tweens().GetLuaGlobalTweens().empty());
  Frame(50);
  EXPECT_DOUBLE_EQ(Global("q"), 10);
}

TEST_F(TweenCommandsTest, StartTweenOptions) {
  // A dotted name is assigned through "%s = %f"; the on-finish text is kept
  // with the command only.
  Expect("t = {v = 0} startTween('t.v', 0, 1, 1000, easeLinearIn, false, false, 'print(1)')");
  Frame(500);
  EXPECT_DOUBLE_EQ(Global("t.v"), 0.5);
  Frame(500);
  EXPECT_DOUBLE_EQ(Global("t.v"), 1);
  // Repeat with reverse repeat: never finished, running back.
  Expect("startTween('p', 0, 10, 100, easeLinearIn, true, true)");
  Frame(100);
  Frame(50);
  EXPECT_DOUBLE_EQ(Global("p"), 5);
  EXPECT_EQ(gameControl.Tweens().GetLuaGlobalTweens().size(), 1u);
  // A duration of 0 runs as 1 ms.
  Expect("startTween('z', 0, 3, 0, easeLinearIn)");
  Frame(16);
  EXPECT_DOUBLE_EQ(Global("z"), 3);
}

TEST_F(TweenCommandsTest, UnsupportedEasing) {
  const struct {
    const char* easing;
    const char* warning;
  } cases[] = {{"33", "Unsupported property '33'."}, {"-1", "Unsupported property '-1'."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.easing);
    TLogCapture log;
    ExpectError(std::string("startTween('q', 0, 1, 10, ") + c.easing + ")",
                "test:1: Failed to execute command startTween");
    EXPECT_TRUE(log.Contains(c.warning));
    ExpectError(std::string("startObjectTween(door, CObjectDirection, 0, 1, 10, ") + c.easing + ")",
                "test:1: Failed to execute command startObjectTween");
    EXPECT_EQ(log.Count(c.warning), 2);
  }
  EXPECT_TRUE(gameControl.Tweens().GetLuaGlobalTweens().empty());
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());
  Expect("startTween('q', 0, 1, 10, 32) startTween('r', 0, 1, 10, 0)");
}

TEST_F(TweenCommandsTest, StartObjectTween) {
  door.SetPoint(F::ObjectPosition, TPoint(0, 7));
  Expect("startObjectTween(door, CObjectPosition, {x=0, y=0}, {x=100, y=0}, 1000, easeLinearIn)");
  Frame(250);
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(25, 0));
  Frame(750);
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(100, 0));
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());

  // Int fields are written truncated toward zero; a path names the target.
  Expect("startObjectTween('Scenes[Kitchen].SceneObjects[Door]', CObjectDirection, 0, -3, 4, easeLinearIn)");
  Frame(2);
  EXPECT_EQ(door.GetInt(F::ObjectDirection), -1);
  Frame(2);
  EXPECT_EQ(door.GetInt(F::ObjectDirection), -3);

  Expect("startObjectTween(door, CObjectRotation, 1, 2, 10, easeLinearIn)");
  Frame(5);
  EXPECT_FLOAT_EQ(door.GetFloat(F::ObjectRotation), 1.5f);

  // A point from with a number to ends at (0, 0); a string from counts as 0.
  Expect("startObjectTween(door, CObjectPosition, {x=10, y=20}, 5, 10, easeLinearIn)");
  Frame(10);
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(0, 0));
  Expect("startObjectTween(door, CObjectDirection, 'x', 8, 10, easeLinearIn)");
  Frame(5);
  EXPECT_EQ(door.GetInt(F::ObjectDirection), 4);
  Frame(5);

  // A string field is dropped at its first frame without a write.
  TCorObjRef gameObject = game.GetGameObjectRef();
  gameObject.SetString(F::GameDescription, u"Tür");
  Expect("startObjectTween(game, CGameDescription, 0, 1, 10, easeLinearIn)");
  EXPECT_EQ(gameControl.Tweens().GetObjectTweens().size(), 1u);
  Frame(1);
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());
  EXPECT_EQ(gameObject.GetStringW(F::GameDescription), u"Tür");

  // An empty target starts nothing and succeeds.
  Expect("startObjectTween(emptyObject, CObjectDirection, 0, 1, 10, easeLinearIn)");
  Expect("startObjectTween('', CObjectDirection, 0, 1, 10, easeLinearIn)");
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());
}

// A from or to table whose metamethod raises, read as a script would read
// it: the script gets that error (not the command's syntax error), no tween
// starts and the field keeps its value. A table whose metatable answers the
// coordinates is a point like any other.
TEST_F(TweenCommandsTest, AFromOrToTableWhoseMetamethodRaisesGivesItsError) {
  Expect(R"lua(
    -- Raises for every key it is asked for.
    function raising(fields)
      return setmetatable(fields or {}, {__index = function(t, k) error('p raised', 0) end})
    end
    -- Raises for one key only and answers nil for the others.
    function raisingAt(key, fields)
      return setmetatable(fields or {}, {__index = function(t, k) if k == key then error('no ' .. tostring(k), 0) end end})
    end
  )lua");
  const struct {
    const char* call;
    const char* error;
  } cases[] = {
      {"startObjectTween(door, CObjectPosition, raising(), {x = 90, y = 90}, 100, 17)", "p raised"},
      {"startObjectTween(door, CObjectPosition, {x = 0, y = 0}, raising(), 100, 17)", "p raised"},
      {"startObjectTween(door, CObjectPosition, raising({x = 1}), {x = 90, y = 90}, 100, 17)", "p raised"},
      {"startObjectTween(door, CObjectPosition, raisingAt('y', {x = 1}), {x = 90, y = 90}, 100, 17)", "no y"},
      {"startObjectTween(door, CObjectPosition, {x = 0, y = 0}, raisingAt('x'), 100, 17)", "no x"},
      {"startObjectTween(door, CObjectPosition, raisingAt('width', {x = 1, y = 2}), {x = 9, y = 9}, 100, 17)",
       "no width"},
      {"startObjectTween(door, CObjectPosition, raisingAt('path'), {x = 9, y = 9}, 100, 17)", "no path"},
      {"startObjectTween(door, CObjectPosition, raisingAt('text'), {x = 9, y = 9}, 100, 17)", "no text"},
      {"startObjectTween(door, CObjectDirection, 0, raisingAt(1), 100, 17)", "no 1"},
      {"startObjectTween(door, CObjectDirection, {raising()}, 5, 100, 17)", "p raised"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.call);
    door.SetPoint(F::ObjectPosition, TPoint(7, 8));
    door.SetInt(F::ObjectDirection, 3);
    TLogCapture log;
    ExpectError(c.call, c.error);
    EXPECT_FALSE(log.Contains("Wrong argument type")) << log.Text();
    EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());
    Frame(100);
    EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(7, 8));
    EXPECT_EQ(door.GetInt(F::ObjectDirection), 3);
  }

  // A point answered through its metatable (a class of points, say).
  door.SetPoint(F::ObjectPosition, TPoint(7, 8));
  Expect("startObjectTween(door, CObjectPosition, setmetatable({}, {__index = {x = 10, y = 20}}), "
         "setmetatable({}, {__index = function(t, k) return k == 'x' and 30 or k == 'y' and 40 or nil end}), 100, 17)");
  Frame(100);
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(30, 40));
  // A syntax error afterwards is one again.
  TLogCapture log;
  ExpectError("startObjectTween(door, CObjectPosition, print, {x = 1, y = 1}, 100, 17)",
              "test:1: Invalid syntax for command startObjectTween");
  EXPECT_TRUE(log.Contains("Wrong argument type for Argument #3 (expected variant)")) << log.Text();
}

TEST_F(TweenCommandsTest, OneTweenPerObjectField) {
  TCorObjRef window = Object(kitchen, "Window");
  SetLuaGlobalObject("window", window);
  Expect(R"lua(
    startObjectTween(door, CObjectDirection, 0, 100, 100, easeLinearIn)
    startObjectTween(door, CObjectVisibility, 0, 100, 100, easeLinearIn)
    startObjectTween(window, CObjectDirection, 0, 100, 100, easeLinearIn)
    startObjectTween(door, CObjectDirection, 50, 60, 100, easeLinearIn, true)
  )lua");
  ASSERT_EQ(gameControl.Tweens().GetObjectTweens().size(), 3u);
  Frame(100);
  EXPECT_EQ(door.GetInt(F::ObjectDirection), 60);
  EXPECT_EQ(door.GetInt(F::ObjectVisibility), 100);
  EXPECT_EQ(window.GetInt(F::ObjectDirection), 100);
  // The looping one stays; a tween whose object leaves the data ends.
  ASSERT_EQ(gameControl.Tweens().GetObjectTweens().size(), 1u);
  Frame(50);
  EXPECT_EQ(door.GetInt(F::ObjectDirection), 55);
  game.RemoveObjectRef(door);
  Frame(50);
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());
}

TEST_F(TweenCommandsTest, ObjectToMethod) {
  door.SetInt(F::ObjectDirection, 0);
  door.SetPoint(F::ObjectPosition, TPoint(10, 10));
  Expect("door:to(500, {Direction = 10.7, CObjectPosition = {x = 20, y = 0}, ObjectRotation = '2'}, easeLinearIn)");
  EXPECT_EQ(gameControl.Tweens().GetObjectTweens().size(), 3u);
  Frame(250);
  EXPECT_EQ(door.GetInt(F::ObjectDirection), 5);
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(15, 5));
  Frame(250);
  EXPECT_EQ(door.GetInt(F::ObjectDirection), 10);
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(20, 0));
  EXPECT_FLOAT_EQ(door.GetFloat(F::ObjectRotation), 2.0f);
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());

  // A point whose metamethod raises: its error, and no tween for it.
  ExpectError("door:to(500, {CObjectPosition = setmetatable({}, {__index = function() error('no x', 0) end})})",
              "no x");
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());

  // Easing 99 and a missing easing use LinearInOut; 0 is BackIn.
  const struct {
    const char* call;
    TEasingFunction easing;
  } easings[] = {
      {"door:to(10, {Direction = 1}, 99)", GetEasingFunction(eLinearInOut)},
      {"door:to(10, {Direction = 1})", GetEasingFunction(eLinearInOut)},
      {"door:to(10, {Direction = 1}, 0, true, true)", GetEasingFunction(eBackIn)},
      {"door:to(10, {Direction = 1}, 32)", GetEasingFunction(eSineInOut)},
  };
  for (const auto& c : easings) {
    Expect(c.call);
    ASSERT_EQ(gameControl.Tweens().GetObjectTweens().size(), 1u) << c.call;
    EXPECT_EQ(gameControl.Tweens().GetObjectTweens()[0].x.easing, c.easing) << c.call;
  }
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens()[0].x.loop == false);
  Expect("door:to(10, {Direction = 1}, 0, true, 1)");
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens()[0].x.loop);
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens()[0].x.pingPong);
}

TEST_F(TweenCommandsTest, ObjectToRejections) {
  TLogCapture log;
  Expect("door:to(10, {Direction = 'x', Position = {x = 1}})");
  EXPECT_EQ(log.Count("CorObjTo: An option has not the format string=integer/string=point"), 2);
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());
  // Targets that do not suit their field are skipped silently.
  Expect("door:to(10, {Direction = {x = 1, y = 2}, Position = 5, Model = 3})");
  EXPECT_TRUE(gameControl.Tweens().GetObjectTweens().empty());

  ExpectError("emptyObject:to(10, {Direction = 1})", "test:1: CorObjTo: object is empty");
  ExpectError("door:to(10, {NoSuchField = 1})", "test:1: CorObjTo: field NoSuchField not found");
  // A number key is turned into text without breaking the walk.
  ExpectError("door:to(10, {[12] = 1})", "test:1: CorObjTo: field 12 not found");
  // The entries before the unknown one stay started.
  // The entries before the unknown one (in the table's traversal order) stay
  // started.
  ASSERT_EQ(luaL_dostring(L, R"lua(
    local fields = {Direction = 3, Rotation = 1, Position = {x = 1, y = 1}, Offset = {x = 2, y = 2},
                    Scale = 2, ScaleX = 2, ScaleY = 2, Unknown = 2, Visibility = 50}
    local before = 0
    for name in pairs(fields) do
      if name == "Unknown" then break end
      before = before + 1
    end
    local ok, message = pcall(door.to, door, 10, fields)
    assert(not ok and message == "CorObjTo: field Unknown not found", message)
    return before
  )lua"),
            LUA_OK)
      << lua_tostring(L, -1);
  EXPECT_EQ(gameControl.Tweens().GetObjectTweens().size(), (size_t)lua_tointeger(L, -1));
  lua_settop(L, 0);
  EXPECT_FALSE(Run("door:to(10.5, {})"));  // a duration must be an integer
  EXPECT_FALSE(Run("door:to(10, 5)"));
  EXPECT_FALSE(Run("door.to(5, 10, {})"));
  EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(TweenCommandsTest, Syntaxes) {
  const TArgSyntax* startTween = FindCommandSyntax(u"startTween");
  ASSERT_NE(startTween, nullptr);
  EXPECT_EQ(startTween->GetArgumentTypes(), (std::vector<int32_t>{kArgString, kArgFloat, kArgFloat, kArgFloat,
                                                                  kArgInt, kArgBool, kArgBool, kArgString}));
  EXPECT_EQ(startTween->GetMandatoryCount(), 5);
  EXPECT_EQ(startTween->GetSinceVersion(), u"4.0");
  EXPECT_EQ(startTween->GetDescription(), u"Start tween on lua variable, easing functions: ");
  EXPECT_EQ(startTween->GetArgumentDocs().size(), 8u);
  const TArgSyntax* startObjectTween = FindCommandSyntax(u"startObjectTween");
  ASSERT_NE(startObjectTween, nullptr);
  EXPECT_EQ(startObjectTween->GetArgumentTypes(),
            (std::vector<int32_t>{kArgObject, kArgInt, kArgVariant, kArgVariant, kArgFloat, kArgInt, kArgBool,
                                  kArgBool}));
  EXPECT_EQ(startObjectTween->GetMandatoryCount(), 6);
  EXPECT_EQ(startObjectTween->GetArgumentDocs()[1].text, u"target field, supports int, float, point");
}

}  // namespace
