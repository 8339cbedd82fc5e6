// Shared helpers of the system-service tests: a Lua test whose state has the
// graphics-side registration (the system tables, delays, tweens, digests,
// movie and pane types) over a game built in memory with its game control,
// a recording sound manager, and a small HTTP server on the loopback
// address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RunningGame.h"
#include "scene/TSceneControl.h"
#include "scene/CommandState.h"
#include "lua/LuaTestSupport.h"
#include "lua/api/LuaGraphics.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "sound/manager/TSoundInterface.h"
#include "support/LoopbackListener.h"
#include "support/ScopedHooks.h"
#include "support/SilentSoundInterface.h"
#include "support/TestGame.h"

namespace lua_test {

// A sound manager that plays nothing and records the pause calls.
class TPauseRecordingSound : public TSilentSoundInterface {
 public:
  std::vector<std::string> calls;
  static std::string Flag(bool flag) { return flag ? " true" : " false"; }

  void ResumeSound(int32_t id, bool force) override { calls.push_back("resume " + std::to_string(id) + Flag(force)); }
  void ResumeSoundsOfType(int32_t kind, bool force) override {
    calls.push_back("resume kind " + std::to_string(kind) + Flag(force));
  }
  void PauseSound(int32_t id, bool bySystem) override {
    calls.push_back("pause " + std::to_string(id) + Flag(bySystem));
  }
  void PauseSoundsOfType(int32_t kind, bool bySystem) override {
    calls.push_back("pause kind " + std::to_string(kind) + Flag(bySystem));
  }
  void ResumeAll(bool force) override { calls.push_back("resume all" + Flag(force)); }
  void PauseAll(bool bySystem) override { calls.push_back("pause all" + Flag(bySystem)); }
  void ResumeAudioBusses(bool force) override { calls.push_back("resume buses" + Flag(force)); }
  void PauseAudioBusses(bool bySystem) override { calls.push_back("pause buses" + Flag(bySystem)); }
  int32_t GetSoundOffset(int32_t) override { return 0; }
  int32_t GetSoundDuration(int32_t) override { return 0; }
  float GetSoundFloatValue(int32_t) override { return 0; }
};

// The small game of tests/game/TestGame.h, made before the Lua state over it.
struct TInMemoryGame {
  TTestGame world;
};

// A Lua test with the graphics-side registration over the in-memory game and
// a real game control on it, whose services the scripts' system functions
// reach. DeleteControl leaves the scripts without a serving control.
class TSystemLuaTest : protected TInMemoryGame, public TLuaTest {
 protected:
  TSystemLuaTest() : TLuaTest(world.registry), control(std::make_unique<TRunningGame>()) {
    RegisterGraphicsLuaTypes(L);
    control->SetGameRegistry(&game);
  }
  // The control goes before the Lua state whose references its lists hold.
  ~TSystemLuaTest() override { DeleteControl(); }

  void DeleteControl() {
    if (control == nullptr) return;
    ClearRunningAnimations();
    ClearRunningActions();
    control.reset();
  }

  std::unique_ptr<TRunningGame> control;
};

// An HTTP/1.1 server on 127.0.0.1 (a port of its own) on one thread:
//   /ok           200 "hello"
//   /redirect     302 to /ok
//   /missing      404 "not here"
//   /loop         302 to itself
//   /ftp          302 to an ftp:// address
//   /big          200, 200000 bytes of a pattern
// Every answer closes its connection. It serves at most 200 connections
// and stops when destroyed; no accept waits more than 50 ms.
class TLoopbackHttpServer {
 public:
  TLoopbackHttpServer() {
    m_listener = ListenOnLoopback(m_port);
    if (m_listener >= 0) m_thread = std::thread([this] { Serve(); });
  }
  ~TLoopbackHttpServer() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) ::close(m_listener);
  }
  TLoopbackHttpServer(const TLoopbackHttpServer&) = delete;
  TLoopbackHttpServer& operator=(const TLoopbackHttpServer&) = delete;

  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
  int RequestCount() const { return m_requests; }

  static std::string BigBody() {
    std::string body(200000, '\0');
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
    return body;
  }

  // A port on which nothing listens: bound, then closed again.
  static int ClosedPort() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
  }

 private:
  void Serve() {
    for (int served = 0; served < 200 && !m_stop;) {
      pollfd waiting{m_listener, POLLIN, 0};
      if (::poll(&waiting, 1, 50) <= 0) continue;
      const int connection = ::accept(m_listener, nullptr, nullptr);
      if (connection < 0) continue;
      ++served;
      Answer(connection);
      ::close(connection);
    }
  }

  void Answer(int connection) {
    std::string request;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd readable{connection, POLLIN, 0};
      if (::poll(&readable, 1, 50) <= 0) continue;
      const ssize_t n = ::recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      request.append(buffer, static_cast<size_t>(n));
    }
    ++m_requests;
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    std::string status = "200 OK";
    std::string headers;
    std::string body = "hello";
    if (path == "/redirect") {
      status = "302 Found";
      headers = "Location: " + Url("/ok") + "\r\n";
      body.clear();
    } else if (path == "/loop") {
      status = "302 Found";
      headers = "Location: " + Url("/loop") + "\r\n";
      body.clear();
    } else if (path == "/ftp") {
      status = "302 Found";
      headers = "Location: ftp://127.0.0.1:" + std::to_string(m_port) + "/file\r\n";
      body.clear();
    } else if (path == "/missing") {
      status = "404 Not Found";
      body = "not here";
    } else if (path == "/big") {
      body = BigBody();
    }
    const std::string answer = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                               "\r\nConnection: close\r\n" + headers + "\r\n" + body;
    for (size_t sent = 0; sent < answer.size();) {
      const ssize_t n = ::send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

  int m_listener = -1;
  int m_port = 0;
  std::atomic<bool> m_stop{false};
  std::atomic<int> m_requests{0};
  std::thread m_thread;
};

}  // namespace lua_test
