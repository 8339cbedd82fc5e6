// Tests of the typed field access of objects: set modes, every kind, missing
// fields, links with their back-links and notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestRegistry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "support/LogCapture.h"

using namespace testreg;

namespace {

// Keeps what each notification brought in two vectors, one entry per call in each, so the entries
// at the same index belong together as long as both are cleared together. Tests count
// notifications by the size of fields.
class TRecorder : public TEventHandlerInterface {
 public:
  // When a link is set, linked is the object the field pointed to before, or null if there was
  // none.
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override {
    fields.push_back(fieldId);
    linkedObjects.push_back(linked);
  }
  std::vector<int> fields;
  std::vector<TCorvantineObject*> linkedObjects;
};

// Gives each test a fresh registry and one scene whose notifications go to m_recorder. The scene
// gets a plain pointer to the recorder, so the two must be separated before the recorder goes.
class FieldAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_scene = m_registry.New(kScenes);
    m_scene->AttachRuntimeObject(&m_recorder, false);
  }
  // Members are destroyed in reverse order, so m_recorder dies before m_registry. Without this
  // detach, the scene in the registry would still hold the address of a destroyed listener.
  void TearDown() override { m_scene->DetachRuntimeObject(&m_recorder); }
  TTestRegistry m_registry;
  TCorvantineObject* m_scene = nullptr;
  TRecorder m_recorder;
};

}  // namespace

// Each mode is tried with a new and with an equal value. Mode 0 notifies and sets the changed bit
// either way, mode 1 does both just for a new value, and mode 2 sets the bit for a new value but
// does not notify. In all six cases SetInt returns true and the registry counts as modified, even
// if the value stayed the same.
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
    // A new object per case is needed because the changed bit and the value left by one case would
    // decide the outcome of the next.
    TCorvantineObject* fresh = m_registry.New(kScenes);  // int -1, changed bit clear
    TRecorder listener;
    fresh->AttachRuntimeObject(&listener, false);
    // A new scene's int reads -1, so writing -1 is the "same value" case and writing 8 is the "new
    // value" case.
    const int value = c.sameValue ? -1 : 8;
    // Cleared after the object is made and the listener attached, so that a set flag below can
    // come from SetInt alone.
    m_registry.SetModified(false);
    EXPECT_TRUE(fresh->SetInt(kInt, value, c.mode)) << c.what;
    EXPECT_TRUE(m_registry.IsModified()) << c.what;
    EXPECT_EQ(!listener.fields.empty(), c.notified) << c.what;
    EXPECT_EQ(fresh->IsChanged(), c.changedBit) << c.what;
    EXPECT_EQ(fresh->GetInt(kInt), value) << c.what;
    // The listener is local to this round while the object stays in the registry, so it has to be
    // detached before it goes out of scope.
    fresh->DetachRuntimeObject(&listener);
  }
}

