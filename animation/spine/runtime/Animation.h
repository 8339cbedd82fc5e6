// Animations: timelines of keys over bones (rotate, translate, scale,
// shear), slots (attachment, colour, two colours), deform, draw order,
// events and constraints, each key interpolated to the next one linearly,
// stepped or along a Bezier curve. Applying an animation at a time poses a
// skeleton; keys give values relative to the setup pose where bones are
// concerned.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "animation/spine/runtime/SpineCommon.h"

namespace spine {

class Bone;
class PathConstraint;
class Skeleton;
class VertexAttachment;
struct BoneData;
struct EventData;
struct PathConstraintData;

// A fired event: the data's values, or those the key overrides.
struct Event {
  const EventData* data = nullptr;
  float time = 0;
  int intValue = 0;
  float floatValue = 0;
  std::string stringValue;
  float volume = 1, balance = 0;
};

class Timeline {
 public:
  virtual ~Timeline() = default;
  // Poses the skeleton at time; lastTime (the time applied before) tells
  // which events fire. alpha 1 with MixBlend::Setup takes the keyed pose.
  virtual void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha,
                     MixBlend blend, MixDirection direction) = 0;
  // The last key's time.
  virtual float GetDuration() const = 0;
};

// Keys stored as rows of `stride` floats: the time, then the values. The
// curve of a key leads to the next key.
class CurveTimeline : public Timeline {
 public:
  CurveTimeline(int frameCount, int stride);
  int GetFrameCount() const { return m_frameCount; }
  float GetDuration() const override;

  void SetLinear(int frame);
  void SetStepped(int frame);
  // The Bezier curve from (0, 0) to (1, 1) with the two handles; x is the
  // share of the time between the keys, y of the values.
  void SetCurve(int frame, float cx1, float cy1, float cx2, float cy2);
  // The share of the values reached at a share of the time after the key.
  float GetCurvePercent(int frame, float percent) const;

  // Sets the key's row (time and values; the count of values is stride - 1).
  void SetFrame(int frame, const float* row);

 protected:
  enum class Kind : uint8_t { Linear, Stepped, Bezier };
  // A Bezier curve keeps, for kCurveSamples + 1 evenly spaced shares of
  // time, the t where x(t) is that share and the slope of t there (times
  // the spacing). Between two samples the share of the values follows the
  // cubic through the curve's y and slope at them (kept as the coefficients
  // of its powers) where that was found to hold to 1e-6 (a bit of
  // `smooth`); where it does not, but the two cubics of the stretch's
  // halves do (a bit of `halved`), those, kept in `halves` in the order of
  // the stretches; else Newton steps find t, and y(t) = t (y1 + t (y2 + t
  // y3)).
  static constexpr int kCurveSamples = 32;
  struct Curve {
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    float y1 = 0, y2 = 0, y3 = 1;
    uint32_t smooth = 0;
    uint32_t halved = 0;
    struct Sample {
      float t = 0, slope = 0;
    };
    Sample samples[kCurveSamples + 1] = {};
    std::array<float, 4> cubics[kCurveSamples] = {};
    std::vector<std::array<float, 4>> halves;
    // For a halved stretch, the place of its first half in `halves`.
    uint8_t halvesAt[kCurveSamples] = {};
  };
  static float CubicAt(const std::array<float, 4>& c, float s) { return c[0] + s * (c[1] + s * (c[2] + s * c[3])); }
  static float CurveY(float y1, float y2, float y3, float t) { return t * (y1 + t * (y2 + t * y3)); }
  // The keys around the time located last, with what a time between them
  // needs, gathered once (times mostly move on a little within a span):
  // the key m_lastFrame at `start`, the next key (or the last key, if keys
  // were set out of order) at `end`; the first two values of the key and
  // their change to the next key's (the first change taken the shorter way
  // round when the timeline's first value is an angle); a Bezier
  // curve, with its `smooth` bits (read every frame). An empty span holds
  // no time.
  struct Span {
    float start = 1, end = 0, inverse = 0;
    Kind kind = Kind::Linear;
    const Curve* curve = nullptr;
    float values[2] = {};
    float changes[2] = {};
    uint32_t smooth = 0;
  };
  // The key at or before time (time at or after the first key), and how
  // far time lies towards the next key, curved (0 at the last key).
  int Locate(float time, float& percent) const {
    return LocateSpan(time, percent) != nullptr ? m_lastFrame : m_frameCount - 1;
  }
  // As Locate; the span of the key and the next, or null at the last key
  // (where `percent` is 0 and the values are the last key's).
  const Span* LocateSpan(float time, float& percent) const;
  // The value v of the row of frame, and its interpolation to the next.
  float ValueAt(int frame, int v, float percent) const {
    const float value = Row(frame)[v];
    return frame + 1 < m_frameCount ? value + (Row(frame + 1)[v] - value) * percent : value;
  }
  // Value v (1 or 2) at the located time: from the span, or the last key's.
  float SpanValue(const Span* span, int v, float percent) const {
    return span != nullptr ? span->values[v - 1] + span->changes[v - 1] * percent : Row(m_frameCount - 1)[v];
  }
  const float* Row(int frame) const { return &m_frames[static_cast<size_t>(frame * m_stride)]; }
  // The first value is an angle: its change between keys is wrapped.
  bool m_angles = false;

