// The per-frame systems over the entity registry, run once a frame by the
// main loop near the end of its update, and the one-time installation of the
// component callbacks:
//
//   1 physics: EPhysicsSystem::Update (update and fixed-step events)
//   2 the body destructions and changes queued while the world stepped
//   3 texts of active entities advance
//   4 characters on the scene: scale from the way system, per-frame hook
//   5 forced animation positions (ROverridePos)
//   6 ordering: EParent by depth, parent, sort key, id; ERenderable,
//     EInteractionArea, RTransform, EActive follow it
//   7 scene roots: scroll clamped, scroll + shake (+ "matrix1") matrix
//   8 UpdateTransformHierarchy: parallax, rotation, scale, offset
//   9 opacity fades
//  10 particles of active entities advance
#pragma once

#include <cstdint>

#include "base/Geometry.h"

// elapsedMs: the frame time (the main loop counts 300 ms or more as 50);
// shake: the screen-shake offset, null for none.
void EntityFrameUpdate(int elapsedMs, const TPoint* shake);
// Step 8 alone: every child entity's matrix from its parent's. Interfaces
// call it after placing items so the new matrices hold before the next frame.
void UpdateTransformHierarchy();
// Step 6 alone.
void SortEntitiesForDrawing();
// Creates the physics debug drawer and installs the construct and destroy
// callbacks of the component types; the game control calls it once.
void InstallEntityCallbacks();

class b2DrawCor;
// The debug drawer that InstallEntityCallbacks made (null before).
b2DrawCor* GetPhysicsDebugDraw();
