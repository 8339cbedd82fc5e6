// The global text hooks: registered through the hook-list values, called
// by the runtime's hooks with the text's wrapper under a guard each, and
// released at shutdown; script listeners on engine objects.

#include <gtest/gtest.h>

#include "ObjectsFixture.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/objects/HandlerLists.h"
#include "nemra/runtime/objects/Listeners.h"
#include "nemra/runtime/objects/ScriptArrays.h"

namespace {

struct TCalls {
  static inline std::vector<std::string> log;
};

void TextText(void* hook, void* text) {
  TCalls::log.push_back("text " + std::to_string(CorObjId(text)) + " by " + std::to_string(LoadAt<uint64_t>(hook, 16)));
}
void FailingTextText(void*, void*) { ScriptFail("hook broke"); }
uint8_t TextRender(void*, void* text, void* lines, void* widths, void* point, int32_t alignment, float alpha) {
  TCalls::log.push_back("render " + std::to_string(CorObjId(text)) + " " +
                        std::string(ScriptStringView(ScriptArrayElements(lines))) + " " +
                        std::to_string(LoadAt<int32_t>(ScriptArrayElements(widths), 0)) + " " +
                        std::to_string(LoadAt<TPoint>(point, 0).x) + " " + std::to_string(alignment) + " " +
                        std::to_string(alpha));
  return 1;
}
void OnEvent(void*, int32_t field, void* pointer) {
  TCalls::log.push_back("event " + std::to_string(field) + " " +
                        std::to_string(LoadAt<TCorvantineObject*>(pointer, 0)->GetKey().objectId));
}

class TTextHooksTest : public TObjectsTest {
 protected:
  TTextHooksTest() {
    TCalls::log.clear();
    TFakeScriptObject::destroyed = 0;
  }
};

TEST_F(TTextHooksTest, TextHooksRunInOrderEachUnderItsGuard) {
  TFakeClass<1> texts, failing, renders;
  texts.table.Set(0, reinterpret_cast<void*>(&TextText));
  failing.table.Set(0, reinterpret_cast<void*>(&FailingTextText));
  renders.table.Set(0, reinterpret_cast<void*>(&TextRender));
  THandlerList* textList = TextTextHookListValue();
  void* first = texts.New(1);
  void* broken = failing.New(2);
  void* last = texts.New(3);
  for (void* hook : {first, broken, last}) HandlerListAddAssign(&textList, hook);
  void* render = renders.New(4);
  THandlerList* renderList = TextRenderHookListValue();
  HandlerListAddAssign(&renderList, render);

  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  hooks.CallTextTextHandlers(scene);
  EXPECT_EQ(TCalls::log, (std::vector<std::string>{"text " + std::to_string(scene.GetKey().objectId) + " by 1",
                                                   "text " + std::to_string(scene.GetKey().objectId) + " by 3"}));
  EXPECT_TRUE(LoggedLine("fail: hook broke"));
  TCalls::log.clear();
  bool handled = false;
  hooks.CallTextRenderHandlers(scene, {u"Hello"}, {42}, TPoint(5, 6), 1, 0.5f, handled);
  EXPECT_TRUE(handled);
  ASSERT_EQ(TCalls::log.size(), 1u);
  EXPECT_EQ(TCalls::log[0], "render " + std::to_string(scene.GetKey().objectId) + " Hello 42 5 1 0.500000");

  // The lists hold one reference each; the shutdown gives them up. The
  // destroy entry (slot 0) is the hook itself here, so the fake objects are
  // taken out by hand first.
  for (void* hook : {first, broken, last, render}) {
    EXPECT_EQ(Count(hook), 2);
    ReleaseStrongRef(hook);
  }
  TextTextHooks().clear();
  TextRenderHooks().clear();
  for (void* hook : {first, broken, last, render}) FreeScriptMemory(hook);
}

TEST_F(TTextHooksTest, ShutdownReleasesTheHooks) {
  TFakeClass<1> hooks;
  THandlerList* textList = TextTextHookListValue();
  void* hook = hooks.New();
  HandlerListAddAssign(&textList, hook);
  ReleaseStrongRef(hook);
  EXPECT_EQ(TFakeScriptObject::destroyed, 0);
  ReleaseNemraRuntime();
  EXPECT_EQ(TFakeScriptObject::destroyed, 1);
  EXPECT_TRUE(TextTextHooks().empty());
}

TEST_F(TTextHooksTest, ScriptListenersHearChangesUntilRemoved) {
  TFakeClass<1> listeners;
  listeners.table.Set(0, reinterpret_cast<void*>(&OnEvent));
  void* listener = listeners.New();
  void* wrapper = GetCorObjWrapper(scene);
  CorObjAddListener(wrapper, listener);
  CorObjAddListener(wrapper, listener);  // the same adapter again
  CorObjAddListener(wrapper, nullptr);
  EXPECT_EQ(Count(listener), 2);  // the adapter's
  const int field = FieldOfKind(scene, 1);
  scene.SetInt(field, 3);
  EXPECT_EQ(TCalls::log, std::vector<std::string>{"event " + std::to_string(field) + " " +
                                                  std::to_string(scene.GetKey().objectId)});
  CorObjRemoveListener(wrapper, listener);
  EXPECT_EQ(Count(listener), 1);  // the adapter went with its last count
  scene.SetInt(field, 4);
  EXPECT_EQ(TCalls::log.size(), 1u);
  CorObjRemoveListener(wrapper, listener);  // nothing left to remove
  // Slot 0 is the listener's method, so the object is freed by hand.
  FreeScriptMemory(listener);
  ReleaseStrongRef(wrapper);
}

}  // namespace