// Writes and reads back each kind with the default set mode. The setters all run on the one
// fixture scene, because the last check counts their notifications together.
TEST_F(FieldAccessTest, EveryKindRoundTrips) {
  EXPECT_TRUE(m_scene->SetBool(kBool, true));
  EXPECT_TRUE(m_scene->GetBool(kBool));
  EXPECT_TRUE(m_scene->SetInt(kInt, -123));
  EXPECT_EQ(m_scene->GetInt(kInt), -123);
  EXPECT_TRUE(m_scene->SetFloat(kFloat, 2.5f));
  EXPECT_EQ(m_scene->GetFloat(kFloat), 2.5f);
  EXPECT_TRUE(m_scene->SetString(kString, u"K\u00fcche"));
  EXPECT_EQ(m_scene->GetStringW(kString), u"K\u00fcche");
  // The UTF-16 text is held as UTF-8, where the u with two dots takes the bytes C3 BC. The literal
  // is split because the "c" of "che" is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(std::string(m_scene->GetStr(kString).CStr()), "K\xc3\xbc" "che");
  EXPECT_TRUE(m_scene->SetPath(kPath, u"pics/a.png"));
  EXPECT_EQ(std::string(m_scene->GetStr(kPath).CStr()), "pics/a.png");
  EXPECT_TRUE(m_scene->SetPoint(kPoint, TPoint(3, -4)));
  EXPECT_EQ(m_scene->GetPoint(kPoint), TPoint(3, -4));
  EXPECT_TRUE(m_scene->SetRect(kRect, TRect(1, 2, 3, 4)));
  EXPECT_EQ(m_scene->GetRect(kRect), TRect(1, 2, 3, 4));
  TSprite sprite(u"s.png");
  sprite.SetPosition(TPoint(5, 6));
  sprite.SetPause(40);
  sprite.SetSize(320, 200);
  EXPECT_TRUE(m_scene->SetSprite(kSprite, sprite));
  const TSprite stored = m_scene->GetSprite(kSprite);
  EXPECT_TRUE(stored.Equals(sprite));
  TSprite withSize;
  m_scene->ReadSprite(kSprite, withSize);
  EXPECT_TRUE(withSize.Equals(sprite));
  EXPECT_EQ(withSize.GetWidth(), 320);  // the field keeps the picture's size

  std::vector<int> ints{1, 2, 3};
  EXPECT_TRUE(m_scene->SetInts(kIntList, ints));
  // Starts with an old entry to show that the getter replaces the vector's content: the result is
  // {1, 2, 3} and not {9, 1, 2, 3}.
  std::vector<int> intsOut{9};
  EXPECT_EQ(m_scene->GetInts(kIntList, intsOut), 3);
  EXPECT_EQ(intsOut, ints);
  EXPECT_EQ(m_scene->GetListCount(kIntList), 3);
  std::vector<float> floats{0.5f};
  EXPECT_TRUE(m_scene->SetFloats(kFloatList, floats));
  std::vector<float> floatsOut;
  EXPECT_EQ(m_scene->GetFloats(kFloatList, floatsOut), 1);
  std::vector<TPoint> points{TPoint(1, 1), TPoint(2, 2)};
  EXPECT_TRUE(m_scene->SetPoints(kPointList, points));
  std::vector<TPoint> pointsOut;
  EXPECT_EQ(m_scene->GetPoints(kPointList, pointsOut), 2);
  EXPECT_EQ(pointsOut, points);
  std::vector<TRect> rects{TRect(0, 0, 1, 1)};
  EXPECT_TRUE(m_scene->SetRects(kRectList, rects));
  std::vector<TRect> rectsOut;
  EXPECT_EQ(m_scene->GetRects(kRectList, rectsOut), 1);
  std::vector<TUtf8Buffer> strings;
  strings.emplace_back("a");
  strings.emplace_back("b");
  EXPECT_TRUE(m_scene->SetStrings(kStringList, strings));
  std::vector<TUtf8Buffer> stringsOut;
  EXPECT_EQ(m_scene->GetStrings(kStringList, stringsOut), 2);
  EXPECT_EQ(std::string(stringsOut[1].CStr()), "b");
  EXPECT_TRUE(m_scene->SetPaths(kPathList, strings));
  // This getter returns the number of entries and sets a pointer to the first one, where
  // GetStrings fills a vector. The pointer may be indexed only below that count.
  const TUtf8Buffer* paths = nullptr;
  EXPECT_EQ(m_scene->GetPathList(kPathList, paths), 2);
  EXPECT_EQ(std::string(paths[0].CStr()), "a");
  std::vector<TSprite> sprites{sprite};
  EXPECT_TRUE(m_scene->SetSprites(kSpriteList, sprites));
  std::vector<TSprite> spritesOut;
  EXPECT_EQ(m_scene->GetSprites(kSpriteList, spritesOut), 1);
  EXPECT_TRUE(spritesOut[0].Equals(sprite));
  std::vector<TTextEntry> texts(1);
  texts[0].text.AssignCStr("hello");
  texts[0].languageId = 3;
  EXPECT_TRUE(m_scene->SetTexts(kTextList, texts));
  std::vector<TTextEntry> textsOut;
  EXPECT_EQ(m_scene->CopyTexts(kTextList, textsOut), 1);
  EXPECT_EQ(textsOut[0].languageId, 3);
  // GetTexts gives a pointer and a count, CopyTexts above fills the caller's vector; both must
  // show the same stored entry.
  const TTextEntry* view = nullptr;
  EXPECT_EQ(m_scene->GetTexts(kTextList, view), 1);
  EXPECT_EQ(std::string(view[0].text.CStr()), "hello");
  std::vector<bool> bits{true, false, true};
  EXPECT_TRUE(m_scene->SetBools(kBoolList, bits));
  std::vector<bool> bitsOut;
  EXPECT_EQ(m_scene->GetBools(kBoolList, bitsOut), 3);
  EXPECT_EQ(bitsOut, bits);
  // Eight single values (bool to sprite) and nine lists make 17. A setter added to this test must
  // raise the number.
  EXPECT_EQ(m_recorder.fields.size(), 17u);  // one notification per setter
}

