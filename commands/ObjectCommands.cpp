// The commands "getObject" and "getTime": their syntaxes and bodies.
#include "commands/ObjectCommands.h"

#include "commands/framework/CommandFramework.h"
#include "commands/framework/TArgSyntax.h"
#include "files/Stopwatch.h"
#include "lua/objects/ObjectText.h"

namespace {

// Created and started by the first getTime (a thread-safe one-time
// initialisation), never stopped.
TStopwatch& GetTimeStopwatch() {
  // One timer serves the whole program, so a reset made by one script also moves the zero point
  // for each other caller of getTime.
  static TStopwatch stopwatch;
  return stopwatch;
}

// Ties the Lua name to the template entry that runs the class and to the function that describes
// its arguments. Defined at namespace scope, the record lives as long as the program, not just for
// the registration call.
constexpr TCommandDefinition kGetObjectCommand{CmdGetObject::kName, RunCommandFromLua<CmdGetObject>,
                                               CmdGetObject::BuildSyntax};
constexpr TCommandDefinition kGetTimeCommand{CmdGetTime::kName, RunCommandFromLua<CmdGetTime>,
                                             CmdGetTime::BuildSyntax};

}  // namespace

// The order of the AddArgument calls fixes the positions Run reads: 0 is the path or tuple, 1 the
// warning switch.
void CmdGetObject::BuildSyntax(TArgSyntax& syntax) {
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(
      u"path_or_tuple",
      u"Path to a Corvantine Object. The path has to start with a table name, then follows the object name in "
      u"brackets ('[',']') - only the game table does not have an object name. Optionally a field name (field "
      u"type must either be t_link or t_links) can follow after a dot '.'. For t_links fields you must specify an "
      u"object name in brackets ('[',']'). For t_link fields there are no brackets. Alternatively you can also "
      u"pass in a tuple with the table id and the object id, e.g. \"(0,3)\".");
  syntax.AddArgument(kArgBool, false);
  syntax.DocumentArgument(u"logWarning",
                          u"If true (default) a warning will be printed to the log file if the object could not be "
                          u"found.");
  syntax.DocumentResult(u"corvantineObject", u"The found corvantine object or an empty object if no object was found.");
  syntax.AddExample(u"Access object by scanning whole object table (object name must be unique for whole table)",
                    u"getObject(\"Conditions[door_open?]\") -- get condition with name 'door open?'");
  syntax.AddExample(u"Specific object access",
                    u"getObject(\"Scenes[office].SceneConditions[door_open?]\") -- get condition 'door open?' "
                    u"linked to scene 'office'");
}

// Moves the parsed arguments into members, then lets Execute do the lookup, so Execute itself
// never touches the parser.
bool CmdGetObject::Run() {
  if (const TArgValue* text = m_parser.GetArgument(0)) m_objectText = text->GetString();
  const TArgValue* logWarning = m_parser.GetArgument(1);
  // A missing switch counts as true; only an explicit false keeps a failed lookup out of the log.
  m_logWarning = logWarning != nullptr ? logWarning->GetBool() : true;
  return Execute();
}

// A lookup that finds nothing is not a failure of the command: the reference stays empty, is
// pushed like a found one, and the answer is still true. Scripts therefore have to test the object
// they get back.
bool CmdGetObject::Execute() {
  TCorObjRef object;
  ResolveObjectText(m_objectText, object, m_logWarning);
  g_commandResult.SetObjectRef(object);
  g_commandResult.PushToLua();
  return true;
}

void CmdGetTime::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetDetails(
      u"Returns the number of milli seconds since the command was called the first time (or the timer was reset). "
      u"Use this command for relative time measurements. E.g. call this command twice at different locations and "
      u"calculate the time differential to see the time passed. ");
  // The flag has a short and a long name; Run looks it up by the long one, so "reset" must be
  // spelled the same in both places.
  syntax.AddFlag(u"r", u"reset", kArgBool, false);
  syntax.DocumentFlag(u"r", u"If true the timer will be reset and the next call(s) will return the time passed "
                            u"since this call.",
                      WString());
  syntax.DocumentResult(u"time", u"Milli seconds");
  syntax.AddExample(WString(),
                    u"-- we'll use this function to check current time elapsed & decide what action to perform\n"
                    u"function checkTime()\n"
                    u"  if getTime() > 3000 then -- if time elapsed is more than 3 seconds then ...\n"
                    u"    -- do some action\n"
                    u"    getTime({flags=1, reset=true}) -- let's reset timer back to zero\n"
                    u"  end\n"
                    u"end\n"
                    u"\n"
                    u"-- the checkTime() function would be most effective if included in a mainLoop event handler");
}

bool CmdGetTime::Run() {
  const TArgValue* reset = m_parser.FindFlagArgument(u"reset");
  // A flag that is missing and one given as false both leave the timer running.
  m_reset = reset != nullptr && reset->GetBool();
  return Execute();
}

bool CmdGetTime::Execute() {
  TStopwatch& stopwatch = GetTimeStopwatch();
  // Read before the restart, so a resetting call still reports the time that ended with it. With
  // 3500 ms on the timer, getTime({flags=1, reset=true}) gives 3500, and a plain call 200 ms later
  // gives about 200. On the very first call the stopwatch has just been created, so the result is
  // about 0.
  const int32_t elapsed = stopwatch.ElapsedMs();
  if (m_reset) stopwatch.Restart();
  g_commandResult.SetInt(elapsed);
  g_commandResult.PushToLua();
  return true;
}

void RegisterObjectCommands(lua_State* L) {
  RegisterCommand(L, kGetObjectCommand);
  RegisterCommand(L, kGetTimeCommand);
}
