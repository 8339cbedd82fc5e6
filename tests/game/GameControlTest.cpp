// Tests of the game control object: what it owns from construction to
// destruction, its signals, the character look-ups, the key-action table
// and the command state.
#include "game/GameControl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameControlTestSupport.h"
#include "TestGame.h"
#include "data/schema/SchemaIds.h"
#include "entity/TEntityRegistry.h"
#include "files/TComposedFile.h"
#include "game/InputRouter.h"
#include "game/TLoadingControl.h"
#include "media/fonts/TFontManager.h"
#include "platforms/TGameClientSDK.h"
#include "platforms/fakes/FakeStoreLibrary.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/TGameController.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/SceneScroll.h"
#include "scene/TCursorControl.h"
#include "sound/manager/TSoundInterface.h"
#include "support/LogCapture.h"
#include "world/Serving.h"
#include "world/WorldCommands.h"
#include "world/WorldDevices.h"
#include "world/WorldInterfaces.h"
#include "world/WorldRegistry.h"
#include "world/WorldSavegames.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The control is made with new so that the test can look at the globals after deleting it. Taking
// the registry out moves its ownership to the test: the control then answers null, has to be
// destroyed without it, and the registry is still usable afterwards because the unique_ptr keeps
// it alive.
TEST(GameControlLife, OwnsItsObjectsAndLeavesTheRegistryToTheShutdown) {
  EXPECT_EQ(g_gameControl, nullptr);
  auto* control = new TGameControl();
  EXPECT_EQ(g_gameControl, control);
  EXPECT_NE(control->GetCursorControl(), nullptr);
  EXPECT_NE(control->GetGameController(), nullptr);
  EXPECT_NE(control->GetLoadingControl(), nullptr);
  EXPECT_NE(control->GetFontManager(), nullptr);
  ASSERT_NE(control->GetGameClientSDK(), nullptr);
  EXPECT_FALSE(control->GetGameClientSDK()->GetEos().IsLoaded());
  // The one sound manager, published for everything that plays sound.
  ASSERT_NE(control->GetSoundManager(), nullptr);
  EXPECT_EQ(GetSoundInterface(), control->GetSoundManager());
  EXPECT_TRUE(control->AreMoviesEnabled());
  EXPECT_FALSE(control->IsTearingDown());
  EXPECT_FALSE(control->IsRestoringSavegame());
  EXPECT_EQ(control->GetSceneControlView(), nullptr);
  // Copied before the delete, since the control can no longer be asked for its entity when the
  // test checks that it has died.
  const uint32_t entity = control->GetEntity();
  EXPECT_TRUE(GetEntityRegistry().IsAlive(entity));

  TCorvantineGame* registry = control->GetGameRegistry();
  ASSERT_NE(registry, nullptr);
  std::unique_ptr<TCorvantineGame> taken = control->TakeGameRegistry();
  EXPECT_EQ(taken.get(), registry);
  EXPECT_EQ(control->GetGameRegistry(), nullptr);
  // Destruction with no game loaded (and without the registry) completes.
  delete control;
  EXPECT_EQ(g_gameControl, nullptr);
  EXPECT_EQ(GetSoundInterface(), nullptr);
  EXPECT_FALSE(GetEntityRegistry().IsAlive(entity));
  // The registry still exists: it is the shutdown's.
  EXPECT_FALSE(registry->GetGameObjectRef().IsEmpty());
}

// The graphics table is served by the game control while it lives; a
// control made meanwhile serves it until it goes, then the first again.
TEST(GameControlLife, TheGraphicsTableIsServedWhileTheGameControlLives) {
  // Serving nests like a stack. Null at the start needs every earlier test to have deleted its
  // control; the inner control takes over at its construction, and its destruction hands the table
  // back to the outer one instead of leaving it unserved.
  EXPECT_EQ(GetServingGame(TServed::Graphics), nullptr);
  {
    TGameControl control;
    EXPECT_EQ(GetServingGame(TServed::Graphics), &control);
    {
      TGameControl inner;
      EXPECT_EQ(GetServingGame(TServed::Graphics), &inner);
    }
    EXPECT_EQ(GetServingGame(TServed::Graphics), &control);
  }
  EXPECT_EQ(GetServingGame(TServed::Graphics), nullptr);
}

