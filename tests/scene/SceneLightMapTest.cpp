// Light maps: the brightness grey without one, positions scaled into the map
// and clamped to its edges, brightness on the pixels, the cross-fade between
// two maps on its capped clock, the Lua callback, maps that do not load, and
// pixels that stay the map's own while other pictures load.
#include <gtest/gtest.h>

#include "lua/host/LuaRun.h"
#include "media/PictureTestSupport.h"
#include "scene/LightmapCallback.h"
#include "scene/SceneGameFixture.h"
#include "support/ScopedClock.h"
#include "support/TempFolder.h"

using namespace scene_test;

namespace {

class TSceneLightMapTest : public TSceneGameTest {
 protected:
  TSceneLightMapTest() : row(NewScene()) {}
  ~TSceneLightMapTest() override { g_luaLightmapCallbackName.clear(); }
  // A PNG whose pixel (x, y) is colour(x, y) (0x00BBGGRR, opaque).
  WString WritePicture(const std::string& name, int width, int height, uint32_t (*colour)(int, int)) {
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t c = colour(x, y);
        uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
        p[0] = uint8_t(c);
        p[1] = uint8_t(c >> 8);
        p[2] = uint8_t(c >> 16);
        p[3] = 255;
      }
    }
    const std::vector<uint8_t> png = picture_test::EncodeRgbaPng(width, height, pixels);
    folder.WriteFile(name, std::string(png.begin(), png.end()));
    return folder.Engine(name);
  }
  void SetBackground(int width, int height) {
    TSprite sprite;
    sprite.SetPath(TUtf8Buffer(WritePicture("background.png", width, height, [](int, int) { return 0u; })));
    row.SetSprite(F::SceneSprite, sprite);
  }
  static uint32_t Coordinates(int x, int y) { return uint32_t(x) | uint32_t(y) << 8 | 0x400000u; }

  TTempFolder folder{"corv-lightmap"};
  TCorObjRef row;
  TCorObjRef object;
  TScopedClock m_clock{1000};
};

TEST_F(TSceneLightMapTest, WithoutALightMapTheTintIsTheBrightnessGrey) {
  row.SetInt(F::SceneBrightness, 50);
  THScene& scene = EnterScene(row);
  EXPECT_EQ(scene.GetLightColor(object, TPoint(10, 10)), 0xFF7F7F7Fu);
  row.SetInt(F::SceneBrightness, 100, kSetIfChanged);
  EXPECT_EQ(scene.GetLightColor(object, TPoint(10, 10)), 0xFFFFFFFFu);
  // The callback is not asked for the grey.
  ASSERT_TRUE(RunLuaString("calls = 0 function tint(o, r, g, b) calls = calls + 1 return 0, 0, 0 end", "test"));
  g_luaLightmapCallbackName = "tint";
  EXPECT_EQ(scene.GetLightColor(object, TPoint(10, 10)), 0xFFFFFFFFu);
}

TEST_F(TSceneLightMapTest, AStoredBrightnessOutsideItsRangeTintsAsItsBound) {
  const struct {
    int stored;
    uint32_t tint;
  } cases[] = {{150, 0xFFFFFFFFu}, {-20, 0xFF000000u}};
  for (const auto& c : cases) {
    row.SetInt(F::SceneBrightness, c.stored);
    THScene& scene = EnterScene(row);
    EXPECT_EQ(scene.GetLightColor(object, TPoint(10, 10)), c.tint) << c.stored;
  }
}

