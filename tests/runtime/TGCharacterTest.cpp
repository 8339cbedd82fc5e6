// The runtime character: its entity and start fields, the direction index
// and its hook, placement and the scene change from a script, the field
// table, items, comment sets, the restore after a savegame and the
// character's behaviours.

#include "runtime/characters/TGCharacter.h"

#include "CharacterTestSupport.h"
#include "HookNameProbe.h"
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"

namespace character_test {
namespace {

// The fixture only prepares data: a shown room and the row of the current character. Each test
// creates the runtime character itself, after filling the row with what it should start from.
class TGCharacterTest : public TCharacterGameTest {
 protected:
  TGCharacterTest() {
    room = NewScene("room");
    Show(room);
    hero = NewCharacterRow("hero");
    // The last argument false stores the link without a change notification. The tests pass true
    // where the runtime object has to react to the write.
    Game().SetLink(F::GameCurrentCharacter, hero, false);
  }
  // An outfit whose walk animations face the given directions.
  TCorObjRef OutfitWithWalks(TCorObjRef& row, const std::vector<int>& directions) {
    // Animation i faces directions[i], so a position in the argument is also the index
    // GetDirectionIndex answers with. {0, 90, 90, 180, 270} makes the two animations facing 90 the
    // indices 1 and 2.
    TCorObjRef outfit = NewOutfit(row);
    for (size_t i = 0; i < directions.size(); ++i) {
      const std::string name = "walk" + std::to_string(i);
      NewAnimation(outfit, F::OutfitWalkAnimations, name.c_str()).SetInt(F::AnimationDirection, directions[i]);
    }
    // Linked without a notification, so the helper belongs before the creation of the character,
    // which then finds the outfit in its row.
    row.SetLink(F::CharacterCurrentOutfit, outfit, false);
    return outfit;
  }
  TCorObjRef room;
  TCorObjRef hero;
};

TEST_F(TGCharacterTest, TheEntityAndTheStartFields) {
  // Values other than the start values on purpose: the 2 and 0 expected further down show that
  // creating the character overwrites them.
  hero.SetInt(F::CharacterState, 7);
  hero.SetInt(F::CharacterAnimState, 4);
  // Created by hand instead of through NewCharacter, to look at the fresh state. AddCharacter
  // hands the object to the game control, which deletes it later, so the test must not.
  auto* c = new THCharacter(hero, room);
  control->AddCharacter(c);
  TEntityRegistry& r = GetEntityRegistry();
  const uint32_t e = c->GetEntity();
  EXPECT_TRUE(r.Has<RTransform>(e));
  EXPECT_EQ(r.Get<RAlphaField>(e).fieldId, F::CharacterVisibility);
  EXPECT_TRUE(r.Has<EInteractable>(e));
  EXPECT_TRUE(r.Has<EInteractWithAnimation>(e));
  EXPECT_EQ(r.Get<TGCharacter*>(e), c);
  EXPECT_EQ(r.Get<TGWaySystem*>(e), &c->GetWaySystem());
  EXPECT_TRUE(r.Has<EWalkPosition>(e));
  EXPECT_TRUE(r.Has<EActive>(e));
  EXPECT_TRUE(r.Has<RLightmapAffected>(e));
  EXPECT_TRUE(r.Has<RColor>(e));
  EXPECT_EQ(r.Get<TCorvantineObject*>(e), hero.Get());
  EXPECT_FALSE(r.Has<ERenderable>(e));
  EXPECT_EQ(hero.GetInt(F::CharacterState), 2);
  EXPECT_EQ(hero.GetInt(F::CharacterAnimState), 0);
  EXPECT_TRUE(hero.GetLink(F::CharacterScene).Equals(room));
  EXPECT_EQ(c->GetState(), TCharacterState::Standing);
  EXPECT_FALSE(c->IsBusy());
  EXPECT_EQ(control->FindCharacter(hero), c);
  // Half a turn with wrapping: 270 + 180 = 450, which is 90 again.
  EXPECT_EQ(OppositeDirection(270), 90);
  EXPECT_EQ(OppositeDirection(10), 190);

  // Placing: position, sort key, walk position and the data together.
  c->SetScenePosition(room, TPoint(120, 340), 90);
  EXPECT_EQ(c->GetPosition(), TPoint(120, 340));
  EXPECT_EQ(hero.GetPoint(F::CharacterPosition), TPoint(120, 340));
  EXPECT_EQ(r.Get<EWalkPosition>(e).position, TPoint(120, 340));
  // The sort key is the y of the position, so drawing order follows how far down the character
  // stands.
  EXPECT_EQ(r.Get<EParent>(e).sortKey, 340.0f);
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), 90);

