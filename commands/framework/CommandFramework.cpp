// The command registry, the shared Lua function of the commands, and the
// start-up and shutdown of the Lua state with the script commands.
#include "commands/framework/CommandFramework.h"

#include <cstring>
#include <memory>
#include <string>

#include "base/Log.h"
#include "commands/EventCommands.h"
#include "commands/GameClientCommands.h"
#include "commands/GameCommands.h"
#include "commands/HapticCommands.h"
#include "commands/ObjectCommands.h"
#include "commands/PropertyCommands.h"
#include "commands/ShaderCommands.h"
#include "commands/SoundCommands.h"
#include "commands/TweenCommands.h"
#include "commands/WindowCommands.h"
#include "commands/framework/TCommandQueue.h"
#include "data/LuaValues.h"
#include "data/hooks/LuaState.h"
#include "lua/api/LuaCurl.h"
#include "lua/api/LuaGraphics.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaLibraries.h"
#include "lua/objects/LuaObject.h"

// [SECTION] Registry and registration
// [SECTION] A command call
// [SECTION] Start-up and shutdown

TArgValue g_commandResult;
// Maps UTF-8 command names to heap-allocated syntaxes. The map holds raw pointers that it owns in
// effect, and ShutdownCommands deletes them.
TNameHashMap<TArgSyntax*> g_commandRegistry(kCommandRegistryBuckets);

namespace {

// The commands of the game, in their order of registration (after
// "getObject" and "getTime").
constexpr TCommandDefinition kGameCommands[] = {
    CommandDefinitionOf<CmdStartAction>(),
    CommandDefinitionOf<CmdStopAction>(),
    CommandDefinitionOf<CmdStartAnimation>(),
    CommandDefinitionOf<CmdStopAnimation>(),
    CommandDefinitionOf<CmdGetVolume>(),
    CommandDefinitionOf<CmdSetVolume>(),
    CommandDefinitionOf<CmdGetCursorPos>(),
    CommandDefinitionOf<CmdSetCursorPos>(),
    CommandDefinitionOf<CmdCreateScreenshot>(),
    CommandDefinitionOf<CmdRegisterEventHandler>(),
    CommandDefinitionOf<CmdUnregisterEventHandler>(),
    CommandDefinitionOf<CmdRegisterHookFunction>(),
    CommandDefinitionOf<CmdInitGameClient>(),
    CommandDefinitionOf<CmdGetGameClientStat>(),
    CommandDefinitionOf<CmdSetGameClientStat>(),
    CommandDefinitionOf<CmdResetGameClientStats>(),
    CommandDefinitionOf<CmdGetGameClientAchievement>(),
    CommandDefinitionOf<CmdSetGameClientAchievement>(),
    CommandDefinitionOf<CmdStartDefaultBrowser>(),
    CommandDefinitionOf<CmdGetProperty>(),
    CommandDefinitionOf<CmdStartSound>(),
    CommandDefinitionOf<CmdStopSound>(),
    CommandDefinitionOf<CmdGetSoundId>(),
    CommandDefinitionOf<CmdGetSoundProperty>(),
    CommandDefinitionOf<CmdSetSoundProperty>(),
    CommandDefinitionOf<CmdToggleSoundPause>(),
    CommandDefinitionOf<CmdSetWindowTitle>(),
    CommandDefinitionOf<CmdGetWindowBrightness>(),
    CommandDefinitionOf<CmdSetWindowBrightness>(),
    CommandDefinitionOf<CmdReplaceGame>(),
    CommandDefinitionOf<CmdStartObjectTween>(),
    CommandDefinitionOf<CmdStartTween>(),
    CommandDefinitionOf<CmdShaderCompile>(),
    CommandDefinitionOf<CmdShaderUniform>(),
    CommandDefinitionOf<CmdShaderSetOptions>(),
    CommandDefinitionOf<CmdIsPointInsidePolygon>(),
    CommandDefinitionOf<CmdToggleWindowMode>(),
    CommandDefinitionOf<CmdGetWindowMode>(),
    CommandDefinitionOf<CmdSetWindowSize>(),
    CommandDefinitionOf<CmdStartHapticRumble>(),
    CommandDefinitionOf<CmdStopHapticRumble>(),
    CommandDefinitionOf<CmdStartHapticEffect>(),
    CommandDefinitionOf<CmdStopHapticEffect>(),
    CommandDefinitionOf<CmdCreateHapticEffectConstant>(),
    CommandDefinitionOf<CmdCreateHapticEffectPeriodic>(),
    CommandDefinitionOf<CmdCreateHapticEffectCondition>(),
    CommandDefinitionOf<CmdCreateHapticEffectRamp>(),
    CommandDefinitionOf<CmdCreateHapticEffectLeftRight>(),
    CommandDefinitionOf<CmdCreateEvent>(),
};

}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Registry and registration

