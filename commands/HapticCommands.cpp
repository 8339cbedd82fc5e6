// The haptic commands: their syntaxes, the effect and direction names, and
// the game controller's effect and rumble calls.
#include "commands/HapticCommands.h"

#include <initializer_list>
#include <iterator>

#include "base/Log.h"
#include "commands/framework/TArgSyntax.h"
#include "world/WorldDevices.h"

// [SECTION] Names and shared syntax
// [SECTION] The create commands
// [SECTION] Start and stop
// [SECTION] Rumble

// ---------------------------------------------------------------------------
// [SECTION] Names and shared syntax

namespace {

// By effect kind.
constexpr const char16_t* kEffectNames[] = {u"constant", u"sine",   u"leftright", u"triangle",
                                            u"sawtoothup", u"sawtoothdown", u"ramp", u"spring",
                                            u"damper",   u"inertia", u"friction"};

// By direction kind.
constexpr const char16_t* kDirectionNames[] = {u"none", u"polar", u"cartesian", u"spherical"};

// Looked up anew for each command instead of being kept, so a controller or device set that comes
// or goes is noticed at the next call. Null means either is missing; every Execute here tests for
// it and answers -1 or false.
TGameController* Controller() {
  TWorldDevices* devices = GetWorldDevices();
  return devices != nullptr ? devices->GetGameController() : nullptr;
}

// The kind of the first of the command's names (kinds first..last) equal to
// name; else the warning "Unsupported property '%s'." and -1.
int32_t EffectKindOf(const WString& name, int32_t first, int32_t last) {
  // The kind is used directly as the index, so kEffectNames has to stay in the order of the kind
  // constants, and first and last must both lie inside the table. A name from another family is
  // refused as well: "ramp" given to the condition command finds no match between spring and
  // friction.
  for (int32_t kind = first; kind <= last; ++kind) {
    if (name == kEffectNames[kind]) return kind;
  }
  LOG_WARN(u"Unsupported property '%s'.", name);
  return -1;
}

// A name no kind has gives kHapticDirectionUnknown.
int32_t DirectionKindOf(const WString& name) {
  // Unlike an unknown effect name, an unknown direction logs nothing here and does not stop the
  // command; the unknown kind is passed on to the controller call.
  for (int32_t kind = 0; kind < int32_t(std::size(kDirectionNames)); ++kind) {
    if (name == kDirectionNames[kind]) return kind;
  }
  return kHapticDirectionUnknown;
}

// Lists the names of the same kind range that EffectKindOf accepts, so a command should pass equal
// bounds to both. For a single kind the text is just "possible effects: constant."; the comma is
// put in front of each name but the first.
void AddEffectType(TArgSyntax& syntax, int32_t first, int32_t last) {
  WString text = u"Type of the effect.\npossible effects: ";
  for (int32_t kind = first; kind <= last; ++kind) {
    if (kind > first) text += u", ";
    text += kEffectNames[kind];
  }
  text += u".\n";
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"effectType", text);
}

// The family's int arguments, all mandatory.
template <class Sdl, size_t N>
void AddIntArguments(TArgSyntax& syntax, const THapticField<Sdl> (&fields)[N]) {
  // The syntax is built from the same table whose length tells ReadIntArguments how many values to
  // read. A field added to the table therefore changes the help and the reading together.
  for (const THapticField<Sdl>& field : fields) {
    syntax.AddArgument(kArgInt, true);
    syntax.DocumentArgument(field.name, WString(field.text) + u"\n");
  }
}

void AddDirection(TArgSyntax& syntax) {
  // The direction name is mandatory while the three dir values after it are not, so a call may end
  // with "none", as the ramp example does.
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"effectDirection",
                          u"Type of the direction.\n"
                          u"possible directions: none, polar, cartesian, spherical.\n"
                          u"none = do not use any direction.\n"
                          u"polar = uses the first dir parameter.\n"
                          u"cartesian = uses the first three dir parameters (the third one is the height of the "
                          u"effect, if supported).\n"
                          u"spherical = uses the first two dir parameters.\n");
  for (const char16_t* name : {u"dir0", u"dir1", u"dir2"}) {
    syntax.AddArgument(kArgInt, false);
    syntax.DocumentArgument(name, WString(u"0 to not use ") + name + u" param.\n");
  }
}

void DocumentEffectId(TArgSyntax& syntax) {
  syntax.DocumentResult(u"effectID", u"Unique id of the effect or -1 if effect was not supported on connected "
                                     u"controller.");
}

