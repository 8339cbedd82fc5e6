// The debug link's connection, receive pump and sends.
#include "devtools/link/EditorLink.h"

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Log.h"
#include "devtools/link/LinkMessages.h"

namespace {

constexpr size_t kHeadSize = 8;
constexpr int kReadsPerPump = 128;  // 1 MiB at most per pump

bool ReadProcFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  text = all.str();
  return true;
}

bool IsFileAnswer(int code) {
  return code == MakeMessageCode("OPEN") || code == MakeMessageCode("READ") || code == MakeMessageCode("EXIS");
}

}  // namespace

int DebugLinkPort() {
  const char* text = std::getenv("CORVANTINE_DEBUG_PORT");
  if (!text || !*text) return kDebugLinkPort;
  const long port = std::strtol(text, nullptr, 10);
  return port > 0 && port < 65536 ? (int)port : kDebugLinkPort;
}

long ListenerUid(const std::string& procNetText, int port) {
  std::istringstream lines(procNetText);
  std::string line;
  std::getline(lines, line);  // the column heads
  long uid = -1;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state, queues, timer, retransmits;
    long owner = -1;
    if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> owner)) continue;
    if (state != "0A") continue;
    const size_t colon = local.rfind(':');
    if (colon == std::string::npos) continue;
    if (std::strtol(local.c_str() + colon + 1, nullptr, 16) != port) continue;
    if (uid == -1) {
      uid = owner;
    } else if (uid != owner) {
      return -2;
    }
  }
  return uid;
}

TSocketDebugLink::TSocketDebugLink() : m_exit(EndProcessForEditor), m_procReader(ReadProcFile), m_uid(getuid()) {
  const char* remote = std::getenv("CORVANTINE_DEBUG_ALLOW_REMOTE");
  m_allowRemote = remote && std::string(remote) == "1";
}

TSocketDebugLink::~TSocketDebugLink() = default;

bool TSocketDebugLink::ListenerIsOurs(int port) {
  long uid = -1;
  bool readable = false;
  for (const char* path : {"/proc/net/tcp", "/proc/net/tcp6"}) {
    std::string text;
    if (!m_procReader(path, text)) continue;
    readable = true;
    const long owner = ListenerUid(text, port);
    if (owner == -1) continue;
    if (owner == -2 || (uid != -1 && uid != owner)) return false;
    uid = owner;
  }
  // No listener at all: the connect is refused like any other.
  return readable && (uid == -1 || uid == (long)m_uid);
}

TConnectResult TSocketDebugLink::Connect(const std::string& host, int port) {
  m_host = host;
  m_port = port;
  std::vector<sockaddr_storage> addresses;
  std::string error;
  if (!ResolveHost(host, port, addresses, error)) {
    if (LogEnabled(LOG_INFO)) LogWithUtf8Arg(LOG_INFO, u"%s", error.c_str());
    return TConnectResult::Failed;
  }
  bool loopback = true;
  for (const sockaddr_storage& address : addresses) loopback = loopback && IsLoopbackAddress(address);
  if (!loopback && !m_allowRemote) {
    if (LogEnabled(LOG_WARNING)) {
      LogWithUtf8Arg(LOG_WARNING, u"Debug link: '%s' is no loopback address; running without the editor.",
                     host.c_str());
    }
    return TConnectResult::Refused;
  }
  if (loopback && !ListenerIsOurs(port)) {
    LOG_INF(u"Debug link: the listener on port %d is not this user's; not connecting.", port);
    return TConnectResult::Failed;
  }
  TSocketClient fresh;
  const bool connected = fresh.Connect(addresses, error);
  {
    std::lock_guard<std::mutex> receive(m_receiveMutex);
    std::lock_guard<std::recursive_mutex> send(m_sendMutex);
    m_connected.store(false, std::memory_order_release);
    m_socket.Close();
    ++m_generation;
    m_receiveBuffer.clear();
    if (connected) {
      m_socket.TakeFrom(fresh);
      m_connected.store(true, std::memory_order_release);
    }
  }
  if (!connected) {
    if (LogEnabled(LOG_INFO)) LogWithUtf8Arg(LOG_INFO, u"%s", error.c_str());
    return TConnectResult::Failed;
  }
  if (LogEnabled(LOG_WARNING)) {
    LogWithUtf8Arg(LOG_WARNING, u"Debug link connected to %s; the editor can run code in this game.", host.c_str());
  }
  return TConnectResult::Connected;
}

