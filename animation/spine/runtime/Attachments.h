// The attachments a slot can show: regions (a picture on a bone), meshes
// (weighted or not, linked to a parent mesh or not), and the kinds that
// are built but never drawn (bounding boxes, paths, points, clipping), with
// the loader interface that makes them while skeleton JSON is read and the
// loader that finds their pictures in an atlas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "animation/spine/runtime/SpineCommon.h"

namespace spine {

class Atlas;
struct AtlasRegion;
class Bone;
class Skin;
class Slot;
struct SlotData;

enum class AttachmentType { Region, BoundingBox, Mesh, Path, Point, Clipping };

class Attachment {
 public:
  Attachment(const std::string& name, AttachmentType type) : m_name(name), m_type(type) {}
  virtual ~Attachment() = default;
  Attachment(const Attachment&) = delete;
  Attachment& operator=(const Attachment&) = delete;

  const std::string& GetName() const { return m_name; }
  AttachmentType GetType() const { return m_type; }

 private:
  std::string m_name;
  AttachmentType m_type;
};

// An attachment of vertices: unweighted (x, y pairs in the slot's bone) or
// weighted (for each vertex its bones from `bones`, each with x, y and a
// weight in `vertices`). A slot's deform values replace the unweighted
// vertices or are added to the weighted offsets.
class VertexAttachment : public Attachment {
 public:
  VertexAttachment(const std::string& name, AttachmentType type) : Attachment(name, type), m_deformAttachment(this) {}

  // count floats of world positions, starting at float start of the
  // vertices, into out from offset, stride floats from one vertex to the
  // next.
  void ComputeWorldVertices(const Slot& slot, size_t start, size_t count, float* out, size_t offset,
                            size_t stride) const;
  void ComputeWorldVertices(const Slot& slot, float* out) const {
    ComputeWorldVertices(slot, 0, m_worldVerticesLength, out, 0, 2);
  }

  // Weighted: per vertex the bone count, then that many skeleton bone
  // indexes; empty when unweighted.
  std::vector<int>& GetBones() { return m_bones; }
  const std::vector<int>& GetBones() const { return m_bones; }
  // Unweighted: x, y pairs; weighted: x, y, weight for each bone entry.
  std::vector<float>& GetVertices() { return m_vertices; }
  const std::vector<float>& GetVertices() const { return m_vertices; }
  // Floats of world positions: twice the vertex count.
  size_t GetWorldVerticesLength() const { return m_worldVerticesLength; }
  void SetWorldVerticesLength(size_t length) { m_worldVerticesLength = length; }
  // The attachment whose deform timelines this one follows (itself, or a
  // linked mesh's parent).
  VertexAttachment* GetDeformAttachment() const { return m_deformAttachment; }
  void SetDeformAttachment(VertexAttachment* attachment) { m_deformAttachment = attachment; }
  // The deform values one pose takes: 2 per vertex, or 2 per bone entry.
  size_t GetDeformLength() const { return m_bones.empty() ? m_vertices.size() : m_vertices.size() / 3 * 2; }

 protected:
  void CopyVerticesTo(VertexAttachment& other) const;

 private:
  std::vector<int> m_bones;
  std::vector<float> m_vertices;
  size_t m_worldVerticesLength = 0;
  VertexAttachment* m_deformAttachment;
};

// A picture placed on the slot's bone: its middle at (x, y), turned by
// rotation and scaled. Corners go bottom left, top left, top right, bottom
// right (y up), in ComputeWorldVertices and in GetUVs alike.
class RegionAttachment : public Attachment {
 public:
  explicit RegionAttachment(const std::string& name) : Attachment(name, AttachmentType::Region) {}

  // The corners' places from x, y, rotation, scale, size and the region's
  // trim (offsets and sizes).
  void UpdateOffset();
  // Texture coordinates of the corners from the region's left, top, right
  // and bottom; turned: stored 90 degrees counter-clockwise.
  void SetUVs(float u, float v, float u2, float v2, bool turned);
  // The four corners in world coordinates into out from offset.
  void ComputeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const;

  float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 0, height = 0;
  Color color;
  std::string path;
  float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
  float regionOriginalWidth = 0, regionOriginalHeight = 0;
  RendererObject rendererObject;

  const float* GetOffsets() const { return m_offsets; }
  const float* GetUVs() const { return m_uvs; }