// Positions 1.. of the call into the values of the family's arguments; the
// position after them.
template <class Sdl, size_t N>
int ReadIntArguments(const TArgParser& parser, const THapticField<Sdl> (&)[N], THapticValues& values) {
  // Position 0 holds the effect name. The table is passed just for its length N, and values.values
  // must have room for N entries. In the createHapticEffectConstant example seven ints follow the
  // name: positions 1 to 7 fill values 0 to 6, and 8 is returned as the place of "polar".
  int position = 1;
  for (size_t i = 0; i < N; ++i) values.values[i] = parser.GetArgumentOrNone(position++).GetInt();
  return position;
}

// The direction name at the position and the optional dir values after it.
void ReadDirection(const TArgParser& parser, int position, THapticDirection& direction) {
  direction.kind = DirectionKindOf(parser.GetArgumentOrNone(position).GetString());
  for (int i = 0; i < 3; ++i) {
    // A dir value missing from the call leaves the entry as it was, so callers pass a freshly
    // reset direction. With "polar" at position 8, the 18000 at position 9 goes to dir[0], and
    // dir[1] and dir[2] keep their defaults.
    if (const TArgValue* value = parser.GetArgument(position + 1 + i)) direction.dir[i] = value->GetInt();
  }
}

void PushInt(int32_t value) {
  g_commandResult.SetInt(value);
  g_commandResult.PushToLua();
}

void PushBool(bool value) {
  g_commandResult.SetBool(value);
  g_commandResult.PushToLua();
}

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] The create commands

void CmdCreateHapticEffectCondition::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Create an new haptic condition effect.");
  // Run checks the name against these same two bounds, so the help lists exactly the names that
  // are accepted.
  AddEffectType(syntax, kHapticSpring, kHapticFriction);
  AddIntArguments(syntax, kHapticConditionFields);
  DocumentEffectId(syntax);
  syntax.AddExample(WString(), u"local effectId = createHapticEffectCondition(\"spring\", 5000, 0, 0xFFFF, 0xFFFF, "
                               u"0x2000, 0x2000, 0, 0)\nstartHapticEffect(effectId)");
}

bool CmdCreateHapticEffectCondition::Run() {
  // Resetting first drops the values of an earlier call; entries past this family's arguments keep
  // their defaults.
  m_values = THapticValues();
  m_kind = EffectKindOf(m_parser.GetArgumentOrNone(0).GetString(), kHapticSpring, kHapticFriction);
  // A wrong name ends the command as failed, with no result pushed and no call to the controller.
  // That differs from a missing controller, where Execute pushes -1 and returns true.
  if (m_kind < 0) return false;
  ReadIntArguments(m_parser, kHapticConditionFields, m_values);
  return Execute();
}

bool CmdCreateHapticEffectCondition::Execute() {
  TGameController* controller = Controller();
  // The script gets the controller's answer unchanged as the effect id; -1 stands in for it when
  // there is no controller.
  PushInt(controller != nullptr ? controller->CreateConditionEffect(m_kind, m_values) : -1);
  return true;
}

void CmdCreateHapticEffectConstant::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Create an new haptic constant effect.");
  // The arguments are added in the order in which Run reads them: name, ints, direction. Moving
  // one of these calls would shift the positions that Run relies on.
  AddEffectType(syntax, kHapticConstant, kHapticConstant);
  AddIntArguments(syntax, kHapticConstantFields);
  AddDirection(syntax);
  DocumentEffectId(syntax);
  syntax.AddExample(WString(), u"local effectId = createHapticEffectConstant(\"constant\", 5000, 0, 0x4000, 1000, "
                               u"0, 1000, 0, \"polar\", 18000)\nstartHapticEffect(effectId)");
}

bool CmdCreateHapticEffectConstant::Run() {
  m_values = THapticValues();
  // Needed because ReadDirection writes only the dir values present in the call; without the
  // reset, those of an earlier effect would stay.
  m_direction = THapticDirection();
  m_kind = EffectKindOf(m_parser.GetArgumentOrNone(0).GetString(), kHapticConstant, kHapticConstant);
  if (m_kind < 0) return false;
  // The inner call must finish first: it fills m_values and returns the position after the last
  // int, which is where ReadDirection looks for the direction name.
  ReadDirection(m_parser, ReadIntArguments(m_parser, kHapticConstantFields, m_values), m_direction);
  return Execute();
}

bool CmdCreateHapticEffectConstant::Execute() {
  TGameController* controller = Controller();
  PushInt(controller != nullptr ? controller->CreateConstantEffect(m_kind, m_direction, m_values) : -1);
  return true;
}