// The string and path setters accept fields of either kind and store the text as given: the
// backslash in the path is not turned into a slash. A setter of an unrelated kind is refused.
TEST_F(FieldAccessTest, StringAndPathAreInterchangeableOtherKindsAreNot) {
  EXPECT_TRUE(m_scene->SetString(kPath, u"x\\y.png"));
  EXPECT_EQ(std::string(m_scene->GetStr(kPath).CStr()), "x\\y.png");
  EXPECT_TRUE(m_scene->SetPath(kString, u"t"));
  EXPECT_EQ(m_scene->GetStringW(kString), u"t");
  // The writes above have marked the registry as modified. Clearing the flag lets the check below
  // prove that a refused write leaves it alone, just as it leaves the int at -1.
  m_registry.SetModified(false);
  EXPECT_FALSE(m_scene->SetBool(kInt, true));
  EXPECT_EQ(m_scene->GetInt(kInt), -1);
  EXPECT_FALSE(m_registry.IsModified());
  // Reading with the wrong kind gives an unset buffer, not the number as text.
  EXPECT_FALSE(m_scene->GetStr(kInt).IsSet());
}

// kThingNumber belongs to the things table, so a scene does not have it. One read logs both
// warnings and answers 0, a write returns false, and the kind of an unknown field is -1.
TEST_F(FieldAccessTest, MissingFieldsWarnTwiceAndReadTheFallback) {
  TLogCapture log(LOG_WARNING);
  EXPECT_EQ(m_scene->GetInt(kThingNumber), 0);
  EXPECT_TRUE(log.Contains("Tried to access invalid field."));
  EXPECT_TRUE(log.Contains("TDataGroup::GetValue: Cannot find field in object: "));
  EXPECT_FALSE(m_scene->SetInt(kThingNumber, 1));
  EXPECT_EQ(m_scene->GetFieldKind(kThingNumber), -1);
  EXPECT_EQ(m_scene->GetFieldKind(kInt), FK_INT);
  EXPECT_EQ(m_scene->GetLinkTable(kFavourite), kThings);
}

// The registry's empty object stands in where there is no real one. Reads give defaults and writes
// return false without a log line, unlike a missing field on a real object, which warns.
TEST_F(FieldAccessTest, EmptyObjectsAnswerDefaultsAndRefuseWrites) {
  TCorvantineObject* empty = m_registry.GetEmptyObject();
  TLogCapture log(LOG_MAX);
  // The answer is the int field's default of -1, not the 0 that a missing field on a real object
  // gives.
  EXPECT_EQ(empty->GetInt(kInt), -1);
  EXPECT_FALSE(empty->GetBool(kBool));
  EXPECT_EQ(empty->GetFloat(kFloat), 0.0f);
  EXPECT_EQ(empty->GetPoint(kPoint), TPoint(0, 0));
  EXPECT_EQ(empty->GetFieldKind(kInt), -1);
  EXPECT_EQ(empty->GetLinkTable(kFavourite), -2);
  // 0 here, while a real scene without linked objects answers -1, so the two cases can be told
  // apart.
  EXPECT_EQ(empty->GetMaxLinkedOrder(kSceneThings), 0);
  std::vector<int> out{4};
  EXPECT_EQ(empty->GetInts(kIntList, out), 0);
  // The caller's vector is left as it was, with its one old entry. Callers must go by the returned
  // count, not by the size of the vector.
  EXPECT_EQ(out.size(), 1u);
  EXPECT_FALSE(empty->SetInt(kInt, 1));
  EXPECT_FALSE(empty->SetLink(kFavourite, m_scene->GetKey(), true));
  EXPECT_EQ(log.Text(), "");
}

