// The commands "startTween" and "startObjectTween" and the object method
// "to": their syntaxes, checks and the tweens they hand to the game control.
#include "commands/TweenCommands.h"

#include <lua.hpp>

#include "base/Log.h"
#include "base/Tween.h"
#include "commands/framework/TArgSyntax.h"
#include "data/LuaValues.h"
#include "data/TFieldKind.h"
#include "lua/objects/LuaObject.h"
#include "lua/objects/LuaObjectTypes.h"
#include "runtime/Tweens.h"

// [SECTION] Easing numbers and the empty curve
// [SECTION] startTween
// [SECTION] startObjectTween
// [SECTION] obj:to

const TCommandDefinition kStartObjectTweenCommand{CmdStartObjectTween::kName, RunCommandFromLua<CmdStartObjectTween>,
                                                  CmdStartObjectTween::BuildSyntax};
const TCommandDefinition kStartTweenCommand{CmdStartTween::kName, RunCommandFromLua<CmdStartTween>,
                                            CmdStartTween::BuildSyntax};

// ---------------------------------------------------------------------------
// [SECTION] Easing numbers and the empty curve

namespace {

// The curve of a command's easing number; null, with the warning, outside
// 0..32 (the command then fails).
TEasingFunction CommandEasing(int32_t number) {
  if (number < 0 || number >= kEasingCount) {
    LOG_WARN(u"Unsupported property '%d'.", number);
    return nullptr;
  }
  return GetEasingFunction(number);
}

// The second curve of a field tween that drives one value.
TTween EmptyCurve() { return TTween(0.0, 0.0, 0.0, GetEasingFunction(eNoneIn)); }

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] startTween

void CmdStartTween::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Start tween on lua variable, easing functions: ");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"target", u"variable target");
  syntax.AddArgument(kArgFloat, true);
  syntax.DocumentArgument(u"from", WString());
  syntax.AddArgument(kArgFloat, true);
  syntax.DocumentArgument(u"to", WString());
  syntax.AddArgument(kArgFloat, true);
  syntax.DocumentArgument(u"duration", WString());
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"easing type", WString());
  syntax.AddArgument(kArgBool, false);
  syntax.DocumentArgument(u"repeat", WString());
  syntax.AddArgument(kArgBool, false);
  syntax.DocumentArgument(u"reverse repeat", WString());
  syntax.AddArgument(kArgString, false);
  syntax.DocumentArgument(u"on finish", WString());
  syntax.AddExample(u"tween variable q to 3", u"startTween(\"q\", q, 3, 3000, easeBackInOut)");
}

bool CmdStartTween::Run() {
  m_variableName = WStringToUtf8(m_parser.GetArgumentOrNone(0).GetString());
  m_from = m_parser.GetArgumentOrNone(1).GetDouble();
  m_to = m_parser.GetArgumentOrNone(2).GetDouble();
  m_duration = m_parser.GetArgumentOrNone(3).GetDouble();
  m_repeat = TTweenFlags::None;
  if (const TArgValue* value = m_parser.GetArgument(5)) m_repeat |= FlagIf(value->GetBool(), TTweenFlags::Loop);
  if (const TArgValue* value = m_parser.GetArgument(6)) m_repeat |= FlagIf(value->GetBool(), TTweenFlags::PingPong);
  if (const TArgValue* value = m_parser.GetArgument(7)) m_onFinish = WStringToUtf8(value->GetString());
  m_easing = CommandEasing(m_parser.GetArgumentOrNone(4).GetInt());
  if (m_easing == nullptr) return false;
  return Execute();
}

bool CmdStartTween::Execute() {
  if (TTweenScheduler* tweens = GetTweenScheduler()) {
    tweens->AddLuaGlobalTween(TTween(m_from, m_to, m_duration, m_easing, m_repeat),
                              m_variableName);
  }
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] startObjectTween

