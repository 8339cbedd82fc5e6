// The script services of the game control over the running animations:
// pausing one animation by its running row, and all of them.

#include "game/LuaSystemServices.h"

#include <gtest/gtest.h>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/TSparseSet.h"
#include "game/GameControl.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGAnimation.h"
#include "scene/EntityFrameUpdate.h"

namespace {

namespace F = SchemaId;
namespace T = SchemaTable;

TEST(LuaSystemServicesTest, AnAnimationPausesByItsRunningRow) {
  InstallEntityCallbacks();
  TCorvantineGame game;
  game.ResetToNewGame();
  TGameControl control;
  control.SetGameRegistry(&game);
  TCorObjRef scene = game.CreateObject(T::Scenes, game.GetGameObjectRef(), F::GameSceneLinks, true);
  TCorObjRef object = game.CreateObject(T::Objects, scene, F::SceneObjects, true);
  TCorObjRef data = game.CreateObject(T::Animations, object, F::ObjectAnimations, true);
  data.SetSprites(F::AnimationSprites, std::vector<TSprite>(3));
  TGAnimation* running = AddRunningAnimation(data, kNoEntity, false, 100.0f, -1);
  ASSERT_NE(running, nullptr);
  TLuaSystemServices services(control);

  // The animation's data row names no running animation.
  services.SetAnimationPaused(data, true);
  EXPECT_FALSE(running->IsPaused());
  services.SetAnimationPaused(running->GetActiveCopy(), true);
  EXPECT_TRUE(running->IsPaused());
  services.SetAllAnimationsPaused(false);
  EXPECT_FALSE(running->IsPaused());
  ClearRunningAnimations();
}

}  // namespace
