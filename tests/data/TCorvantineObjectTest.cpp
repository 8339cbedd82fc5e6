// Tests of TCorvantineObject: the packed layout, the lifetime under
// handles, the header, listeners, storage, copies and writing.
#include "data/TCorvantineObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

#include "TestRegistry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/TTableStructure.h"
#include "data/TXMLWriter.h"
#include "data/hooks/LuaHooks.h"
#include "data/hooks/ScriptHooks.h"
#include "support/LogCapture.h"
#include "support/ScopedHooks.h"

using namespace testreg;

namespace {

// Records every notification it gets.
class TRecorder : public TEventHandlerInterface {
 public:
  // What one notification carried. The linked pointer depends on how the recorder was attached:
  // for a plain value change a script listener gets the changed object, another listener gets
  // null.
  struct TCall {
    int fieldId;
    TCorvantineObject* linked;
  };
  // The call is recorded before onCall runs, so it is counted even when the callback detaches this
  // recorder or removes the object.
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override {
    calls.push_back({fieldId, linked});
    if (onCall) onCall();
  }
  std::vector<TCall> calls;
  // Lets a test act in the middle of a notification walk; left empty, the recorder just records.
  std::function<void()> onCall;
};

// Counts what the object model asks of the script runtime and the Lua host.
class TCountingHooks : public TScriptHooks, public TLuaHooks {
 public:
  void IncRef(void* object) override { ++counts[object]; }
  void DecRef(void* object) override { --counts[object]; }
  void IncRefListener(TEventHandlerInterface* listener) override { ++counts[listener]; }
  void DecRefListener(TEventHandlerInterface* listener) override { --counts[listener]; }
  // Stands in for the guard around script code. With failNext set it reports one failure without
  // running fn and clears the flag, so the next notification goes through again.
  bool RunGuarded(void (*fn)(void*), void* context) override {
    ++guarded;
    if (failNext) {
      failNext = false;
      return false;  // as if the script failed and came back through the guard
    }
    fn(context);
    return true;
  }
  // Keeps the key along with the reference, so a test can check that an object still names its own
  // key while it is being destroyed.
  void ReleaseLuaRef(const TObjectKey& key, int ref) override { released.push_back({key, ref}); }
  // The balance per address, shared by script objects and listeners: 0 means that what was taken
  // was given back, while no entry at all means that no reference was ever asked for.
  std::map<void*, int> counts;
  int guarded = 0;
  bool failNext = false;
  std::vector<std::pair<TObjectKey, int>> released;
};

// Puts one set of counting hooks in place of both the script and the Lua hooks. The member order
// matters: hooks is built first and destroyed last, so it outlives the two members that refer to
// it. A test declares this before its registry, because objects that go with the registry still
// call the hooks.
class TInstalledHooks {
 public:
  TCountingHooks hooks;
  TScopedHooks scriptHooks{&InstallScriptHooks, &hooks};
  TScopedHooks luaHooks{&InstallLuaHooks, &hooks};
};

}  // namespace

// Builds a table structure by hand, without a registry, to look at the bare layout. The bool takes
// one byte, so the int starts at offset 1 and the float at 1 + 4 = 5. Nothing is padded, so code
// that reads a field must not expect its address to be aligned.
TEST(TCorvantineObjectLayout, FieldsArePackedAfterTheHeaderAndStartWithTheirDefaults) {
  TFieldIdMap map;
  map.Allocate(929);
  TTableStructure structure(nullptr, 104, 1, -1, -1);
  structure.SetIdMap(&map);
  structure.Reset(203, 203);
  structure.AddField(TFieldDescriptor(700, FK_BOOL, -1, -1));
  structure.AddField(TFieldDescriptor(701, FK_INT, -1, -1));
  structure.AddField(TFieldDescriptor(702, FK_FLOAT, -1, -1));
  TCorvantineObject* object = TCorvantineObject::Create(0, 0, 1, nullptr, &structure);
  EXPECT_EQ(object->FieldStorage(*structure.FindField(701)) - object->FieldStorage(*structure.FindField(700)), 1);
  EXPECT_EQ(object->FieldStorage(*structure.FindField(702)) - object->FieldStorage(*structure.FindField(700)), 5);
  EXPECT_FALSE(object->GetBool(700));
  EXPECT_EQ(object->GetInt(701), -1);
  // A fresh float field holds -1, while a null handle answers 0 for a float; the two defaults are
  // not interchangeable.
  EXPECT_EQ(object->GetFloat(702), -1.0f);
  EXPECT_EQ(object->GetRefCount(), 1);
  object->Release();
}

