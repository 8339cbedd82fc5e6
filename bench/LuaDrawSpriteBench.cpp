// Sprites drawn by scripts: one frame of 1,000 graphics.drawSprite calls from
// a Lua loop (a turned, scaled sprite) against the baseline of the same
// 1,000 TPictureIO::DrawTransformed calls from C++ with the same transform,
// both with the frame flushed (glFinish). The goal: the Lua frame within 1.5
// times the C++ one. The Lua frame once more without the state's count hook
// (lua/host/LuaLimits.h), which must cost nothing measurable. Runs on SDL's
// offscreen driver (Mesa llvmpipe) unless SDL_VIDEODRIVER names another.
#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cmath>
#include <memory>

#include "BenchSupport.h"
#include "GLBenchSupport.h"
#include "data/hooks/LuaState.h"
#include "data/schema/TCorvantineGame.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "lua/api/LuaGraphics.h"
#include "lua/host/LuaEnvironment.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"

namespace {

constexpr int kSide = 256;
constexpr int kSprites = 1000;
constexpr float kRotation = 0.3f;
constexpr float kScale = 1.5f;

// The frame code: the sprite is set up once, the loop only draws.
const char* const kLuaFrame =
    "local s = ...\n"
    "local draw = graphics.drawSprite\n"
    "for i = 1, 1000 do draw(s) end\n";

// One window, context, device, renderer and Lua state for the whole run, a
// 32 x 32 PNG, and the picture each side draws.
struct TSpriteBench {
  TSpriteBench() {
    if (!gl.ready) return;
    TPictureIO source;
    source.SetSize(32, 32);
    if (!source.AllocatePixels(true)) return;
    source.SetFlags(source.GetFlags() | TPictureMEM::kHasAlpha);
    for (int y = 0; y < 32; ++y) {
      uint8_t* at = source.GetRow(y);
      for (int x = 0; x < 32; ++x) at = source.WritePixel(at, uint8_t(x * 8), uint8_t(y * 8), 128, 200);
    }
    path = folder.Native("sprite.png");
    if (!source.SaveToFile(folder.Path("sprite.png"), false)) return;
    picture.SetPosition(TPoint(100, 80));
    if (!picture.LoadFile(folder.Path("sprite.png"), TPictureLoadMode::kCachedTexture)) return;

    SetupLuaEnvironment(&game, WString(), WString());
    L = GetLuaState();
    RegisterGraphicsLuaTypes(L);
    lua_pushstring(L, path.c_str());
    lua_setglobal(L, "path");
    const char* setup =
        "sprite = graphics.loadFromFile(path)\n"
        "sprite.position = {x = 100, y = 80}\n"
        "sprite.rotation = 0.3\n"
        "sprite.scale = 1.5\n"
        "sprite.rotationCenter = {x = 116, y = 96}\n";
    if (luaL_dostring(L, setup) != LUA_OK || luaL_loadstring(L, kLuaFrame) != LUA_OK) return;
    frame = luaL_ref(L, LUA_REGISTRYINDEX);
    ready = true;
  }
  ~TSpriteBench() {
    CloseLuaState();
    picture.Unload();
  }

  // The transform drawSprite makes of the Lua sprite's fields.
  static TMatrix3 Transform() {
    TMatrix3 transform;
    transform.SetTranslation(-116, -96);
    TMatrix3 step;
    TMatrix3 product;
    step.SetScale(kScale, kScale);
    transform.Multiply(step, product);
    transform = product;
    step.SetRotation(kRotation);
    transform.Multiply(step, product);
    transform = product;
    step.SetTranslation(116, 96);
    transform.Multiply(step, product);
    return product;
  }

  corv_bench::TGLBench gl{kSide};
  TRenderer* renderer = gl.renderer.get();
  TTempFolder folder{"corv-bench"};
  std::string path;
  TPictureIO picture;
  TCorvantineGame game;
  lua_State* L = nullptr;
  int frame = LUA_NOREF;
  bool ready = false;
};

TSpriteBench& Bench() {
  static TSpriteBench bench;
  return bench;
}

// Baseline: the picture's own transformed draw, 1,000 times from C++.
void BM_CppDrawTransformed(benchmark::State& state) {
  TSpriteBench& b = Bench();
  if (!b.ready) {
    state.SkipWithError("no GL context, renderer or picture");
    return;
  }
  const TMatrix3 transform = TSpriteBench::Transform();
  for (auto _ : state) {
    b.renderer->BeginFrame(false, 0);
    for (int i = 0; i < kSprites; ++i) b.picture.DrawTransformed(transform, 1.0f, 0xFFFFFF, 1.0f, nullptr);
    glFinish();
    b.renderer->EndFrame(TEndFrame::None);
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_CppDrawTransformed)->Unit(benchmark::kMillisecond);

void RunLuaFrames(benchmark::State& state) {
  TSpriteBench& b = Bench();
  if (!b.ready) {
    state.SkipWithError("no GL context, renderer or Lua state");
    return;
  }
  lua_State* L = b.L;
  for (auto _ : state) {
    b.renderer->BeginFrame(false, 0);
    lua_rawgeti(L, LUA_REGISTRYINDEX, b.frame);
    lua_getglobal(L, "sprite");
    if (lua_pcall(L, 1, 0, 0) != LUA_OK) {
      state.SkipWithError(lua_tostring(L, -1));
      lua_pop(L, 1);
      break;
    }
    glFinish();
    b.renderer->EndFrame(TEndFrame::None);
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}

void BM_LuaDrawSprite(benchmark::State& state) { RunLuaFrames(state); }
BENCHMARK(BM_LuaDrawSprite)->Unit(benchmark::kMillisecond);

// The same frames with the count hook taken off for the while.
void BM_LuaDrawSpriteWithoutHook(benchmark::State& state) {
  lua_State* L = Bench().L;
  if (L == nullptr) return RunLuaFrames(state);
  const lua_Hook hook = lua_gethook(L);
  const int mask = lua_gethookmask(L);
  const int count = lua_gethookcount(L);
  lua_sethook(L, nullptr, 0, 0);
  RunLuaFrames(state);
  lua_sethook(L, hook, mask, count);
}
BENCHMARK(BM_LuaDrawSpriteWithoutHook)->Unit(benchmark::kMillisecond);

}  // namespace
