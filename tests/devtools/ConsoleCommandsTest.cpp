// The executor and the game commands: the error replies, items, values and
// conditions, outfits, characters and scenes, running actions and
// animations by name and number, the savegame slots, and the wrapping of
// long replies.
#include "ConsoleTestSupport.h"
#include "data/TSprite.h"
#include "data/schema/CharacterItems.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/TGAnimation.h"
#include "scene/TGScene.h"
#include "scene/TSceneControl.h"

using namespace console_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

using TLines = std::vector<std::string>;

// The console tests below need a current character, so the fixture links Hero as one on top of the
// shared setup. The helpers switch off fading, add door animations and read which scene is on
// show.
class ConsoleCommandsTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    game.Game().SetLink(F::GameCurrentCharacter, game.hero, false);
  }
  // With effect and delay at 0, a scene change has taken hold by the time Run returns, so a test
  // can check the shown scene on the next line.
  void NoFade() {
    game.Game().SetInt(F::GameFadeEffect, 0);
    game.Game().SetInt(F::GameFadeDelay, 0);
  }
  // An animation of the door with two empty frames.
  TCorObjRef Animation(const char* name) {
    // The animation hangs under the door, so a command has to name Door as the owner to find it.
    TCorObjRef animation = game.Add(T::Animations, game.door, F::ObjectAnimations, name);
    animation.SetSprites(F::AnimationSprites, std::vector<TSprite>(2));
    animation.SetInt(F::AnimationPause, 100);
    return animation;
  }
  // Returns an empty reference when no scene is up, so a comparison fails in the test instead of
  // dereferencing null.
  TCorObjRef ShownScene() {
    TGScene* scene = m_control->GetCurrentScene();
    return scene != nullptr ? scene->GetDataObject() : TCorObjRef();
  }
};

// Besides the texts, the table pins the order of the checks. "SET VALUE Nothing abc" complains
// about abc, so the number is read before the name is looked up; "SET VALUE Nothing 3" gets as far
// as the missing name.
TEST_F(ConsoleCommandsTest, MistakesGetTheirReplies) {
  // Anna has to exist, or the "CHANGE CHARACTER anna" row would pass without showing that names
  // are matched by case.
  game.AddCharacter("Anna", game.door);
  // Each row pairs a line with its complete reply; an empty list means that the console stays
  // silent, as after "ADD FOO". Names are looked up by kind: Door is an object of the hall, yet it
  // is not found as a condition or as an item.
  const std::pair<const char*, TLines> cases[] = {
      {"", {"Invalid Command"}},
      {"JUMP", {"Invalid Command"}},
      // An unknown word is answered for itself, also with words after it.
      {"JUMP high", {"Invalid Command"}},
      {"ADD FOO", {}},
      {"ADD FOO bar", {}},
      {"REMOVE FOO", {}},
      {"REMOVE FOO bar baz", {}},
      {"SHOW FOO bar", {"Invalid Command Argument"}},
      {"CHANGE FOO", {"Invalid Command Argument"}},
      {"SET", {"Invalid Command Argument"}},
      {"PRINT", {"Invalid Command Argument"}},
      {"SHOW FOO", {"Invalid Command Argument"}},
      {"CLEAR FOO", {"Invalid Command Argument"}},
      {"PRINT LOG x", {"Too Many Arguments"}},
      {"SET VALUE Score 3 more", {"Too Many Arguments"}},
      {"SET CURRENTCHARACTER", {"Invalid Command Argument"}},
      {"SET CURRENTCHARACTER Anna", {"Invalid Command Argument"}},
      {"CHANGE CHARACTER anna", {"Object anna Not Found"}},
      {"SET CONDITION Door", {"Invalid Command Argument"}},
      {"SET CONDITION Door TRUE", {"Object Door Not Found"}},
      {"SET VALUE Nothing abc", {"Invalid Command Value"}},
      {"SET VALUE Nothing 3", {"Object Nothing Not Found"}},
      {"SHOW SCENE Attic", {"Object Attic Not Found"}},
      {"SET CHARACTERTOSCENEOBJECT Hero Attic Door", {"Object Attic Not Found"}},
      {"SET CHARACTERTOSCENEOBJECT Hero Hall Window", {"Object Window Not Found"}},
      {"SET OUTFIT Nobody Coat", {"Object Nobody Not Found"}},
      {"REMOVE ACTION Wave", {"Object Wave Not Found"}},
      {"REMOVE ANIMATION 17", {"Object 17 Not Found"}},
      {"ADD ITEM Door", {"Object Door Not Found"}},
  };
  for (const auto& [line, replies] : cases) EXPECT_EQ(Run(line), replies) << line;
  // HELP fills the output with many lines first, so a single line after the next command proves
  // that the replies were replaced and not appended.
  Run("HELP");
  EXPECT_EQ(Run("CHANGE FOO"), (TLines{"Invalid Command Argument"})) << "a second command replaces the replies";
}

