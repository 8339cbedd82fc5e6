// Drawing entities: an entity and its children in depth, parent and sort-key
// order with their transforms, colours, shaders, pictures, animations, texts,
// particles and movies. The drawing comes with the entity drawing; until
// then nothing is drawn.
#pragma once

#include <cstdint>

// Renders the entity and its children.
void DrawEntity(uint32_t entity);
