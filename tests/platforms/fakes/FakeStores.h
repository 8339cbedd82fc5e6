// The state of the fake store libraries that the tests build from the
// declarations of platforms/abi/ (never a real SDK, never installed): each
// library answers as its state says and records every call it gets, as
// lines like "UserStats.SetAchievement OPEN_THE_DOOR". A test reaches the
// state through the library's exported state function; with the variable
// CORV_FAKE_STORE_LOG set, each call line is also appended to that file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platforms/abi/eos.h"

struct TFakeCallLog {
  std::vector<std::string> calls;

  void Add(const std::string& line) {
    calls.push_back(line);
    if (const char* file = std::getenv("CORV_FAKE_STORE_LOG")) {
      if (FILE* f = std::fopen(file, "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
      }
    }
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const std::string& call : calls) n += call == line;
    return n;
  }
  bool Has(const std::string& line) const { return Count(line) > 0; }
  // The position of the first such call, or -1.
  int IndexOf(const std::string& line) const {
    for (size_t i = 0; i < calls.size(); ++i) {
      if (calls[i] == line) return static_cast<int>(i);
    }
    return -1;
  }
};

// [SECTION] Steam

struct TFakeSteamState {
  bool initSucceeds = true;
  bool clientActive = true;  // the context init yields a client
  int32_t pipe = 1;          // -1: no connection
  int32_t user = 2;
  std::string missingInterface;  // the version asked for that answers null
  bool loggedOn = true;
  bool currentStatsRequested = true;
  // Names Steam refuses; a refused GetStat still writes 99 into its output.
  std::vector<std::string> refusedNames;
  bool storeSucceeds = true;
  bool resetSucceeds = true;
  bool fileDeleteSucceeds = true;
  std::map<std::string, int32_t> stats;
  std::map<std::string, bool> achievements;
  TFakeCallLog log;
};

// [SECTION] GOG Galaxy

struct TFakeGalaxyState {
  bool userMissing = false;  // User() answers null
  bool signedIn = false;
  int32_t authFailure = -1;  // >= 0: the sign-in fails with this reason
  bool statsRetrieved = true;
  int32_t overlayState = 4;
  // While errorMessage is set (also ""), GetError answers this error.
  bool raiseError = false;
  std::string errorName = "invalid_argument";
  std::string errorMessage;
  std::map<std::string, int32_t> stats;
  std::map<std::string, bool> achievements;
  std::string language = "english";
  std::map<int32_t, void*> listeners;  // registered, by type
  // Listener notifications, fired by ProcessData (those queued meanwhile
  // wait for the next one).
  std::vector<std::function<void()>> pending;
  TFakeCallLog log;
};

// [SECTION] Epic Online Services

struct TFakeEosAchievement {
  std::string id;
  double progress = 0;
  int64_t unlockTime = -1;
  struct TStatInfo {
    std::string name;
    int32_t current = 0;
    int32_t threshold = 0;
  };
  std::vector<TStatInfo> statInfo;
};

struct TFakeEosLogin {
  int32_t api = 0;
  int32_t credentialsApi = 0;
  int32_t type = 0;
  std::string token;
  bool hasToken = false;
  uint64_t scopes = 0;
};

struct TFakeEosState {
  int32_t initializeResult = 0;
  int32_t setCallbackResult = 0;
  bool platformCreated = true;
  // The answers of successive EOS_Auth_Login calls; the last one repeats.
  std::vector<int32_t> authResults = {0};
  bool continuanceToken = false;  // given with an auth result 3
  bool restrictionInfo = false;   // given with an auth result 1017
  int32_t connectResult = 0;
  int32_t createUserResult = 0;
  int32_t definitionsResult = 0;
  int32_t playerAchievementsResult = 0;
  int32_t statsResult = 0;
  int32_t unlockResult = 0;
  int32_t ingestResult = 0;
  int32_t copyFailsAt = -1;  // the index at which every copy fails
  int32_t loggedInAccounts = 1;
  std::vector<std::string> definitions;
  std::vector<TFakeEosAchievement> achievements;
  std::map<std::string, int32_t> stats;

  // What the library was given.
  int32_t initializeApi = 0;
  std::string productName;
  std::string productVersion;
  EOS_LogMessageFunc logCallback = nullptr;
  int32_t logCategory = 0;
  int32_t logLevel = 0;
  int32_t platformApi = 0;
  std::string clientId, clientSecret, productId, sandboxId, deploymentId, encryptionKey, cacheDirectory;
  uint64_t flags = 0;
  std::vector<TFakeEosLogin> logins;
  std::string connectToken;
  int32_t connectType = -1;
  int32_t ingestAmount = 0;
  bool released = false;
  bool shutDown = false;

  std::vector<std::function<void()>> pending;  // completions, fired by EOS_Platform_Tick
  TFakeCallLog log;
};

// The exported state functions.
extern "C" {
TFakeSteamState* CorvFakeSteamState();
TFakeGalaxyState* CorvFakeGalaxyState();
TFakeEosState* CorvFakeEosState();
// Sends a message through the log callback EOS was given.
void CorvFakeEosLog(const char* category, const char* message, int32_t level);
}
