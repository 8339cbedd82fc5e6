// Runtime scenes: the entity a scene is built with, Enter and Leave in the
// scene control's order (the view with its scroll area defaults, the menu
// transitions, the objects with rising sort keys, the particle entity, the
// scene actions of types 31 and 32, the behaviours) and the reactions to
// the scene's fields.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "media/PictureTestSupport.h"
#include "scene/SceneGameFixture.h"
#include "support/TempFolder.h"

using namespace scene_test;

namespace {

// The tests prepare the data row first, then enter it through the scene control and read the
// outcome from the components of the scene's entity. Changes made to the row after entering reach
// the running scene by field notifications, which several tests send themselves after quiet edits.
class TGSceneTest : public TSceneGameTest {
 protected:
  TGSceneTest() : row(NewScene("room")) {}
  // A PNG of the size on disk, in the scene's SceneSprite.
  void SetBackground(TCorObjRef& scene, int width, int height) {
    // The size is part of the name, so backgrounds of different sizes do not overwrite each other
    // in the folder.
    const std::string name = "bg" + std::to_string(width) + "x" + std::to_string(height) + ".png";
    // Four bytes a pixel, each 255, give an opaque white picture. The cast makes the product a
    // size_t from its first factor on.
    const std::vector<uint8_t> png =
        picture_test::EncodeRgbaPng(width, height, std::vector<uint8_t>(size_t(width) * height * 4, 255));
    folder.WriteFile(name, std::string(png.begin(), png.end()));
    TSprite sprite;
    sprite.SetPath(TUtf8Buffer(folder.Engine(name)));
    scene.SetSprite(F::SceneSprite, sprite);
  }
  // Looks the component up on each call, so a test sees the present values and not a copy from
  // before a change.
  const RSceneScroll& Scroll(const TGScene& scene) { return registry.Get<RSceneScroll>(scene.GetEntity()); }
  float Key(const TObject* object) { return registry.Get<EParent>(object->GetEntity()).sortKey; }

