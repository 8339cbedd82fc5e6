// The natives of the game-object classes on a game control: CorObj's
// Create, Duplicate, Remove and To, actions, animations started forward and
// reversed and the running animation found from either of its objects,
// characters' text position and current animation, curves, the behaviours
// of tagged entities, the dialog box, and the empty answers where nothing
// is found.

#include "EngineNativesFixture.h"
#include "base/Easing.h"
#include "data/TFieldKind.h"
#include "data/TSprite.h"
#include "data/TTableStructure.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "nemra/engine/EngineNatives.h"
#include "nemra/engine/natives/CorObjNatives.h"
#include "nemra/engine/natives/GameObjectNatives.h"
#include "nemra/engine/natives/SystemNatives.h"
#include "nemra/runtime/bindings/VectorValues.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "runtime/AnimationLookups.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "runtime/Tweens.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/TObject.h"

using namespace engine_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The behaviours a GetBehaviours callback was given, by their words.
std::vector<uint64_t> g_seen;
// Records the word the behaviour was made with, such as 10 or 21, so that the tests can compare
// the order of visits as plain numbers.
void SeeBehaviour(void*, void* behaviour) { g_seen.push_back(WordOf(behaviour)); }
// A body for behaviours that are only listed and never need to do anything.
void Ignore(void*) {}

// Holds one static class for each Invoke. Being static, it outlives the objects a test makes from
// it, and repeated calls give the same class.
template <auto Invoke>
TFakeFunctionClass& ClassOf() {
  static TFakeFunctionClass functions(reinterpret_cast<void*>(Invoke));
  return functions;
}

// Sets up a scene "Hall" with one object, "Door", so the scene's object list already has one entry
// when a test starts. Running actions and animations are kept in lists reached through free
// functions, not in the fixture, so the destructor empties them to keep them out of the next test.
class TGameObjectNativesTest : public TEngineNativesTest {
 protected:
  TGameObjectNativesTest() {
    // g_seen is shared by all tests, so what an earlier one recorded must go first.
    g_seen.clear();
    scene = Scene("Hall");
    door = Add(T::Objects, scene, F::SceneObjects, "Door");
  }
  ~TGameObjectNativesTest() override {
    ClearRunningActions();
    ClearRunningAnimations();
  }

  // The first link field of the objects table that links an animation.
  int ObjectLinkField() {
    // Walks the field ids upwards and asks for the link table only when the field is a link. The
    // result is -1 when no field fits, so callers check for that before using it as an id.
    const TTableStructure* structure = door.Get()->GetStructure();
    for (int id = 0; id < TCorvantineGame::kFieldDirectorySize; ++id) {
      if (structure->GetFieldKind(id, false) == FK_LINK && structure->GetLinkTable(id) == T::Animations) return id;
    }
    return -1;
  }
  // The first field of the kind in the object's table; -1 when none.
  static int FieldOfKind(const TCorObjRef& object, int kind) {
    // Searches the structure of the object's own table, so an id found here is meant for objects
    // of that same table.
    const TTableStructure* structure = object.Get()->GetStructure();
    for (int id = 0; id < TCorvantineGame::kFieldDirectorySize; ++id) {
      if (structure->GetFieldKind(id, false) == kind) return id;
    }
    return -1;
  }
  // Names are wide strings, so they are turned into UTF-8 to compare with the plain literals in
  // the tests.
  std::string Name(const TCorObjRef& object) { return WStringToUtf8(object.GetName()); }

  TCorObjRef scene;
  TCorObjRef door;
};