// Writing either of the two fields of a value object also updates the other, in the quiet mode
// too. From float to int the fraction is cut toward zero, so -2.75 becomes -2 and not -3.
TEST_F(FieldAccessTest, ValueIntAndValueFloatMirrorEachOther) {
  TCorvantineObject* value = m_registry.New(kValues);
  EXPECT_TRUE(value->SetInt(kValueInt, 7, kSetIfChanged));
  EXPECT_EQ(value->GetFloat(kValueFloat), 7.0f);
  EXPECT_TRUE(value->SetFloat(kValueFloat, -2.75f, kSetIfChanged));
  EXPECT_EQ(value->GetInt(kValueInt), -2);
  EXPECT_TRUE(value->SetFloat(kValueFloat, 1e30f, kSetQuiet));  // beyond int: clamped, not undefined
  EXPECT_EQ(value->GetInt(kValueInt), 2147483647);
  // NaN has no nearest integer and fails every comparison, so a clamp by range does not settle it;
  // the int becomes 0.
  EXPECT_TRUE(value->SetFloat(kValueFloat, std::nanf(""), kSetQuiet));
  EXPECT_EQ(value->GetInt(kValueInt), 0);
}

TEST_F(FieldAccessTest, SetLinkNotifiesWithThePreviousTarget) {
  TCorvantineObject* a = m_registry.New(kThings);
  TCorvantineObject* b = m_registry.New(kThings);
  EXPECT_TRUE(m_scene->SetLink(kFavourite, a->GetKey(), true));
  // The field was empty before, so the notification carries null as the previous target.
  EXPECT_EQ(m_recorder.linkedObjects.back(), nullptr);
  // Only fields is cleared, so linkedObjects still holds the first entry and the indices no longer
  // match. That is why the checks below use back().
  m_recorder.fields.clear();
  EXPECT_TRUE(m_scene->SetLink(kFavourite, a->GetKey(), true));
  // Linking to the target that is already set sends no notification.
  EXPECT_TRUE(m_recorder.fields.empty());
  EXPECT_TRUE(m_scene->SetLink(kFavourite, b->GetKey(), true));
  ASSERT_EQ(m_recorder.fields.size(), 1u);
  EXPECT_EQ(m_recorder.linkedObjects.back(), a);
  EXPECT_EQ(m_scene->GetLinkTarget(kFavourite), b);
  std::vector<TBackLink> links;
  // Moving the link must also move its back-link: the one for a is gone, and b has exactly one,
  // with the scene as its source.
  m_registry.GetBackLinks(a->GetKey(), links);
  EXPECT_TRUE(links.empty());
  m_registry.GetBackLinks(b->GetKey(), links);
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].source, m_scene->GetKey());
  EXPECT_TRUE(m_scene->SetAnyObjectLink(kFavourite, false));
  // A link to "any object" resolves to the registry's one special object, which differs from a
  // cleared link, whose target is null.
  EXPECT_EQ(m_scene->GetLinkTarget(kFavourite), m_registry.GetAnyObject());
  EXPECT_TRUE(m_scene->ClearLink(kFavourite, false));
  EXPECT_EQ(m_scene->GetLinkTarget(kFavourite), nullptr);
}

// An ordinary link list refuses an empty key. The component links take it and keep it as an entry
// of its own, so the positions of the others hold: the list reads back as a, then null.
TEST_F(FieldAccessTest, EmptyKeysAreRefusedByListsExceptComponentLinks) {
  TCorvantineObject* thing = m_registry.New(kThings);
  EXPECT_FALSE(thing->SetLink(kThingFriends, TObjectKey(), false));
  TCorvantineObject* value = m_registry.New(kValues);
  TCorvantineObject* a = m_registry.New(kThings);
  EXPECT_TRUE(value->SetLink(kComponentLinks, a->GetKey(), false));
  EXPECT_TRUE(value->SetLink(kComponentLinks, TObjectKey(), false));
  std::vector<TCorObjRef> out;
  EXPECT_TRUE(value->GetLinks(kComponentLinks, TLinkOrder::Stored, out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].Get(), a);
  EXPECT_EQ(out[1].Get(), nullptr);
}

