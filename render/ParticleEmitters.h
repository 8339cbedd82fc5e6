// Particle emitters: where a particle of a system is born and how each of
// its values starts and develops over its life. Every kind has the same
// parameters (mostly range curves read at the emitter's normalised time t,
// and curves read at the particle's relative age); the kinds differ only in
// the birth position. The script side creates an emitter of a named kind,
// fills it and gives it to a TParticles, which owns it from then on.
//
// An emitter's run lasts m_duration seconds; m_loops runs are played (0:
// endlessly), after the last one t stays at 1, so the curves read at t
// (numberOfEmitted among them) keep their end values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Geometry.h"
#include "render/ParticleCurve.h"

struct TParticle;

// The image kind's modes (the Lua text's "alpha" and "color").
constexpr int32_t kImageEmitterAlpha = 0;  // positions only
constexpr int32_t kImageEmitterColor = 1;  // positions and the pixel's colour

// The kind "basic": particles are born where their record was.
class Emitter {
 public:
  Emitter() = default;
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;
  virtual ~Emitter() = default;

  // Moves one living particle by dt seconds (rate: dt in 60ths of a second).
  virtual void UpdateParticle(TParticle& particle, float dt, float rate);
  // Initialises a particle at birth: every range curve is read at t with a
  // fresh random number, then the kind's birth position.
  virtual void SpawnParticle(TParticle& particle);
  // Advances the emitter's own time. A duration of 0 or below has no run to
  // play: t is 1.
  virtual void Advance(float dt);
  // Appends the emitter's Lua table text.
  virtual void ToLuaText(std::string& text) const;

  // Members in the order the script side knows them.
  float m_centerX = 0;
  float m_centerY = 0;
  int32_t m_loopsDone = 0;
  int32_t m_loops = 0;  // 0 plays endlessly
  float m_length = 0;   // half the length of a line
  float m_angle = 0;    // direction of a line, radians
  float m_radius = 0;   // circles and squares
  float m_innerRadius = 0;
  float m_sizeX = 0;  // boxes
  float m_sizeY = 0;
  bool m_directionToRotation = false;  // particles face their movement
  float m_directionToRotationOffset = 0;
  float m_elapsed = 0;  // seconds into the current run
  float m_duration = 1;
  float m_time = 0;  // elapsed / duration, 0..1: where the curves are read
  float m_emissionAccumulator = 0;  // the fraction of a birth carried over
  // Range curves, read at t.
  TParticleRangeCurve m_emissionDirection;
  TParticleRangeCurve m_life;
  TParticleRangeCurve m_velocity;
  TParticleRangeCurve m_size;
  TParticleRangeCurve m_weight;
  TParticleRangeCurve m_spin;
  TParticleRangeCurve m_angularVelocity;
  TParticleRangeCurve m_motionRandomness;
  TParticleRangeCurve m_visibility;
  TParticleRangeCurve m_rotation;
  // Read at the particle's relative age (0 at birth, 1 at the end).
  TParticleCurve m_velocityOverLife;
  TParticleCurve m_sizeOverLife;
  TParticleCurve m_weightOverLife;
  TParticleCurve m_spinOverLife;
  TParticleCurve m_angularVelocityOverLife;
  TParticleCurve m_motionRandomnessOverLife;
  TParticleCurve m_visibilityOverLife;
  // Read at t: particles per 60th of a second.
  TParticleCurve m_numberOfEmitted;
  TParticleColorCurve m_colorOverLife;

 protected:
  // The kind's birth position (and colour); the basic kind sets none.
  virtual void PlaceParticle(TParticle& particle);
  // "{emitterType=\"<type>\"," then the fields and "}".
  void AppendText(std::string& text, std::string_view type) const;
  // The fields every kind writes, without braces and type.
  void AppendFields(std::string& text) const;
};

class PointEmitter : public Emitter {
 public:
  void ToLuaText(std::string& text) const override;

 protected:
  void PlaceParticle(TParticle& particle) override;
};

// center + (2r - 1) x length x (cos angle, sin angle).
class LineEmitter : public Emitter {
 public:
  void Advance(float dt) override;
  void ToLuaText(std::string& text) const override;

 protected:
  void PlaceParticle(TParticle& particle) override;

 private:
  float m_directionX = 0;  // cached by Advance
  float m_directionY = 0;
};

// Within the ring between the inner radius and the radius.
class CircleEmitter : public Emitter {
 public:
  void ToLuaText(std::string& text) const override;

 protected:
  void PlaceParticle(TParticle& particle) override;
};

// Within the square ring: at least the inner radius from the centre in x and
// in y, at most the radius.
class SquareEmitter : public Emitter {
 public:
  void ToLuaText(std::string& text) const override;

 protected:
  void PlaceParticle(TParticle& particle) override;
};

// Within the box of size x by size y around the centre.
class BoxEmitter : public Emitter {
 public:
  void ToLuaText(std::string& text) const override;

 protected:
  void PlaceParticle(TParticle& particle) override;
};

// On the opaque pixels of a picture, centred on the centre.
class ImageEmitter : public Emitter {
 public:
  // Stores path and mode, then appends the pixels of alpha 128 and above
  // (row by row from the top) as points and, in kImageEmitterColor, their
  // RGBA bytes as colours. The picture is decoded through the installed
  // picture factory; a path that is empty or does not decode leaves the
  // points as they were. A second load appends to the first.
  void LoadImage(const std::string& path, int32_t mode);
  void ToLuaText(std::string& text) const override;

  std::vector<TPointF> m_points;   // column, row
  std::vector<int32_t> m_colours;  // red in bits 0-7, green 8-15, blue 16-23
  int32_t m_pictureWidth = 0;
  int32_t m_pictureHeight = 0;
  int32_t m_mode = kImageEmitterAlpha;
  std::string m_imagePath;  // UTF-8, as given

 protected:
  void PlaceParticle(TParticle& particle) override;
};

// A new emitter of the kind the Lua text names ("basic", "point", "line",
// "circle", "square", "box", "image"); null for any other name.
Emitter* CreateEmitter(std::string_view kind);

// Appends text as the inside of a double-quoted Lua string: backslashes,
// quotation marks and control characters are escaped, everything else is
// kept as it is.
void AppendLuaStringContent(std::string& text, std::string_view value);
