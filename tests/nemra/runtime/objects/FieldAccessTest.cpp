// Engine fields through their property accessors: every kind with a
// property round-trips with one notification per write; the defaults of an
// empty reference; bool lists of 4-byte elements; links and link lists.

#include "nemra/runtime/objects/FieldAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>

#include "ObjectsFixture.h"
#include "data/TFieldKind.h"
#include "data/TSprite.h"
#include "data/TTextEntry.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/ListNatives.h"
#include "nemra/runtime/objects/ScriptArrays.h"

namespace {

class TFieldAccessTest : public TObjectsTest {
 protected:
  // Builds a script array from plain values for the list setters. Elements lie sizeof(T) bytes
  // apart, so the ints {5, -6, 7} go to offsets 0, 4 and 8. The values are stored as they are,
  // which suits only types without owned memory; strings, sprites and texts have element kinds of
  // their own. The caller owns the returned array and must release it.
  template <class T>
  void* ArrayOf(const char* name, std::initializer_list<T> values) {
    void* array = NewScriptArray(name, sizeof(T), static_cast<int64_t>(values.size()), TArrayElements::Plain);
    size_t i = 0;
    for (const T& v : values) StoreAt<T>(ScriptArrayElements(array), sizeof(T) * i++, v);
    return array;
  }

};

// Each kind through its accessors on an object of a table that has it,
// with one notification per write.
TEST_F(TFieldAccessTest, EveryKindRoundTripsWithOneNotificationEach) {
  // A kind with a pair of steps: write stores a value through the setter, and check reads it back
  // through the getter. Both take the wrapper and the field id, which is known only once an object
  // with that kind has been found.
  struct TCase {
    int kind;
    std::function<void(void*, int)> write;
    std::function<void(void*, int)> check;
  };
  const TCase cases[] = {
      {FK_BOOL, [](void* w, int f) { FieldSetBool(w, 1, f); },
       [](void* w, int f) { EXPECT_EQ(FieldGetBool(w, f), 1); }},
      {FK_INT, [](void* w, int f) { FieldSetInt(w, -42, f); },
       [](void* w, int f) { EXPECT_EQ(FieldGetInt(w, f), -42); }},
      {FK_FLOAT, [](void* w, int f) { FieldSetFloat(w, 2.5f, f); },
       [](void* w, int f) { EXPECT_EQ(FieldGetFloat(w, f), 2.5f); }},
      {FK_STRING,
       [](void* w, int f) {
         // The text has five characters but seven bytes in UTF-8, so a conversion that took bytes
         // for characters would show up when it is read back.
         TScriptString text("Grüße");
         FieldSetString(w, text.Get(), f);
       },
       [](void* w, int f) {
         TScriptString read;
         // The getter builds its string in the given storage, so the empty one made by the
         // constructor is ended first.
         StringCleanUp(read.Get());
         FieldGetString(w, read.Get(), f);
         EXPECT_EQ(read.Text(), "Grüße");
       }},
      {FK_PATH,
       [](void* w, int f) {
         alignas(8) unsigned char path[32];
         // The check reads the characters through heapText, so another path used here must also be
         // too long to be kept inside the value, as these 36 characters are.
         WStringInitChar(path, "pictures/a rather long file name.png");
         FieldSetPath(w, path, f);
         WStringCleanUpValue(path);
       },
       [](void* w, int f) {
         alignas(8) unsigned char path[32];
         // The getter builds the string in uninitialised bytes, and the caller has to clean it up
         // afterwards.
         FieldGetPath(w, path, f);
         const auto* wide = reinterpret_cast<const NrWString*>(path);
         // The engine's own path form.
         EXPECT_EQ(std::u16string(wide->text.heapText, static_cast<size_t>(wide->length)),
                   u"pictures\\a rather long file name.png");
         WStringCleanUpValue(path);
       }},
      {FK_POINT,
       [](void* w, int f) {
         const TPoint point(3, -4);
         FieldSetPoint(w, &point, f);
       },
       [](void* w, int f) {
         TPoint read;
         FieldGetPoint(w, &read, f);
         EXPECT_EQ(read.x, 3);
         EXPECT_EQ(read.y, -4);
       }},
      {FK_RECT,
       [](void* w, int f) {
         const TRect rect(1, 2, 30, 40);
         FieldSetRect(w, &rect, f);
       },
       [](void* w, int f) {
         TRect read;
         FieldGetRect(w, &read, f);
         EXPECT_EQ(read.width, 30);
         EXPECT_EQ(read.height, 40);
       }},
      {FK_INTLIST,
       [this](void* w, int f) {
         void* a = ArrayOf<int32_t>("int[]", {5, -6, 7});
         FieldSetInts(w, a, f);
         // The array is released right after the write, before the check reads the field, so the
         // field has to hold its own copy of the numbers.
         ReleaseStrongRef(a);
       },
       [](void* w, int f) {
         void* a = FieldGetInts(w, f);
         // A failed ASSERT leaves only this lambda; the test itself goes on with the notification
         // count and the next kind.
         ASSERT_EQ(ScriptArrayLength(a), 3);
         // Offsets are in bytes: 4 is the second int, -6.
         EXPECT_EQ(LoadAt<int32_t>(ScriptArrayElements(a), 4), -6);
         ReleaseStrongRef(a);
       }},
      {FK_FLOATLIST,
       [this](void* w, int f) {
         void* a = ArrayOf<float>("float[]", {0.5f});
         FieldSetFloats(w, a, f);
         ReleaseStrongRef(a);
       },
       [](void* w, int f) {
         void* a = FieldGetFloats(w, f);
         ASSERT_EQ(ScriptArrayLength(a), 1);
         EXPECT_EQ(LoadAt<float>(ScriptArrayElements(a), 0), 0.5f);
         ReleaseStrongRef(a);
       }},
      {FK_POINTLIST,
       [this](void* w, int f) {
         void* a = ArrayOf<TPoint>("point[]", {TPoint(1, 2), TPoint(3, 4)});
         FieldSetPoints(w, a, f);
         ReleaseStrongRef(a);
       },
       [](void* w, int f) {
         void* a = FieldGetPoints(w, f);
         ASSERT_EQ(ScriptArrayLength(a), 2);
         // A point takes 8 bytes, so offset 8 is the second point, (3, 4).
         EXPECT_EQ(LoadAt<TPoint>(ScriptArrayElements(a), 8).y, 4);
         ReleaseStrongRef(a);
       }},
      {FK_RECTLIST,
       [this](void* w, int f) {
         void* a = ArrayOf<TRect>("rect[]", {TRect(1, 2, 3, 4)});
         FieldSetRects(w, a, f);
         ReleaseStrongRef(a);
       },
       [](void* w, int f) {
         void* a = FieldGetRects(w, f);
         ASSERT_EQ(ScriptArrayLength(a), 1);
         EXPECT_EQ(LoadAt<TRect>(ScriptArrayElements(a), 0).height, 4);
         ReleaseStrongRef(a);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.kind);
    int field = -1;
    TCorObjRef owner = ObjectWithKind(c.kind, field);
    ASSERT_GE(field, 0);
    TChangeCounter heard;
    // The counter is attached once the object exists, so its creation is not counted. It lives
    // only for this round of the loop and must be detached before it goes out of scope.
    owner.AttachRuntimeObject(&heard, false);
    void* target = GetCorObjWrapper(owner);
    c.write(target, field);
    c.check(target, field);
    // Counting comes after the check, so a getter that notified would raise the number to 2.
    // Changes to other fields are left out of the count.
    EXPECT_EQ(std::count(heard.fields.begin(), heard.fields.end(), field), 1);
    owner.DetachRuntimeObject(&heard);
    ReleaseStrongRef(target);
  }
}

TEST_F(TFieldAccessTest, StringAndPathListsAreStringArrays) {
  for (int kind : {FK_STRINGLIST, FK_PATHLIST}) {
    SCOPED_TRACE(kind);
    int field = -1;
    const TCorObjRef owner = ObjectWithKind(kind, field);
    ASSERT_GE(field, 0);
    void* target = GetCorObjWrapper(owner);
    void* array = NewScriptArray("string[]", kScriptStringSize, 2, TArrayElements::Strings);
    StringInitChar(ScriptArrayElements(array), "pictures/hall.png");
    StringInitChar(ScriptArrayElements(array) + kScriptStringSize, "a longer text than sixteen bytes");
    FieldSetStrings(target, array, field);
    void* read = FieldGetStrings(target, field);
    ASSERT_EQ(ScriptArrayLength(read), 2);
    // Both kinds give the forward slash back as it was written, whereas FieldGetPath on a single
    // path returns backslashes.
    EXPECT_EQ(ScriptStringView(ScriptArrayElements(read)), "pictures/hall.png");
    EXPECT_EQ(ScriptStringView(ScriptArrayElements(read) + kScriptStringSize), "a longer text than sixteen bytes");
    for (void* a : {array, read, target}) ReleaseStrongRef(a);
  }
}

// A sprite made the way a script's sprite value is: the engine's TSprite.
TSprite MakeSprite(const char16_t* path, TPoint position, int pause, bool mirrored) {
  // The braces matter: with round brackets this line would declare a function that takes a WString
  // parameter named path.
  TSprite sprite{WString(path)};
  sprite.SetPosition(position);
  sprite.SetPause(pause);
  sprite.SetMirrored(mirrored);
  return sprite;
}

TTextEntry MakeText(const char* text, const char* sound, int language) {
  TTextEntry entry;
  entry.text.AssignCStr(text);
  entry.soundFile.AssignCStr(sound);
  entry.languageId = language;
  return entry;
}

// A sprite field reads into the caller's storage as a sprite value and
// takes one back: path, position, pause and the mirror flag travel; a write
// notifies once.
TEST_F(TFieldAccessTest, SpriteFieldsTravelAsSpriteValues) {
  int field = -1;
  TCorObjRef owner = ObjectWithKind(FK_SPRITE, field);
  ASSERT_GE(field, 0);
  TChangeCounter heard;
  owner.AttachRuntimeObject(&heard, false);
  void* target = GetCorObjWrapper(owner);

  const TSprite written = MakeSprite(u"pictures\\hall.png", TPoint(12, -7), 3, true);
  FieldSetSprite(target, &written, field);
  EXPECT_EQ(std::count(heard.fields.begin(), heard.fields.end(), field), 1);
  // Reading through the engine object checks the setter on its own; the getter is tried separately
  // below.
  const TSprite stored = owner.GetSprite(field);
  EXPECT_EQ(stored.GetPath(), written.GetPath());
  EXPECT_EQ(stored.GetPosition(), TPoint(12, -7));
  EXPECT_EQ(stored.GetPause(), 3);
  EXPECT_TRUE(stored.IsMirrored());

  // The getter constructs a TSprite in these raw bytes, so they need its size and alignment.
  // std::launder gives a valid pointer to the object built there.
  alignas(TSprite) unsigned char storage[sizeof(TSprite)];
  FieldGetSprite(target, storage, field);
  TSprite* read = std::launder(reinterpret_cast<TSprite*>(storage));
  EXPECT_TRUE(read->Equals(written));
  EXPECT_EQ(read->GetPathBuffer().CStr(), std::string("pictures\\hall.png"));
  EXPECT_EQ(read->GetPosition(), TPoint(12, -7));
  EXPECT_EQ(read->GetPause(), 3);
  // The same value written back leaves the field as it was.
  FieldSetSprite(target, read, field);
  EXPECT_TRUE(owner.GetSprite(field).Equals(written));
  // Nothing else ends the sprite, as the storage is a plain byte array, so its destructor is
  // called by hand, after the last use of read.
  read->~TSprite();
  owner.DetachRuntimeObject(&heard);
  ReleaseStrongRef(target);
}

// Sprite and text lists read as arrays of sprite and text values in the
// field's order, and an array written replaces the list.
TEST_F(TFieldAccessTest, SpriteAndTextListsAreArraysOfValues) {
  int sprites = -1;
  TCorObjRef spriteOwner = ObjectWithKind(FK_SPRITELIST, sprites);
  ASSERT_GE(sprites, 0);
  void* spriteTarget = GetCorObjWrapper(spriteOwner);
  // The list is written through the engine and read through the script accessor, so the getter is
  // tested without help from the setter.
  spriteOwner.SetSprites(sprites, {MakeSprite(u"walk\\1.png", TPoint(1, 2), -1, false),
                                   MakeSprite(u"walk\\2.png", TPoint(3, 4), 5, true)});
  void* frames = FieldGetSprites(spriteTarget, sprites);
  ASSERT_EQ(ScriptArrayLength(frames), 2);
  // The sprites lie next to each other in the array's memory, so it can be indexed like a C++
  // array. The pointer is good only while frames is held.
  const auto* first = reinterpret_cast<const TSprite*>(ScriptArrayElements(frames));
  EXPECT_EQ(first[0].GetPathBuffer().CStr(), std::string("walk\\1.png"));
  EXPECT_EQ(first[0].GetPosition(), TPoint(1, 2));
  EXPECT_EQ(first[1].GetPathBuffer().CStr(), std::string("walk\\2.png"));
  EXPECT_EQ(first[1].GetPause(), 5);
  EXPECT_TRUE(first[1].IsMirrored());

  // Three frames written: the list is those three, in order.
  void* three = NewScriptArray("sprite[]", sizeof(TSprite), 3, TArrayElements::Sprites);
  for (int i = 0; i < 3; ++i) {
    // The letters count up from a, giving run\a.png, run\b.png and run\c.png, each with its index
    // as position and pause. A wrong order would therefore show in stored[2].
    const std::u16string path = u"run\\" + std::u16string(1, char16_t(u'a' + i)) + u".png";
    // Each sprite is copy-constructed in its place in the array, since a TSprite is an object with
    // a path of its own and not a plain value to be stored.
    new (ScriptArrayElements(three) + sizeof(TSprite) * size_t(i)) TSprite(MakeSprite(path.c_str(), TPoint(i, i), i, false));
  }
  FieldSetSprites(spriteTarget, three, sprites);
  std::vector<TSprite> stored;
  spriteOwner.GetSprites(sprites, stored);
  // Three, not five: the write replaced the two earlier frames instead of adding to them.
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[2].GetPathBuffer().CStr(), std::string("run\\c.png"));
  EXPECT_EQ(stored[2].GetPosition(), TPoint(2, 2));
  EXPECT_EQ(ScriptArrayLength(three), 3) << "the array is left as it was";

  int texts = -1;
  TCorObjRef textOwner = ObjectWithKind(FK_TEXTLIST, texts);
  ASSERT_GE(texts, 0);
  void* textTarget = GetCorObjWrapper(textOwner);
  textOwner.SetTexts(texts, {MakeText("Guten Tag", "speech\\de\\1.ogg", 7), MakeText("Good day", "", 3)});
  void* lines = FieldGetTexts(textTarget, texts);
  ASSERT_EQ(ScriptArrayLength(lines), 2);
  const auto* line = reinterpret_cast<const TTextEntry*>(ScriptArrayElements(lines));
  EXPECT_EQ(line[0].text.CStr(), std::string("Guten Tag"));
  EXPECT_EQ(line[0].soundFile.CStr(), std::string("speech\\de\\1.ogg"));
  EXPECT_EQ(line[0].languageId, 7);
  EXPECT_EQ(line[1].text.CStr(), std::string("Good day"));
  EXPECT_EQ(line[1].languageId, 3);
  // The first line alone written back.
  void* one = NewScriptArray("text[]", sizeof(TTextEntry), 1, TArrayElements::Texts);
  // The source line still lies inside lines, so that array must stay alive until this copy is
  // made.
  new (ScriptArrayElements(one)) TTextEntry(line[0]);
  FieldSetTexts(textTarget, one, texts);
  std::vector<TTextEntry> kept;
  ASSERT_EQ(textOwner.CopyTexts(texts, kept), 1);
  EXPECT_EQ(kept[0].text.CStr(), std::string("Guten Tag"));
  EXPECT_EQ(kept[0].languageId, 7);

  // The arrays are released only here because first and line point into frames and lines.
  for (void* a : {frames, three, lines, one, spriteTarget, textTarget}) ReleaseStrongRef(a);
}

TEST_F(TFieldAccessTest, BoolListsOfThirtyThreeRoundTripAsFourByteElements) {
  int field = -1;
  TCorObjRef owner = ObjectWithKind(FK_BOOLLIST, field);
  ASSERT_GE(field, 0);
  // One more than a 32-bit word holds, so the list does not fit a single word of bits. Every third
  // bit is set, from 0 up to 30.
  std::vector<bool> bits(33);
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = i % 3 == 0;
  owner.SetBools(field, bits);
  void* target = GetCorObjWrapper(owner);
  void* read = FieldGetBools(target, field);
  ASSERT_EQ(ScriptArrayLength(read), 33);
  for (size_t i = 0; i < bits.size(); ++i) {
    // Each bool becomes a 32-bit 0 or 1 at byte 4 * i, so the last of the 33 starts at byte 128.
    EXPECT_EQ(LoadAt<int32_t>(ScriptArrayElements(read), 4 * i), bits[i] ? 1 : 0) << i;
  }
  FieldSetBools(target, read, field);
  std::vector<bool> back;
  owner.GetBools(field, back);
  EXPECT_EQ(back, bits);
  ReleaseStrongRef(read);
  ReleaseStrongRef(target);
}

TEST_F(TFieldAccessTest, EmptyReferencesGiveDefaultsAndIgnoreWrites) {
  void* empty = GetCorObjWrapper(TCorObjRef());
  // No accessor looks at the field of an empty reference.
  const int i = 1, ints = 2, link = 3, links = SchemaId::GameSceneLinks;
  // The defaults differ by type: an int reads as -1, a bool and a float as 0.
  EXPECT_EQ(FieldGetInt(empty, i), -1);
  EXPECT_EQ(FieldGetBool(empty, i), 0);
  EXPECT_EQ(FieldGetFloat(empty, i), 0.0f);
  FieldSetInt(empty, 5, i);
  // List getters return an empty array, not null, so a script can ask for the length without a
  // check. The array is a new object that has to be released like any other.
  void* list = FieldGetInts(empty, ints);
  EXPECT_EQ(ScriptArrayLength(list), 0);
  void* target = FieldGetLink(empty, link);
  EXPECT_EQ(CorObjId(target), -1);
  void* linked = FieldGetLinks(empty, links);
  EXPECT_EQ(CorLinksLen(linked), 0);
  // The empty sprite: no path, at (0, 0), pause -1; no sprites, no texts.
  alignas(TSprite) unsigned char storage[sizeof(TSprite)];
  // Even with nothing to read, the getter builds a sprite in the storage, so the destructor call
  // below is still due.
  FieldGetSprite(empty, storage, i);
  TSprite* sprite = std::launder(reinterpret_cast<TSprite*>(storage));
  EXPECT_TRUE(sprite->IsEmpty());
  EXPECT_EQ(sprite->GetPosition(), TPoint(0, 0));
  EXPECT_EQ(sprite->GetPause(), -1);
  FieldSetSprite(empty, sprite, i);
  sprite->~TSprite();
  void* sprites = FieldGetSprites(empty, ints);
  void* texts = FieldGetTexts(empty, ints);
  EXPECT_EQ(ScriptArrayLength(sprites), 0);
  EXPECT_EQ(ScriptArrayLength(texts), 0);
  // Writing through an empty reference has no target to inspect afterwards; what counts is that
  // the call returns without a failure.
  FieldSetTexts(empty, texts, ints);
  for (void* w : {list, target, linked, sprites, texts, empty}) ReleaseStrongRef(w);
}

TEST_F(TFieldAccessTest, LinksReadAsWrappersAndNullClearsThem) {
  int link = -1;
  const TCorObjRef owner = ObjectWithKind(FK_LINK, link);
  ASSERT_GE(link, 0);
  void* holder = GetCorObjWrapper(owner);
  void* none = FieldGetLink(holder, link);
  ASSERT_NE(none, nullptr);  // an empty-reference wrapper, not null
  EXPECT_EQ(CorObjId(none), -1);
  // The new object should belong to the table the link points to. When the field names none, the
  // result is negative and a scene is used instead.
  const int targetTable = owner.GetLinkTable(link);
  const TCorObjRef linked = game.CreateObject(targetTable >= 0 ? targetTable : SchemaTable::Scenes,
                                              game.GetGameObjectRef(), -1, false);
  void* linkedWrapper = GetCorObjWrapper(linked);
  FieldSetLink(holder, linkedWrapper, link);
  void* read = FieldGetLink(holder, link);
  // Reading the link gives the very same wrapper, because an object keeps one cached wrapper. Each
  // call that returned it added a reference, so the release list names it twice, as read and as
  // linkedWrapper.
  EXPECT_EQ(read, linkedWrapper);
  // For a single link null is a valid value that empties the field, while FieldSetLinks treats a
  // null list as a failure.
  FieldSetLink(holder, nullptr, link);
  EXPECT_TRUE(owner.GetLink(link).IsEmpty());
  for (void* w : {read, linkedWrapper, none, holder}) ReleaseStrongRef(w);
}

TEST_F(TFieldAccessTest, LinkListsAreLiveViewsAndRefuseNull) {
  void* gameWrapper = GetCorObjWrapper(game.GetGameObjectRef());  // table -1 works like any other
  const int field = SchemaId::GameSceneLinks;
  void* first = FieldGetLinks(gameWrapper, field);
  void* second = FieldGetLinks(gameWrapper, field);
  // Each read makes a new list object, although both stand for the same field.
  EXPECT_NE(first, second);
  // The game may already have scenes, so the test compares against this number instead of a fixed
  // one.
  const int before = CorLinksLen(first);
  TCorObjRef loose = game.CreateObject(SchemaTable::Scenes, game.GetGameObjectRef(), -1, false);
  void* item = GetCorObjWrapper(loose);
  CorLinksAdd(second, item);
  void* third = FieldGetLinks(gameWrapper, field);
  // The add went through second, yet a fresh read of the field sees it, so the list wrote to the
  // object and not just to itself.
  EXPECT_EQ(CorLinksLen(third), before + 1);

  // Null is a failure, and the field keeps its targets.
  EXPECT_FALSE(RunScriptGuarded([&] { FieldSetLinks(gameWrapper, nullptr, field); }));
  EXPECT_TRUE(LoggedLine("fail: links is null"));
  std::vector<TCorObjRef> after;
  game.GetGameObjectRef().GetSortedLinks(field, after);
  EXPECT_EQ(static_cast<int>(after.size()), before + 1);
  // A list written back replaces the field.
  void* free = CorLinksFromArray(nullptr);
  // A null array gives an empty list tied to no field, so this add changes only the list; the
  // field changes with the FieldSetLinks call that follows.
  CorLinksAdd(free, item);
  FieldSetLinks(gameWrapper, free, field);
  // The vector still holds the targets of the previous read, so it is emptied before being filled
  // again.
  after.clear();
  game.GetGameObjectRef().GetSortedLinks(field, after);
  // The field held before + 1 targets and now holds one, so the write replaces the links and does
  // not merge them.
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(after[0].Equals(loose));
  for (void* w : {first, second, third, item, free, gameWrapper}) ReleaseStrongRef(w);
}

TEST(FieldAccessors, EveryKindWithAPropertyHasBoth) {
  for (int kind = 0; kind < kFieldKindCount; ++kind) {
    const TFieldAccessors accessors = FieldAccessorsOf(kind);
    // These two kind numbers have no property, so both accessors must be null for them. For the
    // rest both must be present; a kind with only a getter or only a setter fails here.
    const bool none = kind == FK_NONE_5 || kind == FK_NONE_19;
    EXPECT_EQ(accessors.getter == nullptr, none) << kind;
    EXPECT_EQ(accessors.setter == nullptr, none) << kind;
  }
}

}  // namespace