// The object is created directly and not through the registry's New, so no table holds it and its
// single count belongs to the test. After the last Release the pointer must not be used.
TEST(TCorvantineObjectLifetime, ReleaseDestroysExactlyAtTheLastCount) {
  TTestRegistry registry;
  TCorvantineObject* object = TCorvantineObject::Create(7, 0, kScenes, &registry, registry.GetTableStructure(kScenes));
  object->SetString(kString, u"owned text");  // heap memory that must be freed with the object
  object->AddRef();
  EXPECT_EQ(object->GetRefCount(), 2);
  object->Release();
  EXPECT_EQ(object->GetRefCount(), 1);
  object->Release();  // the sanitizer build reports a leak or a double free here
}

TEST(TCorvantineObjectLifetime, RemovedObjectStaysReadableAsEmptyWhileAHandleHoldsIt) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  scene->SetInt(kInt, 5);
  scene->SetStringBuffer(kString, TUtf8Buffer("text"));
  scene->SetName(TUtf8Buffer("Kitchen"));
  TCorObjRef handle(scene);
  scene->AddRef();  // the reference that Remove consumes
  // The count is 3 here: the table's, the handle's and the one just added. Leaving the table drops
  // one and the Release flag drops another, so 1 remains for the handle. Without the AddRef above,
  // the handle's own count would be used up.
  scene->Remove(TRemoveFlags::FromTable | TRemoveFlags::Release);
  EXPECT_TRUE(scene->IsEmpty());
  EXPECT_TRUE(scene->GetKey().IsEmpty());
  EXPECT_EQ(handle.GetInt(kInt), -1);
  EXPECT_EQ(handle.GetStringW(kString), u"");
  // The name survives the removal, unlike the field values and the key, so a removed object can
  // still be named.
  EXPECT_EQ(std::string(handle.GetNameBuffer().CStr()), "Kitchen");
  EXPECT_EQ(handle.Get()->GetRefCount(), 1);
  EXPECT_EQ(registry.Table(kScenes).GetObjectCount(), 0);
}

// The handles are declared outside the block, so they are destroyed after the registry. The
// registry's end must leave the objects they hold empty, with no need of the registry any more.
// The link and the text are set so that this teardown has a back-link and heap memory to deal
// with.
TEST(TCorvantineObjectLifetime, HandlesMayOutliveTheirRegistry) {
  TCorObjRef scene;
  TCorObjRef thing;
  {
    TTestRegistry registry;
    scene.Assign(registry.New(kScenes));
    thing.Assign(registry.New(kThings, scene.Get(), kSceneThings));
    scene.SetLink(kFavourite, thing, false);
    scene.SetString(kString, u"still owned");
  }
  EXPECT_TRUE(scene.IsEmpty());
  EXPECT_TRUE(thing.IsEmpty());
  EXPECT_EQ(scene.GetInt(kInt), -1);
}

