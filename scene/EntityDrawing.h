// Drawing entities: an entity and its direct children in the order the
// frame update sorted them (depth, parent, sort key), each through its
// RTransform with its opacity, its colour (times the root's brightness, or
// the light map's tint) and its custom shader: the still picture or the
// running animation, further animations, the on-screen text, particles, an
// object movie and a text scroll pane; and the object-highlight animations.
// Drawing only reads the components, except that an object movie that has
// ended runs its completion callbacks and loses its RMovie. Main thread,
// inside the frame painter's render lock.
#pragma once

#include <cstdint>

// Draws the root and those of its children that are active and renderable;
// grandchildren are their own parent's to draw.
void DrawEntity(uint32_t root);
// The highlight animations of the active entities that have one.
void DrawSnoopAnimations();
