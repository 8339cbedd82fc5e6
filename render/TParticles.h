// A particle system: the entity that holds it in RParticles owns it. Its
// emitter, pictures and drawing come with the renderer; until then a system
// holds nothing and advancing it does nothing.
#pragma once

#include "graphicslib/Matrix.h"

class TParticles {
 public:
  TParticles() = default;
  TParticles(const TParticles&) = delete;
  TParticles& operator=(const TParticles&) = delete;
  ~TParticles();
  // Advances the system by the time since its last update (at most 0.05 s).
  void Update();
  // Draws the particles through the entity's transform.
  void Draw(const TMatrix3& transform, float alpha);
};