// The world that scenes, runtime objects and commands reach is the game
// control's from its construction until it is deleted, and none after.
TEST(GameControlLife, ItsWorldIsInstalledWhileItLives) {
  EXPECT_EQ(GetWorldRegistry(), nullptr);
  auto* control = new TGameControl;
  ASSERT_NE(GetWorldRegistry(), nullptr);
  EXPECT_EQ(GetWorldRegistry()->GetGameRegistry(), control->GetGameRegistry());
  ASSERT_NE(GetWorldScene(), nullptr);
  EXPECT_EQ(GetWorldScene()->GetSceneControl(), control->GetSceneControl());
  // The control has a scene control from the start, but its view stays null until a game is
  // loaded; CharacterLookUps shows the two equal after a load.
  EXPECT_EQ(GetWorldScene()->GetSceneControlView(), nullptr) << "no game was initialised";
  EXPECT_EQ(GetWorldScene()->GetCurrentScene(), nullptr);
  EXPECT_EQ(GetWorldScene()->GetCurrentCharacter(), nullptr);
  EXPECT_TRUE(GetWorldScene()->GetCharacters().empty());
  ASSERT_NE(GetWorldCommands(), nullptr);
  EXPECT_EQ(GetWorldCommands()->GetCommandState(), control->GetCommandState());
  ASSERT_NE(GetWorldDevices(), nullptr);
  EXPECT_EQ(GetWorldDevices()->GetCursorControl(), control->GetCursorControl());
  EXPECT_EQ(GetWorldDevices()->GetFontManager(), control->GetFontManager());
  EXPECT_EQ(GetWorldDevices()->GetGameController(), control->GetGameController());
  EXPECT_EQ(GetWorldDevices()->GetGameClientSDK(), control->GetGameClientSDK());
  EXPECT_EQ(GetWorldDevices()->GetSoundManager(), control->GetSoundManager());
  ASSERT_NE(GetWorldInterfaces(), nullptr);
  EXPECT_TRUE(GetWorldInterfaces()->GetShownInterfaces().empty());
  ASSERT_NE(GetWorldState(), nullptr);
  EXPECT_FALSE(GetWorldState()->IsTearingDown());
  EXPECT_FALSE(GetWorldState()->IsRestoringSavegame());
  // State set on one side must be read on the other. Movies are switched off through the control
  // and read through the world; the quit is requested through the world and read through both.
  control->SetMoviesEnabled(false);
  EXPECT_FALSE(GetWorldState()->AreMoviesEnabled());
  EXPECT_FALSE(GetWorldState()->IsQuitRequested());
  GetWorldState()->RequestQuit();
  EXPECT_TRUE(control->IsQuitRequested());
  EXPECT_TRUE(GetWorldState()->IsQuitRequested());
  control->SetGamePath(u"/games/hall.cor");
  EXPECT_EQ(GetWorldState()->GetGamePath(), u"/games/hall.cor");
  EXPECT_NE(GetWorldSavegames(), nullptr);

  // All seven world globals have to become null again, or code running after the delete would
  // reach a control that is gone.
  delete control;
  EXPECT_EQ(GetWorldRegistry(), nullptr);
  EXPECT_EQ(GetWorldScene(), nullptr);
  EXPECT_EQ(GetWorldCommands(), nullptr);
  EXPECT_EQ(GetWorldDevices(), nullptr);
  EXPECT_EQ(GetWorldInterfaces(), nullptr);
  EXPECT_EQ(GetWorldState(), nullptr);
  EXPECT_EQ(GetWorldSavegames(), nullptr);
}