  // A deleted character leaves nothing on its entity that reaches it.
  control.reset();  // the game control deletes its characters
  // The registry outlives the control, so the entity can still be asked. A pointer or subscription
  // left here would lead into the deleted character at the next event.
  EXPECT_FALSE(r.Has<TGCharacter*>(e));
  EXPECT_FALSE(r.Has<TGWaySystem*>(e));
  EXPECT_TRUE(r.Get<EEvents>(e).subscriptions.empty());
}

TEST_F(TGCharacterTest, TheDirectionIndexTakesTheNearestRun) {
  // Picks within a run of animations that face the same way: with 1, the run at indices 1 and 2
  // answers 2. A run of one animation answers its own index whatever this value is.
  OutfitWithWalks(hero, {0, 90, 90, 180, 270});
  hero.SetInt(F::CharacterAnimIndex, 1);
  THCharacter* c = NewCharacter(hero, room, TPoint(100, 100), 270);
  struct TCase {
    int angle;
    int index;
  };
  // The distance is taken around the circle, so 350 is 10 away from 0. 135 lies 45 from both 90
  // and 180, and 315 lies 45 from both 270 and 0; each tie goes to the direction that comes first
  // in the list.
  for (const TCase& t : {TCase{95, 2}, {135, 2}, {350, 0}, {315, 0}, {0, 0}, {200, 3}, {60, 2}}) {
    EXPECT_EQ(c->GetDirectionIndex(t.angle, kAnimationKindWalk), t.index) << t.angle;
  }
  // An empty list has no index.
  EXPECT_EQ(c->GetDirectionIndex(90, kAnimationKindStanding), -1);

  TCorObjRef other = NewCharacterRow("other");
  OutfitWithWalks(other, {90, 270, 270});
  other.SetInt(F::CharacterAnimIndex, 1);
  THCharacter* d = NewCharacter(other, room, TPoint(200, 100));
  // 300 is nearest to 270, whose run covers indices 1 and 2, and the animation index 1 takes its
  // second entry.
  EXPECT_EQ(d->GetDirectionIndex(300, kAnimationKindWalk), 2);
  other.SetInt(F::CharacterAnimIndex, 2);
  // An animation index of 2 is past this run of two and lands on its first entry again, index 1.
  EXPECT_EQ(d->GetDirectionIndex(300, kAnimationKindWalk), 1);

  // The script hook answers first; -1 leaves the choice to the engine.
  RegisterHookNameProbe();
  // The script counts its calls and notes the name of the running hook. It decides just the angle
  // 95 and declines the others with -1.
  Lua("calls = 0\nfunction pick(c, state, angle) calls = calls + 1 hookName = currentHookName()\n"
      "  if angle == 95 then return 7 end\n  return -1 end");
  SetCharacterDirectionHook(u"pick");
  // 7 is beyond the five walk animations: the script's answer is passed on without a check against
  // the list.
  EXPECT_EQ(c->GetDirectionIndex(95, kAnimationKindWalk), 7);
  EXPECT_EQ(c->GetDirectionIndex(135, kAnimationKindWalk), 2);
  // One call for each of the two queries, the declined one included.
  EXPECT_EQ(LuaInt("calls"), 2);
  EXPECT_EQ(LuaGlobalText("hookName"), "CharacterDirectionHook");
}

