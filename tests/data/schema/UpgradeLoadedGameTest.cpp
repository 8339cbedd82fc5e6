// Tests of the game-data upgrade: the rules of every version, populated
// games, refused versions, validation and warnings.
#include "data/schema/UpgradeLoadedGame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "data/TTextEntry.h"
#include "data/schema/DialogOperations.h"
#include "SchemaTestSupport.h"
#include "UpgradeTestSupport.h"

namespace F = SchemaId;
namespace T = SchemaTable;
using upgrade_test::Links;
using upgrade_test::NameOf;
using upgrade_test::TOldGame;

namespace {

// An empty reference used as the parent. Together with field -1 it creates an object that belongs
// to no other object, which is enough for rules that walk a whole table.
const TCorObjRef kNone;

// Builds a sprite with a position and an optional pause of its own. The pause matters just for
// animations that use individual pauses; the other cases leave it at -1.
TSprite SpriteAt(int x, int y, int pause = -1) {
  TSprite sprite(u"frame.png");
  sprite.SetPosition(TPoint(x, y));
  sprite.SetPause(pause);
  return sprite;
}

// Makes a free-standing action part with its kind and its three numbers, in the order Int, AltInt,
// AltInt2. The cases below write these as (i, a, a2). The key may be null when the part is not
// looked up later, as in the populated-game test.
TCorObjRef Part(TOldGame& g, const char* key, int kind, int i = 0, int a = 0, int a2 = 0) {
  TCorObjRef part = g.New(T::ActionParts, kNone, -1, key);
  part.SetInt(F::ActionPartCommand, kind);
  part.SetInt(F::ActionPartInt, i);
  part.SetInt(F::ActionPartAltInt, a);
  part.SetInt(F::ActionPartAltInt2, a2);
  return part;
}

// Checks the kind and the three numbers in the same order as Part takes them. Links are not
// compared; cases that move links check them separately.
void ExpectPart(TCorObjRef part, int kind, int i, int a, int a2) {
  EXPECT_EQ(part.GetInt(F::ActionPartCommand), kind);
  EXPECT_EQ(part.GetInt(F::ActionPartInt), i);
  EXPECT_EQ(part.GetInt(F::ActionPartAltInt), a);
  EXPECT_EQ(part.GetInt(F::ActionPartAltInt2), a2);
}

// The name is stored in the game data and can be what a rule looks at, while the key is just the
// handle for g["key"] in the test. The two may differ, as with "<TempMirroredAnimation>" and
// "temp".
TCorObjRef Named(TOldGame& g, int table, const char* name, const char* key) {
  TCorObjRef object = g.New(table, kNone, -1, key);
  object.SetName(TUtf8Buffer(name));
  return object;
}

// An outfit of its own: the creation defaults' walk and standing animations
// are taken out, so the case states every animation it has.
TCorObjRef BareOutfit(TOldGame& g, const char* key) {
  TCorObjRef outfit = g.New(T::Outfits, kNone, -1, key);
  for (int field : {F::OutfitWalkAnimations, F::OutfitStandingAnimations}) {
    // Without this the default animations would join the counts and orders the cases check: the
    // standing-animation case expects exactly two, and the numbering case expects its own two to
    // be 0 and 1.
    for (TCorObjRef animation : Links(outfit, field)) animation.RemoveObject();
  }
  return outfit;
}

// Adds an animation under the given parent field with a fixed pause of 50. The pause enters the
// walk-step arithmetic of the rule below 185 and lies above the limit where the validation would
// replace it.
TCorObjRef Animation(TOldGame& g, const TCorObjRef& parent, int field, int direction, const char* key) {
  TCorObjRef animation = g.New(T::Animations, parent, field, key);
  animation.SetInt(F::AnimationDirection, direction);
  animation.SetInt(F::AnimationPause, 50);
  return animation;
}

// Lists the class names in the order the game links them, so a case can compare the whole set and
// its order at once.
std::vector<WString> ClassNames(TOldGame& g) {
  std::vector<WString> names;
  for (TCorObjRef c : Links(g.Game(), F::GameInterfaceClasses)) names.push_back(c.GetStringW(F::InterfaceClassName));
  return names;
}

// Follows the interface's class link and reads the name there; classes are objects of their own,
// not text in the interface.
WString ClassOf(const TCorObjRef& interfaceRef) {
  return interfaceRef.GetLink(F::InterfaceInterfaceClass).GetStringW(F::InterfaceClassName);
}

// One row of the rule table. The version is the one the game was saved with, the rule text goes
// into the failure trace, before fills the old data, and after checks the result.
struct TCase {
  int version;
  const char* rule;
  std::function<void(TOldGame&)> before;
  std::function<void(TOldGame&)> after;
};

// A row runs through all rules from its version up to the current one, not just the one it is
// named for. The expected values are therefore the end of the chain; where a later rule changes a
// number again, the row says which one does. Rows are independent, as each gets a fresh game.
const TCase kCases[] = {
    // ---- below 100 ----------------------------------------------------------
    {99, "100: visibility and brightness start at 100",
     [](TOldGame& g) {
       g.New(T::Characters, kNone, -1, "c");
       g.New(T::Objects, kNone, -1, "o");
       // Needed because of the scene below: the validation refuses a game that has a scene but no
       // first character, and the upgrade would then return false. Other rows with scenes do the
       // same.
       g.AddFirstCharacter();
       g.New(T::Scenes, kNone, -1, "s");
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["c"].GetInt(F::CharacterVisibility), 100);
       EXPECT_EQ(g["c"].GetInt(F::CharacterDestVisibility), 100);
       EXPECT_EQ(g["o"].GetInt(F::ObjectVisibility), 100);
       EXPECT_EQ(g["o"].GetInt(F::ObjectDestVisibility), 100);
       EXPECT_EQ(g["s"].GetInt(F::SceneBrightness), 100);
     }},
    {99, "100: button type becomes the command type, the old action the type",
     [](TOldGame& g) {
       TCorObjRef b = g.New(T::Buttons, kNone, -1, "b");
       // The old type 3 has to be copied to the command type before the old action 7 overwrites
       // it. In the other order both fields would end as 7.
       b.SetInt(F::ButtonType, 3);
       b.SetInt(F::ButtonAction, 7);
       b.SetBool(F::ButtonUseOnOwnCharacter, true);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["b"].GetInt(F::ButtonCommandType), 3);
       EXPECT_EQ(g["b"].GetInt(F::ButtonType), 7);
       EXPECT_TRUE(g["b"].GetBool(F::ButtonUseOnCurrentCharacter));
     }},
    {99, "100: dialog-part condition value becomes its negation",
     [](TOldGame& g) {
       g.New(T::DialogParts, kNone, -1, "yes").SetBool(F::DialogPartConditionValue, true);
       // Both values are tried, since a rule that simply copied the flag or set a constant would
       // pass with one of them.
       g.New(T::DialogParts, kNone, -1, "no").SetBool(F::DialogPartConditionValue, false);
     },
     [](TOldGame& g) {
       EXPECT_FALSE(g["yes"].GetBool(F::DialogPartConditionNegate));
       EXPECT_TRUE(g["no"].GetBool(F::DialogPartConditionNegate));
     }},
    {99, "100: kind 11 becomes 59 (then 109 swaps, 187 and 191 follow)",
     [](TOldGame& g) { Part(g, "p", 11, 5, 100, 0); },
     [](TOldGame& g) { ExpectPart(g["p"], 59, 0, 5, 3000); }},
    {99, "100: kind 31 exchanges its links, kind 80 takes its second link",
     [](TOldGame& g) {
       TCorObjRef x = Named(g, T::Scenes, "x", "x");
       TCorObjRef y = Named(g, T::Characters, "y", "y");
       g.AddFirstCharacter();
       // Three parts with both links set alike show the difference: kind 31 exchanges them, kind
       // 80 moves the second link into the first place and empties the second, and kind 7 is the
       // control that keeps its first link.
       Part(g, "swap", 31).SetLink(F::ActionPartLink, x, false);
       g["swap"].SetLink(F::ActionPartAltLink, y, false);
       Part(g, "take", 80).SetLink(F::ActionPartLink, x, false);
       g["take"].SetLink(F::ActionPartAltLink, y, false);
       Part(g, "other", 7).SetLink(F::ActionPartLink, x, false);
     },
     [](TOldGame& g) {
       EXPECT_TRUE(g["swap"].GetLink(F::ActionPartLink).Equals(g["y"]));
       EXPECT_TRUE(g["swap"].GetLink(F::ActionPartAltLink).Equals(g["x"]));
       EXPECT_TRUE(g["take"].GetLink(F::ActionPartLink).Equals(g["y"]));
       EXPECT_TRUE(g["take"].GetLink(F::ActionPartAltLink).IsEmpty());
       EXPECT_TRUE(g["other"].GetLink(F::ActionPartLink).Equals(g["x"]));
     }},
    {99, "100: space width from the letter a, the first letter, or 10",
     [](TOldGame& g) {
       // Letter widths 1, 2, 3 and 4, so the result tells which letter was measured.
       const std::vector<TRect> letters = {{0, 0, 1, 9}, {0, 0, 2, 9}, {0, 0, 3, 9}, {0, 0, 4, 9}};
       TCorObjRef withA = g.New(T::Fonts, kNone, -1, "withA");
       withA.SetString(F::FontAlphabet, u"xyza");
       withA.SetRects(F::FontLetters, letters);
       TCorObjRef noA = g.New(T::Fonts, kNone, -1, "noA");
       noA.SetString(F::FontAlphabet, u"XYZ");
       noA.SetRects(F::FontLetters, letters);
       TCorObjRef shortList = g.New(T::Fonts, kNone, -1, "short");
       shortList.SetString(F::FontAlphabet, u"xyza");
       shortList.SetRects(F::FontLetters, {{0, 0, 7, 9}});
       g.New(T::Fonts, kNone, -1, "none").SetString(F::FontAlphabet, u"abc");
     },
     [](TOldGame& g) {
       // In "xyza" the a is the fourth letter, so the width is 4. Without a lower-case a the first
       // letter counts, which gives 1.
       EXPECT_EQ(g["withA"].GetInt(F::FontSpaceWidth), 4);
       EXPECT_EQ(g["noA"].GetInt(F::FontSpaceWidth), 1);
       // The alphabet has an a at the fourth place but the font has one letter rectangle. The rule
       // falls back to 10 here, not to the first letter's 7, and must not read past the end of the
       // list.
       EXPECT_EQ(g["short"].GetInt(F::FontSpaceWidth), 10);
       EXPECT_EQ(g["none"].GetInt(F::FontSpaceWidth), 10);
     }},
    {99, "100: game settings, interface visibility and the about text",
     [](TOldGame& g) {
       // The non-zero composed-file settings belong to the old version and must be cleared here;
       // left standing they would be turned into build rules by the rule below 180.
       g.Game().SetInt(F::GameSceneComposedFiles, 4);
       g.Game().SetInt(F::GameMovieComposedFiles, 2);
       g.Game().SetString(F::GameAbout, u"one<br>two<br>");
       g.New(T::Interfaces, kNone, -1, "i").SetBool(F::InterfaceVisible, false);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g.Game().GetInt(F::GameSceneComposedFiles), 0);
       EXPECT_EQ(g.Game().GetInt(F::GameMovieComposedFiles), 0);
       EXPECT_TRUE(g.Game().GetBool(F::GameKeepCharacterSpritesDuringMenus));
       EXPECT_TRUE(g.Game().GetBool(F::GameAutoHideInterfacesInMenu));
       EXPECT_EQ(g.Game().GetInt(F::GameDisableInteractionDuringAnim), 0);  // 1, then 0 below 101
       // The line-break tag is closed at both places, not just at the first one found.
       EXPECT_EQ(g.Game().GetStringW(F::GameAbout), u"one<br/>two<br/>");
       EXPECT_TRUE(g["i"].GetBool(F::InterfaceVisible));
     }},
    {99, "100: text-language texts lose trailing blanks (they end in the texts, 167)",
     [](TOldGame& g) {
       TCorObjRef text = g.New(T::Texts, kNone, -1, "text");
       // One text with content and three made of blanks alone, which are the edge case for
       // trimming from the end.
       const char16_t* texts[] = {u"word<br>second \n \n", u" ", u"  ", u"\n \n"};
       for (const char16_t* t : texts) {
         g.New(T::TextLanguages, text, F::TextAll).SetString(F::TextLanguageText, t);
       }
     },
     [](TOldGame& g) {
       std::vector<TTextEntry> entries;
       g["text"].CopyTexts(F::TextTextLanguages, entries);
       ASSERT_EQ(entries.size(), 4u);
       EXPECT_STREQ(entries[0].text.CStr(), "word<br/>second");
       // A text of nothing but blanks keeps its first character: two spaces become one, and
       // newline, space, newline becomes one newline. Trimming to nothing would turn it into an
       // empty text.
       EXPECT_STREQ(entries[1].text.CStr(), " ");
       EXPECT_STREQ(entries[2].text.CStr(), " ");
       EXPECT_STREQ(entries[3].text.CStr(), "\n");
       // The old entries had no language link, which is stored as -1. The rule below 167 has
       // emptied the table of the old objects by now, so the texts are read from the entries.
       EXPECT_EQ(entries[0].languageId, -1);
       EXPECT_EQ(g.Registry().GetTableObjectCount(T::TextLanguages), 0);
     }},
    {99, "100: cursor animations centre on the hotspot, loop endlessly",
     [](TOldGame& g) {
       TCorObjRef cursor = g.New(T::Cursors, kNone, -1, "cursor");
       cursor.SetPoint(F::CursorHotspot, TPoint(3, 4));
       // The cursor's two animations already exist after its creation. This one gets a loop count
       // of 2 so that the reset to 0 can be seen.
       cursor.GetLink(F::CursorActiveAnimation).SetInt(F::AnimationNumberOfLoops, 2);
     },
     [](TOldGame& g) {
       for (int field : {F::CursorActiveAnimation, F::CursorInactiveAnimation}) {
         TCorObjRef animation = g["cursor"].GetLink(field);
         // Both animations take the cursor's hotspot as their centre. They keep it through the
         // rule below 113, which clears the centre of animations that belong neither to an outfit
         // nor to a cursor.
         EXPECT_EQ(animation.GetPoint(F::AnimationCenter), TPoint(3, 4));
         EXPECT_EQ(animation.GetInt(F::AnimationNumberOfLoops), 0);
         EXPECT_TRUE(animation.GetBool(F::AnimationUseIndividualPause));  // 107
       }
     }},
    // ---- below 101 to below 106 ----------------------------------------------
    {100, "101: kinds 1 to 4 become 139 and 140 (109 then inverts)",
     [](TOldGame& g) {
       Part(g, "k1", 1);
       Part(g, "k2", 2);
       Part(g, "k3", 3);
       Part(g, "k4", 4);
     },
     [](TOldGame& g) {
       // The rule below 101 writes 1 for kinds 1 and 3 and 0 for kinds 2 and 4; the rule below 109
       // then turns the number round, so the end values read 0, 1, 0, 1.
       ExpectPart(g["k1"], 139, 0, 0, 0);
       ExpectPart(g["k2"], 139, 1, 0, 0);
       ExpectPart(g["k3"], 140, 0, 0, 0);
       ExpectPart(g["k4"], 140, 1, 0, 0);
     }},
    {100, "101: left holding 3 becomes 4",
     [](TOldGame& g) { g.Game().SetInt(F::GameLeftMouseHolding, 3); },
     [](TOldGame& g) { EXPECT_EQ(g.Game().GetInt(F::GameLeftMouseHolding), 4); }},
    {101, "102: kinds 97 and 96 merge into 31 and 47",
     [](TOldGame& g) {
       // Kind 31 starts with a 5 to show that even the kind that keeps its number is reset. The
       // first number has to be 0 in both, because the rule below 105 uses 1 there to tell another
       // merged kind apart.
       Part(g, "k31", 31, 5);
       Part(g, "k97", 97, 5);
       Part(g, "k47", 47, 1, 2, 3);
       Part(g, "k96", 96, 1, 2, 3);
     },
     [](TOldGame& g) {
       ExpectPart(g["k31"], 31, 0, 0, 0);
       ExpectPart(g["k97"], 31, 0, 0, 0);
       // For kind 47 the third number is the one that is cleared, while 1 and 2 stay. The rule
       // below 105 later puts a 1 in that place for the kind it merges.
       ExpectPart(g["k47"], 47, 1, 2, 0);
       ExpectPart(g["k96"], 47, 1, 2, 0);
     }},
    {102, "103: item actions get the new execution types",
     [](TOldGame& g) {
       TCorObjRef item = g.New(T::Objects, kNone, -1, "item");
       item.SetBool(F::ObjectIsItem, true);
       g.New(T::Actions, item, F::ObjectActions, "use").SetInt(F::ActionExecutionType, 6);
       g.New(T::Actions, item, F::ObjectActions, "look").SetInt(F::ActionExecutionType, 3);
       // The same execution type 6 on an object that is not an item must stay 6; the flag on the
       // owning object decides, not the number alone.
       TCorObjRef thing = g.New(T::Objects, kNone, -1, "thing");
       g.New(T::Actions, thing, F::ObjectActions, "plain").SetInt(F::ActionExecutionType, 6);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["use"].GetInt(F::ActionExecutionType), 17);
       EXPECT_EQ(g["look"].GetInt(F::ActionExecutionType), 20);
       EXPECT_EQ(g["plain"].GetInt(F::ActionExecutionType), 6);
     }},
    {103, "104: a dialog part's action becomes its linked action, named after it",
     [](TOldGame& g) {
       TCorObjRef part = g.New(T::DialogParts, kNone, -1, "part");
       // The part's name is needed because the linked action is named after it.
       part.SetName(TUtf8Buffer("Hello"));
       TCorObjRef action = g.New(T::Actions, part, F::DialogPartAction, "action");
       TCorObjRef step = g.New(T::ActionParts, action, F::ActionActionParts, "step");
       step.SetInt(F::ActionPartCommand, 45);
     },
     [](TOldGame& g) {
       TCorObjRef linked = g["part"].GetLink(F::DialogPartLinkedAction);
       ASSERT_FALSE(linked.IsEmpty());
       // The old field must be empty afterwards, so the action is not reachable from the part in
       // two ways.
       EXPECT_TRUE(g["part"].GetLink(F::DialogPartAction).IsEmpty());
       EXPECT_EQ(NameOf(linked), "Hello");
       EXPECT_EQ(linked.GetInt(F::ActionExecutionType), 5);
       // The steps have to come along with their kind; an action that was merely created anew
       // would have none.
       std::vector<TCorObjRef> steps = Links(linked, F::ActionActionParts);
       ASSERT_EQ(steps.size(), 1u);
       EXPECT_EQ(steps[0].GetInt(F::ActionPartCommand), 45);
     }},
    {104, "105: kinds merge into 31, 47, 19, 30, 141, 142 (106 follows)",
     [](TOldGame& g) {
       Part(g, "k119", 119, 0, 4);
       Part(g, "k120", 120);
       Part(g, "k118", 118, 3, 4, 5);
       // 20 is not a whole number of seconds, so the rule below 110 reads it as milliseconds, and
       // it is above the limit of the pause validation. It therefore arrives unchanged.
       Part(g, "k104", 104, 20, 0);
       Part(g, "k41", 41);
       Part(g, "k44", 44);
     },
     [](TOldGame& g) {
       // The merged kinds stay distinguishable by one number: 31 has a 1 in the first place for
       // the former 119, and 47 has a 1 in the third place for the former 120.
       ExpectPart(g["k119"], 31, 1, 4, 0);
       ExpectPart(g["k120"], 47, 0, 0, 1);
       ExpectPart(g["k118"], 19, 0, 3, 1);  // 106: kind 19 takes I and A along
       ExpectPart(g["k104"], 30, 20, 0, 0);
       ExpectPart(g["k41"], 141, 0, 0, 0);  // 1, then 106 inverts
       // The rule below 105 writes 0 for this one and the rule below 106 turns it into 1, the
       // mirror image of kind 41 above.
       ExpectPart(g["k44"], 142, 1, 0, 0);
     }},
    {105, "106: the kind table",
     [](TOldGame& g) {
       // The three numbers differ in each part, so the expected rows show where each one went and
       // which was dropped.
       Part(g, "k20", 20, 5, 7, 9);
       Part(g, "k109", 109, 4, 6, 9);
       Part(g, "k108", 108, 4, 6, 9);
       Part(g, "k67", 67, 4, 6, 9);
       Part(g, "k64", 64, 4, 6, 9);
       Part(g, "k36", 36, 4, 6, 9);
       Part(g, "k76", 76, 4, 6, 9);
       Part(g, "k93", 93, 4, 6, 9);
       Part(g, "k128", 128, 4, 6, 9);
       Part(g, "k18", 18, 4, 6, 9);
       Part(g, "k63", 63, 4, 6, 9);
       Part(g, "k19", 19, 4, 6, 9);
       Part(g, "k23", 23, 4, 6, 9);
       Part(g, "k101", 101, 4, 6, 9);
       Part(g, "k71", 71, 4, 6, 9);
       Part(g, "k102", 102, 4, 6, 9);
       Part(g, "k141", 141, 0, 6, 9);
       Part(g, "k142", 142, 2, 6, 9);
       Part(g, "k5", 5, 4, 6, 9);
     },
     [](TOldGame& g) {
       ExpectPart(g["k20"], 19, 1, 0, 0);
       // Kinds 109 and 108 share the new kind 143 and differ in the first number, 1 or 0. The old
       // numbers move one place along, (4, 6, 9) to (1, 4, 6), and the 9 is lost.
       ExpectPart(g["k109"], 143, 1, 4, 6);
       ExpectPart(g["k108"], 143, 0, 4, 6);
       ExpectPart(g["k67"], 144, 0, 6, 9);
       ExpectPart(g["k64"], 145, 1, 4, 6);
       // Two patterns run through the table. Where the old first number still matters it moves to
       // the second place, as here; where it does not, it is just replaced and the other two stay,
       // as in 144 with (0, 6, 9).
       ExpectPart(g["k36"], 146, 0, 4, 9);
       ExpectPart(g["k76"], 147, 2, 4, 6);
       ExpectPart(g["k93"], 148, 1, 6, 9);
       ExpectPart(g["k128"], 149, 0, 6, 9);
       ExpectPart(g["k18"], 150, 1, 4, 9);
       ExpectPart(g["k63"], 151, 1, 6, 9);
       ExpectPart(g["k19"], 19, 0, 4, 6);
       ExpectPart(g["k23"], 23, 0, 6, 9);
       ExpectPart(g["k101"], 23, 1, 6, 9);
       // For kind 71 the mark sits in the third place: 0 for the original kind, 1 for the former
       // 102.
       ExpectPart(g["k71"], 71, 4, 6, 0);
       ExpectPart(g["k102"], 71, 4, 6, 1);
       // Kinds 141 and 142 keep their kind and have the first number negated: 0 becomes 1, and a
       // non-zero 2 becomes 0. Kind 5 below is the control that no entry of the table touches.
       ExpectPart(g["k141"], 141, 1, 6, 9);
       ExpectPart(g["k142"], 142, 0, 6, 9);
       ExpectPart(g["k5"], 5, 4, 6, 9);
     }},
    {105, "106: numbers at the int limits are carried over like any other",
     [](TOldGame& g) {
       // The numbers are moved between fields without arithmetic, so the largest and smallest int
       // must arrive exactly.
       Part(g, "k108", 108, INT32_MAX, INT32_MIN, 9);
       Part(g, "k19", 19, INT32_MAX, INT32_MAX, 9);
     },
     [](TOldGame& g) {
       ExpectPart(g["k108"], 143, 0, INT32_MAX, INT32_MIN);
       ExpectPart(g["k19"], 19, 0, INT32_MAX, INT32_MAX);
     }},
    // ---- below 107 to below 113 ----------------------------------------------
    {106, "107: action-text font of the first character's first interface",
     [](TOldGame& g) {
       g.AddFirstCharacter();
       TCorObjRef font = g.New(T::Fonts, kNone, -1, "font");
       TCorObjRef second = g.New(T::Interfaces, g["first"], F::CharacterInterfaces, "second");
       TCorObjRef first = g.New(T::Interfaces, g["first"], F::CharacterInterfaces, "firstInterface");
       // The interface created first gets the higher order. The font must come from the one with
       // the lowest order, not from the first in creation sequence.
       second.Get()->SetOrder(5);
       first.Get()->SetOrder(1);
       first.SetLink(F::InterfaceActionTextFont, font, false);
     },
     [](TOldGame& g) { EXPECT_TRUE(g.Game().GetLink(F::GameActionTextFont).Equals(g["font"])); }},
    {106, "107: kinds 56 and 112 reorder their numbers (114 follows)",
     [](TOldGame& g) {
       // Two rules reorder the same numbers one after the other. The numbers differ, so a swap
       // left out in either rule shows up in the end result.
       Part(g, "k56", 56, 0, 2, 9);
       Part(g, "k112", 112, 1, 2, 3);
     },
     [](TOldGame& g) {
       // 107: 56 -> (2, 1, 9); 114: class by 2, then (1, 0, 0).
       ExpectPart(g["k56"], 56, 1, 0, 0);
       // The part had no link of its own, so the interface class is chosen by the number 2 and
       // linked; the number is then no longer stored in the part.
       EXPECT_EQ(g["k56"].GetLink(F::ActionPartLink).GetStringW(F::InterfaceClassName), u"Inventory");
       // 107: 112 -> (3, 1, 2); 114: class by 3, then (1, 2, 0).
       ExpectPart(g["k112"], 112, 1, 2, 0);
       EXPECT_EQ(g["k112"].GetLink(F::ActionPartLink).GetStringW(F::InterfaceClassName), u"Miscellaneous");
     }},
    {107, "108: dialog parts are named by their labels, sub-dialogs after their part",
     [](TOldGame& g) {
       TCorObjRef dialog = g.New(T::Dialogs, kNone, -1, "dialog");
       // The first part exists so that the second one gets the number 2 in its label.
       g.New(T::DialogParts, dialog, F::DialogDialogParts, "one");
       TCorObjRef two = g.New(T::DialogParts, dialog, F::DialogDialogParts, "two");
       g.New(T::Dialogs, two, F::DialogPartNextDialog, "sub");
     },
     [](TOldGame& g) {
       // The stored name must equal the label the dialog code computes now. The nested dialog
       // copies its part's new name, so the part has to be named before the dialog below it.
       EXPECT_EQ(NameOf(g["two"]), WStringToUtf8(DialogPartLabel(g["two"])));
       EXPECT_EQ(NameOf(g["two"]).substr(0, 3), "2. ");
       EXPECT_EQ(NameOf(g["sub"]), NameOf(g["two"]));
       // The outer dialog hangs under no part and keeps its default name.
       EXPECT_EQ(NameOf(g["dialog"]), "Unnamed");
     }},
    {108, "109: volume kinds swap their numbers, 139 and 140 invert",
     [](TOldGame& g) {
       Part(g, "k24", 24, 3, 100);
       Part(g, "k139", 139, 0);
       Part(g, "k140", 140, 7);
     },
     [](TOldGame& g) {
       // The swap turns (3, 100) into (100, 3). The volume has to stand in the first place for the
       // later decibel rule to reach it.
       ExpectPart(g["k24"], 24, 0, 3, 0);  // 191: 100 per cent is 0 dB
       ExpectPart(g["k139"], 139, 1, 0, 0);
       // The inversion treats the number as a flag: a non-zero 7 becomes 0, not some other number.
       ExpectPart(g["k140"], 140, 0, 0, 0);
     }},
    {109, "110: wait durations in minutes, seconds or milliseconds",
     [](TOldGame& g) {
       // The largest unit that divides the duration evenly is chosen: 120000 is 2 minutes (unit
       // 2), 3000 is 3 seconds (unit 1), and 1500 fits neither, so it stays in milliseconds (unit
       // 0).
       Part(g, "minutes", 30, 120000);
       Part(g, "millis", 30, 1500);
       Part(g, "seconds", 30, 3000);
       Part(g, "zero", 30, 0, 7);
       Part(g, "linked", 30, 3000, 7).SetLink(F::ActionPartLink, g.New(T::Values, kNone, -1), false);
     },
     [](TOldGame& g) {
       ExpectPart(g["minutes"], 30, 2, 2, 0);
       ExpectPart(g["millis"], 30, 1500, 0, 0);
       ExpectPart(g["seconds"], 30, 3, 1, 0);
       // Zero divides evenly by a minute, so it gets unit 2. The old 7 in the second number is
       // overwritten and not added to.
       ExpectPart(g["zero"], 30, 0, 2, 0);
       // With a link on the part the number is left at 3000 and the unit is milliseconds, although
       // 3000 alone would have become 3 seconds.
       ExpectPart(g["linked"], 30, 3000, 0, 0);
     }},
    {110, "111: standing animations from standing sprites and mirrors",
     [](TOldGame& g) {
       // Three walk animations cover the three outcomes: one with a standing sprite, one that has
       // just a mirror link, and one with neither sprites nor mirror.
       TCorObjRef outfit = BareOutfit(g, "outfit");
       TCorObjRef walk270 = Animation(g, outfit, F::OutfitWalkAnimations, 270, "walk270");
       walk270.SetName(TUtf8Buffer("front"));
       walk270.SetSprites(F::AnimationSprites, {SpriteAt(0, 0)});
       walk270.SetSprite(F::AnimationStandingSprite, SpriteAt(1, 1));
       walk270.SetPoint(F::AnimationCenter, TPoint(5, 6));
       TCorObjRef walk90 = Animation(g, outfit, F::OutfitWalkAnimations, 90, "walk90");
       walk90.SetName(TUtf8Buffer("back"));
       walk90.SetLink(F::AnimationMirror, walk270, false);
       Animation(g, outfit, F::OutfitWalkAnimations, 180, "empty");
     },
     [](TOldGame& g) {
       std::vector<TCorObjRef> standing = Links(g["outfit"], F::OutfitStandingAnimations);
       ASSERT_EQ(standing.size(), 2u);
       EXPECT_EQ(standing[0].GetInt(F::AnimationDirection), 270);
       EXPECT_EQ(NameOf(standing[0]), "front");
       // The walk's standing sprite becomes the one frame of the new animation, which loops
       // endlessly (0).
       EXPECT_EQ(standing[0].GetListCount(F::AnimationSprites), 1);
       EXPECT_EQ(standing[0].GetInt(F::AnimationNumberOfLoops), 0);
       EXPECT_EQ(standing[1].GetInt(F::AnimationDirection), 90);
       EXPECT_EQ(NameOf(standing[1]), "back");
       // The mirror link has to be moved over to the new standing animation of direction 270;
       // copied as it was, it would point to the walk animation.
       EXPECT_TRUE(standing[1].GetLink(F::AnimationMirror).Equals(standing[0]));
       // The walk without sprites or mirror is gone.
       EXPECT_TRUE(g["empty"].IsEmpty());
       EXPECT_EQ(Links(g["outfit"], F::OutfitWalkAnimations).size(), 2u);
     }},
    {110, "111: a scene-object animation's end offset becomes a first action part",
     [](TOldGame& g) {
       TCorObjRef scene = g.New(T::Scenes, kNone, -1, "scene");
       g.AddFirstCharacter();
       TCorObjRef object = g.New(T::Objects, scene, F::SceneObjects, "object");
       TCorObjRef moving = g.New(T::Animations, object, F::ObjectAnimation, "moving");
       moving.SetSprites(F::AnimationSprites, {SpriteAt(0, 0), SpriteAt(4, -2)});
       // Loop count 0 and a last sprite at (4, -2) are what the rule acts on. The second object's
       // animation below differs in the loop count, and the character's in its owner, so those two
       // must stay untouched.
       moving.SetInt(F::AnimationNumberOfLoops, 0);
       TCorObjRef frame = g.New(T::AnimationFrames, moving, F::AnimationPropertyFrames, "frame");
       // There already is an entry for the last of the two sprites. The rule must use it, together
       // with its action, and not add a second entry for the same frame.
       frame.SetInt(F::AnimationFrameIndex, 1);
       TCorObjRef action = g.New(T::Actions, frame, F::AnimationFrameAction);
       g.New(T::ActionParts, action, F::ActionActionParts, "existing").SetInt(F::ActionPartCommand, 45);
       TCorObjRef other = g.New(T::Objects, scene, F::SceneObjects);
       TCorObjRef once = g.New(T::Animations, other, F::ObjectAnimation, "once");
       once.SetSprites(F::AnimationSprites, {SpriteAt(4, -2)});
       once.SetInt(F::AnimationNumberOfLoops, 1);
       TCorObjRef character = g.New(T::Animations, g["first"].GetLink(F::CharacterCurrentOutfit), F::OutfitWalkAnimations, "character");
       character.SetSprites(F::AnimationSprites, {SpriteAt(4, -2)});
       character.SetInt(F::AnimationNumberOfLoops, 0);
     },
     [](TOldGame& g) {
       std::vector<TCorObjRef> frames = Links(g["moving"], F::AnimationPropertyFrames);
       ASSERT_EQ(frames.size(), 1u);
       std::vector<TCorObjRef> parts = Links(frames[0].GetLink(F::AnimationFrameAction), F::ActionActionParts, true);
       ASSERT_EQ(parts.size(), 2u);
       // The new part carries the last sprite's offset, 4 and -2, and comes in front of the part
       // that was there before.
       ExpectPart(parts[0], 152, 4, -2, 1);
       EXPECT_TRUE(parts[1].Equals(g["existing"]));
       EXPECT_EQ(g["once"].GetListCount(F::AnimationPropertyFrames), 0);
       EXPECT_EQ(g["character"].GetListCount(F::AnimationPropertyFrames), 0);
     }},
    {110, "111: an action-text setting above 2 (unsigned) becomes 0",
     [](TOldGame& g) { g.Game().SetInt(F::GameDrawActionText, -1); },
     [](TOldGame& g) { EXPECT_EQ(g.Game().GetInt(F::GameDrawActionText), 0); }},
    {110, "111: an action-text setting of 2 stays",
     [](TOldGame& g) { g.Game().SetInt(F::GameDrawActionText, 2); },
     [](TOldGame& g) { EXPECT_EQ(g.Game().GetInt(F::GameDrawActionText), 2); }},
    {111, "112: replay mode from the random and opposite flags",
     [](TOldGame& g) {
       // Both flags are set to show which one wins: random order gives 2, even though the opposite
       // direction alone would give 1.
       TCorObjRef both = g.New(T::Animations, kNone, -1, "both");
       both.SetBool(F::AnimationRandomOrder, true);
       both.SetBool(F::AnimationOppositeDirection, true);
       g.New(T::Animations, kNone, -1, "opposite").SetBool(F::AnimationOppositeDirection, true);
       g.New(T::Animations, kNone, -1, "plain").SetInt(F::AnimationReplay, 5);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["both"].GetInt(F::AnimationReplay), 2);
       EXPECT_EQ(g["opposite"].GetInt(F::AnimationReplay), 1);
       // Without either flag the old number 5 is replaced by 0, so nothing from the old data can
       // pass for a replay mode.
       EXPECT_EQ(g["plain"].GetInt(F::AnimationReplay), 0);
     }},
    {112, "113: only outfit and cursor animations keep their centre",
     [](TOldGame& g) {
       // The same centre is set on an outfit's and an object's animation, so the owner is what
       // makes the difference.
       TCorObjRef outfit = BareOutfit(g, "outfit");
       Animation(g, outfit, F::OutfitWalkAnimations, 0, "walk").SetPoint(F::AnimationCenter, TPoint(7, 8));
       TCorObjRef object = g.New(T::Objects, kNone, -1);
       g.New(T::Animations, object, F::ObjectAnimation, "objectAnimation").SetPoint(F::AnimationCenter, TPoint(7, 8));
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["walk"].GetPoint(F::AnimationCenter), TPoint(7, 8));
       EXPECT_EQ(g["objectAnimation"].GetPoint(F::AnimationCenter), TPoint(0, 0));
     }},
    {113, "no rule below 113 runs for version 113",
     [](TOldGame& g) {
       // The version equals the bound, so the rules below 113 must not run. This animation has no
       // outfit or cursor and would lose its centre, and the part's 5 would be reset by the rule
       // below 102.
       g.New(T::Animations, kNone, -1, "a").SetPoint(F::AnimationCenter, TPoint(7, 8));
       Part(g, "p", 31, 5);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["a"].GetPoint(F::AnimationCenter), TPoint(7, 8));
       ExpectPart(g["p"], 31, 5, 0, 0);
     }},
    // ---- below 114 ----------------------------------------------------------
    {113, "114: a character's interfaces move to the game and get classes",
     [](TOldGame& g) {
       g.AddFirstCharacter();
       const char* names[] = {"main", "bag", "misc"};
       for (int k = 0; k < 3; ++k) {
         TCorObjRef i = g.New(T::Interfaces, g["first"], F::CharacterInterfaces, names[k]);
         i.SetName(TUtf8Buffer(names[k]));
         // The place in the order decides the class later, so it is set explicitly.
         i.Get()->SetOrder(k);
       }
       // The button and the condition belong to the second interface. The move makes new objects
       // for them as well, and the references set up below point at the old ones from five
       // different fields.
       TCorObjRef button = g.New(T::Buttons, g["bag"], F::InterfaceButtons, "button");
       TCorObjRef condition = g.New(T::Conditions, g["bag"], F::InterfaceConditions, "condition");
       Part(g, "show", 56, 0, 4).SetLink(F::ActionPartLink, g["bag"], false);
       Part(g, "press", 45).SetLink(F::ActionPartLink, button, false);
       Part(g, "test", 7).SetLink(F::ActionPartAltLink, condition, false);
       g.New(T::Objects, kNone, -1, "object").SetLink(F::ObjectCondition, condition, false);
       g.New(T::Actions, kNone, -1, "command").SetLink(F::ActionCommand, button, false);
       // A group that lists the moved button and itself: the first entry has to be replaced and
       // the second kept, with the order unchanged.
       TCorObjRef grouped = g.New(T::Buttons, kNone, -1, "grouped");
       grouped.SetLinks(F::ButtonGroup, {button, grouped}, false);
     },
     [](TOldGame& g) {
       // All five classes are made although there are just three interfaces. By place, the first
       // gets MainInterface, the second Inventory and the third Miscellaneous, not the third class
       // in the list.
       EXPECT_EQ(ClassNames(g), (std::vector<WString>{u"MainInterface", u"Inventory", u"SecondaryInterface",
                                                      u"OptionsInterface", u"Miscellaneous"}));
       std::vector<TCorObjRef> moved = Links(g.Game(), F::GameInterfaces);
       ASSERT_EQ(moved.size(), 3u);
       EXPECT_EQ(NameOf(moved[0]), "main");
       EXPECT_EQ(ClassOf(moved[0]), u"MainInterface");
       EXPECT_EQ(ClassOf(moved[1]), u"Inventory");
       EXPECT_EQ(ClassOf(moved[2]), u"Miscellaneous");
       EXPECT_EQ(g.Registry().GetTableObjectCount(T::Interfaces), 3);
       // The originals are gone and the keys still refer to them, so they resolve to nothing. The
       // table count of 3 above confirms that the copies replaced them and did not add to them.
       for (const char* name : {"main", "bag", "misc"}) EXPECT_TRUE(g[name].IsEmpty()) << name;
       std::vector<TCorObjRef> listed = Links(g["first"], F::CharacterInterfaces);
       ASSERT_EQ(listed.size(), 3u);
       // The character's list now points at the game's interfaces: the same object is reached from
       // both sides, and the game is its parent.
       EXPECT_TRUE(listed[1].Equals(moved[1]));
       EXPECT_TRUE(listed[1].GetParent().Equals(g.Game()));
       // References to the old interface and its children follow the copy.
       TCorObjRef newButton = Links(moved[1], F::InterfaceButtons)[0];
       TCorObjRef newCondition = Links(moved[1], F::InterfaceConditions)[0];
       // A part that was linked to an interface is linked to that interface's class afterwards,
       // and its number 4 moves from the second to the first place.
       EXPECT_EQ(g["show"].GetLink(F::ActionPartLink).GetStringW(F::InterfaceClassName), u"Inventory");
       ExpectPart(g["show"], 56, 4, 0, 0);
       EXPECT_TRUE(g["press"].GetLink(F::ActionPartLink).Equals(newButton));
       EXPECT_TRUE(g["test"].GetLink(F::ActionPartAltLink).Equals(newCondition));
       EXPECT_TRUE(g["object"].GetLink(F::ObjectCondition).Equals(newCondition));
       EXPECT_TRUE(g["command"].GetLink(F::ActionCommand).Equals(newButton));
       std::vector<TCorObjRef> group = Links(g["grouped"], F::ButtonGroup);
       ASSERT_EQ(group.size(), 2u);
       EXPECT_TRUE(group[0].Equals(newButton));
       EXPECT_TRUE(group[1].Equals(g["grouped"]));
     }},
    {113, "114: interfaces of the game that two characters list are shared, not copied",
     [](TOldGame& g) {
       // These interfaces already belong to the game, so the rule has nothing to move. The test
       // keys must still resolve afterwards, unlike in the row above.
       TCorObjRef shared = g.New(T::Interfaces, g.Game(), F::GameInterfaces, "shared");
       g.New(T::Buttons, shared, F::InterfaceButtons, "button");
       TCorObjRef a = g.New(T::Characters, kNone, -1, "a");
       TCorObjRef b = g.New(T::Characters, kNone, -1, "b");
       TCorObjRef other = g.New(T::Interfaces, g.Game(), F::GameInterfaces, "other");
       a.SetLinks(F::CharacterInterfaces, {shared}, false);
       // The shared interface is first in a's list but second in b's, after the other one by
       // order. The class it ends with shows whose list decided.
       b.SetLinks(F::CharacterInterfaces, {other, shared}, false);
       other.Get()->SetOrder(0);
       shared.Get()->SetOrder(1);
       Part(g, "k90", 90, 5).SetLink(F::ActionPartAltLink, shared, false);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g.Registry().GetTableObjectCount(T::Interfaces), 2);
       EXPECT_FALSE(g["shared"].IsEmpty());
       EXPECT_EQ(g["shared"].GetListCount(F::InterfaceButtons), 1);
       EXPECT_EQ(ClassOf(g["shared"]), u"Inventory");  // its place in b's list
       EXPECT_EQ(ClassOf(g["other"]), u"MainInterface");
       // For kind 90 the number and the second link are both cleared.
       ExpectPart(g["k90"], 90, 0, 0, 0);
       EXPECT_TRUE(g["k90"].GetLink(F::ActionPartAltLink).IsEmpty());
     }},
    // ---- below 115 to below 164 -------------------------------------------
    {114, "115 to 121: tint, picture cache and container counts",
     [](TOldGame& g) {
       // The old values are chosen to differ from the defaults, so the check proves that the rules
       // write them and do not just find them.
       g.New(T::Characters, kNone, -1, "c").SetInt(F::CharacterTint, 5);
       g.Game().SetInt(F::GameInterfaceComposedFiles, 3);
       g.Game().SetInt(F::GameGameComposedFiles, 3);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["c"].GetInt(F::CharacterTint), -1);
       EXPECT_EQ(g.Game().GetInt(F::GamePictureCacheSize), 40);
       EXPECT_EQ(g.Game().GetInt(F::GameInterfaceComposedFiles), 0);
       EXPECT_EQ(g.Game().GetInt(F::GameGameComposedFiles), 0);
     }},
    {121, "122 and 123: kind 123 takes 3 for any non-zero value",
     [](TOldGame& g) {
       Part(g, "negative", 123, -5);
       Part(g, "zero", 123, 0);
     },
     [](TOldGame& g) {
       // Two rules act in turn: below 122 a non-zero value becomes 2, and below 123 a positive
       // value is raised by one, which makes 3. Zero is not positive and stays.
       EXPECT_EQ(g["negative"].GetInt(F::ActionPartInt), 3);
       EXPECT_EQ(g["zero"].GetInt(F::ActionPartInt), 0);
     }},
    {122, "123: a positive kind-123 value is raised by one",
     [](TOldGame& g) {
       // From version 122 on just the second step runs: 1 becomes 2, and -1 is left alone because
       // it is not positive.
       Part(g, "one", 123, 1);
       Part(g, "negative", 123, -1);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["one"].GetInt(F::ActionPartInt), 2);
       EXPECT_EQ(g["negative"].GetInt(F::ActionPartInt), -1);
     }},
    {122, "123: a kind-123 value at the int maximum stays there",
     [](TOldGame& g) { Part(g, "max", 123, INT32_MAX); },
     [](TOldGame& g) { EXPECT_EQ(g["max"].GetInt(F::ActionPartInt), INT32_MAX); }},
    {123, "124: kind-103 settings table",
     [](TOldGame& g) {
       TCorObjRef action = g.New(T::Actions, kNone, -1);
       // The rows are pairs of first and second number, with valid and invalid settings mixed. The
       // last row has a first number, 5, that the table does not know.
       const int rows[][2] = {{0, 2}, {0, 7}, {1, 3}, {1, 0}, {2, 1}, {2, 9}, {5, 2}};
       for (const auto& row : rows) {
         TCorObjRef p = g.New(T::ActionParts, action, F::ActionActionParts);
         p.SetInt(F::ActionPartCommand, 103);
         p.SetInt(F::ActionPartInt, row[0]);
         p.SetInt(F::ActionPartAltInt, row[1]);
         // Stores the part under a key made from its old numbers, such as "0/7", so the check can
         // find it after those numbers have changed.
         g[std::to_string(row[0]) + "/" + std::to_string(row[1])] = p;
       }
     },
     [](TOldGame& g) {
       // The first two columns are the old pair, the last two the expected numbers. Pairs the
       // table does not accept end as -1, an unknown first number stays as it is (5, 2 gives 5),
       // and the second number is 0 in all rows.
       const int expected[][4] = {{0, 2, 3, 0}, {0, 7, -1, 0}, {1, 3, 4, 0}, {1, 0, 0, 0},
                                  {2, 1, -1, 0}, {2, 9, 1, 0}, {5, 2, 5, 0}};
       for (const auto& row : expected) {
         TCorObjRef p = g[std::to_string(row[0]) + "/" + std::to_string(row[1])];
         EXPECT_EQ(p.GetInt(F::ActionPartInt), row[2]) << row[0] << "/" << row[1];
         EXPECT_EQ(p.GetInt(F::ActionPartAltInt), row[3]) << row[0] << "/" << row[1];
       }
     }},
    {126, "127: point relations keep points, each once",
     [](TOldGame& g) {
       TCorObjRef a = g.New(T::Points, kNone, -1, "a");
       TCorObjRef b = g.New(T::Points, kNone, -1, "b");
       TCorObjRef value = g.New(T::Values, kNone, -1);
       // The list holds a point twice, an object that is not a point, and the point itself. What
       // remains is b and a in the order of first appearance; the relation to itself is kept.
       a.SetLinks(F::PointRelations, {b, value, b, a}, false);
       b.SetLinks(F::PointRelations, {a}, false);
     },
     [](TOldGame& g) {
       std::vector<TCorObjRef> relations = Links(g["a"], F::PointRelations);
       ASSERT_EQ(relations.size(), 2u);
       EXPECT_TRUE(relations[0].Equals(g["b"]));
       EXPECT_TRUE(relations[1].Equals(g["a"]));
       EXPECT_EQ(g["b"].GetListCount(F::PointRelations), 1);
     }},
    {126, "127: the outfits' animations are numbered by direction afterwards",
     [](TOldGame& g) {
       TCorObjRef outfit = BareOutfit(g, "outfit");
       // The direction with the higher number has the lower old order, so the result differs
       // depending on whether the order or the direction is used. Direction 90 has to come out
       // first.
       Animation(g, outfit, F::OutfitWalkAnimations, 180, "left").Get()->SetOrder(5);
       Animation(g, outfit, F::OutfitWalkAnimations, 90, "back").Get()->SetOrder(9);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["back"].GetOrder(), 0);
       EXPECT_EQ(g["left"].GetOrder(), 1);
     }},
    {128, "129: a version-128 game is numbered too",
     [](TOldGame& g) {
       // 128 is the last version that is renumbered. The row for 129 below has the same kind of
       // animation and must keep its 9, which fixes the bound from both sides.
       TCorObjRef outfit = BareOutfit(g, "outfit");
       Animation(g, outfit, F::OutfitWalkAnimations, 180, "left").Get()->SetOrder(5);
       Animation(g, outfit, F::OutfitWalkAnimations, 90, "back").Get()->SetOrder(9);
     },
     [](TOldGame& g) { EXPECT_EQ(g["back"].GetOrder(), 0); }},
    {129, "129: a version-129 game keeps its order values",
     [](TOldGame& g) {
       TCorObjRef outfit = BareOutfit(g, "outfit");
       Animation(g, outfit, F::OutfitWalkAnimations, 90, "back").Get()->SetOrder(9);
     },
     [](TOldGame& g) { EXPECT_EQ(g["back"].GetOrder(), 9); }},
    {130, "131: temporary mirrored animations go",
     [](TOldGame& g) {
       // The temporary animations are recognised by this exact name, so the row needs one that
       // carries it and one that does not.
       Named(g, T::Animations, "<TempMirroredAnimation>", "temp");
       Named(g, T::Animations, "walk", "walk");
     },
     [](TOldGame& g) {
       EXPECT_TRUE(g["temp"].IsEmpty());
       EXPECT_FALSE(g["walk"].IsEmpty());
     }},
    {133, "134: videos count as encrypted",
     [](TOldGame& g) { g.Game().SetBool(F::GameVideosEncrypted, false); },
     [](TOldGame& g) { EXPECT_TRUE(g.Game().GetBool(F::GameVideosEncrypted)); }},
    {134, "135: frame entries outside the sprites go",
     [](TOldGame& g) {
       TCorObjRef a = g.New(T::Animations, kNone, -1, "a");
       a.SetSprites(F::AnimationSprites, {SpriteAt(0, 0), SpriteAt(0, 0)});
       // With two sprites the valid indexes are 0 and 1. One entry lies just below and one just
       // above, so both ends of the range are tested.
       for (int index : {-1, 0, 1, 2}) {
         g.New(T::AnimationFrames, a, F::AnimationPropertyFrames).SetInt(F::AnimationFrameIndex, index);
       }
     },
     [](TOldGame& g) {
       std::vector<TCorObjRef> frames = Links(g["a"], F::AnimationPropertyFrames);
       ASSERT_EQ(frames.size(), 2u);
       EXPECT_EQ(frames[0].GetInt(F::AnimationFrameIndex), 0);
       EXPECT_EQ(frames[1].GetInt(F::AnimationFrameIndex), 1);
     }},
    {139, "140 to 147: outfit camera, light, model and picture buffers",
     [](TOldGame& g) {
       TCorObjRef o = BareOutfit(g, "o");
       // The old fields hold 1, which is none of the expected values; the rules overwrite them and
       // do not treat a value that is already set as the user's choice.
       o.SetInt(F::OutfitLightColor, 1);
       o.SetInt(F::OutfitModelOutlineWidth, 1);
       o.SetInt(F::OutfitAmbientLightColor, 1);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["o"].GetInt(F::OutfitLightColor), 0x99998E);
       EXPECT_FLOAT_EQ(g["o"].GetFloat(F::OutfitLightPosZ), 1.0f);
       EXPECT_EQ(g["o"].GetInt(F::OutfitModelOutlineWidth), 20);
       EXPECT_EQ(g["o"].GetInt(F::OutfitModelToonNuances), 3);
       EXPECT_EQ(g["o"].GetInt(F::OutfitAmbientLightColor), 0x7F7F66);
       EXPECT_EQ(g.Game().GetInt(F::GamePreloadPicThreads), 3);
       EXPECT_EQ(g.Game().GetInt(F::GamePicBufferSize), 120000);
     }},
    {143, "160: without a translucency field the shadow is fully visible",
     [](TOldGame& g) { BareOutfit(g, "o"); },
     [](TOldGame& g) {
       // The field for the translucency does not exist at version 143, so there is nothing to
       // convert and the visibility must become 100.
       EXPECT_EQ(g["o"].GetInt(F::OutfitModelShadowVisibility), 100);
       EXPECT_EQ(g["o"].GetInt(F::OutfitModelShadow), 2);
       EXPECT_EQ(g["o"].GetInt(F::OutfitModelAmbientOcclusion), 50);
     }},
    {159, "160: shadow visibility from the translucency",
     [](TOldGame& g) {
       BareOutfit(g, "thirty").SetInt(F::OutfitModelShadowTranslucency, 30);
       // 150 lies outside the per cent range. Where 30 gives 100 - 30 = 70, the plain formula
       // would give -50 here; the rule writes -1 instead.
       BareOutfit(g, "odd").SetInt(F::OutfitModelShadowTranslucency, 150);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["thirty"].GetInt(F::OutfitModelShadowVisibility), 70);
       EXPECT_EQ(g["odd"].GetInt(F::OutfitModelShadowVisibility), -1);
       EXPECT_EQ(g["odd"].GetInt(F::OutfitRandomMaxTime), 30000);  // 163
     }},
    {148, "149 and 152: action destination and particle positions",
     [](TOldGame& g) {
       g.New(T::Characters, kNone, -1, "c").SetPoint(F::CharacterActionDestPosition, TPoint(3, 3));
       TCorObjRef p = g.New(T::Particles, kNone, -1, "p");
       // The conversion to whole numbers cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
       // Rounding would give 3 and -3, rounding down -3 for the second.
       p.SetFloat(F::ParticleXPos, 2.9f);
       p.SetFloat(F::ParticleYPos, -2.9f);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["c"].GetPoint(F::CharacterActionDestPosition), TPoint(-1, -1));
       EXPECT_EQ(g["p"].GetInt(F::ParticlePosX), 2);
       EXPECT_EQ(g["p"].GetInt(F::ParticlePosY), -2);
     }},
    {150, "151 to 153: a version-150 game keeps its texture count",
     [](TOldGame& g) { g.Game().SetInt(F::GamePreallocatedTextures, 9); },
     [](TOldGame& g) { EXPECT_EQ(g.Game().GetInt(F::GamePreallocatedTextures), 9); }},
    {152, "151 to 153: the two texture counts are added",
     [](TOldGame& g) {
       // The texture count used to be kept in two fields. From version 152 they are summed, 5 + 7
       // = 12, while the row above shows that version 150 already has the single field and keeps
       // it.
       g.Game().SetInt(F::GamePreallocatedTextures4Bpt, 5);
       g.Game().SetInt(F::GamePreallocatedTextures3Bpt, 7);
     },
     [](TOldGame& g) { EXPECT_EQ(g.Game().GetInt(F::GamePreallocatedTextures), 12); }},
    {151, "151 to 153: a sum beyond the int range is held at its maximum",
     [](TOldGame& g) {
       // The sum would be two above the int maximum, and overflow of a signed int is undefined in
       // C++. The rule has to notice this before or while adding and hold the result at the
       // maximum.
       g.Game().SetInt(F::GamePreallocatedTextures4Bpt, INT32_MAX);
       g.Game().SetInt(F::GamePreallocatedTextures3Bpt, 2);
     },
     [](TOldGame& g) { EXPECT_EQ(g.Game().GetInt(F::GamePreallocatedTextures), INT32_MAX); }},
    {158, "159: kind 66 mode 2 becomes 3",
     [](TOldGame& g) {
       // Just mode 2 of this kind is renumbered; mode 1 is the neighbour that must stay.
       Part(g, "two", 66, 0, 2);
       Part(g, "one", 66, 0, 1);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["two"].GetInt(F::ActionPartAltInt), 3);
       EXPECT_EQ(g["one"].GetInt(F::ActionPartAltInt), 1);
     }},
    {136, "137 to 190: text output, pan factor, sliding and turn speed",
     [](TOldGame& g) {
       g.Game().SetInt(F::GameObjectTextOutput, 2);
       TCorObjRef outfit = BareOutfit(g, "outfit");
       // Sliding is switched off here and the rules switch it on for a game this old. In the row
       // for version 184 the same flag keeps its value, since that rule lies behind it.
       outfit.SetBool(F::OutfitSlideWalkAnimation, false);
       outfit.SetInt(F::OutfitModelTurnSpeed, 7);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g.Game().GetInt(F::GameObjectTextOutput), 0);
       EXPECT_EQ(g.Game().GetInt(F::SpeakerSoundPanFactor), 8);
       EXPECT_TRUE(g["outfit"].GetBool(F::OutfitSlideWalkAnimation));
       EXPECT_EQ(g["outfit"].GetInt(F::OutfitModelTurnSpeed), 100);
       EXPECT_EQ(g["outfit"].GetInt(F::OutfitRandomMinTime), 10000);
     }},
    // ---- below 165 to below 173 -------------------------------------------
    {164, "165: SDL 1.2 key codes of game actions become SDL 2 codes",
     [](TOldGame& g) {
       // SDL 1.2 codes: 286 is F5, 282 F1 and 293 F12, while 273 and 276 are the up and left
       // arrows. In SDL 2 such keys are the scancode with bit 30 set, so F5, scancode 0x3E,
       // becomes 0x4000003E.
       const int codes[] = {286, 300, 273, 276, 282, 293};
       for (int code : codes) {
         g.New(T::Actions, g.Game(), F::GameActions, std::to_string(code).c_str())
             .SetInt(F::ActionExecutionType, code);
       }
       // The same number on an action that is not in the game's own list. There it is an ordinary
       // execution type and not a key, so it must stay 286.
       g.New(T::Actions, kNone, -1, "loose").SetInt(F::ActionExecutionType, 286);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["286"].GetInt(F::ActionExecutionType), 0x4000003E);
       // 300 is outside the range the rule converts and passes through unchanged.
       EXPECT_EQ(g["300"].GetInt(F::ActionExecutionType), 300);
       EXPECT_EQ(g["273"].GetInt(F::ActionExecutionType), 0x40000052);
       EXPECT_EQ(g["276"].GetInt(F::ActionExecutionType), 0x40000050);
       EXPECT_EQ(g["282"].GetInt(F::ActionExecutionType), 0x4000003A);
       EXPECT_EQ(g["293"].GetInt(F::ActionExecutionType), 0x40000045);
       EXPECT_EQ(g["loose"].GetInt(F::ActionExecutionType), 286);
     }},
    {166, "167: text languages move into their texts",
     [](TOldGame& g) {
       TCorObjRef german = g.New(T::Languages, g.Game(), F::GameLanguages, "german");
       TCorObjRef text = g.New(T::Texts, kNone, -1, "text");
       TCorObjRef a = g.New(T::TextLanguages, text, F::TextAll);
       a.SetString(F::TextLanguageText, u"Hallo");
       a.SetLink(F::TextLanguageLanguage, german, false);
       // This entry has neither text nor sound. It is dropped on the move, which is why two
       // entries are expected from three.
       g.New(T::TextLanguages, text, F::TextAll);
       g.New(T::TextLanguages, text, F::TextAll).SetPath(F::TextLanguageSound, u"speech\\hi.ogg");
     },
     [](TOldGame& g) {
       std::vector<TTextEntry> entries;
       g["text"].CopyTexts(F::TextTextLanguages, entries);
       ASSERT_EQ(entries.size(), 2u);
       EXPECT_STREQ(entries[0].text.CStr(), "Hallo");
       // The language is no longer a link but the object id of the language, so the number must
       // match the key of the object created above.
       EXPECT_EQ(entries[0].languageId, g["german"].GetKey().objectId);
       // An entry with a sound alone is kept. Its text must be unset, which is not the same as an
       // empty text.
       EXPECT_FALSE(entries[1].text.IsSet());
       EXPECT_EQ(entries[1].soundFile.ToWString(), u"speech\\hi.ogg");
       EXPECT_EQ(entries[1].languageId, -1);
       EXPECT_EQ(g.Registry().GetTableObjectCount(T::TextLanguages), 0);
     }},
    {170, "171: a right click of 2 gets a new action, fonts get their sizes",
     [](TOldGame& g) {
       g.Game().SetInt(F::GameRightMouseClick, 2);
       // With a right click of 2 the existing action is not reused: it is removed and a new one
       // takes its place. The left click of 4 keeps its action, and the hold setting of 1 loses
       // it.
       g.New(T::Actions, g.Game(), F::GameRightClickAction, "oldRight");
       g.Game().SetInt(F::GameLeftMouseClick, 4);
       g.New(T::Actions, g.Game(), F::GameLeftClickAction, "left");
       g.Game().SetInt(F::GameLeftMouseHold, 1);
       g.New(T::Actions, g.Game(), F::GameLeftHoldAction, "hold");
       g.New(T::Fonts, kNone, -1, "font").SetBool(F::FontTrueTypeFont, true);
       Part(g, "k45", 45, 9);
       TCorObjRef object = g.New(T::Objects, kNone, -1, "object");
       g.New(T::Sprites, object, F::ObjectSprite, "emptySprite");
       TCorObjRef drawn = g.New(T::Objects, kNone, -1);
       g.New(T::Sprites, drawn, F::ObjectSprite, "sprite").SetSprite(F::SpriteSprite, SpriteAt(0, 0));
     },
     [](TOldGame& g) {
       TCorObjRef right = g.Game().GetLink(F::GameRightClickAction);
       ASSERT_FALSE(right.IsEmpty());
       EXPECT_FALSE(right.Equals(g["oldRight"]));
       EXPECT_TRUE(g["oldRight"].IsEmpty());
       std::vector<TCorObjRef> parts = Links(right, F::ActionActionParts);
       ASSERT_EQ(parts.size(), 1u);
       // The new action's one part has a 2 in the first place although the same rule resets this
       // number to 0 in other parts of kind 45, as for k45 below. The reset must therefore not
       // reach the part made here.
       ExpectPart(parts[0], 45, 2, 0, 0);
       EXPECT_TRUE(g.Game().GetLink(F::GameLeftClickAction).Equals(g["left"]));
       EXPECT_TRUE(g.Game().GetLink(F::GameLeftHoldAction).IsEmpty());
       EXPECT_FALSE(g["font"].GetBool(F::FontTrueTypeFont));
       EXPECT_FLOAT_EQ(g["font"].GetFloat(F::FontSize), 12.0f);
       EXPECT_FLOAT_EQ(g["font"].GetFloat(F::FontBorderSize), 2.0f);
       EXPECT_EQ(g["k45"].GetInt(F::ActionPartInt), 0);
       // A sprite object without a picture is removed, and the link from its object is empty
       // afterwards. The one with a picture stays.
       EXPECT_TRUE(g["emptySprite"].IsEmpty());
       EXPECT_TRUE(g["object"].GetLink(F::ObjectSprite).IsEmpty());
       EXPECT_FALSE(g["sprite"].IsEmpty());
     }},
    {170, "171: a right click of 3 keeps its action",
     [](TOldGame& g) {
       g.Game().SetInt(F::GameRightMouseClick, 3);
       g.New(T::Actions, g.Game(), F::GameRightClickAction, "right");
     },
     [](TOldGame& g) {
       EXPECT_TRUE(g.Game().GetLink(F::GameRightClickAction).Equals(g["right"]));
       EXPECT_EQ(g.Game().GetInt(F::GameRightClickBehaviour), 0);  // 173
     }},
    {172, "173: the hold, middle-click and right-click behaviours start at 0",
     [](TOldGame& g) {
       for (int field : {F::GameLeftHoldBehaviour, F::GameMiddleClickBehaviour, F::GameRightClickBehaviour}) {
         // Set to something other than 0 so the reset is visible.
         g.Game().SetInt(field, 5);
       }
     },
     [](TOldGame& g) {
       for (int field : {F::GameLeftHoldBehaviour, F::GameMiddleClickBehaviour, F::GameRightClickBehaviour}) {
         EXPECT_EQ(g.Game().GetInt(field), 0) << field;
       }
     }},
    // ---- below 180 to below 203 (after the validation) ---------------------
    {179, "180: composed-file settings become build rules",
     [](TOldGame& g) {
       // Three settings with different modes: 2 for the scenes, 1 for the movies and 0 for the
       // characters. The file name is set in all three, so it is the mode that decides whether a
       // rule is made.
       g.Game().SetInt(F::GameSceneComposedFiles, 2);
       g.Game().SetPath(F::GameSceneComposedFile, u"scenes");
       g.Game().SetInt(F::GameMovieComposedFiles, 1);
       g.Game().SetPath(F::GameMovieComposedFile, u"movies");
       g.Game().SetInt(F::GameCharacterComposedFiles, 0);
       g.Game().SetPath(F::GameCharacterComposedFile, u"chars");
     },
     [](TOldGame& g) {
       std::vector<TUtf8Buffer> rules;
       g.Game().GetStrings(F::GameBuildRules, rules);
       ASSERT_EQ(rules.size(), 3u);
       // The movie rule comes before the scene rule although the scenes are set first above; the
       // order of the rules is fixed. Mode 1 gives a copy rule, and the mode 2 of the scenes gives
       // a numbered container name.
       EXPECT_STREQ(rules[0].CStr(), "\\eActionParts(CActionPartCommand=66);movies;copy");
       EXPECT_STREQ(rules[1].CStr(), "\\eScenes;scenes.cs<3i>");
       // The rule for the game itself closes the list and is present even when no composed files
       // are set, as the test that skips the validation shows with its count of 1. The characters
       // with mode 0 add nothing.
       EXPECT_STREQ(rules[2].CStr(), "\\eGame;<Main.cor>");
       EXPECT_TRUE(g.Game().GetBool(F::GameSmoothScrolling));  // 183
     }},
    {184, "185: walk steps become times",
     [](TOldGame& g) {
       TCorObjRef outfit = BareOutfit(g, "outfit");
       // With sliding off, the steps are converted; the second outfit below has it on and must
       // keep its 20.
       outfit.SetBool(F::OutfitSlideWalkAnimation, false);
       TCorObjRef walk = Animation(g, outfit, F::OutfitWalkAnimations, 0, "walk");
       walk.SetSprites(F::AnimationSprites, {SpriteAt(0, 0), SpriteAt(0, 0), SpriteAt(0, 0), SpriteAt(0, 0)});
       // Five steps for four sprites, with zeros in between. The zeros and the step beyond the
       // last sprite are dropped, and the rest becomes step times pause divided by 1000: 20 x 50
       // gives 1.0 and 40 x 50 gives 2.0.
       walk.SetFloats(F::AnimationWalkSteps, {0.0f, 20.0f, 0.0f, 40.0f, 60.0f});
       TCorObjRef own = Animation(g, outfit, F::OutfitWalkAnimations, 90, "own");
       own.SetBool(F::AnimationUseIndividualPause, true);
       // With individual pauses the equal steps of 10 give different times: the third one uses the
       // second sprite's 200, so 10 x 200 / 1000 is 2.0. The last sprite's 300 is not used.
       own.SetSprites(F::AnimationSprites, {SpriteAt(0, 0, 100), SpriteAt(0, 0, 200), SpriteAt(0, 0, 300)});
       own.SetFloats(F::AnimationWalkSteps, {10.0f, 10.0f, 10.0f});
       TCorObjRef slide = BareOutfit(g, "slide");
       slide.SetBool(F::OutfitSlideWalkAnimation, true);
       Animation(g, slide, F::OutfitWalkAnimations, 0, "slid").SetFloats(F::AnimationWalkSteps, {20.0f});
     },
     [](TOldGame& g) {
       std::vector<float> steps;
       g["walk"].GetFloats(F::AnimationWalkSteps, steps);
       EXPECT_EQ(steps, (std::vector<float>{1.0f, 2.0f}));
       g["own"].GetFloats(F::AnimationWalkSteps, steps);
       EXPECT_EQ(steps, (std::vector<float>{1.0f, 1.0f, 2.0f}));  // step i takes the pause of sprite i - 1
       g["slid"].GetFloats(F::AnimationWalkSteps, steps);
       EXPECT_EQ(steps, (std::vector<float>{20.0f}));
     }},
    {186, "187: two-condition conditions become lists",
     [](TOldGame& g) {
       TCorObjRef a = g.New(T::Conditions, kNone, -1, "a");
       TCorObjRef both = g.New(T::Conditions, kNone, -1, "both");
       both.SetBool(F::ConditionIsVariable, false);
       // Both places name the same condition. The new list must keep both entries, because each
       // has its own negation.
       both.SetLink(F::ConditionCondition1, a, false);
       both.SetLink(F::ConditionCondition2, a, false);
       both.SetBool(F::ConditionCondition2Negate, true);
       TCorObjRef second = g.New(T::Conditions, kNone, -1, "second");
       second.SetBool(F::ConditionIsVariable, false);
       // Just the second place is filled, while the negation flag of the empty first place is set.
       // The list must have one entry with its own flag, false; taking the flags over by position
       // would give true.
       second.SetLink(F::ConditionCondition2, a, false);
       second.SetBool(F::ConditionCondition1Negate, true);
       TCorObjRef variable = g.New(T::Conditions, kNone, -1, "variable");
       variable.SetBool(F::ConditionIsVariable, true);
       variable.SetLink(F::ConditionCondition1, a, false);
       Part(g, "k59", 59);
     },
     [](TOldGame& g) {
       EXPECT_EQ(Links(g["both"], F::ConditionConditions).size(), 2u);
       std::vector<bool> negations;
       g["both"].GetBools(F::ConditionConditionsNegate, negations);
       EXPECT_EQ(negations, (std::vector<bool>{false, true}));
       g["second"].GetBools(F::ConditionConditionsNegate, negations);
       EXPECT_EQ(negations, (std::vector<bool>{false}));
       // A condition on a variable is of the other form and gets no list, even though it has a
       // link in the old field.
       EXPECT_EQ(g["variable"].GetListCount(F::ConditionConditions), 0);
       EXPECT_EQ(g["k59"].GetInt(F::ActionPartAltInt2), 3000);
     }},
    {190, "191: volumes from per cent to decibels",
     [](TOldGame& g) {
       // Covers full, half and a tenth of the volume, and the two values for which a logarithm
       // does not exist, zero and a negative number.
       const int volumes[] = {100, 50, 10, 0, -4};
       for (int v : volumes) {
         std::string name = "s";
         name += std::to_string(v);
         g.New(T::Scenes, kNone, -1, name.c_str()).SetInt(F::SceneMusicVolume, v);
       }
       g.AddFirstCharacter();
       g.New(T::AnimationFrames, kNone, -1, "frame").SetInt(F::AnimationFrameSoundVolume, 10);
       Part(g, "k166", 166, 50);
       // Kind 5 has the same 50 but is not a volume kind, so it must not be converted.
       Part(g, "k5", 5, 50);
       g.Game().SetInt(F::GameLeftClickBehaviour, 0);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["s100"].GetInt(F::SceneMusicVolume), 0);
       // The conversion is 20 times the base-10 logarithm of v / 100: 50 per cent gives -6.02,
       // stored as -6, and 10 per cent gives exactly -20. Zero and below are set to -100.
       EXPECT_EQ(g["s50"].GetInt(F::SceneMusicVolume), -6);
       EXPECT_EQ(g["s10"].GetInt(F::SceneMusicVolume), -20);
       EXPECT_EQ(g["s0"].GetInt(F::SceneMusicVolume), -100);
       EXPECT_EQ(g["s-4"].GetInt(F::SceneMusicVolume), -100);
       EXPECT_EQ(g["frame"].GetInt(F::AnimationFrameSoundVolume), -20);
       EXPECT_EQ(g["k166"].GetInt(F::ActionPartInt), -6);
       EXPECT_EQ(g["k5"].GetInt(F::ActionPartInt), 50);
       EXPECT_EQ(g.Game().GetInt(F::GameLeftClickBehaviour), 1);  // 196
     }},
    {193, "194: without the sound code audio-bus settings and their objects stay",
     [](TOldGame& g) {
       TCorObjRef value = g.New(T::Values, kNone, -1, "value");
       TCorObjRef sound = g.New(T::AudioBusses, kNone, -1, "sound");
       sound.SetInt(F::AudioBusType, 3);
       // The settings text contains the object id of the linked value, so the id is put in at run
       // time. If it were written as a fixed number, the text would not refer to the object in the
       // list.
       sound.SetString(F::AudioBusSettings, FormatWString(u"[{'type':'switch','sid':%d}]", value.GetKey().objectId));
       sound.SetLinks(F::AudioBusLinkedObjects, {value}, false);
       g.New(T::AudioBusses, kNone, -1, "empty").SetInt(F::AudioBusType, 0);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["sound"].GetStringW(F::AudioBusSettings),
                 FormatWString(u"[{'type':'switch','sid':%d}]", g["value"].GetKey().objectId));
       std::vector<TCorObjRef> linked = Links(g["sound"], F::AudioBusLinkedObjects);
       ASSERT_EQ(linked.size(), 1u);
       EXPECT_TRUE(linked[0].Equals(g["value"]));
       EXPECT_EQ(g["empty"].GetStringW(F::AudioBusSettings), u"");
     }},
    {197, "198: an object's particle system becomes a component",
     [](TOldGame& g) {
       TCorObjRef system = g.New(T::ParticleContainers, kNone, -1, "system");
       // One object with a particle system and one without; the second must not get an empty
       // component.
       g.New(T::Objects, kNone, -1, "object").SetLink(F::ObjectParticleSystem, system, false);
       g.New(T::Objects, kNone, -1, "plain");
     },
     [](TOldGame& g) {
       std::vector<TCorObjRef> components = Links(g["object"], F::ObjectComponents);
       ASSERT_EQ(components.size(), 1u);
       // The new component has type 2, and the particle system is now linked from the component.
       // The data text starts with the fixed setting shown here.
       EXPECT_EQ(components[0].GetInt(F::ComponentType), 2);
       EXPECT_EQ(components[0].GetStringW(F::ComponentData), u"{'pt':0}");
       std::vector<TCorObjRef> linked = Links(components[0], F::ComponentLinks);
       ASSERT_EQ(linked.size(), 1u);
       EXPECT_TRUE(linked[0].Equals(g["system"]));
       EXPECT_EQ(g["plain"].GetListCount(F::ObjectComponents), 0);
     }},
    {198, "199: sound components name their file as a game path",
     [](TOldGame& g) {
       // One text to convert and three that must stay: one that already has the prefix, one that
       // is not complete JSON, and one whose entry is a number and not a string.
       const std::pair<const char*, const char16_t*> data[] = {{"plain", u"{'m':'sounds/a.ogg','v':1}"},
                                                               {"done", u"{'m':'corpath:x'}"},
                                                               {"broken", u"{'m':"},
                                                               {"number", u"{'m':3}"}};
       for (const auto& [key, text] : data) {
         TCorObjRef c = g.New(T::Components, kNone, -1, key);
         c.SetInt(F::ComponentType, 9);
         c.SetString(F::ComponentData, text);
       }
       TCorObjRef other = g.New(T::Components, kNone, -1, "other");
       other.SetInt(F::ComponentType, 2);
       other.SetString(F::ComponentData, u"{'m':'a'}");
     },
     [](TOldGame& g) {
       // The prefix is added to the one entry, while the rest of the text, the quotes and the
       // order stay. Running the rule on its own result would change nothing, as the "done" row
       // shows.
       EXPECT_EQ(g["plain"].GetStringW(F::ComponentData), u"{'m':'corpath:sounds/a.ogg','v':1}");
       EXPECT_EQ(g["done"].GetStringW(F::ComponentData), u"{'m':'corpath:x'}");
       EXPECT_EQ(g["broken"].GetStringW(F::ComponentData), u"{'m':");
       EXPECT_EQ(g["number"].GetStringW(F::ComponentData), u"{'m':3}");
       // The entry has the same name, but the component is of type 2 and not 9, so it does not
       // stand for a sound file.
       EXPECT_EQ(g["other"].GetStringW(F::ComponentData), u"{'m':'a'}");
     }},
    {202, "203: turn angles and frame limit",
     [](TOldGame& g) { g.Game().SetInt(F::GameLimitFramerate, 60); },
     [](TOldGame& g) {
       EXPECT_EQ(g.Game().GetInt(F::GameMinimumTurnAngle), 30);
       EXPECT_EQ(g.Game().GetInt(F::GameMinimumWalkTurnAngle), 60);
       EXPECT_EQ(g.Game().GetInt(F::GameLimitFramerate), 0);
     }},
    {203, "version 203 runs no versioned rule",
     [](TOldGame& g) { g.Game().SetInt(F::GameLimitFramerate, 60); },
     [](TOldGame& g) { EXPECT_EQ(g.Game().GetInt(F::GameLimitFramerate), 60); }},
    // ---- the volume buses ---------------------------------------------------
    {203, "buses: a missing volume bus is made under the game",
     [](TOldGame& g) {
       // Three of the four names are right and the last one differs in upper and lower case. The
       // comparison is exact, so it does not count as the speech bus.
       for (const char* name : {"eMusicVolume", "eSoundVolume", "eMovieVolume", "espeechvolume"}) {
         g.New(T::AudioBusses, g.Game(), F::GameAudioMixLinks).SetName(TUtf8Buffer(name));
       }
     },
     [](TOldGame& g) {
       std::vector<TCorObjRef> buses = Links(g.Game(), F::GameAudioMixLinks);
       ASSERT_EQ(buses.size(), 5u);
       // The missing bus is added behind the existing ones, and the four that were there are kept.
       EXPECT_EQ(NameOf(buses[4]), "eSpeechVolume");
       EXPECT_EQ(buses[4].GetInt(F::AudioBusType), 1);
     }},
    {99, "buses: a version-99 game gets all four in order",
     [](TOldGame&) {},
     [](TOldGame& g) {
       // With no bus to start from, the list shows the order in which the rule makes them. The two
       // rows together say that it checks each name separately.
       std::vector<TCorObjRef> buses = Links(g.Game(), F::GameAudioMixLinks);
       ASSERT_EQ(buses.size(), 4u);
       EXPECT_EQ(NameOf(buses[0]), "eMusicVolume");
       EXPECT_EQ(NameOf(buses[1]), "eSoundVolume");
       EXPECT_EQ(NameOf(buses[2]), "eSpeechVolume");
       EXPECT_EQ(NameOf(buses[3]), "eMovieVolume");
     }},
    // ---- the repairs (every version) -----------------------------------------
    {203, "repairs: unplaced objects go to the first way point, items stay",
     [](TOldGame& g) {
       TCorObjRef scene = g.New(T::Scenes, kNone, -1, "scene");
       g.AddFirstCharacter();
       TCorObjRef ways = g.New(T::WaySystems, scene, F::SceneWaySystems);
       // The scene's current way system supplies the point, so it has to be linked and not just
       // exist in the scene.
       scene.SetLink(F::SceneCurrentWaySystem, ways, false);
       g.New(T::Points, ways, F::WaySystemPoints).SetPoint(F::PointPosition, TPoint(10, 20));
       g.New(T::Points, ways, F::WaySystemPoints).SetPoint(F::PointPosition, TPoint(30, 40));
       // A position of (-1, -1) marks an object as not placed. It gets the first point of the way
       // system, (10, 20), not the second.
       g.New(T::Objects, scene, F::SceneObjects, "object").SetPoint(F::ObjectPosition, TPoint(-1, -1));
       TCorObjRef item = g.New(T::Objects, scene, F::SceneObjects, "item");
       item.SetBool(F::ObjectIsItem, true);
       item.SetPoint(F::ObjectPosition, TPoint(-1, -1));
       // Belongs to no scene, so there is no way system to take a point from and the position
       // stays. Its negative operator is still repaired, since that does not depend on the scene.
       TCorObjRef lost = g.New(T::Objects, kNone, -1, "lost");
       lost.SetPoint(F::ObjectPosition, TPoint(-1, -1));
       lost.SetInt(F::ObjectValueOperator, -3);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["object"].GetPoint(F::ObjectPosition), TPoint(10, 20));
       EXPECT_EQ(g["item"].GetPoint(F::ObjectPosition), TPoint(-1, -1));
       EXPECT_EQ(g["lost"].GetPoint(F::ObjectPosition), TPoint(-1, -1));
       EXPECT_EQ(g["lost"].GetInt(F::ObjectValueOperator), 0);
     }},
    {203, "repairs: random values, operators and scroll distances",
     [](TOldGame& g) {
       TCorObjRef dice = g.New(T::Values, kNone, -1, "dice");
       dice.SetBool(F::ValueRandom, true);
       dice.SetInt(F::ValueRandomMin, 1);
       dice.SetInt(F::ValueRandomMax, 6);
       // 100 lies outside the range from 1 to 6, so a value inside it proves that a new number was
       // drawn. The result is random, and the check can just test the bounds.
       dice.SetInt(F::ValueInt, 100);
       g.New(T::Values, kNone, -1, "fixed").SetInt(F::ValueInt, 100);
       g.New(T::DialogParts, kNone, -1, "part").SetInt(F::DialogPartValueOperator, -1);
       g.Game().SetPoint(F::GameWindowResolution, TPoint(1280, 720));
     },
     [](TOldGame& g) {
       EXPECT_GE(g["dice"].GetInt(F::ValueInt), 1);
       EXPECT_LE(g["dice"].GetInt(F::ValueInt), 6);
       EXPECT_EQ(g["fixed"].GetInt(F::ValueInt), 100);
       EXPECT_EQ(g["part"].GetInt(F::DialogPartValueOperator), 0);
       // A sixth of the width and a sixteenth of the height, in whole numbers: 1280 / 6 is 213 and
       // 720 / 16 is 45.
       EXPECT_EQ(g.Game().GetInt(F::GameHorizontalScrollDistance), 213);
       EXPECT_EQ(g.Game().GetInt(F::GameVerticalScrollDistance), 45);
     }},
    {203, "repairs: no resolution gives the default scroll distances",
     [](TOldGame& g) { g.Game().SetPoint(F::GameWindowResolution, TPoint(0, 720)); },
     [](TOldGame& g) {
       // A width of 0 is enough to use the defaults for both directions; the valid height of 720
       // is not used on its own, which would have given 45.
       EXPECT_EQ(g.Game().GetInt(F::GameHorizontalScrollDistance), 100);
       EXPECT_EQ(g.Game().GetInt(F::GameVerticalScrollDistance), 30);
     }},
    // ---- the validation pass ---------------------------------------------
    {203, "validation: a mirror takes its source's frames, keeps direction and link",
     [](TOldGame& g) {
       TCorObjRef source = g.New(T::Animations, kNone, -1, "source");
       source.SetSprites(F::AnimationSprites, {SpriteAt(1, 0), SpriteAt(2, 0), SpriteAt(3, 0)});
       source.SetInt(F::AnimationDirection, 90);
       source.SetInt(F::AnimationPause, 40);
       // One frame entry on the source, to see whether the mirror gets a copy of it or the same
       // object.
       g.New(T::AnimationFrames, source, F::AnimationPropertyFrames, "frame");
       TCorObjRef mirror = Named(g, T::Animations, "mirror", "mirror");
       mirror.SetInt(F::AnimationDirection, 270);
       mirror.SetLink(F::AnimationMirror, source, false);
     },
     [](TOldGame& g) {
       std::vector<TSprite> sprites;
       g["mirror"].GetSprites(F::AnimationSprites, sprites);
       ASSERT_EQ(sprites.size(), 3u);
       // The sprites are copied with the mirror flag set and their positions unchanged. The name,
       // the direction and the mirror link are the mirror's own and must survive the copy, while
       // the pause comes from the source.
       for (const TSprite& s : sprites) EXPECT_TRUE(s.IsMirrored());
       EXPECT_EQ(sprites[2].GetPosition(), TPoint(3, 0));
       EXPECT_EQ(g["mirror"].GetInt(F::AnimationDirection), 270);
       EXPECT_EQ(g["mirror"].GetInt(F::AnimationPause), 40);
       EXPECT_EQ(NameOf(g["mirror"]), "mirror");
       EXPECT_TRUE(g["mirror"].GetLink(F::AnimationMirror).Equals(g["source"]));
       std::vector<TCorObjRef> frames = Links(g["mirror"], F::AnimationPropertyFrames);
       ASSERT_EQ(frames.size(), 1u);
       EXPECT_TRUE(frames[0].Equals(g["frame"]));
       // Shared by link: the source keeps owning its frame entries.
       EXPECT_TRUE(g["frame"].GetParent().Equals(g["source"]));
       ASSERT_EQ(Links(g["source"], F::AnimationPropertyFrames).size(), 1u);
       std::vector<TSprite> original;
       g["source"].GetSprites(F::AnimationSprites, original);
       // The flag is set on copies; the source's own sprites must not be turned over with them.
       EXPECT_FALSE(original[0].IsMirrored());
     }},
    {203, "validation: pauses below 16 milliseconds become 15",
     [](TOldGame& g) {
       // 16 is the lowest pause that is kept, and 10 and -1 show that smaller and negative values
       // both become 15.
       g.New(T::Animations, kNone, -1, "ten").SetInt(F::AnimationPause, 10);
       g.New(T::Animations, kNone, -1, "sixteen").SetInt(F::AnimationPause, 16);
       g.New(T::Animations, kNone, -1, "negative").SetInt(F::AnimationPause, -1);
       Part(g, "millis", 30, 5, 0);
       // The limit holds for milliseconds (unit 0). This wait also has the number 5, but in
       // seconds (unit 1), so it is long enough and stays.
       Part(g, "seconds", 30, 5, 1);
     },
     [](TOldGame& g) {
       EXPECT_EQ(g["ten"].GetInt(F::AnimationPause), 15);
       EXPECT_EQ(g["sixteen"].GetInt(F::AnimationPause), 16);
       EXPECT_EQ(g["negative"].GetInt(F::AnimationPause), 15);
       EXPECT_EQ(g["millis"].GetInt(F::ActionPartInt), 15);
       EXPECT_EQ(g["seconds"].GetInt(F::ActionPartInt), 5);
     }},
};

