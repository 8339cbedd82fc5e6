// Tests of the console listings of scenes, characters, conditions and
// values.
#include "data/schema/ConsoleListings.h"

#include <gtest/gtest.h>

#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

namespace {
// Runs the four listing functions on small games and compares every line they produce, word for
// word. Each test creates named objects, sets the fields that a listing prints, and uses Id to put
// the object's actual number into the expected text. The listings append to a vector owned by the
// caller, so a test that reuses its vector has to clear it between calls.
std::u16string Id(const TCorObjRef& ref) { return FormatWString(u"%d", ref.GetKey().objectId); }
}  // namespace

TEST(ConsoleListings, EmptyGameGivesOneNoticeEach) {
  TCorvantineGame game;
  struct Case {
    void (*list)(std::vector<WString>&, TCorvantine&);
    const char16_t* notice;
  };
  const Case cases[] = {{ListScenes, u"This Game Has No Scenes"},
                        {ListCharacters, u"This Game Has No Characters"},
                        {ListConditions, u"This Game Has No Conditions"},
                        {ListValues, u"This Game Has No Values"}};
  for (const Case& c : cases) {
    // The line already present proves that a listing appends and leaves earlier output alone, even
    // when it has only a notice to give.
    std::vector<WString> lines{u"before"};
    c.list(lines, game);
    EXPECT_EQ(lines, (std::vector<WString>{u"before", c.notice}));
  }
}

TEST(ConsoleListings, ScenesSortedByteWise) {
  TCorvantineGame game;
  // Created as b, a, B, so creation order cannot pass for sorted order. By bytes, capital B comes
  // before a; a sort that ignored case would put a first.
  TCorObjRef b = CreateNamed(game, T::Scenes, "b", true);
  TCorObjRef a = CreateNamed(game, T::Scenes, "a", true);
  TCorObjRef upper = CreateNamed(game, T::Scenes, "B", true);
  a.SetBool(F::SceneIsMenu, true);
  // The expected text reads this path back through GetPath, so the test does not depend on the
  // form in which it is stored.
  a.SetPath(F::SceneBackgroundMusic, u"music.ogg");
  a.SetInt(F::SceneMusicVolume, 80);
  a.SetInt(F::SceneMusicBalance, -5);
  b.SetInt(F::SceneBrightness, 55);
  std::vector<WString> lines;
  ListScenes(lines, game);
  // Each scene takes two lines and a blank one, the last scene included. A scene without music
  // still prints its second line, with nothing between the colon and the comma.
  const std::vector<WString> expected{
      u"All Scenes:",
      u"Scene: \"B\" (Id: " + Id(upper) + u"), Playable Scene, Brightness: 100%",
      u"Background Music: , Volume: 0, Balance: 0",
      u"",
      u"Scene: \"a\" (Id: " + Id(a) + u"), Menu, Brightness: 100%",
      u"Background Music: " + a.GetPath(F::SceneBackgroundMusic) + u", Volume: 80, Balance: -5",
      u"",
      u"Scene: \"b\" (Id: " + Id(b) + u"), Playable Scene, Brightness: 55%",
      u"Background Music: , Volume: 0, Balance: 0",
      u"",
  };
  EXPECT_EQ(lines, expected);
}

TEST(ConsoleListings, CharactersConditionsValues) {
  TCorvantineGame game;
  TCorObjRef scene = CreateNamed(game, T::Scenes, "Hall");
  TCorObjRef hero = CreateNamed(game, T::Characters, "Hero", true);
  hero.SetLink(F::CharacterScene, scene, false);
  // Created after Hero but listed first, since characters are sorted by name too. It has no scene,
  // which prints as an empty name with id -1 instead of dropping that part.
  TCorObjRef ghost = CreateNamed(game, T::Characters, "Ghost", true);
  ghost.SetBool(F::CharacterActive, false);
  ghost.SetInt(F::CharacterVisibility, 40);
  std::vector<WString> lines;
  ListCharacters(lines, game);
  EXPECT_EQ(lines, (std::vector<WString>{
                       u"All Characters:",
                       u"Character: \"Ghost\" (Id: " + Id(ghost) + u"), Current Scene: \"\" (Id: -1)",
                       u"Active: False, Visibility: 40%",
                       u"",
                       u"Character: \"Hero\" (Id: " + Id(hero) + u"), Current Scene: \"Hall\" (Id: " + Id(scene) + u")",
                       u"Active: True, Visibility: 100%",
                       u"",
                   }));

  // A stored true value is listed as such even when the condition evaluates to false.
  TCorObjRef condition = CreateNamed(game, T::Conditions, "Open");
  condition.SetBool(F::ConditionValue, true);
  // A combination without sub-conditions evaluates to false, which makes the stored and the
  // evaluated value differ.
  condition.SetBool(F::ConditionIsVariable, false);
  lines.clear();
  ListConditions(lines, game);
  EXPECT_EQ(lines, (std::vector<WString>{u"All Conditions:",
                                         u"Condition: \"Open\" (Id: " + Id(condition) + u"), Value: True"}));

  TCorObjRef value = CreateNamed(game, T::Values, "Coins");
  // A negative number checks that the sign is printed. Values and conditions take one line each,
  // with no blank line after them, unlike scenes and characters.
  value.SetInt(F::ValueInt, -12);
  lines.clear();
  ListValues(lines, game);
  EXPECT_EQ(lines, (std::vector<WString>{u"All Values:", u"Value: \"Coins\" (Id: " + Id(value) + u"), Value: -12"}));
}