TEST_F(TSceneLightMapTest, PositionsAreScaledIntoTheMapAndClampedToItsEdges) {
  SetBackground(192, 108);
  row.SetPath(F::SceneLightMap, WritePicture("light.png", 48, 27, &Coordinates));
  row.SetInt(F::SceneBrightness, 100);
  THScene& scene = EnterScene(row);
  ASSERT_NE(scene.GetLightMap(), nullptr);
  struct TCase {
    TPoint position;
    uint32_t colour;
  } cases[] = {
      {TPoint(100, 50), Coordinates(25, 12)},  // 100 / 4, 50 / 4 truncated
      {TPoint(0, 0), Coordinates(0, 0)},
      {TPoint(5000, 30), Coordinates(47, 7)},
      {TPoint(-40, -1), Coordinates(0, 0)},
      {TPoint(191, 107), Coordinates(47, 26)},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(scene.GetLightColor(object, c.position), c.colour) << c.position.x << "," << c.position.y;
  }
  // Below full brightness every channel is scaled; the alpha byte stays 0.
  row.SetInt(F::SceneBrightness, 50, kSetIfChanged);
  EXPECT_EQ(scene.GetLightColor(object, TPoint(100, 50)), 12u | (6u << 8) | (0x20u << 16));
}

TEST_F(TSceneLightMapTest, WithoutABackgroundTheGameSizeIsTheReference) {
  Game().SetPoint(F::GameWindowResolution, TPoint(96, 54));
  row.SetPath(F::SceneLightMap, WritePicture("light.png", 48, 27, &Coordinates));
  THScene& scene = EnterScene(row);
  EXPECT_EQ(scene.GetLightColor(object, TPoint(50, 26)), Coordinates(25, 13));
  // A reference size of 0 saturates into the far edge.
  Game().SetPoint(F::GameWindowResolution, TPoint(0, 0));
  scene.LoadLightMap();
  EXPECT_EQ(scene.GetLightColor(object, TPoint(1, 1)), Coordinates(47, 26));
}

TEST_F(TSceneLightMapTest, AMapThatDoesNotLoadTakesBothMapsAway) {
  row.SetPath(F::SceneLightMap, WritePicture("light.png", 8, 8, &Coordinates));
  THScene& scene = EnterScene(row);
  ASSERT_NE(scene.GetLightMap(), nullptr);
  scene.SetLightMapFadeTime(1000);
  row.SetPath(F::SceneLightMap, folder.Engine("missing.png"), kSetIfChanged);
  EXPECT_EQ(scene.GetLightMap(), nullptr);
  EXPECT_EQ(scene.GetPreviousLightMap(), nullptr);
  EXPECT_EQ(scene.GetLightColor(object, TPoint(1, 1)) & 0xFF000000u, 0xFF000000u) << "the grey again";
  row.SetPath(F::SceneLightMap, u"", kSetIfChanged);
  EXPECT_EQ(scene.GetLightMap(), nullptr);
}

TEST_F(TSceneLightMapTest, ACrossFadeBlendsTheOldMapIntoTheNewOnACappedClock) {
  SetBackground(8, 8);
  row.SetPath(F::SceneLightMap, WritePicture("old.png", 8, 8, [](int, int) { return 0x00C8C8C8u; }));
  THScene& scene = EnterScene(row);
  scene.SetLightMapFadeTime(1000);
  row.SetPath(F::SceneLightMap, WritePicture("new.png", 8, 8, [](int, int) { return 0x00000064u; }), kSetIfChanged);
  ASSERT_NE(scene.GetPreviousLightMap(), nullptr);
  EXPECT_EQ(scene.GetLightColor(object, TPoint(2, 2)), 0x00C8C8C8u) << "all old at the start";

  // The first advance only starts the clock; a long frame counts 50 ms.
  scene.DrawSavegameSnapshots();
  m_clock.Advance(400);
  scene.DrawSavegameSnapshots();
  EXPECT_EQ(scene.GetLightMapFadeElapsed(), 50);
  for (int i = 0; i < 10; ++i) {
    m_clock.Advance(20);
    scene.DrawSavegameSnapshots();
  }
  EXPECT_EQ(scene.GetLightMapFadeElapsed(), 250);
  // 75 % old, 25 % new: 200 x 0.75 + 0 (green, blue); 200 x 0.75 + 100 x 0.25 (red).
  EXPECT_EQ(scene.GetLightColor(object, TPoint(2, 2)), 175u | (150u << 8) | (150u << 16));

  // At 60 frames a second the fade ends after about 1000 ms more.
  int frames = 0;
  while (scene.GetLightMapFadeTime() != 0 && frames < 1000) {
    m_clock.Advance(16);
    scene.DrawSavegameSnapshots();
    ++frames;
  }
  EXPECT_NEAR(frames * 16, 750, 20);
  EXPECT_EQ(scene.GetPreviousLightMap(), nullptr);
  EXPECT_EQ(scene.GetLightColor(object, TPoint(2, 2)), 0x00000064u);
}