TEST(UpgradeLoadedGame, RulesFromEveryVersion) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << ", rule below " << c.rule);
    TOldGame old(c.version);
    c.before(old);
    // The last argument is false, so the validation runs too. A failed assertion here ends the
    // whole test and the remaining rows are not tried; the trace names the row it stopped at.
    ASSERT_TRUE(UpgradeLoadedGame(old.Registry(), c.version, false));
    c.after(old);
    // Comes after the checks because some of them read fields that exist in the old schema alone,
    // and those are gone once the schema is back at the current version.
    old.BackToCurrentVersion();
  }
}

// Every version the upgrade accepts passes through all later rules on a
// game that has one of everything the rules walk, without failing.
TEST(UpgradeLoadedGame, EveryVersionUpgradesAPopulatedGame) {
  // The first version after each bound, and the bounds themselves.
  const int versions[] = {99, 100, 104, 106, 110, 111, 113, 114, 123, 126, 127, 128, 143, 151, 152, 153, 159,
                          164, 166, 170, 172, 179, 184, 186, 190, 193, 197, 198, 202, 203, 204};
  for (int version : versions) {
    SCOPED_TRACE(version);
    TOldGame old(version);
    // The rules that walk tables would have nothing to do on an empty game, so the objects below
    // give them a scene with an object, an interface, a cursor, a dialog and the action parts.
    TCorvantineGame& r = old.Registry();
    old.AddFirstCharacter();
    TCorObjRef scene = old.New(T::Scenes, old.Game(), F::GameSceneLinks);
    TCorObjRef object = old.New(T::Objects, scene, F::SceneObjects);
    TCorObjRef animation = old.New(T::Animations, object, F::ObjectAnimation);
    animation.SetSprites(F::AnimationSprites, {SpriteAt(2, 2)});
    old.New(T::Interfaces, old["first"], F::CharacterInterfaces);
    old.New(T::Cursors, old.Game(), F::GameCursors);
    old.New(T::DialogParts, old.New(T::Dialogs, kNone, -1), F::DialogDialogParts);
    // One part of each kind from 0 to 169, with 1 in all three numbers. They need no key, since
    // the test asks just whether the upgrade gets through.
    for (int kind = 0; kind < 170; ++kind) Part(old, nullptr, kind, 1, 1, 1);
    old.New(T::AudioBusses, old.Game(), F::GameAudioMixLinks).SetInt(F::AudioBusType, 2);
    ASSERT_TRUE(UpgradeLoadedGame(r, version, false));
    // The bus made above has no volume name, so the four volume buses are added to it: 1 + 4 = 5.
    // This holds for each version in the list, 204 included.
    EXPECT_EQ(r.GetTableObjectCount(T::AudioBusses), 5);
    old.BackToCurrentVersion();
    EXPECT_EQ(r.GetSchemaVersion(), 203);
  }
}