TEST(TCorvantineObjectLifetime, DestructionHandsBackLuaAndScriptReferences) {
  TInstalledHooks installed;
  int wrapper = 0;
  TObjectKey key;
  {
    TTestRegistry registry;
    TCorvantineObject* scene = registry.New(kScenes);
    // Kept now, because the object is gone by the time the hook's record is compared with it.
    key = scene->GetKey();
    scene->SetLuaRef(17);
    scene->SetScriptWrapper(TScriptRef::Adopt(&wrapper));
    // Set by hand for the reference that the wrapper arrives with. The object has to give it back
    // when it is destroyed, which brings the balance to 0.
    installed.hooks.counts[&wrapper] = 1;
    TRecorder behaviour;
    TRecorder plain;
    scene->AttachRuntimeObject(&behaviour, true);
    scene->AttachRuntimeObject(&plain, false);
    EXPECT_EQ(installed.hooks.counts[&behaviour], 1);
    TCorObjRef handle(scene);
    // These are the object's only two counts, so it is destroyed on this line, while both
    // recorders are still alive and attached.
    handle.RemoveObject();  // the table's count goes, the handle's count goes
    // A behaviour still attached when its object goes gets its reference back.
    EXPECT_EQ(installed.hooks.counts[&behaviour], 0);
    // Asks count() and not the index operator, which would insert an entry. This shows that the
    // plain listener never had a script reference, not just that its balance is 0.
    EXPECT_EQ(installed.hooks.counts.count(&plain), 0u);
  }
  ASSERT_EQ(installed.hooks.released.size(), 1u);
  EXPECT_EQ(installed.hooks.released[0].first, key);
  EXPECT_EQ(installed.hooks.released[0].second, 17);
  EXPECT_EQ(installed.hooks.counts[&wrapper], 0);
}

TEST(TCorvantineObjectHeader, NamesLastModifiedAndFlags) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  EXPECT_EQ(std::string(scene->GetNameBuffer().CStr()), "Unnamed");
  EXPECT_EQ(scene->GetLastModified(), -1);
  // The stamp has 24 bits and a sign. 0x800005 has the top bit of those set, so it reads back as
  // 8388613 - 16777216 = -8388603.
  scene->SetLastModified(0x800005);
  EXPECT_EQ(scene->GetLastModified(), 0x800005 - (1 << 24));
  // Bits above the 24 are cut off: what is left of the sum is 0x7FFFFF, the largest stamp that can
  // be kept.
  scene->SetLastModified(0x7FFFFF + 0x1000000);
  EXPECT_EQ(scene->GetLastModified(), 0x7FFFFF);
  EXPECT_FALSE(scene->IsTemporary());
  scene->SetTemporary(true);
  EXPECT_TRUE(scene->IsTemporary());
  EXPECT_EQ(scene->GetLastModified(), 0x7FFFFF);  // the flags share the word without touching the stamp
  scene->SetTemporary(false);
  EXPECT_FALSE(scene->IsTemporary());

  // Creating and changing the scene may have marked the registry, so the mark is cleared first.
  // Then setting the name it already has must return false and leave the mark alone, while a new
  // name sets it.
  registry.SetModified(false);
  EXPECT_FALSE(scene->SetName(TUtf8Buffer("Unnamed")));
  EXPECT_FALSE(registry.IsModified());
  EXPECT_TRUE(scene->SetName(TUtf8Buffer("Hall")));
  EXPECT_TRUE(registry.IsModified());
  EXPECT_TRUE(scene->IsChanged());

  TCorObjRef removed(registry.GetEmptyObject());
  // The registry's placeholder for "no object" is shared, so it refuses a name and ignores a
  // stamp. Otherwise one stray write would show through everywhere the placeholder is used.
  EXPECT_FALSE(registry.GetEmptyObject()->SetName(TUtf8Buffer("x")));
  registry.GetEmptyObject()->SetLastModified(3);
  EXPECT_EQ(registry.GetEmptyObject()->GetLastModified(), -1);
}

TEST(TCorvantineObjectHeader, ObjectsMadeWhileBackLinksAreOffHaveNoName) {
  TTestRegistry registry;
  // The switch is static and not part of this registry, so it has to be set back right after the
  // object is made, or later tests would run with it on. An object made meanwhile has no name
  // buffer at all, not the usual "Unnamed".
  TCorvantine::SetBackLinksOff(true);
  TCorvantineObject* scene = registry.New(kScenes);
  TCorvantine::SetBackLinksOff(false);
  EXPECT_FALSE(scene->GetNameBuffer().IsSet());
}

