// The interfaces' arrangement along the screen's edges and at their offsets,
// and the current character's change.
#include <gtest/gtest.h>

#include "InputTestSupport.h"
#include "runtime/TGInterface.h"
#include "runtime/characters/TGCharacter.h"
#include "scene/SceneScroll.h"

using namespace input_test;
namespace F = SchemaId;

namespace {

// Checks where interfaces are placed on the screen and what changes when the game switches to
// another character. The PlaceInterfaces tests are pure arithmetic: this helper builds 100 wide
// entries, and the returned points match the input by index. The character tests write links into
// the game's rows, build characters and interfaces from them, and then call SetCurrentCharacter or
// the refresh calls. Results are read back from the control and from the rows, since a switch has
// to show in both.
TInterfacePlacement Place(TInterfaceDisplacement displacement, int height, int reserved = 0) {
  TInterfacePlacement place;
  place.displacement = displacement;
  place.height = height;
  place.width = 100;
  place.reserved = reserved;
  return place;
}

// Each edge keeps its own running extent, so an entry's position depends on the earlier entries at
// the same edge and on their order. Entries at other edges do not shift it.
TEST(PlaceInterfaces, EdgeBandsStack) {
  const TPoint game(800, 600);
  // The tops start at 0 and 0 + 40 = 40. The bottoms count up from the game's height: 600 - 50 =
  // 550, then 550 - 30 = 520.
  EXPECT_EQ(PlaceInterfaces({Place(TInterfaceDisplacement::Top, 40), Place(TInterfaceDisplacement::Top, 60),
                             Place(TInterfaceDisplacement::Bottom, 50), Place(TInterfaceDisplacement::Bottom, 30)},
                            game, TPoint()),
            (std::vector<TPoint>{{0, 0}, {0, 40}, {0, 550}, {0, 520}}))
      << "the next bottom band sits above the first";
  // The reserved size replaces the height for the neighbours but not for the entry itself. The
  // first bar lies at 600 - 50 = 550, while the second starts from 600 - 80 = 520 and lies at 520
  // - 30 = 490.
  EXPECT_EQ(PlaceInterfaces({Place(TInterfaceDisplacement::Bottom, 50, 80), Place(TInterfaceDisplacement::Bottom, 30)},
                            game, TPoint()),
            (std::vector<TPoint>{{0, 550}, {0, 490}}))
      << "InterfaceSize 80 reserves 80";
  // Left entries stack along x by their width, so the second one lies at 70, and an absolute entry
  // takes its offset as its position. The value 9 matches none of the displacements tested here
  // and gives the origin.
  TInterfacePlacement left = Place(TInterfaceDisplacement::Left, 10);
  left.width = 70;
  TInterfacePlacement absolute = Place(TInterfaceDisplacement::Absolute, 10);
  absolute.offset = TPoint(5, 6);
  EXPECT_EQ(PlaceInterfaces({left, left, absolute, Place(TInterfaceDisplacement(9), 10)}, game, TPoint()),
            (std::vector<TPoint>{{0, 0}, {70, 0}, {5, 6}, {0, 0}}));
}

TEST(PlaceInterfaces, ARelativeInterfaceFollowsTheCursorInsideTheGame) {
  // A relative entry hangs on the cursor by its offset and is then clamped so that its whole 100
  // by 50 area stays inside the game.
  TInterfacePlacement relative = Place(TInterfaceDisplacement::Relative, 50);
  relative.offset = TPoint(10, 10);
  relative.followsCursor = true;
  // The offset is subtracted from the cursor: 300 - 10 = 290 and 200 - 10 = 190.
  EXPECT_EQ(PlaceInterfaces({relative}, TPoint(800, 600), TPoint(300, 200)), std::vector<TPoint>{TPoint(290, 190)});
  // Unclamped this would be (780, -5). The largest x that fits is 800 - 100 = 700, and y is raised
  // to 0.
  EXPECT_EQ(PlaceInterfaces({relative}, TPoint(800, 600), TPoint(790, 5)), std::vector<TPoint>{TPoint(700, 0)});
  // Without following, the cursor plays no part and the current position is clamped instead: x
  // goes from -20 to 0, and y from 580 to 600 - 50 = 550.
  relative.followsCursor = false;
  relative.current = TPoint(-20, 580);
  EXPECT_EQ(PlaceInterfaces({relative}, TPoint(800, 600), TPoint(300, 200)), std::vector<TPoint>{TPoint(0, 550)});
}

class CurrentCharacterTest : public InputTest {};

TEST_F(CurrentCharacterTest, AnotherCharacterBecomesCurrentAndItsSceneIsShown) {
  const TCorObjRef cellar = game.Add(SchemaTable::Scenes, game.Game(), F::GameSceneLinks, "Cellar");
  const TCorObjRef rat = game.AddCharacter("Rat", game.door);
  ASSERT_TRUE(m_control->BuildCharacters());
  // The copy refers to the same row as rat, so the link set through it is what the switch reads
  // later.
  TCorObjRef ratRow = rat;
  ratRow.SetLink(F::CharacterScene, cellar, false);
  // The hall is shown first, so that the cellar at the end can only come from the switch.
  m_control->GetSceneControl()->SetSceneObject(game.hall);
  const bool fade = false;
  // The empty last argument gives no scene, which leaves the choice to the new character's own
  // scene link.
  m_control->SetCurrentCharacter(rat, fade, TCorObjRef());
  // The pointer is asserted before the next lines dereference it.
  ASSERT_NE(m_control->GetCurrentCharacter(), nullptr);
  EXPECT_TRUE(m_control->GetCurrentCharacter()->Equals(rat));
  // Scrolling has to follow the very same character object, so pointers are compared here, and the
  // two game rows below have to agree with it.
  EXPECT_EQ(m_control->Scroll().GetScrollCharacter(), m_control->GetCurrentCharacter());
  EXPECT_TRUE(game.Game().GetLink(F::GameCurrentCharacter).Equals(rat));
  EXPECT_TRUE(game.Game().GetLink(F::GameScrollCharacter).Equals(rat));
  EXPECT_TRUE(m_control->GetSceneControl()->GetSceneObject().Equals(cellar)) << "the rat's scene is shown";
}

// Switching to the character that is current already keeps the command
// state and only re-arranges on the shown scene, unless a scene is given;
// another character clears the saved object.
TEST_F(CurrentCharacterTest, TheCurrentCharacterAgainChangesSceneOnlyWhenOneIsGiven) {
  const TCorObjRef cellar = game.Add(SchemaTable::Scenes, game.Game(), F::GameSceneLinks, "Cellar");
  const TCorObjRef rat = game.AddCharacter("Rat", game.door);
  ASSERT_TRUE(m_control->BuildCharacters());
  TCorObjRef heroRow = game.hero;
  heroRow.SetLink(F::CharacterScene, game.hall, false);
  TCorObjRef ratRow = rat;
  ratRow.SetLink(F::CharacterScene, game.hall, false);
  m_control->GetSceneControl()->SetSceneObject(game.hall);
  // The saved object serves as a probe for the command state: it survives a switch to the same
  // character and is emptied by a switch to another one.
  game.Game().SetLink(F::GameSavedObject, game.door, false);
  const bool fade = false;

  m_control->SetCurrentCharacter(game.hero, fade, TCorObjRef());
  EXPECT_TRUE(m_control->GetCurrentCharacter()->Equals(game.hero));
  EXPECT_TRUE(m_control->GetSceneControl()->GetSceneObject().Equals(game.hall));
  EXPECT_TRUE(game.Game().GetLink(F::GameSavedObject).Equals(game.door)) << "the same character keeps the command state";

  // The given scene is shown although the character stays the same. It also leaves the cellar on
  // screen, so the rat's switch below has to bring the hall back visibly.
  m_control->SetCurrentCharacter(game.hero, fade, cellar);
  EXPECT_TRUE(m_control->GetCurrentCharacter()->Equals(game.hero));
  EXPECT_TRUE(m_control->GetSceneControl()->GetSceneObject().Equals(cellar)) << "the given scene is shown";

  m_control->SetCurrentCharacter(rat, fade, TCorObjRef());
  EXPECT_TRUE(m_control->GetCurrentCharacter()->Equals(rat));
  EXPECT_TRUE(game.Game().GetLink(F::GameSavedObject).IsEmpty()) << "another character clears the saved object";
  EXPECT_TRUE(m_control->GetSceneControl()->GetSceneObject().Equals(game.hall)) << "the rat's scene is shown";
}

// The new character's first interface with an active command decides: the
// character's own command becomes the game's; another becomes the
// character's, whose change links the game's to it as well.
TEST_F(CurrentCharacterTest, TheNewCharacterTakesItsInterfacesActiveCommand) {
  TCorObjRef bar = game.Add(SchemaTable::Interfaces, game.Game(), F::GameInterfaces, "Bar");
  const TCorObjRef look = game.Add(SchemaTable::Buttons, bar, F::InterfaceButtons, "Look");
  const TCorObjRef walk = game.Add(SchemaTable::Buttons, bar, F::InterfaceButtons, "Walk");
  struct TCase {
    const char* name;
    TCorObjRef characterCommand;  // before the switch
  };
  // The bar's active command is Look in both cases. Rat already has Look, so just the game's link
  // has to change; Mouse has Walk, so its own link has to change as well.
  const TCase cases[] = {{"Rat", look}, {"Mouse", walk}};
  std::vector<TCorObjRef> characters;
  for (const TCase& c : cases) {
    TCorObjRef character = game.AddCharacter(c.name, game.door);
    character.SetLinks(F::CharacterInterfaces, {bar}, false);
    characters.push_back(character);
  }
  // The interfaces and characters are built from the rows first, and the refresh then connects
  // them through the links set above. Rows added after this point would not be part of these build
  // steps.
  m_control->CreateInterfaces();
  ASSERT_TRUE(m_control->BuildCharacters());
  m_control->RefreshCharacterInterfaces();
  m_control->GetSceneControl()->SetSceneObject(game.hall);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(c.name);
    TCorObjRef character = characters[i];
    // The links are set anew in each round, because the switch itself writes the character's and
    // the game's active command.
    character.SetLink(F::CharacterScene, game.hall, false);
    character.SetLink(F::CharacterActiveCommand, c.characterCommand, false);
    bar.SetLink(F::InterfaceActiveCommand, look, false);
    // Emptying the game's command keeps the Look left by the first round from satisfying the
    // second round's check.
    game.Game().SetLink(F::GameActiveCommand, TCorObjRef(), false);

    m_control->SetCurrentCharacter(character, false, TCorObjRef());
    ASSERT_TRUE(m_control->GetCurrentCharacter()->Equals(character));
    EXPECT_TRUE(character.GetLink(F::CharacterActiveCommand).Equals(look));
    EXPECT_TRUE(game.Game().GetLink(F::GameActiveCommand).Equals(look));
  }
}

