// Tests of object texts: key texts, paths that resolve and paths that fail,
// names in brackets and empty links.

#include "lua/objects/ObjectText.h"

#include "LuaTestSupport.h"

using namespace lua_test;

namespace {

// Every test starts with the scene Kitchen under the game object and the object Door inside it,
// both created in the registry that TLuaTest owns. The texts in the tests refer to these two by
// name or by key.
class ObjectTextTest : public TLuaTest {
 protected:
  ObjectTextTest() {
    kitchen = Scene("Kitchen");
    door = game.CreateObject(T::Objects, kitchen, F::SceneObjects, false);
    door.SetName(TUtf8Buffer("Door"));
  }
  TCorObjRef kitchen;
  TCorObjRef door;
};

TEST_F(ObjectTextTest, KeyTexts) {
  TCorObjRef out;
  // In a key text the table comes first and the object second. Both at -1 give the empty
  // reference, while table -1 with another object number gives the game object.
  EXPECT_TRUE(ResolveObjectText(u"(-1,-1)", out, true));
  EXPECT_TRUE(out.IsEmpty());
  EXPECT_TRUE(ResolveObjectText(u"(-1,7)", out, true));
  EXPECT_TRUE(out.Equals(game.GetGameObjectRef()));
  const WString key = FormatObjectKeyW(kitchen.GetKey());
  EXPECT_EQ(key, FormatWString(u"(4,%d)", kitchen.GetKey().objectId));
  EXPECT_TRUE(ResolveObjectText(key, out, true));
  EXPECT_TRUE(out.Equals(kitchen));
  // Without numbers the text counts as (-1,-1); "(5)" is {object -1, table 5}.
  out.Reset();
  EXPECT_TRUE(ResolveObjectText(u"(abc)", out, true));
  EXPECT_TRUE(out.IsEmpty());
  TLogCapture log;
  EXPECT_FALSE(ResolveObjectText(u"(5)", out, false));
  // The empty text fails without a log line even though reporting is on, so the log is still empty
  // after both calls.
  EXPECT_FALSE(ResolveObjectText(u"", out, true));
  EXPECT_EQ(log.Text(), "");
}

// Numbers that do not fit in a key's 32-bit fields name nothing, wherever
// the digits would wrap or saturate to a key that exists (4294967300 is 4
// plus 2^32, the kitchen's table; 99999999999999999999 saturates to -1 on a
// reading that clamps, the game object's table); the numbers at the edge of
// the range still read as themselves.
TEST_F(ObjectTextTest, KeyTextsWhoseNumbersDoNotFitNameNothing) {
  const WString kitchenId = FormatWString(u"%d", kitchen.GetKey().objectId);
  // The two texts built around kitchenId would hit the kitchen or another id if their digits
  // wrapped. -4294967297 is -1 minus 2^32 and would wrap to -1, and -2147483649 is one below the
  // 32-bit range.
  const WString texts[] = {
      u"(4294967300," + kitchenId + u")",
      u"(99999999999999999999,1)",
      u"(4," + kitchenId + u"9999999999)",
      u"(4,4294967296" + kitchenId + u")",
      u"(-2147483649,-1)",
      u"(-4294967297,-1)",
  };
  for (const WString& text : texts) {
    SCOPED_TRACE(WStringToUtf8(text));
    // Starts out filled, so the check below proves that a failed call empties the reference.
    TCorObjRef out = kitchen;
    TLogCapture log;
    EXPECT_FALSE(ResolveObjectText(text, out, true));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(log.Contains("Can't find object " + WStringToUtf8(text))) << log.Text();
    TLogCapture quiet;
    EXPECT_FALSE(ResolveObjectText(text, out, false));
    EXPECT_EQ(quiet.Text(), "");
  }
  struct TScan {
    const char16_t* text;
    int32_t table;
    int32_t id;
    int count;
    bool fits;
  };
  // A number may have spaces or a plus sign before it, but a space before the comma ends the scan:
  // "(4 ,12)" reads only the 4 and leaves the id at -1. A number that does not fit still counts as
  // read, so count is 2, but its field stays at -1 and fits turns false.
  const TScan scans[] = {
      {u"(2147483647,-2147483648)", INT32_MAX, INT32_MIN, 2, true},
      {u"( 4, +12)", 4, 12, 2, true},
      {u"(4 ,12)", 4, -1, 1, true},
      {u"(x,1)", -1, -1, 0, true},
      {u"(2147483648,1)", -1, 1, 2, false},
  };
  for (const TScan& c : scans) {
    const TKeyTextScan scan = ScanObjectKeyText(c.text);
    EXPECT_EQ(scan.table, c.table) << WStringToUtf8(WString(c.text));
    EXPECT_EQ(scan.id, c.id) << WStringToUtf8(WString(c.text));
    EXPECT_EQ(scan.count, c.count) << WStringToUtf8(WString(c.text));
    EXPECT_EQ(scan.fits, c.fits) << WStringToUtf8(WString(c.text));
  }
}

TEST_F(ObjectTextTest, PathsThatResolve) {
  // Five spellings of the same link field, with and without the table's prefix and the leading C,
  // and one by number. All must lead to the same door.
  for (const char16_t* path : {u"Scenes[Kitchen].Objects[Door]", u"Scenes[Kitchen].SceneObjects[Door]",
                               u"Scenes[Kitchen].CObjects[Door]", u"Scenes[Kitchen].CSceneObjects[Door]",
                               u"Scenes[Kitchen].T136[Door]"}) {
    TCorObjRef out;
    EXPECT_TRUE(ResolveObjectText(path, out, true)) << WStringToUtf8(WString(path));
    EXPECT_TRUE(out.Equals(door)) << WStringToUtf8(WString(path));
  }
  TCorObjRef out;
  EXPECT_TRUE(ResolveObjectText(u"Game", out, true));
  EXPECT_TRUE(out.Equals(game.GetGameObjectRef()));
  // The link has to be set first, because following it while it is empty gives an empty reference.
  game.GetGameObjectRef().SetLink(F::GameCurrentScene, kitchen, false);
  for (const char16_t* path : {u"Game.CurrentScene", u"Game.GameCurrentScene"}) {
    EXPECT_TRUE(ResolveObjectText(path, out, true)) << WStringToUtf8(WString(path));
    EXPECT_TRUE(out.Equals(kitchen));
  }
}

TEST_F(ObjectTextTest, PathErrors) {
  struct TCase {
    const char16_t* path;
    const char* message;
  };
  // Scens[Kitchen] is listed twice because one failure logs both messages. Field names are
  // case-sensitive, so "objects" is unknown. A link to a single object refuses an index and a list
  // needs one. The 1 in Scenes[1] finds no scene here and is reported like a name.
  const TCase cases[] = {
      {u"Game[x]", "Table \"Game\" must not be indexed. There is only one game-object."},
      {u"Scens[Kitchen]", "Invalid table name (plural): Scens"},
      {u"Scens[Kitchen]", "Path must start with a valid table-name."},
      {u"Scenes.Kitchen", "Table is missing \"index\". You must give an object-name or a number in square-brackets."},
      {u"Scenes[Kitchen", "Missing closing bracket."},
      {u"Scenes[Kitchen]SceneObjects", "Expecting '.' before next field-name in path."},
      {u"Scenes[Kitchen].objects[Door]", "Unknown data-field \"objects\"."},
      {u"Scenes[Cellar]", "Can't find object \"Cellar\" in table \"Scenes\"."},
      {u"Scenes[Kitchen].Objects[Window]", "Can't find object \"Window\" in field \"Objects\"."},
      {u"Scenes[Kitchen].Objects", "Field is missing \"index\"."},
      {u"Game.CurrentScene[Kitchen]", "Field \"CurrentScene\" must not be indexed."},
      {u"Scenes[Kitchen].IsMenu", "Field \"IsMenu\" is not a link-field."},
      {u"Scenes[1]", "Can't find object \"1\" in table \"Scenes\"."},
  };
  for (const TCase& c : cases) {
    TLogCapture log;
    TCorObjRef out = kitchen;
    EXPECT_FALSE(ResolveObjectText(c.path, out, true)) << WStringToUtf8(WString(c.path));
    EXPECT_TRUE(out.IsEmpty());
    EXPECT_TRUE(log.Contains(c.message)) << WStringToUtf8(WString(c.path)) << ": " << log.Text();
  }
  TLogCapture log;
  TCorObjRef out;
  // The same failure with reporting off must leave the lookup message out of the log.
  EXPECT_FALSE(ResolveObjectText(u"Scenes[Cellar]", out, false));
  EXPECT_FALSE(log.Contains("Can't find"));
}

TEST_F(ObjectTextTest, NamesInBracketsAndEmptyLinks) {
  // The name holds both a dot and an opening bracket, so inside brackets the text up to the
  // closing one has to be taken as it stands.
  TCorObjRef odd = Scene("a.b[c");
  TCorObjRef out;
  EXPECT_TRUE(ResolveObjectText(u"Scenes[a.b[c]", out, true));
  EXPECT_TRUE(out.Equals(odd));
  // An empty link makes the reference empty; further names are resolved
  // against the game object's schema and find nothing.
  EXPECT_TRUE(ResolveObjectText(u"Game.CurrentScene", out, true));
  EXPECT_TRUE(out.IsEmpty());
  TLogCapture log;
  EXPECT_FALSE(ResolveObjectText(u"Game.CurrentScene.SceneLinks[Kitchen]", out, true));
}

// The short form names only the object's table and name. The full form walks from the game object
// down through the link fields, and reading it back must lead to the same object.
TEST_F(ObjectTextTest, FormatAndReadBack) {
  EXPECT_EQ(FormatObjectPath(door, false), u"Objects[Door]");
  const WString full = FormatObjectPath(door, true);
  EXPECT_EQ(full, u"Game.GameSceneLinks[Kitchen].SceneObjects[Door]");
  TCorObjRef out;
  EXPECT_TRUE(ResolveObjectText(full, out, true));
  EXPECT_TRUE(out.Equals(door));
  EXPECT_EQ(FormatObjectPath(game.GetGameObjectRef(), false), u"Game");
  EXPECT_EQ(FormatObjectPath(TCorObjRef(), true), u"");
}

TEST_F(ObjectTextTest, FormatterRingsAndConstants) {
  // The key is built as object 1, table 2 and prints with the table first. The result points into
  // a ring of shared buffers, so a caller that needs the text for longer must copy it, as kept
  // does.
  const char16_t* first = FormatObjectKeyW(TObjectKey(1, 2));
  const WString kept = first;
  EXPECT_EQ(kept, u"(2,1)");
  // Eight more calls go once around the ring and write over the buffer that first still points to.
  for (int i = 0; i < 8; ++i) FormatObjectKeyW(TObjectKey(9, 9));
  EXPECT_EQ(WString(first), u"(9,9)");  // the ninth call overwrote the first
  EXPECT_STREQ(FormatIntPair(TObjectKey(12, 4)), "(4,12)");
  // The any-object reference prints as -2 in both places, which keeps it apart from the empty
  // reference at -1.
  EXPECT_EQ(WString(FormatObjectRefKey(game.GetAnyObjectRef())), u"(-2,-2)");
  EXPECT_EQ(WString(FormatObjectRefKey(TCorObjRef())), u"(-1,-1)");
  EXPECT_EQ(GetFieldConstantId(u"CGameLimitFramerate"), 928);
  // An unknown constant name gives -1, not an error.
  EXPECT_EQ(GetFieldConstantId(u"CNoSuchField"), -1);
}

}  // namespace