 private:
  // The share of the values of the Bezier curve at a share of time.
  static float CurvePercent(const Curve& curve, float percent) { return CurvePercent(curve, curve.smooth, percent); }
  static float CurvePercent(const Curve& curve, uint32_t smooth, float percent);
  // As CurvePercent, for a share already within 0 and 1.
  static float CurvePercentWithin(const Curve& curve, uint32_t smooth, float share);
  static float Unsmooth(const Curve& curve, float percent, int k, float s);
  static float SolveByNewton(const Curve& curve, float percent, int k, float s);
  // LocateSpan's search when the time left the span: false at the last
  // key (or a key without a next one), with `percent` set.
  bool FindSpan(float time, float& percent) const;
  void UpdateSpan(int frame);
  void FillSpan(int frame) const;

  int m_frameCount;
  int m_stride;
  std::vector<float> m_frames;
  // Per key: its curve, the Bezier curve's place in m_beziers, and one
  // over the time to the next key (0 for none).
  std::vector<Kind> m_kinds;
  std::vector<int32_t> m_bezierOf;
  std::vector<float> m_inverseSpans;
  std::vector<Curve> m_beziers;
  // The key the last Locate found; times mostly move on a little.
  mutable int m_lastFrame = 0;

 protected:
  // What applying reads every frame, in one cache line with the first
  // member of a timeline of this file (its bone, slot or constraint).
  alignas(64) mutable Span m_span;
  float m_firstTime = 0;  // the first key's
};

// (time, angle): degrees added to the setup rotation, between keys the
// shorter way round.
class RotateTimeline : public CurveTimeline {
 public:
  RotateTimeline(int frameCount, int boneIndex) : CurveTimeline(frameCount, 2), m_boneIndex(boneIndex) {
    m_angles = true;
  }
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
  // Apply without the arguments a bone's timeline does not use.
  void Pose(Skeleton& skeleton, float time, float alpha, MixBlend blend);
  // Pose in two steps: the keyed angle at time (false before the first
  // key), then that angle, or the setup pose where it is false, into the
  // bone.
  bool Evaluate(float time, float& angle) const;
  void Blend(Skeleton& skeleton, bool keyed, float angle, float alpha, MixBlend blend) const;
  // Blend into the timeline's bone (GetBoneIndex of the skeleton's bones).
  static void BlendBone(Bone& bone, bool keyed, float angle, float alpha, MixBlend blend);
  int GetBoneIndex() const { return m_boneIndex; }

 private:
  int m_boneIndex;
};

// (time, x, y), added to the setup position.
class TranslateTimeline : public CurveTimeline {
 public:
  TranslateTimeline(int frameCount, int boneIndex) : CurveTimeline(frameCount, 3), m_boneIndex(boneIndex) {}
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
  // Apply without the arguments a bone's timeline does not use.
  void Pose(Skeleton& skeleton, float time, float alpha, MixBlend blend);
  // Pose in two steps: the keyed values at time (false before the first
  // key), then those, or the setup pose where it is false, into the bone.
  bool Evaluate(float time, float& x, float& y) const;
  void Blend(Skeleton& skeleton, bool keyed, float x, float y, float alpha, MixBlend blend) const;
  // Blend into the timeline's bone (GetBoneIndex of the skeleton's bones).
  static void BlendBone(Bone& bone, bool keyed, float x, float y, float alpha, MixBlend blend);
  int GetBoneIndex() const { return m_boneIndex; }

 protected:
  // The two keyed values added to the bone's setup values of the fields.
  void ApplyOffsets(Skeleton& skeleton, float time, float alpha, MixBlend blend, float Bone::*x, float Bone::*y,
                    float BoneData::*setupX, float BoneData::*setupY);
  void BlendOffsets(Skeleton& skeleton, bool keyed, float offsetX, float offsetY, float alpha, MixBlend blend,
                    float Bone::*x, float Bone::*y, float BoneData::*setupX, float BoneData::*setupY) const;
  int m_boneIndex;
};

// (time, x, y), multiplying the setup scale.
class ScaleTimeline : public TranslateTimeline {
 public:
  using TranslateTimeline::TranslateTimeline;
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
};

// (time, x, y), added to the setup shear.
class ShearTimeline : public TranslateTimeline {
 public:
  using TranslateTimeline::TranslateTimeline;
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
};

// (time, r, g, b, a): the slot's colour.
class ColorTimeline : public CurveTimeline {
 public:
  ColorTimeline(int frameCount, int slotIndex) : CurveTimeline(frameCount, 5), m_slotIndex(slotIndex) {}
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;

 private:
  int m_slotIndex;
};

