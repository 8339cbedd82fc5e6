// A small glTF 2.0 writer: meshes (positions, normals, texture coordinates,
// joints and weights, triangles), nodes, one skin, materials with an image
// each, and node animations, written as one JSON text whose buffer is
// embedded as base64. The model tests and the demo's builder make their
// model files with it.
//
//   TGltf gltf;
//   const int mesh = gltf.AddMesh(positions, normals, uvs, indices);
//   gltf.AddNode("Body", mesh);
//   const std::string text = gltf.Write();
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/CompilerWarnings.h"
#include "files/Digest.h"

// Collects a model piece by piece and turns it into text in one pass. Calls that take numeric data
// append it at once to a shared byte buffer and to two growing JSON fragments for views and
// accessors, and keep just the resulting accessor index in the mesh, skin or animation record.
// Write then walks those records, joins them with the fragments and embeds the bytes. Indices
// passed in are not checked; what they refer to may be added later if it exists before Write, but
// SetSkinWeights and Node need their entry already there.
class TGltf {
 public:
  struct TNode {
    std::string name;
    int mesh = -1;
    // Write emits at most one skin, so 0 is the one index that can be valid here; a negative value
    // leaves the property out.
    int skin = -1;
    std::vector<int> children;
    float translation[3] = {0, 0, 0};
    float rotation[4] = {0, 0, 0, 1};  // x, y, z, w
  };
  // One keyed property of a node: "translation", "rotation" or "scale";
  // times in seconds, 3 or 4 values a key.
  struct TChannel {
    int node = 0;
    std::string path;
    // Needs one group of values per time: 2 rotation keys take 2 times and 8 values.
    std::vector<float> times;
    std::vector<float> values;
  };
  struct TAnimation {
    std::string name;
    std::vector<TChannel> channels;
  };

  // A triangle mesh; normals and uvs may be empty. Returns its index.
  int AddMesh(const std::vector<float>& positions, const std::vector<float>& normals, const std::vector<float>& uvs,
              const std::vector<uint16_t>& indices, int material = -1) {
    TMesh mesh;
    // Positions carry bounds because glTF requires min and max on a POSITION accessor. Empty
    // normals or uvs keep their index at -1, which makes Write drop the attribute.
    mesh.position = AddAccessor(positions, 3, true);
    if (!normals.empty()) mesh.normal = AddAccessor(normals, 3, false);
    if (!uvs.empty()) mesh.uv = AddAccessor(uvs, 2, false);
    mesh.indices = AddIndices(indices);
    mesh.material = material;
    m_meshes.push_back(mesh);
    return static_cast<int>(m_meshes.size()) - 1;
  }
  // Four joints (indices into the skin's joint list) and four weights a
  // vertex for the mesh.
  void SetSkinWeights(int mesh, const std::vector<uint16_t>& joints, const std::vector<float>& weights) {
    // The accessor indices go into the mesh's record, so the mesh must have been added before. A
    // mesh of 3 vertices takes 12 joints and 12 weights. A second call points the mesh at new
    // accessors, while the earlier data stays in the buffer.
    m_meshes[static_cast<size_t>(mesh)].joints = AddJoints(joints);
    m_meshes[static_cast<size_t>(mesh)].weights = AddAccessor(weights, 4, false);
  }
  // The skin's joints (node indices) with one inverse bind matrix each
  // (16 floats, column-major).
  void SetSkin(const std::vector<int>& joints, const std::vector<float>& inverseBindMatrices) {
    m_skinJoints = joints;
    // The accessor's count is the number of floats divided by 16, so 2 joints need 32 floats. With
    // an empty joint list Write emits no skin, whatever matrices were given.
    m_inverseBind = AddAccessor(inverseBindMatrices, 16, false);
  }
  // A material of that colour (RGBA) with the image file, or none for "".
  int AddMaterial(const float colour[4], const std::string& imageUri) {
    TMaterial material;
    // The size is taken from the member because the colour parameter is really a pointer, whose
    // own size says nothing about the four floats.
    std::memcpy(material.colour, colour, sizeof material.colour);
    material.image = imageUri;
    m_materials.push_back(material);
    return static_cast<int>(m_materials.size()) - 1;
  }
  int AddNode(const TNode& node) {
    m_nodes.push_back(node);
    return static_cast<int>(m_nodes.size()) - 1;
  }
  int AddNode(const std::string& name, int mesh) {
    TNode node;
    node.name = name;
    node.mesh = mesh;
    return AddNode(node);
  }
  // The reference points into a vector, so it holds only until the next AddNode, which may move
  // the nodes. Children, a skin or a pose set through it show up in the next Write.
  TNode& Node(int index) { return m_nodes[static_cast<size_t>(index)]; }
  // The scene's top nodes (all nodes that are nobody's child by default).
  void SetRoots(const std::vector<int>& roots) { m_roots = roots; }
  void AddAnimation(const TAnimation& animation) {
    TWrittenAnimation written;
    written.name = animation.name;
    for (const TChannel& channel : animation.channels) {
      const int components = channel.path == "rotation" ? 4 : 3;
      // The times get bounds because glTF requires min and max on an animation's input accessor. A
      // braced list is evaluated left to right, so the times are stored, and numbered, before
      // their values.
      written.channels.push_back({channel.node, channel.path, AddAccessor(channel.times, 1, true),
                                  AddAccessor(channel.values, components, false)});
    }
    m_animations.push_back(written);
  }