// An object must not become its own parent. Both ways to set the relation are tried, from the
// parent's list and from the child's side, and neither may leave a trace.
TEST_F(FieldAccessTest, AParentLinkToItselfIsRefused) {
  TCorvantineObject* thing = m_registry.New(kThings);
  TLogCapture log(LOG_ERROR);
  EXPECT_FALSE(thing->SetOwnedLink(kThingParts, thing->GetKey(), false));
  EXPECT_EQ(thing->GetListCount(kThingParts), 0);
  EXPECT_TRUE(log.Contains("to itself"));
  thing->SetParent(thing, kThingParts, false);
  EXPECT_TRUE(thing->GetParentKey().IsEmpty());
}

// An owned link holds its child: setting another target removes the former child together with
// that child's own children. Of hero, part and other, just other remains, hence the count of 1.
TEST_F(FieldAccessTest, ReplacingAParentLinkRemovesTheFormerChildAndWhatItHolds) {
  TCorvantineObject* hero = m_registry.New(kThings, m_scene, kSceneHero);
  TCorvantineObject* part = m_registry.New(kThings, hero, kThingParts);
  // The references notice the removal, while the plain pointers hero and part dangle after the
  // link is replaced and must not be used again.
  TCorObjRef heroRef(hero), partRef(part);
  EXPECT_EQ(m_scene->GetLinkTarget(kSceneHero), hero);
  TCorvantineObject* other = m_registry.New(kThings);
  EXPECT_TRUE(m_scene->SetOwnedLink(kSceneHero, other->GetKey(), false));
  EXPECT_EQ(m_registry.Table(kThings).GetObjectCount(), 1);
  EXPECT_TRUE(heroRef.IsEmpty());
  EXPECT_TRUE(partRef.IsEmpty());
  EXPECT_EQ(m_scene->GetLinkTarget(kSceneHero), other);
}

// A crafted cycle: the child that a parent link replaces owns the parent in
// turn, so removing the child removes the object whose link is being set.
TEST_F(FieldAccessTest, ReplacingAParentLinkWhoseChildOwnsTheHolderEndsWithoutTouchingIt) {
  // Run with and without a reference to the holder, since the reference may change how long the
  // removed object's memory lives. The outcome must be the same in both rounds.
  for (bool heldByAHandle : {false, true}) {
    SCOPED_TRACE(heldByAHandle ? "held by a handle" : "held by its table only");
    TCorvantineObject* holder = m_registry.New(kScenes);
    TCorObjRef handle;
    if (heldByAHandle) handle.Assign(holder);
    TCorvantineObject* hero = m_registry.New(kThings, holder, kSceneHero);
    // Closes the cycle: the holder owns hero and hero owns the holder. Without it the replacement
    // below would be an ordinary one and the test would prove nothing, so this is an ASSERT.
    ASSERT_TRUE(hero->SetOwnedLink(kThingParts, holder->GetKey(), false));
    TCorvantineObject* other = m_registry.New(kThings);
    const TObjectKey otherKey = other->GetKey();
    // Replacing hero removes hero, which removes the holder while its own SetLink is still
    // running. The call then has to return false without storing the link. From here on holder and
    // hero are dangling, so the checks use just keys, counts and the handle.
    EXPECT_FALSE(holder->SetLink(kSceneHero, otherKey, true));  // the sanitizer build reports a use after free
    EXPECT_EQ(m_registry.Table(kScenes).GetObjectCount(), 1);   // the fixture's scene
    std::vector<TBackLink> links;
    m_registry.GetBackLinks(otherKey, links);
    // No back-link to other may be registered, since its source would be an object that is gone.
    EXPECT_TRUE(links.empty());
    if (heldByAHandle) {
      EXPECT_TRUE(handle.IsEmpty());
    }
    // The registry is shared by both rounds, so the leftover object is removed before the next
    // one.
    m_registry.RemoveObject(other, TRemoveFlags::Release);
  }
}