bool TSocketDebugLink::ConnectLoop(const std::string& host, int port, int retryMs) {
  if (host.empty()) {
    LOG_WARN(u"Debug link: the option 'debugger' names no host; running without the editor.");
    return false;
  }
  for (;;) {
    switch (Connect(host, port)) {
      case TConnectResult::Connected: return true;
      case TConnectResult::Refused: return false;
      case TConnectResult::Failed: break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(retryMs));
  }
}

void TSocketDebugLink::SendMessage(int code, const void* payload, int length) {
  if (!IsConnected()) return;
  const bool sent = SendBuffer(code, payload, length > 0 && payload ? (uint64_t)length : 0);
  // The log's own lines are not reported: the log is sending them.
  if (!sent && code != MakeMessageCode("LOGM")) LOG_ERR(u"Debug link: a message could not be sent");
}

bool TSocketDebugLink::SendBuffer(int code, const void* data, uint64_t length) {
  if (!IsConnected() || length > 0xFFFFFFFFull) return false;
  if (!data) length = 0;
  uint8_t head[kHeadSize];
  StoreBE32(head, (uint32_t)code);
  StoreLE32(head + 4, (uint32_t)length);
  std::string error;
  std::lock_guard<std::recursive_mutex> send(m_sendMutex);
  if (!m_connected.load(std::memory_order_acquire)) return false;
  if (m_socket.SendAll((const char*)head, kHeadSize, m_stallMs, error) &&
      m_socket.SendAll((const char*)data, (size_t)length, m_stallMs, error)) {
    return true;
  }
  // A cut message leaves the stream unreadable, and a peer that reads
  // nothing would hold every sender: the link breaks, and the next receive
  // reconnects or ends the process.
  m_socket.Shutdown();
  return false;
}

void TSocketDebugLink::Pump() {
  if (!IsConnected()) return;
  std::string error;
  bool lost = false;
  uint64_t generation = 0;
  {
    std::lock_guard<std::mutex> receive(m_receiveMutex);
    if (!m_connected.load(std::memory_order_acquire)) return;
    generation = m_generation;
    char buffer[8192];
    for (int i = 0; i < kReadsPerPump; ++i) {
      const long n = m_socket.Receive(buffer, sizeof buffer, error);
      if (n < 0) {
        lost = true;
        break;
      }
      if (n == 0) break;
      m_receiveBuffer.append(buffer, (size_t)n);
    }
    while (m_receiveBuffer.size() >= kHeadSize) {
      if (LoadLE32((const uint8_t*)m_receiveBuffer.data() + 4) > kMaxDebugLinkMessage) {
        error = "message too long";
        lost = true;
        break;
      }
      std::string payload;
      const int code = TakeDebugLinkFrame(m_receiveBuffer, payload);
      if (code == -1) break;
      (IsFileAnswer(code) ? m_fileAnswers : m_messages).emplace_back(code, std::move(payload));
    }
  }
  if (lost) HandleLost(generation, error);
}

void TSocketDebugLink::HandleLost(uint64_t generation, const std::string& error) {
  std::lock_guard<std::mutex> reconnect(m_reconnectMutex);
  {
    std::lock_guard<std::mutex> receive(m_receiveMutex);
    if (generation != m_generation) return;  // another thread reconnected already
    m_socket.Shutdown();  // a sender blocked on the old connection gives up
    m_connected.store(false, std::memory_order_release);
  }
  if (Connect(m_host, m_port) == TConnectResult::Connected) return;
  if (LogEnabled(LOG_INFO)) LogWithUtf8Arg(LOG_INFO, u"%s", error.c_str());
  m_exit(0);
}

int TSocketDebugLink::TakeQueued(std::deque<TMessage>& queue, std::string& out) {
  Pump();
  std::lock_guard<std::mutex> receive(m_receiveMutex);
  if (queue.empty()) return -1;
  const int code = queue.front().first;
  out.swap(queue.front().second);
  queue.pop_front();
  return code;
}

int TSocketDebugLink::ReceiveMessage(std::string& out) { return TakeQueued(m_messages, out); }

int TSocketDebugLink::ReceiveFileAnswer(std::string& out) { return TakeQueued(m_fileAnswers, out); }

TSocketDebugLink& GetEditorLink() {
  static TSocketDebugLink* link = new TSocketDebugLink();
  return *link;
}
