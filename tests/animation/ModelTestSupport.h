// Test helpers of the 3D model tests: scenes built in memory the way Assimp
// hands them over (for what no import can produce), model files written as
// glTF and OBJ text, an outfit of the game registry with every effect off,
// and the recording device under a renderer while a test runs.
#pragma once

#include <assimp/material.h>
#include <assimp/scene.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "animation/TModel3DCache.h"
#include "animation/model3d/ModelSettings.h"
#include "animation/model3d/TModel3DRenderer.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "graphicslib/GoldenImage.h"
#include "render/RendererTestSupport.h"
#include "support/GltfWriter.h"
#include "support/TempFolder.h"

namespace model_test {

namespace F = SchemaId;
namespace T = SchemaTable;

// ---------------------------------------------------------------------------
// Scenes in memory
// ---------------------------------------------------------------------------

// An empty scene: a root node "Root" and one material of that diffuse
// colour (none when withColour is false).
inline aiScene* NewScene(bool withColour = true, aiColor4D colour = aiColor4D(0.5f, 0.25f, 1.0f, 1.0f)) {
  auto* scene = new aiScene();
  scene->mRootNode = new aiNode("Root");
  scene->mNumMaterials = 1;
  scene->mMaterials = new aiMaterial*[1];
  scene->mMaterials[0] = new aiMaterial();
  if (withColour) scene->mMaterials[0]->AddProperty(&colour, 1, AI_MATKEY_COLOR_DIFFUSE);
  return scene;
}

// A mesh of the positions (xyz), normals (xyz, or none) and triangles.
inline aiMesh* NewMesh(const std::vector<float>& positions, const std::vector<float>& normals,
                       const std::vector<unsigned>& triangles) {
  auto* mesh = new aiMesh();
  mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh->mNumVertices = static_cast<unsigned>(positions.size() / 3);
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  if (!positions.empty()) {
    std::memcpy(static_cast<void*>(mesh->mVertices), positions.data(), positions.size() * sizeof(float));
  }
  if (!normals.empty()) {
    mesh->mNormals = new aiVector3D[mesh->mNumVertices];
    std::memcpy(static_cast<void*>(mesh->mNormals), normals.data(), normals.size() * sizeof(float));
  }
  mesh->mNumFaces = static_cast<unsigned>(triangles.size() / 3);
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    mesh->mFaces[f].mNumIndices = 3;
    mesh->mFaces[f].mIndices = new unsigned[3]{triangles[f * 3], triangles[f * 3 + 1], triangles[f * 3 + 2]};
  }
  return mesh;
}

// A unit square facing +z (two counter-clockwise triangles) at z.
inline aiMesh* NewQuad(float z = 0.0f, float half = 1.0f) {
  return NewMesh({-half, -half, z, half, -half, z, half, half, z, -half, half, z},
                 {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}, {0, 1, 2, 0, 2, 3});
}

// Appends the meshes to the scene and lists them all on the root node.
inline void AddMeshes(aiScene* scene, const std::vector<aiMesh*>& meshes) {
  scene->mNumMeshes = static_cast<unsigned>(meshes.size());
  scene->mMeshes = new aiMesh*[meshes.size()];
  scene->mRootNode->mNumMeshes = scene->mNumMeshes;
  scene->mRootNode->mMeshes = new unsigned[meshes.size()];
  for (size_t i = 0; i < meshes.size(); ++i) {
    scene->mMeshes[i] = meshes[i];
    scene->mRootNode->mMeshes[i] = static_cast<unsigned>(i);
  }
}

// A child node of the parent named name.
inline aiNode* AddChild(aiNode* parent, const char* name) {
  auto* node = new aiNode(name);
  node->mParent = parent;
  aiNode** children = new aiNode*[parent->mNumChildren + 1];
  for (unsigned i = 0; i < parent->mNumChildren; ++i) children[i] = parent->mChildren[i];
  children[parent->mNumChildren] = node;
  delete[] parent->mChildren;
  parent->mChildren = children;
  ++parent->mNumChildren;
  return node;
}