void CmdStartObjectTween::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.0");
  syntax.SetDescription(u"Start tween on data structure object");
  syntax.AddArgument(kArgObject, true);
  syntax.DocumentArgument(u"target", u"target object");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"targetfield", u"target field, supports int, float, point");
  syntax.AddArgument(kArgVariant, true);
  syntax.DocumentArgument(u"from", WString());
  syntax.AddArgument(kArgVariant, true);
  syntax.DocumentArgument(u"to", WString());
  syntax.AddArgument(kArgFloat, true);
  syntax.DocumentArgument(u"duration", WString());
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"easing type", WString());
  syntax.AddArgument(kArgBool, false);
  syntax.DocumentArgument(u"repeat", WString());
  syntax.AddArgument(kArgBool, false);
  syntax.DocumentArgument(u"reverse repeat", WString());
  syntax.AddExample(u"scroll scene to 100,0",
                    u"startObjectTween(game,CGameScrollPosition,game:getPoint(CGameScrollPosition),{x=100,y=0},3000,"
                    u"easeBackInOut)");
}

bool CmdStartObjectTween::Run() {
  m_repeat = TTweenFlags::None;
  m_target = m_parser.GetArgumentOrNone(0).GetObject();
  m_fieldId = m_parser.GetArgumentOrNone(1).GetInt();
  m_kind = TTweenKind::kScalar;
  const TArgValue& from = m_parser.GetArgumentOrNone(2);
  if (from.GetType() == kArgFloat) {
    m_scalarFrom = from.GetDouble();
  } else if (from.GetType() == kArgPoint) {
    m_pointFrom = from.GetPoint();
    m_kind = TTweenKind::kPoint;
  }
  const TArgValue& to = m_parser.GetArgumentOrNone(3);
  if (to.GetType() == kArgFloat) {
    m_scalarTo = to.GetDouble();
  } else if (to.GetType() == kArgPoint) {
    m_pointTo = to.GetPoint();
  }
  m_duration = m_parser.GetArgumentOrNone(4).GetDouble();
  if (const TArgValue* value = m_parser.GetArgument(6)) m_repeat |= FlagIf(value->GetBool(), TTweenFlags::Loop);
  if (const TArgValue* value = m_parser.GetArgument(7)) m_repeat |= FlagIf(value->GetBool(), TTweenFlags::PingPong);
  m_easing = CommandEasing(m_parser.GetArgumentOrNone(5).GetInt());
  if (m_easing == nullptr) return false;
  return Execute();
}

bool CmdStartObjectTween::Execute() {
  TFieldTween tween;
  if (m_kind == TTweenKind::kPoint) {
    tween.x = TTween(m_pointFrom.x, m_pointTo.x, m_duration, m_easing, m_repeat);
    tween.y = TTween(m_pointFrom.y, m_pointTo.y, m_duration, m_easing, m_repeat);
  } else {
    tween.x = TTween(m_scalarFrom, m_scalarTo, m_duration, m_easing, m_repeat);
    tween.y = EmptyCurve();
  }
  tween.target = m_target;
  tween.fieldId = m_fieldId;
  if (TTweenScheduler* tweens = GetTweenScheduler()) tweens->AddObjectTween(tween);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] obj:to

