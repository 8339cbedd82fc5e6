// The game controllers that the game control owns: the opened SDL game
// controllers with their sticks and haptics. Opening and reading them come
// with the game controllers; until then none is open.
#pragma once

class TGameController {
 public:
  TGameController() = default;
  virtual ~TGameController() = default;
  TGameController(const TGameController&) = delete;
  TGameController& operator=(const TGameController&) = delete;
};