  TTempFolder folder{"corv-scene"};
  TCorObjRef row;
};

TEST_F(TGSceneTest, AConstructedSceneCarriesItsComponents) {
  // Built without a data row and without Enter, so what is found here comes from the constructor
  // alone.
  THScene scene;
  const uint32_t e = scene.GetEntity();
  EXPECT_TRUE(registry.Has<ERenderable>(e));
  // The sprite points at the scene's own background member, so a picture loaded later shows
  // without touching the component.
  EXPECT_EQ(registry.Get<RSprite>(e).picture, &scene.GetBackground());
  EXPECT_TRUE(registry.Has<RTransform>(e));
  EXPECT_TRUE(registry.Has<RSceneScroll>(e));
  EXPECT_FLOAT_EQ(registry.Get<RColor>(e).alpha, 1.0f);
  EXPECT_FLOAT_EQ(registry.Get<RBrightness>(e).factor, 1.0f);
  EXPECT_TRUE(registry.Has<EActive>(e));
  EXPECT_EQ(registry.Get<TGScene*>(e), &scene);
  EXPECT_EQ(registry.FindObject(e, SubscriberKind<TGScene>()), &scene);
  // The particle entity is made in Enter, not with the scene.
  EXPECT_EQ(scene.GetParticleEntity(), kNoEntity);
}

TEST_F(TGSceneTest, TheScrollAreaDefaultsToTheBackgroundPicture) {
  SetBackground(row, 64, 48);
  struct TCase {
    // Each part of the area is defaulted on its own: from -1, 5, 0, 10 the x becomes 0 and the
    // width 64, while y 5 and height 10 stay. The 1 x 1 area at -1, -1 counts as unset as well,
    // and a width of 500 beyond the 64 of the picture is kept.
    TRect area;
    TRect expected;
  } cases[] = {{TRect(0, 0, 0, 0), TRect(0, 0, 64, 48)},
               {TRect(-1, -1, 1, 1), TRect(0, 0, 64, 48)},
               {TRect(0, 0, 500, 0), TRect(0, 0, 500, 48)},
               {TRect(-1, 5, 0, 10), TRect(0, 5, 64, 10)},
               {TRect(3, 4, 30, 20), TRect(3, 4, 30, 20)}};
  for (const TCase& c : cases) {
    row.SetRect(F::SceneScrollableArea, c.area);
    THScene& scene = EnterScene(row);
    EXPECT_EQ(Scroll(scene).scrollArea, c.expected) << c.area.x << "," << c.area.width;
    EXPECT_EQ(Scroll(scene).sceneWidth, 64);
    EXPECT_EQ(Scroll(scene).viewWidth, 640) << "the game size";
    LeaveCurrentScene();
  }
}

TEST_F(TGSceneTest, ARequestedScrollIsClampedIntoTheArea) {
  SetBackground(row, 64, 48);
  // A view of 40 x 30 is smaller than most of the areas below, which leaves room to scroll.
  Game().SetPoint(F::GameWindowResolution, TPoint(40, 30));
  struct TCase {
    TRect area;
    TPoint requested;
    float x;
    // The upper limit is the area's end less the view: 0 + 2000 - 40 = 1960. For the narrow area
    // it would be 10 + 30 - 40 = 0, below the area's own x, and then the x of 10 wins.
    float y;
  } cases[] = {{TRect(0, 0, 2000, 800), TPoint(5000, -3), 1960.0f, 0.0f},
               {TRect(0, 0, 2000, 800), TPoint(100, 200), 100.0f, 200.0f},
               // An area narrower than the view scrolls to its x.
               {TRect(10, 0, 30, 800), TPoint(500, 0), 10.0f, 0.0f}};
  for (const TCase& c : cases) {
    row.SetRect(F::SceneScrollableArea, c.area);
    // Set before entering, since the request is taken up in Enter.
    control.GetSceneControl()->GetViewState().requestedScroll = c.requested;
    THScene& scene = EnterScene(row);
    EXPECT_FLOAT_EQ(Scroll(scene).scrollX, c.x);
    EXPECT_FLOAT_EQ(Scroll(scene).scrollY, c.y);
    // The request is used up by one entry, so it cannot move the next scene.
    EXPECT_EQ(control.GetSceneControl()->GetViewState().requestedScroll, TPoint(-1, -1));
    LeaveCurrentScene();
  }
}

TEST_F(TGSceneTest, MenusSuspendTheGameAndHideTheDialog) {
  TCorObjRef menu = NewScene("menu");
  menu.SetBool(F::SceneIsMenu, true);
  TCorObjRef second = NewScene("options");
  second.SetBool(F::SceneIsMenu, true);
  TCorObjRef dialog = game.CreateObject(T::Dialogs, TCorObjRef(), -1, true);
  TCorObjRef value = NewValue(0);
  // The first part sets 1 on entry, the second waits 1000 ms and the third sets 2. The value
  // therefore tells whether the action's time has gone on.
  AddAction(row, F::SceneActions, int(TExecutionType::AtBeginningOfScene),
            {{70, 0, 1, 0, value}, {30, 1000}, {70, 0, 2, 0, value}});

  EnterScene(row);
  // The action must still be waiting here, or the later checks would say nothing about suspending
  // it.
  ASSERT_EQ(GetRunningActionList().size(), 1u);
  // The dialog is linked after the room was entered, so that it is the running one when the menu
  // opens.
  Game().SetLink(F::GameDialog, dialog, false);

  EnterScene(menu);
  EXPECT_TRUE(Game().GetLink(F::GameHiddenDialog).Equals(dialog));
  const TSceneViewState& view = control.GetSceneControl()->GetViewState();
  EXPECT_TRUE(view.lastNonMenuScene.Equals(row));
  // Suspended: a frame of 5 s does not end the pause.
  ExecuteRunningActions(5000, false);
  EXPECT_EQ(value.GetInt(F::ValueInt), 1);

  // Menu to menu changes nothing.
  Game().ClearLink(F::GameHiddenDialog, false);
  // The link was emptied by hand, so a second hiding on the way from menu to menu would show up as
  // a filled link.
  EnterScene(second);
  EXPECT_TRUE(Game().GetLink(F::GameHiddenDialog).IsEmpty());
  // Put back by hand, as the return to the room needs a hidden dialog to restart.
  Game().SetLink(F::GameHiddenDialog, dialog, false);

  // Back to a normal scene: the actions go on, the dialog is started again
  // (the game control's dialog services) and forgotten.
  EnterScene(row);
  EXPECT_TRUE(Game().GetLink(F::GameHiddenDialog).IsEmpty());
  // The same 5000 ms frame that had no effect in the menu now outlasts the pause.
  ExecuteRunningActions(5000, false);
  EXPECT_EQ(value.GetInt(F::ValueInt), 2);
}

TEST_F(TGSceneTest, ObjectsGetRisingSortKeysTheFirstOfTheListTheHighest) {
  TCorObjRef a = NewObject(row, "a");
  TCorObjRef b = NewObject(row, "b");
  TCorObjRef c = NewObject(row, "c");
  // Only b brings a high key of its own. It is created second, so c before it has to stay below
  // 500 and a after it has to be lifted above.
  b.SetInt(F::ObjectCenter, 500);
  THScene& scene = EnterScene(row);
  const std::vector<TObject*>& objects = scene.GetObjects();
  ASSERT_EQ(objects.size(), 3u);
  // Created from the last entry to the first.
  EXPECT_TRUE(objects[0]->Equals(c));
  EXPECT_TRUE(objects[2]->Equals(a));
  EXPECT_LT(Key(objects[0]), Key(objects[1]));
  EXPECT_FLOAT_EQ(Key(objects[1]), 500.0f) << "a key above the one before stays";
  EXPECT_GT(Key(objects[2]), 500.0f);
  // The lift is the smallest a float allows, so a key just above 500 that belongs to a later
  // object can still stand as it is.
  EXPECT_EQ(Key(objects[2]), std::nextafter(500.0f, HUGE_VALF));
  for (TObject* object : objects) {
    EXPECT_EQ(registry.Get<EParent>(object->GetEntity()).parent, static_cast<int32_t>(scene.GetEntity()));
    EXPECT_EQ(scene.FindObjectEntity(*object), object->GetEntity());
  }
  // No parent may stay set after Enter, or entities created later could be attached to this scene.
  EXPECT_EQ(registry.GetCurrentParent(), -1);
}

TEST_F(TGSceneTest, SortKeysKeepRisingBeyondTenThousand) {
  TCorObjRef a = NewObject(row, "a");
  TCorObjRef b = NewObject(row, "b");
  // b is last in the list, so it is created first and a has to go above 20000. Floats there lie
  // about 0.002 apart; adding less than half of that would be lost in rounding and leave both keys
  // equal.
  b.SetInt(F::ObjectCenter, 20000);
  THScene& scene = EnterScene(row);
  ASSERT_EQ(scene.GetObjects().size(), 2u);
  EXPECT_GT(Key(scene.GetObjects()[1]), 20000.0f);
}

TEST_F(TGSceneTest, TheObjectListIsKeptInStep) {
  TCorObjRef a = NewObject(row, "a");
  TCorObjRef b = NewObject(row, "b");
  THScene& scene = EnterScene(row);
  ASSERT_EQ(scene.GetObjects().size(), 2u);
  // The last list entry is created first, so this is b, and removing a must leave it alone.
  TObject* kept = scene.GetObjects()[0];
  // Asked for before the removal, because afterwards the scene no longer knows the object.
  const uint32_t removed = scene.FindObjectEntity(a);

  row.RemoveLink(F::SceneObjects, a.GetKey(), true);
  ASSERT_EQ(scene.GetObjects().size(), 1u);
  EXPECT_EQ(scene.GetObjects()[0], kept) << "an object still listed keeps its runtime object";
  EXPECT_EQ(scene.FindObjectEntity(a), kNoEntity);
  // The freed id may already belong to another entity, so being alive alone proves nothing; it
  // must not be alive and still carry an object.
  EXPECT_FALSE(registry.IsAlive(removed) && registry.Has<TObject*>(removed));

  TCorObjRef added = NewObject(row, "added");
  // Tells the scene to compare the row's list with its runtime objects; the new one goes behind
  // the kept one and gets the higher key.
  row.NotifyFieldChanged(F::SceneObjects);
  ASSERT_EQ(scene.GetObjects().size(), 2u);
  EXPECT_EQ(scene.GetObjects()[0], kept);
  EXPECT_NE(scene.FindObjectEntity(added), kNoEntity);
  EXPECT_GT(Key(scene.GetObjects()[1]), Key(kept));
}

TEST_F(TGSceneTest, EveryObjectOfALargeSceneFindsItsEntity) {
  // More objects than the object map's least number of buckets.
  std::vector<TCorObjRef> rows;
  // The temporary string lives until the end of the whole expression, so its characters stay valid
  // during the call.
  for (int i = 0; i < 300; ++i) rows.push_back(NewObject(row, ("o" + std::to_string(i)).c_str()));
  THScene& scene = EnterScene(row);
  ASSERT_EQ(scene.GetObjects().size(), rows.size());
  std::set<uint32_t> entities;
  for (TObject* object : scene.GetObjects()) {
    EXPECT_EQ(scene.FindObjectEntity(*object), object->GetEntity());
    entities.insert(object->GetEntity());
  }
  // The set drops repeats, so equal sizes mean that no two objects share an entity.
  EXPECT_EQ(entities.size(), rows.size());
  for (const TCorObjRef& object : rows) EXPECT_TRUE(entities.count(scene.FindObjectEntity(object))) << object.GetKey().objectId;

  // An object from the middle is taken out and one is added, then the last row is looked up again:
  // changing the map must not lose entries that were not touched.
  row.RemoveLink(F::SceneObjects, rows[150].GetKey(), true);
  EXPECT_EQ(scene.FindObjectEntity(rows[150]), kNoEntity);
  EXPECT_EQ(scene.GetObjects().size(), rows.size() - 1);
  TCorObjRef added = NewObject(row, "added");
  row.NotifyFieldChanged(F::SceneObjects);
  EXPECT_NE(scene.FindObjectEntity(added), kNoEntity);
  EXPECT_NE(scene.FindObjectEntity(rows[299]), kNoEntity);
}

TEST_F(TGSceneTest, AScriptChangingALargeListKeepsTheOrderOfWhatStays) {
  // 2,000 objects; a script takes out every one whose number is a multiple
  // of 3 (667 leave, 1,333 stay) and creates 400 new ones, then the list's
  // change is told once.
  std::vector<TCorObjRef> rows;
  for (int i = 0; i < 2000; ++i) rows.push_back(NewObject(row, ("o" + std::to_string(i)).c_str()));
  THScene& scene = EnterScene(row);
  // A copy, because the scene's own list changes with the notification below.
  const std::vector<TObject*> before = scene.GetObjects();
  ASSERT_EQ(before.size(), 2000u);
  std::set<std::pair<int, int>> leaving;
  // Object id and table index together identify a row, and the set answers for them without a
  // search through the rows.
  for (int i = 0; i < 2000; i += 3) leaving.insert({rows[size_t(i)].GetKey().objectId, rows[size_t(i)].GetKey().tableIndex});
  std::vector<TObject*> staying;
  for (TObject* object : before) {
    // Walks the scene's list, not the rows, so the survivors are noted in the runtime order that
    // has to be kept.
    if (!leaving.count({object->GetKey().objectId, object->GetKey().tableIndex})) staying.push_back(object);
  }
  ASSERT_EQ(staying.size(), 1333u);
  std::vector<uint32_t> leavingEntities;
  // Collected while the scene still knows these objects; after the update the lookup would give
  // kNoEntity.
  for (int i = 0; i < 2000; i += 3) leavingEntities.push_back(scene.FindObjectEntity(rows[size_t(i)]));
  // Removed without a notification, so the scene meets 667 removals and 400 additions in one step.
  for (int i = 0; i < 2000; i += 3) row.RemoveLink(F::SceneObjects, rows[size_t(i)].GetKey(), false);
  std::vector<TCorObjRef> added;
  for (int i = 0; i < 400; ++i) added.push_back(NewObject(row, ("n" + std::to_string(i)).c_str()));

  row.NotifyFieldChanged(F::SceneObjects);
  const std::vector<TObject*>& objects = scene.GetObjects();
  ASSERT_EQ(objects.size(), 1733u);
  // Compares pointers: the 1,333 survivors must be the same runtime objects, moved up into places
  // 0 to 1,332 without gaps.
  for (size_t i = 0; i < staying.size(); ++i) EXPECT_EQ(objects[i], staying[i]) << "place " << i;
  // A leaving object's entity is gone, or taken again by a new object.
  for (uint32_t entity : leavingEntities) {
    // Ids of the leaving objects may be taken by the 400 new ones in the same update. Only an
    // entity that is alive and carries an object is looked at further, and its key must not be a
    // leaving one.
    if (!registry.IsAlive(entity) || !registry.Has<TObject*>(entity)) continue;
    const TObjectKey key = registry.Get<TObject*>(entity)->GetKey();
    EXPECT_FALSE(leaving.count({key.objectId, key.tableIndex})) << entity;
  }
  std::set<uint32_t> entities;
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(scene.FindObjectEntity(*objects[i]), objects[i]->GetEntity());
    EXPECT_FALSE(leaving.count({objects[i]->GetKey().objectId, objects[i]->GetKey().tableIndex})) << "place " << i;
    entities.insert(objects[i]->GetEntity());
    // Place 1,333 is the first new object and is compared with the last survivor, so the new keys
    // must continue above the old ones and rise among themselves.
    if (i >= staying.size()) { EXPECT_GT(Key(objects[i]), Key(objects[i - 1])) << "place " << i; }
  }
  EXPECT_EQ(entities.size(), 1733u);
  for (const TCorObjRef& object : added) EXPECT_TRUE(entities.count(scene.FindObjectEntity(object)));