namespace {

// Stack of obj:to while the entries are read: the object value, the
// duration and the fields table (then the optional easing, loop and
// ping-pong). Nothing is taken off, so the object value keeps its object
// alive during the walk.
constexpr int kToObject = 1;
constexpr int kToDuration = 2;
constexpr int kToFields = 3;
constexpr int kToEasing = 4;
constexpr int kToLoop = 5;
constexpr int kToPingPong = 6;

struct TToOptions {
  double duration = 0.0;
  TEasingFunction easing = nullptr;
  TTweenFlags repeat = TTweenFlags::None;  // loop and ping-pong
};

// One field tween per entry of the fields table. Every C++ object lives in
// here; false leaves the Lua error's text in error, or sets readRaised when a
// point's metamethod raised (its error is then the call's); entries before
// it stay started.
bool StartFieldTweens(lua_State* L, TCorvantineObject* object, const TToOptions& options,
                      char (&error)[kLuaErrorCapacity], bool& readRaised) {
  TCallingLuaState calling(L);
  const TCorObjRef target(object);
  lua_pushnil(L);
  while (lua_next(L, kToFields) != 0) {
    const int value = lua_gettop(L);
    const int keyType = lua_type(L, value - 1);
    const int valueType = lua_type(L, value);
    bool isScalar = false;
    bool isPoint = false;
    double scalar = 0.0;
    TPoint point;
    if (keyType == LUA_TSTRING || keyType == LUA_TNUMBER) {
      if (valueType == LUA_TNUMBER || (valueType == LUA_TSTRING && lua_isnumber(L, value))) {
        scalar = lua_tonumber(L, value);
        isScalar = true;
      } else if (valueType == LUA_TTABLE) {
        isPoint = LuaReadPoint(point, value);
        if (!isPoint && LuaReadRaised()) {
          readRaised = true;
          lua_pop(L, 2);
          return false;
        }
      }
    }
    if (!isScalar && !isPoint) {
      LOG_ERR(u"CorObjTo: An option has not the format string=integer/string=point");
      lua_pop(L, 1);
      continue;
    }
    // The key is turned into text on a copy: lua_next needs it as it is.
    lua_pushvalue(L, value - 1);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    const std::string name(text, length);
    lua_pop(L, 2);  // the copy and the value; the key stays for lua_next
    const int fieldId = FieldIdForLuaName(object, name.c_str());
    const int kind = fieldId < 0 ? -1 : target.GetFieldKind(fieldId);
    if (kind == -1) {
      CopyErrorText(FormatWString(u"CorObjTo: field %s not found", Utf8StdStringToWString(name)), error);
      lua_pop(L, 1);
      return false;
    }
    TFieldTween tween;
    if (isScalar && (kind == FK_INT || kind == FK_FLOAT)) {
      const double current = kind == FK_INT ? (double)target.GetInt(fieldId) : (double)target.GetFloat(fieldId);
      tween.x = TTween(current, scalar, options.duration, options.easing, options.repeat);
      tween.y = EmptyCurve();
    } else if (isPoint && kind == FK_POINT) {
      const TPoint current = target.GetPoint(fieldId);
      tween.x = TTween(current.x, point.x, options.duration, options.easing, options.repeat);
      tween.y = TTween(current.y, point.y, options.duration, options.easing, options.repeat);
    } else {
      continue;  // a target that does not suit the field
    }
    tween.target = target;
    tween.fieldId = fieldId;
    if (TTweenScheduler* tweens = GetTweenScheduler()) tweens->AddObjectTween(tween);
  }
  return true;
}

}  // namespace

int CorObjTo(lua_State* L) {
  // The checks that raise come first, while this frame holds no C++ object.
  TCorvantineObject* object = *CheckObjectArg(L, kToObject, false);
  TToOptions options;
  options.duration = (double)luaL_checkinteger(L, kToDuration);
  if (object == nullptr || object->IsEmpty()) return RaiseLuaError(L, "CorObjTo: object is empty");
  luaL_checktype(L, kToFields, LUA_TTABLE);
  int easing = eLinearInOut;
  if (lua_gettop(L) >= kToEasing) {
    const lua_Integer number = luaL_optinteger(L, kToEasing, eLinearInOut);
    easing = number >= 0 && number < kEasingCount ? (int)number : eLinearInOut;
  }
  options.easing = GetEasingFunction(easing);
  if (lua_gettop(L) >= kToLoop) options.repeat |= FlagIf(lua_toboolean(L, kToLoop) != 0, TTweenFlags::Loop);
  if (lua_gettop(L) >= kToPingPong) {
    options.repeat |= FlagIf(lua_toboolean(L, kToPingPong) != 0, TTweenFlags::PingPong);
  }
  lua_settop(L, kToFields);
  char error[kLuaErrorCapacity];
  bool readRaised = false;
  if (StartFieldTweens(L, object, options, error, readRaised)) return 0;
  if (readRaised && LuaTakeReadError(L)) return lua_error(L);
  return RaiseLuaError(L, error);
}