// The leading number of the word counts and the rest is dropped, so "12abc" gives 12, while a word
// without a leading number is refused. Values beyond the range stop at its end: 99999999999
// becomes 2147483647.
TEST_F(ConsoleCommandsTest, ValuesAreReadAsThirtyTwoBitNumbers) {
  TCorObjRef counter = game.Add(T::Values, TCorObjRef(), -1, "Counter");
  EXPECT_EQ(Run("SET VALUE Counter 12abc"), (TLines{"Value Changed"}));
  EXPECT_EQ(counter.GetInt(F::ValueInt), 12);
  // One command writes the integer and the float field together, so the two must stay in step.
  EXPECT_FLOAT_EQ(counter.GetFloat(F::ValueFloat), 12.0f);
  // The value is 12 already from "12abc", and setting an equal number is reported as no change.
  EXPECT_EQ(Run("SET VALUE Counter 12"), (TLines{"Value Not Changed"}));
  EXPECT_EQ(Run("SET VALUE Counter abc"), (TLines{"Invalid Command Value"}));
  EXPECT_EQ(Run("SET VALUE Counter -7"), (TLines{"Value Changed"}));
  EXPECT_EQ(counter.GetInt(F::ValueInt), -7);
  EXPECT_EQ(Run("SET VALUE Counter 99999999999"), (TLines{"Value Changed"}));
  EXPECT_EQ(counter.GetInt(F::ValueInt), 2147483647);
}

// These commands tell a real change from one that had no effect, so every step depends on the
// state that the step before it left behind.
TEST_F(ConsoleCommandsTest, ConditionsItemsAndOutfitsChange) {
  TCorObjRef door = game.Add(T::Conditions, TCorObjRef(), -1, "DoorOpen");
  door.SetBool(F::ConditionIsVariable, true);
  // A condition that is not variable refuses the command, and the reply is the same as for a value
  // that was already set.
  TCorObjRef fixed = game.Add(T::Conditions, TCorObjRef(), -1, "Fixed");
  fixed.SetBool(F::ConditionIsVariable, false);
  EXPECT_EQ(Run("SET CONDITION DoorOpen TRUE"), (TLines{"Condition Changed"}));
  EXPECT_TRUE(door.GetBool(F::ConditionValue));
  // The word is accepted in lower case too; the reply differs from the line above because the
  // condition is already true.
  EXPECT_EQ(Run("SET CONDITION DoorOpen true"), (TLines{"Condition Not Changed"}));
  EXPECT_EQ(Run("SET CONDITION Fixed TRUE"), (TLines{"Condition Not Changed"}));

  TCorObjRef key = game.Add(T::Objects, game.hall, F::SceneObjects, "Key");
  // The item flag is set before ADD ITEM, which looks the name up among items.
  key.SetBool(F::ObjectIsItem, true);
  EXPECT_EQ(Run("ADD ITEM Key"), (TLines{"Item Added"}));
  EXPECT_TRUE(CharacterHasItem(game.hero, key));
  // A second ADD finds the key with the hero and reports it instead of adding a duplicate; the
  // second REMOVE below mirrors this.
  EXPECT_EQ(Run("ADD ITEM Key"), (TLines{"Item Already Exists"}));
  EXPECT_EQ(Run("REMOVE ITEM Key"), (TLines{"Item Removed"}));
  EXPECT_EQ(Run("REMOVE ITEM Key"), (TLines{"Item Does Not Exist"}));

  TCorObjRef coat = game.Add(T::Outfits, game.hero, F::CharacterOutfits, "Coat");
  TCorObjRef anna = game.AddCharacter("Anna", game.door);
  // The dress exists but belongs to Anna, so the reply has to be about ownership and not "Not
  // Found".
  game.Add(T::Outfits, anna, F::CharacterOutfits, "Dress");
  EXPECT_EQ(Run("SET OUTFIT Hero Dress"), (TLines{"Outfit Does Not Belong To Character"}));
  EXPECT_EQ(Run("SET OUTFIT Hero Coat"), (TLines{"Outfit Changed"}));
  EXPECT_TRUE(game.hero.GetLink(F::CharacterCurrentOutfit).Equals(coat));
}

