// CreateEvent pushes one synthetic SDL event with its point and values;
// CorObj.EntityId of an empty reference and without a game.

#include "nemra/engine/EngineNatives.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/runtime/objects/CorObjects.h"

namespace {

// SDL's event queue is shared by the whole process, so the constructor empties it once the
// subsystem is up; events left from startup or an earlier test would otherwise be counted as the
// natives' own.
class TCreateEventTest : public testing::Test {
 protected:
  TCreateEventTest() {
    SDL_InitSubSystem(SDL_INIT_EVENTS);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  ~TCreateEventTest() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
  // Removes the events it returns, so each call sees only what was pushed since the one before. It
  // takes at most 16, and an SDL error (a negative count) gives an empty list.
  static std::vector<SDL_Event> TakeEvents() {
    std::vector<SDL_Event> events(16);
    const int n = SDL_PeepEvents(events.data(), static_cast<int>(events.size()), SDL_GETEVENT, SDL_FIRSTEVENT,
                                 SDL_LASTEVENT);
    events.resize(static_cast<size_t>(n < 0 ? 0 : n));
    return events;
  }
};

TEST_F(TCreateEventTest, EachOverloadPushesOneEvent) {
  const TPoint point(250, 0);
  CreateEventWith(10, &point, KMOD_LSHIFT, SDLK_a);  // a key with its modifiers
  std::vector<SDL_Event> events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, SDL_KEYDOWN);
  EXPECT_EQ(events[0].key.keysym.sym, SDLK_a);
  EXPECT_EQ(events[0].key.keysym.mod, KMOD_LSHIFT);

  // The point's x of 250 becomes the axis value, while 3 and 1 arrive as the controller id and the
  // axis.
  CreateEventWith(14, &point, 3, 1);  // the axis value from the point
  events = TakeEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, SDL_CONTROLLERAXISMOTION);
  EXPECT_EQ(events[0].caxis.value, 250);
  EXPECT_EQ(events[0].caxis.axis, 1);
  EXPECT_EQ(events[0].caxis.which, 3);

  // Both events are pushed before one take, so this also checks that they come out in the order of
  // the calls.
  CreateEvent(0);
  CreateEventAt(7, &point);
  events = TakeEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].type, SDL_MOUSEBUTTONDOWN);
  EXPECT_EQ(events[1].type, SDL_MOUSEWHEEL);
  EXPECT_EQ(events[1].wheel.y, 1);
  CreateEvent(99);  // no such kind: nothing
  EXPECT_TRUE(TakeEvents().empty());
}

TEST(EngineNatives, EntityIdWithoutAGameIsNone) {
  // The wrapper is a real object even though its reference is empty; the test owns it and releases
  // it below.
  void* empty = NewCorObjWrapper(TCorObjRef());
  EXPECT_EQ(CorObjEntityId(empty), -1);
  EXPECT_EQ(CorObjEntityId(nullptr), -1);
  ReleaseStrongRef(empty);
}

}  // namespace