TEST_F(TGCharacterTest, ASceneChangeFromAScriptWaitsForThePlacement) {
  TCorObjRef hall = NewScene("hall");
  TCorObjRef door = NewObject(hall, "door");
  // The door is the one object put into the hall, so a character placed at the first object must
  // stand at exactly this point.
  door.SetPoint(F::ObjectPosition, TPoint(300, 400));
  THCharacter* c = NewCharacter(hero, room, TPoint(50, 60));
  // The current character: the scene control places it (none here), so
  // CharacterScene stays.
  hero.SetLink(F::CharacterScene, hall, true);
  // The notified write is taken back, so the row does not name a scene in which the character has
  // not been placed yet.
  EXPECT_TRUE(hero.GetLink(F::CharacterScene).Equals(room));
  // Another character is placed at once, at the first object of the scene.
  TCorObjRef friendRow = NewCharacterRow("friend");
  THCharacter* f = NewCharacter(friendRow, room, TPoint(70, 80));
  // This row is not the game's current character, which is what selects the immediate placement.
  friendRow.SetLink(F::CharacterScene, hall, true);
  EXPECT_TRUE(friendRow.GetLink(F::CharacterScene).Equals(hall));
  EXPECT_EQ(f->GetPosition(), TPoint(300, 400));
  EXPECT_EQ(c->GetPosition(), TPoint(50, 60));
}

TEST_F(TGCharacterTest, FieldChangesReachTheCharacter) {
  TCorObjRef outfit = OutfitWithWalks(hero, {0, 90, 180, 270});
  THCharacter* c = NewCharacter(hero, room, TPoint(100, 100));
  TEntityRegistry& r = GetEntityRegistry();
  const uint32_t e = c->GetEntity();

  // Red is the lowest byte: 0x80 gives 128 / 255, the next byte 0xFF gives full green, and the one
  // above it leaves blue at 0.
  hero.SetInt(F::CharacterTint, 0x0000FF80);
  EXPECT_FLOAT_EQ(r.Get<RColor>(e).red, 128.0f / 255);
  EXPECT_FLOAT_EQ(r.Get<RColor>(e).green, 1.0f);
  EXPECT_FLOAT_EQ(r.Get<RColor>(e).blue, 0.0f);
  // Visibility is a percentage and ends up in the alpha of the same colour component, 40 as 0.4.
  hero.SetInt(F::CharacterVisibility, 40);
  EXPECT_FLOAT_EQ(r.Get<RColor>(e).alpha, 0.4f);
  hero.SetBool(F::CharacterActive, false);
  EXPECT_FALSE(r.Has<EActive>(e));
  hero.SetBool(F::CharacterActive, true);
  EXPECT_TRUE(r.Has<EActive>(e));

  hero.SetPoint(F::CharacterPosition, TPoint(222, 333));
  EXPECT_EQ(c->GetPosition(), TPoint(222, 333));
  EXPECT_EQ(r.Get<EWalkPosition>(e).position, TPoint(222, 333));
  // The destination moves along with a position set from the data, so no older walking target is
  // left in the row.
  EXPECT_EQ(hero.GetPoint(F::CharacterDestination), TPoint(222, 333));

  // The outfit's speed: walk steps give way to it.
  std::vector<TCorObjRef> walks;
  // Stored order makes walks[i] the animation that was created for the i-th direction.
  outfit.GetLinks(F::OutfitWalkAnimations, TLinkOrder::Stored, walks);
  walks[0].SetFloats(F::AnimationWalkSteps, {3, 4});
  outfit.SetInt(F::OutfitCharacterSpeed, 150);
  EXPECT_EQ(walks[0].GetListCount(F::AnimationWalkSteps), 0);

  // A new outfit is followed instead of the old one.
  TCorObjRef second = NewOutfit(hero, "coat");
  hero.SetLink(F::CharacterCurrentOutfit, second, true);
  walks[1].SetFloats(F::AnimationWalkSteps, {3, 4});
  outfit.SetInt(F::OutfitCharacterSpeed, 80);
  // The old outfit's speed changed after the switch, yet both steps are still there. If the
  // character still listened to that outfit, the list would be empty as it was for walks[0].
  EXPECT_EQ(walks[1].GetListCount(F::AnimationWalkSteps), 2);

  TCorObjRef command = game.CreateObject(T::Buttons, TCorObjRef(), -1, true);
  hero.SetLink(F::CharacterActiveCommand, command, true);
  EXPECT_TRUE(Game().GetLink(F::GameActiveCommand).Equals(command));
}

