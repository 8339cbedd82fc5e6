// The debug link's own TCP client over POSIX sockets: the few operations the
// link needs of a socket layer (connect, a receive that never waits, a send
// that waits a bounded time, close) with short error texts ("closed",
// "timeout", "connection refused", "host not found", else strerror).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

struct sockaddr_storage;

// The resolved addresses of a host ("" resolves nothing); false with
// "host not found" when the system knows none.
bool ResolveHost(const std::string& host, int port, std::vector<sockaddr_storage>& out, std::string& error);
// 127.0.0.0/8, ::1 and ::ffff:127.x.x.x.
bool IsLoopbackAddress(const sockaddr_storage& address);

class TSocketClient {
 public:
  TSocketClient() = default;
  ~TSocketClient() { Close(); }
  TSocketClient(const TSocketClient&) = delete;
  TSocketClient& operator=(const TSocketClient&) = delete;

  // Tries the addresses in turn with a blocking connect; the connected
  // socket is then made non-blocking. False with the error of the last try.
  bool Connect(const std::vector<sockaddr_storage>& addresses, std::string& error);
  bool IsOpen() const { return m_fd >= 0; }
  // What is there, at most size bytes, without waiting: the count, 0 when
  // nothing is there, -1 with the error when the peer closed or failed.
  long Receive(char* buffer, size_t size, std::string& error);
  // The bytes in pieces of at most 8192, waiting for the peer to read; false
  // when the peer fails or reads nothing for stallMs. Never raises SIGPIPE.
  bool SendAll(const char* data, size_t size, int stallMs, std::string& error);
  // Stops both directions: a thread in Receive or SendAll sees an error.
  void Shutdown();
  void Close();
  // Takes the other's socket over, closing its own.
  void TakeFrom(TSocketClient& other) {
    Close();
    m_fd = other.m_fd;
    other.m_fd = -1;
  }

 private:
  int m_fd = -1;
};
