// The command language: lines into verb, object, names, switches and the
// value; the token at the caret; and the suggestions offered while typing.
#include "ConsoleTestSupport.h"

using namespace console_test;
namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// Feeds lines to one open console character by character, through the same key handling the game
// uses, and then reads back what it made of them through its getters. The table tests reuse one
// console for all their rows, so each row has to start from an empty input line, either by
// pressing Escape until the line is empty or by calling SetOpen(true), which empties it even when
// the console is already open. Suggestions are read as a window into one longer list, given by a
// first index and a count. Names such as Hero, Hall and Door come from the small test game.
TEST_F(ConsoleTest, LinesParseIntoTheirCodesNamesAndValue) {
  struct TCase {
    const char* line;
    int verb;
    int object;
    const char* first;
    const char* second;
    const char* third;
    const char* value;
    int switchCode;
    int traceKind;
    bool tooMany;
  };
  // In the codes, -1 marks a word that was needed but is missing or unknown, while 0 means the
  // command has no such part. SET CONDITION Door lacks its switch and gives -1, and CLEAR TRACE
  // lacks its kind and gives -1, but PRINT LOG takes neither and gives 0 for both. An unclosed
  // quote runs to the end of the line, and EXEC keeps the inner blanks and quotes of its text
  // while dropping the outer blanks.
  const TCase cases[] = {
      {"set value Score 20", kVerbSet, kObjValue, "Score", "", "", "20", 0, 0, false},
      {"SHOW CHARACTERANIMATION \"Old Man\" walk", kVerbShow, kObjCharacterAnimation, "Old Man", "walk", "", "", 0, 0,
       false},
      {"EXEC   print( \"a  b\" )  ", kVerbExec, 0, "", "", "", "print( \"a  b\" )", 0, 0, false},
      {"CHANGE SCENE", kVerbChange, kObjScene, "", "", "", "", 0, 0, false},
      {"CHANGE SCENE \"Big Hall", kVerbChange, kObjScene, "Big Hall", "", "", "", 0, 0, false},
      {"CHANGE SCENE \"Big Hall\"", kVerbChange, kObjScene, "Big Hall", "", "", "", 0, 0, false},
      {"PRINT LOG", kVerbPrint, kObjLog, "", "", "", "", 0, 0, false},
      {"PRINT LOG now", kVerbPrint, kObjLog, "", "", "", "", 0, 0, true},
      {"", -1, 0, "", "", "", "", 0, 0, false},
      {"JUMP now", -1, 0, "", "", "", "", 0, 0, true},
      {"CHANGE FOO", kVerbChange, -1, "", "", "", "", 0, 0, false},
      {"SET CONDITION Door", kVerbSet, kObjCondition, "Door", "", "", "", -1, 0, false},
      {"SET CONDITION Door true", kVerbSet, kObjCondition, "Door", "", "", "", kSwitchTrue, 0, false},
      {"set trace animation on", kVerbSet, kObjTrace, "", "", "", "", kSwitchOn, kTraceAnimation, false},
      {"CLEAR TRACE", kVerbClear, kObjTrace, "", "", "", "", 0, -1, false},
      {"SET CHARACTERTOSCENEOBJECT Hero Hall Door", kVerbSet, kObjCharacterToSceneObject, "Hero", "Hall", "Door", "",
       0, 0, false},
      {"SET CONSOLEBGCOLOR red", kVerbSet, kObjConsoleBgColor, "", "", "", "red", 0, 0, false},
      {"LOAD B01", kVerbLoad, 0, "", "", "", "B01", 0, 0, false},
      {"SHOW TEXTURES maybe", kVerbShow, kObjTextures, "", "", "", "", -1, 0, false},
  };
  console->SetOpen(true);
  // One Escape may only hide the suggestion box and leave the text, so the key is repeated until
  // the line is really empty.
  for (const TCase& c : cases) {
    while (!console->GetInputLine().empty()) Key(SDLK_ESCAPE);
    Type(c.line);
    // Rows follow each other on one parser, so leftovers would show: the blank line after PRINT
    // LOG now expects the too-many flag to be off and the verb to be -1 again.
    console->ParseCommandLine();
    EXPECT_EQ(WStringToUtf8(console->GetInputLine()), c.line) << "the line stays as typed";
    EXPECT_EQ(console->GetVerb(), c.verb) << c.line;
    EXPECT_EQ(console->GetObject(), c.object) << c.line;
    EXPECT_EQ(WStringToUtf8(console->GetArgument(0)), c.first) << c.line;
    EXPECT_EQ(WStringToUtf8(console->GetArgument(1)), c.second) << c.line;
    EXPECT_EQ(WStringToUtf8(console->GetArgument(2)), c.third) << c.line;
    EXPECT_EQ(WStringToUtf8(console->GetValueText()), c.value) << c.line;
    EXPECT_EQ(console->GetSwitch(), c.switchCode) << c.line;
    EXPECT_EQ(console->GetTraceKind(), c.traceKind) << c.line;
    EXPECT_EQ(console->HasTooManyArguments(), c.tooMany) << c.line;
  }
}

