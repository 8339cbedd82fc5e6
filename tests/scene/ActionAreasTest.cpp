// Action areas: the warning for a bad border, the inclusive bounds and the
// polygon test, which characters an area holds, and one list per scene.

#include "scene/ActionAreas.h"

#include <gtest/gtest.h>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "support/LogCapture.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

// Creates scenes and action areas as rows of a fresh game and checks the objects built from them.
// TActionArea turns the points of a row into polygons and a bounding rectangle, then answers which
// points and characters it holds. TSceneActionAreas gathers such areas for a whole game and finds
// them by scene. The rows are filled in before these objects are built from them.
class ActionAreasTest : public testing::Test {
 protected:
  ActionAreasTest() { game.ResetToNewGame(); }

  TCorObjRef Game() const { return game.GetGameObjectRef(); }
  TCorObjRef NewScene(const char* name) {
    TCorObjRef scene = game.CreateObject(T::Scenes, Game(), F::GameSceneLinks, true);
    scene.SetName(TUtf8Buffer(name));
    return scene;
  }
  // The area is created under the scene's SceneActionAreas, which ties it to that scene and gives
  // it its place in the order.
  TCorObjRef NewArea(TCorObjRef& scene, const char* name, const std::vector<TPoint>& points) {
    TCorObjRef area = game.CreateObject(T::ActionAreas, scene, F::SceneActionAreas, true);
    area.SetName(TUtf8Buffer(name));
    area.SetPoints(F::ActionAreaPolygon, points);
    return area;
  }

  TCorvantineGame game;
};

TEST_F(ActionAreasTest, AShortBorderIsReportedAndHoldsNothing) {
  TCorObjRef door = NewScene("Door");
  // The point at -10000, -10000 separates two polygons: two points before it, too few for a
  // border, and a square of four after it.
  const std::vector<TPoint> points = {{200, 10}, {210, 10}, {-10000, -10000}, {0, 0}, {100, 0}, {100, 100}, {0, 100}};
  TCorObjRef exit = NewArea(door, "Exit", points);
  // The warning is written while the area is built, so capturing has to start before that.
  TLogCapture log;
  TActionArea area(exit);
  EXPECT_NE(log.Text().find("Illegal polygon border for action area 'Door: Exit' (id: " +
                            std::to_string(exit.GetKey().objectId) + ")"),
            std::string::npos)
      << log.Text();
  // The two-point polygon is kept but holds no point; the square still does.
  EXPECT_EQ(area.GetPolygons().Size(), 2u);
  // The bounds cover both polygons and include their last points: x runs from 0 to 210 and y from
  // 0 to 100, which gives 211 by 101.
  EXPECT_EQ(area.GetBounds(), TRect(0, 0, 211, 101));
  // This point lies exactly between the two points of the short border and inside the bounds, and
  // is still not held.
  EXPECT_FALSE(area.ContainsPoint(TPoint(205, 10)));
  EXPECT_TRUE(area.ContainsPoint(TPoint(50, 50)));
}

TEST_F(ActionAreasTest, TheFarEdgesPassTheBoundsAndThePolygonDecides) {
  TCorObjRef room = NewScene("room");
  TActionArea area(NewArea(room, "square", {{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
  const TRect& b = area.GetBounds();
  EXPECT_EQ(b, TRect(0, 0, 101, 101));
  EXPECT_TRUE(area.ContainsPoint(TPoint(50, 50)));
  // x is 0 + 101 + 1 = 102, beyond the bounds even when their far edge is included.
  EXPECT_FALSE(area.ContainsPoint(TPoint(b.x + b.width + 1, 50)));
  EXPECT_FALSE(area.ContainsPoint(TPoint(-1, 50)));
}

TEST_F(ActionAreasTest, ACharacterElsewhereIsHeldOnlyByAnAreaThatExecutesAlways) {
  TCorObjRef room = NewScene("room");
  TCorObjRef hall = NewScene("hall");
  // The areas' scene is also the current one, so when the hero moves to the hall, his scene is the
  // one thing that changes.
  Game().SetLink(F::GameCurrentScene, room, false);
  TCorObjRef plain = NewArea(room, "plain", {{0, 0}, {10, 0}, {10, 10}});
  TCorObjRef always = NewArea(room, "always", {{0, 0}, {10, 0}, {10, 10}});
  // The flag belongs to an action listed under the area and not to the area row itself. One such
  // action is enough here for the area to apply everywhere.
  TCorObjRef row = game.CreateObject(T::AreaActions, always, F::ActionAreaActions, true);
  row.SetBool(F::AreaActionExecuteAlways, true);
  TCorObjRef hero = game.CreateObject(T::Characters, Game(), F::GameCharacterLinks, true);
  hero.SetLink(F::CharacterScene, room, false);
  const TActionArea plainArea(plain), alwaysArea(always);
  EXPECT_TRUE(plainArea.AppliesToCharacter(hero));
  EXPECT_TRUE(alwaysArea.AppliesToCharacter(hero));
  // The area objects are not rebuilt after the move: the character's scene is read at the time of
  // the call.
  hero.SetLink(F::CharacterScene, hall, false);
  EXPECT_FALSE(plainArea.AppliesToCharacter(hero));
  EXPECT_TRUE(alwaysArea.AppliesToCharacter(hero));
}

TEST_F(ActionAreasTest, EachSceneListsItsOwnAreasInOrder) {
  TCorObjRef room = NewScene("room");
  TCorObjRef hall = NewScene("hall");
  TCorObjRef bare = NewScene("bare");
  // The hall's area is created between the two of the room. The room's list must leave it out and
  // still keep a before b.
  TCorObjRef a = NewArea(room, "a", {{0, 0}, {10, 0}, {10, 10}});
  TCorObjRef h = NewArea(hall, "h", {{0, 0}, {10, 0}, {10, 10}});
  TCorObjRef b = NewArea(room, "b", {{0, 0}, {10, 0}, {10, 10}});
  TSceneActionAreas areas;
  areas.Build(game);
  const TActionAreaList* inRoom = areas.Find(room);
  ASSERT_NE(inRoom, nullptr);
  ASSERT_EQ(inRoom->size(), 2u);
  EXPECT_TRUE((*inRoom)[0]->GetArea().Equals(a));
  EXPECT_TRUE((*inRoom)[1]->GetArea().Equals(b));
  const TActionAreaList* inHall = areas.Find(hall);
  ASSERT_NE(inHall, nullptr);
  ASSERT_EQ(inHall->size(), 1u);
  EXPECT_TRUE((*inHall)[0]->GetArea().Equals(h));
  // A scene without areas has no list at all, so Find returns null and not an empty list. An empty
  // reference gives null too, and callers must check the pointer before using it.
  EXPECT_EQ(areas.Find(bare), nullptr);
  EXPECT_EQ(areas.Find(TCorObjRef()), nullptr);
}

}  // namespace
