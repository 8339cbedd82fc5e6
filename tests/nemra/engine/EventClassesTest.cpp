// The handler-list classes, Cor's members, the hook lists and the behaviour
// functions as the registration makes them, and their natives called as
// compiled code calls them: MainLoop gives a new list on every read, a
// function added twice is called twice and one "-=" takes both.

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/engine/RegistrationSteps.h"
#include "nemra/engine/TimerNatives.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "nemra/runtime/objects/ObjectsFixture.h"

namespace {

// The count outlives each test, so the fixture's constructor sets it back to zero.
int g_calls = 0;
// Plays the compiled body of a script function. It ignores the function object it is given, so
// only the number of calls matters.
void CountCall(void*) { ++g_calls; }

// Works on the process-wide tables. They are cleared before the two registration steps, so that
// each test sees just what these steps make, and again in the destructor, so that no definition
// stays for the next test.
class EventClassesTest : public TObjectsTest {
 protected:
  EventClassesTest() {
    ClearGlobalTables();
    RegisterEventClasses();
    RegisterHookListsAndBehaviours();
    g_calls = 0;
  }
  ~EventClassesTest() override { ClearGlobalTables(); }

  // The table is keyed by the interned name's id cut to 16 bits. Null means the class is not
  // registered, so callers assert on the result before reading it.
  static ClassDef* Class(std::string_view name) {
    ClassDef** found = EngineClassTable().Find(static_cast<int16_t>(InternName(name)));
    return found ? *found : nullptr;
  }
  // Collects every overload of the name, in the order of the class's function list. The pointers
  // are borrowed from the class definition. An unknown name gives an empty vector, so check the
  // size before taking [0].
  static std::vector<FunctionDef*> Functions(ClassDef* cls, std::string_view name) {
    std::vector<FunctionDef*> found;
    for (const auto& function : cls->functions) {
      if (GetInternedName(function->nameId) == name) found.push_back(function.get());
    }
    return found;
  }
  static FieldDef* Property(ClassDef* cls, std::string_view name) {
    for (const auto& property : cls->properties) {
      if (GetInternedName(property->nameId) == name) return property.get();
    }
    return nullptr;
  }
  template <class F>
  static F* Native(FunctionDef* function) {
    // Nothing checks that F fits the native. A wrong parameter list compiles and makes the call
    // undefined.
    return reinterpret_cast<F*>(function->nativeAddress);
  }
};

TEST_F(EventClassesTest, HandlerListsAreValuesWithTheirThreeNatives) {
  for (const char* name : {"EventHandler", "IEventHandler", "IIEventHandler"}) {
    ClassDef* cls = Class(name);
    ASSERT_NE(cls, nullptr) << name;
    EXPECT_EQ(cls->isStruct, 1);
    // The value is one pointer to the list, which is why the tests below can hold it in a plain
    // void*.
    EXPECT_EQ(cls->size, 8u);
    EXPECT_NE(cls->boxDestroy, nullptr) << name;
    for (const char* member : {"Call", "AddAssign", "SubAssign"}) {
      ASSERT_EQ(Functions(cls, member).size(), 1u) << name << "." << member;
      EXPECT_EQ(Functions(cls, member)[0]->functionKind, kFunctionEngineSpecial);
    }
  }
  // The three share one AddAssign and one SubAssign.
  EXPECT_EQ(Functions(Class("EventHandler"), "AddAssign")[0]->nativeAddress,
            Functions(Class("IIEventHandler"), "AddAssign")[0]->nativeAddress);
  EXPECT_EQ(Functions(Class("IEventHandler"), "SubAssign")[0]->nativeAddress,
            Functions(Class("IIEventHandler"), "SubAssign")[0]->nativeAddress);
  // The hook lists have no CleanUp.
  for (const char* name : {"TextTextHookList", "TextRenderHookList"}) {
    ClassDef* cls = Class(name);
    ASSERT_NE(cls, nullptr) << name;
    // A hook-list value points at a list that lives elsewhere, as the getters in
    // CorsFunctionsAndGamesHookLists show, so dropping a value has nothing to release.
    EXPECT_EQ(cls->boxDestroy, nullptr);
    EXPECT_NE(cls->boxAssign, nullptr);
  }
}

TEST_F(EventClassesTest, MainLoopReadsGiveDistinctEmptyListsAndTwiceAddedHandlersRunTwice) {
  ClassDef* cor = Class("Cor");
  ASSERT_NE(cor, nullptr);
  FieldDef* mainLoop = Property(cor, "MainLoop");
  ASSERT_NE(mainLoop, nullptr);
  EXPECT_EQ(mainLoop->isStatic, 1);
  EXPECT_EQ(mainLoop->isReadOnly, 1);
  // The getter writes its result through the pointer it is given, as compiled code expects of a
  // returned struct.
  auto read = reinterpret_cast<void* (*)(void*)>(mainLoop->nativeGetter);
  void* first = nullptr;
  void* second = nullptr;
  read(&first);
  read(&second);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(static_cast<THandlerList*>(first)->empty());

  ClassDef* handler = Class("EventHandler");
  auto add = Native<void(void*, void*)>(Functions(handler, "AddAssign")[0]);
  auto sub = Native<void(void*, void*)>(Functions(handler, "SubAssign")[0]);
  auto call = Native<void(const void*)>(Functions(handler, "Call")[0]);
  TFakeClass<1> func;
  // Slot 1 is the entry the list's Call goes through, so each run of a handler lands in CountCall.
  func.table.Set(1, reinterpret_cast<void*>(&CountCall));
  void* function = func.New(7);
  add(&first, function);
  add(&first, function);
  // Each add takes its own reference, even for a function already in the list: 1 from New plus 2
  // adds gives 3.
  EXPECT_EQ(Count(function), 3);
  call(&first);
  EXPECT_EQ(g_calls, 2);
  // A copy of the value shares the list.
  void* copy = first;
  // Removing through the copy changes the shared list in place. Both entries go and give back
  // their references, 3 - 2 = 1, and the later call through first finds nothing to run.
  sub(&copy, function);
  EXPECT_EQ(Count(function), 1);
  call(&first);
  EXPECT_EQ(g_calls, 2);
  ReleaseStrongRef(function);
  // Each read handed out a list of its own, so each value needs its own destroy.
  HandlerListDestroy(&first);
  HandlerListDestroy(&second);
}

TEST_F(EventClassesTest, CorsFunctionsAndGamesHookLists) {
  ClassDef* cor = Class("Cor");
  ASSERT_EQ(Functions(cor, "SetDelay").size(), 1u);
  EXPECT_EQ(Functions(cor, "SetDelay")[0]->nativeAddress, reinterpret_cast<uint64_t>(&NemraSetDelay));
  EXPECT_EQ(Functions(cor, "Tween")[0]->nativeAddress, reinterpret_cast<uint64_t>(&NemraTween));
  // Functions() gives one entry for each overload, so this counts three forms of CreateEvent.
  EXPECT_EQ(Functions(cor, "CreateEvent").size(), 3u);
  for (const auto& function : cor->functions) EXPECT_EQ(function->isStatic, 1);
  ASSERT_NE(Property(cor, "IIEvent"), nullptr);

  ClassDef* game = Class("Game");
  ASSERT_NE(game, nullptr);
  FieldDef* textHooks = Property(game, "TextTextHook");
  ASSERT_NE(textHooks, nullptr);
  void* value = nullptr;
  reinterpret_cast<void* (*)(void*)>(textHooks->nativeGetter)(&value);
  // Unlike MainLoop, which makes a new list on each read, this getter hands out the address of the
  // one shared list.
  EXPECT_EQ(value, &TextTextHooks());
  reinterpret_cast<void* (*)(void*)>(Property(game, "TextRenderHook")->nativeGetter)(&value);
  EXPECT_EQ(value, &TextRenderHooks());
}

TEST_F(EventClassesTest, BehaviourFunctionsWithoutAGameKeepNothing) {
  for (const char* name : {"Game", "Object", "Scene", "Character", "Button", "Interface"}) {
    ClassDef* cls = Class(name);
    ASSERT_NE(cls, nullptr) << name;
    ASSERT_EQ(Functions(cls, "AttachBehaviour").size(), 1u) << name;
    ASSERT_EQ(Functions(cls, "RemoveBehaviour").size(), 1u) << name;
    FunctionDef* attach = Functions(cls, "AttachBehaviour")[0];
    EXPECT_EQ(attach->functionKind, kFunctionEngineSpecial);
    // The signature holds three entries although the native below takes two pointers. The entry at
    // index 1 carries the behaviour's name, for example "GameBehaviour" for Game.
    ASSERT_EQ(attach->signature.args.size(), 3u);
    EXPECT_EQ(GetInternedName(attach->signature.args[1].nameId), std::string(name) + "Behaviour");

    // No game control: nothing is attached and no reference kept.
    TFakeClass<9> behaviourClass;
    void* behaviour = behaviourClass.New();
    void* wrapper = GetCorObjWrapper(scene);
    Native<void(void*, void*)>(attach)(wrapper, behaviour);
    // Removing a behaviour that was never attached must not release it either.
    Native<void(void*, void*)>(Functions(cls, "RemoveBehaviour")[0])(wrapper, behaviour);
    // The one reference left is the test's own from New. A higher count would mean that attach
    // kept the behaviour, a lower one that remove released what it never held.
    EXPECT_EQ(Count(behaviour), 1) << name;
    ReleaseStrongRef(wrapper);
    ReleaseStrongRef(behaviour);
  }
}

}  // namespace