  // Leaves the object unchanged, so more can be added and the text written again. Names, paths and
  // image URIs are copied in without escaping and must already be valid inside a JSON string. Each
  // array is emitted in stored order, because the indices handed out earlier are positions in it.
  std::string Write() const {
    std::string j = "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[";
    std::vector<int> roots = m_roots;
    if (roots.empty()) {
      // Marks every node that appears in a children list and takes the rest as roots: with nodes
      // 0, 1 and 2, where 0 has child 1, the roots are 0 and 2.
      std::vector<bool> child(m_nodes.size(), false);
      for (const TNode& node : m_nodes) {
        for (int c : node.children) child[static_cast<size_t>(c)] = true;
      }
      for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (!child[i]) roots.push_back(static_cast<int>(i));
      }
    }
    j += Join(roots) + "]}],\"nodes\":[";
    for (size_t i = 0; i < m_nodes.size(); ++i) {
      const TNode& n = m_nodes[i];
      j += i ? ",{" : "{";
      j += "\"name\":\"" + n.name + "\"";
      if (n.mesh >= 0) j += ",\"mesh\":" + std::to_string(n.mesh);
      if (n.skin >= 0) j += ",\"skin\":" + std::to_string(n.skin);
      // Left out when there are none, since glTF does not allow an empty children array.
      if (!n.children.empty()) j += ",\"children\":[" + Join(n.children) + "]";
      j += ",\"translation\":[" + Floats(n.translation, 3) + "],\"rotation\":[" + Floats(n.rotation, 4) + "]}";
    }
    j += "],\"meshes\":[";
    for (size_t i = 0; i < m_meshes.size(); ++i) {
      const TMesh& m = m_meshes[i];
      j += i ? "," : "";
      j += "{\"primitives\":[{\"attributes\":{\"POSITION\":" + std::to_string(m.position);
      if (m.normal >= 0) j += ",\"NORMAL\":" + std::to_string(m.normal);
      if (m.uv >= 0) j += ",\"TEXCOORD_0\":" + std::to_string(m.uv);
      if (m.joints >= 0) j += ",\"JOINTS_0\":" + std::to_string(m.joints);
      if (m.weights >= 0) j += ",\"WEIGHTS_0\":" + std::to_string(m.weights);
      j += "},\"indices\":" + std::to_string(m.indices);
      if (m.material >= 0) j += ",\"material\":" + std::to_string(m.material);
      j += "}]}";
    }
    j += "]";
    if (!m_materials.empty()) {
      j += ",\"materials\":[";
      std::string images;
      std::string textures;
      // Counts only the materials that have an image, so it can lag behind the material index. For
      // images "", "a.png" and "b.png", material 1 uses texture 0 and material 2 uses texture 1.
      // Texture and image entries are added in pairs, so their numbers agree.
      int image = 0;
      for (size_t i = 0; i < m_materials.size(); ++i) {
        const TMaterial& m = m_materials[i];
        j += i ? "," : "";
        j += "{\"pbrMetallicRoughness\":{\"metallicFactor\":0,\"baseColorFactor\":[" + Floats(m.colour, 4) + "]";
        if (!m.image.empty()) {
          j += ",\"baseColorTexture\":{\"index\":" + std::to_string(image) + "}";
          images += std::string(image ? "," : "") + "{\"uri\":\"" + m.image + "\"}";
          textures += std::string(image ? "," : "") + "{\"source\":" + std::to_string(image) + "}";
          ++image;
        }
        j += "}}";
      }
      j += "]";
      if (image > 0) j += ",\"images\":[" + images + "],\"textures\":[" + textures + "]";
    }
    if (!m_skinJoints.empty()) {
      j += ",\"skins\":[{\"joints\":[" + Join(m_skinJoints) + "],\"inverseBindMatrices\":" +
           std::to_string(m_inverseBind) + "}]";
    }
    if (!m_animations.empty()) {
      j += ",\"animations\":[";
      for (size_t a = 0; a < m_animations.size(); ++a) {
        const TWrittenAnimation& animation = m_animations[a];
        std::string samplers;
        std::string channels;
        for (size_t c = 0; c < animation.channels.size(); ++c) {
          const TWrittenChannel& channel = animation.channels[c];
          samplers += std::string(c ? "," : "") + "{\"input\":" + std::to_string(channel.input) +
                      ",\"output\":" + std::to_string(channel.output) + ",\"interpolation\":\"LINEAR\"}";
          // Every channel has a sampler of its own at the same position, so c serves as the
          // sampler index. These indices start again at 0 for each animation.
          channels += std::string(c ? "," : "") + "{\"sampler\":" + std::to_string(c) +
                      ",\"target\":{\"node\":" + std::to_string(channel.node) + ",\"path\":\"" + channel.path +
                      "\"}}";
        }
        j += std::string(a ? "," : "") + "{\"name\":\"" + animation.name + "\",\"samplers\":[" + samplers +
             "],\"channels\":[" + channels + "]}";
      }
      j += "]";
    }
    // The byte length is that of the raw data, not of its longer base64 text. The encoder takes a
    // 32-bit signed length, so the buffer has to stay below 2 GiB.
    j += ",\"buffers\":[{\"byteLength\":" + std::to_string(m_bytes.size()) +
         ",\"uri\":\"data:application/octet-stream;base64," +
         Base64Encode(m_bytes.data(), static_cast<int32_t>(m_bytes.size())) + "\"}],\"bufferViews\":[" + m_views +
         "],\"accessors\":[" + m_accessors + "]}";
    return j;
  }

 private:
  struct TMesh {
    // Accessor indices, apart from the material's own index; -1 means absent. AddMesh always sets
    // position and indices, which is why Write emits those two without a check.
    int position = -1, normal = -1, uv = -1, joints = -1, weights = -1, indices = -1, material = -1;
  };
  struct TMaterial {
    float colour[4];
    std::string image;
  };
  struct TWrittenChannel {
    int node;
    std::string path;
    int input;
    int output;
  };
  struct TWrittenAnimation {
    std::string name;
    std::vector<TWrittenChannel> channels;
  };

  static std::string Join(const std::vector<int>& values) {
    std::string text;
    CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    CORV_IGNORE_STRING_OVERLAP_END
    return text;
  }
  static std::string Floats(const float* values, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      char number[32];
      // Nine significant digits bring a 32-bit float back exactly, so printed bounds agree with
      // the binary values in the buffer. The values must be finite, as JSON has no form for
      // infinity or NaN.
      std::snprintf(number, sizeof number, "%.9g", static_cast<double>(values[i]));
      CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
      text += (i ? "," : "") + std::string(number);
      CORV_IGNORE_STRING_OVERLAP_END
    }
    return text;
  }
  static const char* Type(int components) {
    switch (components) {
      case 1: return "SCALAR";
      case 2: return "VEC2";
      case 3: return "VEC3";
      case 4: return "VEC4";
      // Reached with 16 components, for the inverse bind matrices.
      default: return "MAT4";
    }
  }
  // A buffer view of the bytes, 4-byte aligned; returns its index.
  int AddView(const void* data, size_t size) {
    while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
    // Taken after the padding, so it is a multiple of 4: after 6 bytes of indices, two zeros are
    // added and the next view starts at 8. The padding belongs to no view.
    const size_t offset = m_bytes.size();
    // Copies the values in the machine's own byte order; glTF buffers are little-endian, so this
    // relies on a little-endian host.
    m_bytes.insert(m_bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    m_views += std::string(m_viewCount ? "," : "") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
               ",\"byteLength\":" + std::to_string(size) + "}";
    return m_viewCount++;
  }
  // The count is in whole elements, not bytes or single numbers. The bounds text is either empty
  // or starts with its own comma, and the component type must match the values stored in the view.
  int AddAccessorText(int view, int componentType, size_t count, const char* type, const std::string& bounds) {
    m_accessors += std::string(m_accessorCount ? "," : "") + "{\"bufferView\":" + std::to_string(view) +
                   ",\"componentType\":" + std::to_string(componentType) + ",\"count\":" + std::to_string(count) +
                   ",\"type\":\"" + type + "\"" + bounds + "}";
    return m_accessorCount++;
  }
  int AddAccessor(const std::vector<float>& values, int components, bool withBounds) {
    const int view = AddView(values.data(), values.size() * sizeof(float));
    const size_t count = values.size() / static_cast<size_t>(components);
    std::string bounds;
    if (withBounds && count > 0) {
      // Both bounds start from the first element, which is why an empty list gets none. For the
      // positions (0, 0, 0) and (2, -1, 0) the result is min 0, -1, 0 and max 2, 0, 0.
      std::vector<float> low(values.begin(), values.begin() + components);
      std::vector<float> high = low;
      for (size_t i = 0; i < values.size(); ++i) {
        const size_t c = i % static_cast<size_t>(components);
        low[c] = std::min(low[c], values[i]);
        high[c] = std::max(high[c], values[i]);
      }
      bounds = ",\"min\":[" + Floats(low.data(), components) + "],\"max\":[" + Floats(high.data(), components) + "]";
    }
    return AddAccessorText(view, 5126, count, Type(components), bounds);
  }
  int AddIndices(const std::vector<uint16_t>& indices) {
    const int view = AddView(indices.data(), indices.size() * sizeof(uint16_t));
    return AddAccessorText(view, 5123, indices.size(), "SCALAR", "");
  }
  int AddJoints(const std::vector<uint16_t>& joints) {
    const int view = AddView(joints.data(), joints.size() * sizeof(uint16_t));
    // Four joints make one element, so 12 entries give a count of 3, matching the vertices.
    return AddAccessorText(view, 5123, joints.size() / 4, "VEC4", "");
  }

  std::vector<uint8_t> m_bytes;
  // Finished JSON objects joined by commas, without the enclosing brackets. The two counters below
  // give the next index and tell whether a comma is needed, so text and counter must change
  // together.
  std::string m_views;
  std::string m_accessors;
  int m_viewCount = 0;
  int m_accessorCount = 0;
  std::vector<TMesh> m_meshes;
  std::vector<TMaterial> m_materials;
  std::vector<TNode> m_nodes;
  std::vector<int> m_roots;
  std::vector<int> m_skinJoints;
  int m_inverseBind = -1;
  std::vector<TWrittenAnimation> m_animations;
};