TEST_F(TGameObjectNativesTest, CreateMakesANamedTemporaryChildOfTheFieldsTable) {
  THeld self(Wrapper(scene));
  TScriptString name("Lamp");
  THeld made(CorObjCreate(self.Get(), F::SceneObjects, name.Get()));
  const TCorObjRef& lamp = WrapperReference(made.Get());
  ASSERT_FALSE(lamp.IsEmpty());
  // The caller names only the parent's field. The table of the new object follows from the table
  // which that field links to.
  EXPECT_EQ(lamp.GetKey().tableIndex, T::Objects);
  EXPECT_EQ(Name(lamp), "Lamp");
  // The temporary mark matters later: CorObjRemove refuses objects without it.
  EXPECT_TRUE(lamp.Get()->IsTemporary());
  EXPECT_TRUE(TCorObjRef(lamp.GetParent()).Equals(scene));
  EXPECT_EQ(lamp.GetParentField(), F::SceneObjects);
}

TEST_F(TGameObjectNativesTest, CreateWithoutALinkTableEndsTheCall) {
  THeld self(Wrapper(door));
  TScriptString name("x");
  struct TCase {
    int field;
    const char* message;
  } cases[] = {
      {F::ObjectPosition, "fail: don't know which table the field %d has"},  // a point, no table
      {12345, "fail: don't know which table the field %d has"},              // no such field
  };
  for (const TCase& c : cases) {
    // The value 1 is a marker no real call returns. It tells a call that was cut off, which leaves
    // it as it is, from one that returned null.
    void* made = reinterpret_cast<void*>(1);
    // The guard answers false when the script call was ended. Control leaves CorObjCreate without
    // returning, so the assignment inside the lambda never happens.
    EXPECT_FALSE(RunScriptGuarded([&] { made = CorObjCreate(self.Get(), c.field, name.Get()); }));
    EXPECT_EQ(made, reinterpret_cast<void*>(1)) << "nothing returned";
    char line[96];
    // Fills the field number into the expected text, so the second case looks for "the field 12345
    // has" in the log.
    std::snprintf(line, sizeof(line), c.message, c.field);
    EXPECT_TRUE(LoggedLine(line)) << log.Text();
  }
  // Only the fixture's door is in the list, so neither failed call left a half-made child behind.
  EXPECT_EQ(scene.GetListCount(F::SceneObjects), 1);
}

TEST_F(TGameObjectNativesTest, DuplicateCopiesTheTreeAndRemapsLinksInside) {
  const int link = ObjectLinkField();
  ASSERT_GE(link, 0);
  // A room with two objects, the first linking to the animation of the
  // second.
  const TCorObjRef room = Scene("Room");
  TCorObjRef chair = Add(T::Objects, room, F::SceneObjects, "Chair");
  const TCorObjRef table = Add(T::Objects, room, F::SceneObjects, "Table");
  const TCorObjRef shine = Add(T::Animations, table, F::ObjectAnimations, "Shine");
  // The link runs from the first child into the branch of the second. Its target comes later in
  // the tree than the link itself, so a copy cannot simply set links to copies it has already
  // made.
  chair.SetLink(link, shine, false);
  THeld self(Wrapper(room));
  TScriptString name("Room 2");
  THeld copied(CorObjDuplicate(self.Get(), name.Get()));
  const TCorObjRef& copy = WrapperReference(copied.Get());
  ASSERT_FALSE(copy.IsEmpty());
  EXPECT_FALSE(copy.Equals(room));
  EXPECT_EQ(Name(copy), "Room 2");
  EXPECT_TRUE(copy.Get()->IsTemporary());
  std::vector<TCorObjRef> children;
  // Reading by order keeps the children in the order of the original: index 0 is the copy of Chair
  // and index 1 the copy of Table.
  copy.GetLinks(F::SceneObjects, TLinkOrder::ByOrder, children);
  ASSERT_EQ(children.size(), 2u);
  std::vector<TCorObjRef> animations;
  children[1].GetLinks(F::ObjectAnimations, TLinkOrder::ByOrder, animations);
  ASSERT_EQ(animations.size(), 1u);
  const TCorObjRef target = children[0].GetLink(link);
  EXPECT_TRUE(target.Equals(animations[0])) << "the link points to the copy in the copied tree";
  // A plain copy of the link's value would still point at the original Shine, outside the copied
  // tree.
  EXPECT_FALSE(target.Equals(shine));
  EXPECT_TRUE(chair.GetLink(link).Equals(shine)) << "the original keeps its link";

  // An empty name stays empty.
  TScriptString empty;
  THeld unnamed(CorObjDuplicate(self.Get(), empty.Get()));
  EXPECT_EQ(Name(WrapperReference(unnamed.Get())), "");
}