 private:
  float m_offsets[8] = {};
  float m_uvs[8] = {};
};

// A mesh of triangles over its vertices, with texture coordinates in its
// picture (regionUVs, 0..1 from the top left) that UpdateUVs maps into the
// region of the page.
class MeshAttachment : public VertexAttachment {
 public:
  explicit MeshAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::Mesh) {}

  void UpdateUVs();
  // A linked mesh takes its parent's vertices, texture coordinates,
  // triangles, hull and edges.
  void SetParentMesh(MeshAttachment* parent);
  MeshAttachment* GetParentMesh() const { return m_parentMesh; }

  std::string path;
  Color color;
  std::vector<float> regionUVs;
  std::vector<float> uvs;
  std::vector<uint16_t> triangles;
  std::vector<uint16_t> edges;
  int hullLength = 0;
  float width = 0, height = 0;
  float regionU = 0, regionV = 0, regionU2 = 0, regionV2 = 0;
  bool regionRotate = false;
  float regionOffsetX = 0, regionOffsetY = 0, regionWidth = 0, regionHeight = 0;
  float regionOriginalWidth = 0, regionOriginalHeight = 0;
  RendererObject rendererObject;

 private:
  MeshAttachment* m_parentMesh = nullptr;
};

class BoundingBoxAttachment : public VertexAttachment {
 public:
  explicit BoundingBoxAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::BoundingBox) {}
  Color color;
};

// Cubic Bezier curves through the vertices: for each point its incoming
// handle, the point, its outgoing handle. lengths holds the length of the
// path up to the end of each curve.
class PathAttachment : public VertexAttachment {
 public:
  explicit PathAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::Path) {}
  std::vector<float> lengths;
  bool closed = false;
  bool constantSpeed = true;
  Color color;
};

class PointAttachment : public Attachment {
 public:
  explicit PointAttachment(const std::string& name) : Attachment(name, AttachmentType::Point) {}
  void ComputeWorldPosition(const Bone& bone, float& worldX, float& worldY) const;
  float ComputeWorldRotation(const Bone& bone) const;
  float x = 0, y = 0, rotation = 0;
  Color color;
};

class ClippingAttachment : public VertexAttachment {
 public:
  explicit ClippingAttachment(const std::string& name) : VertexAttachment(name, AttachmentType::Clipping) {}
  SlotData* endSlot = nullptr;
  Color color;
};

// Makes the attachments of skeleton JSON. A null answer fails the read
// (GetError says why).
class AttachmentLoader {
 public:
  virtual ~AttachmentLoader() = default;
  virtual RegionAttachment* NewRegionAttachment(Skin& skin, const std::string& name, const std::string& path) = 0;
  virtual MeshAttachment* NewMeshAttachment(Skin& skin, const std::string& name, const std::string& path) = 0;
  virtual BoundingBoxAttachment* NewBoundingBoxAttachment(Skin& skin, const std::string& name) = 0;
  virtual PathAttachment* NewPathAttachment(Skin& skin, const std::string& name) = 0;
  virtual PointAttachment* NewPointAttachment(Skin& skin, const std::string& name) = 0;
  virtual ClippingAttachment* NewClippingAttachment(Skin& skin, const std::string& name) = 0;
  // Called once an attachment's fields are read.
  virtual void ConfigureAttachment(Attachment* attachment) = 0;
  const std::string& GetError() const { return m_error; }

 protected:
  std::string m_error;
};

// Region and mesh attachments take their picture from the atlas region of
// their path (which becomes their renderer object); a missing region fails.
class AtlasAttachmentLoader : public AttachmentLoader {
 public:
  explicit AtlasAttachmentLoader(Atlas* atlas) : m_atlas(atlas) {}
  RegionAttachment* NewRegionAttachment(Skin& skin, const std::string& name, const std::string& path) override;
  MeshAttachment* NewMeshAttachment(Skin& skin, const std::string& name, const std::string& path) override;
  BoundingBoxAttachment* NewBoundingBoxAttachment(Skin& skin, const std::string& name) override;
  PathAttachment* NewPathAttachment(Skin& skin, const std::string& name) override;
  PointAttachment* NewPointAttachment(Skin& skin, const std::string& name) override;
  ClippingAttachment* NewClippingAttachment(Skin& skin, const std::string& name) override;
  void ConfigureAttachment(Attachment*) override {}

 private:
  // The atlas region of the path, or null (with the error set).
  AtlasRegion* RegionFor(const std::string& path, const std::string& name, const char* kind);
  Atlas* m_atlas;
};

}  // namespace spine
