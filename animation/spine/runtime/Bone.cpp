// World transforms of bones under the five transform modes, the applied
// pose taken back from a world transform, and slots.
//
// A bone's local matrix L has the x axis (cos(r + shearX), sin(r +
// shearX)) * scaleX and the y axis (cos(r + 90 + shearY), sin(r + 90 +
// shearY)) * scaleY. Its world matrix is P * L for a parent P, except that
// the other modes work in skeleton space (P with the skeleton's scale S
// taken out) and put S back at the end:
//   OnlyTranslation         S * L
//   NoRotationOrReflection  S * M * L, M = R(t) diag(k, h) R(-t): the
//                           parent's scale along its own axes, without its
//                           turn t or a reflection
//   NoScale(OrReflection)   S * [u v] * L(shears and scales only): u the
//                           direction the parent gives the bone's rotation,
//                           v perpendicular (mirrored with a reflected
//                           parent unless OrReflection)
// The world origin is always P * (x, y) plus the parent's origin. The root
// bone's parent is the skeleton: S and (skeleton x, skeleton y); y down
// turns S's y scale over.
#include "animation/spine/runtime/Bone.h"

#include <cmath>

#include "animation/spine/runtime/Skeleton.h"

namespace spine {

namespace {

// The skeleton's scale, with the y-down switch.
inline void SkeletonScale(const Skeleton& skeleton, float& sx, float& sy) {
  sx = skeleton.scaleX;
  sy = IsYDown() ? -skeleton.scaleY : skeleton.scaleY;
}

// The local matrix's axes (without the parent).
inline __attribute__((always_inline)) void LocalAxes(float rotation, float scaleX, float scaleY, float shearX, float shearY, float& la, float& lb, float& lc,
               float& ld) {
  float sx, cx;
  SinCosDeg(rotation + shearX, sx, cx);
  if (shearX == shearY) {
    // The y axis is the x axis turned a quarter.
    la = cx * scaleX;
    lc = sx * scaleX;
    lb = -sx * scaleY;
    ld = cx * scaleY;
    return;
  }
  float sy, cy;
  SinCosDeg(rotation + 90.0f + shearY, sy, cy);
  la = cx * scaleX;
  lc = sx * scaleX;
  lb = cy * scaleY;
  ld = sy * scaleY;
}

}  // namespace

// [SECTION] Bones

Bone::Bone(const BoneData& data, Skeleton& skeleton, Bone* parent) : m_data(data), m_parent(parent), m_skeleton(skeleton) {
  if (parent != nullptr) parent->m_children.push_back(this);
  SetToSetupPose();
}

// The body of UpdateWorldTransform, inlined into the pass over a
// skeleton's bones.
inline __attribute__((always_inline)) void Bone::WorldTransformFrom(float localX, float localY, float localRotation,
                                                                      float localScaleX, float localScaleY,
                                                                      float localShearX, float localShearY) {
  ax = localX;
  ay = localY;
  arotation = localRotation;
  ascaleX = localScaleX;
  ascaleY = localScaleY;
  ashearX = localShearX;
  ashearY = localShearY;
  appliedValid = true;

  float sx, sy;
  SkeletonScale(m_skeleton, sx, sy);
  if (m_parent == nullptr) {
    float la, lb, lc, ld;
    LocalAxes(localRotation, localScaleX, localScaleY, localShearX, localShearY, la, lb, lc, ld);
    a = la * sx;
    b = lb * sx;
    c = lc * sy;
    d = ld * sy;
    worldX = localX * sx + m_skeleton.x;
    worldY = localY * sy + m_skeleton.y;
    return;
  }
  const Bone& parent = *m_parent;
  const float pa = parent.a, pb = parent.b, pc = parent.c, pd = parent.d;
  worldX = pa * localX + pb * localY + parent.worldX;
  worldY = pc * localX + pd * localY + parent.worldY;

  float la, lb, lc, ld;
  switch (m_data.transformMode) {
    case TransformMode::Normal:
      LocalAxes(localRotation, localScaleX, localScaleY, localShearX, localShearY, la, lb, lc, ld);
      a = pa * la + pb * lc;
      b = pa * lb + pb * ld;
      c = pc * la + pd * lc;
      d = pc * lb + pd * ld;
      return;
    case TransformMode::OnlyTranslation:
      LocalAxes(localRotation, localScaleX, localScaleY, localShearX, localShearY, a, b, c, d);
      break;
    case TransformMode::NoRotationOrReflection: {
      // The parent in skeleton space, its turn t and its scales along its
      // own axes: Q = R(t) diag(k, h) with k the x axis's length and h the
      // area over k; the bone then turns by its rotation less t.
      float qa = pa / sx, qb = pb / sx, qc = pc / sy, qd = pd / sy;
      const float k2 = qa * qa + qc * qc;
      float turn;
      if (k2 > 0.0001f) {
        const float s = std::fabs(qa * qd - qb * qc) / k2;
        qb = -qc * s;
        qd = qa * s;
        turn = Atan2Deg(qc, qa);
      } else {
        qa = 0;
        qc = 0;
        turn = Atan2Deg(qd, qb) - 90.0f;
      }
      LocalAxes(localRotation - turn, localScaleX, localScaleY, localShearX, localShearY, la, lb, lc, ld);
      a = qa * la + qb * lc;
      b = qa * lb + qb * ld;
      c = qc * la + qd * lc;
      d = qc * lb + qd * ld;
      break;
    }
    case TransformMode::NoScale:
    case TransformMode::NoScaleOrReflection: {
      float sine, cosine;
      SinCosDeg(localRotation, sine, cosine);
      float za = (pa * cosine + pb * sine) / sx;
      float zc = (pc * cosine + pd * sine) / sy;
      float length = std::sqrt(za * za + zc * zc);
      if (length > 0.00001f) {
        za /= length;
        zc /= length;
      }
      length = std::sqrt(za * za + zc * zc);
      const bool reflected = (pa * pd - pb * pc) / (sx * sy) < 0;
      if (m_data.transformMode == TransformMode::NoScale && reflected) length = -length;
      const float zb = -zc * length;
      const float zd = za * length;
      LocalAxes(0.0f, localScaleX, localScaleY, localShearX, localShearY, la, lb, lc, ld);
      a = za * la + zb * lc;
      b = za * lb + zb * ld;
      c = zc * la + zd * lc;
      d = zc * lb + zd * ld;
      break;
    }
  }
  a *= sx;
  b *= sx;
  c *= sy;
  d *= sy;
}

void Bone::UpdateWorldTransform(float localX, float localY, float localRotation, float localScaleX, float localScaleY,
                                float localShearX, float localShearY) {
  WorldTransformFrom(localX, localY, localRotation, localScaleX, localScaleY, localShearX, localShearY);
}

namespace {

// SinCosDeg of many angles, within a million degrees, with the same steps
// and no branches: the compiler takes several angles at a time.
void SinCosDegMany(const float* degrees, float* sines, float* cosines, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const float d = degrees[i];
    const float v = d * (1.0f / 90.0f);
    const float quarters = static_cast<float>(static_cast<int>(v + (v >= 0 ? 0.5f : -0.5f)));
    const float r = (d - quarters * 90.0f) * kDegRad;
    const float r2 = r * r;
    const float s = r * (1.0f - r2 * (1.0f / 6.0f - r2 * (1.0f / 120.0f - r2 * (1.0f / 5040.0f))));
    const float c = 1.0f - r2 * (0.5f - r2 * (1.0f / 24.0f - r2 * (1.0f / 720.0f - r2 * (1.0f / 40320.0f))));
    const int q = static_cast<int>(quarters);
    const float sine = (q & 1) != 0 ? c : s;
    const float cosine = (q & 1) != 0 ? s : c;
    sines[i] = (q & 2) != 0 ? -sine : sine;
    cosines[i] = ((q + 1) & 2) != 0 ? -cosine : cosine;
  }
}

}  // namespace

