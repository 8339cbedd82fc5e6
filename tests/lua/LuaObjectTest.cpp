// Tests of game objects as Lua values: one value per object, fields by name,
// the rules of setting values, the engine tables.

#include "lua/objects/LuaObject.h"

#include "LuaTestSupport.h"
#include "lua/objects/LuaObjectTypes.h"

using namespace lua_test;

namespace {

// Each test starts from the same small game: a scene named Kitchen that holds Door and then
// Window, in that order. Kitchen and Door are also Lua globals. Window is not, so scripts reach it
// only through the scene's links.
class LuaObjectTest : public TLuaTest {
 protected:
  // The tests write Kitchen's key out as literals, "(4,12)" and index 13 of Scenes, so the scene's
  // id must be exact and not just whatever the game hands out next.
  LuaObjectTest() {
    // Object 12 of table 4, named Kitchen.
    while (true) {
      // A scene is made in each round until one gets id 12. The earlier ones are renamed to
      // Filler, so the name Kitchen stays unique and a lookup such as Scenes.Kitchen can only find
      // the last.
      kitchen = Scene("Kitchen");
      if (kitchen.GetKey().objectId >= 12) break;
      kitchen.SetName(TUtf8Buffer("Filler"));
    }
    door = game.CreateObject(T::Objects, kitchen, F::SceneObjects, false);
    door.SetName(TUtf8Buffer("Door"));
    window = game.CreateObject(T::Objects, kitchen, F::SceneObjects, false);
    window.SetName(TUtf8Buffer("Window"));
    SetLuaGlobalObject("kitchen", kitchen);
    SetLuaGlobalObject("door", door);
  }
  TCorObjRef kitchen, door, window;
};

// Identity matters because scripts compare objects and use them as table keys: pushing the same
// object twice must give the very same Lua value, not two equal ones.
TEST_F(LuaObjectTest, OneValuePerObject) {
  PushObjectRef(L, kitchen);
  PushObjectRef(L, kitchen);
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  // A null object is pushed as the value that the global emptyObject holds, so scripts can compare
  // with it directly.
  PushObject(L, nullptr);
  lua_getglobal(L, "emptyObject");
  EXPECT_TRUE(lua_rawequal(L, -1, -2));
  // Drops the four values pushed above, so the script starts with an empty stack.
  lua_settop(L, 0);
  Expect(R"lua(
    assert(tostring(kitchen) == "Kitchen (4,12)" and tostring(emptyObject) == "---Empty---")
    assert(rawequal(kitchen, Scenes.Kitchen))
    assert(kitchen.id == 12 and kitchen.tableId == 4 and not kitchen.empty)
    assert(emptyObject.id == -1 and emptyObject.empty)
    assert(kitchen.getName == kitchen.getName and kitchen:getName() == "Kitchen")
    assert(door.parent == kitchen and door.parentField == CSceneObjects)
    local public = getmetatable(kitchen)
    local blank = public.__call()
    assert(blank:isEmpty() and tostring(blank) == "---Empty---")
  )lua");
  ExpectError("return emptyObject.name", "error: object is empty");
  // Plain getmetatable hands scripts a public table, while debug.getmetatable reaches the real
  // one. The two must differ, or a script could change the metamethods that all objects share.
  Expect("assert(getmetatable(kitchen) ~= debug.getmetatable(kitchen))");
  // Lua calls an equality metamethod only for two tables or two full userdata. Comparing an object
  // with a sprite therefore gets as far as the type check and raises an error instead of giving
  // false.
  ExpectError("return kitchen == kitchen:getSprite(CSceneSprite)", "Corvantine.TCorvantineObject expected");
}

// One field answers to several spellings: with the table prefix (ObjectIsItem), without it
// (IsItem), as the constant's name (CObjectIsItem), or as T and the field number, T222 being
// CObjectDirection.
TEST_F(LuaObjectTest, FieldsByName) {
  Expect(R"lua(
    door.ObjectIsItem = true
    assert(door.ObjectIsItem == true and door.IsItem == true and door.CObjectIsItem == true)
    door.Direction = 3
    assert(door:getInt(CObjectDirection) == 3 and door.T222 == 3)
    door.Position = {x = 5, y = 6}
    assert(door.Position.x == 5 and door.Position.y == 6)
    door.Rotation = 1.5
    assert(door.Rotation == 1.5)
  )lua");
  TLogCapture log;
  // An unknown name raises no error in either direction: the read gives nil and the write is
  // dropped. Each logs its own line, hence the count of 2 below.
  Expect("assert(kitchen.NoSuchField == nil) kitchen.NoSuchField = 5");
  EXPECT_TRUE(log.Contains("Unknown data-field \"NoSuchField\" for object (4,12) Kitchen."));
  EXPECT_EQ(log.Count("Unknown data-field"), 2);
}

TEST_F(LuaObjectTest, SetValueRules) {
  // Conversions follow Lua where they can: 0 counts as true for a bool field. Numbers lose their
  // fraction toward zero, so -2.7 becomes -2 and not -3, and nil leaves the old value. The string
  // "(-1,-1)" stands for no object. The sprite is also written back from its own field, which must
  // not lose its contents.
  Expect(R"lua(
    door:setValue(CObjectIsItem, 0)
    assert(door.IsItem == true)
    door:setValue(CObjectDirection, 2.7)
    assert(door.Direction == 2)
    door:setValue(CObjectDirection, -2.7)
    assert(door.Direction == -2)
    door:setValue(CObjectDirection, nil)
    assert(door.Direction == -2)
    door:setValue(CObjectModel, "Models/a//b.obj")
    assert(door:getPath(CObjectModel) == "Models/a/b.obj")
    door:setValue(CObjectPolygon, {{x = 1, y = 2}, {x = 3, y = 4}})
    assert(door.Polygon[2].x == 3)
    door:setValue(CObjectCondition, "(-1,-1)")
    assert(door.Condition:isEmpty())
    kitchen:setValue(CSceneSprite, {path = "Images/k.png", position = {x = 1, y = 2}})
    kitchen:setValue(CSceneSprite, kitchen:getSprite(CSceneSprite))
    assert(kitchen:getSprite(CSceneSprite) ~= nil)
    kitchen:setValue(CSceneSavegameAreas, {{x = 1, y = 2, width = 3, height = 4}})
    assert(kitchen.SavegameAreas[1].width == 3)
  )lua");
  // The engine side holds the path with backslashes though the script wrote slashes. It is read
  // after the sprite was stored onto itself, so it also shows that the path survived that.
  EXPECT_EQ(WStringToUtf8(kitchen.GetSprite(F::SceneSprite).GetPath()), "Images\\k.png");
  ExpectError("door:setValue('x', 1)",
              "call to setValue on object Door (eObjects," + std::to_string(door.GetKey().objectId) +
                  ") failed, first argument is not a number.\n");
  TCorObjRef animation = game.CreateObject(T::Animations, TCorObjRef(), -1, false);
  animation.SetName(TUtf8Buffer("Walk"));
  SetLuaGlobalObject("walk", animation);
  ExpectError("walk:setValue(CAnimationPauses, {1, 2, 3})",
              "call to setValue on object Walk (eAnimations," + std::to_string(animation.GetKey().objectId) +
                  ") failed\n");
  // With no object there is no name or key to report, so the message has its own form.
  ExpectError("emptyObject:setValue(1, 1)", "call to setValue on object failed, invalid object.\n");
  TLogCapture log;
  // A path that resolves to nothing fails the call and also logs which name was missing in which
  // table.
  ExpectError("door:setValue(CObjectCondition, 'Conditions[Nowhere]')", "failed\n");
  EXPECT_TRUE(log.Contains("Can't find object \"Nowhere\" in table \"Conditions\"."));
}

// A value whose metamethod raises while it is read: setValue and the field
// set by name give the script that error and store nothing, for every kind
// read from a table.
TEST_F(LuaObjectTest, AValueWhoseMetamethodRaisesGivesItsErrorAndChangesNothing) {
  // Known values come first, so that a partial write would show. The __index of raising() runs
  // only for absent keys: raising({x = 9}) yields 9 for x and raises "no y" at y. Level 0 keeps
  // Lua from putting a script position before the message.
  Expect(R"lua(
    door:setValue(CObjectPosition, {x = 3, y = 4})
    kitchen:setValue(CSceneScrollableArea, {x = 1, y = 2, width = 3, height = 4})
    door:setValue(CObjectPolygon, {{x = 1, y = 2}})
    kitchen:setValue(CSceneSavegameAreas, {{x = 1, y = 2, width = 3, height = 4}})
    kitchen:setValue(CSceneSprite, {path = "Images/k.png", position = {x = 5, y = 6}})
    function raising(fields)
      return setmetatable(fields or {}, {__index = function(t, k) error("no " .. tostring(k), 0) end})
    end
  )lua");
  struct TCase {
    const char* code;
    const char* error;
  };
  // The failure comes at different depths: at the first key, after good ones, in the second
  // element of a list, and in a sprite's nested position once its path has been read. A setter
  // that stored as it read would leave a 9, a 7 or x.png behind.
  const TCase cases[] = {
      {"door:setValue(CObjectPosition, raising({x = 9}))", "no y"},
      {"door.ObjectPosition = raising()", "no x"},
      {"door.Position = raising({x = 9})", "no y"},
      {"kitchen:setValue(CSceneScrollableArea, raising({x = 9, y = 9}))", "no width"},
      {"door:setValue(CObjectPolygon, {{x = 7, y = 7}, raising()})", "no x"},
      {"door:setValue(CObjectPolygon, raising())", "no 1"},
      {"kitchen:setValue(CSceneSavegameAreas, {raising({x = 9, y = 9, width = 9})})", "no height"},
      {"kitchen:setValue(CSceneSprite, raising())", "no path"},
      {"kitchen:setValue(CSceneSprite, {path = 'Images/x.png', position = raising({x = 9})})", "no y"},
      {"kitchen.Sprite = {path = 'Images/x.png', position = raising()}", "no x"},
  };
  for (const TCase& c : cases) {
    ExpectError(c.code, c.error);
    // Compared whole, so a prefix or a wrapping message around the script's error would fail here.
    EXPECT_EQ(error(), c.error) << c.code << ": the metamethod's own error value";
  }
  // Checked once after all the cases, since none of them may have changed anything: the position
  // is still (3, 4), not (9, 4).
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(3, 4));
  EXPECT_EQ(kitchen.GetRect(F::SceneScrollableArea), TRect(1, 2, 3, 4));
  std::vector<TPoint> polygon;
  door.GetPoints(F::ObjectPolygon, polygon);
  EXPECT_EQ(polygon, std::vector<TPoint>{TPoint(1, 2)});
  std::vector<TRect> areas;
  kitchen.GetRects(F::SceneSavegameAreas, areas);
  EXPECT_EQ(areas, std::vector<TRect>{TRect(1, 2, 3, 4)});
  EXPECT_EQ(WStringToUtf8(kitchen.GetSprite(F::SceneSprite).GetPath()), "Images\\k.png");
  EXPECT_EQ(kitchen.GetSprite(F::SceneSprite).GetPosition(), TPoint(5, 6));
  // A missing key still reads as before: no error.
  Expect("door:setValue(CObjectPosition, {x = 8})");
}

