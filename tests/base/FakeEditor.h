// A small editor at the other end of the debug link: it answers the file
// serving requests from an in-memory set of files, records every request,
// and can be told to misbehave (stay silent, send short or malformed
// answers, interleave unrelated messages).
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/DebugLink.h"

class TFakeEditor : public TDebugLink {
 public:
  struct TRequest {
    std::string code;
    std::string payload;
  };

  std::map<std::string, std::string> files;  // path (as sent) -> content
  bool connected = true;
  bool sendContentWithOpen = true;
  // A stuck editor: requests go unanswered while it is silent, and their
  // answers follow, in order, once it speaks again (the link is a stream).
  bool silent = false;
  bool hangUpAfterRequest = false;  // the connection drops before any answer
  int readLimit = -1;            // at most this many bytes per "READ" answer
  bool noiseBeforeAnswer = false;  // a "LOGM" message before each answer
  // Replaces the answer of one code when set.
  std::function<bool(const TRequest&, std::string& answer)> override;

  std::vector<TRequest> requests;
  int Count(const std::string& code) const {
    int n = 0;
    for (const TRequest& r : requests) n += r.code == code;
    return n;
  }

  bool IsConnected() const override { return connected; }

  void SendMessage(int code, const void* payload, int length) override {
    if (!connected) return;
    TRequest r{CodeText(code), std::string(static_cast<const char*>(payload), (size_t)length)};
    requests.push_back(r);
    if (r.code != "LOGM" && hangUpAfterRequest) connected = false;
    if (!connected || r.code == "CLOS" || r.code == "LOGM") return;
    std::string answer;
    if (!(override && override(r, answer))) answer = Answer(r);
    if (noiseBeforeAnswer) m_queue.push_back({MakeMessageCode("DBGX"), "noise"});
    m_queue.push_back({code, answer});
  }

  int ReceiveMessage(std::string& out) override {
    if (silent || m_queue.empty()) return -1;
    auto [code, payload] = m_queue.front();
    m_queue.pop_front();
    out = payload;
    return code;
  }

  static std::string CodeText(int code) {
    std::string s(4, ' ');
    for (int i = 0; i < 4; ++i) s[(size_t)i] = (char)((code >> (24 - 8 * i)) & 0xFF);
    return s;
  }

 private:
  // "%d;%s;" -> the path.
  static std::string PathOf(const std::string& payload) {
    size_t semi = payload.find(';');
    if (semi == std::string::npos) return std::string();
    size_t length = std::stoul(payload.substr(0, semi));
    return payload.substr(semi + 1, length);
  }

  std::string Answer(const TRequest& r) {
    if (r.code == "EXIS") return files.count(PathOf(r.payload)) ? "1" : "";
    if (r.code == "OPEN") {
      std::string path = PathOf(r.payload);
      auto it = files.find(path);
      if (it == files.end()) return "";
      int id = m_nextId++;
      m_open[id] = path;
      std::string answer = std::to_string(id) + ";" + std::to_string(it->second.size()) + ";";
      if (sendContentWithOpen) answer += it->second;
      return answer;
    }
    if (r.code == "READ") {
      int id = 0, position = 0, count = 0;
      std::sscanf(r.payload.c_str(), "%d;%d;%d;", &id, &position, &count);
      const std::string& content = files[m_open[id]];
      if (position < 0 || (size_t)position >= content.size()) return "";
      if (readLimit >= 0 && count > readLimit) count = readLimit;
      return content.substr((size_t)position, (size_t)count);
    }
    return "";
  }

  std::deque<std::pair<int, std::string>> m_queue;
  std::map<int, std::string> m_open;
  int m_nextId = 7;
};
