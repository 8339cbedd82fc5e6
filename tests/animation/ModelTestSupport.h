// Test helpers of the 3D model tests: model files written as glTF text, an
// outfit of the game registry with every effect off, and the recording
// device under a renderer while a test runs (scenes built in memory are in
// ModelScenes.h).
#pragma once

#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/ModelScenes.h"
#include "animation/TModel3DCache.h"
#include "animation/model3d/ModelSettings.h"
#include "animation/model3d/TModel3DRenderer.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "graphicslib/GoldenImage.h"
#include "support/GltfWriter.h"
#include "support/RendererTestSupport.h"
#include "support/TempFolder.h"

namespace model_test {

namespace F = SchemaId;
namespace T = SchemaTable;

inline ::testing::AssertionResult MatrixNear(const aiMatrix4x4& got, const aiMatrix4x4& want, float tolerance = 1e-5f) {
  for (unsigned r = 0; r < 4; ++r) {
    for (unsigned c = 0; c < 4; ++c) {
      if (std::fabs(got[r][c] - want[r][c]) > tolerance) {
        return ::testing::AssertionFailure() << "element (" << r << ", " << c << "): got " << got[r][c] << ", want "
                                             << want[r][c];
      }
    }
  }
  return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Model files
// ---------------------------------------------------------------------------

// A glTF text of one square (corners at +-1 in x and y, facing +z) with
// texture coordinates, of one material with the image.
inline std::string QuadGltf(const std::string& image = std::string()) {
  TGltf gltf;
  const float white[4] = {1, 1, 1, 1};
  const int material = gltf.AddMaterial(white, image);
  const int mesh = gltf.AddMesh({-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0}, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1},
                                {0, 1, 1, 1, 1, 0, 0, 0}, {0, 1, 2, 0, 2, 3}, material);
  gltf.AddNode("Quad", mesh);
  return gltf.Write();
}

// A 2 x 2 RGBA PNG file of one colour.
inline bool WriteColourPng(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
  return WriteGoldenPng(path, 2, 2, pixels);
}

// ---------------------------------------------------------------------------
// Fixture
// ---------------------------------------------------------------------------

// A new game's character outfit (made by the creation hooks) with every
// model effect off.
inline TCorObjRef MakePlainOutfit(TCorvantineGame& game) {
  game.ResetToNewGame();
  TCorObjRef hero = game.CreateObject(T::Characters, TCorObjRef(), -1, true);
  TCorObjRef outfit = game.CreateObject(T::Outfits, hero, F::CharacterOutfits, true);
  outfit.SetInt(F::OutfitModelShadow, 0);
  outfit.SetInt(F::OutfitModelAmbientOcclusion, 0);
  outfit.SetBool(F::OutfitModelShowOutline, false);
  outfit.SetBool(F::OutfitModelUseToonShading, false);
  return outfit;
}

// The recording device under a renderer, a new game whose outfit has every
// effect off, and an empty model cache after each test.
class TModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    outfit = MakePlainOutfit(game);
    SetNoiseSeed(7);
  }
  void TearDown() override {
    TModel3DCache::ClearAll();
    ClearNoiseSeed();
  }

  TGraphicsSubSystemRecording& Device() { return renderer.Device(); }
  // A renderer that owns the scene, set up.
  std::unique_ptr<TModel3DRenderer> SetUpScene(aiScene* scene, const char* name = "memory.model") {
    auto model = std::make_unique<TModel3DRenderer>();
    model->AdoptScene(MakeWideString(name), outfit, scene);
    model->SetUp();
    return model;
  }
  // A renderer that imported the text as a file of the temporary folder.
  std::unique_ptr<TModel3DRenderer> ImportText(const std::string& name, const std::string& text) {
    folder.WriteFile(name, text);
    auto model = std::make_unique<TModel3DRenderer>();
    model->Import(folder.Engine(name), outfit);
    return model;
  }
  // The draws of the device recorded since the mark.
  std::vector<TRecordedDraw> DrawsSince(size_t mark) {
    const std::vector<TRecordedDraw>& draws = Device().Draws();
    return std::vector<TRecordedDraw>(draws.begin() + static_cast<std::ptrdiff_t>(mark), draws.end());
  }

  TRecordingRenderer renderer;
  TCorvantineGame game;
  TCorObjRef outfit;
  TTempFolder folder{"corv-model"};
};

}  // namespace model_test
