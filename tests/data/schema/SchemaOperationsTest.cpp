// The small operations on actions, values, animations, interfaces and dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/schema/ActionOperations.h"
#include "data/schema/AnimationOperations.h"
#include "data/schema/DialogOperations.h"
#include "data/schema/EngineRandom.h"
#include "data/schema/InterfaceOperations.h"
#include "SchemaTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using namespace schema_test;

// Builds small object graphs in memory, calls the free operations on them and compares the results
// with expectations written out by hand. The number predicates need no game and are run over -2 to
// 299, so numbers next to the listed ones are covered as well. The other tests create their own
// game and place elements either under an owner's field or, with an empty ref and -1, without an
// owner. Two things act across calls: the engine's random generator, which has to be reseeded
// before draws can be compared, and the text hooks, which influence name texts while they are
// alive.
TEST(ActionOperations, Predicates) {
  const std::set<int> ifParts{69, 79, 84, 92, 95, 103, 122, 123, 140, 160, 161, 163, 171};
  const std::set<int> listed{1, 2, 7, 13, 15, 16, 18, 19, 20, 22, 24, 26, 28, 34, 35, 36};
  for (int n = -2; n < 300; ++n) {
    EXPECT_EQ(IsIfActionPart(n), ifParts.count(n) == 1) << n;
    EXPECT_EQ(IsListedExecutionType(n), listed.count(n) == 1) << n;
  }
}

// Recomputes the expected number from the same draw, so the formula itself is pinned: min plus the
// draw modulo the width, limited to the int range, stored as int and as float.
TEST(ActionOperations, SetRandomValue) {
  TCorvantineGame game;
  TCorObjRef value = Create(game, T::Values, TCorObjRef(), -1);
  struct Case {
    int min, max;
  };
  // The reversed pairs matter: {5, 4} has width 0, {100, 50} has width -49, and the two INT32
  // pairs have widths that no 32-bit int can hold.
  const Case cases[] = {{3, 3}, {5, 4}, {0, 9}, {-10, 10}, {100, 50}, {INT32_MIN, INT32_MAX}, {INT32_MAX, INT32_MIN}};
  for (const Case& c : cases) {
    for (uint32_t seed : {1u, 77u, 123456u}) {
      // Seeding twice with the same value makes the draw inside SetRandomValue repeat the one kept
      // in r; without the second seeding the two would come from different positions in the
      // sequence.
      EngineRandomSeed(seed);
      const int r = EngineRandom();
      EngineRandomSeed(seed);
      SetRandomValue(value, c.min, c.max);
      // The width counts both ends, so 0..9 gives 10. It is computed in 64 bits because INT32_MAX
      // - INT32_MIN overflows an int.
      int64_t d = int64_t(c.max) - c.min + 1;
      // A maximum one below the minimum gives width 0, and a modulo by zero is undefined. With
      // width 1 the remainder is 0, so {5, 4} yields 5.
      if (d == 0) d = 1;
      // The clamp takes effect for {INT32_MAX, INT32_MIN}: any positive remainder added to
      // INT32_MAX would leave the int range, so the result stays at INT32_MAX.
      const int64_t expected = std::clamp<int64_t>(int64_t(c.min) + r % d, INT32_MIN, INT32_MAX);
      EXPECT_EQ(value.GetInt(F::ValueInt), expected) << c.min << ".." << c.max;
      EXPECT_FLOAT_EQ(value.GetFloat(F::ValueFloat), static_cast<float>(expected));
    }
  }
  SetRandomValue(value, 3, 3);
  EXPECT_EQ(value.GetInt(F::ValueInt), 3);
  SetRandomValue(value, 5, 4);
  EXPECT_EQ(value.GetInt(F::ValueInt), 5);
  // These draws continue the sequence without reseeding, so just the inclusive bounds 2 and 4 are
  // checked, not exact numbers.
  for (int i = 0; i < 50; ++i) {
    SetRandomValue(value, 2, 4);
    EXPECT_GE(value.GetInt(F::ValueInt), 2);
    EXPECT_LE(value.GetInt(F::ValueInt), 4);
  }
}

