// Particle emitters: the run time of an emitter, the birth of a particle
// (every range curve read at t, then the kind's position), its movement over
// its life, the image kind's points and the Lua text of every kind.
//
// [SECTION] Time, birth and movement
// [SECTION] Birth positions
// [SECTION] Image points
// [SECTION] Lua text
#include "render/ParticleEmitters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "base/FastMath.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/WString.h"
#include "render/ScreenPicture.h"
#include "render/TParticles.h"

// ---------------------------------------------------------------------------
// [SECTION] Time, birth and movement
// ---------------------------------------------------------------------------

namespace {

// Runs an emitter's clock, gives particles their start values, moves them and writes the emitter
// as Lua text. Advance sets m_time, SpawnParticle reads the range curves there and calls the
// virtual PlaceParticle for the position, and UpdateParticle then reads the over-life curves at
// the particle's age divided by its life. Advance must run before births, since a line emitter
// also caches its direction in it, and an image emitter needs LoadImage first to have points.
// Random numbers come from the process-wide generator, so the order of the draws is part of the
// result.
constexpr float kSixtieth = 0.016666668f;

float Random() { return ParticleRandom(1.0f); }

}  // namespace

void Emitter::Advance(float dt) {
  m_elapsed += dt;
  // Written as a negation so that a NaN duration ends here too, before the division below.
  if (!(m_duration > 0.0f)) {
    // No run to play: the run is over at once.
    m_elapsed = 0.0f;
    m_time = 1.0f;
    return;
  }
  // The comparison is strict, so a step that lands exactly on the duration still reads the curves
  // at 1 before the run ends.
  if (m_elapsed > m_duration) {
    bool restart = false;
    // With m_loops = 2 the first overrun sets m_loopsDone to 1 and restarts, the second sets it to
    // 2 and stops at t = 1. Later calls overrun again but no longer count. A negative m_loops ends
    // after the first run.
    if (m_loops == 0) {
      restart = true;
    } else if (m_loopsDone < m_loops) {
      ++m_loopsDone;
      restart = m_loopsDone < m_loops;
    }
    // A new run starts at 0 whatever time was left over.
    m_elapsed = restart ? 0.0f : m_duration;
    m_time = restart ? 0.0f : 1.0f;
    return;
  }
  m_time = m_elapsed / m_duration;
}

// Each value takes its own draw, in statement order, and PlaceParticle draws between motion
// randomness and direction; moving a line changes which number every later value gets. Alpha is
// not set here: UpdateParticle writes it first.
void Emitter::SpawnParticle(TParticle& p) {
  const float t = m_time;
  p.randomnessTimer = 0;
  p.pictureTime = 0;
  p.age = 0;
  p.life = m_life.Evaluate(t, Random());
  p.visibility = m_visibility.Evaluate(t, Random());
  p.size = m_size.Evaluate(t, Random());
  p.angularVelocity = m_angularVelocity.Evaluate(t, Random());
  p.weight = m_weight.Evaluate(t, Random());
  p.rotation = m_rotation.Evaluate(t, Random());
  p.scale = m_sizeOverLife.Evaluate(0.0f);
  p.spin = m_spin.Evaluate(t, Random());
  p.motionRandomness = m_motionRandomness.Evaluate(t, Random());
  PlaceParticle(p);
  p.direction = m_emissionDirection.Evaluate(t, Random());
  p.velocity = m_velocity.Evaluate(t, Random());
}