// A token's span runs from its first character, an opening quote included, up to the start of the
// next token, so it also takes in the closing quote and the blank behind it. The text comes back
// without quotes.
TEST_F(ConsoleTest, TheTokenAtTheCaretSpansTheWholeWord) {
  struct TCase {
    const char* line;
    int caret;
    int index;
    int start;
    int end;
    const char* text;
    bool inside;
  };
  // In CHANGE SCENE "Big Hall" Door the opening quote is at 13, the closing one at 22 and the
  // blank at 23, so the third token is 13 to 24. Caret 23 still belongs to it, while caret 24 is
  // the start of Door. There the text is empty and inside is false, although the span covers the
  // whole word.
  const TCase cases[] = {
      {"", 0, 0, 0, 0, "", false},
      {"SET", 1, 0, 0, 3, "SET", true},
      {"SET VALUE", 2, 0, 0, 4, "SET", true},
      {"SET VALUE", 4, 1, 4, 9, "", false},
      {"SET VALUE", 6, 1, 4, 9, "VALUE", true},
      {"CHANGE SCENE \"Big Hall\" Door", 17, 2, 13, 24, "Big Hall", true},
      {"CHANGE SCENE \"Big Hall\" Door", 23, 2, 13, 24, "Big Hall", true},
      {"CHANGE SCENE \"Big Hall\" Door", 24, 3, 24, 28, "", false},
      {"CHANGE SCENE \"Big", 17, 2, 13, 17, "Big", true},
  };
  for (const TCase& c : cases) {
    console->SetOpen(true);
    Type(c.line);
    // Typing leaves the caret at the end, so it goes home first and then right by the wanted
    // count.
    Key(SDLK_HOME);
    for (int i = 0; i < c.caret; ++i) Key(SDLK_RIGHT);
    // Starting at -1, which no row expects, shows an output that was never written.
    int index = -1;
    int start = -1;
    int end = -1;
    WString text;
    bool inside = false;
    console->FindTokenAtCaret(index, start, end, text, inside);
    EXPECT_EQ(index, c.index) << c.line << " @" << c.caret;
    EXPECT_EQ(start, c.start) << c.line << " @" << c.caret;
    EXPECT_EQ(end, c.end) << c.line << " @" << c.caret;
    EXPECT_EQ(WStringToUtf8(text), c.text) << c.line << " @" << c.caret;
    EXPECT_EQ(inside, c.inside) << c.line << " @" << c.caret;
  }
}