TEST(UpgradeLoadedGame, RefusesVersionsBelow99AndChangesNothing) {
  // Created first, so it is there when the upgrade writes its message.
  TLogCapture log;
  TOldGame old(98);
  Part(old, "p", 11);
  EXPECT_FALSE(UpgradeLoadedGame(old.Registry(), 98, false));
  // Kind 11 would have become 59 by the first rule, and the volume buses are made for each
  // accepted version. Neither has happened, so the refusal comes before the first change.
  EXPECT_EQ(old["p"].GetInt(F::ActionPartCommand), 11);
  EXPECT_EQ(old.Registry().GetTableObjectCount(T::AudioBusses), 0);
  EXPECT_NE(log.Text().find("only games in Version >= 99 are supported... (please convert your game from 2.x to "
                            "3.0 with the converter tool)"),
            std::string::npos);
}

TEST(UpgradeLoadedGame, SceneWithoutFirstCharacterIsRefusedUnlessValidationIsSkipped) {
  const char* message = "The game must have one character activated as first character in the game settings";
  {
    TLogCapture log;
    // Version 179 is chosen because the rules below 180 and later run after the validation. The
    // build rules then show whether the upgrade got past it.
    TOldGame old(179);
    old.New(T::Scenes, kNone, -1);
    old.New(T::Animations, kNone, -1, "a").SetInt(F::AnimationPause, 10);
    EXPECT_FALSE(UpgradeLoadedGame(old.Registry(), 179, false));
    EXPECT_NE(log.Text().find(message), std::string::npos);
    // The rules after the validation and the volume buses did not run.
    EXPECT_EQ(old.Game().GetListCount(F::GameBuildRules), 0);
    EXPECT_EQ(old.Registry().GetTableObjectCount(T::AudioBusses), 0);
  }
  {
    TLogCapture log;
    TOldGame old(179);
    old.New(T::Scenes, kNone, -1);
    old.New(T::Animations, kNone, -1, "a").SetInt(F::AnimationPause, 10);
    // An animation that mirrors itself would be reported by the validation, so the missing warning
    // shows that the whole pass was skipped and not just the check for the first character.
    TCorObjRef self = old.New(T::Animations, kNone, -1, "self");
    self.SetLink(F::AnimationMirror, self, false);
    EXPECT_TRUE(UpgradeLoadedGame(old.Registry(), 179, true));
    EXPECT_EQ(log.Text().find(message), std::string::npos);
    EXPECT_EQ(log.Text().find("mirrors itself"), std::string::npos);
    // A pause of 10 would have become 15 in the validation. The rules behind it and the volume
    // buses run all the same, as the next two lines show.
    EXPECT_EQ(old["a"].GetInt(F::AnimationPause), 10);
    EXPECT_EQ(old.Game().GetListCount(F::GameBuildRules), 1);
    EXPECT_EQ(old.Registry().GetTableObjectCount(T::AudioBusses), 4);
  }
  {
    TOldGame old(203);  // no scene: no first character needed
    EXPECT_TRUE(UpgradeLoadedGame(old.Registry(), 203, false));
  }
}