// Velocity, weight, spin and angular velocity are amounts per 60th of a second, scaled by rate:
// velocity 3 with a curve value of 1 and rate 2 moves the particle by 6. An empty over-life curve
// reads as 0 and so switches its effect off; an empty velocityOverLife leaves the velocity without
// effect.
void Emitter::UpdateParticle(TParticle& p, float dt, float rate) {
  // Kept for the rotation below, which follows the movement actually made in this step.
  const float startX = p.x;
  const float startY = p.y;
  p.age += dt;
  const float a = p.age / p.life;
  if (p.angularVelocity != 0.0f) p.direction += m_angularVelocityOverLife.Evaluate(a) * p.angularVelocity * rate;
  if (p.motionRandomness > 0.0f) {
    p.randomnessTimer += dt;
    // At most one random turn per call, and the time left over is dropped. The turn is not scaled
    // by rate; it lies between minus and plus motionRandomness times the curve value.
    if (p.randomnessTimer >= kSixtieth) {
      p.randomnessTimer = 0;
      p.direction += m_motionRandomnessOverLife.Evaluate(a) * (2.0f * Random() - 1.0f) * p.motionRandomness;
    }
  }
  const float speed = m_velocityOverLife.Evaluate(a) * p.velocity;
  p.x += std::cos(p.direction) * speed * rate;
  p.y += std::sin(p.direction) * speed * rate;
  // Weight shifts y directly and does not build up in the velocity, so it acts as a steady drift
  // rather than an acceleration.
  if (p.weight != 0.0f) p.y += m_weightOverLife.Evaluate(a) * p.weight * rate;
  if (p.spin != 0.0f) p.rotation += m_spinOverLife.Evaluate(a) * p.spin * rate;
  // Must follow the position changes, weight included, and replaces whatever spin has just added.
  if (m_directionToRotation) p.rotation = m_directionToRotationOffset - FastAtan2(p.y - startY, p.x - startX);
  p.scale = m_sizeOverLife.Evaluate(a);
  p.alpha = m_visibilityOverLife.Evaluate(a) * p.visibility;
  // Without a colour curve the particle keeps its colour, such as the one taken from an image
  // pixel at birth.
  if (!m_colorOverLife.colours.empty()) {
    const uint32_t colour = uint32_t(m_colorOverLife.Evaluate(a));
    p.red = uint8_t(colour);
    p.green = uint8_t(colour >> 8);
    p.blue = uint8_t(colour >> 16);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Birth positions
// ---------------------------------------------------------------------------

void Emitter::PlaceParticle(TParticle&) {}

void PointEmitter::PlaceParticle(TParticle& p) {
  p.x = m_centerX;
  p.y = m_centerY;
}

void LineEmitter::Advance(float dt) {
  // The direction is refreshed on each call, so a changed angle counts from the next Advance.
  // Until the first call it is (0, 0) and births fall on the centre.
  m_directionX = std::cos(m_angle);
  m_directionY = std::sin(m_angle);
  Emitter::Advance(dt);
}

void LineEmitter::PlaceParticle(TParticle& p) {
  const float along = (2.0f * Random() - 1.0f) * m_length;
  p.x = m_centerX + along * m_directionX;
  p.y = m_centerY + along * m_directionY;
}

void CircleEmitter::PlaceParticle(TParticle& p) {
  // The square root moves births outwards to match the growing area: with inner radius 0 and
  // radius 10, a draw of 0.25 gives 5, so a quarter of the births fall in the inner half, which
  // has a quarter of the area.
  const float d = std::sqrt(Random()) * (m_radius - m_innerRadius) + m_innerRadius;
  const float a = Random() * 6.28f;
  p.x = m_centerX + std::cos(a) * d;
  p.y = m_centerY - std::sin(a) * d;
}

void SquareEmitter::PlaceParticle(TParticle& p) {
  float offset[2];
  for (float& o : offset) {
    const float s = (2.0f * Random() - 1.0f) * (m_radius - m_innerRadius);
    // The sign of s picks the side and the inner radius pushes it outwards. With radius 10 and
    // inner radius 4, a draw of 0.75 gives s = 3 and offset 7, a draw of 0.25 gives -7.
    o = s > 0.0f ? m_innerRadius + s : s - m_innerRadius;
  }
  p.x = m_centerX + offset[0];
  p.y = m_centerY + offset[1];
}

void BoxEmitter::PlaceParticle(TParticle& p) {
  // The first draw goes to y and the second to x; the named locals fix that order.
  const float r1 = Random();
  const float r2 = Random();
  p.x = m_centerX + (r2 - 0.5f) * m_sizeX;
  p.y = m_centerY + (r1 - 0.5f) * m_sizeY;
}

void ImageEmitter::PlaceParticle(TParticle& p) {
  const size_t n = m_points.size();
  // Without points the particle stays where its record was, and no number is drawn.
  if (n == 0) return;
  const float r = Random();
  // Four points and a draw of 0.9 give floor(0.9 x 3.98) = 3. For very large counts the 0.02 is
  // lost and float(n) may round up, so the index is also clamped to the last point.
  const size_t i = std::min(size_t(std::max(0.0f, std::floor(r * (float(n) - 0.02f)))), n - 1);
  // Integer halves keep the offset whole: in a picture 5 wide, column 2 lands on the centre.
  p.x = m_points[i].x - float(m_pictureWidth / 2) + m_centerX;
  p.y = m_points[i].y - float(m_pictureHeight / 2) + m_centerY;
  // Colours pair with points by index; points loaded in alpha mode bring none, hence the bound.
  if (m_mode == kImageEmitterColor && i < m_colours.size()) {
    const uint32_t colour = uint32_t(m_colours[i]);
    p.red = uint8_t(colour);
    p.green = uint8_t(colour >> 8);
    p.blue = uint8_t(colour >> 16);
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Image points
// ---------------------------------------------------------------------------

void ImageEmitter::LoadImage(const std::string& path, int32_t mode) {
  // Stored before anything can fail, so the Lua text names the image even when it does not decode.
  // Separators are normalised in the wide copy only.
  m_imagePath = path;
  m_mode = mode;
  WString wide;
  Utf8ToWString(wide, path.c_str());
  NormalizePathSeparators(wide);
  if (wide.empty()) return;
  TScreenPictureFactory factory = GetScreenPictureFactory();
  if (factory == nullptr) {
    LOG_WARN(u"No picture code to load the particle image '%s'", wide);
    return;
  }
  std::unique_ptr<TScreenPicture> picture(factory());
  std::vector<uint8_t> rgba;
  int width = 0;
  int height = 0;
  if (!picture->DecodeRgba(wide, rgba, width, height)) return;
  // The size is replaced on each successful decode, so points of an earlier load are centred by
  // the newest picture.
  m_pictureWidth = width;
  m_pictureHeight = height;
  if (mode != kImageEmitterAlpha && mode != kImageEmitterColor) return;
  const uint8_t* pixel = rgba.data();
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x, pixel += 4) {
      // The pixel pointer advances in the loop header, so skipping a pixel keeps it in step with
      // x.
      if (pixel[3] < 128) continue;
      m_points.push_back(TPointF{float(x), float(y)});
      if (mode == kImageEmitterColor) {
        m_colours.push_back(int32_t(uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16 |
                                    uint32_t(pixel[3]) << 24));
      }
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Lua text
// ---------------------------------------------------------------------------

namespace {

void AppendFloat(std::string& text, const char* name, float value) {
  text += name;
  AppendFixed(text, value);
}

}  // namespace

void AppendLuaStringContent(std::string& text, std::string_view value) {
  for (const char c : value) {
    // Bytes of 0x80 and above would be negative in a signed char and pass the control character
    // test; as unsigned they are copied, which keeps UTF-8 intact.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '\\' || c == '"') {
      text += '\\';
      text += c;
    } else if (u < 0x20 || u == 0x7F) {
      // Three digits, so a digit that follows is not taken into the escape.
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\%03u", unsigned(u));
      text += escape;
    } else {
      text += c;
    }
  }
}

// Writes the parameters but no run state: elapsed time, t, finished loops and the carried birth
// fraction are left out. Each name brings its own leading comma, and the one for length also
// closes the center table.
void Emitter::AppendFields(std::string& text) const {
  text += "center={";
  AppendFixed(text, m_centerX);
  text += ',';
  AppendFixed(text, m_centerY);
  AppendFloat(text, "},length=", m_length);
  AppendFloat(text, ",angle=", m_angle);
  AppendFloat(text, ",sizeX=", m_sizeX);
  AppendFloat(text, ",sizeY=", m_sizeY);
  AppendFloat(text, ",radius=", m_radius);
  AppendFloat(text, ",innerRadius=", m_innerRadius);
  AppendFloat(text, ",duration=", m_duration);
  text += ",loops=" + std::to_string(m_loops);
  text += ",directionToRotation=";
  text += m_directionToRotation ? "true" : "false";
  AppendFloat(text, ",directionToRotationOffset=", m_directionToRotationOffset);
  const struct {
    const char* name;
    const TParticleRangeCurve& curve;
  } ranges[] = {{",emissionDirection=", m_emissionDirection},
                {",visibility=", m_visibility},
                {",velocity=", m_velocity},
                {",life=", m_life},
                {",size=", m_size},
                {",spin=", m_spin},
                {",rotation=", m_rotation},
                {",angularVelocity=", m_angularVelocity},
                {",motionRandomness=", m_motionRandomness},
                {",weight=", m_weight}};
  for (const auto& range : ranges) {
    text += range.name;
    range.curve.ToLuaText(text);
  }
  const struct {
    const char* name;
    const TParticleCurve& curve;
  } curves[] = {{",velocityOverLife=", m_velocityOverLife},
                {",angularVelocityOverLife=", m_angularVelocityOverLife},
                {",motionRandomnessOverLife=", m_motionRandomnessOverLife},
                {",sizeOverLife=", m_sizeOverLife},
                {",spinOverLife=", m_spinOverLife},
                {",weightOverLife=", m_weightOverLife},
                {",visibilityOverLife=", m_visibilityOverLife},
                {",numberOfEmitted=", m_numberOfEmitted}};
  for (const auto& curve : curves) {
    text += curve.name;
    curve.curve.ToLuaText(text);
  }
  text += ",colorOverLife=";
  m_colorOverLife.ToLuaText(text);
}

// The type is inserted without escaping, so it must be a plain name; the ones passed below are
// those CreateEmitter accepts.
void Emitter::AppendText(std::string& text, std::string_view type) const {
  text += "{emitterType=\"";
  text += type;
  text += "\",";
  AppendFields(text);
  text += '}';
}

void Emitter::ToLuaText(std::string& text) const { AppendText(text, "basic"); }
void PointEmitter::ToLuaText(std::string& text) const { AppendText(text, "point"); }
void LineEmitter::ToLuaText(std::string& text) const { AppendText(text, "line"); }
void CircleEmitter::ToLuaText(std::string& text) const { AppendText(text, "circle"); }
void SquareEmitter::ToLuaText(std::string& text) const { AppendText(text, "square"); }
void BoxEmitter::ToLuaText(std::string& text) const { AppendText(text, "box"); }

// Builds its own opening because the image fields come before the common ones. The path is
// escaped, since it may hold backslashes or quotation marks. A mode other than kImageEmitterColor
// is written as "alpha".
void ImageEmitter::ToLuaText(std::string& text) const {
  text += "{emitterType=\"image\",image=\"corpath:";
  AppendLuaStringContent(text, m_imagePath);
  text += "\",imageType=\"";
  text += m_mode == kImageEmitterColor ? "color" : "alpha";
  text += "\",";
  AppendFields(text);
  text += '}';
}

// The caller owns the returned emitter. Names are compared exactly, including case.
Emitter* CreateEmitter(std::string_view kind) {
  if (kind == "basic") return new Emitter();
  if (kind == "point") return new PointEmitter();
  if (kind == "line") return new LineEmitter();
  if (kind == "circle") return new CircleEmitter();
  if (kind == "square") return new SquareEmitter();
  if (kind == "box") return new BoxEmitter();
  if (kind == "image") return new ImageEmitter();
  return nullptr;
}
