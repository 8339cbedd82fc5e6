// Tests of tagged values: path prefixes, getters of other types, resets and
// object references.

#include "lua/host/TArgValue.h"

#include "LuaTestSupport.h"

using namespace lua_test;

namespace {

// Takes a tagged value, which holds one kind of payload at a time, through setting, appending,
// resetting, copying, converting and pushing to Lua. Setters and appends switch the kind, while a
// getter of another kind gives a default and converts nothing. Object conversions report success
// as a bool, and a failed one leaves the kind as it was. TLuaTest supplies the Lua state and the
// scenes that the conversions look up by name.
class TArgValueTest : public TLuaTest {};

TEST_F(TArgValueTest, PathPrefixAndPush) {
  TArgValue v;
  v.SetPath(u"corpath:Images/a.png");
  EXPECT_EQ(v.GetPath(), u"Images/a.png");
  // The prefix is removed only at the very start, so this one stays in the path.
  v.SetPath(u"images/corpath:a.png");
  EXPECT_EQ(v.GetPath(), u"images/corpath:a.png");
  // Appending to a single path starts a new list: the earlier path is not carried over, hence size
  // 1.
  v.AppendPath(u"corpath:b.png");
  ASSERT_EQ(v.GetPathList().size(), 1u);
  EXPECT_STREQ(v.GetPathList()[0].CStr(), "b.png");
  v.SetPath(u"corpath:x");
  ASSERT_EQ(v.PushToLua(), 1);
  EXPECT_STREQ(lua_tostring(L, -1), "x");
}

TEST_F(TArgValueTest, GettersOfOtherTypesGiveDefaults) {
  TArgValue v;
  v.SetInt(5);
  // The default on a kind mismatch is (-1, -1), unlike a point value after Reset, which reads (0,
  // 0).
  EXPECT_EQ(v.GetPoint(), TPoint(-1, -1));
  EXPECT_EQ(v.GetRect(), TRect());
  // The stored 5 is not converted: an integer reads as 0 through the float getter.
  EXPECT_EQ(v.GetFloat(), 0.0f);
  EXPECT_EQ(v.GetText().languageId, -1);
  EXPECT_TRUE(v.GetObject().IsEmpty());
  v.SetFloat(0.1);
  EXPECT_EQ(v.GetFloat(), 0.1f);
  // The value is kept as a double; 0.1f widened back would not equal 0.1.
  EXPECT_EQ(v.GetDouble(), 0.1);
}

TEST_F(TArgValueTest, ResetGivesTypeWithoutPayload) {
  TArgValue v;
  v.Reset(kArgString);
  EXPECT_EQ(v.GetType(), kArgString);
  EXPECT_EQ(v.GetString(), u"");
  // Without a payload nothing is pushed, and the result is the number of pushed values.
  EXPECT_EQ(v.PushToLua(), 0);
  // None of these numbers survives as a tag of its own.
  for (int type : {0, 21, 22, -3}) {
    v.Reset(type);
    EXPECT_EQ(v.GetType(), kArgNone) << type;
  }
  v.Reset(kArgFloatList);
  EXPECT_EQ(v.GetType(), kArgFloatList);  // an empty float list like every list kind
  EXPECT_TRUE(v.GetFloatList().empty());
  v.Reset(kArgPoint);
  EXPECT_EQ(v.GetPoint(), TPoint(0, 0));
}

TEST_F(TArgValueTest, ObjectRefReassignedInPlaceAndCopies) {
  TCorObjRef a = Scene("A"), b = Scene("B");
  TArgValue v;
  v.SetObjectRef(a);
  v.SetObjectRef(b);
  EXPECT_TRUE(v.GetObject().Equals(b));
  TArgValue path, copy;
  path.SetPath(u"p");
  // The source is the object and the target the argument. The same target is reused below, so
  // every copy must also discard what it held before.
  path.CopyTo(copy);
  EXPECT_EQ(copy.GetType(), kArgPath);
  EXPECT_EQ(copy.GetPath(), u"p");
  TArgValue bits;
  bits.SetBoolList({true, false, true});
  bits.CopyTo(copy);
  EXPECT_EQ(copy.GetBoolList(), (std::vector<bool>{true, false, true}));
  TArgValue none;
  none.CopyTo(copy);
  EXPECT_EQ(copy.GetType(), kArgNone);
  TArgValue empty;
  empty.Reset(kArgSprite);
  // A kind without payload copies as such: the target gets the tag and loses its old list.
  empty.CopyTo(copy);
  EXPECT_EQ(copy.GetType(), kArgSprite);
  EXPECT_FALSE(copy.HasPayload());
}

TEST_F(TArgValueTest, AppendReplacesOtherKinds) {
  TArgValue v;
  v.SetString(u"text");
  // The text is dropped, not turned into a first element.
  v.AppendInt(4);
  EXPECT_EQ(v.GetType(), kArgIntList);
  EXPECT_EQ(v.GetIntList(), (std::vector<int32_t>{4}));
  // A null object switches the kind but adds no element.
  v.AppendObject(nullptr);
  EXPECT_EQ(v.GetType(), kArgObjectList);
  EXPECT_TRUE(v.GetObjectList().empty());
  v.SetFloatList({1.9f, -2.7f});
  // Fractions are cut towards zero: -2.7 becomes -2, where rounding down would give -3.
  EXPECT_TRUE(v.ConvertToIntList());
  EXPECT_EQ(v.GetIntList(), (std::vector<int32_t>{1, -2}));
  v.SetFloat(-3.9);
  EXPECT_TRUE(v.ConvertFloatToInt());
  EXPECT_EQ(v.GetInt(), -3);
  // The value is an integer by now, so there is no float left to convert.
  EXPECT_FALSE(v.ConvertFloatToInt());
}

TEST_F(TArgValueTest, ObjectConversions) {
  TCorObjRef kitchen = Scene("Kitchen");
  TArgValue v;
  v.SetString(u"(-2,-2)");
  // This key text yields the any-object placeholder, with no lookup of an existing scene.
  ASSERT_TRUE(v.ConvertToObject());
  EXPECT_TRUE(v.GetObject().IsAnyObject());
  v.SetString(u"Scenes[Kitchen]");
  ASSERT_TRUE(v.ConvertToObject());
  EXPECT_TRUE(v.GetObject().Equals(kitchen));
  {
    TLogCapture log;
    v.SetString(u"Scenes[Cellar]");
    EXPECT_FALSE(v.ConvertToObject());
    EXPECT_EQ(v.GetType(), kArgString);
    // -2 and -2 plus 2^32: no placeholder, no object.
    v.SetString(u"(4294967294,4294967294)");
    EXPECT_FALSE(v.ConvertToObject());
    EXPECT_EQ(v.GetType(), kArgString);
  }
  TArgValue none;
  // A value of no kind converts successfully and takes the object kind.
  EXPECT_TRUE(none.ConvertToObject());
  EXPECT_EQ(none.GetType(), kArgObject);
  TArgValue list;
  list.AppendString(u"Scenes[Kitchen]");
  // One list may mix references by name and by numeric key.
  list.AppendString(FormatWString(u"(4,%d)", kitchen.GetKey().objectId));
  ASSERT_TRUE(list.ConvertToObjectList());
  EXPECT_EQ(list.GetObjectList().size(), 2u);
  TArgValue bad;
  bad.AppendString(u"Scenes[Kitchen]");
  bad.AppendString(u"Scenes[Nowhere]");
  TLogCapture log;
  // One unresolved entry fails the whole list, and the strings stay, including the one that
  // resolves.
  EXPECT_FALSE(bad.ConvertToObjectList());
  EXPECT_EQ(bad.GetType(), kArgStringList);
}

TEST_F(TArgValueTest, PushEveryKind) {
  TCorObjRef kitchen = Scene("Kitchen");
  TArgValue values[12];
  values[0].SetBool(true);
  values[1].SetInt(-4);
  values[2].SetRect(TRect(1, 2, 3, 4));
  // The backslash reads back as a forward slash in the Lua check below.
  values[3].SetSprite(TSprite(u"Images\\a.png"));
  values[4].SetObjectRef(kitchen);
  values[5].SetText(TTextEntry{TUtf8Buffer("hi"), TUtf8Buffer("hi.ogg"), 3});
  values[6].SetPointList({TPoint(1, 2)});
  values[7].SetStringList({TUtf8Buffer("s")});
  values[8].SetSpriteList({TSprite(u"b.png")});
  values[9].SetObjectList({kitchen});
  values[10].SetBoolList({false, true});
  // An empty reference still pushes one value, which Lua sees as emptyObject.
  values[11].SetObjectRef(TCorObjRef());
  for (const TArgValue& v : values) ASSERT_EQ(v.PushToLua(), 1) << v.GetType();
  // All twelve values are on the stack and lua_setglobal pops the top one, so the names are
  // assigned from last to first.
  lua_setglobal(L, "v11");
  lua_setglobal(L, "v10");
  lua_setglobal(L, "v9");
  lua_setglobal(L, "v8");
  lua_setglobal(L, "v7");
  lua_setglobal(L, "v6");
  lua_setglobal(L, "v5");
  lua_setglobal(L, "v4");
  lua_setglobal(L, "v3");
  lua_setglobal(L, "v2");
  lua_setglobal(L, "v1");
  lua_setglobal(L, "v0");
  // The kitchen was pushed twice, alone and inside the list, so v9[1] == v4 shows that separate
  // pushes of one object compare equal.
  Expect(R"lua(
    assert(v0 == true and math.type(v1) == "integer" and v1 == -4)
    assert(v2.x == 1 and v2.height == 4)
    assert(v3.path == "Images/a.png" and v3.pause == -1)
    assert(v4.name == "Kitchen")
    assert(v5.text == "hi" and v5.sound == "hi.ogg" and v5.language == 3)
    assert(v6[1].y == 2 and v7[1] == "s" and v8[1].path == "b.png")
    assert(v9[1] == v4 and getmetatable(v9) ~= nil and v9.Kitchen == v4)
    assert(v10[1] == false and v10[2] == true)
    assert(v11 == emptyObject)
  )lua");
}

}  // namespace