  // The list grown to 3,000, past the 2,000 the scene was entered with.
  for (int i = 0; i < 1267; ++i) added.push_back(NewObject(row, ("m" + std::to_string(i)).c_str()));
  row.NotifyFieldChanged(F::SceneObjects);
  ASSERT_EQ(scene.GetObjects().size(), 3000u);
  for (size_t i = 0; i < staying.size(); ++i) EXPECT_EQ(scene.GetObjects()[i], staying[i]) << "place " << i;
  entities.clear();
  for (TObject* object : scene.GetObjects()) {
    EXPECT_EQ(scene.FindObjectEntity(*object), object->GetEntity());
    entities.insert(object->GetEntity());
  }
  EXPECT_EQ(entities.size(), 3000u);
  for (const TCorObjRef& object : added) EXPECT_TRUE(entities.count(scene.FindObjectEntity(object)));
}

TEST_F(TGSceneTest, SceneActionsRunTheirFirstPartsInEnterAndLeave) {
  TCorObjRef entered = NewValue(0);
  TCorObjRef left = NewValue(0);
  // Enter runs this action up to its pause, so 1 is set without a frame and the 2 stays out.
  AddAction(row, F::SceneActions, int(TExecutionType::AtBeginningOfScene),
            {{70, 0, 1, 0, entered}, {30, 1000}, {70, 0, 2, 0, entered}});
  AddAction(row, F::SceneActions, int(TExecutionType::AtEndOfScene), {{70, 0, 7, 0, left}});
  // An action of another type: its 9 must appear neither after entering nor after leaving.
  AddAction(row, F::SceneActions, 7, {{70, 0, 9, 0, left}});
  EnterScene(row);
  EXPECT_EQ(entered.GetInt(F::ValueInt), 1) << "before the first frame";
  EXPECT_EQ(left.GetInt(F::ValueInt), 0);
  LeaveCurrentScene();
  // The part runs inside the leaving itself; no frame follows that could run it.
  EXPECT_EQ(left.GetInt(F::ValueInt), 7);
}