// The number is how many parents may be put before the name, outermost first. The part with 2
// gives scene, holder, part; with 0 its own name alone. The holder also has two parents, but the
// second is the game object, which is left out.
TEST(TCorvantineObjectHeader, NameWithParentsStopsAtTheGameObject) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes, registry.GetGameObject(), kGameScenes);
  TCorvantineObject* holder = registry.New(kThings, scene, kSceneThings);
  TCorvantineObject* part = registry.New(kThings, holder, kThingParts);
  scene->SetName(TUtf8Buffer("C"));
  holder->SetName(TUtf8Buffer("H"));
  part->SetName(TUtf8Buffer("D"));
  EXPECT_EQ(part->GetNameWithParents(2), u"C: H: D");
  EXPECT_EQ(part->GetNameWithParents(0), u"D");
  EXPECT_EQ(holder->GetNameWithParents(2), u"C: H");  // the game object (table -1) is not named
}

// Objects are compared by key, which is id and table together. A removed object has the empty key,
// so two removed ones count as equal whatever they were before, and equal to the empty placeholder
// too.
TEST(TCorvantineObjectHeader, EqualsComparesKeysAndPlaceholders) {
  TTestRegistry registry;
  TCorvantineObject* a = registry.New(kScenes);
  TCorvantineObject* b = registry.New(kScenes);
  TCorvantineObject* thing = registry.New(kThings);
  EXPECT_TRUE(a->Equals(*a));
  EXPECT_FALSE(a->Equals(*b));
  EXPECT_FALSE(a->Equals(*thing));  // ids 0 and 0 in different tables
  EXPECT_TRUE(registry.GetAnyObject()->Equals(*registry.GetAnyObject()));
  EXPECT_FALSE(registry.GetAnyObject()->Equals(*registry.GetEmptyObject()));
  // The handles keep both objects alive after the removal, so that they can still be compared. The
  // AddRef calls pay for the count that the Release flag takes.
  TCorObjRef ra(a), rb(b);
  a->AddRef();
  a->Remove(TRemoveFlags::FromTable | TRemoveFlags::Release);
  b->AddRef();
  b->Remove(TRemoveFlags::FromTable | TRemoveFlags::Release);
  EXPECT_TRUE(ra.Get()->Equals(*rb.Get()));  // two removed objects
  EXPECT_TRUE(ra.Get()->Equals(*registry.GetEmptyObject()));
}

TEST(TCorvantineObjectListeners, AttachingTwiceKeepsOneEntryAtTheEndWithTheSecondFlag) {
  TInstalledHooks installed;
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TRecorder a, b;
  scene->AttachRuntimeObject(&a, true);
  scene->AttachRuntimeObject(&b, false);
  // Attaching a again drops its first entry and appends a new one: the list goes from a, b to b,
  // a, and the new flag replaces the old one.
  scene->AttachRuntimeObject(&a, false);
  ASSERT_EQ(scene->GetListeners().size(), 2u);
  EXPECT_EQ(scene->GetListeners()[0].listener, &b);
  EXPECT_EQ(scene->GetListeners()[1].listener, &a);
  EXPECT_FALSE(scene->GetListeners()[1].scriptListener);
  EXPECT_EQ(installed.hooks.counts[static_cast<TEventHandlerInterface*>(&a)], 0);  // its script reference was given back
  scene->AttachRuntimeObject(&a, true);
  EXPECT_EQ(installed.hooks.counts[static_cast<TEventHandlerInterface*>(&a)], 1);
  scene->DetachRuntimeObject(&a);
  EXPECT_EQ(installed.hooks.counts[static_cast<TEventHandlerInterface*>(&a)], 0);
  scene->DetachRuntimeObject(&a);  // not attached: ignored
  EXPECT_EQ(scene->GetListeners().size(), 1u);
}

