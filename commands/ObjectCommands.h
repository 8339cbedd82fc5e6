// The object and timer commands "getObject" and "getTime" (documentation
// group "CorObjectCmds"): a game object from its path or key text, and the
// milliseconds of one program-wide timer.
#pragma once

#include "base/WString.h"
#include "commands/framework/TCommand.h"
#include "data/TCorObjRef.h"

class TArgSyntax;
struct lua_State;

// getObject(path_or_tuple [, logWarning]) -> the object, or the empty object.
class CmdGetObject : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getObject";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_objectText;
  bool m_logWarning = true;
};

// getTime({flags=1, reset=true}) -> milliseconds since the first call or
// the last reset; a reset restarts the count after reading it.
class CmdGetTime : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getTime";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  bool m_reset = false;
};

// Registers "getObject", then "getTime".
void RegisterObjectCommands(lua_State* L);
