// The haptic commands: create haptic effects of the five SDL families on
// the open game controllers, start and stop them by effect id, and the
// simple two-motor rumble. The game controller (TGameController) builds the
// SDL records and makes the calls; the commands check and pass the values.
// A value of -1 leaves its SDL field at 0.
#pragma once

#include <cstdint>

#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"
#include "runtime/TGameController.h"

// createHapticEffectCondition(effectType "spring"|"damper"|"inertia"|
// "friction", length, delay, right_sat, left_sat, right_coeff, left_coeff,
// deadband, center) -> the effect id, -1 when no controller supports it.
class CmdCreateHapticEffectCondition : public TCommand {
 public:
  static constexpr char16_t kName[] = u"createHapticEffectCondition";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = kHapticSpring;
  THapticValues m_values;
};

// createHapticEffectConstant("constant", length, delay, level,
// attack_length, attack_level, fade_length, fade_level, effectDirection
// [, dir0 [, dir1 [, dir2]]]) -> the effect id or -1.
class CmdCreateHapticEffectConstant : public TCommand {
 public:
  static constexpr char16_t kName[] = u"createHapticEffectConstant";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = kHapticConstant;
  THapticDirection m_direction;
  THapticValues m_values;
};

// createHapticEffectLeftRight("leftright", length, large_magnitude,
// small_magnitude) -> the effect id or -1.
class CmdCreateHapticEffectLeftRight : public TCommand {
 public:
  static constexpr char16_t kName[] = u"createHapticEffectLeftRight";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = kHapticLeftRight;
  THapticValues m_values;
};

// createHapticEffectPeriodic("sine"|"leftright"|"triangle"|"sawtoothup"|
// "sawtoothdown", length, delay, period, magnitude, offset, phase,
// attack_length, attack_level, fade_length, fade_level, effectDirection
// [, dir0 [, dir1 [, dir2]]]) -> the effect id or -1.
class CmdCreateHapticEffectPeriodic : public TCommand {
 public:
  static constexpr char16_t kName[] = u"createHapticEffectPeriodic";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = kHapticSine;
  THapticDirection m_direction;
  THapticValues m_values;
};

// createHapticEffectRamp("ramp", length, delay, start, end, attack_length,
// attack_level, fade_length, fade_level, effectDirection [, dir0 [, dir1
// [, dir2]]]) -> the effect id or -1.
class CmdCreateHapticEffectRamp : public TCommand {
 public:
  static constexpr char16_t kName[] = u"createHapticEffectRamp";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_kind = kHapticRamp;
  THapticDirection m_direction;
  THapticValues m_values;
};

// startHapticEffect(effectID) -> whether it started on a controller; -1
// touches nothing and gives false.
class CmdStartHapticEffect : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startHapticEffect";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_effectId = -1;
};

// stopHapticEffect(effectID) -> whether it stopped; -1 stops every effect
// on every haptic controller.
class CmdStopHapticEffect : public TCommand {
 public:
  static constexpr char16_t kName[] = u"stopHapticEffect";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_effectId = -1;
};

// startHapticRumble(strength 0..100, smallstrength 0..100, length in ms, -1
// endless) -> whether a controller rumbles.
class CmdStartHapticRumble : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startHapticRumble";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  int32_t m_strength = -1;
  int32_t m_smallStrength = -1;
  int32_t m_length = 0;
};

// stopHapticRumble() -> whether a controller was stopped.
class CmdStopHapticRumble : public TCommand {
 public:
  static constexpr char16_t kName[] = u"stopHapticRumble";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;
};