// Separates three things that are easy to mix up: CHANGE SCENE moves the current character along,
// SHOW SCENE just changes the view, and the SET CHARACTERTO commands place a named character.
TEST_F(ConsoleCommandsTest, ScenesAndCharactersChange) {
  NoFade();
  TCorObjRef anna = game.AddCharacter("Anna", game.door);
  ASSERT_TRUE(m_control->BuildCharacters());
  TCorObjRef cellar = game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Cellar");
  TCorObjRef stairs = game.Add(T::Objects, cellar, F::SceneObjects, "Stairs");
  stairs.SetPoint(F::ObjectPosition, TPoint(0, 50));
  EXPECT_EQ(Run("CHANGE SCENE Cellar"), (TLines{"The Scene Cellar Has No Objects"}));
  EXPECT_EQ(Run("CHANGE SCENE Cellar Window"), (TLines{"Object Window Not Found"}));
  EXPECT_EQ(Run("CHANGE SCENE Cellar Stairs"), TLines{});
  EXPECT_TRUE(ShownScene().Equals(cellar));
  // The hero's own scene link has to follow the shown scene, since CHANGE SCENE moves the current
  // character to Stairs.
  EXPECT_TRUE(game.hero.GetLink(F::CharacterScene).Equals(cellar));

  // The view goes to the hall while the hero stays in the cellar. SHOW CHARACTER then brings the
  // cellar back, which works just because SHOW SCENE left the hero's scene link alone.
  EXPECT_EQ(Run("SHOW SCENE Hall"), TLines{});
  EXPECT_TRUE(ShownScene().Equals(game.hall));
  EXPECT_EQ(Run("SHOW CHARACTER Hero"), TLines{});
  EXPECT_TRUE(ShownScene().Equals(cellar));

  // Two scenes that cannot take a character, each for its own reason: Menu carries the menu flag,
  // and Empty has no object to stand at.
  TCorObjRef menu = game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Menu");
  menu.SetBool(F::SceneIsMenu, true);
  game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Empty");
  EXPECT_EQ(Run("SET CHARACTERTOSCENE Hero Menu"), (TLines{"Scene Is Not A Playable Scene"}));
  EXPECT_EQ(Run("SET CHARACTERTOSCENE Hero Empty"), (TLines{"Scene Has No Objects"}));
  EXPECT_EQ(Run("SET CHARACTERTOSCENEOBJECT Hero Hall Door"), (TLines{"Character Set To Object"}));
  // This form takes no scene name; Stairs is found although it lies in the cellar and the hero was
  // put into the hall one line earlier.
  EXPECT_EQ(Run("SET CHARACTERTOOBJECT Hero Stairs"), (TLines{"Character Set To Object"}));

  EXPECT_EQ(Run("CHANGE CHARACTER Anna"), (TLines{"Current Character Changed"}));
  EXPECT_TRUE(game.Game().GetLink(F::GameCurrentCharacter).Equals(anna));
}