TEST(UpgradeLoadedGame, WarningsFollowTheLogLevel) {
  // The same game is upgraded at both levels. At the error level the warnings must be missing from
  // the log, while the changes to the data must be the same.
  for (int level : {LOG_WARNING, LOG_ERROR}) {
    SCOPED_TRACE(level);
    TLogCapture log;
    SetLogLevel(level);
    TOldGame old(123);
    TCorObjRef scene = old.New(T::Scenes, kNone, -1);
    scene.SetName(TUtf8Buffer("Hall"));
    old.AddFirstCharacter();
    // The action hangs in a named scene, because the warning has to name the action and the place
    // where it is stored.
    TCorObjRef action = old.New(T::Actions, scene, F::SceneActions);
    action.SetName(TUtf8Buffer("Enter"));
    TCorObjRef part = old.New(T::ActionParts, action, F::ActionActionParts);
    part.SetInt(F::ActionPartCommand, 103);
    // A second number of 7 is not a valid setting for this kind, so the rule below 124 marks the
    // part with -1 and warns.
    part.SetInt(F::ActionPartAltInt, 7);
    TCorObjRef self = old.New(T::Animations, kNone, -1);
    self.SetName(TUtf8Buffer("Loop"));
    self.SetLink(F::AnimationMirror, self, false);
    ASSERT_TRUE(UpgradeLoadedGame(old.Registry(), 123, false));
    // Checked at both levels, before the log is looked at: marking the part must not depend on
    // whether the warning is written.
    EXPECT_EQ(part.GetInt(F::ActionPartInt), -1);
    const std::string expected = "IF_CURRENT_OBJECT action part (id: " + std::to_string(part.GetKey().objectId) +
                                 ") of action 'Enter' (id: " + std::to_string(action.GetKey().objectId) +
                                 ") contains invalid settings. Action is stored in 'Hall' (id " +
                                 std::to_string(scene.GetKey().objectId) +
                                 ", table: Scene). Please correct this settings.";
    const std::string mirror =
        "The animation 'Loop' (id: " + std::to_string(self.GetKey().objectId) + ") mirrors itself.";
    // The level numbers rise with the amount of output, so a warning is written when the level is
    // at least LOG_WARNING; LOG_ERROR is the lower one.
    const bool warnings = level >= LOG_WARNING;
    EXPECT_EQ(log.Text().find(expected) != std::string::npos, warnings) << log.Text();
    EXPECT_EQ(log.Text().find(mirror) != std::string::npos, warnings) << log.Text();
  }
}

}  // namespace