void CmdCreateHapticEffectLeftRight::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Create an new haptic Left/Right effect.");
  // The family has one kind, yet the name is still a mandatory argument, which keeps the ints
  // starting at position 1 as in the other create commands.
  AddEffectType(syntax, kHapticLeftRight, kHapticLeftRight);
  AddIntArguments(syntax, kHapticLeftRightFields);
  DocumentEffectId(syntax);
  syntax.AddExample(WString(), u"local effectId = createHapticEffectLeftRight(\"leftright\", 5000, 0x3000, 0xFFFF)\n"
                               u"startHapticEffect(effectId)");
}

bool CmdCreateHapticEffectLeftRight::Run() {
  m_values = THapticValues();
  m_kind = EffectKindOf(m_parser.GetArgumentOrNone(0).GetString(), kHapticLeftRight, kHapticLeftRight);
  if (m_kind < 0) return false;
  // The returned position is dropped, since no direction follows the ints in this family.
  ReadIntArguments(m_parser, kHapticLeftRightFields, m_values);
  return Execute();
}

bool CmdCreateHapticEffectLeftRight::Execute() {
  TGameController* controller = Controller();
  PushInt(controller != nullptr ? controller->CreateLeftRightEffect(m_kind, m_values) : -1);
  return true;
}

void CmdCreateHapticEffectPeriodic::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Create an new haptic periodic effect.");
  AddEffectType(syntax, kHapticSine, kHapticSawtoothDown);
  AddIntArguments(syntax, kHapticPeriodicFields);
  AddDirection(syntax);
  DocumentEffectId(syntax);
  syntax.AddExample(WString(), u"local effectId = createHapticEffectPeriodic(\"sine\", 5000, 0, 1000, 0x4000, 0, 0, "
                               u"1000, 0, 1000, 0, \"cartesian\", 1, 0, 0)\nstartHapticEffect(effectId)");
}

bool CmdCreateHapticEffectPeriodic::Run() {
  m_values = THapticValues();
  m_direction = THapticDirection();
  m_kind = EffectKindOf(m_parser.GetArgumentOrNone(0).GetString(), kHapticSine, kHapticSawtoothDown);
  if (m_kind < 0) return false;
  // In the example ten ints follow "sine" at positions 1 to 10, so "cartesian" is read at 11 and
  // its three dir values at 12 to 14.
  ReadDirection(m_parser, ReadIntArguments(m_parser, kHapticPeriodicFields, m_values), m_direction);
  return Execute();
}

bool CmdCreateHapticEffectPeriodic::Execute() {
  TGameController* controller = Controller();
  PushInt(controller != nullptr ? controller->CreatePeriodicEffect(m_kind, m_direction, m_values) : -1);
  return true;
}

void CmdCreateHapticEffectRamp::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Create an new haptic ramp effect.");
  AddEffectType(syntax, kHapticRamp, kHapticRamp);
  AddIntArguments(syntax, kHapticRampFields);
  AddDirection(syntax);
  DocumentEffectId(syntax);
  syntax.AddExample(WString(), u"local effectId = createHapticEffectRamp(\"ramp\", 5000, 0, 0x1000, 0x7000, 1000, 0, "
                               u"1000, 0, \"none\")\nstartHapticEffect(effectId)");
}

bool CmdCreateHapticEffectRamp::Run() {
  m_values = THapticValues();
  m_direction = THapticDirection();
  m_kind = EffectKindOf(m_parser.GetArgumentOrNone(0).GetString(), kHapticRamp, kHapticRamp);
  if (m_kind < 0) return false;
  // In the example eight ints put "none" at position 9. No dir values follow, so all three keep
  // the defaults set by the reset above.
  ReadDirection(m_parser, ReadIntArguments(m_parser, kHapticRampFields, m_values), m_direction);
  return Execute();
}

bool CmdCreateHapticEffectRamp::Execute() {
  TGameController* controller = Controller();
  // The kind and direction go along with the values even though ramp is the only kind that Run
  // lets through.
  PushInt(controller != nullptr ? controller->CreateRampEffect(m_kind, m_direction, m_values) : -1);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Start and stop

void CmdStartHapticEffect::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Start the given haptic effect.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"effectID", u"ID of the effect which should be started");
  syntax.DocumentResult(u"status", u"True if effect was started successfully, false otherwise.");
  syntax.AddExample(WString(), u"local effectId = createHapticEffectLeftRight(\"leftright\", 5000, 0x3000, 0xFFFF)\n"
                               u"startHapticEffect(effectId)");
}

bool CmdStartHapticEffect::Run() {
  m_effectId = m_parser.GetArgumentOrNone(0).GetInt();
  return Execute();
}

