// TMemoryBlock: a fixed-size heap block that the renderer owns and lends
// out, apart from the renderer so that its borrowers (light maps, pictures)
// need not include the renderer.
#pragma once

#include <cstdint>

// A fixed-size heap block (malloc) that the renderer owns and lends out:
// the texture memory block, the light map blocks, the screenshot blocks and
// the preloaders' pixel blocks. used starts at 0.
struct TMemoryBlock {
  uint8_t* data = nullptr;
  int32_t size = 0;
  int32_t used = 0;
};