bool DefineCommand(const WString& name, TArgSyntax* syntax) {
  // A false return, here or for a duplicate name, leaves the syntax with the caller, who must
  // delete it. After true it belongs to the registry.
  if (syntax == nullptr) return false;
  const std::string key = WStringToUtf8(name);
  if (g_commandRegistry.FindSlot(key) != nullptr) {
    LOG_ERR(u"Command \"%s\" already defined.", name);
    return false;
  }
  g_commandRegistry.Set(key, syntax);
  return true;
}

void RegisterCommand(lua_State* L, const TCommandDefinition& command) {
  const std::string name = WStringToUtf8(WString(command.name));
  // The global is set before the name is checked for duplicates, so registering a name twice
  // replaces the Lua function even though the earlier syntax is kept.
  lua_pushcclosure(L, command.function, 0);
  lua_setglobal(L, name.c_str());
  auto* syntax = new TArgSyntax();
  command.buildSyntax(*syntax);
  // The first syntax of a name stays in force.
  if (!DefineCommand(command.name, syntax)) delete syntax;
}

const TArgSyntax* FindCommandSyntax(const WString& name) {
  TArgSyntax* syntax = nullptr;
  return g_commandRegistry.Find(WStringToUtf8(name), syntax) ? syntax : nullptr;
}

// ---------------------------------------------------------------------------
// [SECTION] A command call

TCallingLuaState::TCallingLuaState(lua_State* L) : m_previous(SetLuaState(L)) {}

// Putting the previous state back in the destructor covers every return path of a call, and nested
// calls unwind in the right order.
TCallingLuaState::~TCallingLuaState() { SetLuaState(m_previous); }