// Asks the same two questions of animations with different owners: none, a character, an object
// and an outfit. The answer depends on the owner's model fields, not on the animation.
TEST(AnimationOperations, SkeletonAndModelQuestions) {
  TCorvantineGame game;
  TCorObjRef g = game.GetGameObjectRef();
  TCorObjRef orphan = Create(game, T::Animations, TCorObjRef(), -1);
  EXPECT_FALSE(UsesSkeletonModel(orphan));
  EXPECT_FALSE(OutfitHasModel(orphan));
  TCorObjRef character = Create(game, T::Characters, g, F::GameCharacterLinks);
  TCorObjRef underCharacter = Create(game, T::Animations, character, F::CharacterActions);
  EXPECT_FALSE(UsesSkeletonModel(underCharacter));

  TCorObjRef object = Create(game, T::Objects, g, F::GameItems);
  TCorObjRef objectAnimation = Create(game, T::Animations, object, F::ObjectAnimation);
  struct Case {
    const char16_t* path;
    bool skeleton;
  };
  // The match is case-sensitive, a bare folder does not count, and ".json" is also accepted with
  // more text after it, as in "hero.jsonx".
  const Case cases[] = {{u"models\\hero.json", true}, {u"models\\hero.JSON", false}, {u"models\\", false},
                        {u"hero.skel.json", true},      {u"models\\hero.png", false}, {u"", false},
                        {u"spine/hero.jsonx", true}};
  for (const Case& c : cases) {
    object.SetPath(F::ObjectModel, c.path);
    EXPECT_EQ(UsesSkeletonModel(objectAnimation), c.skeleton) << WStringToUtf8(WString(c.path));
  }
  EXPECT_FALSE(OutfitHasModel(objectAnimation));

  // No outfit is created here: the test relies on a new character already having one, and on that
  // outfit already having a walk animation.
  std::vector<TCorObjRef> outfits;
  character.GetLinks(F::CharacterOutfits, TLinkOrder::Stored, outfits);
  std::vector<TCorObjRef> walk;
  outfits[0].GetLinks(F::OutfitWalkAnimations, TLinkOrder::Stored, walk);
  EXPECT_FALSE(UsesSkeletonModel(walk[0]));
  EXPECT_FALSE(OutfitHasModel(walk[0]));
  outfits[0].SetPaths(F::OutfitModelFiles, {TUtf8Buffer("a.skel")});
  EXPECT_TRUE(UsesSkeletonModel(walk[0]));
  outfits[0].SetPath(F::OutfitModel, u"models\\hero.x");
  EXPECT_TRUE(OutfitHasModel(walk[0]));
  // The "a.skel" entry is still in OutfitModelFiles, so the false result also shows that this list
  // does not count as a model for OutfitHasModel.
  outfits[0].SetPath(F::OutfitModel, u"models\\");
  EXPECT_FALSE(OutfitHasModel(walk[0]));
}

TEST(AnimationOperations, MirrorEveryFrame) {
  TCorvantineGame game;
  TCorObjRef animation = Create(game, T::Animations, TCorObjRef(), -1);
  std::vector<TSprite> frames(3);
  // One frame starts mirrored, so an operation that flipped each frame instead of setting the flag
  // would fail the first loop.
  frames[1].SetMirrored(true);
  animation.SetSprites(F::AnimationSprites, frames);
  SetAnimationSpritesMirrored(animation, true);
  std::vector<TSprite> out;
  ASSERT_EQ(animation.GetSprites(F::AnimationSprites, out), 3);
  for (const TSprite& s : out) EXPECT_TRUE(s.IsMirrored());
  SetAnimationSpritesMirrored(animation, false);
  // The vector still holds three mirrored frames; the loop below passes because GetSprites
  // replaces the contents instead of appending.
  animation.GetSprites(F::AnimationSprites, out);
  for (const TSprite& s : out) EXPECT_FALSE(s.IsMirrored());
}

