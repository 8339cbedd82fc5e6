// The game client commands: start the store clients that need credentials,
// and read and write achievements and statistics on every present store
// platform (Steam, GOG Galaxy, Epic Online Services, in this order). Every
// present platform is called; the last one's answer is the result, and
// without one the result is false (0 for getGameClientStat).
#pragma once

#include <cstdint>

#include "base/WString.h"
#include "commands/framework/CommandFramework.h"
#include "commands/framework/TCommand.h"

// initGameClient(clientID, clientSecret [, productID [, sandboxID
// [, deploymentID]]]) -> Galaxy's and then EOS's answer (EOS's is false).
class CmdInitGameClient : public TCommand {
 public:
  static constexpr char16_t kName[] = u"initGameClient";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_clientId;
  WString m_clientSecret;
  WString m_productId;
  WString m_sandboxId;
  WString m_deploymentId;
};

// getGameClientAchievement(apiName) -> whether it is achieved.
class CmdGetGameClientAchievement : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getGameClientAchievement";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_apiName;
};

// setGameClientAchievement(apiName [, {flags=1, clear=true}]): sets or
// clears the achievement.
class CmdSetGameClientAchievement : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setGameClientAchievement";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_apiName;
  bool m_clear = false;
};

// getGameClientStat(apiName) -> the int statistic, -1 when it cannot be read.
class CmdGetGameClientStat : public TCommand {
 public:
  static constexpr char16_t kName[] = u"getGameClientStat";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_apiName;
};

// setGameClientStat(apiName, value).
class CmdSetGameClientStat : public TCommand {
 public:
  static constexpr char16_t kName[] = u"setGameClientStat";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  WString m_apiName;
  int32_t m_value = 0;
};

// resetGameClientStats([resetAchievements]): Steam resets the achievements
// only when asked, Galaxy always.
class CmdResetGameClientStats : public TCommand {
 public:
  static constexpr char16_t kName[] = u"resetGameClientStats";
  static void BuildSyntax(TArgSyntax& syntax);
  bool Run() override;
  bool Execute() override;

 private:
  bool m_resetAchievements = false;
};
