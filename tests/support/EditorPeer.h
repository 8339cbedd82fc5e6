// An editor at the other end of a real TCP link, in the test's own process:
// it listens on 127.0.0.1 (a free port), accepts the player's connection
// and reads and writes framed messages, every wait bounded.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "base/DebugLink.h"

class TEditorPeer {
 public:
  // port 0: a free one.
  explicit TEditorPeer(int port = 0) {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons((uint16_t)port);
    bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(m_listener, 4);
    socklen_t length = sizeof address;
    getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
    m_port = ntohs(address.sin_port);
  }
  ~TEditorPeer() {
    CloseClient();
    CloseListener();
  }
  TEditorPeer(const TEditorPeer&) = delete;
  TEditorPeer& operator=(const TEditorPeer&) = delete;

  int Port() const { return m_port; }

  // Takes the next connection; false when none comes in time.
  bool Accept(int timeoutMs = 5000) {
    pollfd p{m_listener, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return false;
    CloseClient();
    m_client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    m_buffer.clear();
    return m_client >= 0;
  }

  void SendRaw(const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = send(m_client, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return;
      done += (size_t)n;
    }
  }
  void Send(const char (&code)[5], const std::string& payload = std::string()) {
    SendRaw(EncodeDebugLinkFrame(MakeMessageCode(code), payload.data(), (int)payload.size()));
  }
  // code: four characters.
  void Send(const std::string& code, const std::string& payload) {
    int value = 0;
    for (size_t i = 0; i < 4; ++i) value = (int)(((uint32_t)value << 8) | (uint8_t)(i < code.size() ? code[i] : ' '));
    SendRaw(EncodeDebugLinkFrame(value, payload.data(), (int)payload.size()));
  }

  // The next frame; false when none is complete in time or the player closed.
  bool Receive(std::string& code, std::string& payload, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const int got = TakeDebugLinkFrame(m_buffer, payload);
      if (got != -1) {
        code = CodeText(got);
        return true;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{m_client, POLLIN, 0};
      if (poll(&p, 1, (int)left.count()) <= 0) return false;
      char chunk[65536];
      const ssize_t n = recv(m_client, chunk, sizeof chunk, 0);
      if (n <= 0) return false;
      m_buffer.append(chunk, (size_t)n);
    }
  }
  // The next frame other than "LOGM" (log lines are kept in Logged).
  bool ReceiveNonLog(std::string& code, std::string& payload, int timeoutMs = 5000) {
    while (Receive(code, payload, timeoutMs)) {
      if (code != "LOGM") return true;
      logged += payload + "\n";
    }
    return false;
  }
  // Whether the player closed its side (within the time).
  bool SeesClose(int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{m_client, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      char chunk[65536];
      const ssize_t n = recv(m_client, chunk, sizeof chunk, 0);
      if (n <= 0) return true;
      m_buffer.append(chunk, (size_t)n);
    }
    return false;
  }

  void CloseClient() {
    if (m_client >= 0) close(m_client);
    m_client = -1;
  }
  void CloseListener() {
    if (m_listener >= 0) close(m_listener);
    m_listener = -1;
  }

  static std::string CodeText(int code) {
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) text[(size_t)i] = (char)((code >> (24 - 8 * i)) & 0xFF);
    return text;
  }

  std::string logged;

 private:
  int m_listener = -1;
  int m_client = -1;
  int m_port = 0;
  std::string m_buffer;
};