namespace {

// Each test gets a new fixture object, and with it its own game and an interface without buttons
// added by other tests.
class InterfaceOperationsTest : public testing::Test {
 protected:
  InterfaceOperationsTest() { m_ui = Create(m_game, T::Interfaces, m_game.GetGameObjectRef(), F::GameInterfaces); }
  // Buttons join the interface's list in call order, which the selection test depends on.
  TCorObjRef Button(int type) {
    TCorObjRef b = Create(m_game, T::Buttons, m_ui, F::InterfaceButtons);
    b.SetInt(F::ButtonType, type);
    return b;
  }
  // The condition has no owner and takes effect once a test links it to a button.
  TCorObjRef Condition(bool value) {
    TCorObjRef c = Create(m_game, T::Conditions, TCorObjRef(), -1);
    c.SetBool(F::ConditionValue, value);
    return c;
  }
  // Declared before m_ui so that the ref is destroyed before the game it points into.
  TCorvantineGame m_game;
  TCorObjRef m_ui;
};

}  // namespace

TEST_F(InterfaceOperationsTest, ButtonQuestions) {
  for (int type = 0; type < 8; ++type) {
    EXPECT_EQ(ButtonHasSpecialType(Button(type)), type == 3 || type == 6) << type;
  }
  // Steps through the combinations: a button with no condition set counts as true, and the negate
  // flag inverts the outcome, so a false condition with negate holds.
  TCorObjRef b = Button(3);
  EXPECT_TRUE(ButtonConditionHolds(b));
  b.SetBool(F::ButtonConditionNegate, true);
  EXPECT_FALSE(ButtonConditionHolds(b));
  b.SetLink(F::ButtonCondition, Condition(false), false);
  EXPECT_TRUE(ButtonConditionHolds(b));
  b.SetBool(F::ButtonConditionNegate, false);
  EXPECT_FALSE(ButtonConditionHolds(b));

  EXPECT_FALSE(IsStandardCommandOfInterface(b));
  m_ui.SetLink(F::InterfaceStandardCommand, b, false);
  EXPECT_TRUE(IsStandardCommandOfInterface(b));
  // Being a button of the same interface and type is not enough; the interface must link to this
  // very button.
  EXPECT_FALSE(IsStandardCommandOfInterface(Button(3)));
  EXPECT_FALSE(IsStandardCommandOfInterface(TCorObjRef()));
}

// Selection walks the button list from the active command and takes the next button that has a
// special type and whose condition holds.
TEST_F(InterfaceOperationsTest, SelectNextCommandWrapsAndSkips) {
  TCorObjRef first = Button(3);
  TCorObjRef item = Button(0);
  TCorObjRef blocked = Button(6);
  blocked.SetLink(F::ButtonCondition, Condition(false), false);
  TCorObjRef last = Button(6);
  auto active = [&] { return m_ui.GetLink(F::InterfaceActiveCommand); };

  m_ui.SetLink(F::InterfaceActiveCommand, first, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(last));  // skips the item slot and the blocked command
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(first));  // wraps
  // With no other usable button the active command stays.
  first.SetInt(F::ButtonType, 0);
  // Now the blocked button is the one left with a special type, and its condition is false, so the
  // search finds no candidate.
  last.SetInt(F::ButtonType, 0);
  m_ui.SetLink(F::InterfaceActiveCommand, item, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(item));
  // An active command that is not one of the buttons: nothing changes.
  TCorObjRef stranger = Create(m_game, T::Buttons, TCorObjRef(), -1);
  stranger.SetInt(F::ButtonType, 3);
  // Makes one button usable again, so the unchanged results below come from the active link and
  // not from a lack of candidates.
  last.SetInt(F::ButtonType, 3);
  m_ui.SetLink(F::InterfaceActiveCommand, stranger, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().Equals(stranger));
  m_ui.ClearLink(F::InterfaceActiveCommand, false);
  InterfaceSelectNextCommand(m_ui);
  EXPECT_TRUE(active().IsEmpty());
}

