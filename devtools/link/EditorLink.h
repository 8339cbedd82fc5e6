// The debug link to the editor: one TCP connection from the player to the
// editor on the loopback interface. Messages are framed as everywhere on the
// link (base/DebugLink.h). One receive pump takes whole messages off the
// socket in arrival order and queues them: the answers of file requests
// ("OPEN", "READ", "EXIS") for the file layer, every other message for the
// engine's receivers (the start-up loop, the per-frame update, the paused
// Lua debugger), who handle them holding no lock. Sends come from any
// thread, each message whole under the send lock. Lock order: the file
// layer's exchange lock, the receive lock, gLogMutex, gDebugLinkMutex, the
// send lock; nothing logs or sends under the receive or the send lock.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

#include "base/DebugLink.h"
#include "devtools/link/SocketClient.h"

// The editor's port, unless the environment's CORVANTINE_DEBUG_PORT names
// another (tests only).
constexpr int kDebugLinkPort = 40001;
int DebugLinkPort();

// A message longer than this closes the link: no editor sends one, and a
// wrong length would otherwise have the player buffer gigabytes.
constexpr uint32_t kMaxDebugLinkMessage = 256u << 20;
// A send that the editor does not read for this long breaks the link.
constexpr int kDefaultSendStallMs = 30000;

// The uid of the listener on the port in /proc/net/tcp or tcp6 text: every
// LISTEN entry (state 0A) whose local port is port; -1 when none, -2 when
// entries of different uids listen there.
long ListenerUid(const std::string& procNetText, int port);

enum class TConnectResult {
  Connected,
  Failed,   // try again later
  Refused,  // never: the host is no loopback address
};

class TSocketDebugLink final : public TDebugLink {
 public:
  using TExitFunction = std::function<void(int code)>;
  // Reads a /proc file whole; false when it cannot.
  using TProcReader = std::function<bool(const std::string& path, std::string& text)>;

  TSocketDebugLink();
  ~TSocketDebugLink() override;
  TSocketDebugLink(const TSocketDebugLink&) = delete;
  TSocketDebugLink& operator=(const TSocketDebugLink&) = delete;

  // One attempt: the host must resolve to loopback addresses (unless remote
  // hosts are allowed) and a listener on a loopback port must be this
  // user's (an unreadable /proc/net counts as a stranger's); failures
  // are logged at info level.
  TConnectResult Connect(const std::string& host, int port);
  // Attempts every retryMs until connected; false (with a warning) for an
  // empty host or a host that is no loopback address.
  bool ConnectLoop(const std::string& host, int port, int retryMs = 200);

  bool IsConnected() const override { return m_connected.load(std::memory_order_acquire); }
  void SendMessage(int code, const void* payload, int length) override;
  void SendMessage(int code, const std::string& payload) { SendMessage(code, payload.data(), (int)payload.size()); }
  void SendCode(int code) { SendMessage(code, nullptr, 0); }
  // False when not connected, when the payload is longer than the length
  // field can tell (4 GiB - 1) or when the send failed (which breaks the link).
  bool SendBuffer(int code, const void* data, uint64_t length);
  int ReceiveMessage(std::string& out) override;
  int ReceiveFileAnswer(std::string& out) override;
  // Reads what arrived and queues whole messages. A closed or failed
  // connection, or a message over the limit, is reconnected once; when that
  // fails the process ends (the exit function).
  void Pump();

  const std::string& Host() const { return m_host; }
  int Port() const { return m_port; }

  // Tests and the environment: the exit (default: EndProcessForEditor), the /proc reader, this user's uid, the send stall limit and
  // whether hosts other than loopback may be dialled.
  void SetExitFunction(TExitFunction exit) { m_exit = std::move(exit); }
  void SetProcReader(TProcReader reader) { m_procReader = std::move(reader); }
  void SetUid(uid_t uid) { m_uid = uid; }
  void SetSendStallLimit(int ms) { m_stallMs = ms; }
  void SetAllowRemote(bool allow) { m_allowRemote = allow; }

 private:
  using TMessage = std::pair<int, std::string>;
  bool ListenerIsOurs(int port);
  int TakeQueued(std::deque<TMessage>& queue, std::string& out);
  void HandleLost(uint64_t generation, const std::string& error);

  std::mutex m_receiveMutex;
  std::recursive_mutex m_sendMutex;
  std::mutex m_reconnectMutex;
  TSocketClient m_socket;
  std::atomic<bool> m_connected{false};
  uint64_t m_generation = 0;  // under the receive lock: one per connection
  std::string m_receiveBuffer;
  std::deque<TMessage> m_fileAnswers;
  std::deque<TMessage> m_messages;
  std::string m_host;
  int m_port = kDebugLinkPort;
  TExitFunction m_exit;
  TProcReader m_procReader;
  uid_t m_uid;
  int m_stallMs = kDefaultSendStallMs;
  bool m_allowRemote = false;
};

// The process's one link (made on first use, never destroyed: threads may
// log through it until the process ends).
TSocketDebugLink& GetEditorLink();