// The holder loads the libraries beside the player as the game control is
// made.
TEST(GameControlLife, TheEosLibraryBesideThePlayerIsLoaded) {
  // The fake library has to be in place before the control is constructed, because the constructor
  // does the loading. Just the EOS one is put there, so Steam stays inactive.
  TStoreProgramFolder folder;
  folder.Put(FAKE_EOS_LIBRARY, kEosLibraryName);
  TGameControl control;
  EXPECT_TRUE(control.GetGameClientSDK()->GetEos().IsLoaded());
  EXPECT_FALSE(control.GetGameClientSDK()->GetSteam().IsActive());
}

// A container that cannot be opened becomes the engine event
// "ComposedFileMissing" with its path and the reason.
TEST_F(GameControlTest, AMissingContainerQueuesItsEngineEvent) {
  TLogCapture log;
  EXPECT_FALSE(MountMainContainer(m_temp.Path("gone.cor"), u"PW"));
  // Peeking leaves the queue as it is. SetUp emptied it, so a size of 1 means the failed mount
  // queued this event and nothing else, and the ASSERT guards the index below.
  const std::vector<TEngineEventEntry> events = PeekEngineEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "ComposedFileMissing");
  EXPECT_EQ(events[0].data, m_temp.Native("gone.cor") + ";not found");
}

TEST_F(GameControlTest, SignalsAnswerZeroAndProgressNeedsARenderer) {
  TSignalMessage message;
  TSignalMessage reply;
  for (int code : {0x100, 0x1011, 0x2002, 7}) {
    message.code = code;
    message.value1 = 3;
    message.value2 = 12;
    // Set anew for each code, so a 0 left from the code before cannot pass for an answer.
    reply.code = 99;
    m_control->HandleSignal(message, reply);
    EXPECT_EQ(reply.code, 0) << code;
  }
  // Without a renderer the loading control is not touched.
  EXPECT_EQ(m_control->GetLoadingControl()->GetClipRect().width, 0);
  m_control->Signal(kPaintSignalProgress, 0, 12);
}

TEST_F(GameControlTest, CharacterLookUps) {
  TTestGame game;
  // This reference belongs to the registry the test builds and saves. OpenAndLoad reads the file
  // into the control's own registry, so the row is looked up there again by name before it is
  // used.
  TCorObjRef sidekick = game.AddCharacter("Sidekick", game.door);
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  TGCharacter* current = m_control->GetCurrentCharacter();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetName(), u"Hero");
  EXPECT_EQ(m_control->Scroll().GetScrollCharacter(), current);

  TCorvantineGame& registry = *m_control->GetGameRegistry();
  TCorObjRef loadedSidekick;
  ASSERT_TRUE(registry.FindObjectByName(T::Characters, u"Sidekick", loadedSidekick));
  TGCharacter* found = m_control->FindCharacter(loadedSidekick);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetName(), u"Sidekick");
  EXPECT_EQ(m_control->FindCharacterOrCurrent(loadedSidekick), found);

  // An empty reference, and a row of another table with a character's id.
  TCorObjRef scene;
  ASSERT_TRUE(registry.FindObjectByName(T::Scenes, u"Hall", scene));
  const TCorObjRef notCharacters[] = {TCorObjRef(), scene};
  // The plain look-up answers null for both; the two OrCurrent forms fall back to the Hero. The
  // scene row shows that the table has to match as well as the id, or a scene could be taken for a
  // character.
  for (const TCorObjRef& other : notCharacters) {
    EXPECT_EQ(m_control->FindCharacter(other), nullptr);
    EXPECT_EQ(m_control->FindCharacterOrCurrent(other), current);
    EXPECT_EQ(m_control->ResolveCharacterOrCurrent(other), current);
  }
  // A character's entity, and nothing else that matches.
  EXPECT_NE(found->GetEntity(), kNoEntity);
  EXPECT_EQ(m_control->FindEntityId(loadedSidekick), found->GetEntity());
  EXPECT_EQ(m_control->FindEntityId(scene), kNoEntity);

  // The game's fields follow the first character.
  TCorObjRef gameObject = registry.GetGameObjectRef();
  EXPECT_TRUE(gameObject.GetLink(F::GameCurrentCharacter).Equals(*current));
  EXPECT_TRUE(gameObject.GetLink(F::GameScrollCharacter).Equals(*current));
  EXPECT_TRUE(gameObject.GetLink(F::GameCurrentScene).Equals(scene));
  EXPECT_EQ(m_control->GetSceneControlView(), m_control->GetSceneControl());
  EXPECT_EQ(m_control->Input().GetLastHoverPosition(), TPoint(-1, -1));
  EXPECT_EQ(m_control->Input().GetPendingHoverPosition(), TPoint(-1, -1));
  (void)sidekick;
}