TEST_F(TGameObjectNativesTest, RemoveTakesTemporaryTreesOnly) {
  THeld self(Wrapper(scene));
  TScriptString name("Box");
  THeld box(CorObjCreate(self.Get(), F::SceneObjects, name.Get()));
  // This is a copy of the reference, so it can still be asked whether it is empty once the object
  // has gone.
  const TCorObjRef boxRef = WrapperReference(box.Get());
  ASSERT_FALSE(boxRef.IsEmpty());
  const TCorObjRef lid = Add(T::Animations, boxRef, F::ObjectAnimations, "Lid");
  // The child was added directly and not through CorObjCreate, so the test marks it as temporary
  // itself.
  lid.Get()->SetTemporary(true);
  const int before = scene.GetListCount(F::SceneObjects);
  CorObjRemove(box.Get());
  // With Door and Box the list holds 2 entries, and 1 is left after the removal.
  EXPECT_EQ(scene.GetListCount(F::SceneObjects), before - 1);
  EXPECT_TRUE(lid.IsEmpty()) << "the child went too";
  EXPECT_TRUE(boxRef.IsEmpty());

  THeld kept(Wrapper(door));
  // Door was not made by CorObjCreate and carries no temporary mark, so the call logs its message
  // and leaves the object alone.
  CorObjRemove(kept.Get());
  EXPECT_TRUE(LoggedLine(kRemoveNotTemporaryMessage)) << log.Text();
  EXPECT_FALSE(door.IsEmpty());
}

TEST_F(TGameObjectNativesTest, ToTweensIntFloatAndPointFields) {
  door.SetPoint(F::ObjectPosition, TPoint(40, 30));
  THeld self(Wrapper(door));
  const NrPoint target{140, 130};
  // The native takes seconds and the tween stores milliseconds, so 2.0 becomes the 2000 checked
  // below. A point needs two curves, x from 40 to 140 and y from 30 to 130, which share the
  // duration and the easing.
  CorObjToPoint(self.Get(), F::ObjectPosition, &target, 2.0f, eBackIn);
  const std::vector<TFieldTween>& tweens = control->Tweens().GetObjectTweens();
  ASSERT_EQ(tweens.size(), 1u);
  EXPECT_EQ(tweens[0].fieldId, F::ObjectPosition);
  EXPECT_TRUE(tweens[0].target.Equals(door));
  EXPECT_DOUBLE_EQ(tweens[0].x.from, 40.0);
  EXPECT_DOUBLE_EQ(tweens[0].x.to, 140.0);
  EXPECT_DOUBLE_EQ(tweens[0].y.from, 30.0);
  EXPECT_DOUBLE_EQ(tweens[0].y.to, 130.0);
  EXPECT_DOUBLE_EQ(tweens[0].x.duration, 2000.0);
  EXPECT_EQ(tweens[0].y.easing, GetEasingFunction(eBackIn));

  // The same field again replaces the running tween; time 0 takes 1 ms and
  // an unknown ease is linear.
  CorObjToPoint(self.Get(), F::ObjectPosition, &target, 0.0f, 99);
  ASSERT_EQ(control->Tweens().GetObjectTweens().size(), 1u);
  EXPECT_DOUBLE_EQ(control->Tweens().GetObjectTweens()[0].x.duration, 1.0);
  EXPECT_EQ(control->Tweens().GetObjectTweens()[0].x.easing, &Easing::LinearInOut);
  // One step of 1 ms covers the whole duration, so the field lands exactly on the target and the
  // tween is dropped.
  control->Tweens().UpdateTweens(1.0f);
  EXPECT_EQ(door.GetPoint(F::ObjectPosition), TPoint(140, 130)) << "finished at once";

  // An empty parent with field -1 makes an object that hangs under nothing.
  TCorObjRef value = Add(T::Values, TCorObjRef(), -1, "Score");
  value.SetInt(F::ValueInt, 5);
  const int floatField = FieldOfKind(door, FK_FLOAT);
  ASSERT_GE(floatField, 0);
  door.SetFloat(floatField, 1.0f);
  THeld number(Wrapper(value));
  CorObjToInt(number.Get(), F::ValueInt, 15, 1.0f, eLinearInOut);
  CorObjToFloat(self.Get(), floatField, 2.0f, 1.0f, eLinearInOut);
  // The finished position tween has gone.
  ASSERT_EQ(control->Tweens().GetObjectTweens().size(), 2u);
  // Tweens stand in the order they were started, so index 0 is the int tween.
  const TFieldTween& ints = control->Tweens().GetObjectTweens()[0];
  EXPECT_DOUBLE_EQ(ints.x.from, 5.0);
  EXPECT_DOUBLE_EQ(ints.x.to, 15.0);
  EXPECT_DOUBLE_EQ(ints.y.to, 0.0) << "an empty second curve";
  // Half of the 1000 ms passes with linear easing. The int goes to 5 + (15 - 5) * 0.5 = 10 and the
  // float to 1 + (2 - 1) * 0.5 = 1.5.
  control->Tweens().UpdateTweens(500.0f);
  EXPECT_EQ(value.GetInt(F::ValueInt), 10);
  EXPECT_FLOAT_EQ(door.GetFloat(floatField), 1.5f);
}

