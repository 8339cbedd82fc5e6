// The runtime's calls into behaviours, plug-ins and callables reach the
// slots of script objects' method tables with the event records laid out
// as their script values; whether a behaviour overrides a base hook.

#include <gtest/gtest.h>

#include <string>

#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "nemra/runtime/bindings/BindingLists.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/ScriptRuntime.h"
#include "nemra/runtime/objects/ClassShells.h"
#include "nemra/runtime/objects/ObjectsFixture.h"

namespace {

// What the slots saw.
struct TSeen {
  void* object = nullptr;
  int slot = 0;
  float seconds = 0;
  int32_t words[5] = {};
  float value = 0;
  std::string text;
  void* pointer = nullptr;
};
// The slot functions sit in method tables as bare addresses and can carry no state, so each writes
// what it got into this one record and the test reads it after the call. What a slot function
// doesn't write keeps its former value.
TSeen g_seen;

// The slot number is part of the function's type, so each instance has its own address and can
// report where it was installed. WithSeconds<4> placed in slot 4 writes 4, and a runtime that
// picked another slot would leave a different number.
template <int Slot>
void WithSeconds(void* object, float seconds) {
  g_seen.object = object;
  g_seen.slot = Slot;
  g_seen.seconds = seconds;
}
// The record's first Size bytes (the mouse record 16, the others 20).
template <int Slot, size_t Size = 20>
void WithRecord(void* object, void* record) {
  g_seen.object = object;
  g_seen.slot = Slot;
  // Size must not exceed the 20 bytes of words. With a smaller Size the words behind it keep what
  // an earlier call left there.
  std::memcpy(g_seen.words, record, Size);
  // Bytes 4 to 7 are read a second time as a float, because the controller record keeps its value
  // there. For the mouse record the same bytes are the x position, and value means nothing.
  if (Size >= 8) std::memcpy(&g_seen.value, static_cast<char*>(record) + 4, sizeof(float));
  g_seen.pointer = record;
}
// This reads the key record by byte offset: type at 0, key code at 4, text at 8, modifiers at 40.
// The modifiers land in words[2], which the 8-byte copy leaves free. If the record's layout
// changes, these offsets must change with it.
void WithKeyRecord(void* object, void* record) {
  WithRecord<7, 8>(object, record);
  // The text is copied into a std::string because the test compares it after the call, when the
  // record may no longer exist.
  g_seen.text = std::string(ScriptStringView(static_cast<char*>(record) + 8));
  std::memcpy(&g_seen.words[2], static_cast<char*>(record) + 40, sizeof(int32_t));
}
void FailingKeyRecord(void*, void*) { ScriptFail("key hook failed"); }
uint8_t LoadYes(void* object) {
  g_seen.object = object;
  g_seen.slot = 1;
  return 1;
}
void Frame(void* object) {
  g_seen.object = object;
  g_seen.slot = 2;
}
void Invoke(void* object) {
  g_seen.object = object;
  g_seen.slot = 1;
  // The -1 marks the form without an argument: a cleared record holds 0 and InvokeWith stores what
  // it was passed.
  g_seen.seconds = -1;
}
void InvokeWith(void* object, float value) {
  g_seen.object = object;
  g_seen.slot = 1;
  g_seen.seconds = value;
}

class BehaviourHooksTest : public TObjectsTest {
 protected:
  // The test framework builds a new fixture for each test, so no test sees what an earlier one
  // recorded.
  BehaviourHooksTest() { g_seen = TSeen(); }
  TNemraCompiledHooks hooks;
};

TEST_F(BehaviourHooksTest, BehaviourSlotsGetTheirArguments) {
  TFakeClass<9> cls;
  cls.table.Set(4, reinterpret_cast<void*>(&WithSeconds<4>));
  TScriptRef behaviour = TScriptRef::Adopt(cls.New());
  // Slot 4 is the one slot this test fills, so the record shows a call only if
  // kGameBehaviourUpdate is 4.
  hooks.CallBehaviour(behaviour, kGameBehaviourUpdate, 0.25f);
  EXPECT_EQ(g_seen.object, behaviour.Get());
  EXPECT_EQ(g_seen.slot, 4);
  EXPECT_FLOAT_EQ(g_seen.seconds, 0.25f);
  // An empty slot and an empty reference call nothing.
  g_seen = TSeen();
  hooks.CallBehaviour(behaviour, 5, 1.0f);
  // This names the filled slot 4, so the empty reference alone is what has to stop the call.
  hooks.CallBehaviour(TScriptRef(), 4, 1.0f);
  // The record was cleared before the two calls. Without that, the object from the first call
  // would still stand here.
  EXPECT_EQ(g_seen.object, nullptr);
}

TEST_F(BehaviourHooksTest, EventRecordsArriveAsScriptValues) {
  TFakeClass<9> cls;
  cls.table.Set(6, reinterpret_cast<void*>(&WithRecord<6, 16>));
  cls.table.Set(7, reinterpret_cast<void*>(&WithKeyRecord));
  cls.table.Set(8, reinterpret_cast<void*>(&WithRecord<8>));
  // Four bytes are enough for the contact, since its test compares the pointer and not the
  // content. With Size 4 the float is not read either.
  cls.table.Set(3, reinterpret_cast<void*>(&WithRecord<3, 4>));
  TScriptRef behaviour = TScriptRef::Adopt(cls.New());

  TBehaviourMouseEvent mouse;
  mouse.kind = static_cast<int32_t>(TBehaviourEventType::MouseDown);
  // The negative y shows that the sign survives the way into a 32-bit word.
  mouse.position = TPoint(120, -7);
  mouse.button = kMouseButtonRight;
  mouse.entity = 44;
  hooks.CallBehaviourMouseEvent(behaviour, kGameBehaviourMouseEvent, mouse);
  EXPECT_EQ(g_seen.slot, 6);
  // The number is written out because a comparison with the enum itself would still pass after the
  // enum was renumbered.
  EXPECT_EQ(g_seen.words[0], 3);
  EXPECT_EQ(g_seen.words[1], 120);
  EXPECT_EQ(g_seen.words[2], -7);
  EXPECT_EQ(g_seen.words[3], kMouseButtonRight);

  TBehaviourKeyEvent key;
  key.type = static_cast<int32_t>(TBehaviourEventType::KeyDown);
  key.keyCode = 97;
  // The text has 33 characters, one more than the 32 bytes between the text at offset 8 and the
  // modifiers at 40, so the record cannot hold it whole in place.
  key.character = "a long key name that is not short";
  key.modifiers = 3;
  hooks.CallBehaviourKeyEvent(behaviour, kGameBehaviourKeyboardEvent, key);
  EXPECT_EQ(g_seen.slot, 7);
  EXPECT_EQ(g_seen.words[0], 9);
  EXPECT_EQ(g_seen.words[1], 97);
  EXPECT_EQ(g_seen.text, "a long key name that is not short");
  EXPECT_EQ(g_seen.words[2], 3);

  TBehaviourControllerEvent controller;
  controller.type = static_cast<int32_t>(TBehaviourEventType::ControllerAxis);
  // In the record the five fields follow each other in four-byte steps: type 0, value 4, axis 8,
  // device 12, button 16. Together they fill the 20 bytes WithRecord<8> copies, and their
  // different values make a swapped pair visible.
  controller.value = 0.5f;
  controller.axis = 2;
  controller.device = 11;
  controller.button = 4;
  hooks.CallBehaviourControllerEvent(behaviour, kGameBehaviourControllerEvent, controller);
  EXPECT_EQ(g_seen.slot, 8);
  EXPECT_EQ(g_seen.words[0], 13);
  EXPECT_FLOAT_EQ(g_seen.value, 0.5f);
  EXPECT_EQ(g_seen.words[2], 2);
  EXPECT_EQ(g_seen.words[3], 11);
  EXPECT_EQ(g_seen.words[4], 4);

  // A contact is the physics world's pointer itself.
  auto* contact = reinterpret_cast<b2Contact*>(&controller);
  // The address of the controller event serves as the contact. It must point at readable memory,
  // because WithRecord<3, 4> copies four bytes from it.
  hooks.CallBehaviourContact(behaviour, 3, contact);
  EXPECT_EQ(g_seen.slot, 3);
  EXPECT_EQ(g_seen.pointer, static_cast<void*>(contact));
}

// Two guards are nested here: the test's own around the lambda, and the one inside
// CallBehaviourKeyEvent. The failure has to end at the inner one, so that the caller goes on with
// its next statement.
TEST_F(BehaviourHooksTest, AFailingKeyHookEndsUnderItsOwnGuard) {
  TFakeClass<9> cls;
  cls.table.Set(7, reinterpret_cast<void*>(&FailingKeyRecord));
  TScriptRef behaviour = TScriptRef::Adopt(cls.New());
  TBehaviourKeyEvent key;
  key.character = "a text long enough to live on the heap";
  bool returned = false;
  const bool completed = RunScriptGuarded([&] {
    hooks.CallBehaviourKeyEvent(behaviour, kGameBehaviourKeyboardEvent, key);
    // This is reached only if the hook call returns in the normal way. A failure that got as far
    // as the outer guard would skip it.
    returned = true;
  });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(LoggedLine("fail: key hook failed"));
}

TEST_F(BehaviourHooksTest, PluginsAndCallables) {
  TFakeClass<2> plugin;
  TScriptRef refusing = TScriptRef::Adopt(plugin.New());
  // The prototype's Load says no; slot 1 of our own says yes.
  TFakeClass<2> loading;
  loading.table.Set(1, reinterpret_cast<void*>(&LoadYes));
  loading.table.Set(2, reinterpret_cast<void*>(&Frame));
  TScriptRef accepting = TScriptRef::Adopt(loading.New());
  EXPECT_FALSE(hooks.CallPluginLoad(refusing));
  EXPECT_TRUE(hooks.CallPluginLoad(accepting));
  EXPECT_EQ(g_seen.slot, 1);
  hooks.CallPluginFrame(accepting);
  EXPECT_EQ(g_seen.slot, 2);
  EXPECT_EQ(g_seen.object, accepting.Get());

  TFakeClass<1> func;
  func.table.Set(1, reinterpret_cast<void*>(&Invoke));
  TScriptRef callable = TScriptRef::Adopt(func.New());
  hooks.InvokeCallable(callable);
  EXPECT_EQ(g_seen.object, callable.Get());
  EXPECT_FLOAT_EQ(g_seen.seconds, -1.0f);
  TFakeClass<1> tween;
  tween.table.Set(1, reinterpret_cast<void*>(&InvokeWith));
  TScriptRef withValue = TScriptRef::Adopt(tween.New());
  // Both callables use slot 1 of their tables, and the overload of InvokeCallable decides whether
  // a float is passed. The table holds untyped addresses, so the function in the slot must match
  // the overload used.
  hooks.InvokeCallable(withValue, 0.75f);
  EXPECT_FLOAT_EQ(g_seen.seconds, 0.75f);
}

TEST_F(BehaviourHooksTest, OverridesAreSlotsThatAreNotTheBasesDefaults) {
  // A derived class's table: the prototype's defaults, Render (slot 5) its own.
  TFakeClass<8> derived;
  // Copying the defaults first matters: a slot counts as overridden when its address differs from
  // the base's default, so a slot left empty could not stand for an inherited hook.
  for (int slot = 1; slot <= 8; ++slot) derived.table.Set(slot, kObjectBehaviourPrototype.table[slot]);
  derived.table.Set(5, reinterpret_cast<void*>(&Frame));
  TScriptRef behaviour = TScriptRef::Adopt(derived.New());
  EXPECT_TRUE(hooks.BehaviourOverrides(behaviour, "ObjectBehaviour", "Render"));
  EXPECT_FALSE(hooks.BehaviourOverrides(behaviour, "ObjectBehaviour", "Update"));
  // An unknown hook, an unknown base and an empty reference each answer false instead of failing,
  // so a caller need not check them beforehand.
  EXPECT_FALSE(hooks.BehaviourOverrides(behaviour, "ObjectBehaviour", "NoSuchHook"));
  EXPECT_FALSE(hooks.BehaviourOverrides(behaviour, "NoSuchBase", "Render"));
  EXPECT_FALSE(hooks.BehaviourOverrides(TScriptRef(), "ObjectBehaviour", "Render"));

  // The shells' defaults are no overrides either; slot 4 of ButtonBehaviour is Render.
  TFakeClass<6> shell;
  for (int slot = 1; slot <= 6; ++slot) {
    shell.table.Set(slot, static_cast<void* const*>(ShellTable(TShellClass::ButtonBehaviour))[slot]);
  }
  TScriptRef button = TScriptRef::Adopt(shell.New());
  EXPECT_FALSE(hooks.BehaviourOverrides(button, "ButtonBehaviour", "Render"));
  // The table is changed after the object was made, and the same object is asked again. The answer
  // can turn to true only if the object uses this very table and the first answer was not kept.
  shell.table.Set(4, reinterpret_cast<void*>(&Frame));
  EXPECT_TRUE(hooks.BehaviourOverrides(button, "ButtonBehaviour", "Render"));
}

}  // namespace
