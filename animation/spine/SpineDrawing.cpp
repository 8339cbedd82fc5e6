// Drawing a track's pose: every region and mesh attachment in draw order as
// textured triangles through the renderer's textured shader. Regions use the
// renderer's ring of vertex buffers and its quad indexes; meshes the buffer
// pairs their render object keeps across frames. Inside the frame painter,
// under g_renderLock.
#include <algorithm>

#include "animation/spine/BonesSystem_Spine.h"
#include "animation/spine/runtime/Atlas.h"
#include "animation/spine/runtime/Skeleton.h"
#include "graphicslib/GraphicsSubSystem.h"
#include "graphicslib/Matrix.h"
#include "graphicslib/Shader.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"

namespace {

// Four floats a vertex: x, y, then the texture coordinates.
constexpr int kVertexFloats = 4;
// Four bytes a float, so 16 bytes a vertex.
constexpr int kVertexBytes = kVertexFloats * 4;
constexpr int kQuadIndexes = 6;

// Shared by every object; they only grow.
std::vector<float>& MeshVertexData() {
  // The vector keeps its size and old contents between meshes, so a mesh must take its upload
  // sizes from its own counts and not from size().
  static std::vector<float> data;
  return data;
}
std::vector<uint32_t>& MeshIndexData() {
  static std::vector<uint32_t> data;
  return data;
}

// The picture's first tile and the size of its page; false without one.
bool FirstTile(const TPictureIO& picture, const TRenderTile*& tile, float& pageWidth, float& pageHeight) {
  const TRenderTexture* texture = picture.GetTexture();
  if (texture == nullptr || texture->GetTiles().empty()) return false;
  tile = texture->GetTiles().front();
  const std::vector<TTexturePage*>& pages = GetTexturePageList();
  // The tile names its page by number, so the index is checked against the current page list
  // before the page is read.
  if (tile->pageIndex < 0 || static_cast<size_t>(tile->pageIndex) >= pages.size()) return false;
  pageWidth = pages[static_cast<size_t>(tile->pageIndex)]->textureWidth;
  pageHeight = pages[static_cast<size_t>(tile->pageIndex)]->textureHeight;
  return pageWidth > 0 && pageHeight > 0;
}

// An attachment with a picture of its own takes its place on the picture's
// new texture: texture coordinates, and the part of the picture the tile
// holds inside the whole.
void SetTextureData(spine::Attachment& attachment, const TPictureIO& picture) {
  const TRenderTile* tile = nullptr;
  float w = 0, h = 0;
  if (!FirstTile(picture, tile, w, h)) return;
  // A generic lambda, because region and mesh attachments are separate types that carry these
  // fields under the same names.
  auto place = [&](auto& target) {
    target.regionOffsetX = static_cast<float>(tile->srcX0);
    // Tile rows count from the top while this offset counts from the bottom: in a picture 100
    // high, a tile ending at row 90 gets the offset 10.
    target.regionOffsetY = static_cast<float>(picture.GetHeight() - tile->srcY1);
    target.regionWidth = static_cast<float>(tile->srcX1 - tile->srcX0);
    target.regionHeight = static_cast<float>(tile->srcY1 - tile->srcY0);
    target.regionOriginalWidth = static_cast<float>(picture.GetWidth());
    target.regionOriginalHeight = static_cast<float>(picture.GetHeight());
  };
  if (attachment.GetType() == spine::AttachmentType::Region) {
    auto& region = static_cast<spine::RegionAttachment&>(attachment);
    region.SetUVs(static_cast<float>(tile->pageX0) / w, static_cast<float>(tile->pageY0) / h,
                  static_cast<float>(tile->pageX1) / w, static_cast<float>(tile->pageY1) / h, false);
    place(region);
    // Comes after place, since the corner offsets are worked out from the region sizes set there.
    region.UpdateOffset();
    return;
  }
  auto& mesh = static_cast<spine::MeshAttachment&>(attachment);
  mesh.regionU = static_cast<float>(tile->pageX0 - tile->srcX0) / w;
  mesh.regionV = static_cast<float>(tile->pageY0 - tile->srcY0) / h;
  mesh.regionU2 = static_cast<float>(tile->pageX1) / w;
  mesh.regionV2 = static_cast<float>(tile->pageY1) / h;
  mesh.regionRotate = false;
  place(mesh);
  mesh.UpdateUVs();
}

// Anything that isn't a region is cast to a mesh, so callers must have ruled out the other
// attachment types, as Render does.
spine::RendererObject& RendererObjectOf(spine::Attachment& attachment) {
  if (attachment.GetType() == spine::AttachmentType::Region) {
    return static_cast<spine::RegionAttachment&>(attachment).rendererObject;
  }
  return static_cast<spine::MeshAttachment&>(attachment).rendererObject;
}

}  // namespace