TEST_F(TGameObjectNativesTest, ActionsStartStopAndAnswerWhetherTheyRun) {
  const TCorObjRef action = Add(T::Actions, game.GetGameObjectRef(), F::GameActions, "Wait");
  THeld self(Wrapper(action));
  EXPECT_EQ(ActionIsRunning(self.Get()), 0);
  EXPECT_EQ(ActionGetActiveAction(self.Get()), nullptr) << "null when it does not run";
  ActionStart(self.Get());
  EXPECT_EQ(ActionIsRunning(self.Get()), 1);
  THeld active(ActionGetActiveAction(self.Get()));
  ASSERT_NE(active.Get(), nullptr);
  // What runs is a separate row in the ActiveActions table, not the Actions row itself. The native
  // must hand out the same row that FindRunningAction finds.
  EXPECT_TRUE(WrapperReference(active.Get()).Equals(FindRunningAction(action)));
  EXPECT_EQ(WrapperReference(active.Get()).GetKey().tableIndex, T::ActiveActions);
  ActionStop(self.Get());
  // Finished actions are swept out in a step of their own, so the state is read only after both
  // the stop and the sweep.
  RemoveFinishedActions();
  EXPECT_EQ(ActionIsRunning(self.Get()), 0);
}

TEST_F(TGameObjectNativesTest, AnimationsStartForwardOrReversedAndAreFoundFromEitherObject) {
  TTempFolder folder;
  const WString path = folder.Path("frame.png");
  // Width and height differ, so an answer with the two swapped would fail the size checks.
  ASSERT_TRUE(graphics_test::WritePng(path, 10, 8, [](int, int) { return 0xFFFFFFFFu; }));
  UseRecordingRenderer();
  struct TCase {
    bool reversed;
    bool overload;  // Start() without an argument
  } cases[] = {{true, false}, {false, false}, {false, true}};
  // Start() without an argument has to behave like a start with reversed off, so its case expects
  // false as well.
  for (const TCase& c : cases) {
    TCorObjRef data = Add(T::Animations, TCorObjRef(), -1, "Blink");
    TSprite frame;
    frame.SetPath(TUtf8Buffer(path));
    data.SetSprites(F::AnimationSprites, {frame});
    THeld self(Wrapper(data));
    if (c.overload) {
      AnimationStart(self.Get());
    } else {
      AnimationStartReversed(self.Get(), c.reversed ? 1 : 0);
    }
    TGAnimation* running = FindRunningAnimationByData(data);
    ASSERT_NE(running, nullptr);
    // The direction is read from the active copy, the row that belongs to this run, and not from
    // the data object.
    EXPECT_EQ(running->GetActiveCopy().GetBool(F::PlayOppositeDirection), c.reversed);
    running->RestartCycle();
    // The size from the data object and from the active copy agree.
    THeld active(Wrapper(running->GetActiveCopy()));
    NrPoint fromData{};
    NrPoint fromActive{};
    // The same native accepts either the data object or the active copy and must find the same
    // running animation from both.
    ActiveAnimationGetSize(self.Get(), &fromData);
    ActiveAnimationGetSize(active.Get(), &fromActive);
    EXPECT_EQ(fromData.x, 10);
    EXPECT_EQ(fromData.y, 8);
    EXPECT_EQ(fromActive.x, fromData.x);
    EXPECT_EQ(fromActive.y, fromData.y);
    // Raw storage stands for the return slot of compiled code. The native builds the sprite in it,
    // so no constructor runs here and the destructor must be called by hand once the sprite has
    // been read.
    alignas(TSprite) unsigned char sprite[sizeof(TSprite)];
    ActiveAnimationGetCurrentSprite(active.Get(), sprite);
    EXPECT_EQ(reinterpret_cast<TSprite*>(sprite)->GetWidth(), 10);
    reinterpret_cast<TSprite*>(sprite)->~TSprite();
    AnimationStop(self.Get());
    // Empties the list inside the loop, so that each case starts with nothing running.
    ClearRunningAnimations();
  }
}

