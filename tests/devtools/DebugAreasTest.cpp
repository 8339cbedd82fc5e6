// The debug overlay on the recording canvas: nothing while its switches are
// off, interaction areas in red and yellow with their label inside the
// polygons, areas of inactive interfaces and entities without a transform
// left out, the way system with its blinking walk target, and the action
// areas in scene coordinates.
#include "ConsoleTestSupport.h"
#include "devtools/console/DebugAreas.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "game/InputRouter.h"
#include "graphicslib/Matrix.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/ActionAreas.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"

using namespace console_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Draws the overlay onto the recording canvas and compares the calls, written as text, with the
// expected ones. The switches and the walk target are globals, so TearDown resets them for later
// tests; the target (-1, -1) stands for none. AddArea makes an area whose rectangle of 30 is
// larger than its square of 20, which leaves room to put the mouse in one but not the other. Draw
// empties the call list first, so each check sees a single pass.
class DebugAreasTest : public ConsoleTest {
 protected:
  void TearDown() override {
    g_displayInteractionArea = g_displayWaySystem = g_displayActionArea = false;
    g_walkTargetMarker = TPoint(-1, -1);
    ConsoleTest::TearDown();
  }
  // An active entity with a 20 x 20 square area, placed at (100, 50).
  uint32_t AddArea(bool withTransform = true) {
    TEntityRegistry& registry = GetEntityRegistry();
    const uint32_t entity = registry.CreateEntity();
    registry.Emplace<EActive>(entity);
    auto* polygons = new TPolygonList();
    polygons->AppendCopy({TPoint(0, 0), TPoint(20, 0), TPoint(20, 20), TPoint(0, 20)});
    registry.Emplace<EInteractionArea>(entity, EInteractionArea{polygons, TRect(0, 0, 30, 30)});
    if (withTransform) {
      // The matrix and its inverse are set separately here and have to match, or points would not
      // map back to where they came from.
      RTransform transform;
      transform.matrix.SetTranslation(100, 50);
      transform.inverse.SetTranslation(-100, -50);
      registry.Emplace<RTransform>(entity, transform);
    }
    return entity;
  }
  // Writes the cursor position directly, so no mouse event is sent.
  void MouseAt(int x, int y) { *m_control->Input().GetCursorPosition() = TPoint(x, y); }
  void Draw() {
    canvas.calls.clear();
    areas.Draw();
  }

  TDebugAreas areas;
};

TEST_F(DebugAreasTest, SwitchesOffDrawNothingAndStartNoTimer) {
  // An area and a walk target are both present, so the empty call list is due to the switches and
  // not to a lack of things to draw.
  AddArea();
  g_walkTargetMarker = TPoint(10, 10);
  Draw();
  EXPECT_TRUE(canvas.calls.empty());
  EXPECT_FALSE(areas.IsBlinkStarted());
}

TEST_F(DebugAreasTest, AnAreaTurnsYellowUnderTheMouseAndIsLabelledInsideItsPolygons) {
  const uint32_t entity = AddArea();
  // The object attached to the entity supplies the name Door in the label.
  GetEntityRegistry().Emplace<TCorvantineObject*>(entity, game.door.Get());
  const std::string id = std::to_string(entity);
  g_displayInteractionArea = true;
  MouseAt(0, 0);
  Draw();
  // The square appears moved by (100, 50). The rectangle of 30 is drawn with sides of 29, and
  // 0000FF is red because the low byte holds the red.
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"polygon 100,50 120,50 120,70 100,70",
                                                    "rect 100,50,29,29 0000FF@1.00"}));
  // Less the area's position this is (25, 25): within 30, so the rectangle turns yellow, but
  // beyond 20, so there is no label.
  MouseAt(125, 75);  // in the rectangle, outside the square
  Draw();
  EXPECT_TRUE(canvas.Has("rect 100,50,29,29 00FFFF@1.00"));
  EXPECT_TRUE(canvas.Calls("text").empty());
  // This is (10, 10) in the area, inside the square as well, which brings up the label.
  MouseAt(110, 60);
  Draw();
  EXPECT_TRUE(canvas.Has("text 0,0 1.00 " + id + " Door")) << "at the area's own corner";

  GetEntityRegistry().Remove<TCorvantineObject*>(entity);
  Draw();
  EXPECT_TRUE(canvas.Has("text 0,0 1.00 " + id + " ")) << "no object: the id and a blank";
}

TEST_F(DebugAreasTest, AreasWithoutTransformOrOfInactiveInterfacesAreLeftOut) {
  AddArea(false);
  g_displayInteractionArea = true;
  Draw();
  EXPECT_TRUE(canvas.calls.empty()) << "an area never placed has no transform";

  TCorObjRef row = game.Add(T::Interfaces, game.Game(), F::GameInterfaces, "Panel");
  THInterface panel(row);
  panel.SetPosition(TPoint(200, 100));
  const uint32_t entity = AddArea();
  // The area becomes a child of the panel, so it is shown only while that interface is active, and
  // its polygon moves with the interface.
  GetEntityRegistry().Get<EParent>(entity).parent = int32_t(panel.GetEntity());
  ASSERT_FALSE(panel.IsActive());
  Draw();
  EXPECT_TRUE(canvas.calls.empty());
  panel.Activate();
  // The polygon starts at 100 + 200 and 50 + 100, that is (300, 150), so the mouse is (10, 10)
  // inside it. The rectangle turns yellow for this position although it is still drawn at (100,
  // 50).
  MouseAt(310, 160);
  Draw();
  EXPECT_TRUE(canvas.Has("polygon 300,150 320,150 320,170 300,170")) << "moved by the interface's position";
  EXPECT_TRUE(canvas.Has("rect 100,50,29,29 00FFFF@1.00")) << "the rectangle is not moved";
}

