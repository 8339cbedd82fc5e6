// The game client commands: their syntaxes and the store wrappers' calls.
#include "commands/GameClientCommands.h"

#include "commands/framework/TArgSyntax.h"
#include "platforms/TGameClientSDK.h"
#include "world/WorldDevices.h"

namespace {

constexpr const char16_t* kStoreNote =
    u"\n\nNote: this command only works if the steam_api/gog galaxy library was loaded and if a steam / gog galaxy "
    u"account for your game exists.";

TGameClientSDK* Stores() { return GetWorldDevices() != nullptr ? GetWorldDevices()->GetGameClientSDK() : nullptr; }

// Calls steam, galaxy and eos on the wrappers that are present, in this
// order; the last call's answer replaces the default.
template <class T, class FSteam, class FGalaxy, class FEos>
T AskStores(T answer, FSteam&& steam, FGalaxy&& galaxy, FEos&& eos) {
  TGameClientSDK* sdk = Stores();
  if (sdk == nullptr) return answer;
  if (sdk->GetSteam().IsActive()) answer = steam(sdk->GetSteam());
  if (sdk->GetGalaxy().IsLoaded()) answer = galaxy(sdk->GetGalaxy());
  if (sdk->GetEos().IsLoaded()) answer = eos(sdk->GetEos());
  return answer;
}

void PushBool(bool value) {
  g_commandResult.SetBool(value);
  g_commandResult.PushToLua();
}

WString OptionalString(const TArgParser& parser, int position) {
  const TArgValue* value = parser.GetArgument(position);
  return value != nullptr ? value->GetString() : WString();
}

}  // namespace

// ---------------------------------------------------------------------------

void CmdInitGameClient::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(u"Init the gog galaxy client with the given values.\n\nNote: this command only works for the "
                        u"gog galaxy client!");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"clientID", u"gog galaxy clientID.");
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"clientSecret", u"gog galaxy clientSecret.");
  syntax.AddArgument(kArgString, false);
  syntax.AddArgument(kArgString, false);
  syntax.AddArgument(kArgString, false);
  syntax.DocumentResult(u"success", u"True if the gog galaxy successfully initialized, false if the initialized fails.");
  syntax.AddExample(WString(), u"initGameClient(\"12345678901234567\", \"0123456789abcdef0123456789abcdef\")");
}

bool CmdInitGameClient::Run() {
  m_clientId = m_parser.GetArgumentOrNone(0).GetString();
  m_clientSecret = m_parser.GetArgumentOrNone(1).GetString();
  m_productId = OptionalString(m_parser, 2);
  m_sandboxId = OptionalString(m_parser, 3);
  m_deploymentId = OptionalString(m_parser, 4);
  return Execute();
}

bool CmdInitGameClient::Execute() {
  bool answer = false;
  if (TGameClientSDK* sdk = Stores()) {
    // Steam starts without credentials.
    if (sdk->GetGalaxy().IsLoaded()) answer = sdk->GetGalaxy().Init(m_clientId, m_clientSecret);
    if (sdk->GetEos().IsLoaded()) {
      answer = sdk->GetEos().Init(m_clientId, m_clientSecret, m_productId, m_sandboxId, m_deploymentId);
    }
  }
  PushBool(answer);
  return true;
}

void CmdGetGameClientAchievement::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(WString(u"Gets current state of an achievement.") + kStoreNote);
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"apiName", u"The name of the requested achievement. This is the API name specified in the "
                                      u"steam / gog galaxy account.");
  syntax.DocumentResult(u"achievement", u"True/false depending if the achievement is set or not, false if the "
                                        u"operation failed.");
  syntax.AddExample(WString(), u"if getGameClientAchievement(\"ACH_WIN\") then\n  -- do something\nend");
}

bool CmdGetGameClientAchievement::Run() {
  m_apiName = m_parser.GetArgumentOrNone(0).GetString();
  return Execute();
}

bool CmdGetGameClientAchievement::Execute() {
  PushBool(AskStores(
      false, [&](TSteamSDK& steam) { return steam.GetAchievement(m_apiName); },
      [&](TGalaxySDK& galaxy) { return galaxy.GetAchievement(m_apiName); },
      [&](TEosSDK& eos) { return eos.GetAchievement(m_apiName); }));
  return true;
}

void CmdSetGameClientAchievement::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(WString(u"Sets an achievement to done.") + kStoreNote);
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"apiName", u"The name of the achievement to set. This is the API name specified in the "
                                      u"steam / gog galaxy account.");
  syntax.AddFlag(u"clr", u"clear", kArgBool, false);
  syntax.DocumentFlag(u"clr", u"If true the achievement will be cleared. Default value is false.", WString());
  syntax.DocumentResult(u"success", u"True if the achievement was set successfully, false if the operation failed.");
  syntax.AddExample(WString(), u"setGameClientAchievement(\"ACH_WIN\")");
  syntax.AddExample(WString(), u"setGameClientAchievement(\"ACH_WIN\", {flags=1, clear=true})");
}

