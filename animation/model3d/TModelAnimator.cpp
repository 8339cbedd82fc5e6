// The keyframe player: node trees per animation, key searches that continue
// from the last key while time moves forward, and the bone matrices.

#include "animation/model3d/TModelAnimator.h"

#include <assimp/anim.h>
#include <assimp/scene.h>

#include <cmath>
#include <cstring>

namespace {

// Ticks a second when the caller gives none.
constexpr double kDefaultTicksPerSecond = 15.0;
// These values index the three-element arrays in m_lastKeys, so they have to stay 0 to 2.
enum TTrack { kPositionTrack = 0, kRotationTrack = 1, kScalingTrack = 2 };

// The key at or before t, searched from `start` (from 0 when time went back).
template <class TKey>
uint32_t FindKey(const TKey* keys, uint32_t count, double t, uint32_t start) {
  // The keys must be in ascending time order and count above zero. With keys at 0, 5 and 10, t = 7
  // and start 0, the loop steps to key 1 and stops there because 7 < 10. A t before the first key
  // also gives 0, so callers can't take the result as proof that the key has been reached.
  uint32_t k = start < count ? start : 0;
  while (k + 1 < count && t >= keys[k + 1].mTime) ++k;
  return k;
}

// The factor from key k toward the next key (the first one after the last),
// or a negative value when the two share their time.
template <class TKey>
float Factor(const TKey* keys, uint32_t count, uint32_t k, double t, double duration, uint32_t& next) {
  // The modulo pairs the last key with key 0, which lets the pose glide across the loop point.
  // With duration 20, a last key at 18, a first key at 2 and t = 19, diff is -16, becomes 4 after
  // the wrap, and the factor is 0.25.
  next = (k + 1) % count;
  double diff = keys[next].mTime - keys[k].mTime;
  if (diff < 0) diff += duration;
  // A single key is its own successor and ends here, as does a last key exactly one duration after
  // the first. Leaving early avoids a division by zero, and the caller then holds the key's value.
  if (diff <= 0) return -1.0f;
  return static_cast<float>((t - keys[k].mTime) / diff);
}

}  // namespace

TModelAnimator::TModelAnimator(const aiScene* scene, int animationIndex) : m_scene(scene) {
  if (scene != nullptr && scene->mRootNode != nullptr) {
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
      const aiMesh* mesh = scene->mMeshes[m];
      if (mesh == nullptr) continue;
      for (unsigned b = 0; b < mesh->mNumBones; ++b) {
        const aiBone* bone = mesh->mBones[b];
        if (bone == nullptr) continue;
        // The name search walks the scene tree, so it is done once here and kept by bone pointer.
        // A bone without a node gets no entry, and GetBoneMatrices uses the identity for it.
        const aiNode* node = scene->mRootNode->FindNode(bone->mName);
        if (node != nullptr) m_boneNodes[bone] = node;
      }
    }
  }
  SetAnimation(animationIndex);
}

TModelAnimator::~TModelAnimator() = default;

void TModelAnimator::SetAnimation(int index) {
  if (index == m_currentIndex) return;
  m_root.reset();
  m_lastKeys.clear();
  // The map holds plain pointers into the tree freed by the reset above, so the two are always
  // emptied together.
  m_nodesByScene.clear();
  m_currentIndex = index;
  m_lastTime = 0;
  m_current = nullptr;
  if (m_scene == nullptr) return;
  if (m_scene->mAnimations != nullptr && m_scene->mNumAnimations > 0) {
    const bool inside = index >= 0 && static_cast<unsigned>(index) < m_scene->mNumAnimations;
    // An index outside the list still points m_current at animation 0, but CreateNodeTree and
    // Evaluate test m_currentIndex themselves and play nothing from it.
    m_current = m_scene->mAnimations[inside ? index : 0];
  }
  // m_current has to be set by now, because CreateNodeTree matches node names against its
  // channels.
  if (m_scene->mRootNode != nullptr) m_root.reset(CreateNodeTree(m_scene->mRootNode, nullptr));
  m_lastKeys.assign(m_current != nullptr ? m_current->mNumChannels : 0, {0, 0, 0});
}