TEST_F(TGCharacterTest, ItemsGoToAnotherCharacterOnce) {
  THCharacter* c = NewCharacter(hero, room, TPoint(0, 0));
  TCorObjRef otherRow = NewCharacterRow("other");
  THCharacter* o = NewCharacter(otherRow, room, TPoint(10, 0));
  TCorObjRef key = NewObject(room, "key");
  TCorObjRef coin = NewObject(room, "coin");
  // The coin is in both lists before the transfer. The receiver must end with one coin in its old
  // place and the key behind it, and the giver with nothing.
  hero.SetLinks(F::CharacterItems, {key, coin}, false);
  otherRow.SetLinks(F::CharacterItems, {coin}, false);
  c->GiveAllItemsTo(o);
  std::vector<TCorObjRef> items;
  otherRow.GetLinks(F::CharacterItems, TLinkOrder::Stored, items);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].Equals(coin));
  EXPECT_TRUE(items[1].Equals(key));
  EXPECT_EQ(hero.GetListCount(F::CharacterItems), 0);
  EXPECT_TRUE(o->GiveItemTo(c, key));
  EXPECT_EQ(hero.GetListCount(F::CharacterItems), 1);
  // A missing receiver or an empty item is refused with false, so callers need not test for either
  // first.
  EXPECT_FALSE(o->GiveItemTo(nullptr, key));
  EXPECT_FALSE(o->GiveItemTo(c, TCorObjRef()));
}

TEST_F(TGCharacterTest, CommentSetsGroupTheirTextsByCommand) {
  TCorObjRef set = game.CreateObject(T::CommentSets, TCorObjRef(), -1, true);
  TCorObjRef look = game.CreateObject(T::Buttons, TCorObjRef(), -1, true);
  // An entry without a command belongs to the default group. The entries below alternate between
  // default and look, so grouping has to gather texts that are not neighbours.
  auto entry = [&](const TCorObjRef& command) {
    TCorObjRef e = game.CreateObject(T::CommentSetEntries, set, F::CommentSetEntries, true);
    if (!command.IsEmpty()) e.SetLink(F::CommentSetEntryCommand, command, false);
    e.SetLink(F::CommentSetEntryText, game.CreateObject(T::Texts, TCorObjRef(), -1, true), false);
  };
  entry(TCorObjRef());
  entry(look);
  entry(TCorObjRef());
  entry(look);
  // Set before the character exists, so the groups are built on creation; the ClearLink below
  // notifies and has them built again.
  hero.SetLink(F::CharacterCurrentCommentSet, set, false);
  THCharacter* c = NewCharacter(hero, room, TPoint(0, 0));
  const std::vector<TCommentGroup>& groups = c->GetCommentGroups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_TRUE(groups[0].command.IsEmpty());
  EXPECT_EQ(groups[0].texts.size(), 2u);
  EXPECT_TRUE(groups[1].command.Equals(look));
  EXPECT_EQ(groups[1].texts.size(), 2u);
  // An empty set leaves the default group alone.
  hero.ClearLink(F::CharacterCurrentCommentSet, true);
  EXPECT_EQ(c->GetCommentGroups().size(), 1u);
}

