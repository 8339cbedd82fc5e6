#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestRegistry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "support/LogCapture.h"

using namespace testreg;

namespace {

class TRecorder : public TEventHandlerInterface {
 public:
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override {
    fields.push_back(fieldId);
    linkedObjects.push_back(linked);
  }
  std::vector<int> fields;
  std::vector<TCorvantineObject*> linkedObjects;
};

class FieldAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = registry.New(kScenes);
    scene->AttachRuntimeObject(&recorder, false);
  }
  void TearDown() override { scene->DetachRuntimeObject(&recorder); }
  TTestRegistry registry;
  TCorvantineObject* scene = nullptr;
  TRecorder recorder;
};

}  // namespace

TEST_F(FieldAccessTest, SetModes) {
  struct Case {
    const char* what;
    int mode;
    bool sameValue;
    bool notified;
    bool changedBit;
  } cases[] = {
      {"mode 0, new value", kSetAlways, false, true, true},
      {"mode 0, same value", kSetAlways, true, true, true},
      {"mode 1, new value", kSetIfChanged, false, true, true},
      {"mode 1, same value", kSetIfChanged, true, false, false},
      {"mode 2, new value", kSetQuiet, false, false, true},
      {"mode 2, same value", kSetQuiet, true, false, false},
  };
  for (const Case& c : cases) {
    TCorvantineObject* fresh = registry.New(kScenes);  // int -1, changed bit clear
    TRecorder listener;
    fresh->AttachRuntimeObject(&listener, false);
    const int value = c.sameValue ? -1 : 8;
    registry.SetModified(false);
    EXPECT_TRUE(fresh->SetInt(kInt, value, c.mode)) << c.what;
    EXPECT_TRUE(registry.IsModified()) << c.what;
    EXPECT_EQ(!listener.fields.empty(), c.notified) << c.what;
    EXPECT_EQ(fresh->IsChanged(), c.changedBit) << c.what;
    EXPECT_EQ(fresh->GetInt(kInt), value) << c.what;
    fresh->DetachRuntimeObject(&listener);
  }
}

