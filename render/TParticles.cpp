// The particle system's life: nothing to tear down and nothing to advance
// until emitters exist.

#include "render/TParticles.h"

TParticles::~TParticles() = default;

void TParticles::Update() {}

void TParticles::Draw(const TMatrix3&, float) {}