TEST_F(TGameObjectNativesTest, NothingRunningGivesEmptyAnswers) {
  TCorObjRef data = Add(T::Animations, TCorObjRef(), -1, "Idle");
  THeld self(Wrapper(data));
  // The -1 values show that the native writes zeros itself. If it returned without touching the
  // result, they would still be there.
  NrPoint size{-1, -1};
  ActiveAnimationGetSize(self.Get(), &size);
  EXPECT_EQ(size.x, 0);
  EXPECT_EQ(size.y, 0);
  NrRect inner{-1, -1, -1, -1};
  ActiveAnimationGetInnerSize(self.Get(), &inner);
  // The OR of the four numbers is 0 only when each of them is 0.
  EXPECT_EQ(inner.x | inner.y | inner.w | inner.h, 0);
  alignas(TSprite) unsigned char sprite[sizeof(TSprite)];
  ActiveAnimationGetCurrentSprite(self.Get(), sprite);
  // Even with nothing running the native must build an empty sprite in the buffer, as the caller
  // will destroy it in any case. The destructor below would otherwise run on raw bytes.
  EXPECT_EQ(reinterpret_cast<TSprite*>(sprite)->GetWidth(), 0);
  reinterpret_cast<TSprite*>(sprite)->~TSprite();

  // No character, no font, no curve, no body.
  const TCorObjRef nobody = Add(T::Characters, TCorObjRef(), -1, "Nobody");
  THeld character(Wrapper(nobody));
  NrPoint position{-1, -1};
  CharacterGetTextPosition(character.Get(), &position);
  EXPECT_EQ(position.x, 0);
  EXPECT_EQ(position.y, 0);
  THeld animation(CharacterGetCurrentAnimation(character.Get()));
  ASSERT_NE(animation.Get(), nullptr) << "the wrapper of the empty reference";
  EXPECT_TRUE(WrapperReference(animation.Get()).IsEmpty());
  const TCorObjRef font = Add(T::Fonts, TCorObjRef(), -1, "Serif");
  THeld fontSelf(Wrapper(font));
  TScriptString text("Hello");
  NrPoint dimension{-1, -1};
  FontDimension(fontSelf.Get(), &dimension, text.Get());
  EXPECT_EQ(dimension.x, 0);
  EXPECT_EQ(FontGetLineHeight(fontSelf.Get()), 0);
  const NrPoint at{1, 2};
  // Drawing gives no result to compare. The call only has to come back when the font has nothing
  // to draw with.
  FontDraw(fontSelf.Get(), text.Get(), &at, 1.0f);
  // The local name hides the fixture's member, hence this->door.
  THeld door(Wrapper(this->door));
  // A missing body is a plain null, unlike the missing animation above, which comes back as a
  // wrapper around the empty reference.
  EXPECT_EQ(ObjectGetBody(door.Get()), nullptr);
  EXPECT_EQ(CorObjEntityId(door.Get()), -1);
}