// (time, r, g, b, a, dark r, g, b): the slot's colour and dark colour.
class TwoColorTimeline : public CurveTimeline {
 public:
  TwoColorTimeline(int frameCount, int slotIndex) : CurveTimeline(frameCount, 8), m_slotIndex(slotIndex) {}
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;

 private:
  int m_slotIndex;
};

// The attachment a slot shows from each key on (an empty name: none).
class AttachmentTimeline : public Timeline {
 public:
  AttachmentTimeline(int frameCount, int slotIndex);
  void SetFrame(int frame, float time, const std::string& attachmentName);
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
  float GetDuration() const override { return m_times.empty() ? 0 : m_times.back(); }

 private:
  int m_slotIndex;
  std::vector<float> m_times;
  std::vector<std::string> m_names;
};

// The vertices of one attachment at each key (deform length floats each),
// for slots showing it (or a linked mesh that follows it).
class DeformTimeline : public CurveTimeline {
 public:
  DeformTimeline(int frameCount, int slotIndex, VertexAttachment* attachment);
  void SetFrame(int frame, float time, std::vector<float> vertices);
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;

 private:
  int m_slotIndex;
  VertexAttachment* m_attachment;
  std::vector<std::vector<float>> m_vertices;
};

// The slot order from each key on: for each place the slot index drawn
// there; an empty order is the setup order.
class DrawOrderTimeline : public Timeline {
 public:
  explicit DrawOrderTimeline(int frameCount);
  void SetFrame(int frame, float time, std::vector<int> drawOrder);
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
  float GetDuration() const override { return m_times.empty() ? 0 : m_times.back(); }

 private:
  std::vector<float> m_times;
  std::vector<std::vector<int>> m_orders;
};

// Events fired when the time passes their keys.
class EventTimeline : public Timeline {
 public:
  explicit EventTimeline(int frameCount);
  void SetFrame(int frame, Event event);
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
  float GetDuration() const override { return m_events.empty() ? 0 : m_events.back().time; }

 private:
  std::vector<Event> m_events;
};

// (time, mix, softness, bend direction, compress, stretch); the last three
// hold from key to key.
class IkConstraintTimeline : public CurveTimeline {
 public:
  IkConstraintTimeline(int frameCount, int constraintIndex)
      : CurveTimeline(frameCount, 6), m_constraintIndex(constraintIndex) {}
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;

 private:
  int m_constraintIndex;
};

// (time, rotate, translate, scale, shear mixes).
class TransformConstraintTimeline : public CurveTimeline {
 public:
  TransformConstraintTimeline(int frameCount, int constraintIndex)
      : CurveTimeline(frameCount, 5), m_constraintIndex(constraintIndex) {}
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;

 private:
  int m_constraintIndex;
};

// (time, position) of a path constraint.
class PathConstraintPositionTimeline : public CurveTimeline {
 public:
  PathConstraintPositionTimeline(int frameCount, int constraintIndex)
      : CurveTimeline(frameCount, 2), m_constraintIndex(constraintIndex) {}
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;

 protected:
  // The one keyed value into the constraint's field.
  void ApplyValue(Skeleton& skeleton, float time, float alpha, MixBlend blend, float PathConstraint::*pose,
                  float PathConstraintData::*setup);
  int m_constraintIndex;
};

// (time, spacing) of a path constraint.
class PathConstraintSpacingTimeline : public PathConstraintPositionTimeline {
 public:
  using PathConstraintPositionTimeline::PathConstraintPositionTimeline;
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;
};

// (time, rotate mix, translate mix) of a path constraint.
class PathConstraintMixTimeline : public CurveTimeline {
 public:
  PathConstraintMixTimeline(int frameCount, int constraintIndex)
      : CurveTimeline(frameCount, 3), m_constraintIndex(constraintIndex) {}
  void Apply(Skeleton& skeleton, float lastTime, float time, std::vector<Event>* events, float alpha, MixBlend blend,
             MixDirection direction) override;

 private:
  int m_constraintIndex;
};

class Animation {
 public:
  Animation(const std::string& name, std::vector<std::unique_ptr<Timeline>> timelines, float duration);
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;

  const std::string& GetName() const { return m_name; }
  // Seconds: the latest key of all its timelines.
  float GetDuration() const { return m_duration; }
  const std::vector<std::unique_ptr<Timeline>>& GetTimelines() const { return m_timelines; }
  // Looping wraps both times into the duration first.
  void Apply(Skeleton& skeleton, float lastTime, float time, bool loop, std::vector<Event>* events, float alpha,
             MixBlend blend, MixDirection direction) const;

 private:
  // What each timeline is, for the rotations and translations (most of
  // an animation's timelines) to be applied without a virtual call.
  enum class TimelineKind : uint8_t { Other, Rotate, Translate };
  std::string m_name;
  std::vector<std::unique_ptr<Timeline>> m_timelines;
  std::vector<TimelineKind> m_kinds;
  float m_duration;
};

}  // namespace spine