// Children made with a parent are numbered 0, 1, 2 in order of creation. After the changes the
// orders are a 3, b 1 and c 2, so sorting by order gives b, c, a and the highest order is 3.
TEST_F(FieldAccessTest, LinkListsSortAndSearch) {
  TCorvantineObject* a = m_registry.New(kThings, m_scene, kSceneThings);
  TCorvantineObject* b = m_registry.New(kThings, m_scene, kSceneThings);
  TCorvantineObject* c = m_registry.New(kThings, m_scene, kSceneThings);
  EXPECT_EQ(a->GetOrder(), 0);
  EXPECT_EQ(c->GetOrder(), 2);
  a->SetOrder(3);
  b->SetOrder(1);
  c->SetOrder(2);
  a->SetName(TUtf8Buffer("Apple"));
  std::vector<TCorObjRef> out;
  EXPECT_TRUE(m_scene->GetLinks(kSceneThings, TLinkOrder::ByOrder, out));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].Get(), b);
  EXPECT_EQ(out[2].Get(), a);
  EXPECT_EQ(m_scene->GetMaxLinkedOrder(kSceneThings), 3);
  EXPECT_EQ(m_scene->FindLinkedByName(u"Apple", kSceneThings), a);
  // The plain search is case-sensitive; the NoCase one finds the same object by "APPLE".
  EXPECT_EQ(m_scene->FindLinkedByName(u"apple", kSceneThings), nullptr);
  EXPECT_EQ(m_scene->FindLinkedByNameNoCase(u"APPLE", kSceneThings), a);
  std::vector<TCorObjRef> children;
  m_scene->GetChildren(children);
  EXPECT_EQ(children.size(), 3u);
  TCorvantineObject* empty = m_registry.New(kScenes);
  // -1 for an empty list fits the numbering above: one more than the highest order gives the first
  // child 0.
  EXPECT_EQ(empty->GetMaxLinkedOrder(kSceneThings), -1);
  m_registry.RemoveObjectRef(TCorObjRef(b));
  // The vector is used again and ends with 2 entries, so GetLinks replaces its old content.
  EXPECT_TRUE(m_scene->GetLinks(kSceneThings, TLinkOrder::ByOrder, out));
  EXPECT_EQ(out.size(), 2u);  // a target that no longer exists is left out
}

TEST_F(FieldAccessTest, SetLinksReplacesTheListAndClearLinksRemovesChildren) {
  TCorvantineObject* a = m_registry.New(kThings);
  TCorvantineObject* b = m_registry.New(kThings);
  TCorvantineObject* thing = m_registry.New(kThings);
  // The empty reference in the middle is skipped, so three references make a list of two.
  std::vector<TCorObjRef> refs{TCorObjRef(a), TCorObjRef(), TCorObjRef(b)};
  EXPECT_TRUE(thing->SetLinks(kThingFriends, refs, true));
  EXPECT_EQ(thing->GetListCount(kThingFriends), 2);
  m_registry.New(kThings, thing, kThingParts);
  m_registry.New(kThings, thing, kThingParts);
  // Three things made directly and two parts owned by thing.
  EXPECT_EQ(m_registry.Table(kThings).GetObjectCount(), 5);
  // The parts are linked as children, so clearing the list removes the objects themselves and the
  // table goes from 5 back to 3.
  thing->ClearLinks(kThingParts);
  EXPECT_EQ(m_registry.Table(kThings).GetObjectCount(), 3);
  // Friends are not owned: removing the link leaves a alive. The second call finds no such link
  // and returns false.
  EXPECT_TRUE(thing->RemoveLink(kThingFriends, a->GetKey(), TRemoveFlags::Release));
  EXPECT_FALSE(thing->RemoveLink(kThingFriends, a->GetKey(), TRemoveFlags::Release));
  std::vector<TBackLink> links;
  m_registry.GetBackLinks(a->GetKey(), links);
  EXPECT_TRUE(links.empty());
}

// Removing a target cleans up each link that points to it: the single link then reads null and the
// list loses its entry. These were the only links in the registry, so no back-link at all may
// remain.
TEST_F(FieldAccessTest, RemovingALinkedObjectTakesItsLinksAway) {
  TCorvantineObject* a = m_registry.New(kThings);
  m_scene->SetLink(kFavourite, a->GetKey(), false);
  TCorvantineObject* other = m_registry.New(kThings);
  other->SetLink(kThingFriends, a->GetKey(), false);
  m_registry.RemoveObjectRef(TCorObjRef(a));
  EXPECT_EQ(m_scene->GetLinkTarget(kFavourite), nullptr);
  EXPECT_EQ(other->GetListCount(kThingFriends), 0);
  EXPECT_TRUE(m_registry.GetAllBackLinks().empty());
}