// The attachment's renderer object is an untyped pointer: an atlas region when the skeleton has an
// atlas, otherwise the render object itself. The casts check nothing, so fromAtlas must match how
// the skeleton was loaded.
TSpineRenderObject* BonesSystem_Spine::PrepareRenderObject(spine::Attachment& attachment, bool fromAtlas) {
  void* own = RendererObjectOf(attachment).Get();
  if (own == nullptr) return nullptr;
  TSpineRenderObject* object = nullptr;
  if (fromAtlas) {
    const spine::AtlasRegion* region = static_cast<const spine::AtlasRegion*>(own);
    if (region->page == nullptr) return nullptr;
    object = static_cast<TSpineRenderObject*>(region->page->rendererObject.Get());
  } else {
    object = static_cast<TSpineRenderObject*>(own);
  }
  if (object == nullptr || object->picture == nullptr) return nullptr;
  TPictureIO& picture = *object->picture;
  // Skeleton pictures come premultiplied and whole.
  picture.SetPremultiply(false);
  // Both settings are made before EnsureTexture, so that they already hold when the texture is
  // created.
  picture.SetKeepBorders(true);
  if (picture.GetTexture() == nullptr) {
    if (!picture.EnsureTexture(TPictureLoadMode::kCachedTexture)) return nullptr;
    // Runs only when the texture has just been made, because the tile's place on its page isn't
    // known earlier. Attachments of an atlas share the page's picture and keep the coordinates
    // they have.
    if (!fromAtlas) SetTextureData(attachment, picture);
  }
  return object;
}

