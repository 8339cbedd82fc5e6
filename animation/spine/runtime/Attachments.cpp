// Attachment geometry: world vertices of weighted and unweighted
// attachments, region corners and texture coordinates, mesh texture
// coordinates and linked meshes, and the atlas attachment loader.
#include "animation/spine/runtime/Attachments.h"

#include "animation/spine/runtime/Atlas.h"
#include "animation/spine/runtime/Bone.h"
#include "animation/spine/runtime/Skeleton.h"

namespace spine {

// [SECTION] Vertex attachments

void VertexAttachment::ComputeWorldVertices(const Slot& slot, size_t start, size_t count, float* out, size_t offset,
                                            size_t stride) const {
  const std::vector<float>& deform = slot.deform;
  const size_t end = start + count;
  if (m_bones.empty()) {
    // For unweighted vertices the deform holds whole positions and replaces the setup ones. A
    // deform of another size, such as an empty one, is ignored.
    const std::vector<float>& vertices = deform.size() == m_vertices.size() ? deform : m_vertices;
    const Bone& bone = slot.GetBone();
    const float a = bone.a, b = bone.b, c = bone.c, d = bone.d, x = bone.worldX, y = bone.worldY;
    // start and count are in floats, two per vertex, while w moves by stride, so callers can leave
    // room for other data between positions. Reading stops early if the vertices run out.
    for (size_t v = start, w = offset; v < end && v + 1 < vertices.size(); v += 2, w += stride) {
      const float vx = vertices[v], vy = vertices[v + 1];
      out[w] = vx * a + vy * b + x;
      out[w + 1] = vx * c + vy * d + y;
    }
    return;
  }
  // Weighted vertices name their bones by index into the skeleton's list, so the slot's own bone
  // plays no part and the order of that list must match the indices.
  const std::vector<Bone*>& bones = slot.GetSkeleton().GetBones();
  const bool deformed = deform.size() == GetDeformLength();
  size_t v = 0;     // into m_bones
  size_t entry = 0;  // bone entries before the first vertex wanted
  // m_bones holds, for each vertex, a bone count and then that many indices, so the start can only
  // be found by walking. With 2, 0, 3, 1, 4 and start 2, the walk ends with v at 3 and entry at 2,
  // and the second vertex reads m_vertices from 6.
  for (size_t i = 0; i < start && v < m_bones.size(); i += 2) {
    const size_t n = static_cast<size_t>(m_bones[v]);
    v += n + 1;
    entry += n;
  }
  for (size_t w = offset, i = start; i < end && v < m_bones.size(); i += 2, w += stride) {
    float wx = 0, wy = 0;
    const size_t n = static_cast<size_t>(m_bones[v++]);
    for (size_t k = 0; k < n; ++k, ++v, ++entry) {
      const Bone& bone = *bones[static_cast<size_t>(m_bones[v])];
      float vx = m_vertices[entry * 3], vy = m_vertices[entry * 3 + 1];
      const float weight = m_vertices[entry * 3 + 2];
      // Here the deform is added to the setup position, unlike in the unweighted case. It has two
      // floats per bone entry, not per vertex, while m_vertices has three (x, y, weight).
      if (deformed) {
        vx += deform[entry * 2];
        vy += deform[entry * 2 + 1];
      }
      // Each bone places its own local copy of the vertex, and the weights blend the results.
      // Nothing divides by their sum, so weights that do not add up to 1 pull the vertex towards
      // or away from the world origin.
      wx += (vx * bone.a + vy * bone.b + bone.worldX) * weight;
      wy += (vx * bone.c + vy * bone.d + bone.worldY) * weight;
    }
    out[w] = wx;
    out[w + 1] = wy;
  }
}

void VertexAttachment::CopyVerticesTo(VertexAttachment& other) const {
  other.m_bones = m_bones;
  other.m_vertices = m_vertices;
  other.m_worldVerticesLength = m_worldVerticesLength;
}

// [SECTION] Regions

void RegionAttachment::UpdateOffset() {
  // World units per atlas pixel, with the attachment's own scale. An original size of 0 gives
  // scale 0, which avoids the division and shrinks the region to no width or height.
  const float scaleXOfRegion = regionOriginalWidth > 0 ? width / regionOriginalWidth * scaleX : 0.0f;
  const float scaleYOfRegion = regionOriginalHeight > 0 ? height / regionOriginalHeight * scaleY : 0.0f;
  // The full picture is centred on the origin and the trimmed part is placed inside it. With width
  // 100, original width 50, scaleX 1, offset 5 and region width 40, the scale is 2, left is -50 +
  // 10 = -40 and right is -40 + 80 = 40.
  const float left = -width / 2 * scaleX + regionOffsetX * scaleXOfRegion;
  const float bottom = -height / 2 * scaleY + regionOffsetY * scaleYOfRegion;
  const float right = left + regionWidth * scaleXOfRegion;
  const float top = bottom + regionHeight * scaleYOfRegion;
  float sine, cosine;
  SinCosDeg(rotation, sine, cosine);
  const float corners[8] = {left, bottom, left, top, right, top, right, bottom};
  for (int i = 0; i < 8; i += 2) {
    // Rotated first, then moved by x and y. The result is kept, so this method must run again
    // after a change to position, rotation, scale, size or region fields, or ComputeWorldVertices
    // goes on using the old corners.
    m_offsets[i] = corners[i] * cosine - corners[i + 1] * sine + x;
    m_offsets[i + 1] = corners[i] * sine + corners[i + 1] * cosine + y;
  }
}

void RegionAttachment::SetUVs(float u, float v, float u2, float v2, bool turned) {
  // Bottom left, top left, top right, bottom right of the picture.
  const float straight[8] = {u, v2, u, v, u2, v, u2, v2};
  // In a turned picture the top edge lies along the left side of the stored area, so the top left
  // corner takes (u, v2) and the top right takes (u, v). The corner order must match the one in
  // UpdateOffset.
  const float stored[8] = {u2, v2, u, v2, u, v, u2, v};
  const float* uvs = turned ? stored : straight;
  for (int i = 0; i < 8; ++i) m_uvs[i] = uvs[i];
}

void RegionAttachment::ComputeWorldVertices(const Bone& bone, float* out, size_t offset, size_t stride) const {
  // Writes four x, y pairs, stride floats apart, from the corners UpdateOffset stored; the
  // caller's buffer must have room for them all.
  for (int corner = 0; corner < 4; ++corner, offset += stride) {
    const float ox = m_offsets[corner * 2], oy = m_offsets[corner * 2 + 1];
    out[offset] = ox * bone.a + oy * bone.b + bone.worldX;
    out[offset + 1] = ox * bone.c + oy * bone.d + bone.worldY;
  }
}

// [SECTION] Meshes

void MeshAttachment::UpdateUVs() {
  // Extents on the page, as stored: for a turned region, width spans the picture's height.
  const float width = regionU2 - regionU;
  const float height = regionV2 - regionV;
  uvs.resize(regionUVs.size());
  for (size_t i = 0; i + 1 < regionUVs.size(); i += 2) {
    const float s = regionUVs[i], t = regionUVs[i + 1];
    if (regionRotate) {
      // The picture's t runs across the page and its s runs upwards. With u from 0.1 to 0.6 and v
      // from 0.1 to 0.25, the point s 0.25, t 0.5 lands at u 0.1 + 0.5 * 0.5 = 0.35 and v 0.1 +
      // 0.75 * 0.15 = 0.2125.
      uvs[i] = regionU + t * width;
      uvs[i + 1] = regionV + (1 - s) * height;
    } else {
      uvs[i] = regionU + s * width;
      uvs[i + 1] = regionV + t * height;
    }
  }
}

void MeshAttachment::SetParentMesh(MeshAttachment* parent) {
  m_parentMesh = parent;
  // Passing null only clears the link; geometry taken from an earlier parent stays.
  if (parent == nullptr) return;
  parent->CopyVerticesTo(*this);
  // The geometry is taken over once, so later changes to the parent do not reach this mesh. Its
  // own atlas region fields are left alone, and uvs is not rebuilt here: UpdateUVs must run
  // afterwards to fit the new regionUVs.
  regionUVs = parent->regionUVs;
  triangles = parent->triangles;
  hullLength = parent->hullLength;
  edges = parent->edges;
  width = parent->width;
  height = parent->height;
}

// [SECTION] Points

void PointAttachment::ComputeWorldPosition(const Bone& bone, float& worldX, float& worldY) const {
  worldX = x * bone.a + y * bone.b + bone.worldX;
  worldY = x * bone.c + y * bone.d + bone.worldY;
}

float PointAttachment::ComputeWorldRotation(const Bone& bone) const {
  float sine, cosine;
  SinCosDeg(rotation, sine, cosine);
  // Sends the point's direction through the bone's axes without its position, then measures the
  // angle, so the bone's scale and shear count too. For a bone with a and d of 1 and b and c of 0,
  // a rotation of 30 gives 30.
  return Atan2Deg(cosine * bone.c + sine * bone.d, cosine * bone.a + sine * bone.b);
}

// [SECTION] The atlas loader

namespace {

// The picture's place in the region, as regions and meshes keep it.
template <class TAttachment>
void TakeRegionSizes(TAttachment& attachment, const AtlasRegion& region) {
  // The attachment gets the address of the atlas's own region, so the atlas must outlive the use
  // of it.
  attachment.rendererObject.Set(const_cast<AtlasRegion*>(&region), nullptr);
  attachment.regionOffsetX = region.offsetX;
  attachment.regionOffsetY = region.offsetY;
  attachment.regionWidth = static_cast<float>(region.width);
  attachment.regionHeight = static_cast<float>(region.height);
  attachment.regionOriginalWidth = static_cast<float>(region.originalWidth);
  attachment.regionOriginalHeight = static_cast<float>(region.originalHeight);
}

}  // namespace

AtlasRegion* AtlasAttachmentLoader::RegionFor(const std::string& path, const std::string& name, const char* kind) {
  AtlasRegion* region = m_atlas->FindRegion(path);
  // A later miss overwrites the text of an earlier one, and a successful lookup does not clear it.
  if (region == nullptr) m_error = "Region not found in atlas: " + path + " (" + kind + " attachment: " + name + ")";
  return region;
}

RegionAttachment* AtlasAttachmentLoader::NewRegionAttachment(Skin&, const std::string& name, const std::string& path) {
  AtlasRegion* region = RegionFor(path, name, "region");
  // A missing region gives null, with the reason in m_error, so callers must check before use.
  if (region == nullptr) return nullptr;
  RegionAttachment* attachment = new RegionAttachment(name);
  TakeRegionSizes(*attachment, *region);
  // Only texture data is set here; UpdateOffset still has to run once the attachment's size and
  // placement are known.
  attachment->SetUVs(region->u, region->v, region->u2, region->v2, region->degrees == 90);
  return attachment;
}

MeshAttachment* AtlasAttachmentLoader::NewMeshAttachment(Skin&, const std::string& name, const std::string& path) {
  AtlasRegion* region = RegionFor(path, name, "mesh");
  if (region == nullptr) return nullptr;
  MeshAttachment* attachment = new MeshAttachment(name);
  TakeRegionSizes(*attachment, *region);
  attachment->regionU = region->u;
  attachment->regionV = region->v;
  attachment->regionU2 = region->u2;
  attachment->regionV2 = region->v2;
  // UpdateUVs reads this flag and the four coordinates above, so it must run after them and after
  // regionUVs is filled.
  attachment->regionRotate = region->degrees == 90;
  return attachment;
}

// This kind and the three below have no picture, so they need no atlas lookup and cannot fail for
// want of a region.
BoundingBoxAttachment* AtlasAttachmentLoader::NewBoundingBoxAttachment(Skin&, const std::string& name) {
  return new BoundingBoxAttachment(name);
}
PathAttachment* AtlasAttachmentLoader::NewPathAttachment(Skin&, const std::string& name) {
  return new PathAttachment(name);
}
PointAttachment* AtlasAttachmentLoader::NewPointAttachment(Skin&, const std::string& name) {
  return new PointAttachment(name);
}
ClippingAttachment* AtlasAttachmentLoader::NewClippingAttachment(Skin&, const std::string& name) {
  return new ClippingAttachment(name);
}

}  // namespace spine