TEST_F(TSceneLightMapTest, AFadeTimeWithoutAMapIsCleared) {
  THScene& scene = EnterScene(row);
  scene.SetLightMapFadeTime(500);
  row.SetPath(F::SceneLightMap, WritePicture("light.png", 4, 4, &Coordinates), kSetIfChanged);
  EXPECT_EQ(scene.GetLightMapFadeTime(), 0);
  EXPECT_EQ(scene.GetPreviousLightMap(), nullptr);
}

TEST_F(TSceneLightMapTest, TheLuaCallbackRewritesTheColour) {
  row.SetPath(F::SceneLightMap, WritePicture("light.png", 4, 4, [](int, int) { return 0x00336699u; }));
  object = LooseObject("lamp");
  THScene& scene = EnterScene(row);
  ASSERT_TRUE(RunLuaString("seen = nil function tint(o, r, g, b) seen = {o, r, g, b} return 1.0, 0.5, 0.0 end",
                           "test"));
  g_luaLightmapCallbackName = "tint";
  EXPECT_EQ(scene.GetLightColor(object, TPoint(1, 1)), 0x00007FFFu);
  ASSERT_TRUE(RunLuaString("assert(math.abs(seen[2] - 0x99 / 255) < 1e-6 and math.abs(seen[4] - 0x33 / 255) < 1e-6)",
                           "check"));
  // A failing or wrongly typed callback leaves the colour.
  ASSERT_TRUE(RunLuaString("function tint() return 'red' end", "test"));
  EXPECT_EQ(scene.GetLightColor(object, TPoint(1, 1)), 0x00336699u);
  ASSERT_TRUE(RunLuaString("function tint() error('no') end", "test"));
  EXPECT_EQ(scene.GetLightColor(object, TPoint(1, 1)), 0x00336699u);
  g_luaLightmapCallbackName = "missing";
  EXPECT_EQ(scene.GetLightColor(object, TPoint(1, 1)), 0x00336699u);
}

TEST_F(TSceneLightMapTest, TheMapsPixelsAreItsOwnWhileOtherPicturesLoad) {
  picture_test::TTestRenderer renderer;
  SetBackground(8, 8);
  row.SetPath(F::SceneLightMap, WritePicture("light.png", 8, 8, &Coordinates));
  THScene& scene = EnterScene(row);
  // Pictures loaded now decode into the renderer's shared block.
  TPictureIO other;
  ASSERT_TRUE(other.LoadFile(WritePicture("other.png", 8, 8, [](int, int) { return 0x00FFFFFFu; }),
                             TPictureLoadMode::kTextureKeepPixels));
  EXPECT_EQ(scene.GetLightColor(object, TPoint(3, 5)), Coordinates(3, 5));
  // A new map during a cross-fade leaves the old one its pixels.
  scene.SetLightMapFadeTime(1000);
  row.SetPath(F::SceneLightMap, WritePicture("next.png", 8, 8, [](int, int) { return 0u; }), kSetIfChanged);
  const TPictureIO* previous = scene.GetPreviousLightMap();
  ASSERT_NE(previous, nullptr);
  EXPECT_EQ(previous->GetPixelColour(TPoint(3, 5), 1.0f), Coordinates(3, 5));
  EXPECT_NE(previous->GetPixels(), scene.GetLightMap()->GetPixels());
  // The background's texture goes with the renderer that made it.
  LeaveCurrentScene();
}

}  // namespace
