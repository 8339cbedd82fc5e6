// The tween commands "startTween" (a Lua variable) and "startObjectTween"
// (an int, float or point field of a game object), and the body of the
// object method "to" (several fields of one object). All of them hand their
// curves to the game control, which advances them every frame.
#pragma once

#include <string>

#include "base/Easing.h"
#include "base/Tween.h"
#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"
#include "data/TCorObjRef.h"

// startTween(target, from, to, duration, easing [, repeat [, reverseRepeat
// [, onFinish]]]). An easing outside 0..32 fails the command. The on-finish
// text is accepted and kept with the command; nothing runs it.
class CmdStartTween : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startTween";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  double m_duration = 0.0;
  double m_from = 0.0;
  double m_to = 0.0;
  TEasingFunction m_easing = nullptr;
  std::string m_variableName;
  std::string m_onFinish;
  TTweenFlags m_repeat = TTweenFlags::None;  // the repeat and reverse-repeat arguments
};

// startObjectTween(target, targetField, from, to, duration, easing
// [, repeat [, reverseRepeat]]). A point from makes a point tween (a number
// to then ends at (0, 0)); a from or to that is neither a number nor a point
// counts as 0 or (0, 0). An empty target starts nothing and succeeds.
class CmdStartObjectTween : public TCommand {
 public:
  static constexpr char16_t kName[] = u"startObjectTween";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  enum class TTweenKind { kScalar, kPoint };

  double m_duration = 0.0;
  double m_scalarFrom = 0.0;
  double m_scalarTo = 0.0;
  TPoint m_pointFrom{0, 0};
  TPoint m_pointTo{0, 0};
  TTweenKind m_kind = TTweenKind::kScalar;
  TEasingFunction m_easing = nullptr;
  TCorObjRef m_target;
  int m_fieldId = -1;
  TTweenFlags m_repeat = TTweenFlags::None;  // the repeat and reverse-repeat arguments
};

extern const TCommandDefinition kStartObjectTweenCommand;
extern const TCommandDefinition kStartTweenCommand;

// obj:to(duration, fields [, easing [, loop [, pingPong]]]) with the object
// value first: one field tween per entry of fields (a field name and a
// number, or a {x=, y=} table for a point field). Easing 0..32 selects that
// curve, any other number LinearInOut. Raises a Lua error for an empty
// object and at the first name that is no field (earlier entries stay
// started). Returns no values.
int CorObjTo(lua_State* L);