TEST_F(FieldAccessTest, EveryKindRoundTrips) {
  EXPECT_TRUE(scene->SetBool(kBool, true));
  EXPECT_TRUE(scene->GetBool(kBool));
  EXPECT_TRUE(scene->SetInt(kInt, -123));
  EXPECT_EQ(scene->GetInt(kInt), -123);
  EXPECT_TRUE(scene->SetFloat(kFloat, 2.5f));
  EXPECT_EQ(scene->GetFloat(kFloat), 2.5f);
  EXPECT_TRUE(scene->SetString(kString, u"K\u00fcche"));
  EXPECT_EQ(scene->GetStringW(kString), u"K\u00fcche");
  EXPECT_EQ(std::string(scene->GetStr(kString).CStr()), "K\xc3\xbc" "che");
  EXPECT_TRUE(scene->SetPath(kPath, u"pics/a.png"));
  EXPECT_EQ(std::string(scene->GetStr(kPath).CStr()), "pics/a.png");
  EXPECT_TRUE(scene->SetPoint(kPoint, TPoint(3, -4)));
  EXPECT_EQ(scene->GetPoint(kPoint), TPoint(3, -4));
  EXPECT_TRUE(scene->SetRect(kRect, TRect(1, 2, 3, 4)));
  EXPECT_EQ(scene->GetRect(kRect), TRect(1, 2, 3, 4));
  TSprite sprite(u"s.png");
  sprite.SetPosition(TPoint(5, 6));
  sprite.SetPause(40);
  sprite.SetSize(320, 200);
  EXPECT_TRUE(scene->SetSprite(kSprite, sprite));
  const TSprite stored = scene->GetSprite(kSprite);
  EXPECT_TRUE(stored.Equals(sprite));
  TSprite withSize;
  scene->ReadSprite(kSprite, withSize);
  EXPECT_TRUE(withSize.Equals(sprite));
  EXPECT_EQ(withSize.GetWidth(), 320);  // the field keeps the picture's size

  std::vector<int> ints{1, 2, 3};
  EXPECT_TRUE(scene->SetInts(kIntList, ints));
  std::vector<int> intsOut{9};
  EXPECT_EQ(scene->GetInts(kIntList, intsOut), 3);
  EXPECT_EQ(intsOut, ints);
  EXPECT_EQ(scene->GetListCount(kIntList), 3);
  std::vector<float> floats{0.5f};
  EXPECT_TRUE(scene->SetFloats(kFloatList, floats));
  std::vector<float> floatsOut;
  EXPECT_EQ(scene->GetFloats(kFloatList, floatsOut), 1);
  std::vector<TPoint> points{TPoint(1, 1), TPoint(2, 2)};
  EXPECT_TRUE(scene->SetPoints(kPointList, points));
  std::vector<TPoint> pointsOut;
  EXPECT_EQ(scene->GetPoints(kPointList, pointsOut), 2);
  EXPECT_EQ(pointsOut, points);
  std::vector<TRect> rects{TRect(0, 0, 1, 1)};
  EXPECT_TRUE(scene->SetRects(kRectList, rects));
  std::vector<TRect> rectsOut;
  EXPECT_EQ(scene->GetRects(kRectList, rectsOut), 1);
  std::vector<TUtf8Buffer> strings;
  strings.emplace_back("a");
  strings.emplace_back("b");
  EXPECT_TRUE(scene->SetStrings(kStringList, strings));
  std::vector<TUtf8Buffer> stringsOut;
  EXPECT_EQ(scene->GetStrings(kStringList, stringsOut), 2);
  EXPECT_EQ(std::string(stringsOut[1].CStr()), "b");
  EXPECT_TRUE(scene->SetPaths(kPathList, strings));
  const TUtf8Buffer* paths = nullptr;
  EXPECT_EQ(scene->GetPathList(kPathList, paths), 2);
  EXPECT_EQ(std::string(paths[0].CStr()), "a");
  std::vector<TSprite> sprites{sprite};
  EXPECT_TRUE(scene->SetSprites(kSpriteList, sprites));
  std::vector<TSprite> spritesOut;
  EXPECT_EQ(scene->GetSprites(kSpriteList, spritesOut), 1);
  EXPECT_TRUE(spritesOut[0].Equals(sprite));
  std::vector<TTextEntry> texts(1);
  texts[0].text.AssignCStr("hello");
  texts[0].languageId = 3;
  EXPECT_TRUE(scene->SetTexts(kTextList, texts));
  std::vector<TTextEntry> textsOut;
  EXPECT_EQ(scene->CopyTexts(kTextList, textsOut), 1);
  EXPECT_EQ(textsOut[0].languageId, 3);
  const TTextEntry* view = nullptr;
  EXPECT_EQ(scene->GetTexts(kTextList, view), 1);
  EXPECT_EQ(std::string(view[0].text.CStr()), "hello");
  std::vector<bool> bits{true, false, true};
  EXPECT_TRUE(scene->SetBools(kBoolList, bits));
  std::vector<bool> bitsOut;
  EXPECT_EQ(scene->GetBools(kBoolList, bitsOut), 3);
  EXPECT_EQ(bitsOut, bits);
  EXPECT_EQ(recorder.fields.size(), 17u);  // one notification per setter
}

TEST_F(FieldAccessTest, StringAndPathAreInterchangeableOtherKindsAreNot) {
  EXPECT_TRUE(scene->SetString(kPath, u"x\\y.png"));
  EXPECT_EQ(std::string(scene->GetStr(kPath).CStr()), "x\\y.png");
  EXPECT_TRUE(scene->SetPath(kString, u"t"));
  EXPECT_EQ(scene->GetStringW(kString), u"t");
  registry.SetModified(false);
  EXPECT_FALSE(scene->SetBool(kInt, true));
  EXPECT_EQ(scene->GetInt(kInt), -1);
  EXPECT_FALSE(registry.IsModified());
  EXPECT_FALSE(scene->GetStr(kInt).IsSet());
}

