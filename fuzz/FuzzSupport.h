// Shared set-up of the fuzz targets: quiet logging, and a fresh test
// registry per input so that one input cannot influence the next.
#pragma once

#include <cstddef>
#include <cstdint>

#include "TestRegistry.h"
#include "base/Log.h"

inline void QuietLogs() {
  static bool done = false;
  if (!done) {
    SetLogLevel(-1);
    done = true;
  }
}