TEST_F(InterfaceOperationsTest, NameTexts) {
  TCorObjRef object = Create(m_game, T::Objects, m_game.GetGameObjectRef(), F::GameItems);
  object.SetName(TUtf8Buffer("lamp"));
  TCorObjRef b = Button(3);
  // Without a text runtime no language is current: the internal name stands in.
  EXPECT_EQ(ObjectNameText(object), u"lamp");
  EXPECT_EQ(ButtonNameText(b), u"");
  {
    // While this object lives, an element's name serves as its text; the block limits that to
    // these checks.
    TNameAsTextHooks texts;
    object.GetLink(F::ObjectName).SetName(TUtf8Buffer("Brass lamp"));
    b.GetLink(F::ButtonName).SetName(TUtf8Buffer("Use"));
    b.GetLink(F::ButtonConjunction).SetName(TUtf8Buffer("with"));
    EXPECT_EQ(ObjectNameText(object), u"Brass lamp");
    EXPECT_EQ(ButtonNameText(b), u"Use");
    EXPECT_EQ(ButtonConjunctionText(b), u"with");
    // An empty text is treated like a missing one, so the object falls back to its internal name.
    object.GetLink(F::ObjectName).SetName(TUtf8Buffer(""));
    EXPECT_EQ(ObjectNameText(object), u"lamp");
  }
  EXPECT_EQ(ObjectNameText(TCorObjRef()), u"");
  EXPECT_EQ(ButtonNameText(TCorObjRef()), u"");
  EXPECT_EQ(ButtonConjunctionText(TCorObjRef()), u"");
}

// The number is the path of one-based positions through the enclosing dialogs: the first part of a
// dialog under part 2 becomes "2.1.".
TEST(DialogOperations, LabelsNumberThePathAndShortenTheText) {
  TNameAsTextHooks texts;
  TCorvantineGame game;
  auto part = [&](const TCorObjRef& dialog, const std::string& text) {
    TCorObjRef p = Create(game, T::DialogParts, dialog, F::DialogDialogParts);
    p.GetLink(F::DialogPartText).SetName(TUtf8Buffer(text.c_str()));
    return p;
  };
  TCorObjRef outer = Create(game, T::Dialogs, TCorObjRef(), -1);
  part(outer, "first");
  TCorObjRef second = part(outer, "second");
  TCorObjRef inner = Create(game, T::Dialogs, second, F::DialogPartNextDialog);
  TCorObjRef nested = part(inner, "hello");
  EXPECT_EQ(DialogPartLabel(second), u"2. second");
  EXPECT_EQ(DialogPartLabel(nested), u"2.1. hello");

  // Eighty characters still fit. At 81 the text is cut to 77 plus three dots, 80 again; the number
  // in front is not counted.
  const std::string eighty(80, 'x');
  TCorObjRef exact = part(outer, eighty);
  EXPECT_EQ(DialogPartLabel(exact), u"3. " + Utf8StdStringToWString(eighty));
  TCorObjRef longer = part(outer, eighty + "y");
  EXPECT_EQ(DialogPartLabel(longer), u"4. " + Utf8StdStringToWString(std::string(77, 'x')) + u"...");

  TCorObjRef orphan = Create(game, T::DialogParts, TCorObjRef(), -1);
  orphan.GetLink(F::DialogPartText).SetName(TUtf8Buffer("alone"));
  // The number is empty here, but the separating space remains.
  EXPECT_EQ(DialogPartLabel(orphan), u" alone");
  // A part held by a dialog that does not list it contributes no number.
  TCorObjRef unlisted = Create(game, T::DialogParts, outer, F::DialogCharacter);
  unlisted.GetLink(F::DialogPartText).SetName(TUtf8Buffer("gone"));
  EXPECT_EQ(DialogPartLabel(unlisted), u" gone");
}
