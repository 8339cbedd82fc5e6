// Recording store wrappers for the command tests: each is present or not,
// answers what it is told and writes every call it gets into one shared log
// ("steam SetStat NumWins 3").
#pragma once

#include <string>
#include <vector>

#include "base/WString.h"
#include "platforms/TGameClientSDK.h"

namespace command_test {

// One log serves several fakes, so the order of calls between stores can be read from the
// positions in calls as well as the calls themselves.
struct TStoreLog {
  std::vector<std::string> calls;
  // Empty parts are left out together with their space: an empty text with more set to "all" gives
  // "steam ResetStats all". A call with an empty name therefore reads the same as a call without
  // one.
  void Add(const char* store, const char* call, const WString& text = WString(), const std::string& more = {}) {
    std::string line = std::string(store) + " " + call;
    if (!text.empty()) line += " " + WStringToUtf8(text);
    if (!more.empty()) line += " " + more;
    calls.push_back(line);
  }
};

// What a fake wrapper answers.
struct TStoreAnswers {
  // With the defaults a store is present and initialized but not ready, so a test that needs
  // readiness must set it.
  bool present = true;
  bool initialized = true;
  bool ready = false;
  bool answer = true;  // of every bool operation
  int32_t stat = 7;
};

// Holds the log by reference and the answers by value: the log must outlive the fake, and changing
// the caller's answers afterwards has no effect on it.
class TFakeSteam : public TSteamSDK {
 public:
  TFakeSteam(TStoreLog& log, TStoreAnswers answers) : m_log(log), m_answers(answers) {}
  // Presence is answered without a log line, so a test's expected log holds only the operations
  // and not the checks made before them.
  bool IsActive() override { return m_answers.present; }
  bool GetAchievement(const WString& n) override { return Log("GetAchievement", n); }
  int32_t GetStat(const WString& n) override {
    m_log.Add("steam", "GetStat", n);
    return m_answers.stat;
  }
  bool SetAchievement(const WString& n) override { return Log("SetAchievement", n); }
  bool ClearAchievement(const WString& n) override { return Log("ClearAchievement", n); }
  bool SetStat(const WString& n, int32_t v) override { return Log("SetStat", n, std::to_string(v)); }
  // The bool is logged as a word: true gives "steam ResetStats all", false gives "steam ResetStats
  // stats".
  bool ResetStats(bool achievements) override { return Log("ResetStats", WString(), achievements ? "all" : "stats"); }
  bool OpenOverlayWebPage(const WString& url) override { return Log("Overlay", url); }

 private:
  // Logs first and then returns the one configured answer, so a refused operation still leaves its
  // line. GetStat can't go through here because it returns a number.
  bool Log(const char* call, const WString& text, const std::string& more = {}) {
    m_log.Add("steam", call, text, more);
    return m_answers.answer;
  }
  TStoreLog& m_log;
  TStoreAnswers m_answers;
};

class TFakeGalaxy : public TGalaxySDK {
 public:
  TFakeGalaxy(TStoreLog& log, TStoreAnswers answers) : m_log(log), m_answers(answers) {}
  bool IsLoaded() override { return m_answers.present; }
  // The argument picks which of two independent flags answers: with the defaults, false gives true
  // and true gives false. Neither query is logged.
  bool IsInitialized(bool wantReady) override { return wantReady ? m_answers.ready : m_answers.initialized; }
  // Returns the configured answer but changes no state: IsInitialized says the same before and
  // after this call.
  bool Init(const WString& id, const WString& secret) override {
    return Log("Init", id, WStringToUtf8(secret));
  }
  bool GetAchievement(const WString& n) override { return Log("GetAchievement", n); }
  int32_t GetStat(const WString& n) override {
    m_log.Add("galaxy", "GetStat", n);
    return m_answers.stat;
  }
  bool SetAchievement(const WString& n) override { return Log("SetAchievement", n); }
  bool ClearAchievement(const WString& n) override { return Log("ClearAchievement", n); }
  bool SetStat(const WString& n, int32_t v) override { return Log("SetStat", n, std::to_string(v)); }
  bool ResetStats() override { return Log("ResetStats", WString()); }
  bool OpenOverlayWebPage(const WString& url) override { return Log("Overlay", url); }

 private:
  bool Log(const char* call, const WString& text, const std::string& more = {}) {
    m_log.Add("galaxy", call, text, more);
    return m_answers.answer;
  }
  TStoreLog& m_log;
  TStoreAnswers m_answers;
};

// Answers as the platform does: requests are false, and so is Init.
class TFakeEos : public TEosSDK {
 public:
  TFakeEos(TStoreLog& log, TStoreAnswers answers) : m_log(log), m_answers(answers) {}
  bool IsLoaded() override { return m_answers.present; }
  bool IsInitialized(bool wantReady) override { return wantReady ? m_answers.ready : m_answers.initialized; }
  bool Init(const WString& id, const WString& secret, const WString& product, const WString& sandbox,
            const WString& deployment) override {
    // The last four values are joined before Add sees them, so an empty one in the middle still
    // leaves its space: an empty product shows as two spaces between secret and sandbox.
    m_log.Add("eos", "Init", id,
              WStringToUtf8(secret + u" " + product + u" " + sandbox + u" " + deployment));
    return false;
  }
  // Reads use the configured answer, unlike the changing calls of this fake, which return false
  // whatever answer is set to.
  bool GetAchievement(const WString& n) override {
    m_log.Add("eos", "GetAchievement", n);
    return m_answers.answer;
  }
  int32_t GetStat(const WString& n) override {
    m_log.Add("eos", "GetStat", n);
    return m_answers.stat;
  }
  bool SetAchievement(const WString& n) override { return Request("SetAchievement", n); }
  bool SetStat(const WString& n, int32_t v) override {
    m_log.Add("eos", "SetStat", n, std::to_string(v));
    return false;
  }
  bool ClearAchievement(const WString& n) override { return Request("ClearAchievement", n); }
  bool ResetStats() override { return Request("ResetStats", WString()); }
  bool OpenOverlayWebPage(const WString& url) override { return Request("Overlay", url); }

 private:
  // Logs the call and returns false, so a test must look at the log to see that a request was
  // made.
  bool Request(const char* call, const WString& text) {
    m_log.Add("eos", call, text);
    return false;
  }
  TStoreLog& m_log;
  TStoreAnswers m_answers;
};

// Installs the three fakes in the holder.
inline void InstallStores(TGameClientSDK& sdk, TStoreLog& log, TStoreAnswers steam, TStoreAnswers galaxy,
                          TStoreAnswers eos) {
  // The holder is handed ownership of each fake, while all three write to the caller's log, which
  // must live as long as they do.
  sdk.SetSteam(std::make_unique<TFakeSteam>(log, steam));
  sdk.SetGalaxy(std::make_unique<TFakeGalaxy>(log, galaxy));
  sdk.SetEos(std::make_unique<TFakeEos>(log, eos));
}

// Only present is cleared. The other defaults stay, so IsInitialized(false) on such a store is
// still true and code under test has to ask for presence itself.
inline TStoreAnswers Absent() {
  TStoreAnswers answers;
  answers.present = false;
  return answers;
}

}  // namespace command_test