TEST_F(TGSceneTest, BehavioursBeginUpdateAndEndWithTheScene) {
  behaviours.classes = {"Weather", "Crowd"};
  // Weather fails in its update. Its later calls and those of Crowd are still expected, so one
  // failing call neither ends a behaviour nor holds up the next one.
  behaviours.failing = {"Weather:" + std::to_string(kSceneBehaviourUpdate)};
  AddComponent(row, F::SceneComponents, TComponentType::Behaviour, "{'sh':'Weather'}");
  // Of the four components only the first and the last make a behaviour: this one has settings
  // that break off, and the next is of another type although it names a class.
  AddComponent(row, F::SceneComponents, TComponentType::Behaviour, "{'sh':");
  AddComponent(row, F::SceneComponents, TComponentType::Transform, "{'sh':'Crowd'}");
  AddComponent(row, F::SceneComponents, TComponentType::Behaviour, "{'sh':'Crowd'}");
  THScene& scene = EnterScene(row);
  ASSERT_EQ(scene.GetBehaviours().size(), 2u);
  // The updates arrive as events on the scene's entity, not as direct calls to the behaviours.
  registry.SendEvent(scene.GetEntity(), UpdateEvent{0.1f});
  registry.SendEvent(scene.GetEntity(), FixedUpdateEvent{});
  LeaveCurrentScene();
  const std::string begin = std::to_string(kSceneBehaviourBeginScene);
  const std::string update = std::to_string(kSceneBehaviourUpdate);
  const std::string fixed = std::to_string(kSceneBehaviourFixedUpdate);
  const std::string end = std::to_string(kSceneBehaviourEndScene);
  // Within each phase the behaviours are called in the order of their components, at the end too.
  EXPECT_EQ(behaviours.calls, (std::vector<std::string>{"Weather:" + begin, "Crowd:" + begin, "Weather:" + update,
                                                        "Crowd:" + update, "Weather:" + fixed, "Crowd:" + fixed,
                                                        "Weather:" + end, "Crowd:" + end}));
  // One release for each of the two behaviours.
  EXPECT_EQ(guard.released, 2);
}

