// Characters on the scene: the refresh that puts the characters standing on
// a scene under its entity and takes the others off screen, and placing a
// character on its own scene, on another one and at an object.

#include "runtime/characters/SceneCharacters.h"

#include <gtest/gtest.h>

#include "runtime/CharacterTestSupport.h"

namespace character_test {
namespace {

// Hero stands in the room, which is the scene shown, and guest in the hall. The constructor builds
// the shown scene without refreshing it, so a test that looks at the character list or at the
// screen state calls RefreshCharacters first.
class SceneCharactersTest : public TCharacterGameTest {
 protected:
  SceneCharactersTest() {
    room = NewScene("room");
    hall = NewScene("hall");
    Show(room);
    hero = NewCharacterRow("hero");
    guest = NewCharacterRow("guest");
    // The loop goes over pointers because the elements of a braced list are constant copies; this
    // way the calls work on the members themselves.
    for (TCorObjRef* row : {&hero, &guest}) {
      TCorObjRef outfit = NewOutfit(*row);
      FourDirections(outfit, F::OutfitStandingAnimations, "stand");
      row->SetLink(F::CharacterCurrentOutfit, outfit, false);
    }
    heroRuntime = NewCharacter(hero, room, TPoint(100, 300));
    guestRuntime = NewCharacter(guest, hall, TPoint(200, 300));
    shown = std::make_unique<TShownScene>(room);
  }

  // Both components have to be present, so a false result also covers a character that has lost
  // just one of them.
  bool OnScreen(const TGCharacter* c) const {
    TEntityRegistry& r = GetEntityRegistry();
    return r.Has<ERenderable>(c->GetEntity()) && r.Has<ECharacterOnScene>(c->GetEntity());
  }
  int32_t ParentOf(const TGCharacter* c) const { return GetEntityRegistry().Get<EParent>(c->GetEntity()).parent; }

  TCorObjRef room, hall, hero, guest;
  THCharacter* heroRuntime = nullptr;
  THCharacter* guestRuntime = nullptr;
  // As the last member it is destroyed first, while the references and pointers declared above it
  // still exist.
  std::unique_ptr<TShownScene> shown;
};

TEST_F(SceneCharactersTest, TheRefreshTakesTheCharactersOfTheScene) {
  shown->RefreshCharacters();
  // A fatal check, because the next line reads element 0.
  ASSERT_EQ(shown->GetCharacters().size(), 1u);
  EXPECT_EQ(shown->GetCharacters()[0], heroRuntime);
  EXPECT_TRUE(OnScreen(heroRuntime));
  EXPECT_EQ(ParentOf(heroRuntime), static_cast<int32_t>(shown->GetEntity()));
  EXPECT_FALSE(OnScreen(guestRuntime));
  EXPECT_EQ(ParentOf(guestRuntime), -1);
  EXPECT_EQ(guestRuntime->GetCurrentAnimation(), nullptr) << "off screen, nothing plays";
}

TEST_F(SceneCharactersTest, PlacingOnTheSameSceneOnlyMoves) {
  shown->RefreshCharacters();
  // The empty scene reference means the hero keeps his scene, so he stays on screen without a
  // second refresh.
  PlaceCharacterAtPosition(shown.get(), hero, TCorObjRef(), TPoint(150, 320), 90);
  EXPECT_EQ(heroRuntime->GetPosition(), TPoint(150, 320));
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), 90);
  EXPECT_TRUE(OnScreen(heroRuntime));
}

TEST_F(SceneCharactersTest, PlacingOnAnotherSceneLeavesTheShownOneAndDropsTheUsedItem) {
  shown->RefreshCharacters();
  TCorObjRef key = NewObject(room, "key");
  // The used item is set beforehand so that its being empty after the change of scene proves
  // something.
  Game().SetLink(F::GameUsedItem, key, false);
  PlaceCharacterAtPosition(shown.get(), hero, hall, TPoint(50, 250), 180);
  EXPECT_TRUE(hero.GetLink(F::CharacterScene).Equals(hall));
  EXPECT_EQ(heroRuntime->GetPosition(), TPoint(50, 250));
  EXPECT_EQ(hero.GetInt(F::CharacterDirection), 180);
  // No refresh runs between the placing and this check: PlaceCharacterAtPosition itself has to
  // take the hero off the list and the screen.
  EXPECT_TRUE(shown->GetCharacters().empty());
  EXPECT_FALSE(OnScreen(heroRuntime));
  EXPECT_TRUE(Game().GetLink(F::GameUsedItem).IsEmpty());

  // Coming back joins the shown scene again.
  PlaceCharacterAtPosition(shown.get(), guest, room, TPoint(300, 310), -1);
  ASSERT_EQ(shown->GetCharacters().size(), 1u);
  EXPECT_EQ(shown->GetCharacters()[0], guestRuntime);
  EXPECT_TRUE(OnScreen(guestRuntime));
}

TEST_F(SceneCharactersTest, PlacingAtAnObjectTakesItsPlaceAndOffset) {
  TCorObjRef door = NewObject(hall, "door");
  door.SetPoint(F::ObjectPosition, TPoint(400, 280));
  door.SetPoint(F::ObjectOffset, TPoint(10, 5));
  // The hero comes from the room, so the offset counts: 400 + 10 and 280 + 5 give (410, 285).
  PlaceCharacterAtObject(shown.get(), hero, door, 270);
  EXPECT_TRUE(hero.GetLink(F::CharacterScene).Equals(hall));
  EXPECT_EQ(heroRuntime->GetPosition(), TPoint(410, 285));
  // On its own scene already: the object's position without the offset.
  PlaceCharacterAtObject(shown.get(), hero, door, -1);
  EXPECT_EQ(heroRuntime->GetPosition(), TPoint(400, 280));
  // An empty object places nobody.
  PlaceCharacterAtObject(shown.get(), hero, TCorObjRef(), -1);
  EXPECT_EQ(heroRuntime->GetPosition(), TPoint(400, 280));
}

TEST_F(SceneCharactersTest, APlaceOfZeroIsTheScenesFirstObject) {
  TCorObjRef first = NewObject(room, "first");
  first.SetPoint(F::ObjectPosition, TPoint(222, 333));
  // The point (0, 0) is replaced by the object's position (222, 333), while (5, 6) below is taken
  // as it stands.
  shown->PlaceCharacter(guest, TPoint(0, 0), -1, room);
  EXPECT_EQ(guestRuntime->GetPosition(), TPoint(222, 333));
  shown->PlaceCharacter(guest, TPoint(5, 6), -1, room);
  EXPECT_EQ(guestRuntime->GetPosition(), TPoint(5, 6));
}

}  // namespace
}  // namespace character_test