TEST_F(TGameObjectNativesTest, TheTextPositionIsTheTopCentreOfTheAnimation) {
  UseRecordingRenderer();
  TCorObjRef row = Add(T::Characters, game.GetGameObjectRef(), F::GameCharacterLinks, "Hero");
  row.SetFloat(F::CharacterSize, 100.0f);
  row.SetBool(F::CharacterActive, true);
  TCorObjRef outfit = game.CreateObject(T::Outfits, row, F::CharacterOutfits, false);
  // Makes one standing animation for each of the four directions, so the 270 used below has its
  // own.
  for (int direction : {0, 90, 180, 270}) {
    TCorObjRef stand = Add(T::Animations, outfit, F::OutfitStandingAnimations, "stand");
    stand.SetSprites(F::AnimationSprites, {TSprite()});
    stand.SetInt(F::AnimationDirection, direction);
  }
  row.SetLink(F::CharacterCurrentOutfit, outfit, false);
  const TCorObjRef street = Scene("Street");
  game.GetGameObjectRef().SetLink(F::GameCurrentScene, street, false);
  // The pointer is handed to the game control on the next line and the test never deletes it.
  auto* hero = new THCharacter(row, street);
  control->AddCharacter(hero);
  hero->ApplyOutfit();
  hero->SetScenePosition(street, TPoint(100, 300), 270);
  TGAnimation* current = hero->GetCurrentAnimation();
  ASSERT_NE(current, nullptr);
  graphics_test::TFakeBones bones;
  // The bounds are x, y, width and height. The centre is 10 + 31 / 2 = 25, since the half of the
  // odd width is cut to 15, and the top edge is y = 20.
  bones.bounds = TRect(10, 20, 31, 40);
  current->RestoreCurrentPicture(-1);
  current->SetSkeleton(&bones, 0);
  THeld self(Wrapper(row));
  NrPoint position{};
  CharacterGetTextPosition(self.Get(), &position);
  EXPECT_EQ(position.x, 25);
  EXPECT_EQ(position.y, 20);
  THeld animation(CharacterGetCurrentAnimation(self.Get()));
  // The character answers with the active copy of its animation, not with the row "stand" it was
  // started from.
  EXPECT_TRUE(WrapperReference(animation.Get()).Equals(current->GetActiveCopy()));
  // The bones are a local of this test and the animation only points to them, so they are taken
  // off before they go out of scope.
  current->SetSkeleton(nullptr, -1);
}

TEST_F(TGameObjectNativesTest, CurvesAnswerPositionDirectionAndDerivative) {
  TCorObjRef curve = Add(T::Curves, scene, F::SceneCurves, "Path");
  // All four points have y = 0 and x never falls, so the curve runs straight along +x. That fixes
  // the checks below: y stays 0, the derivative's x is positive and the direction is 0.
  curve.SetPoints(895, {TPoint(0, 0), TPoint(0, 0), TPoint(100, 0), TPoint(100, 0)});
  THeld self(Wrapper(curve));
  NrPoint at{};
  CurveAt(self.Get(), &at, 0.5);
  // The check asks only for a point strictly between the two ends, not for an exact position.
  EXPECT_GT(at.x, 0);
  EXPECT_LT(at.x, 100);
  EXPECT_EQ(at.y, 0);
  NrVec2 derivative{};
  CurveDerivate(self.Get(), &derivative, 0.5);
  EXPECT_GT(derivative.x, 0.0f);
  EXPECT_NEAR(CurveDirection(self.Get(), 0.5), 0.0, 1e-3) << "along +x";
}