TEST_F(TGCharacterTest, RestoringAfterASavegame) {
  TCorObjRef outfit = OutfitWithWalks(hero, {0, 90, 180, 270});
  NewAnimation(outfit, F::OutfitStandingAnimations, "StandRight").SetInt(F::AnimationDirection, 0);
  NewAnimation(outfit, F::OutfitStandingAnimations, "StandLeft").SetInt(F::AnimationDirection, 180);
  THCharacter* c = NewCharacter(hero, room, TPoint(100, 100));
  // The quiet writes imitate loaded data: the row changes while the runtime character hears
  // nothing, so everything checked afterwards must come from RestoreFromData.
  hero.SetPoint(F::CharacterPosition, TPoint(400, 200), kSetQuiet);
  hero.SetInt(F::CharacterState, 2, kSetQuiet);
  hero.SetInt(F::CharacterAnimState, kAnimationKindRandom, kSetQuiet);
  hero.SetInt(F::CharacterVisibility, 30, kSetQuiet);
  hero.SetInt(F::CharacterDestVisibility, 60, kSetQuiet);
  hero.SetInt(F::CharacterTimeToDestVisibility, 1000, kSetQuiet);
  c->RestoreFromData();
  EXPECT_EQ(c->GetPosition(), TPoint(400, 200));
  EXPECT_EQ(GetEntityRegistry().Get<EWalkPosition>(c->GetEntity()).position, TPoint(400, 200));
  // A random animation is not resumed; the character comes back standing.
  EXPECT_EQ(hero.GetInt(F::CharacterAnimState), kAnimationKindStanding);
  // From the saved opacity on, fading to the saved target.
  EXPECT_FLOAT_EQ(GetEntityRegistry().Get<RColor>(c->GetEntity()).alpha, 0.3f);
  EXPECT_FLOAT_EQ(GetEntityRegistry().Get<RToDestAlpha>(c->GetEntity()).target, 0.6f);

  // A savegame keeps no standing animation: the one for the saved
  // direction shows at once, from the first frame after the load.
  c->HideAnimations();
  // Makes sure the animation is really gone. Otherwise the check after the restore could pass on
  // one that was still showing.
  ASSERT_TRUE(c->GetCurrentAnimationObject().IsEmpty());
  hero.SetInt(F::CharacterDirection, 180, kSetQuiet);
  c->RestoreFromData();
  EXPECT_EQ(c->GetCurrentAnimationObject().GetNameBuffer().ToWString(), u"StandLeft");

  // A character that was walking walks on to its destination.
  hero.SetInt(F::CharacterState, 3, kSetQuiet);
  hero.SetPoint(F::CharacterDestination, TPoint(600, 200), kSetQuiet);
  c->RestoreFromData();
  // State 3 resumes walking, and the way system must have computed a path to the saved
  // destination, not merely kept the state.
  EXPECT_EQ(c->GetState(), TCharacterState::Walking);
  EXPECT_EQ(c->GetWaySystem().GetPathDestination(), TPoint(600, 200));
  (void)outfit;
}

TEST_F(TGCharacterTest, BehavioursRunForTheEntitysUpdatesAndEnd) {
  struct TRuntime : TNemraRuntimeHooks, TScriptHooks {
    // Each call is kept as its slot and its seconds, in order, so one comparison covers which
    // calls came, when and with what time.
    std::vector<std::pair<int, float>> calls;
    int released = 0;
    void CallBehaviour(const TScriptRef&, int slot, float seconds) override { calls.push_back({slot, seconds}); }
    // Net of the references a walk over a copy of the list takes.
    void IncRef(void*) override { --released; }
    void DecRef(void*) override { ++released; }
  } runtime;
  // The runtime is declared before the scoped hooks, so it is destroyed after them and stays valid
  // for as long as they are installed.
  const TScopedHooks nemraHooks(&InstallNemraRuntimeHooks, &runtime);
  const TScopedHooks scriptHooks(&InstallScriptHooks, &runtime);
  THCharacter* c = NewCharacter(hero, room, TPoint(0, 0));
  // The address of a plain int stands for the script object. These hooks just count references and
  // never look behind the pointer.
  int behaviour = 0;
  // Adopt takes over an existing reference without counting a new one, which is why one net
  // release is expected at the end.
  c->AddBehaviour(TScriptRef::Adopt(&behaviour));
  GetEntityRegistry().SendEvent(c->GetEntity(), UpdateEvent{0.25f});
  GetEntityRegistry().SendEvent(c->GetEntity(), FixedUpdateEvent{});
  // Must happen inside the test body: the fixture's control outlives the local runtime, and the
  // end call and the release would then go unrecorded.
  control.reset();  // the game control deletes its characters
  EXPECT_EQ(runtime.calls, (std::vector<std::pair<int, float>>{{6, 0.25f}, {7, 0.0f}, {2, 0.0f}}));
  EXPECT_EQ(runtime.released, 1);
}

}  // namespace
}  // namespace character_test