// Three passes: the angles; the sines and cosines of all angles; then down
// the hierarchy, the applied pose and each bone's world transform from its
// parent's, kept in `scratch` as well, so that the products, which wait on
// each parent's, stay short and the processor works on several chains at
// once.
void Bone::UpdateAll(Bone* const* bones, const int32_t* parentSlots, size_t count, float* scratch) {
  float* degrees = scratch;
  float* sines = degrees + count;
  float* cosines = sines + count;
  float* world = cosines + count;  // six a bone: a, b, c, d, world x and y
  bool allNear = true;
  for (size_t i = 0; i < count; ++i) {
    const Bone& bone = *bones[i];
    degrees[i] = bone.rotation + bone.shearX;
    allNear &= degrees[i] > -1e6f && degrees[i] < 1e6f;
  }
  if (allNear) SinCosDegMany(degrees, sines, cosines, count);
  for (size_t i = 0; i < count; ++i) {
    Bone& bone = *bones[i];
    float* w = world + i * 6;
    const int32_t slot = parentSlots[i];
    if (slot < 0) {
      bone.WorldTransformFrom(bone.x, bone.y, bone.rotation, bone.scaleX, bone.scaleY, bone.shearX, bone.shearY);
      w[0] = bone.a, w[1] = bone.b, w[2] = bone.c, w[3] = bone.d, w[4] = bone.worldX, w[5] = bone.worldY;
      continue;
    }
    bone.ax = bone.x;
    bone.ay = bone.y;
    bone.arotation = bone.rotation;
    bone.ascaleX = bone.scaleX;
    bone.ascaleY = bone.scaleY;
    bone.ashearX = bone.shearX;
    bone.ashearY = bone.shearY;
    bone.appliedValid = true;
    float la, lb, lc, ld;
    if (allNear && bone.shearX == bone.shearY) {
      la = cosines[i] * bone.scaleX;
      lc = sines[i] * bone.scaleX;
      lb = -sines[i] * bone.scaleY;
      ld = cosines[i] * bone.scaleY;
    } else {
      LocalAxes(bone.rotation, bone.scaleX, bone.scaleY, bone.shearX, bone.shearY, la, lb, lc, ld);
    }
    const float* p = world + static_cast<size_t>(slot) * 6;
    const float pa = p[0], pb = p[1], pc = p[2], pd = p[3];
    const float wx = pa * bone.x + pb * bone.y + p[4];
    const float wy = pc * bone.x + pd * bone.y + p[5];
    const float wa = pa * la + pb * lc;
    const float wb = pa * lb + pb * ld;
    const float wc = pc * la + pd * lc;
    const float wd = pc * lb + pd * ld;
    w[0] = wa, w[1] = wb, w[2] = wc, w[3] = wd, w[4] = wx, w[5] = wy;
    bone.a = wa, bone.b = wb, bone.c = wc, bone.d = wd, bone.worldX = wx, bone.worldY = wy;
  }
}

