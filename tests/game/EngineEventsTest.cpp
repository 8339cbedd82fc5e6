// Engine events: the queue's order, the handlers in registration order with
// (name, data), a container that fails to open, pushes during a drain (from
// the draining handler and from another thread) and events nobody handles.
#include "game/EngineEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <atomic>
#include <thread>

#include "GameControlTestSupport.h"
#include "data/hooks/LuaState.h"
#include "files/TComposedFile.h"
#include "runtime/ScriptHandlers.h"
#include "support/LogCapture.h"

namespace {

std::vector<std::string>* g_calls = nullptr;

int LuaRecord(lua_State* L) {
  if (g_calls != nullptr) g_calls->push_back(luaL_checkstring(L, 1));
  return 0;
}

int LuaPush(lua_State* L) {
  PushEngineEvent(luaL_checkstring(L, 1), luaL_checkstring(L, 2));
  return 0;
}

class EngineEventsTest : public GameControlTest {
 protected:
  void SetUp() override {
    GameControlTest::SetUp();
    InitLuaState(m_control->GetGameRegistry(), m_temp.Path("config"), m_temp.Path(""));
    lua_State* L = GetLuaState();
    lua_register(L, "record", LuaRecord);
    lua_register(L, "push", LuaPush);
    g_calls = &calls;
    ASSERT_EQ(luaL_dostring(L,
                            "function first(name, data) record('first ' .. name .. ' ' .. data) end\n"
                            "function second(name, data) record('second ' .. name .. ' ' .. data) end\n"),
              LUA_OK);
  }
  void TearDown() override {
    g_calls = nullptr;
    GameControlTest::TearDown();
  }
  void Drain() {
    DrainEngineEvents([this](const TEngineEventEntry& entry) { m_control->HandlerLists().EngineEventHandler(entry.name, entry.data); });
  }
  std::vector<std::string> calls;
};

TEST_F(EngineEventsTest, HandlersGetEveryEventInRegistrationOrder) {
  m_control->HandlerLists().AddEngineEventHandler(u"second");
  m_control->HandlerLists().AddEngineEventHandler(u"first");
  m_control->HandlerLists().AddEngineEventHandler(u"second");
  m_control->PushEngineEvent("One", "a");
  PushEngineEvent("Two", "b;c");
  Drain();
  EXPECT_EQ(calls, (std::vector<std::string>{"second One a", "first One a", "second Two b;c", "first Two b;c"}));
  EXPECT_TRUE(PeekEngineEvents().empty());
}

TEST_F(EngineEventsTest, WithoutHandlersAnEventIsDropped) {
  PushEngineEvent("Nobody", "x");
  Drain();
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(PeekEngineEvents().empty());
  // A handler that does not exist is reported; the next one still runs.
  m_control->HandlerLists().AddEngineEventHandler(u"missing");
  m_control->HandlerLists().AddEngineEventHandler(u"first");
  PushEngineEvent("Late", "y");
  TLogCapture log;
  Drain();
  EXPECT_EQ(calls, std::vector<std::string>{"first Late y"});
}

TEST_F(EngineEventsTest, AMissingContainerBecomesComposedFileMissing) {
  m_control->HandlerLists().AddEngineEventHandler(u"first");
  TLogCapture log;
  EXPECT_FALSE(MountMainContainer(m_temp.Path("gone.cor"), u"PW"));
  Drain();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], "first ComposedFileMissing " + m_temp.Native("gone.cor") + ";not found");
}

TEST_F(EngineEventsTest, AnEventAHandlerPushesComesNextFrame) {
  ASSERT_EQ(luaL_dostring(GetLuaState(),
                          "function echo(name, data) record(name) if name == 'Ping' then push('Pong', '') end end"),
            LUA_OK);
  m_control->HandlerLists().AddEngineEventHandler(u"echo");
  PushEngineEvent("Ping", "");
  Drain();
  EXPECT_EQ(calls, std::vector<std::string>{"Ping"});
  ASSERT_EQ(PeekEngineEvents().size(), 1u);
  Drain();
  EXPECT_EQ(calls, (std::vector<std::string>{"Ping", "Pong"}));
}

// The drain holds the queue: a thread that pushes meanwhile waits for the
// end of the drain, and its event is the next frame's.
TEST_F(EngineEventsTest, APushFromAnotherThreadDuringADrainWaitsAndIsDelivered) {
  std::atomic<bool> pushed{false};
  std::atomic<bool> drainEnded{false};
  std::atomic<bool> pushedBeforeEnd{false};
  std::thread pusher;
  DrainEngineEvents([](const TEngineEventEntry&) {});
  PushEngineEvent("Start", "");
  DrainEngineEvents([&](const TEngineEventEntry&) {
    pusher = std::thread([&] {
      PushEngineEvent("FromThread", "42");
      pushedBeforeEnd = !drainEnded.load();
      pushed = true;
    });
    SDL_Delay(100);
    EXPECT_FALSE(pushed.load()) << "the push waits for the drain";
    // Still under the queue's mutex: a push that did not wait sees false.
    drainEnded = true;
  });
  pusher.join();
  EXPECT_FALSE(pushedBeforeEnd.load());
  m_control->HandlerLists().AddEngineEventHandler(u"first");
  Drain();
  EXPECT_EQ(calls, std::vector<std::string>{"first FromThread 42"});
}

}  // namespace
