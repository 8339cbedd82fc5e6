// POSIX sockets for the debug link.
#include "devtools/link/SocketClient.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Resolves host names and drives one TCP descriptor that, once connected, blocks only for the
// bounded wait in SendAll. The list from ResolveHost goes to Connect, which keeps the first
// address that accepts; Receive and SendAll then work on m_fd, where -1 means closed. A failed
// transfer leaves its text in the caller's error string but keeps the descriptor, so the owner
// still has to close it.
constexpr size_t kPieceSize = 8192;

// A broken pipe and a reset get the same text as an orderly end, so callers see one "closed" for a
// peer that went away.
std::string ErrorText(int error) {
  switch (error) {
    case ECONNREFUSED: return "connection refused";
    case ETIMEDOUT: return "timeout";
    case EPIPE:
    case ECONNRESET: return "closed";
    default: return std::strerror(error);
  }
}

}  // namespace

bool ResolveHost(const std::string& host, int port, std::vector<sockaddr_storage>& out, std::string& error) {
  out.clear();
  if (host.empty()) {
    error = "host not found";
    return false;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || !list) {
    error = "host not found";
    return false;
  }
  for (addrinfo* a = list; a; a = a->ai_next) {
    if (a->ai_addrlen > sizeof(sockaddr_storage)) continue;
    sockaddr_storage address{};
    // Copied by value, because the resolver's list is freed below.
    std::memcpy(&address, a->ai_addr, a->ai_addrlen);
    out.push_back(address);
  }
  freeaddrinfo(list);
  if (out.empty()) error = "host not found";
  return !out.empty();
}

bool IsLoopbackAddress(const sockaddr_storage& address) {
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    return (ntohl(in.sin_addr.s_addr) >> 24) == 127;
  }
  if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (IN6_IS_ADDR_LOOPBACK(&in6.sin6_addr)) return true;
    // A mapped address carries its IPv4 part in bytes 12 to 15, so byte 12 is the first octet.
    if (IN6_IS_ADDR_V4MAPPED(&in6.sin6_addr)) return in6.sin6_addr.s6_addr[12] == 127;
  }
  return false;
}

bool TSocketClient::Connect(const std::vector<sockaddr_storage>& addresses, std::string& error) {
  Close();
  // This text stands when the address list is empty; otherwise each failed try replaces it.
  error = "host not found";
  for (const sockaddr_storage& address : addresses) {
    const int fd = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      error = ErrorText(errno);
      continue;
    }
    const socklen_t length = address.ss_family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    int result;
    do {
      result = connect(fd, reinterpret_cast<const sockaddr*>(&address), length);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
      const int flags = fcntl(fd, F_GETFL, 0);
      fcntl(fd, F_SETFL, flags | O_NONBLOCK);
      m_fd = fd;
      return true;
    }
    error = ErrorText(errno);
    close(fd);
  }
  return false;
}

long TSocketClient::Receive(char* buffer, size_t size, std::string& error) {
  if (m_fd < 0) {
    error = "closed";
    return -1;
  }
  for (;;) {
    // One call returns at most 8192 bytes even for a larger buffer, so more may be waiting. The
    // size must be above zero, since recv returns 0 for an empty buffer and 0 is read as a closed
    // peer below.
    const ssize_t n = recv(m_fd, buffer, std::min(size, kPieceSize), MSG_DONTWAIT);
    if (n > 0) return (long)n;
    if (n == 0) {
      error = "closed";
      return -1;
    }
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
    error = ErrorText(errno);
    return -1;
  }
}

bool TSocketClient::SendAll(const char* data, size_t size, int stallMs, std::string& error) {
  if (m_fd < 0) {
    error = "closed";
    return false;
  }
  while (size > 0) {
    // The kernel may take less than a piece, so the loop advances by n. If it takes each piece
    // whole, 20000 bytes go out as 8192, 8192 and 3616.
    const ssize_t n = send(m_fd, data, std::min(size, kPieceSize), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data += n;
      size -= (size_t)n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      error = ErrorText(errno);
      return false;
    }
    // The peer reads nothing: wait until it does, for stallMs at most.
    pollfd p{m_fd, POLLOUT, 0};
    int ready;
    do {
      // The limit starts again with each wait: it bounds a silent peer, not the whole transfer,
      // which may take much longer than stallMs.
      ready = poll(&p, 1, stallMs);
    } while (ready < 0 && errno == EINTR);
    if (ready == 0) {
      error = "timeout";
      return false;
    }
    if (ready < 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL))) {
      error = "closed";
      return false;
    }
  }
  return true;
}

void TSocketClient::Shutdown() {
  // The descriptor stays allocated until Close, so its number cannot be reused while another
  // thread is still in a call on it.
  if (m_fd >= 0) shutdown(m_fd, SHUT_RDWR);
}

void TSocketClient::Close() {
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
}