// Returns a node the caller must own: SetAnimation puts the root in m_root, the recursion puts
// each child in its parent's list. Nodes live on the heap, so the parent pointers and the map
// entries stay valid while the lists grow.
TModelAnimNode* TModelAnimator::CreateNodeTree(const aiNode* sceneNode, TModelAnimNode* parent) {
  auto* node = new TModelAnimNode();
  node->name.assign(sceneNode->mName.data, sceneNode->mName.length);
  node->parent = parent;
  node->local = sceneNode->mTransformation;
  // Filling the global here lets GetGlobalTransform answer with the file's pose before the first
  // Evaluate.
  node->global = parent != nullptr ? parent->global * node->local : node->local;
  m_nodesByScene[sceneNode] = node;
  const bool playing = m_current != nullptr && m_currentIndex >= 0 &&
                       static_cast<unsigned>(m_currentIndex) < m_scene->mNumAnimations;
  if (playing) {
    for (unsigned c = 0; c < m_current->mNumChannels; ++c) {
      const aiNodeAnim* channel = m_current->mChannels[c];
      if (channel == nullptr) continue;
      const aiString& name = channel->mNodeName;
      if (name.length == node->name.size() && std::memcmp(name.data, node->name.data(), name.length) == 0) {
        node->channelIndex = static_cast<int32_t>(c);
        break;
      }
    }
  }
  node->children.reserve(sceneNode->mNumChildren);
  for (unsigned i = 0; i < sceneNode->mNumChildren; ++i) {
    if (sceneNode->mChildren[i] == nullptr) continue;
    node->children.emplace_back(CreateNodeTree(sceneNode->mChildren[i], node));
  }
  return node;
}

int TModelAnimator::Evaluate(int timeMs, double speed) {
  // An index outside the animations plays none (its tree has no channels).
  if (m_current == nullptr || m_current->mDuration <= 0 || m_currentIndex < 0 ||
      static_cast<unsigned>(m_currentIndex) >= m_scene->mNumAnimations) {
    return 0;
  }
  const double duration = m_current->mDuration;
  if (speed == 0) speed = kDefaultTicksPerSecond;
  // 2500 ms at 15 ticks a second is 37.5 ticks, which a duration of 30 wraps to 7.5. The remainder
  // keeps its sign, so a negative time gives a t below zero.
  const double t = std::fmod(timeMs / 1000.0 * speed, duration);
  const unsigned channels = m_current->mNumChannels;
  m_transforms.resize(channels);
  int frame = 0;
  for (unsigned c = 0; c < channels; ++c) {
    const aiNodeAnim* channel = m_current->mChannels[c];
    // The skipped entry in m_transforms is not read, since CreateNodeTree gives no node the index
    // of a null channel.
    if (channel == nullptr) continue;
    std::array<uint32_t, 3>& last = m_lastKeys[c];
    // After a wrap t is smaller than the last time, and the stored keys would lie too far ahead,
    // so the search begins again at 0.
    const bool forward = t >= m_lastTime;
    // These defaults stand in for a track without keys. The channel replaces the node's whole
    // local matrix, so nothing of the file's transformation shows through.
    aiVector3D position(0, 0, 0);
    aiQuaternion rotation;
    aiVector3D scaling(1, 1, 1);
    if (const uint32_t count = channel->mNumPositionKeys; count > 0 && channel->mPositionKeys != nullptr) {
      const aiVectorKey* keys = channel->mPositionKeys;
      const uint32_t k = FindKey(keys, count, t, forward ? last[kPositionTrack] : 0);
      uint32_t next = 0;
      const float f = Factor(keys, count, k, t, duration, next);
      // The factor is also negative when t lies before the first key, and the first key's value is
      // then held.
      position = f >= 0 ? keys[k].mValue + (keys[next].mValue - keys[k].mValue) * f : keys[k].mValue;
      last[kPositionTrack] = k;
      frame = static_cast<int>(k);
    }
    if (const uint32_t count = channel->mNumRotationKeys; count > 0 && channel->mRotationKeys != nullptr) {
      const aiQuatKey* keys = channel->mRotationKeys;
      const uint32_t k = FindKey(keys, count, t, forward ? last[kRotationTrack] : 0);
      uint32_t next = 0;
      const float f = Factor(keys, count, k, t, duration, next);
      if (f >= 0) {
        aiQuaternion::Interpolate(rotation, keys[k].mValue, keys[next].mValue, f);
      } else {
        rotation = keys[k].mValue;
      }
      last[kRotationTrack] = k;
      frame = static_cast<int>(k);
    }
    if (const uint32_t count = channel->mNumScalingKeys; count > 0 && channel->mScalingKeys != nullptr) {
      const aiVectorKey* keys = channel->mScalingKeys;
      const uint32_t k = FindKey(keys, count, t, forward ? last[kScalingTrack] : 0);
      // Scaling is not blended: it jumps from key to key, unlike position and rotation.
      scaling = keys[k].mValue;
      last[kScalingTrack] = k;
      // Each track with keys overwrites frame, so the returned number comes from the last such
      // track of the last such channel.
      frame = static_cast<int>(k);
    }
    // The rotation's columns scaled, the position in the fourth column.
    const aiMatrix3x3 r = rotation.GetMatrix();
    aiMatrix4x4& m = m_transforms[c];
    m.a1 = r.a1 * scaling.x, m.a2 = r.a2 * scaling.y, m.a3 = r.a3 * scaling.z, m.a4 = position.x;
    m.b1 = r.b1 * scaling.x, m.b2 = r.b2 * scaling.y, m.b3 = r.b3 * scaling.z, m.b4 = position.y;
    m.c1 = r.c1 * scaling.x, m.c2 = r.c2 * scaling.y, m.c3 = r.c3 * scaling.z, m.c4 = position.z;
    m.d1 = 0, m.d2 = 0, m.d3 = 0, m.d4 = 1;
  }
  // Stored only after the loop, so that all channels compare t with the same previous time.
  m_lastTime = t;
  if (m_root) UpdateTransforms(m_root.get());
  return frame;
}

