// The graphics table: the registered metatables and their function lists,
// lookups through the name map (chains, replacement), the draw-code lists
// and their running, easing and noise, the text functions without a font,
// and the display state (upside-down flag, clipboard, aspect ratio, scroll).
#include <SDL.h>

#include <algorithm>

#include "GraphicsTestSupport.h"
#include "base/Noise.h"
#include "graphicslib/subsystemRecording/TGraphicsSubSystemRecording.h"
#include "lua/api/LuaDrawFunctions.h"
#include "media/fonts/TFontManager.h"
#include "scene/SceneScroll.h"

using namespace graphics_test;

namespace {

// Scripts use the graphics table as a game would, and the results are checked in Lua or through
// the C++ state behind it. The table is empty: reads go through its metatable to a hash map of
// functions, and writes go to __newindex. The tests cover that lookup first, then the functions
// reached through it. Several of them depend on global state, such as the draw-code lists, the
// current graphics device and SDL's event queue, so they put it back or empty it when done.
class LuaGraphicsTest : public TGraphicsTest {
 protected:
  // The draw-code lists are not tied to the Lua state or the fixture, so they are emptied here to
  // keep one test's code from running in another.
  ~LuaGraphicsTest() override { ClearLuaDrawFunctions(); }

  // The keys of the registry metatable except "__name", sorted.
  std::vector<std::string> MetatableKeys(const char* name) {
    std::vector<std::string> keys;
    luaL_getmetatable(L, name);
    EXPECT_TRUE(lua_istable(L, -1)) << name;
    // EXPECT_TRUE does not leave the function, and ASSERT cannot be used in one that returns a
    // value, so a missing metatable needs this explicit exit before lua_next.
    if (!lua_istable(L, -1)) {
      lua_pop(L, 1);
      return keys;
    }
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      // The keys must be strings: lua_tostring converts a number key in place, which would confuse
      // the following lua_next.
      const std::string key = lua_tostring(L, -2);
      if (key != "__name") keys.push_back(key);
      // Pops the value and leaves the key, from which lua_next continues.
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
    // lua_next visits keys in no fixed order, so the names are sorted before they are compared
    // with a literal list.
    std::sort(keys.begin(), keys.end());
    return keys;
  }
};

TEST_F(LuaGraphicsTest, TheMetatablesHoldTheirFunctionLists) {
  EXPECT_EQ(MetatableKeys("Corvantine.Sprite"),
            (std::vector<std::string>{"__call", "__gc", "__index", "__newindex", "clear", "new"}));
  EXPECT_EQ(MetatableKeys("Corvantine.TFramebuffer"), (std::vector<std::string>{"__gc", "__index", "bind"}));
  EXPECT_EQ(MetatableKeys("Corvantine.TBuffer"), (std::vector<std::string>{"__gc", "__index", "bind", "update"}));
  // The result is dropped; the call is made for the check inside that the metatable exists.
  MetatableKeys("Corvantine.TMovie");
  MetatableKeys("Corvantine.TextScrollPane");
  Expect(R"(
    local fb = debug.getregistry()["Corvantine.TFramebuffer"]
    assert(fb.__index == fb)
    local b = debug.getregistry()["Corvantine.TBuffer"]
    assert(b.__index == b)
  )");

  const std::vector<std::string> graphics = MetatableKeys("Corvantine.TGraphics");
  ASSERT_EQ(graphics.size(), 62u);
  // The list and the metatable have the same size, so no name is listed twice: a repeated name
  // would collapse into one table key.
  ASSERT_EQ(GetGraphicsFunctionCount(), 62u);
  EXPECT_STREQ(GetGraphicsFunctionName(0), "drawFont");
  EXPECT_STREQ(GetGraphicsFunctionName(58), "registerRenderHook");
  EXPECT_STREQ(GetGraphicsFunctionName(61), "__gc");
  // Every entry is a field of the metatable and answers through the map.
  for (size_t i = 0; i < GetGraphicsFunctionCount(); ++i) {
    const std::string name = GetGraphicsFunctionName(i);
    // Names starting with "__" are metamethods and are left out of the lookup check.
    if (name.rfind("__", 0) == 0) continue;
    Expect("local mt = debug.getregistry()['Corvantine.TGraphics']\n"
           "assert(type(mt." + name + ") == 'function')\n"
           "assert(graphics." + name + " == mt." + name + ")\n");
  }
}

TEST_F(LuaGraphicsTest, TheTableHasNoDataFieldsAndAnswersThroughItsMap) {
  Expect(R"(
    assert(graphics.width == nil)
    assert(graphics[1] == nil)
    assert(type(graphics.drawBox) == "function")
    assert(rawget(graphics, "drawBox") == nil)
    assert(next(graphics) == nil)
    assert(getmetatable(graphics) == debug.getregistry()["Corvantine.TGraphics"])
    graphics.someField = 5        -- goes to __newindex and is dropped
    assert(graphics.someField == nil)
  )");
}

TEST_F(LuaGraphicsTest, TheNameMapChainsAndReplaces) {
  TGraphicsFunctionMap map;
  // Two names of one bucket, found by trying.
  std::string first = "a0";
  std::string second;
  const uint64_t bucket = TGraphicsFunctionMap::Hash(first.data(), first.size()) % TGraphicsFunctionMap::kBucketCount;
  // Counts up from "a1", because "a0" is already the first name, and ends at the first name that
  // falls into the same bucket.
  for (int i = 1; second.empty(); ++i) {
    const std::string name = "a" + std::to_string(i);
    if (TGraphicsFunctionMap::Hash(name.data(), name.size()) % TGraphicsFunctionMap::kBucketCount == bucket) {
      second = name;
    }
  }
  // The two functions are never called; their addresses are what Find is compared with.
  const lua_CFunction one = [](lua_State*) { return 1; };
  const lua_CFunction two = [](lua_State*) { return 2; };
  map.Insert(first, one);
  map.Insert(second, two);
  EXPECT_EQ(map.Count(), 2u);
  EXPECT_EQ(map.Find(first.data(), first.size()), one);
  EXPECT_EQ(map.Find(second.data(), second.size()), two);
  // "a" is a prefix of both stored names, so a lookup has to compare whole names and not just
  // their beginning.
  EXPECT_EQ(map.Find("a", 1), nullptr);
  // A name inserted again keeps one node, with the later function.
  map.Insert(first, two);
  EXPECT_EQ(map.Count(), 2u);
  EXPECT_EQ(map.Find(first.data(), first.size()), two);
}

TEST_F(LuaGraphicsTest, DrawCodeIsKeptOncePerStageAndRemovedFromEvery) {
  Expect(R"(
    graphics.addDrawFunc("x = 1", 1)
    graphics.addDrawFunc("x = 1", 1)
    graphics.addDrawFunc("y = 1", 2)
    graphics.addDrawFunc("x = 1")
    graphics.addDrawFunc("x = 1", -1)
  )");
  // Adding "x = 1" twice to stage 1 keeps one entry. The call without a stage lands in stage 0,
  // and "y = 1" for stage 2 is not kept.
  EXPECT_EQ(GetLuaDrawFunctions(TDrawStage(1)), (std::vector<std::string>{"x = 1"}));
  EXPECT_EQ(GetLuaDrawFunctions(TDrawStage(0)), (std::vector<std::string>{"x = 1"}));
  EXPECT_EQ(GetLuaDrawFunctions(TDrawStage(-1)), (std::vector<std::string>{"x = 1"}));
  EXPECT_TRUE(GetLuaDrawFunctions(TDrawStage(2)).empty());
  // Removal takes no stage and clears the code from all three lists; removing unknown code raises
  // nothing.
  Expect("graphics.removeDrawFunc('x = 1') graphics.removeDrawFunc('absent')");
  for (int stage : {-1, 0, 1}) EXPECT_TRUE(GetLuaDrawFunctions(TDrawStage(stage)).empty()) << stage;
  ExpectError("graphics.addDrawFunc()", "bad argument #1");
}

TEST_F(LuaGraphicsTest, DrawCodeRunsInOrderPastErrorsAndItsOwnRemoval) {
  TLogCapture log;
  // The raw string needs its own delimiter, because the script contains a closing parenthesis
  // followed by a quote, which would end a plain one. selfB is a global so that the code can still
  // find its own text when it runs later as a separate chunk.
  Expect(R"lua(
    order = {}
    selfB = "order[#order + 1] = 'b'; graphics.removeDrawFunc(selfB)"
    graphics.addDrawFunc("order[#order + 1] = 'a'", 0)
    graphics.addDrawFunc("error('broken')", 0)
    graphics.addDrawFunc(selfB, 0)
    graphics.addDrawFunc("order[#order + 1] = 'c' +", 0)  -- does not compile
    graphics.addDrawFunc("order[#order + 1] = 'd'", 0)
  )lua");
  RunLuaDrawFunctions(TDrawStage(0));
  // The runtime error does not stop the run, and b removing itself while the list is being run
  // does not make d get skipped.
  EXPECT_EQ(Text("table.concat(order, ',')"), "a,b,d");
  EXPECT_NE(log.Text().find("Failed to run string in Lua"), std::string::npos);
  // Five pieces were added and one removed itself. The two failing pieces stay in the list.
  EXPECT_EQ(GetLuaDrawFunctions(TDrawStage(0)).size(), 4u) << "the code that removed itself is gone";
  RunLuaDrawFunctions(TDrawStage(0));
  RunLuaDrawFunctions(TDrawStage(1));  // an empty stage
  RunLuaDrawFunctions(TDrawStage(7));  // no such stage
  // The second run of stage 0 adds a and d; stages 1 and 7 add nothing.
  EXPECT_EQ(Text("table.concat(order, ',')"), "a,b,d,a,d");
}

TEST_F(LuaGraphicsTest, EvalTweenClampsTimeAndFallsBackToLinear) {
  // The arguments are start, end, time and kind. Time is held within 0 to 1, so 2 gives the end
  // value 10 and -1 the start value 0. The unknown kinds 99 and -3 run linearly and give 5 at half
  // time. easeQuadIn gives 10 + (20 - 10) * 0.5 * 0.5 = 12.5, which shows that the second argument
  // is the end and not the distance.
  struct TCase {
    const char* call;
    double value;
  } cases[] = {
      {"graphics.evalTween(0, 10, 2, easeLinearIn)", 10},
      {"graphics.evalTween(0, 10, -1, 17)", 0},
      {"graphics.evalTween(0, 10, 0.5, 99)", 5},
      {"graphics.evalTween(0, 10, 0.5, -3)", 5},
      {"graphics.evalTween(10, 20, 0.5, easeQuadIn)", 12.5},
      {"graphics.evalTween(5, -5, 1, easeBackOut)", -5},
      {"graphics.evalTween(0, 10, 0.25, 17.9)", 2.5},
  };
  for (const TCase& c : cases) EXPECT_NEAR(Number(c.call), c.value, 1e-6) << c.call;
  ExpectError("graphics.evalTween(0, 10, 'x', 1)", "bad argument #3");
}

TEST_F(LuaGraphicsTest, NoiseCountsItsArguments) {
  // noise takes one or two arguments and noise2 one to four; other counts return no value. An
  // explicit nil counts as an argument and is read as 0.
  Expect(R"(
    assert(select('#', graphics.noise(1, 2, 3)) == 0)
    assert(select('#', graphics.noise()) == 0)
    assert(select('#', graphics.noise2()) == 0)
    assert(select('#', graphics.noise2(1, 2, 3, 4, 5)) == 0)
    assert(graphics.noise2(0.3, nil) == graphics.noise2(0.3, 0))
    assert(graphics.noise(0.3, nil) == graphics.noise(0.3, 0))
  )");
  // The script's double 0.3 is narrowed to float before the call, so the expected value is
  // computed from 0.3f and can be compared exactly.
  EXPECT_EQ(Number("graphics.noise(0.3)"), double(SimplexNoise1(0.3f)));
  EXPECT_EQ(Number("graphics.noise(0.3, 1.7)"), double(SimplexNoise2(0.3f, 1.7f)));
  EXPECT_EQ(Number("graphics.noise2(0.3)"), double(ClassicNoise1(0.3f)));
  EXPECT_EQ(Number("graphics.noise2(0.3, 1.7)"), double(ClassicNoise2(0.3f, 1.7f)));
  EXPECT_EQ(Number("graphics.noise2(0.3, 1.7, 2.2)"), double(ClassicNoise3(0.3f, 1.7f, 2.2f)));
  EXPECT_EQ(Number("graphics.noise2(0.3, nil, 2.2, 0.6)"), double(ClassicNoise4(0.3f, 0.0f, 2.2f, 0.6f)));
}

TEST_F(LuaGraphicsTest, TextFunctionsWithoutAFontAnswerEmpty) {
  // The same checks run twice, first without a game control and then with a font manager that has
  // no current font, so both states must give the same neutral answers. The first run has to come
  // before UseGameControl().
  const char* checks = R"(
    local r, g, b = graphics.fontColor()
    assert(r == 1 and g == 1 and b == 1)
    assert(graphics.fontLineHeight() == 0)
    local d = graphics.fontDimension("abc")
    assert(d.x == 0 and d.y == 0)
    assert(#graphics.performLinebreaks("one two") == 0)
    graphics.drawFont("nothing drawn", 1, 2)
    graphics.drawFont("", 1, 2, 0.5, 2)
  )";
  Expect(checks);  // no game control
  UseGameControl();
  Expect(checks);  // a font manager without a current font
  // A missing coordinate still raises, even though there is no font to draw with.
  ExpectError("graphics.drawFont('x')", "bad argument #2");
}

TEST_F(LuaGraphicsTest, TheUpsideDownFlagIsTheDevices) {
  Expect("assert(graphics.isUpsideDown() == false)");
  TRecordingOptions options;
  options.upsideDown = true;
  TGraphicsSubSystemRecording device(options);
  TGraphicsSubSystem* previous = gGraphicsSubSystem;
  gGraphicsSubSystem = &device;
  Expect("assert(graphics.isUpsideDown() == true)");
  // The replacement device is a local, so the global must point back to the previous one before
  // this scope ends.
  gGraphicsSubSystem = previous;
}

TEST_F(LuaGraphicsTest, TheClipboardIsWrittenAsAFieldAndReadAsAFunction) {
  // Assigning goes through __newindex and writes the text, while reading the field gives a
  // function that must be called. The two escaped bytes form one UTF-8 character and have to
  // survive the round trip.
  Expect(R"(
    graphics.clipboard = "h\195\169llo"
    assert(graphics.clipboard() == "h\195\169llo")
    graphics.clipboard = 5            -- not a string: ignored
    assert(graphics.clipboard() == "h\195\169llo")
  )");
}

TEST_F(LuaGraphicsTest, TheAspectRatioSwitchAsksForAViewportRebuild) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  // Drops events already waiting, so that the one read below comes from the script's call.
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  Expect("graphics.unlockAspectRatio()");
  EXPECT_TRUE(g_widescreenMode);
  SDL_Event event;
  // SDL_GETEVENT also removes the event, so the later check after lockAspectRatio() cannot find
  // this one again.
  ASSERT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);
  EXPECT_EQ(event.window.event, SDL_WINDOWEVENT_RESIZED);
  // The event asks for a rebuild without naming a real window or size: its window ID and width are
  // 0.
  EXPECT_EQ(event.window.windowID, 0u);
  EXPECT_EQ(event.window.data1, 0);
  Expect("graphics.lockAspectRatio()");
  EXPECT_FALSE(g_widescreenMode);
  EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT), 1);

  // A push SDL refuses gives a warning; the flag is set. The refusal comes
  // from a filter: SDL's events may stay up after this test quits them
  // (the shared audio device, once open, holds them).
  SDL_SetEventFilter([](void*, SDL_Event*) { return 0; }, nullptr);
  TLogCapture log;
  Expect("graphics.unlockAspectRatio()");
  // The filter is global to SDL and would swallow the events of later tests, so it is taken off
  // again at once.
  SDL_SetEventFilter(nullptr, nullptr);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  EXPECT_TRUE(g_widescreenMode);
  EXPECT_NE(log.Text().find("Event can't be pushed: "), std::string::npos) << log.Text();
}

TEST_F(LuaGraphicsTest, TheScrollPositionGoesThroughTheGame) {
  Expect("graphics.setScrollPosition(3.5, -4)");  // no game control: nothing
  TRunningGame& control = UseGameControl();
  // A game control without a scene returns no values at all, rather than zeros; the setter still
  // reaches the scroll object, as the next lines show.
  Expect("assert(select('#', graphics.getScrollPosition()) == 0)");
  Expect("graphics.setScrollPosition(3.5, -4)");
  // 3.5 and -4 are exact as floats, so they can be compared without a tolerance.
  EXPECT_EQ(control.Scroll().GetScrollX(), 3.5f);
  EXPECT_EQ(control.Scroll().GetScrollY(), -4.0f);
  // A scene entered starts at its own position; the next position goes
  // into it.
  ShowScene(Scene("Hall"));
  Expect("graphics.setScrollPosition(3.5, -4)");
  Expect("local x, y = graphics.getScrollPosition() assert(x == 3.5 and y == -4)");
  ExpectError("graphics.setScrollPosition(1)", "bad argument #2");
}

}  // namespace
