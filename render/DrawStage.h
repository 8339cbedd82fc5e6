// The places in a painted frame where the scripts' draw code runs: the Lua
// draw strings ("graphics.addDrawFunc") and the Nemra draw functions
// ("Graphics.AddDrawFunc") keep one list per stage, and the frame painter
// runs both lists of a stage at its place. Scripts name a stage by its
// number; any other number names no stage.
#pragma once

#include <cstddef>
#include <cstdint>

enum class TDrawStage : int32_t {
  BeforeScene = -1,     // the frame has begun, the scene is not drawn yet
  AfterScene = 0,       // after the scene, its objects and the physics debug view
  AfterInterfaces = 1,  // after the interfaces and the action text, before the cursor
};

inline constexpr size_t kDrawStageCount = 3;

// The stage's place among the kDrawStageCount lists, earliest first; false
// for a number that names no stage.
constexpr bool DrawStageSlot(TDrawStage stage, size_t& slot) {
  const int32_t number = static_cast<int32_t>(stage);
  if (number < static_cast<int32_t>(TDrawStage::BeforeScene) ||
      number > static_cast<int32_t>(TDrawStage::AfterInterfaces)) {
    return false;
  }
  slot = static_cast<size_t>(number - static_cast<int32_t>(TDrawStage::BeforeScene));
  return true;
}