// The current character's interfaces are active while they are shown, so
// the arrangement places them: a bar at the bottom edge lies at the bottom
// (this one has no picture, so its height is 0), and one no longer shown
// keeps its place.
TEST_F(CurrentCharacterTest, ShownInterfacesAreActiveAndPlacedAtTheirEdge) {
  TCorObjRef bar = game.Add(SchemaTable::Interfaces, game.Game(), F::GameInterfaces, "Bar");
  // The edge is stored in the interface's row, and the arrangement writes the resulting position
  // back to the same row.
  bar.SetInt(F::InterfaceDisplacement, TInterfaceDisplacement::Bottom);
  TCorObjRef hero = game.hero;
  hero.SetLinks(F::CharacterInterfaces, {bar}, false);
  m_control->CreateInterfaces();
  ASSERT_TRUE(m_control->BuildCharacters());
  m_control->RefreshCharacterInterfaces();
  // The shown list is derived from the character's interfaces, so it is refreshed after them, both
  // here and after the links are emptied below.
  m_control->RefreshShownInterfaces();
  // The size is asserted because the following lines index the first element.
  ASSERT_EQ(m_control->GetShownInterfaces().size(), 1u);
  EXPECT_TRUE(m_control->GetShownInterfaces()[0]->IsActive());
  m_control->ArrangeInterfaces(false, nullptr);
  // With a height of 0 the bar's top lies on the bottom edge itself, so y equals the game's height
  // here: 480 - 0 = 480.
  EXPECT_EQ(bar.GetPoint(F::InterfacePosition), TPoint(0, 480));

  hero.SetLinks(F::CharacterInterfaces, {}, false);
  // The pointer is taken before the refresh empties the list. The interface object outlives its
  // place in that list, so its state can still be asked below.
  TGInterface* gone = m_control->GetShownInterfaces()[0];
  m_control->RefreshCharacterInterfaces();
  m_control->RefreshShownInterfaces();
  EXPECT_TRUE(m_control->GetShownInterfaces().empty());
  EXPECT_FALSE(gone->IsActive()) << "an interface that is no longer shown is inactive";
}

}  // namespace
