// IK, transform and path constraints.
//
// [SECTION] IK with one bone     [SECTION] IK with two bones
// [SECTION] Transform constraints [SECTION] Path constraints
#include "animation/spine/runtime/Constraints.h"

#include <algorithm>
#include <cmath>

#include "animation/spine/runtime/Skeleton.h"

namespace spine {

namespace {

// The parent space of a bone: the parent's world transform, or the
// skeleton's scale and place for the root.
struct TFrame {
  float a, b, c, d, x, y;
  // Frame coordinates of a world point, and of a world vector.
  void ToLocal(float worldPointX, float worldPointY, float& localX, float& localY) const {
    ToLocalVector(worldPointX - x, worldPointY - y, localX, localY);
  }
  void ToLocalVector(float vx, float vy, float& localX, float& localY) const {
    const float det = a * d - b * c;
    if (det == 0) {
      localX = localY = 0;
      return;
    }
    localX = (vx * d - vy * b) / det;
    localY = (vy * a - vx * c) / det;
  }
};

TFrame ParentFrame(const Bone& bone) {
  if (const Bone* parent = bone.GetParent()) {
    return {parent->a, parent->b, parent->c, parent->d, parent->worldX, parent->worldY};
  }
  const Skeleton& skeleton = bone.GetSkeleton();
  const float sy = IsYDown() ? -skeleton.scaleY : skeleton.scaleY;
  return {skeleton.scaleX, 0, 0, sy, skeleton.x, skeleton.y};
}

// The frame in which the bone's rotation turns its x axis: the parent space
// for the modes that take on the parent's rotation, skeleton space for
// OnlyTranslation, and the parent's scales without its turn for
// NoRotationOrReflection.
TFrame RotationFrame(const Bone& bone) {
  TFrame frame = ParentFrame(bone);
  const Skeleton& skeleton = bone.GetSkeleton();
  const float sx = skeleton.scaleX;
  const float sy = IsYDown() ? -skeleton.scaleY : skeleton.scaleY;
  switch (bone.GetData().transformMode) {
    case TransformMode::OnlyTranslation:
      if (bone.GetParent() != nullptr) frame.a = sx, frame.b = 0, frame.c = 0, frame.d = sy;
      break;
    case TransformMode::NoRotationOrReflection: {
      if (bone.GetParent() == nullptr) break;
      const float qa = frame.a / sx, qb = frame.b / sx, qc = frame.c / sy, qd = frame.d / sy;
      const float k2 = qa * qa + qc * qc;
      if (k2 <= 0.0001f) break;
      // M = R(t) diag(k, h) R(-t) in skeleton space, then S.
      const float k = std::sqrt(k2);
      const float h = std::fabs(qa * qd - qb * qc) / k;
      const float cosine = qa / k, sine = qc / k;
      const float ma = cosine * cosine * k + sine * sine * h;
      const float mb = cosine * sine * (k - h);
      const float md = sine * sine * k + cosine * cosine * h;
      frame.a = ma * sx, frame.b = mb * sx, frame.c = mb * sy, frame.d = md * sy;
      break;
    }
    default: break;
  }
  return frame;
}

// The skeleton's posed bones for a constraint's bone data.
Bone* PosedBone(const BoneData& bone, Skeleton& skeleton) {
  return skeleton.GetBones()[static_cast<size_t>(bone.index)];
}

std::vector<Bone*> PosedBones(const std::vector<BoneData*>& data, Skeleton& skeleton) {
  std::vector<Bone*> bones;
  bones.reserve(data.size());
  for (const BoneData* bone : data) bones.push_back(PosedBone(*bone, skeleton));
  return bones;
}

}  // namespace

IkConstraint::IkConstraint(const IkConstraintData& data, Skeleton& skeleton) : m_data(data) {
  bones = PosedBones(data.bones, skeleton);
  target = PosedBone(*data.target, skeleton);
  SetToSetupPose();
}

void IkConstraint::SetToSetupPose() {
  mix = m_data.mix;
  softness = m_data.softness;
  bendDirection = m_data.bendDirection;
  compress = m_data.compress;
  stretch = m_data.stretch;
}

void IkConstraint::Update() {
  if (bones.size() == 1) {
    Apply(*bones[0], target->worldX, target->worldY,
          FlagIf(compress, TIkScaling::Compress) | FlagIf(stretch, TIkScaling::Stretch) |
              FlagIf(m_data.uniform, TIkScaling::Uniform),
          mix);
  } else if (bones.size() == 2) {
    Apply(*bones[0], *bones[1], target->worldX, target->worldY, bendDirection, stretch, softness, mix);
  }
}

// [SECTION] IK with one bone

void IkConstraint::Apply(Bone& bone, float targetX, float targetY, TIkScaling scaling, float alpha) {
  const bool compress = HasFlag(scaling, TIkScaling::Compress), stretch = HasFlag(scaling, TIkScaling::Stretch);
  if (!bone.appliedValid) bone.UpdateAppliedTransform();
  // The way to the target in the frame where the rotation acts.
  float tx, ty;
  RotationFrame(bone).ToLocalVector(targetX - bone.worldX, targetY - bone.worldY, tx, ty);
  float wanted = Atan2Deg(ty, tx) - bone.ashearX;
  if (bone.ascaleX < 0) wanted += 180.0f;
  const float rotation = bone.arotation + WrapDegrees(wanted - bone.arotation) * alpha;
  float sx = bone.ascaleX, sy = bone.ascaleY;
  if (compress || stretch) {
    // Lengths in the parent's space, where the bone's length times its
    // scale lies.
    float px, py;
    ParentFrame(bone).ToLocalVector(targetX - bone.worldX, targetY - bone.worldY, px, py);
    const float length = bone.GetData().length * sx;
    const float distance = std::sqrt(px * px + py * py);
    if (((compress && distance < length) || (stretch && distance > length)) && length > 0.0001f) {
      const float s = (distance / length - 1) * alpha + 1;
      sx *= s;
      if (HasFlag(scaling, TIkScaling::Uniform)) sy *= s;
    }
  }
  bone.UpdateWorldTransform(bone.ax, bone.ay, rotation, sx, sy, bone.ashearX, bone.ashearY);
}

// [SECTION] IK with two bones
//
// In the parent's parent space the child's tip lies at
//   parent origin + R(r1) * L1 * (c + l2 * sx2 * dir(r2 + shearX2)),
// with L1 the parent's local matrix without its turn r1 and c the child's
// place in the parent. The bend r2 is where the length of that sum equals
// the distance to the target (found by halving between sampled changes of
// sign; out of reach, the bend that comes nearest), and r1 then points the
// sum at the target.

namespace {

struct TTwoBones {
  double m[4];       // L1: the parent's local matrix without its turn
  double cx, cy;     // the child's place in the parent
  double reach;      // the child's length times its scale
  double shear;      // the child's x shear, radians
  // The tip relative to the parent's origin before the parent turns.
  void Tip(double bend, double& x, double& y) const {
    const double lx = cx + reach * std::cos(bend + shear);
    const double ly = cy + reach * std::sin(bend + shear);
    x = m[0] * lx + m[1] * ly;
    y = m[2] * lx + m[3] * ly;
  }
  double Distance(double bend) const {
    double x, y;
    Tip(bend, x, y);
    return std::sqrt(x * x + y * y);
  }
};

constexpr double kPiD = 3.14159265358979323846;

// The bend whose tip lies at distance from the parent, on the bend
// direction's side: positive bends turn the child counter-clockwise from the
// way the parent points to it.
double SolveBend(const TTwoBones& bones, double distance, int bendDirection, double& nearest, double& farthest) {
  constexpr int kSamples = 72;
  const double placeAngle = std::atan2(bones.cy, bones.cx);
  double best = 0, bestMiss = 1e300;
  double found = 0;
  bool haveRoot = false;
  nearest = 1e300;
  farthest = 0;
  double previous = 0, previousValue = 0;
  for (int i = 0; i <= kSamples; ++i) {
    // Bends measured from the way to the child's place, over one turn.
    const double bend = placeAngle - bones.shear + (2 * kPiD * i) / kSamples - kPiD;
    const double d = bones.Distance(bend);
    nearest = std::min(nearest, d);
    farthest = std::max(farthest, d);
    const double value = d - distance;
    if (std::fabs(value) < bestMiss) bestMiss = std::fabs(value), best = bend;
    if (i > 0 && (previousValue <= 0) != (value <= 0)) {
      double low = previous, high = bend, lowValue = previousValue;
      for (int k = 0; k < 60; ++k) {
        const double middle = (low + high) / 2;
        const double middleValue = bones.Distance(middle) - distance;
        if ((middleValue <= 0) == (lowValue <= 0)) low = middle, lowValue = middleValue;
        else high = middle;
      }
      const double root = (low + high) / 2;
      const double side = std::sin(root + bones.shear - placeAngle);
      if (!haveRoot || (side >= 0) == (bendDirection >= 0)) {
        found = root;
        haveRoot = true;
      }
    }
    previous = bend;
    previousValue = value;
  }
  return haveRoot ? found : best;
}

}  // namespace

void IkConstraint::Apply(Bone& parent, Bone& child, float targetX, float targetY, int bendDirection, bool stretch,
                         float softness, float alpha) {
  if (alpha == 0) {
    child.UpdateWorldTransform(child.x, child.y, child.rotation, child.scaleX, child.scaleY, child.shearX,
                               child.shearY);
    return;
  }
  if (!parent.appliedValid) parent.UpdateAppliedTransform();
  if (!child.appliedValid) child.UpdateAppliedTransform();
  TTwoBones bones;
  float la, lb, lc, ld;
  {
    float sine, cosine, sineY, cosineY;
    SinCosDeg(parent.ashearX, sine, cosine);
    SinCosDeg(90.0f + parent.ashearY, sineY, cosineY);
    la = cosine * parent.ascaleX, lc = sine * parent.ascaleX;
    lb = cosineY * parent.ascaleY, ld = sineY * parent.ascaleY;
  }
  bones.m[0] = la, bones.m[1] = lb, bones.m[2] = lc, bones.m[3] = ld;
  bones.cx = child.ax;
  bones.cy = child.ay;
  bones.reach = static_cast<double>(child.GetData().length) * child.ascaleX;
  bones.shear = child.ashearX * kDegRad;

  // The target in the parent's parent space, from the parent's origin.
  float tx, ty;
  ParentFrame(parent).ToLocal(targetX, targetY, tx, ty);
  double dx = tx - parent.ax, dy = ty - parent.ay;
  double distance = std::sqrt(dx * dx + dy * dy);
  double nearest, farthest;
  SolveBend(bones, distance, bendDirection, nearest, farthest);
  // Softness eases the last stretch of reach: the target's distance d in
  // [farthest - s, farthest + s] is met at farthest - s + s (1 - (1 - q)^2),
  // q = (d - farthest + s) / 2s.
  if (softness > 0 && distance > farthest - softness) {
    const double q = std::min(1.0, (distance - farthest + softness) / (2.0 * softness));
    const double eased = farthest - softness + softness * (1 - (1 - q) * (1 - q));
    distance = std::min(distance, eased);
  }
  float parentScaleX = parent.ascaleX;
  if (stretch && distance > farthest && farthest > 0.0001) {
    // Out of reach: the parent stretches the chain to the target.
    const double s = (distance / farthest - 1) * alpha + 1;
    parentScaleX = static_cast<float>(parentScaleX * s);
    bones.m[0] *= s;
    bones.m[2] *= s;
  }
  const double bend = SolveBend(bones, distance, bendDirection, nearest, farthest);
  double tipX, tipY;
  bones.Tip(bend, tipX, tipY);
  const double turn = std::atan2(dy, dx) - std::atan2(tipY, tipX);
  const float parentRotation = static_cast<float>(turn * kRadDeg);
  const float childRotation = static_cast<float>(bend * kRadDeg);
  const float r1 = parent.arotation + WrapDegrees(parentRotation - parent.arotation) * alpha;
  const float r2 = child.arotation + WrapDegrees(childRotation - child.arotation) * alpha;
  parent.UpdateWorldTransform(parent.ax, parent.ay, r1, parentScaleX, parent.ascaleY, parent.ashearX, parent.ashearY);
  child.UpdateWorldTransform(child.ax, child.ay, r2, child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
}

// [SECTION] Transform constraints

TransformConstraint::TransformConstraint(const TransformConstraintData& data, Skeleton& skeleton) : m_data(data) {
  bones = PosedBones(data.bones, skeleton);
  target = PosedBone(*data.target, skeleton);
  SetToSetupPose();
}

void TransformConstraint::SetToSetupPose() {
  rotateMix = m_data.rotateMix;
  translateMix = m_data.translateMix;
  scaleMix = m_data.scaleMix;
  shearMix = m_data.shearMix;
}

void TransformConstraint::Update() {
  if (m_data.local) {
    if (m_data.relative) ApplyRelativeLocal();
    else ApplyAbsoluteLocal();
  } else if (m_data.relative) {
    ApplyRelativeWorld();
  } else {
    ApplyAbsoluteWorld();
  }
}

namespace {

// Turns the bone's axes by degrees.
void TurnAxes(Bone& bone, float degrees) {
  float sine, cosine;
  SinCosDeg(degrees, sine, cosine);
  const float a = bone.a, b = bone.b, c = bone.c, d = bone.d;
  bone.a = cosine * a - sine * c;
  bone.b = cosine * b - sine * d;
  bone.c = sine * a + cosine * c;
  bone.d = sine * b + cosine * d;
}

// Points the bone's y axis at the angle, keeping its length.
void TurnYAxisTo(Bone& bone, float degrees) {
  const float length = std::sqrt(bone.b * bone.b + bone.d * bone.d);
  float sine, cosine;
  SinCosDeg(degrees, sine, cosine);
  bone.b = cosine * length;
  bone.d = sine * length;
}

}  // namespace

void TransformConstraint::ApplyAbsoluteWorld() {
  const Bone& t = *target;
  // A reflected target turns the offsets the other way.
  const float reflect = t.a * t.d - t.b * t.c > 0 ? 1.0f : -1.0f;
  const float offsetRotation = m_data.offsetRotation * reflect;
  const float offsetShearY = m_data.offsetShearY * reflect;
  for (Bone* bone : bones) {
    bool modified = false;
    if (rotateMix != 0) {
      TurnAxes(*bone, WrapDegrees(Atan2Deg(t.c, t.a) - Atan2Deg(bone->c, bone->a) + offsetRotation) * rotateMix);
      modified = true;
    }
    if (translateMix != 0) {
      float x, y;
      t.LocalToWorld(m_data.offsetX, m_data.offsetY, x, y);
      bone->worldX += (x - bone->worldX) * translateMix;
      bone->worldY += (y - bone->worldY) * translateMix;
      modified = true;
    }
    if (scaleMix > 0) {
      float s = std::sqrt(bone->a * bone->a + bone->c * bone->c);
      if (s > 0.00001f) {
        const float ts = std::sqrt(t.a * t.a + t.c * t.c);
        s = (s + (ts - s + m_data.offsetScaleX) * scaleMix) / s;
        bone->a *= s;
        bone->c *= s;
      }
      s = std::sqrt(bone->b * bone->b + bone->d * bone->d);
      if (s > 0.00001f) {
        const float ts = std::sqrt(t.b * t.b + t.d * t.d);
        s = (s + (ts - s + m_data.offsetScaleY) * scaleMix) / s;
        bone->b *= s;
        bone->d *= s;
      }
      modified = true;
    }
    if (shearMix > 0) {
      // The angle between the axes moves towards the target's.
      const float yAngle = Atan2Deg(bone->d, bone->b);
      const float wanted = WrapDegrees(Atan2Deg(t.d, t.b) - Atan2Deg(t.c, t.a) - (yAngle - Atan2Deg(bone->c, bone->a)));
      TurnYAxisTo(*bone, yAngle + (wanted + offsetShearY) * shearMix);
      modified = true;
    }
    if (modified) bone->appliedValid = false;
  }
}

void TransformConstraint::ApplyRelativeWorld() {
  const Bone& t = *target;
  const float reflect = t.a * t.d - t.b * t.c > 0 ? 1.0f : -1.0f;
  const float offsetRotation = m_data.offsetRotation * reflect;
  const float offsetShearY = m_data.offsetShearY * reflect;
  for (Bone* bone : bones) {
    bool modified = false;
    if (rotateMix != 0) {
      TurnAxes(*bone, WrapDegrees(Atan2Deg(t.c, t.a) + offsetRotation) * rotateMix);
      modified = true;
    }
    if (translateMix != 0) {
      float x, y;
      t.LocalToWorld(m_data.offsetX, m_data.offsetY, x, y);
      bone->worldX += x * translateMix;
      bone->worldY += y * translateMix;
      modified = true;
    }
    if (scaleMix > 0) {
      float s = (std::sqrt(t.a * t.a + t.c * t.c) - 1 + m_data.offsetScaleX) * scaleMix + 1;
      bone->a *= s;
      bone->c *= s;
      s = (std::sqrt(t.b * t.b + t.d * t.d) - 1 + m_data.offsetScaleY) * scaleMix + 1;
      bone->b *= s;
      bone->d *= s;
      modified = true;
    }
    if (shearMix > 0) {
      const float shear = WrapDegrees(Atan2Deg(t.d, t.b) - Atan2Deg(t.c, t.a));
      TurnYAxisTo(*bone, Atan2Deg(bone->d, bone->b) + (shear - 90.0f + offsetShearY) * shearMix);
      modified = true;
    }
    if (modified) bone->appliedValid = false;
  }
}

void TransformConstraint::ApplyAbsoluteLocal() {
  Bone& t = *target;
  if (!t.appliedValid) t.UpdateAppliedTransform();
  for (Bone* bone : bones) {
    if (!bone->appliedValid) bone->UpdateAppliedTransform();
    float rotation = bone->arotation;
    if (rotateMix != 0) rotation += WrapDegrees(t.arotation - rotation + m_data.offsetRotation) * rotateMix;
    float x = bone->ax, y = bone->ay;
    if (translateMix != 0) {
      x += (t.ax - x + m_data.offsetX) * translateMix;
      y += (t.ay - y + m_data.offsetY) * translateMix;
    }
    float scaleX = bone->ascaleX, scaleY = bone->ascaleY;
    if (scaleMix != 0) {
      scaleX += (t.ascaleX - scaleX + m_data.offsetScaleX) * scaleMix;
      scaleY += (t.ascaleY - scaleY + m_data.offsetScaleY) * scaleMix;
    }
    float shearY = bone->ashearY;
    if (shearMix != 0) shearY += WrapDegrees(t.ashearY - shearY + m_data.offsetShearY) * shearMix;
    bone->UpdateWorldTransform(x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
  }
}

void TransformConstraint::ApplyRelativeLocal() {
  Bone& t = *target;
  if (!t.appliedValid) t.UpdateAppliedTransform();
  for (Bone* bone : bones) {
    if (!bone->appliedValid) bone->UpdateAppliedTransform();
    const float rotation = bone->arotation + (t.arotation + m_data.offsetRotation) * rotateMix;
    const float x = bone->ax + (t.ax + m_data.offsetX) * translateMix;
    const float y = bone->ay + (t.ay + m_data.offsetY) * translateMix;
    const float scaleX = bone->ascaleX * (((t.ascaleX - 1 + m_data.offsetScaleX) * scaleMix) + 1);
    const float scaleY = bone->ascaleY * (((t.ascaleY - 1 + m_data.offsetScaleY) * scaleMix) + 1);
    const float shearY = bone->ashearY + (t.ashearY + m_data.offsetShearY) * shearMix;
    bone->UpdateWorldTransform(x, y, rotation, scaleX, scaleY, bone->ashearX, shearY);
  }
}

// [SECTION] Path constraints
//
// The path's world vertices are, for each of its points, the incoming
// handle, the point and the outgoing handle; curve i runs from point i
// through its outgoing handle and point i + 1's incoming handle to point
// i + 1 (a closed path also from the last point back to the first). Bones go
// at successive distances along the path: by arc length (constant speed,
// measured on 32 pieces a curve) or by the curves' stored lengths with the
// curve parameter linear in the distance. Before the start or past the end
// of an open path the distance runs on along the end's handle.

PathConstraint::PathConstraint(const PathConstraintData& data, Skeleton& skeleton) : m_data(data) {
  bones = PosedBones(data.bones, skeleton);
  target = skeleton.GetSlots()[static_cast<size_t>(data.target->index)];
  SetToSetupPose();
}

void PathConstraint::SetToSetupPose() {
  position = m_data.position;
  spacing = m_data.spacing;
  rotateMix = m_data.rotateMix;
  translateMix = m_data.translateMix;
}

namespace {

constexpr int kPieces = 32;

// Point and tangent (radians) of the cubic through p0, c1, c2, p1 at t.
void CurvePoint(const float* p, float t, float& x, float& y, float& angle) {
  const float u = 1 - t;
  const float w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
  x = w0 * p[0] + w1 * p[2] + w2 * p[4] + w3 * p[6];
  y = w0 * p[1] + w1 * p[3] + w2 * p[5] + w3 * p[7];
  const float d0 = 3 * u * u, d1 = 6 * u * t, d2 = 3 * t * t;
  float dx = d0 * (p[2] - p[0]) + d1 * (p[4] - p[2]) + d2 * (p[6] - p[4]);
  float dy = d0 * (p[3] - p[1]) + d1 * (p[5] - p[3]) + d2 * (p[7] - p[5]);
  if (dx * dx + dy * dy < 1e-12f) {
    dx = p[6] - p[0];
    dy = p[7] - p[1];
  }
  angle = std::atan2(dy, dx);
}

// The point at distance along the line from (x, y) in the direction of
// (towardX, towardY).
void LinePoint(float x, float y, float towardX, float towardY, float distance, float* out) {
  const float angle = std::atan2(towardY - y, towardX - x);
  out[0] = x + distance * std::cos(angle);
  out[1] = y + distance * std::sin(angle);
  out[2] = angle;
}

}  // namespace

bool PathConstraint::ComputeWorldPositions(const PathAttachment& path, size_t spacesCount, TPathPercent percent) {
  m_positions.assign(spacesCount * 3 + 2, 0.0f);
  const size_t length = path.GetWorldVerticesLength();
  const size_t pointCount = length / 6;  // path points (three vertices each)
  if (pointCount < 2 && !(path.closed && pointCount >= 1)) return false;
  m_world.resize(length);
  path.ComputeWorldVertices(*target, m_world.data());
  const float* world = m_world.data();
  // The curves as rows of four points.
  const size_t curveCount = path.closed ? pointCount : pointCount - 1;
  m_curves.resize(curveCount * 8);
  for (size_t i = 0; i < curveCount; ++i) {
    const size_t from = i * 6 + 2, to = ((i + 1) % pointCount) * 6;
    float* curve = &m_curves[i * 8];
    curve[0] = world[from], curve[1] = world[from + 1];
    curve[2] = world[from + 2], curve[3] = world[from + 3];
    curve[4] = world[to], curve[5] = world[to + 1];
    curve[6] = world[to + 2], curve[7] = world[to + 3];
  }
  // Cumulative lengths: per curve, and per piece for constant speed.
  m_lengths.resize(curveCount);
  m_segments.clear();
  float total = 0;
  for (size_t i = 0; i < curveCount; ++i) {
    if (path.constantSpeed) {
      float px = m_curves[i * 8], py = m_curves[i * 8 + 1];
      for (int piece = 1; piece <= kPieces; ++piece) {
        float x, y, angle;
        CurvePoint(&m_curves[i * 8], static_cast<float>(piece) / kPieces, x, y, angle);
        total += std::sqrt((x - px) * (x - px) + (y - py) * (y - py));
        m_segments.push_back(total);
        px = x, py = y;
      }
    } else {
      total = i < path.lengths.size() ? path.lengths[i] : total;
    }
    m_lengths[i] = total;
  }
  float distance = HasFlag(percent, TPathPercent::Position) ? position * total : position;
  for (size_t i = 0; i < spacesCount; ++i) {
    distance += HasFlag(percent, TPathPercent::Spacing) && i > 0 ? m_spaces[i] * total : m_spaces[i];
    float* out = &m_positions[i * 3];
    float d = distance;
    if (path.closed) {
      if (total <= 0) continue;
      d = std::fmod(d, total);
      if (d < 0) d += total;
    } else if (d < 0) {
      // On along the first point's outgoing handle, backwards.
      LinePoint(m_curves[0], m_curves[1], m_curves[2], m_curves[3], d, out);
      continue;
    } else if (d > total) {
      const float* last = &m_curves[(curveCount - 1) * 8];
      LinePoint(last[6], last[7], 2 * last[6] - last[4], 2 * last[7] - last[5], d - total, out);
      continue;
    }
    size_t curve = 0;
    while (curve + 1 < curveCount && d > m_lengths[curve]) ++curve;
    const float start = curve > 0 ? m_lengths[curve - 1] : 0.0f;
    float t;
    if (path.constantSpeed) {
      const float* pieces = &m_segments[curve * kPieces];
      int piece = 0;
      while (piece + 1 < kPieces && d > pieces[piece]) ++piece;
      const float pieceStart = piece > 0 ? pieces[piece - 1] : start;
      const float pieceLength = pieces[piece] - pieceStart;
      t = (static_cast<float>(piece) + (pieceLength > 0 ? (d - pieceStart) / pieceLength : 0.0f)) / kPieces;
    } else {
      const float curveLength = m_lengths[curve] - start;
      t = curveLength > 0 ? (d - start) / curveLength : 0.0f;
    }
    CurvePoint(&m_curves[curve * 8], std::clamp(t, 0.0f, 1.0f), out[0], out[1], out[2]);
  }
  return true;
}

void PathConstraint::Update() {
  const PathAttachment* path = dynamic_cast<const PathAttachment*>(target->GetAttachment());
  if (path == nullptr || (rotateMix == 0 && translateMix == 0) || bones.empty()) return;
  const bool tangents = m_data.rotateMode == RotateMode::Tangent;
  const bool scale = m_data.rotateMode == RotateMode::ChainScale;
  const bool lengthSpacing = m_data.spacingMode == SpacingMode::Length;
  const size_t boneCount = bones.size();
  const size_t spacesCount = tangents ? boneCount : boneCount + 1;
  m_spaces.assign(spacesCount, 0.0f);
  std::vector<float> boneLengths(scale ? boneCount : 0, 0.0f);
  for (size_t i = 0; i + 1 < spacesCount; ++i) {
    const Bone& bone = *bones[i];
    const float setupLength = bone.GetData().length;
    const float worldLength = std::sqrt(setupLength * bone.a * setupLength * bone.a + setupLength * bone.c * setupLength * bone.c);
    if (scale) boneLengths[i] = worldLength;
    if (scale || lengthSpacing) {
      // Spacing follows the bone's world scale.
      m_spaces[i + 1] = setupLength < 0.00001f ? 0.0f
                                               : (lengthSpacing ? setupLength + spacing : spacing) * worldLength / setupLength;
    } else {
      m_spaces[i + 1] = spacing;
    }
  }
  if (!ComputeWorldPositions(*path, spacesCount,
                             FlagIf(m_data.positionMode == PositionMode::Percent, TPathPercent::Position) |
                                 FlagIf(m_data.spacingMode == SpacingMode::Percent, TPathPercent::Spacing))) {
    return;
  }
  const float* positions = m_positions.data();
  float boneX = positions[0], boneY = positions[1];
  const Bone& slotBone = target->GetBone();
  const float offsetRotation =
      m_data.offsetRotation * (slotBone.a * slotBone.d - slotBone.b * slotBone.c > 0 ? 1.0f : -1.0f);
  for (size_t i = 0, p = 3; i < boneCount; ++i, p += 3) {
    Bone& bone = *bones[i];
    bone.worldX += (boneX - bone.worldX) * translateMix;
    bone.worldY += (boneY - bone.worldY) * translateMix;
    const float x = positions[p], y = positions[p + 1];
    const float dx = x - boneX, dy = y - boneY;
    if (scale && boneLengths[i] != 0) {
      const float s = (std::sqrt(dx * dx + dy * dy) / boneLengths[i] - 1) * rotateMix + 1;
      bone.a *= s;
      bone.c *= s;
    }
    boneX = x;
    boneY = y;
    if (rotateMix > 0) {
      float angle;
      if (tangents) angle = positions[p - 1] * kRadDeg;
      else if (m_spaces[i + 1] == 0) angle = positions[p + 2] * kRadDeg;
      else angle = Atan2Deg(dy, dx);
      TurnAxes(bone, WrapDegrees(angle - Atan2Deg(bone.c, bone.a) + offsetRotation) * rotateMix);
    }
    bone.appliedValid = false;
  }
}

}  // namespace spine