TEST_F(TGSceneTest, TheParticleEntityComesWithTheSceneAndGoesInLeave) {
  // The fake has to be in the Lua state before the scene is entered, because Enter builds the
  // particle system.
  InstallFakeParticleSystem(GetLuaState());
  TCorObjRef container = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
  container.SetString(F::ParticleContainerSettings, u"true");
  row.SetLink(F::SceneParticleSystem, container, false);
  THScene& scene = EnterScene(row);
  // Kept as a plain id, since it is checked again after the scene has been left.
  const uint32_t particles = scene.GetParticleEntity();
  ASSERT_NE(particles, kNoEntity);
  EXPECT_EQ(registry.Get<EParent>(particles).parent, static_cast<int32_t>(scene.GetEntity()));
  EXPECT_FLOAT_EQ(registry.Get<EParent>(particles).sortKey, kParticleEntitySortKey);
  EXPECT_TRUE(registry.Has<ERenderable>(particles));
  EXPECT_TRUE(registry.Has<EActive>(particles));
  EXPECT_NE(registry.Get<RParticles>(particles).particles, nullptr);
  LeaveCurrentScene();
  // The id may have been given out again, so the check asks for a living entity that still has
  // particles.
  EXPECT_FALSE(registry.IsAlive(particles) && registry.Has<RParticles>(particles));

  // Settings that leave no particle value give an entity without a system.
  container.SetString(F::ParticleContainerSettings, u"false");
  // The entity is made even so; code that uses it has to ask for RParticles first.
  THScene& again = EnterScene(row);
  ASSERT_NE(again.GetParticleEntity(), kNoEntity);
  EXPECT_FALSE(registry.Has<RParticles>(again.GetParticleEntity()));
}

