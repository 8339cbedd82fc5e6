// What the base layer needs of the editor link: whether an editor is
// connected, sending one framed message and taking one complete message.
// The real link (sockets, reconnects) lives with the developer tools and
// installs itself with SetDebugLink; until then no editor is connected.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

// Four-character message codes, first character in the high byte ("LOGM").
constexpr int MakeMessageCode(const char (&c)[5]) {
  return (int)(((uint32_t)(uint8_t)c[0] << 24) | ((uint32_t)(uint8_t)c[1] << 16) |
               ((uint32_t)(uint8_t)c[2] << 8) | (uint32_t)(uint8_t)c[3]);
}

class TDebugLink {
 public:
  virtual ~TDebugLink() = default;
  virtual bool IsConnected() const = 0;
  // Frame: the code as four bytes, first character first; the payload length
  // as a 32-bit little-endian number; the payload. Nothing when not connected.
  virtual void SendMessage(int code, const void* payload, int length) = 0;
  // Code of the next complete message for the engine's receivers (payload
  // into out, emptied when the payload is empty), or -1 when none is
  // complete yet.
  virtual int ReceiveMessage(std::string& out) = 0;
  // The same for the answers of the file layer's requests ("OPEN", "READ",
  // "EXIS"); a link that keeps one stream of messages gives them all here.
  // A waiting request takes these only, so the editor's other messages stay
  // queued for the receivers.
  virtual int ReceiveFileAnswer(std::string& out) { return ReceiveMessage(out); }
};

// The process-wide link; null while none is installed.
TDebugLink* GetDebugLink();
void SetDebugLink(TDebugLink* link);
bool DebugLinkConnected();
// Encodes one framed message into bytes (shared by the link and its tests).
std::string EncodeDebugLinkFrame(int code, const void* payload, int length);
// Takes the first complete frame off the front of a receive buffer: its
// payload into out (emptied when the payload is empty) and its code as
// the result; -1 while the buffer holds no complete frame.
int TakeDebugLinkFrame(std::string& receiveBuffer, std::string& out);

// A link held in memory: what is sent is kept as frame bytes, what the editor
// would send is fed in. It is the null link of tests and tools; a responder
// lets it answer requests as an editor would.
class TMemoryDebugLink : public TDebugLink {
 public:
  // Called after each message sent while connected, outside the link's lock,
  // so it may Feed an answer.
  using TResponder = std::function<void(TMemoryDebugLink& link, int code, const std::string& payload)>;

  bool IsConnected() const override;
  void SendMessage(int code, const void* payload, int length) override;
  int ReceiveMessage(std::string& out) override;

  void SetConnected(bool connected);
  void SetResponder(TResponder responder);
  // Appends raw bytes to the receive side (whole frames, or parts of them).
  void Feed(const std::string& bytes);
  void FeedMessage(int code, const std::string& payload);
  // Every byte sent so far, frames back to back; TakeSent empties it.
  std::string Sent() const;
  std::string TakeSent();

 private:
  mutable std::mutex m_mutex;
  bool m_connected = true;
  std::string m_sent;
  std::string m_received;
  TResponder m_responder;
};