TEST_F(FieldAccessTest, MissingFieldsWarnTwiceAndReadTheFallback) {
  TLogCapture log(LOG_WARNING);
  EXPECT_EQ(scene->GetInt(kThingNumber), 0);
  EXPECT_TRUE(log.Contains("Tried to access invalid field."));
  EXPECT_TRUE(log.Contains("TDataGroup::GetValue: Cannot find field in object: "));
  EXPECT_FALSE(scene->SetInt(kThingNumber, 1));
  EXPECT_EQ(scene->GetFieldKind(kThingNumber), -1);
  EXPECT_EQ(scene->GetFieldKind(kInt), FK_INT);
  EXPECT_EQ(scene->GetLinkTable(kFavourite), kThings);
}

TEST_F(FieldAccessTest, EmptyObjectsAnswerDefaultsAndRefuseWrites) {
  TCorvantineObject* empty = registry.GetEmptyObject();
  TLogCapture log(LOG_MAX);
  EXPECT_EQ(empty->GetInt(kInt), -1);
  EXPECT_FALSE(empty->GetBool(kBool));
  EXPECT_EQ(empty->GetFloat(kFloat), 0.0f);
  EXPECT_EQ(empty->GetPoint(kPoint), TPoint(0, 0));
  EXPECT_EQ(empty->GetFieldKind(kInt), -1);
  EXPECT_EQ(empty->GetLinkTable(kFavourite), -2);
  EXPECT_EQ(empty->GetMaxLinkedOrder(kSceneThings), 0);
  std::vector<int> out{4};
  EXPECT_EQ(empty->GetInts(kIntList, out), 0);
  EXPECT_EQ(out.size(), 1u);
  EXPECT_FALSE(empty->SetInt(kInt, 1));
  EXPECT_FALSE(empty->SetLink(kFavourite, scene->GetKey(), true));
  EXPECT_EQ(log.Text(), "");
}

TEST_F(FieldAccessTest, ValueIntAndValueFloatMirrorEachOther) {
  TCorvantineObject* value = registry.New(kValues);
  EXPECT_TRUE(value->SetInt(kValueInt, 7, kSetIfChanged));
  EXPECT_EQ(value->GetFloat(kValueFloat), 7.0f);
  EXPECT_TRUE(value->SetFloat(kValueFloat, -2.75f, kSetIfChanged));
  EXPECT_EQ(value->GetInt(kValueInt), -2);
  EXPECT_TRUE(value->SetFloat(kValueFloat, 1e30f, kSetQuiet));  // beyond int: clamped, not undefined
  EXPECT_EQ(value->GetInt(kValueInt), 2147483647);
  EXPECT_TRUE(value->SetFloat(kValueFloat, std::nanf(""), kSetQuiet));
  EXPECT_EQ(value->GetInt(kValueInt), 0);
}

TEST_F(FieldAccessTest, SetLinkNotifiesWithThePreviousTarget) {
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings);
  EXPECT_TRUE(scene->SetLink(kFavourite, a->GetKey(), true));
  EXPECT_EQ(recorder.linkedObjects.back(), nullptr);
  recorder.fields.clear();
  EXPECT_TRUE(scene->SetLink(kFavourite, a->GetKey(), true));
  EXPECT_TRUE(recorder.fields.empty());
  EXPECT_TRUE(scene->SetLink(kFavourite, b->GetKey(), true));
  ASSERT_EQ(recorder.fields.size(), 1u);
  EXPECT_EQ(recorder.linkedObjects.back(), a);
  EXPECT_EQ(scene->GetLinkTarget(kFavourite), b);
  std::vector<TBackLink> links;
  registry.GetBackLinks(a->GetKey(), links);
  EXPECT_TRUE(links.empty());
  registry.GetBackLinks(b->GetKey(), links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].source, scene->GetKey());
  EXPECT_TRUE(scene->SetAnyObjectLink(kFavourite, false));
  EXPECT_EQ(scene->GetLinkTarget(kFavourite), registry.GetAnyObject());
  EXPECT_TRUE(scene->ClearLink(kFavourite, false));
  EXPECT_EQ(scene->GetLinkTarget(kFavourite), nullptr);
}