TEST_F(TGSceneTest, FieldChangesReachTheScene) {
  SetBackground(row, 64, 48);
  THScene& scene = EnterScene(row);
  const uint32_t e = scene.GetEntity();
  struct TCase {
    int brightness;
    int stored;
    // The value is limited to 0 to 100, written back to the row and divided by 100: 150 is stored
    // as 100 and gives 1.0, 40 gives 0.4.
    float factor;
  } cases[] = {{150, 100, 1.0f}, {-5, 0, 0.0f}, {40, 40, 0.4f}};
  for (const TCase& c : cases) {
    row.SetInt(F::SceneBrightness, c.brightness, kSetIfChanged);
    EXPECT_EQ(row.GetInt(F::SceneBrightness), c.stored);
    EXPECT_FLOAT_EQ(registry.Get<RBrightness>(e).factor, c.factor);
  }
  row.SetBool(F::SceneScrollOnEdges, true, kSetIfChanged);
  EXPECT_TRUE(Scroll(scene).scrollOnEdges);
  // Without the defaults of entering.
  row.SetRect(F::SceneScrollableArea, TRect(0, 0, 0, 0), kSetAlways);
  // On entry the same empty area would become 0, 0, 64, 48 from the picture; a later change is
  // taken as it stands.
  EXPECT_EQ(Scroll(scene).scrollArea, TRect(0, 0, 0, 0));

  // Entering may have made sound calls of its own, which would upset the count below.
  sound.calls.clear();
  // Volume and balance are set quietly, so they cause no call themselves but are picked up when
  // the music path changes.
  row.SetInt(F::SceneMusicVolume, -6, kSetQuiet);
  row.SetInt(F::SceneMusicBalance, 20, kSetQuiet);
  row.SetPath(F::SceneBackgroundMusic, u"music\\theme.ogg", kSetIfChanged);
  // Changing the volume alone adjusts the running music by its file and does not load it again,
  // hence two calls in total.
  row.SetInt(F::SceneMusicVolume, -3, kSetIfChanged);
  ASSERT_EQ(sound.calls.size(), 2u);
  // A search backwards from position 0 can only match at the start, so this is a test of the
  // prefix.
  EXPECT_EQ(sound.calls[0].rfind("Load music\\theme.ogg owner=-1 vol=-6 bal=20 loop=1", 0), 0u) << sound.calls[0];
  EXPECT_NE(sound.calls[0].find("fade=3000 kind=0"), std::string::npos) << sound.calls[0];
  EXPECT_EQ(sound.calls[1], "PropertiesByFile music\\theme.ogg vol=-3 bal=20 loop=1 seek=0");
}