// For an action the number is the id of its running entry, while for an animation it is the id of
// the animation's own data object.
TEST_F(ConsoleCommandsTest, RunningActionsAndAnimationsAreFoundByNameThenNumber) {
  TCorObjRef wave = game.AddAction("Wave", 0, {});
  TGAction* running = AddRunningAction(wave);
  ASSERT_NE(running, nullptr);
  // The running entry is an object of its own with its own key, and the REMOVE by number below
  // uses that key and not the one of wave.
  const TCorObjRef active = FindRunningAction(wave);
  ASSERT_FALSE(active.IsEmpty());
  // The id is moved up by 100000 so that it matches no running entry; the reply then repeats the
  // number as it was typed.
  EXPECT_EQ(Run("REMOVE ACTION " + std::to_string(wave.GetKey().objectId + 100000)),
            (TLines{"Object " + std::to_string(wave.GetKey().objectId + 100000) + " Not Found"}));
  EXPECT_EQ(Run("REMOVE ACTION " + std::to_string(active.GetKey().objectId)), (TLines{"Action Removed"}));
  // The pointer is still read after the removal, so REMOVE ACTION must mark the action as finished
  // and must not free it at once.
  EXPECT_TRUE(running->IsFinished());

  TCorObjRef walk = Animation("Walk");
  TCorObjRef idle = Animation("Idle");
  ASSERT_NE(AddRunningAnimation(walk, kNoEntity, false, 100.0f, -1), nullptr);
  // Idle is loaded but not started. It still counts as a running animation, hence the 2 below, and
  // removing it answers "Unloaded" where the started Walk answers "Stopped".
  PreloadAnimation(idle);
  ASSERT_EQ(GetRunningAnimationCount(), 2);
  EXPECT_EQ(Run("REMOVE ANIMATION " + std::to_string(idle.GetKey().objectId)), (TLines{"Animation Unloaded"}));
  EXPECT_EQ(Run("REMOVE ANIMATION Walk"), (TLines{"Animation Stopped"}));
}

TEST_F(ConsoleCommandsTest, ShowStartsTheAnimationsOfCharactersAndSceneObjects) {
  game.Game().SetInt(F::GameFadeEffect, 0);
  ASSERT_TRUE(m_control->BuildCharacters());
  // The hall has to be the current scene before an animation of its door is shown.
  m_control->GetSceneControl()->ChangeScene(game.hall, TSceneChange::None);
  TCorObjRef creak = Animation("Creak");
  EXPECT_EQ(Run("SHOW OBJECTANIMATION Door Knock"), (TLines{"Object Knock Not Found"}));
  // There is no Window in the game, but the reply names the animation. SHOW CHARACTERANIMATION
  // below differs: for an unknown character it names the character.
  EXPECT_EQ(Run("SHOW OBJECTANIMATION Window Creak"), (TLines{"Object Creak Not Found"}));
  EXPECT_EQ(Run("SHOW OBJECTANIMATION Door Creak"), TLines{});
  // The command gives no reply on success, so the running list is searched for the animation's
  // data to prove that it started.
  EXPECT_NE(FindRunningAnimationByData(creak), nullptr);

  TCorObjRef outfit = game.hero.GetLink(F::CharacterCurrentOutfit);
  // The animation needs an outfit to hang from, so one is added if the hero has no current outfit.
  if (outfit.IsEmpty()) outfit = game.Add(T::Outfits, game.hero, F::CharacterOutfits, "Plain");
  TCorObjRef wave = game.Add(T::Animations, outfit, F::OutfitRandomAnimations, "Wave");
  wave.SetSprites(F::AnimationSprites, std::vector<TSprite>(2));
  EXPECT_EQ(Run("SHOW CHARACTERANIMATION Hero Jump"), (TLines{"Object Jump Not Found"}));
  EXPECT_EQ(Run("SHOW CHARACTERANIMATION Nobody Wave"), (TLines{"Object Nobody Not Found"}));
  EXPECT_EQ(Run("SHOW CHARACTERANIMATION Hero Wave"), TLines{});
}