TEST_F(ConsoleTest, TypingFiltersTheVerbsAndACompleteWordHidesTheBox) {
  console->SetOpen(true);
  Type("S");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"SET", "SHOW", "SAVE"}));
  // SET, SHOW and SAVE stand next to each other in the full verb list, so filtering only moves the
  // window: it starts at index 7 and is three rows long.
  EXPECT_EQ(console->GetFirstShown(), 7u);
  Type("ET");
  EXPECT_EQ(console->GetShownCount(), 0u);
  Type(" ");
  EXPECT_EQ(console->GetShownCount(), 14u) << "the SET object words";
  Type("CONSOLEF");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"CONSOLEFONT"}));
  Type("ONT ");
  EXPECT_EQ(console->GetShownCount(), 0u) << "no suggestions for a font number";
}

TEST_F(ConsoleTest, WithAViewerOnlyShowIsOffered) {
  Run("SHOW TEXTURES ON");
  // Opening again empties the line, so the suggestions are those for a first word.
  console->SetOpen(true);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"SHOW"}));
  Type("SHOW ");
  EXPECT_EQ(Shown(), (std::vector<std::string>{"ANIMATIONDETAILS", "TEXTURES"}));
}

TEST_F(ConsoleTest, TheTooManyFlagGoesWithTheDeletedWord) {
  console->SetOpen(true);
  Type("PRINT LOG x");
  console->ParseCommandLine();
  EXPECT_TRUE(console->HasTooManyArguments());
  // Two deletions take away the x and the blank before it. The line then ends in the complete word
  // LOG, so no box is open that would take the Return key for itself.
  Key(SDLK_BACKSPACE);
  Key(SDLK_BACKSPACE);
  Key(SDLK_RETURN);
  // This reply comes from carrying out PRINT LOG, so the flag set by the earlier parse no longer
  // held the command back.
  EXPECT_EQ(Output(), (std::vector<std::string>{"Failed To Open Log"}));
}

TEST_F(ConsoleTest, NamesAreSuggestedFromTheGameSortedByTheirBytes) {
  // The objects are added out of order, so the sorted rows below can't come from the order of
  // insertion. Door is already in the hall.
  TCorObjRef lamp = game.Add(T::Objects, game.hall, F::SceneObjects, "lamp");
  game.Add(T::Objects, game.hall, F::SceneObjects, "Chest");
  game.Add(T::Scenes, game.Game(), F::GameSceneLinks, "Cellar");
  game.Add(T::Values, TCorObjRef(), -1, "Score");
  TCorObjRef key = game.Add(T::Objects, game.hall, F::SceneObjects, "Key");
  // Only Key is marked as an item, so ADD ITEM offers it alone while the scene's rows list it
  // among the others.
  key.SetBool(F::ObjectIsItem, true);
  struct TCase {
    const char* typed;
    std::vector<std::string> shown;
  };
  // What is offered depends on the words before the caret: the objects are those of the scene
  // named in the line, and an unknown scene such as Attic gives an empty list instead of
  // everything.
  const TCase cases[] = {
      {"SET CHARACTERTOSCENEOBJECT Hero Hall ", {"Chest", "Door", "Key", "lamp"}},
      {"CHANGE SCENE Hall ", {"Chest", "Door", "Key", "lamp"}},
      {"CHANGE SCENE Attic ", {}},
      {"SHOW SCENE ", {"Cellar", "Hall"}},
      {"SET VALUE ", {"Score"}},
      {"SET VALUE Score ", {"0", "20", "40", "60", "80", "100"}},
      {"ADD ITEM ", {"Key"}},
      {"CLEAR ", {"LOG", "TRACE"}},
      {"CLEAR TRACE ", {"ACTION", "ANIMATION"}},
      {"SET CONSOLEBGCOLOR DARK", {"DARKBLUE", "DARKGREEN", "DARKRED"}},
      {"LOAD S", {"S00", "S01", "S02", "S03", "S04", "S05", "S06", "S07", "S08"}},
  };
  for (const TCase& c : cases) {
    console->SetOpen(true);
    Type(c.typed);
    EXPECT_EQ(Shown(), c.shown) << c.typed;
  }
}

}  // namespace
