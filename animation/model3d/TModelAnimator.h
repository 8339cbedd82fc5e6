// The keyframe player of a 3D model: one animation of the imported scene at a
// time turns a time into the local transforms of the animated nodes, keeps a
// tree of animation nodes with their global transforms, and gives every
// skinned mesh its bone matrices. Matrices are Assimp's row-major ones; a
// product a * b applies b first.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <assimp/matrix4x4.h>

struct aiAnimation;
struct aiBone;
struct aiNode;
struct aiScene;

// One scene node as the animation sees it.
struct TModelAnimNode {
  std::string name;
  TModelAnimNode* parent = nullptr;
  std::vector<std::unique_ptr<TModelAnimNode>> children;
  aiMatrix4x4 local;   // the node's file transformation until a channel moves it
  aiMatrix4x4 global;  // the ancestors' locals times local
  int32_t channelIndex = -1;  // the current animation's channel of this node; -1 none
};

class TModelAnimator {
 public:
  // Finds every bone's node by name, then plays animationIndex.
  TModelAnimator(const aiScene* scene, int animationIndex);
  ~TModelAnimator();
  TModelAnimator(const TModelAnimator&) = delete;
  TModelAnimator& operator=(const TModelAnimator&) = delete;

  // Rebuilds the node tree for the animation (index outside the scene's
  // animations: a tree without channels, which Evaluate leaves alone) and
  // restarts the key search. The current index again changes nothing.
  void SetAnimation(int index);
  int GetAnimationIndex() const { return m_currentIndex; }

  // Poses the nodes at timeMs played at speed ticks a second (0 counts as
  // 15), wrapped into the animation; gives the frame number (the last key
  // index found). 0 without animation or duration.
  int Evaluate(int timeMs, double speed);

  // The skinning matrices of the mesh in the node's slot: mesh inverse x
  // bone global x bone offset per bone. Stays valid until the next call; a
  // slot that names no mesh leaves the list as it was.
  const std::vector<aiMatrix4x4>& GetBoneMatrices(const aiNode* node, uint32_t meshSlot);

  // The node's animated global transform; the identity for a node outside
  // the tree.
  const aiMatrix4x4& GetGlobalTransform(const aiNode* node) const;

 private:
  TModelAnimNode* CreateNodeTree(const aiNode* sceneNode, TModelAnimNode* parent);
  void UpdateTransforms(TModelAnimNode* node);

  std::unordered_map<const aiNode*, TModelAnimNode*> m_nodesByScene;
  std::unordered_map<const aiBone*, const aiNode*> m_boneNodes;
  double m_lastTime = 0;
  std::vector<std::array<uint32_t, 3>> m_lastKeys;  // position, rotation, scaling key per channel
  std::vector<aiMatrix4x4> m_transforms;            // channel transforms of the last Evaluate
  std::vector<aiMatrix4x4> m_boneMatrices;          // the last GetBoneMatrices
  aiMatrix4x4 m_identity;
  const aiScene* m_scene = nullptr;
  std::unique_ptr<TModelAnimNode> m_root;
  int32_t m_currentIndex = -1;
  const aiAnimation* m_current = nullptr;
};