TEST_F(FieldAccessTest, EmptyKeysAreRefusedByListsExceptComponentLinks) {
  TCorvantineObject* thing = registry.New(kThings);
  EXPECT_FALSE(thing->SetLink(kThingFriends, TObjectKey(), false));
  TCorvantineObject* value = registry.New(kValues);
  TCorvantineObject* a = registry.New(kThings);
  EXPECT_TRUE(value->SetLink(kComponentLinks, a->GetKey(), false));
  EXPECT_TRUE(value->SetLink(kComponentLinks, TObjectKey(), false));
  std::vector<TCorObjRef> out;
  EXPECT_TRUE(value->GetLinks(kComponentLinks, TLinkOrder::Stored, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Get(), a);
  EXPECT_EQ(out[1].Get(), nullptr);
}

TEST_F(FieldAccessTest, AParentLinkToItselfIsRefused) {
  TCorvantineObject* thing = registry.New(kThings);
  TLogCapture log(LOG_ERROR);
  EXPECT_FALSE(thing->SetOwnedLink(kThingParts, thing->GetKey(), false));
  EXPECT_EQ(thing->GetListCount(kThingParts), 0);
  EXPECT_TRUE(log.Contains("to itself"));
  thing->SetParent(thing, kThingParts, false);
  EXPECT_TRUE(thing->GetParentKey().IsEmpty());
}

TEST_F(FieldAccessTest, ReplacingAParentLinkRemovesTheFormerChildAndWhatItHolds) {
  TCorvantineObject* hero = registry.New(kThings, scene, kSceneHero);
  TCorvantineObject* part = registry.New(kThings, hero, kThingParts);
  TCorObjRef heroRef(hero), partRef(part);
  EXPECT_EQ(scene->GetLinkTarget(kSceneHero), hero);
  TCorvantineObject* other = registry.New(kThings);
  EXPECT_TRUE(scene->SetOwnedLink(kSceneHero, other->GetKey(), false));
  EXPECT_EQ(registry.Table(kThings).GetObjectCount(), 1);
  EXPECT_TRUE(heroRef.IsEmpty());
  EXPECT_TRUE(partRef.IsEmpty());
  EXPECT_EQ(scene->GetLinkTarget(kSceneHero), other);
}

// A crafted cycle: the child that a parent link replaces owns the parent in
// turn, so removing the child removes the object whose link is being set.
TEST_F(FieldAccessTest, ReplacingAParentLinkWhoseChildOwnsTheHolderEndsWithoutTouchingIt) {
  for (bool heldByAHandle : {false, true}) {
    SCOPED_TRACE(heldByAHandle ? "held by a handle" : "held by its table only");
    TCorvantineObject* holder = registry.New(kScenes);
    TCorObjRef handle;
    if (heldByAHandle) handle.Assign(holder);
    TCorvantineObject* hero = registry.New(kThings, holder, kSceneHero);
    ASSERT_TRUE(hero->SetOwnedLink(kThingParts, holder->GetKey(), false));
    TCorvantineObject* other = registry.New(kThings);
    const TObjectKey otherKey = other->GetKey();
    EXPECT_FALSE(holder->SetLink(kSceneHero, otherKey, true));  // the sanitizer build reports a use after free
    EXPECT_EQ(registry.Table(kScenes).GetObjectCount(), 1);  // the fixture's scene
    std::vector<TBackLink> links;
    registry.GetBackLinks(otherKey, links);
    EXPECT_TRUE(links.empty());
    if (heldByAHandle) {
      EXPECT_TRUE(handle.IsEmpty());
    }
    registry.RemoveObject(other, TRemoveFlags::Release);
  }
}

TEST_F(FieldAccessTest, LinkListsSortAndSearch) {
  TCorvantineObject* a = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* b = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* c = registry.New(kThings, scene, kSceneThings);
  EXPECT_EQ(a->GetOrder(), 0);
  EXPECT_EQ(c->GetOrder(), 2);
  a->SetOrder(3);
  b->SetOrder(1);
  c->SetOrder(2);
  a->SetName(TUtf8Buffer("Apple"));
  std::vector<TCorObjRef> out;
  EXPECT_TRUE(scene->GetLinks(kSceneThings, TLinkOrder::ByOrder, out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Get(), b);
  EXPECT_EQ(out[2].Get(), a);
  EXPECT_EQ(scene->GetMaxLinkedOrder(kSceneThings), 3);
  EXPECT_EQ(scene->FindLinkedByName(u"Apple", kSceneThings), a);
  EXPECT_EQ(scene->FindLinkedByName(u"apple", kSceneThings), nullptr);
  EXPECT_EQ(scene->FindLinkedByNameNoCase(u"APPLE", kSceneThings), a);
  std::vector<TCorObjRef> children;
  scene->GetChildren(children);
  EXPECT_EQ(children.size(), 3u);
  TCorvantineObject* empty = registry.New(kScenes);
  EXPECT_EQ(empty->GetMaxLinkedOrder(kSceneThings), -1);
  registry.RemoveObjectRef(TCorObjRef(b));
  EXPECT_TRUE(scene->GetLinks(kSceneThings, TLinkOrder::ByOrder, out));
  EXPECT_EQ(out.size(), 2u);  // a target that no longer exists is left out
}

TEST_F(FieldAccessTest, SetLinksReplacesTheListAndClearLinksRemovesChildren) {
  TCorvantineObject* a = registry.New(kThings);
  TCorvantineObject* b = registry.New(kThings);
  TCorvantineObject* thing = registry.New(kThings);
  std::vector<TCorObjRef> refs{TCorObjRef(a), TCorObjRef(), TCorObjRef(b)};
  EXPECT_TRUE(thing->SetLinks(kThingFriends, refs, true));
  EXPECT_EQ(thing->GetListCount(kThingFriends), 2);
  registry.New(kThings, thing, kThingParts);
  registry.New(kThings, thing, kThingParts);
  EXPECT_EQ(registry.Table(kThings).GetObjectCount(), 5);
  thing->ClearLinks(kThingParts);
  EXPECT_EQ(registry.Table(kThings).GetObjectCount(), 3);
  EXPECT_TRUE(thing->RemoveLink(kThingFriends, a->GetKey(), TRemoveFlags::Release));
  EXPECT_FALSE(thing->RemoveLink(kThingFriends, a->GetKey(), TRemoveFlags::Release));
  std::vector<TBackLink> links;
  registry.GetBackLinks(a->GetKey(), links);
  EXPECT_TRUE(links.empty());
}

TEST_F(FieldAccessTest, RemovingALinkedObjectTakesItsLinksAway) {
  TCorvantineObject* a = registry.New(kThings);
  scene->SetLink(kFavourite, a->GetKey(), false);
  TCorvantineObject* other = registry.New(kThings);
  other->SetLink(kThingFriends, a->GetKey(), false);
  registry.RemoveObjectRef(TCorObjRef(a));
  EXPECT_EQ(scene->GetLinkTarget(kFavourite), nullptr);
  EXPECT_EQ(other->GetListCount(kThingFriends), 0);
  EXPECT_TRUE(registry.GetAllBackLinks().empty());
}