bool CmdStartHapticEffect::Execute() {
  TGameController* controller = Controller();
  // -1 is what the create commands give without a controller, so a script may pass their result on
  // untested: the answer is then false and the controller is not asked. The null test has to stand
  // before the call, which relies on the evaluation stopping at the first false.
  PushBool(m_effectId != -1 && controller != nullptr && controller->StartEffect(m_effectId));
  return true;
}

void CmdStopHapticEffect::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Stop the given haptic effect.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"effectID", u"ID of the effect which should be stopped\n-1 to stop all effects");
  syntax.DocumentResult(u"status", u"True if effect was stopped successfully, false otherwise.");
  syntax.AddExample(WString(), u"local effectId = createHapticEffectLeftRight(\"leftright\", 5000, 0x3000, 0xFFFF)\n"
                               u"startHapticEffect(effectId)\nstopHapticEffect(effectId)");
}

bool CmdStopHapticEffect::Run() {
  m_effectId = m_parser.GetArgumentOrNone(0).GetInt();
  return Execute();
}

bool CmdStopHapticEffect::Execute() {
  TGameController* controller = Controller();
  bool stopped = false;
  if (controller != nullptr) {
    // Here -1 is a request for all effects, not an invalid id as in startHapticEffect. A script
    // that passes on the -1 of a create command therefore stops every effect.
    stopped = m_effectId == -1 ? controller->StopAllEffects() : controller->StopEffect(m_effectId);
  }
  // Without a controller stopped is still false, so the script gets an answer in that case too.
  PushBool(stopped);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Rumble

namespace {

// Upper bound of both strengths, which scripts give in percent. It is unsigned to match the casts
// in the range tests, and Execute divides by the same 100 to get 0 to 1.
constexpr uint32_t kMaxRumbleStrength = 100;

}  // namespace

void CmdStartHapticRumble::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Start an basic haptic rumble effect.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"strength", u"Strength of the rumble to play (0 to 100)");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"smallstrength", u"Strength of the high freq rumble to play (0 to 100)");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"length", u"Length of the rumble to play in milliseconds\n-1 for infinite");
  syntax.DocumentResult(u"status", u"True if rumble was executed, false otherwise.");
  syntax.AddExample(WString(), u"startHapticRumble(100, 50, 1000)");
}

bool CmdStartHapticRumble::Run() {
  m_strength = m_parser.GetArgumentOrNone(0).GetInt();
  // Taken as unsigned: every negative strength is out of range too.
  if (uint32_t(m_strength) > kMaxRumbleStrength) {
    LOG_WARN(u"Strength is out of range.");
    // Leaving here skips Execute, so the controller is not called and no status is pushed; the
    // script sees a failed command instead of false.
    return false;
  }
  // The member is overwritten only when the argument is there; otherwise the value it already
  // holds is the one tested below.
  if (const TArgValue* small = m_parser.GetArgument(1)) m_smallStrength = small->GetInt();
  // The cast covers both ends in one comparison: -1 becomes 4294967295, far above 100, while 0 and
  // 100 themselves pass.
  if (uint32_t(m_smallStrength) > kMaxRumbleStrength) {
    LOG_WARN(u"Small strength is out of range.");
    return false;
  }
  // The length is not tested against a range, because -1 is a valid value meaning no end; it goes
  // to the controller as given.
  if (const TArgValue* length = m_parser.GetArgument(2)) m_length = length->GetInt();
  return Execute();
}

bool CmdStartHapticRumble::Execute() {
  TGameController* controller = Controller();
  // The strengths are converted before the division, as an integer division would turn everything
  // below 100 into 0. The example startHapticRumble(100, 50, 1000) passes 1.0, 0.5 and 1000.
  PushBool(controller != nullptr && controller->Rumble(float(m_strength) / 100.0f,
                                                       float(m_smallStrength) / 100.0f, m_length));
  return true;
}

void CmdStopHapticRumble::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.3");
  syntax.SetDescription(u"Stop the simple haptic rumble effect.");
  syntax.DocumentResult(u"status", u"True if rumble was stopped, false otherwise.");
  syntax.AddExample(WString(), u"startHapticRumble(100, 50, -1)\nstopHapticRumble()");
}

bool CmdStopHapticRumble::Run() { return Execute(); }

bool CmdStopHapticRumble::Execute() {
  TGameController* controller = Controller();
  // False covers both a missing controller and one that answers that it stopped nothing; the
  // command itself succeeds either way.
  PushBool(controller != nullptr && controller->StopRumble());
  return true;
}
