// Shared set-up of the fuzz targets: quiet logging, and a fresh test
// registry per input so that one input cannot influence the next.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "TestRegistry.h"
#include "base/Log.h"
#include "data/schema/TCorvantineGame.h"

inline void QuietLogs() {
  static bool done = false;
  if (!done) {
    SetLogLevel(-1);
    done = true;
  }
}

// A registry for one input: the small test registry, or (asked for by a flag)
// the game registry with the whole schema. Each input gets a fresh one and
// frees it: objects keep pointers in packed, unaligned field storage, which
// the leak checker cannot see, so nothing may outlive the input.
inline std::unique_ptr<TCorvantine> MakeFuzzRegistry(bool wholeSchema) {
  if (wholeSchema) return std::make_unique<TCorvantineGame>();
  return std::make_unique<TTestRegistry>();
}