TEST_F(TGameObjectNativesTest, GetBehavioursWalksTaggedEntitiesFromTheLast) {
  TEntityRegistry& registry = GetEntityRegistry();
  TFakeFunctionClass& behaviours = ClassOf<&Ignore>();
  std::vector<std::unique_ptr<TObject>> objects;
  std::vector<uint32_t> entities;
  // Each object gets two behaviours with neighbouring words, 10 and 11 for the first and 20 and 21
  // for the second, so a word tells both the object and the place in its list.
  for (uint64_t first : {10u, 20u}) {
    auto object = std::make_unique<TObject>(Add(T::Objects, scene, F::SceneObjects, "Lamp"));
    const uint32_t entity = object->GetEntity();
    // The walk goes by this tag, so an object with behaviours needs it to be visited.
    registry.AddTag<TObjectBehaviour>(entity);
    // Adopt takes over the reference that New returned, which leaves the test nothing to release
    // itself.
    object->GetBehaviourList().push_back(TScriptRef::Adopt(behaviours.New(first)));
    object->GetBehaviourList().push_back(TScriptRef::Adopt(behaviours.New(first + 1)));
    entities.push_back(entity);
    objects.push_back(std::move(object));
  }
  // A tagged entity without a scene object is passed over.
  const uint32_t bare = registry.CreateEntity();
  registry.AddTag<TObjectBehaviour>(bare);
  THeld callback(ClassOf<&SeeBehaviour>().New());
  ObjectBehaviourGetBehaviours(callback.Get());
  // Only the entities are walked backwards. Within one object the behaviours keep their order, so
  // 20, 21 come before 10, 11 and not 21 before 20.
  EXPECT_EQ(g_seen, (std::vector<uint64_t>{20, 21, 10, 11}));
  g_seen.clear();
  ObjectBehaviourGetBehavioursOf(static_cast<int32_t>(entities[0]), callback.Get());
  EXPECT_EQ(g_seen, (std::vector<uint64_t>{10, 11}));
  g_seen.clear();
  // No entity, an entity without a scene object and no callback at all must each end quietly, with
  // nothing recorded.
  ObjectBehaviourGetBehavioursOf(-1, callback.Get());
  ObjectBehaviourGetBehavioursOf(static_cast<int32_t>(bare), callback.Get());
  ObjectBehaviourGetBehaviours(nullptr);
  EXPECT_TRUE(g_seen.empty());
  // The behaviours are released while their objects still exist, and only then do the objects go.
  for (std::unique_ptr<TObject>& object : objects) object->GetBehaviourList().clear();
  objects.clear();
  // No TObject stands behind this entity, so the test must destroy it itself, or it would stay in
  // the shared registry with its tag.
  registry.DestroyEntity(bare);
}

TEST_F(TGameObjectNativesTest, TheDialogBoxAnswersWithoutADialog) {
  EXPECT_EQ(DialogGetCurrentOption(nullptr), -1);
  EXPECT_EQ(DialogGetOptionCount(nullptr), 0);
  // With no dialog there is no option count to hold the position against, so 3 is kept as it is.
  DialogSetScrollPosition(nullptr, 3);
  EXPECT_EQ(DialogGetScrollPosition(nullptr), 3) << "stored unchecked";
  DialogSelectOption(nullptr);
  CorExecuteObject();  // nothing under the cursor
  ReleaseGameControl();
  // The 3 set above is gone, so the position lived with the game control. Without one the getter
  // falls back to 0.
  EXPECT_EQ(DialogGetScrollPosition(nullptr), 0);
  // Setting an option without a game control must do nothing, and the getter still answers -1 for
  // no option.
  DialogSetCurrentOption(nullptr, 1);
  EXPECT_EQ(DialogGetCurrentOption(nullptr), -1);
}

}  // namespace