void CopyErrorText(const WString& text, char (&buffer)[kLuaErrorCapacity]) {
  const std::string utf8 = WStringToUtf8(text);
  size_t length = utf8.size();
  if (length >= kLuaErrorCapacity) {
    // One byte is kept for the terminating zero. The loop then steps back over UTF-8 continuation
    // bytes (10xxxxxx), so a cut inside a three-byte character drops that whole character instead
    // of leaving a broken piece.
    length = kLuaErrorCapacity - 1;
    while (length > 0 && ((unsigned char)utf8[length] & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, utf8.data(), length);
  buffer[length] = 0;
}

// The fixed "%s" keeps percent signs in the message from being read as format codes. luaL_error
// does not return.
int RaiseLuaError(lua_State* L, const char* message) { return luaL_error(L, "%s", message); }

namespace {

// Every C++ object of a call lives in here and ends when it returns; false
// leaves the Lua error's text in error, or sets readRaised when an argument's
// metamethod raised (its own error is then the call's).
bool CallCommand(lua_State* L, TCommand* created, const char16_t* name, int& results,
                 char (&error)[kLuaErrorCapacity], bool& readRaised) {
  // Ownership is taken first, so the command is deleted on every return below unless the queue
  // receives it.
  std::unique_ptr<TCommand> command(created);
  TCallingLuaState calling(L);
  results = 0;
  const TArgSyntax* syntax = FindCommandSyntax(name);
  // An unregistered name is only logged. The call then counts as successful with no results, and
  // the command does not run.
  if (syntax == nullptr) {
    LOG_ERR(u"No syntax defined for command %s", name);
    return true;
  }
  // The result is shared by all commands, so a value left by an earlier call must go before this
  // one can be judged by it.
  g_commandResult.Clear();
  if (!ParseCommandArguments(L, command->GetParser(), *syntax)) {
    readRaised = LuaReadRaised();
    CopyErrorText(FormatWString(u"Invalid syntax for command %s", name), error);
    return false;
  }
  // Measured after the arguments are parsed, so only what Run adds to the stack can count as a
  // result.
  const int top = lua_gettop(L);
  if (!command->Run()) {
    CopyErrorText(FormatWString(u"Failed to execute command %s", name), error);
    return false;
  }
  // The result is the value Execute pushed; a result that could not be
  // pushed gives none rather than whatever lies on the stack.
  const bool hasResult = g_commandResult.GetType() != kArgNone && lua_gettop(L) > top;
  // release() hands the command over to the queue, which keeps it beyond this call. Any other
  // command ends with the unique_ptr.
  if (g_commandQueue != nullptr && command->IsUndoable()) g_commandQueue->Push(command.release());
  results = hasResult ? 1 : 0;
  return true;
}

}  // namespace

int RunCommandCall(lua_State* L, TCommand* command, const char16_t* name) {
  // A plain array, because raising a Lua error may jump out of this function without running
  // destructors. CallCommand has already returned by then, so its strings and the command are
  // gone.
  char error[kLuaErrorCapacity];
  int results = 0;
  bool readRaised = false;
  if (CallCommand(L, command, name, results, error, readRaised)) return results;
  // An error raised by a script's own metamethod takes precedence over the general "Invalid
  // syntax" text, which is used if no such error can be fetched.
  if (readRaised && LuaTakeReadError(L)) return lua_error(L);
  return RaiseLuaError(L, error);
}

// ---------------------------------------------------------------------------
// [SECTION] Start-up and shutdown

void InitLuaState(TCorvantine* registry, const WString& appDir, const WString& resourcesDir) {
  // A second start first tears down the old one; otherwise the names still registered would be
  // refused as duplicates and the old queue would be lost.
  if (g_commandQueue != nullptr || g_commandRegistry.Count() > 0) ShutdownCommands();
  SetupLuaEnvironment(registry, appDir, resourcesDir);
  lua_State* L = GetLuaState();
  RegisterObjectCommands(L);
  SetObjectToFunction(CorObjTo);
  g_commandQueue = new TCommandQueue();
  RegisterGraphicsLuaTypes(L);
  // The openers leave their tables on the stack; the stack is emptied below.
  OpenLuaUtf8Library(L);
  OpenLuaCurl(L);
  luaopen_rex_pcre2(L);
  OpenLuaFileSystem(L);
  for (const TCommandDefinition& command : kGameCommands) RegisterCommand(L, command);
  lua_settop(L, 0);
  // Comes last so that the globals of the libraries and game commands already exist when the names
  // are recorded.
  RecordBuiltinGlobalNames();
}

void ShutdownCommands() {
  g_commandResult.Clear();
  if (g_commandQueue != nullptr) {
    g_commandQueue->Clear();
    delete g_commandQueue;
    g_commandQueue = nullptr;
  }
  // The map's Clear does not know that its values are owned pointers, so they are deleted first.
  g_commandRegistry.ForEach([](const std::string&, TArgSyntax* syntax) { delete syntax; });
  g_commandRegistry.Clear();
  // Sets the emptied map up with its buckets again, ready for DefineCommand at the next
  // InitLuaState.
  g_commandRegistry.Init(kCommandRegistryBuckets);
  // The Lua state goes last, after the shared result and the queued commands have been released.
  CloseLuaState();
}