// Only listeners attached as script listeners run through the guard. When the guard reports a
// failure, the walk goes on to the next listener, so one broken script does not keep the others
// from hearing of the change.
TEST(TCorvantineObjectListeners, ScriptListenersGetTheObjectInsideTheGuardAndAFailureDoesNotStopTheWalk) {
  TInstalledHooks installed;
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TRecorder script, plain;
  scene->AttachRuntimeObject(&script, true);
  scene->AttachRuntimeObject(&plain, false);
  installed.hooks.failNext = true;
  // One notification fails in the guard: the script recorder gets nothing, the plain one gets its
  // call, and the guard was entered once, not twice.
  scene->SetInt(kInt, 4);
  EXPECT_EQ(installed.hooks.guarded, 1);
  EXPECT_TRUE(script.calls.empty());
  ASSERT_EQ(plain.calls.size(), 1u);
  scene->SetInt(kInt, 5);
  ASSERT_EQ(script.calls.size(), 1u);
  EXPECT_EQ(script.calls[0].linked, scene);
  EXPECT_EQ(plain.calls[1].linked, nullptr);
  scene->DetachRuntimeObject(&script);
}

// The list starts as first, second, third. The first call turns it into third, second, while the
// walk is still going on. The walk has to tell the old entry of second from the new one, though
// both hold the same pointer, and must still reach third after the list has shifted.
TEST(TCorvantineObjectListeners, AListenerThatDetachesDuringTheWalkIsNotCalledAgain) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TRecorder first, second, third;
  first.onCall = [&] {
    scene->DetachRuntimeObject(&first);
    scene->DetachRuntimeObject(&second);
    scene->AttachRuntimeObject(&second, false);  // attached anew: not part of this walk
  };
  scene->AttachRuntimeObject(&first, false);
  scene->AttachRuntimeObject(&second, false);
  scene->AttachRuntimeObject(&third, false);
  scene->SetInt(kInt, 1);
  EXPECT_EQ(first.calls.size(), 1u);
  EXPECT_EQ(second.calls.size(), 0u);
  EXPECT_EQ(third.calls.size(), 1u);
  // Now the new entry of second takes part, and first, which detached itself, stays at one call.
  scene->SetInt(kInt, 2);
  EXPECT_EQ(first.calls.size(), 1u);
  EXPECT_EQ(second.calls.size(), 1u);
}

TEST(TCorvantineObjectListeners, AListenerMayRemoveTheObjectItIsToldAbout) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  TRecorder listener;
  // The table's count is the only lasting one, and the temporary handle gives its own back at
  // once. The setter therefore has to keep the object alive until it returns. The scene pointer
  // must not be used after the SetInt below.
  listener.onCall = [&] { registry.RemoveObjectRef(TCorObjRef(scene)); };
  scene->AttachRuntimeObject(&listener, false);
  EXPECT_TRUE(scene->SetInt(kInt, 3));  // the object goes during the walk; the sanitizer build checks the rest
  EXPECT_EQ(registry.Table(kScenes).GetObjectCount(), 0);
}

TEST(TCorvantineObjectStorage, ExtraBlockComesAndGoes) {
  TTestRegistry registry;
  // Built for file version 100, the schema still has the old field, which lives in a separate
  // block that can be freed while the object lives on.
  registry.SetupSchema(100);  // the thing's old field lives in the extra block
  const TFieldDescriptor* old = registry.GetTableStructure(kThings)->FindField(kThingOld);
  ASSERT_NE(old, nullptr);
  ASSERT_EQ(old->extra, 1);
  TCorvantineObject* thing = registry.New(kThings);
  ASSERT_NE(thing->FieldStorage(*old), nullptr);
  EXPECT_TRUE(thing->SetInt(kThingOld, 9));
  EXPECT_EQ(thing->GetInt(kThingOld), 9);
  thing->FreeExtraBlock();
  EXPECT_EQ(thing->FieldStorage(*old), nullptr);
  {
    TLogCapture log(LOG_WARNING);
    // Without the block the read gives 0, not the field's default of -1, and logs a warning; a
    // write is refused.
    EXPECT_EQ(thing->GetInt(kThingOld), 0);
    EXPECT_FALSE(thing->SetInt(kThingOld, 3));
    EXPECT_TRUE(log.Contains("TDataGroup::GetValue: empty field"));
  }
  // A new block starts with the defaults; the 9 stored before is not brought back.
  thing->CreateExtraBlock();
  EXPECT_EQ(thing->GetInt(kThingOld), -1);
}

