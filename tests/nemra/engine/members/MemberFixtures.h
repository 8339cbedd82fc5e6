// The two fixtures the member rows run in: the engine API registered over a
// game registry (with the library's modules), and the game layer's fixture
// (a game control serving the scripts, the recording device) with the same
// registration.
#pragma once

#include "nemra/engine/EngineNativesFixture.h"
#include "nemra/engine/LibraryFixture.h"
#include "nemra/engine/members/MemberWalk.h"
#include "data/schema/SchemaIds.h"
#include "nemra/engine/EngineApi.h"
#include "support/TempFolder.h"

namespace member_walk {

// "@DIR@" in a row's script is a folder of the test's own.
class TLibraryMembers : public TLibraryTest {
 protected:
  TTempFolder folder{"corv-members"};
  TWords words{{"@DIR@", folder.Native()}};
};

// The game layer: a game control over the test's game, a renderer on the
// recording device, "@DIR@" a folder of the test's own with a 4 x 2 picture
// "pic.png", and a shader "Glow" whose compiled text names a file there.
class TGameMembers : public engine_test::TEngineNativesTest {
 protected:
  TGameMembers() {
    UseRecordingRenderer();
    EXPECT_TRUE(value_test::WritePng(folder.Path("pic.png"), 4, 2, [](int x, int) { return 0xFF000000u | x; }));
    TCorObjRef shader = Add(SchemaTable::Shaders, game.GetGameObjectRef(), SchemaId::GameShaderLinks, "Glow");
    shader.SetString(SchemaId::ShaderCompiled, folder.Path("glow.csbin"));
    RegisterEngineApi(&game);
  }
  TTempFolder folder{"corv-members"};
  TWords words{{"@DIR@", folder.Native()}};
};

}  // namespace member_walk
