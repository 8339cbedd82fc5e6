// A particle system: a cloud of small textured quads that its emitter
// (render/ParticleEmitters.h) places and moves. Scripts create a system from
// a Lua table (filling its counts, pictures and emitter) and attach it to a
// scene entity, which owns it in RParticles; the entity update calls Update
// once a frame and the entity's drawing calls Draw. ToLuaText writes the
// system back as the text of such a table.
//
// Update: dt = the time since the last update (at most 0.05 s); the
// emitter's time advances, numberOfEmitted x (dt in 60ths of a second) is
// added to the emission accumulator, and its whole part is the number of
// births of this update. Dead records (age >= life) are freed (age -1); free
// records are reused for births first, then new records are appended, at
// most creationRate births an update and maximum records in use. Records
// are never removed. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class Emitter;
class TScreenPicture;
class TTexture;
struct TMatrix3;

// One particle record. A record whose age is -1 is free.
struct TParticle {
  float x = 0;  // pixels, in the system's own space
  float y = 0;
  float scale = 0;     // sizeOverLife at the relative age
  float rotation = 0;  // radians
  float alpha = 0;     // 0..1
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  float age = 0;          // seconds since birth
  float life = 0;         // dead once age >= life
  float pictureTime = 0;  // age at the last picture step
  float spin = 0;
  float weight = 0;
  float velocity = 0;
  float direction = 0;  // radians
  float angularVelocity = 0;
  float motionRandomness = 0;
  float size = 0;  // quad side in pixels
  float visibility = 0;
  uint64_t picture = 0;  // index into the picture records
  float randomnessTimer = 0;  // seconds since the last random turn
};

// Where one picture lies in the atlas.
struct TParticleImage {
  float tu = 0;  // top-left texture coordinates
  float tv = 0;
  float tw = 0;  // extent in texture coordinates
  float th = 0;
  float unused0 = 0;
  float unused1 = 0;
  float anchorX = 0;  // the fraction of the quad that sits on the particle
  float anchorY = 0;
  float widthDivisor = 1;  // the quad is size / divisor wide and size high
};

// The drawing resources every system shares (the particle shader and a ring
// of 50 vertex buffers), made by the first Draw. The renderer frees them
// before it deletes the device.
void ReleaseParticleDrawing();

class TParticles {
 public:
  static constexpr int kRingBuffers = 50;
  static constexpr int kParticlesPerDraw = 1000;
  static constexpr int kVertexBytes = 36;
  static constexpr float kMaxStep = 0.05f;

  // No emitter, no pictures; the atlas is a new empty picture of the
  // installed picture factory (none without one); the clock is read now.
  TParticles();
  TParticles(const TParticles&) = delete;
  TParticles& operator=(const TParticles&) = delete;
  // Deletes the atlas picture, the emitter and the custom texture.
  ~TParticles();

  // One simulation step (see the top of this file).
  void Update();
  // steps updates that each simulate 16 ms, whatever the clock says (the
  // warm-up a script's system gets when it is made).
  void WarmUp(int steps);
  // The live particles through transform (then the renderer's projection)
  // with the particle shader, at most 1000 per draw, each draw in the next
  // buffer of the ring; alpha multiplies every particle's. Binds the custom
  // texture, else the atlas's page texture, on unit 0; draws nothing without
  // picture records.
  void Draw(const TMatrix3& transform, float alpha);
  // Appends the system's Lua table text.
  void ToLuaText(std::string& text) const;

  // The system owns its emitter; a new one deletes the old.
  void SetEmitter(Emitter* emitter);
  Emitter* GetEmitter() const { return m_emitter; }
  // Drawn instead of the atlas when set; owned (a new one deletes the old).
  void SetCustomTexture(TTexture* texture);
  TTexture* GetCustomTexture() const { return m_customTexture; }
  // The picture the script side packs the system's pictures into (owned).
  TScreenPicture* GetAtlasPicture() const { return m_atlasPicture; }

  const std::vector<TParticle>& GetParticles() const { return m_particles; }
  // Records in use: alive, or dead but not yet freed.
  int32_t GetAliveCount() const { return m_alive; }

  // What the script side fills.
  int32_t m_creationRate = 0;  // at most this many births per update
  int32_t m_maximum = 0;       // the most records in use at once
  int32_t m_warmup = 0;        // kept for the script side and the text form
  std::vector<TParticleImage> m_images;
  std::vector<std::string> m_picturePaths;  // UTF-8, for the text form
  // True: a new particle keeps one random picture; false: particles step
  // through the pictures every m_pictureStepTime seconds.
  bool m_randomPicture = false;
  bool m_additive = true;  // additive blending ("add"), else normal ("blend")
  double m_pictureStepTime = 0;

 private:
  void Spawn(TParticle& particle);

  int32_t m_alive = 0;
  Emitter* m_emitter = nullptr;
  std::vector<TParticle> m_particles;
  std::vector<float> m_vertices;  // reused by every Draw
  TScreenPicture* m_atlasPicture = nullptr;
  TTexture* m_customTexture = nullptr;
  uint32_t m_lastTick = 0;
};