void BonesSystem_Spine::Render(int track, const TMatrix3& transform, float red, float green, float blue, float alpha) {
  if (track < 0 || g_renderer == nullptr || !g_renderer->IsInitialised()) return;
  // A track number past the end selects nothing and draws the skeleton that is already current.
  if (track < GetTrackCount()) SelectTrackSkeleton(track);
  spine::Skeleton* skeleton = m_currentSkeleton;
  if (skeleton == nullptr) return;
  TShader* shader = g_renderer->GetShader(TRendererShader::Textured);
  if (shader == nullptr) return;
  // The vertices below are computed from the bones' world transforms, so these are brought up to
  // date first.
  skeleton->UpdateWorldTransform();
  TGraphicsSubSystem* device = gGraphicsSubSystem;
  // The source factor is one because the colours are already multiplied by alpha. This one setting
  // serves all slots of the skeleton.
  device->SetBlendFunc(kBlendOne, kBlendInvSrcAlpha, kBlendOne, kBlendOne);
  shader->Bind();
  TMatrix4 widened, mvp;
  transform.ToMatrix4(widened);
  widened.Multiply(g_renderer->GetProjection(), mvp);
  shader->SetMat4("mvp_mat", mvp);

  const bool fromAtlas = SkeletonHasAtlas(skeleton);
  std::vector<float>& vertexData = MeshVertexData();
  std::vector<uint32_t>& indexData = MeshIndexData();
  // Counts across the whole skeleton, not per render object. If the first mesh uses object A and
  // the second object B, B draws from its pair 1. No pair is uploaded twice within one Render, so
  // a later mesh can't replace the data of an earlier draw.
  size_t mesh = 0;  // the meshes drawn so far: the buffer pair each uses
  for (spine::Slot* slot : skeleton->GetDrawOrder()) {
    spine::Attachment* attachment = slot->GetAttachment();
    if (attachment == nullptr) continue;
    const spine::AttachmentType type = attachment->GetType();
    if (type != spine::AttachmentType::Region && type != spine::AttachmentType::Mesh) continue;
    // The length counts floats, two a vertex, so 3000 allows 1500 vertices. The test comes before
    // anything is written to m_worldVertices.
    if (type == spine::AttachmentType::Mesh &&
        static_cast<spine::MeshAttachment*>(attachment)->GetWorldVerticesLength() > kSpineWorldVertexFloats) {
      continue;
    }
    TSpineRenderObject* object = PrepareRenderObject(*attachment, fromAtlas);
    if (object == nullptr) continue;
    TTexture* texture = g_renderer->GetPageTexture(object->picture->GetTexture());
    if (texture == nullptr) continue;
    texture->Bind(0);
    // The colours multiply; the texels are premultiplied, so is the colour.
    const spine::Color& sc = skeleton->color;
    const spine::Color& lc = slot->color;
    // With a skeleton alpha of 0.5, a slot alpha of 1 and an alpha argument of 0.5, a is 0.25, and
    // a full red is passed as 0.25 too.
    const float a = sc.a * lc.a * alpha;
    shader->SetVec4("color", sc.r * lc.r * red * a, sc.g * lc.g * green * a, sc.b * lc.b * blue * a, a);

    if (type == spine::AttachmentType::Region) {
      const auto* region = static_cast<const spine::RegionAttachment*>(attachment);
      // Writes eight floats, an x and y for each corner, which the loop below interleaves with the
      // texture coordinates.
      region->ComputeWorldVertices(slot->GetBone(), m_worldVertices.data(), 0, 2);
      const float* uvs = region->GetUVs();
      float vertices[4 * kVertexFloats];
      for (int corner = 0; corner < 4; ++corner) {
        vertices[corner * 4] = m_worldVertices[static_cast<size_t>(corner * 2)];
        vertices[corner * 4 + 1] = m_worldVertices[static_cast<size_t>(corner * 2 + 1)];
        vertices[corner * 4 + 2] = uvs[corner * 2];
        vertices[corner * 4 + 3] = uvs[corner * 2 + 1];
      }
      // Each region takes the next buffer of the ring, so regions leave the mesh counter and the
      // render object's own buffers alone.
      g_renderer->NextVertexBuffer()->Upload(static_cast<int>(sizeof(vertices)), vertices);
      g_renderer->GetQuadIndexBuffer()->Bind();
      g_renderer->BindTexturedLayout(shader);
      device->DrawIndexedTriangles(0, kQuadIndexes);
      continue;
    }

    const auto* meshAttachment = static_cast<const spine::MeshAttachment*>(attachment);
    const size_t floats = meshAttachment->GetWorldVerticesLength();
    const size_t vertexCount = floats / 2;
    const size_t indexCount = meshAttachment->triangles.size();
    // The uvs hold two floats a vertex, as the positions do, so this test keeps the interleaving
    // loop inside the list. A mesh skipped here uses up no buffer pair.
    if (indexCount == 0 || meshAttachment->uvs.size() < floats) continue;
    meshAttachment->ComputeWorldVertices(*slot, 0, floats, m_worldVertices.data(), 0, 2);
    if (vertexData.size() < vertexCount * kVertexFloats) vertexData.resize(vertexCount * kVertexFloats);
    if (indexData.size() < indexCount) indexData.resize(indexCount);
    for (size_t i = 0; i < vertexCount; ++i) {
      vertexData[i * 4] = m_worldVertices[i * 2];
      vertexData[i * 4 + 1] = m_worldVertices[i * 2 + 1];
      vertexData[i * 4 + 2] = meshAttachment->uvs[i * 2];
      vertexData[i * 4 + 3] = meshAttachment->uvs[i * 2 + 1];
    }
    // The copy converts each index to the 32 bits that indexBytes counts on.
    std::copy(meshAttachment->triangles.begin(), meshAttachment->triangles.end(), indexData.begin());
    // A mesh of 200 floats has 100 vertices and uploads 1600 bytes.
    const int vertexBytes = static_cast<int>(vertexCount) * kVertexBytes;
    const int indexBytes = static_cast<int>(indexCount) * 4;
    // May add several pairs at once: an object first used for mesh 2 gets pairs 0, 1 and 2. Both
    // lists grow together, which keeps entry k of one matched to entry k of the other.
    while (object->vertexBuffers.size() < mesh + 1) {
      object->vertexBuffers.push_back(device->CreateBuffer(TBufferKind::Vertex, TBufferStorage::OnFirstUpload, vertexBytes));
      object->indexBuffers.push_back(device->CreateBuffer(TBufferKind::Index, TBufferStorage::OnFirstUpload, indexBytes));
    }
    object->vertexBuffers[mesh]->Upload(vertexBytes, vertexData.data());
    object->indexBuffers[mesh]->Upload(indexBytes, indexData.data());
    ++mesh;
    g_renderer->BindTexturedLayout(shader);
    device->DrawIndexedTriangles(0, static_cast<int>(indexCount));
  }
  // The shader is shared and keeps its matrix, so the plain projection is put back for whatever is
  // drawn with it next. The early returns above come before the matrix is changed and need no such
  // step.
  shader->SetMat4("mvp_mat", g_renderer->GetProjection());
}