TEST_F(TGSceneTest, ScreenPointsGoThroughTheInverseTransform) {
  THScene& scene = EnterScene(row);
  RTransform& transform = registry.Get<RTransform>(scene.GetEntity());
  transform.matrix.SetTranslation(-100.0f, -20.0f);
  // Invert works in place, so the matrix is copied first. Both have to be set together, as nothing
  // here derives one from the other.
  transform.inverse = transform.matrix;
  transform.inverse.Invert();
  // The view is moved by -100, -20, so the way back adds it: 10 + 100 = 110 and 10 + 20 = 30.
  EXPECT_EQ(scene.ScreenToScene(TPoint(10, 10)), TPoint(110, 30));
}

TEST_F(TGSceneTest, ActiveObjectsAreTheActiveInteractableChildren) {
  TCorObjRef a = NewObject(row, "a");
  a.SetPoints(F::ObjectPolygon, {TPoint(0, 0), TPoint(5, 0), TPoint(5, 5)});
  TCorObjRef hidden = NewObject(row, "hidden");
  hidden.SetPoints(F::ObjectPolygon, {TPoint(0, 0), TPoint(5, 0), TPoint(5, 5)});
  // This object has the same polygon as a, so only the false condition can keep it out; plain has
  // no condition and is left out for want of a polygon.
  hidden.SetLink(F::ObjectCondition, NewCondition(false), false);
  TCorObjRef plain = NewObject(row, "plain");
  EnterScene(row);
  const std::vector<TCorObjRef> active = GetSceneActiveObjects();
  ASSERT_EQ(active.size(), 1u);
  EXPECT_TRUE(active[0].Equals(a));
}

TEST_F(TGSceneTest, DeletingASceneWithoutLeavingItLeavesNothingBehind) {
  InstallFakeParticleSystem(GetLuaState());
  TCorObjRef container = game.CreateObject(T::ParticleContainers, TCorObjRef(), -1, true);
  container.SetString(F::ParticleContainerSettings, u"true");
  row.SetLink(F::SceneParticleSystem, container, false);
  NewObject(row, "a");
  // Declared outside the block, so the ids outlast the scene and can be checked after its
  // destructor.
  uint32_t particles = kNoEntity;
  uint32_t object = kNoEntity;
  {
    // Set up by hand without the scene control, so no one calls Leave at the end of the block. The
    // destructor alone has to remove the particle entity and the objects and stop listening to the
    // row; otherwise the brightness change below would reach a destroyed scene.
    THScene scene;
    scene.SetDataObject(row);
    scene.AttachEventHandler(row);
    scene.Enter();
    particles = scene.GetParticleEntity();
    object = scene.GetObjects()[0]->GetEntity();
  }
  EXPECT_FALSE(registry.IsAlive(particles) && registry.Has<RParticles>(particles));
  EXPECT_FALSE(registry.IsAlive(object) && registry.Has<TObject*>(object));
  // The row is not listened to any more.
  row.SetInt(F::SceneBrightness, 30, kSetIfChanged);
}

}  // namespace