void Bone::UpdateAppliedTransform() {
  appliedValid = true;
  // The parent's matrix and origin (the skeleton's for the root).
  float pa, pb, pc, pd, px, py;
  if (m_parent != nullptr) {
    pa = m_parent->a, pb = m_parent->b, pc = m_parent->c, pd = m_parent->d;
    px = m_parent->worldX, py = m_parent->worldY;
  } else {
    float sx, sy;
    SkeletonScale(m_skeleton, sx, sy);
    pa = sx, pb = 0, pc = 0, pd = sy;
    px = m_skeleton.x, py = m_skeleton.y;
  }
  const float det = pa * pd - pb * pc;
  if (det == 0) return;
  const float ia = pd / det, ib = -pb / det, ic = -pc / det, id = pa / det;
  const float dx = worldX - px, dy = worldY - py;
  ax = dx * ia + dy * ib;
  ay = dx * ic + dy * id;
  // The local matrix, taken apart into rotation, scales and a y shear.
  const float la = ia * a + ib * c, lb = ia * b + ib * d, lc = ic * a + id * c, ld = ic * b + id * d;
  ashearX = 0;
  ascaleX = std::sqrt(la * la + lc * lc);
  const float localDet = la * ld - lb * lc;
  if (ascaleX > 0.0001f) {
    arotation = Atan2Deg(lc, la);
    const float lengthY = std::sqrt(lb * lb + ld * ld);
    ascaleY = localDet < 0 ? -lengthY : lengthY;
    ashearY = localDet != 0 ? std::atan(-(la * lb + lc * ld) / localDet) * kRadDeg : 0.0f;
  } else {
    ascaleX = 0;
    ascaleY = std::sqrt(lb * lb + ld * ld);
    ashearY = 0;
    arotation = 90.0f - Atan2Deg(ld, lb);
  }
}

void Bone::WorldToLocal(float worldPointX, float worldPointY, float& localX, float& localY) const {
  const float det = a * d - b * c;
  if (det == 0) {
    localX = localY = 0;
    return;
  }
  const float dx = worldPointX - worldX, dy = worldPointY - worldY;
  localX = (dx * d - dy * b) / det;
  localY = (dy * a - dx * c) / det;
}

void Bone::LocalToWorld(float localX, float localY, float& worldPointX, float& worldPointY) const {
  worldPointX = localX * a + localY * b + worldX;
  worldPointY = localX * c + localY * d + worldY;
}

float Bone::GetWorldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::GetWorldScaleY() const { return std::sqrt(b * b + d * d); }

// [SECTION] Slots

Slot::Slot(const SlotData& data, Bone& bone) : m_data(data), m_bone(bone) { SetToSetupPose(); }

void Slot::SetToSetupPose() {
  color = m_data.color;
  darkColor = m_data.darkColor;
  hasDarkColor = m_data.hasDarkColor;
  deform.clear();
  m_attachment = nullptr;
  if (!m_data.attachmentName.empty()) SetAttachment(GetSkeleton().GetAttachment(m_data.index, m_data.attachmentName));
}

void Slot::SetAttachment(Attachment* attachment) {
  if (attachment == m_attachment) return;
  const VertexAttachment* now = dynamic_cast<const VertexAttachment*>(attachment);
  const VertexAttachment* before = dynamic_cast<const VertexAttachment*>(m_attachment);
  if (now == nullptr || before == nullptr || now->GetDeformAttachment() != before->GetDeformAttachment()) {
    deform.clear();
  }
  m_attachment = attachment;
}

}  // namespace spine
