// The hall's wall clock: its pendulum swings whenever the hall is shown,
// and from its first swing on it counts a tick a second for the rest of the
// game. A savegame keeps it going: the clock's running action is part of
// what a save stores and a load brings back. The pendulum's swing starts
// the clock (a frame action of its animation), not the hall's entry: an
// action that runs for ever from the start would keep a start in another
// scene (corplayer -sc Study) waiting for the start's actions to settle.
#include "data/schema/TCorvantineGame.h"
#include "DemoBuild.h"

namespace {

constexpr bool kNotify = false;

// Part fields of the parts the clock uses.
constexpr int kIsTrue = 0;        // if condition, change condition: true
constexpr int kAdd = 1;           // set value: A + B
constexpr int kPartNumber = 1;    // jump: to the part of that number (one-based)
constexpr int kMilliseconds = 0;  // pause: Int counts milliseconds

// On the wall between the fireplace and the door.
constexpr TPoint kClockPosition(406, 104);
constexpr int kSwingMs = 1000;
// The pendulum's frames: 0 swung left, 1 swung right.
constexpr int kSwingRightFrame = 1;

}  // namespace

void BuildDemoClock(TDemoRows& rows) {
  TCorvantineGame& registry = rows.registry;
  TCorObjRef& hall = rows.hall;

  // The clock is an object whose only picture is its animation: the
  // pendulum left, then right, a second each, looping for ever. As the
  // object's own animation it runs whenever the hall is shown.
  TCorObjRef clock = Add(registry, T::Objects, hall, F::SceneObjects, "Clock");
  clock.SetPoint(F::ObjectPosition, kClockPosition);
  TCorObjRef pendulum = Add(registry, T::Animations, clock, F::ObjectAnimations, "Pendulum");
  pendulum.SetSprites(F::AnimationSprites,
                      {Sprite("pictures/clock-1.png", kClockPosition), Sprite("pictures/clock-2.png", kClockPosition)});
  pendulum.SetInt(F::AnimationPause, kSwingMs);
  pendulum.SetInt(F::AnimationNumberOfLoops, 0);  // no end
  clock.SetLink(F::ObjectAnimation, pendulum, kNotify);

  // Whether the clock was started, and its ticks since then.
  TCorObjRef wound = Add(registry, T::Conditions, hall, F::SceneConditions, "ClockWound");
  wound.SetBool(F::ConditionIsVariable, true);
  TCorObjRef ticks = Add(registry, T::Values, hall, F::SceneValues, "ClockTicks");
  // A new value row holds -1; the clock has ticked no time yet.
  ticks.SetInt(F::ValueInt, 0);

  // Every swing to the right starts the clock's action; one that starts
  // while the clock is wound (it runs already, or a savegame brought it
  // back) stops at once.
  TCorObjRef action = AddAction(registry, hall, F::SceneActions, "Clock", TExecutionType::CalledByOtherAction);
  AddParts(registry, action,
           {{TActionCommand::IfCondition, wound, kIsTrue},
            {TActionCommand::ExitAction},
            {TActionCommand::Endif},
            {TActionCommand::SetCondition, wound, kIsTrue},
            {TActionCommand::MakePause, {}, kSwingMs, kMilliseconds},
            {TActionCommand::SetValue, ticks, kAdd, 1},
            {TActionCommand::Goto, {}, kPartNumber, 5}});
  TCorObjRef swing = Add(registry, T::AnimationFrames, pendulum, F::AnimationPropertyFrames, nullptr);
  swing.SetInt(F::AnimationFrameIndex, kSwingRightFrame);
  TCorObjRef winds = Add(registry, T::Actions, swing, F::AnimationFrameAction, "WindClock");
  winds.SetInt(F::ActionExecutionType, TExecutionType::CalledByOtherAction);
  AddParts(registry, winds, {{TActionCommand::ExecuteScript, {}, 0, 0, "startAction(\"Scenes[Hall].SceneActions[Clock]\")"}});
}