// Decodes one number into a key code and a kind of event. A release is the key plus 10000: 10032
// gives 32 with KeyUp. That form counts only if the rest is a listed key, so 10065 stays a press
// of code 10065. Controller keys work alike, 1010001 minus 10000 giving 1000001 as a controller
// release, while 1000016 lies past the controller codes and is decoded as a plain KeyDown.
TEST(KeyActions, ExecutionTypesName) {
  struct TCase {
    int type;
    int32_t code;
    TKeyKind kind;
  };
  const TCase cases[] = {
      {32, 32, TKeyKind::KeyDown},
      {10032, 32, TKeyKind::KeyUp},
      {65, 65, TKeyKind::KeyDown},                        // not a listed key, still a row
      {10065, 10065, TKeyKind::KeyDown},                  // 65 is not listed: no release
      {10097, 97, TKeyKind::KeyUp},                       // "a"
      {1073741882 + 10000, 1073741882, TKeyKind::KeyUp},  // F1
      {1000001, 1000001, TKeyKind::ControllerKeyDown},
      {1000015, 1000015, TKeyKind::ControllerKeyDown},
      {1010001, 1000001, TKeyKind::ControllerKeyUp},
      {1010015, 1000015, TKeyKind::ControllerKeyUp},
      {1000016, 1000016, TKeyKind::KeyDown},
      {0, 0, TKeyKind::KeyDown},
  };
  for (const TCase& c : cases) {
    // Neither start value is expected by a case, so an output left unwritten fails the check.
    int32_t code = -1;
    TKeyKind kind = TKeyKind(-1);
    DecodeExecutionType(c.type, code, kind);
    EXPECT_EQ(code, c.code) << c.type;
    EXPECT_EQ(kind, c.kind) << c.type;
  }
}

TEST_F(GameControlTest, EveryGameActionGetsAKeyRowWithItsTextSkipping) {
  TTestGame game;
  game.AddAction("space up", 10032);
  // Whether a key skips text depends on what its action holds: the list {1, 107}, and {153} with a
  // last argument of 1, give true; {153} with 0 gives false, and so do the two actions added
  // without a list.
  game.AddAction("skip", 'q', {1, 107});
  game.AddAction("highlight", 'h', {153}, 1);
  game.AddAction("highlight off", 'o', {153}, 0);
  game.AddAction("no key", 65);
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  const std::vector<TKeyAction>& rows = m_control->GetKeyActions();
  // Stops the test if the count is off, since the loop reads want[i] for each row and would run
  // past its five entries.
  ASSERT_EQ(rows.size(), 5u);
  struct TWant {
    const char* name;
    int32_t code;
    TKeyKind kind;
    bool skipsText;
  };
  const TWant want[] = {{"space up", 32, TKeyKind::KeyUp, false},
                        {"skip", 'q', TKeyKind::KeyDown, true},
                        {"highlight", 'h', TKeyKind::KeyDown, true},
                        {"highlight off", 'o', TKeyKind::KeyDown, false},
                        {"no key", 65, TKeyKind::KeyDown, false}};
  // Rows come in the order in which the actions were added. "space up" shows the decoding at work
  // in the table: its type 10032 becomes code 32 with KeyUp.
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(WStringToUtf8(rows[i].action.GetName()), want[i].name);
    EXPECT_EQ(rows[i].keyCode, want[i].code);
    EXPECT_EQ(rows[i].eventKind, want[i].kind);
    EXPECT_EQ(rows[i].skipsText, want[i].skipsText);
  }
  // Every initialisation builds the table afresh.
  m_control->BuildKeyActions();
  // Still 5: rows appended to the old table would give 10.
  EXPECT_EQ(m_control->GetKeyActions().size(), 5u);
}