bool CmdSetGameClientAchievement::Run() {
  m_apiName = m_parser.GetArgumentOrNone(0).GetString();
  const TArgValue* clear = m_parser.FindFlagArgument("clear");
  m_clear = clear != nullptr && clear->GetBool();
  return Execute();
}

bool CmdSetGameClientAchievement::Execute() {
  PushBool(AskStores(
      false,
      [&](TSteamSDK& steam) { return m_clear ? steam.ClearAchievement(m_apiName) : steam.SetAchievement(m_apiName); },
      [&](TGalaxySDK& galaxy) {
        return m_clear ? galaxy.ClearAchievement(m_apiName) : galaxy.SetAchievement(m_apiName);
      },
      [&](TEosSDK& eos) { return m_clear ? eos.ClearAchievement(m_apiName) : eos.SetAchievement(m_apiName); }));
  return true;
}

void CmdGetGameClientStat::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(WString(u"Returns the requested game client stat.") + kStoreNote);
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"apiName",
                          u"The name of the requested stat. This is the API name specified in the steam account.");
  syntax.DocumentResult(u"stat", u"The integer value of the stat or -1 if the stat could not be retrieved.");
  syntax.AddExample(WString(), u"local wins = getGameClientStat(\"NumWins\")");
}

bool CmdGetGameClientStat::Run() {
  m_apiName = m_parser.GetArgumentOrNone(0).GetString();
  return Execute();
}

bool CmdGetGameClientStat::Execute() {
  g_commandResult.SetInt(AskStores(
      int32_t(0), [&](TSteamSDK& steam) { return steam.GetStat(m_apiName); },
      [&](TGalaxySDK& galaxy) { return galaxy.GetStat(m_apiName); },
      [&](TEosSDK& eos) { return eos.GetStat(m_apiName); }));
  g_commandResult.PushToLua();
  return true;
}

void CmdSetGameClientStat::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(WString(u"Sets a steam/gog galaxy stat to the given value.") + kStoreNote);
  syntax.AddArgument(kArgString, true);
  syntax.DocumentArgument(u"apiName", u"The name of the stat to set. This is the API name specified in the steam/gog "
                                      u"galaxy account.");
  syntax.AddArgument(kArgInt, true);
  syntax.DocumentArgument(u"value", u"Stat will be set to this value.");
  syntax.DocumentResult(u"success", u"True if the value was set successfully, false if the operation failed.");
  syntax.AddExample(WString(), u"setGameClientStat(\"NumWins\", getGameClientStat(\"NumWins\") + 1)");
}

bool CmdSetGameClientStat::Run() {
  m_apiName = m_parser.GetArgumentOrNone(0).GetString();
  m_value = m_parser.GetArgumentOrNone(1).GetInt();
  return Execute();
}

bool CmdSetGameClientStat::Execute() {
  PushBool(AskStores(
      false, [&](TSteamSDK& steam) { return steam.SetStat(m_apiName, m_value); },
      [&](TGalaxySDK& galaxy) { return galaxy.SetStat(m_apiName, m_value); },
      [&](TEosSDK& eos) { return eos.SetStat(m_apiName, m_value); }));
  return true;
}

void CmdResetGameClientStats::BuildSyntax(TArgSyntax& syntax) {
  syntax.SetSinceVersion(u"4.1");
  syntax.SetDescription(WString(u"Resets all game clients stats.") + kStoreNote);
  syntax.AddArgument(kArgBool, false);
  syntax.DocumentArgument(u"resetAchievements", u"If true all achievements will be cleared, otherwise only all stats "
                                                u"will be reset. Default value is false | on gog galaxy Default value "
                                                u"is always true.");
  syntax.DocumentResult(u"success", u"True if the stats were cleared successfully, false if the operation failed.");
  syntax.AddExample(WString(), u"resetGameClientStats(true)");
}

bool CmdResetGameClientStats::Run() {
  const TArgValue* reset = m_parser.GetArgument(0);
  m_resetAchievements = reset != nullptr && reset->GetBool();
  return Execute();
}

bool CmdResetGameClientStats::Execute() {
  PushBool(AskStores(
      false, [&](TSteamSDK& steam) { return steam.ResetStats(m_resetAchievements); },
      [&](TGalaxySDK& galaxy) { return galaxy.ResetStats(); }, [&](TEosSDK& eos) { return eos.ResetStats(); }));
  return true;
}
