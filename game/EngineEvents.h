// The engine-event queue's entries: named events with a text that any thread
// may push and the main loop hands to the game's "engineEvent" handlers.
#pragma once

#include <string>

struct TEngineEventEntry {
  std::string name;  // UTF-8
  std::string data;  // UTF-8
};