TEST_F(DebugAreasTest, TheWaySystemShowsCharactersAndTheBlinkingWalkTarget) {
  game.Game().SetInt(F::GameFadeEffect, 0);
  game.Game().SetLink(F::GameCurrentCharacter, game.hero, false);
  ASSERT_TRUE(m_control->BuildCharacters());
  m_control->GetSceneControl()->ChangeScene(game.hall, TSceneChange::None);
  // The overlay needs a scene and the checks below read its first character, so the test stops
  // here if either is absent.
  ASSERT_NE(m_control->GetCurrentScene(), nullptr);
  ASSERT_FALSE(m_control->GetCurrentScene()->GetCharacters().empty());
  g_displayWaySystem = true;
  Draw();
  EXPECT_EQ(canvas.calls.front(), "shift 0,0");
  EXPECT_FALSE(areas.IsBlinkStarted()) << "no walk target recorded yet";
  EXPECT_TRUE(canvas.Calls("line").empty());
  const TPoint hero = m_control->GetCurrentScene()->GetCharacters().front()->GetPosition();
  // The marker is a square of 10 centred on the character's position, and the label beside it
  // shows the y coordinate.
  const std::string at = std::to_string(hero.x - 5) + "," + std::to_string(hero.y - 5);
  EXPECT_TRUE(canvas.Has("rect " + at + ",10,10 FFFF00@1.00"));
  EXPECT_TRUE(canvas.Has("text " + std::to_string(hero.x + 10) + "," + std::to_string(hero.y + 10) + " 1.00 " +
                         std::to_string(hero.y)));

  g_walkTargetMarker = TPoint(60, 40);
  Draw();
  EXPECT_TRUE(areas.IsBlinkStarted());
  // Both crosses reach 6 pixels to each side of the target at (60, 40). The black one lies one
  // pixel lower and is drawn first, so the white one stays on top of it.
  const std::vector<std::string> cross = {
      "line 54,35 66,47 000000@1.00", "line 66,35 54,47 000000@1.00",
      "line 54,34 66,46 FFFFFF@1.00", "line 66,34 54,46 FFFFFF@1.00"};
  EXPECT_EQ(canvas.Calls("line"), cross);
  // The blink is timed from the first drawing with a target: visible up to 300 ms, hidden at 300
  // and still at 599, and visible again at 600.
  clock.Advance(300);
  Draw();
  EXPECT_TRUE(canvas.Calls("line").empty()) << "hidden from 300 ms";
  clock.Advance(299);
  Draw();
  EXPECT_TRUE(canvas.Calls("line").empty());
  clock.Advance(1);
  Draw();
  EXPECT_EQ(canvas.Calls("line"), cross);
}

TEST_F(DebugAreasTest, ActionAreasAreGreenWithoutCharactersInSceneCoordinates) {
  TCorObjRef area = game.Add(T::ActionAreas, game.hall, F::SceneActionAreas, "Exit");
  area.SetPoints(F::ActionAreaPolygon, {TPoint(0, 0), TPoint(10, 0), TPoint(10, 10)});
  // The areas are built from the registry, so the new row has to be in the game before this call.
  m_control->ActionAreas().Build(game.registry);
  game.Game().SetInt(F::GameFadeEffect, 0);
  m_control->GetSceneControl()->ChangeScene(game.hall, TSceneChange::None);
  TGScene* scene = m_control->GetCurrentScene();
  ASSERT_NE(scene, nullptr);
  // The scene may already have its scroll component or not; both branches end with the same offset
  // of (40, 7).
  if (RSceneScroll* scroll = GetEntityRegistry().TryGet<RSceneScroll>(scene->GetEntity())) {
    scroll->scrollX = 40;
    scroll->scrollY = 7;
  } else {
    RSceneScroll shifted;
    shifted.scrollX = 40;
    shifted.scrollY = 7;
    GetEntityRegistry().Emplace<RSceneScroll>(scene->GetEntity(), shifted);
  }
  g_displayActionArea = true;
  Draw();
  // The canvas is shifted by the negative scroll and the points stay as they are stored. Three
  // points give three lines, the last one closing the shape. Comparing the whole list also shows
  // that no character is drawn.
  EXPECT_EQ(canvas.calls, (std::vector<std::string>{"shift -40,-7", "line 0,0 10,0 00FF00@1.00",
                                                    "line 10,0 10,10 00FF00@1.00", "line 10,10 0,0 00FF00@1.00"}));
}

}  // namespace