TEST_F(LuaObjectTest, EngineTables) {
  TLogCapture log;
  // Indexes start at 1, so object id 12 is Scenes[13]. An index out of range gives nil, but an
  // unknown name gives the empty object. The count is read as the key __len; the # operator gives
  // 0.
  Expect(R"lua(
    assert(Scenes.__len == 13 and #Scenes == 0)
    assert(Scenes[0] == nil and Scenes[14] == nil)
    assert(Scenes[0/0] == nil and Scenes[1e30] == nil and Scenes[-1e30] == nil)
    assert(Scenes[13] == kitchen)
    assert(Scenes.Cellar:isEmpty())
    assert(Objects.Door == door)
  )lua");
  EXPECT_TRUE(log.Contains("Index out of bounds 0"));
  EXPECT_TRUE(log.Contains("Index out of bounds 14"));
  // 1e30 does not fit an int and is held to the largest one, as -1e30 is to the smallest, before
  // the range check reports it.
  EXPECT_TRUE(log.Contains("Index out of bounds 2147483647"));
  EXPECT_TRUE(log.Contains("Index out of bounds -2147483648"));
}

TEST_F(LuaObjectTest, LinkTablesAreCachedAndNamed) {
  // As long as the list does not change, getLinks and the field name give the same table, whose
  // entries can be read by position or by the target's name.
  Expect(R"lua(
    local a = kitchen:getLinks(CSceneObjects)
    assert(a == kitchen:getLinks(CSceneObjects) and a == kitchen.Objects)
    assert(#a == 2 and a[1] == door and a.Window == a[2] and a.Nothing == nil)
  )lua");
  // A list that does not own its targets, changed from Lua: a new array.
  std::vector<TCorObjRef> sprites;
  // Two targets are named Open on purpose: index 0 and index 2 differ only in their id.
  for (const char* name : {"Open", "Closed", "Open"}) {
    sprites.push_back(game.CreateObject(T::Actions, TCorObjRef(), -1, false));
    sprites.back().SetName(TUtf8Buffer(name));
  }
  SetLuaGlobalObject("closed", sprites[1]);
  door.SetLinks(F::ObjectActions, {sprites[0], sprites[1]}, false);
  // The table fetched before the change keeps its old entries, while the next getLinks builds a
  // new one. The global staleOpen holds the old table for the check after the collection.
  Expect(R"lua(
    local a = door:getLinks(CObjectActions)
    assert(a.Closed == closed and a == door.Actions)
    door:setValue(CObjectActions, {"Actions[Closed]"})
    local b = door:getLinks(CObjectActions)
    assert(b ~= a and #b == 1 and b.Closed == closed and b.Open == nil)
    assert(a.Open ~= nil and a.Closed == closed)  -- a stale copy stays usable
    staleOpen = a
  )lua");
  // Two targets of one name: the first wins.
  door.SetLinks(F::ObjectActions, {sprites[2], sprites[1], sprites[0]}, false);
  // This also shows that SetLinks from C++ replaces the cached table: the one cached before had no
  // Open entry at all.
  Expect("assert(door.Actions.Open.id == " + std::to_string(sprites[2].GetKey().objectId) + ")");
  ReleaseCachedLinkTables(door.GetKey(), 999);  // a field never cached: nothing happens
  EXPECT_NE(FindCachedLinkTable(door.GetKey(), F::ObjectActions), 0);
  // An empty key with field -1 is not tied to one object: door's entry goes too, and 0 means that
  // nothing is cached.
  ReleaseCachedLinkTables(TObjectKey(), -1);
  EXPECT_EQ(FindCachedLinkTable(door.GetKey(), F::ObjectActions), 0);
  // With the cache emptied, only the global keeps the old table alive. It must outlive the
  // collection, and door.Actions must be built afresh.
  lua_gc(L, LUA_GCCOLLECT);
  Expect("assert(staleOpen.Closed == closed and door.Actions.Closed == closed)");
}

TEST_F(LuaObjectTest, MethodsWithoutNumbersGiveNothing) {
  // Unlike setValue, the getters answer a missing or non-numeric field with nil and raise nothing.
  // A path for getObject starts with a dot and is followed from the object it is called on.
  Expect(R"lua(
    assert(door:getInt("x") == nil and door:getInt() == nil)
    assert(door:getLink(CObjectCondition):isEmpty())
    assert(door:getObject(".Nothing") == emptyObject)
    local id = door:getId() assert(id.tableId == 6 and id.id == door.id)
    assert(kitchen:getObject(".Objects[Door]") == door)
  )lua");
  TLogCapture log;
  Expect("assert(kitchen:getObject('Objects[Door]'):isEmpty())");
  EXPECT_TRUE(log.Contains("Expecting '.' before next field-name in path."));
  // Called with a dot, the method gets no self, and the type check reports that instead of reading
  // a missing argument.
  ExpectError("return kitchen.getName()", "Corvantine.TCorvantineObject expected");
}

TEST_F(LuaObjectTest, TextsByLanguage) {
  // Door needs a text object in its name field, and the game a standard language, before texts can
  // be set without naming a language.
  game.CreateObject(T::Texts, door, F::ObjectName, false);
  TCorObjRef language = game.CreateObject(T::Languages, game.GetGameObjectRef(), F::GameLanguages, false);
  game.GetGameObjectRef().SetLink(F::GameStandardLanguage, language, false);
  // A second write in the same language replaces the text, so the count stays 1. Language 99 reads
  // as an empty text until it is written, which adds the second entry.
  Expect(R"lua(
    door:setTextStr(CObjectName, "Tür")
    assert(door:getTextStr(CObjectName) == "Tür")
    door:setTextStr(CObjectName, "Porte")
    assert(door:getTextStr(CObjectName) == "Porte" and #door.Name.TextLanguages == 1)
    assert(door:getTextStr(CObjectName, 99) == "")
    door:setTextStr(CObjectName, "Door", 99)
    assert(door:getTextStr(CObjectName, 99) == "Door" and #door.Name.TextLanguages == 2)
  )lua");
}

TEST_F(LuaObjectTest, CreateDuplicateRemove) {
  // The third argument of create places the new object no later than door. Objects made by create
  // or duplicate can be removed again, which leaves Door and Window as the 2 links.
  Expect(R"lua(
    local lamp = kitchen:create(CSceneObjects, "Lamp", door)
    assert(lamp.name == "Lamp" and lamp.parent == kitchen and lamp.order <= door.order)
    local copy = door:duplicate("Door 2")
    assert(copy.name == "Door 2" and copy.parent == kitchen and copy ~= door)
    copy:remove()
    assert(copy:isEmpty())
    lamp:remove()
    assert(#kitchen:getLinks(CSceneObjects) == 2)
  )lua");
  ExpectError("door:create(CObjectSprites, 'x')", "don't know which table the field 174 has");
  ExpectError("door:create(CObjectDirection, 'x')", "don't know which table the field 222 has");
  ExpectError("door:create(12345, 'x')", "don't know which table the field 12345 has");
  // Door was made by the fixture and not by a script, so it is not temporary and remove refuses
  // it.
  ExpectError("door:remove()", "can't remove an object which is not temporary");
  ExpectError("door:create(CObjectActions)", "bad argument #1 to 'create'");
}

TEST_F(LuaObjectTest, InfoDebugAndCurves) {
  // debug is called with a dot here because its first argument is the message that heads the
  // traceback.
  Expect(R"lua(
    local i = door:info()
    assert(i._Type == "Object" and i._Name == "Door" and i._Parent == kitchen and i._Id.tableId == 6)
    assert(i.ObjectDirection == door.Direction and type(i.ObjectPolygon) == "table")
    local t = door.debug("where")
    assert(t:find("^where\nstack traceback:"))
  )lua");
  // With a colon the object itself becomes the message, and joining it to the text fails.
  ExpectError("door:debug()", "attempt to concatenate");
  ExpectError("door:curveAt(0.5)", "expected curve object");
  TCorObjRef curve = game.CreateObject(T::Curves, kitchen, F::SceneCurves, false);
  // All points lie on the x axis, running from 0 to 100. Halfway along, y must be exactly 0, x
  // strictly between the ends and the derivative positive in x, whatever the curve's exact shape.
  curve.SetPoints(895, {TPoint(0, 0), TPoint(0, 0), TPoint(100, 0), TPoint(100, 0)});
  SetLuaGlobalObject("curve", curve);
  Expect(R"lua(
    local p = curve:curveAt(0.5)
    assert(p.x > 0 and p.x < 100 and p.y == 0)
    assert(type(curve:curveDirection(0.5)) == "number")
    assert(curve:curveDerivate(0.5).x > 0)
  )lua");
}

// A script may hold a value longer than its object lives. The value must then read as empty, with
// id -1, and not reach into the removed object.
TEST_F(LuaObjectTest, RemovedObjectValueReadsEmpty) {
  TCorObjRef lamp = game.CreateObject(T::Objects, kitchen, F::SceneObjects, false);
  SetLuaGlobalObject("lamp", lamp);
  lamp.Get()->SetTemporary(true);
  Expect("held = lamp");
  RemoveObjectTree(lamp);
  Expect("assert(held:isEmpty() and held.id == -1)");
  // The collector must also cope with the state after a removal, when Lua still holds a value
  // whose object is gone.
  lua_gc(L, LUA_GCCOLLECT);
}

}  // namespace