// The schema is rebuilt for the current version before the legacy values are
// released, so the extra block must still be destroyed by the layout it was
// made with: its link list gives up its back-link and its heap memory.
TEST(TCorvantineObjectStorage, ExtraValuesFollowTheLayoutTheirBlockWasMadeWith) {
  constexpr int kOldLinks = 700;  // a link list that only files before 150 have
  constexpr int kOldCount = 701;  // an int that only files before 120 have
  // No object with this key is ever made. Back-links are kept by key, so they can be counted
  // without a target.
  const TObjectKey target(3, kThings);
  struct Case {
    const char* what;
    int rebuiltFor;       // version the schema is built for before the block goes
    bool freeExplicitly;  // FreeExtraBlock, or the object's destruction
  } cases[] = {
      {"freed after the rebuild for the current version", 203, true},
      {"destroyed after the rebuild for the current version", 203, false},
      {"freed after a rebuild for an older version", 130, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TTestRegistry registry;
    TFieldIdMap map;
    map.Allocate(929);
    TTableStructure structure(nullptr, 104, kThings, -1, -1);
    structure.SetIdMap(&map);
    // The last argument of each field is the version from which it is gone. Version 100 has both
    // fields, 130 has just the link list, and 203 has neither. The int is added first, so once it
    // is gone the list moves to a different offset.
    auto build = [&](int version) {
      structure.Reset(version, kCurrentVersion);
      structure.AddField(TFieldDescriptor(kOldCount, FK_INT, -1, 120));
      structure.AddField(TFieldDescriptor(kOldLinks, FK_LINKLIST, -1, 150));
    };
    build(100);
    // Created directly, so the test holds the only count and the Release calls below really
    // destroy the object.
    TCorvantineObject* object = TCorvantineObject::Create(500, 0, kThings, &registry, &structure);
    ASSERT_TRUE(object->SetLink(kOldLinks, target, false));
    std::vector<TBackLink> links;
    registry.GetBackLinks(target, links);
    ASSERT_EQ(links.size(), 1u);

    // The structure changes under a living object, whose extra block still has the layout of
    // version 100.
    build(c.rebuiltFor);
    if (c.rebuiltFor != kCurrentVersion) {
      // The link list now sits at another offset of the block: it is not read
      // from the old block, and a new block takes the old one's place.
      const TFieldDescriptor* moved = structure.FindField(kOldLinks);
      // In version 130 the list is still a known field, so a null storage pointer below can come
      // only from the block's outdated layout.
      ASSERT_NE(moved, nullptr);
      EXPECT_EQ(object->FieldStorage(*moved), nullptr);
      // Replacing the block also has to release the old one by its old layout: the new list is
      // empty and the back-link to the target is gone.
      object->CreateExtraBlock();
      EXPECT_EQ(object->GetListCount(kOldLinks), 0);
      links.clear();
      registry.GetBackLinks(target, links);
      EXPECT_TRUE(links.empty());
    }
    if (c.freeExplicitly) {
      object->FreeExtraBlock();
      EXPECT_FALSE(object->HasExtraBlock());
      links.clear();
      registry.GetBackLinks(target, links);
      EXPECT_TRUE(links.empty());
      object->Release();
    } else {
      // This was the last count, so from here on the registry alone is asked; the object can no
      // longer be read.
      object->Release();
      links.clear();
      registry.GetBackLinks(target, links);
      EXPECT_TRUE(links.empty());
    }
  }
}

TEST(TCorvantineObjectStorage, MemorySizeCountsHeapBytes) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  const int64_t base = scene->GetMemorySize();
  scene->SetString(kString, u"abc");
  // Three letters and the terminator make 4 bytes, one per letter, although the text was given in
  // 16-bit characters. Measuring the same object before and after cancels out its fixed size.
  EXPECT_EQ(scene->GetMemorySize(), base + 4);
}

