// Scenes built in memory the way Assimp hands them over, for what no import
// can produce (meshes without normals, five bone influences, exact key
// times) and for the benchmarks: meshes, nodes, bones and node animations.
#pragma once

#include <assimp/material.h>
#include <assimp/scene.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace model_test {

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

// Appends the item to an array of Assimp's (new[]-made, count long).
template <class TItem>
TItem* Append(TItem**& array, unsigned& count, TItem* item) {
  auto** grown = new TItem*[count + 1];
  for (unsigned i = 0; i < count; ++i) grown[i] = array[i];
  grown[count] = item;
  delete[] array;
  array = grown;
  ++count;
  return item;
}

// A child node of the parent named name.
inline aiNode* AddChild(aiNode* parent, const char* name) {
  auto* node = new aiNode(name);
  node->mParent = parent;
  return Append(parent->mChildren, parent->mNumChildren, node);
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
  return Append(scene->mAnimations, scene->mNumAnimations, animation);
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

}  // namespace model_test