// count bones named "Bone<i>" with identity offsets; bone b weighs on the
// vertices listed for it.
inline void AddBones(aiMesh* mesh, unsigned count,
                     const std::vector<std::vector<std::pair<unsigned, float>>>& weights) {
  mesh->mNumBones = count;
  mesh->mBones = new aiBone*[count];
  for (unsigned b = 0; b < count; ++b) {
    auto* bone = new aiBone();
    bone->mName = aiString("Bone" + std::to_string(b));
    if (b < weights.size() && !weights[b].empty()) {
      bone->mNumWeights = static_cast<unsigned>(weights[b].size());
      bone->mWeights = new aiVertexWeight[bone->mNumWeights];
      for (unsigned w = 0; w < bone->mNumWeights; ++w) {
        bone->mWeights[w] = aiVertexWeight(weights[b][w].first, weights[b][w].second);
      }
    }
    mesh->mBones[b] = bone;
  }
}

// A node animation of the duration in ticks whose channels the caller
// fills: one channel per node name, no keys yet.
inline aiAnimation* AddAnimation(aiScene* scene, const char* name, double duration, double ticksPerSecond,
                                 const std::vector<std::string>& channelNodes) {
  auto* animation = new aiAnimation();
  animation->mName = aiString(name);
  animation->mDuration = duration;
  animation->mTicksPerSecond = ticksPerSecond;
  animation->mNumChannels = static_cast<unsigned>(channelNodes.size());
  animation->mChannels = new aiNodeAnim*[channelNodes.size()];
  for (size_t c = 0; c < channelNodes.size(); ++c) {
    animation->mChannels[c] = new aiNodeAnim();
    animation->mChannels[c]->mNodeName = aiString(channelNodes[c]);
  }
  aiAnimation** list = new aiAnimation*[scene->mNumAnimations + 1];
  for (unsigned i = 0; i < scene->mNumAnimations; ++i) list[i] = scene->mAnimations[i];
  list[scene->mNumAnimations] = animation;
  delete[] scene->mAnimations;
  scene->mAnimations = list;
  ++scene->mNumAnimations;
  return animation;
}

inline void SetPositionKeys(aiNodeAnim* channel, const std::vector<std::pair<double, aiVector3D>>& keys) {
  channel->mNumPositionKeys = static_cast<unsigned>(keys.size());
  channel->mPositionKeys = new aiVectorKey[keys.size()];
  for (size_t k = 0; k < keys.size(); ++k) channel->mPositionKeys[k] = aiVectorKey(keys[k].first, keys[k].second);
}

inline void SetRotationKeys(aiNodeAnim* channel, const std::vector<std::pair<double, aiQuaternion>>& keys) {
  channel->mNumRotationKeys = static_cast<unsigned>(keys.size());
  channel->mRotationKeys = new aiQuatKey[keys.size()];
  for (size_t k = 0; k < keys.size(); ++k) channel->mRotationKeys[k] = aiQuatKey(keys[k].first, keys[k].second);
}

inline void SetScalingKeys(aiNodeAnim* channel, const std::vector<std::pair<double, aiVector3D>>& keys) {
  channel->mNumScalingKeys = static_cast<unsigned>(keys.size());
  channel->mScalingKeys = new aiVectorKey[keys.size()];
  for (size_t k = 0; k < keys.size(); ++k) channel->mScalingKeys[k] = aiVectorKey(keys[k].first, keys[k].second);
}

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

// The recording device under a renderer, a new game whose outfit has every
// effect off, and an empty model cache after each test.
class TModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.ResetToNewGame();
    TCorObjRef hero = game.CreateObject(T::Characters, TCorObjRef(), -1, true);
    outfit = game.CreateObject(T::Outfits, hero, F::CharacterOutfits, true);
    outfit.SetInt(F::OutfitModelShadow, 0);
    outfit.SetInt(F::OutfitModelAmbientOcclusion, 0);
    outfit.SetBool(F::OutfitModelShowOutline, false);
    outfit.SetBool(F::OutfitModelUseToonShading, false);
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