// The scene has two kinds of links: things and hero are its children, while the favourite is a
// mere reference. A copy takes over the reference and adds a back-link for it, but not the
// children, which stay with the scene they were made under.
TEST(TCorvantineObjectCopy, CopyFromKeepsTheNameAndLeavesParentLinksOut) {
  TTestRegistry registry;
  TCorvantineObject* a = registry.New(kScenes);
  TCorvantineObject* child = registry.New(kThings, a, kSceneThings);
  TCorvantineObject* hero = registry.New(kThings, a, kSceneHero);
  TCorvantineObject* fav = registry.New(kThings);
  a->SetName(TUtf8Buffer("A"));
  a->SetInt(kInt, 11);
  a->SetSprite(kSprite, TSprite(u"pic.png"));
  a->SetLink(kFavourite, fav->GetKey(), false);
  TCorvantineObject* b = registry.New(kScenes);
  b->SetName(TUtf8Buffer("B"));
  b->CopyFrom(*a, false);
  EXPECT_EQ(std::string(b->GetNameBuffer().CStr()), "B");
  EXPECT_EQ(b->GetInt(kInt), 11);
  EXPECT_EQ(b->GetSprite(kSprite).GetPath(), u"pic.png");
  EXPECT_EQ(b->GetLinkTarget(kFavourite), fav);
  EXPECT_EQ(b->GetLinkTarget(kSceneHero), nullptr);
  EXPECT_EQ(b->GetListCount(kSceneThings), 0);
  std::vector<TBackLink> links;
  registry.GetBackLinks(fav->GetKey(), links);
  // One back-link comes from a and one from its copy.
  EXPECT_EQ(links.size(), 2u);
  b->CopyFrom(*a, true);
  EXPECT_EQ(std::string(b->GetNameBuffer().CStr()), "A");
  (void)child;
  (void)hero;
}

TEST(TCorvantineObjectWrite, HeaderAttributesThenScalarsThenElements) {
  TTestRegistry registry;
  TCorvantineObject* scene = registry.New(kScenes);
  scene->SetName(TUtf8Buffer("A&B"));
  scene->SetInt(kInt, 42);
  scene->SetInts(kIntList, {1, 2});
  // The choice of fields to write is held by the table's structure, not by the object, so it has
  // to be made before WriteXml. The reset at the end of this test works on the same selection.
  registry.GetTableStructure(kScenes)->SelectSerializedFields(TFieldSelection::SkipExtra);
  TXMLStringWriter writer;
  ASSERT_TRUE(scene->WriteXml(writer));
  const std::string xml(reinterpret_cast<const char*>(writer.GetBuffer().GetData()), writer.GetBuffer().GetLength());
  // One search for the whole run of attributes checks their order, their spacing and the escaped
  // ampersand at once.
  const size_t head = xml.find("name=\"A&amp;B\" id=\"0\" order=\"0\" lastModified=\"-1\"");
  ASSERT_NE(head, std::string::npos) << xml;
  const size_t scalar = xml.find(" InterfaceVisibility=\"42\"");  // kInt borrows the schema name of 603
  const size_t element = xml.find("<int int=\"1\"/>");
  EXPECT_LT(head, scalar) << xml;
  EXPECT_NE(element, std::string::npos) << xml;
  // This also catches a missing scalar attribute: a failed search gives the largest size_t value,
  // which cannot be less than the element's position.
  EXPECT_LT(scalar, element) << xml;
  // Reset (mode 3) empties the selected fields.
  scene->ProcessSelectedFields(TFieldAction::Reset, nullptr);
  EXPECT_EQ(scene->GetInt(kInt), -1);
  EXPECT_EQ(scene->GetListCount(kIntList), 0);
  // A reset field goes back to the default of a fresh object, here (-1, -1), and not to the (0, 0)
  // that a null handle answers.
  EXPECT_EQ(scene->GetPoint(kPoint), TPoint(-1, -1));
}