void TModelAnimator::UpdateTransforms(TModelAnimNode* node) {
  // A node without a channel keeps its local from the file but still gets a new global, because an
  // ancestor may have moved.
  if (node->channelIndex != -1 && static_cast<size_t>(node->channelIndex) < m_transforms.size()) {
    node->local = m_transforms[static_cast<size_t>(node->channelIndex)];
  }
  // Parents are updated first, so the parent's global already holds every
  // ancestor's local.
  node->global = node->parent != nullptr ? node->parent->global * node->local : node->local;
  for (const std::unique_ptr<TModelAnimNode>& child : node->children) UpdateTransforms(child.get());
}

// The reference points into the tree: Evaluate changes the matrix behind it, and a SetAnimation
// that rebuilds the tree ends its life.
const aiMatrix4x4& TModelAnimator::GetGlobalTransform(const aiNode* node) const {
  const auto found = m_nodesByScene.find(node);
  return found != m_nodesByScene.end() ? found->second->global : m_identity;
}

const std::vector<aiMatrix4x4>& TModelAnimator::GetBoneMatrices(const aiNode* node, uint32_t meshSlot) {
  if (node == nullptr || m_scene == nullptr || meshSlot >= node->mNumMeshes) return m_boneMatrices;
  const unsigned meshIndex = node->mMeshes[meshSlot];
  if (meshIndex >= m_scene->mNumMeshes || m_scene->mMeshes[meshIndex] == nullptr) return m_boneMatrices;
  const aiMesh* mesh = m_scene->mMeshes[meshIndex];
  // Old entries go back to the identity and resize adds identities, so a null bone skipped below
  // doesn't keep a matrix from the previous mesh.
  for (aiMatrix4x4& m : m_boneMatrices) m = aiMatrix4x4();
  m_boneMatrices.resize(mesh->mNumBones);
  aiMatrix4x4 meshInverse = GetGlobalTransform(node);
  meshInverse.Inverse();
  for (unsigned b = 0; b < mesh->mNumBones; ++b) {
    const aiBone* bone = mesh->mBones[b];
    if (bone == nullptr) continue;
    const auto found = m_boneNodes.find(bone);
    const aiMatrix4x4& global = found != m_boneNodes.end() ? GetGlobalTransform(found->second) : m_identity;
    // Read from the right: the offset takes a vertex from the mesh to the bone's space, the global
    // poses it in the scene, and the inverse brings it back into the mesh node's space.
    m_boneMatrices[b] = meshInverse * global * bone->mOffsetMatrix;
  }
  return m_boneMatrices;
}
