// Name access to the array that obj:getLinks gives, for 1,000 targets:
// through the array's name index (LinkTableNameIndex) against the linear
// walk over the same array without one (LinkTableLinearWalk, the baseline).
// The index should be at least 20 times faster in the same run.
#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

#include "BenchSupport.h"
#include "data/TCorObjRef.h"
#include "data/hooks/LuaState.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "lua/host/LuaEnvironment.h"

namespace {

using namespace corv_bench;
namespace T = SchemaTable;
namespace F = SchemaId;

constexpr int kTargets = 1000;

// A scene holding 1,000 objects, the Lua state, the cached array in
// "indexed" and a copy without a name index in "walked".
struct TLinkTableFixture {
  TCorvantineGame game;
  lua_State* L = nullptr;
  TLinkTableFixture() {
    SetupLuaEnvironment(&game, WString(), WString());
    L = GetLuaState();
    TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, false);
    for (int i = 0; i < kTargets; ++i) {
      TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, false);
      object.SetName(TUtf8Buffer(("object" + std::to_string(i)).c_str()));
    }
    SetLuaGlobalObject("scene", scene);
    luaL_dostring(L, R"lua(
      indexed = scene:getLinks(CSceneObjects)
      walked = getmetatable(Scenes).__call()
      for i, o in ipairs(indexed) do walked[i] = o end
      names = {}
      for i = 1, #indexed do names[i] = "object" .. (i - 1) end
      function lookUp(t) local found = 0 for i = 1, #names do if t[names[i]] then found = found + 1 end end return found end
    )lua");
  }
  ~TLinkTableFixture() { CloseLuaState(); }
};

TLinkTableFixture& Fixture() {
  static TLinkTableFixture* fixture = new TLinkTableFixture();
  return *fixture;
}

void Run(benchmark::State& state, const char* table) {
  lua_State* L = Fixture().L;
  for (auto _ : state) {
    lua_getglobal(L, "lookUp");
    lua_getglobal(L, table);
    lua_call(L, 1, 1);
    if (lua_tointeger(L, -1) != kTargets) state.SkipWithError("a name was not found");
    lua_pop(L, 1);
  }
  state.SetItemsProcessed(state.iterations() * kTargets);
}

void LinkTableNameIndex(benchmark::State& state) { Run(state, "indexed"); }
void LinkTableLinearWalk(benchmark::State& state) { Run(state, "walked"); }

BENCHMARK(LinkTableNameIndex);
BENCHMARK(LinkTableLinearWalk);

}  // namespace