TEST_F(ConsoleCommandsTest, TheGameListingsComeFromTheRegistry) {
  game.Add(T::Values, TCorObjRef(), -1, "Score").SetInt(F::ValueInt, 5);
  const TLines values = Run("PRINT VALUES");
  // One header and one line for the single value; the assertion also guards the index 1 used
  // below.
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], "All Values:");
  EXPECT_NE(values[1].find("\"Score\""), std::string::npos);
  // An empty list is answered with a sentence of its own and without the header.
  EXPECT_EQ(Run("PRINT CONDITIONS"), (TLines{"This Game Has No Conditions"}));
  EXPECT_EQ(Run("PRINT SCENES").front(), "All Scenes:");
  EXPECT_EQ(Run("PRINT CHARACTERS").front(), "All Characters:");
  EXPECT_EQ(Run("PRINT PRELOADEDANIMATIONS").back(),
            "Total size of all active animations in graphics memory: 0 Bytes");
}

// A slot is a letter, B or S in either case, and two digits: b07 stands for bookmark07.dat. Other
// lengths, other letters and a sign in place of a digit are ignored without a reply or an event.
TEST_F(ConsoleCommandsTest, LoadAndSaveTakeThreeCharacterSlots) {
  // The Lua handler appends each event to a global string as "name detail;", which makes the
  // events readable from C++.
  ASSERT_EQ(luaL_dostring(GetLuaState(), "events = '' function onEvent(n, d) events = events .. n .. ' ' .. d .. ';' end"),
            LUA_OK);
  m_control->HandlerLists().AddEngineEventHandler(u"onEvent");
  // Reads the collected events and empties the global again, so a case sees just what its own line
  // caused.
  auto events = [] {
    lua_State* L = GetLuaState();
    lua_getglobal(L, "events");
    // The text is copied before the pop, because Lua may collect the string once it has left the
    // stack.
    std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    lua_pushstring(L, "");
    lua_setglobal(L, "events");
    return text;
  };
  // A null file name means that no event may arrive at all.
  const std::pair<const char*, const char*> cases[] = {
      {"LOAD B01", "bookmark01.dat"}, {"LOAD b07", "bookmark07.dat"}, {"LOAD S03", "savegame03.dat"},
      {"LOAD B1", nullptr},           {"LOAD B001", nullptr},         {"SAVE S03", nullptr},
      {"LOAD X01", nullptr},          {"LOAD B-1", nullptr},
  };
  for (const auto& [line, file] : cases) {
    // The console prints nothing whether the slot is good or bad, so the event is what tells the
    // two apart.
    EXPECT_EQ(Run(line), TLines{}) << line;
    const std::string happened = events();
    if (file != nullptr) {
      // No savegame exists here, so a valid slot ends in a failed load, and the file name in the
      // event shows how the slot was translated.
      EXPECT_NE(happened.find(std::string("LoadingSavegameFailed ")), std::string::npos) << line;
      EXPECT_NE(happened.find(file), std::string::npos) << line << ": " << happened;
    } else {
      EXPECT_EQ(happened, "") << line;
    }
  }
}

TEST_F(ConsoleCommandsTest, LongRepliesWrapToTheGameWidthLessTheMargin) {
  const std::string name(100, 'x');
  // The reply has 7 + 100 + 10 = 117 characters, so it splits into 78 and 39. The break falls
  // inside the long name and not at the earlier space.
  const TLines wrapped = Run("CHANGE CHARACTER " + name);
  // (640 - 10) / 8 = 78 characters a line.
  ASSERT_EQ(wrapped.size(), 2u);
  EXPECT_EQ(wrapped[0].size(), 78u);
  // Joining the pieces must give back the whole reply, so wrapping neither drops a character nor
  // adds one.
  EXPECT_EQ(wrapped[0] + wrapped[1], "Object " + name + " Not Found");
  Run("SET CONSOLETEXTWRAP OFF");
  EXPECT_EQ(Run("CHANGE CHARACTER " + name).size(), 1u);
}

}  // namespace