TEST_F(GameControlTest, TheInitialisationSetsTheScrollDefaults) {
  TTestGame game;
  TCorObjRef g = game.Game();
  // Each field is saved with a value unlike its default, for instance a position of (5, 6) against
  // (0, 0), so a value taken over from the file would fail the checks after the load.
  g.SetBool(F::GameScrollCenterCharacter, false);
  g.SetBool(F::GameScrollTo, true);
  g.SetPoint(F::GameScrollPosition, TPoint(5, 6));
  g.SetInt(F::GameScrollDirectionHorizontal, 1);
  g.SetInt(F::GameScrollDirectionVertical, -1);
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  TCorObjRef loaded = m_control->GetGameRegistry()->GetGameObjectRef();
  EXPECT_TRUE(loaded.GetBool(F::GameScrollCenterCharacter));
  EXPECT_FALSE(loaded.GetBool(F::GameScrollTo));
  EXPECT_EQ(loaded.GetPoint(F::GameScrollPosition), TPoint(0, 0));
  EXPECT_EQ(loaded.GetInt(F::GameScrollDirectionHorizontal), 0);
  EXPECT_EQ(loaded.GetInt(F::GameScrollDirectionVertical), 0);
}

TEST_F(GameControlTest, ResettingTheCommandStateClearsTheSavedObject) {
  TTestGame game;
  ASSERT_TRUE(game.Save(m_temp.Native("game.ceb")));
  ASSERT_TRUE(OpenAndLoad(m_temp.Native("game.ceb")));
  TCorObjRef loaded = m_control->GetGameRegistry()->GetGameObjectRef();
  TCorObjRef door;
  ASSERT_TRUE(m_control->GetGameRegistry()->FindObjectByName(T::Objects, u"Door", door));
  loaded.SetLink(F::GameSavedObject, door, false);
  // A real entity gives a handle unlike the empty TEntityHandle, so the comparison after the reset
  // means something.
  const uint32_t hovered = GetEntityRegistry().CreateEntity();
  m_control->GetCommandState()->currentObject = GetEntityRegistry().GetHandle(hovered);
  // The reset clears both places: the link stored in the game object and the handle held in the
  // command state.
  m_control->ResetCommandState();
  EXPECT_TRUE(loaded.GetLink(F::GameSavedObject).IsEmpty());
  EXPECT_EQ(m_control->GetCommandState()->currentObject, TEntityHandle{});
  // The reset just drops the handle, so the test destroys the entity it made.
  GetEntityRegistry().DestroyEntity(hovered);
}

// Without texts or a dialog the game is free and nobody speaks.
TEST_F(GameControlTest, TextAndDialogQueriesWithoutTexts) {
  // No game is loaded here; the queries have to cope with that and with an empty reference.
  EXPECT_TRUE(m_control->Texts().IsFreeOfTextAndDialog());
  EXPECT_FALSE(m_control->Texts().IsCharacterSpeaking(TCorObjRef()));
  EXPECT_FALSE(m_control->Texts().IsModalTextOf(TCorObjRef()));
  EXPECT_FALSE(m_control->FullScreenMovie().IsMoviePlaying());
}

}  // namespace
