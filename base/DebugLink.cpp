// The process-wide debug-link slot, the frame format and the in-memory link.
#include "base/DebugLink.h"

#include <atomic>
#include <cstring>

#include "base/ByteOrder.h"

namespace {

// The slot holds a bare pointer and nothing here deletes the link, so whoever installs one has to
// keep it alive while other threads may still use it.
std::atomic<TDebugLink*> g_debugLink{nullptr};

constexpr size_t kFrameHeadSize = 8;

}  // namespace

TDebugLink* GetDebugLink() { return g_debugLink.load(std::memory_order_acquire); }

// The release store pairs with the acquire load in GetDebugLink: a thread that sees the new
// pointer also sees the link fully constructed.
void SetDebugLink(TDebugLink* link) { g_debugLink.store(link, std::memory_order_release); }

bool DebugLinkConnected() {
  // Loaded once, so the null test and the call use the same link even if another thread replaces
  // the slot in between.
  TDebugLink* link = GetDebugLink();
  return link && link->IsConnected();
}

std::string EncodeDebugLinkFrame(int code, const void* payload, int length) {
  // A null payload or a negative length gives a frame with no payload; otherwise a length of -1
  // would become 4294967295 in the cast below.
  if (!payload || length < 0) length = 0;
  const uint32_t c = (uint32_t)code;
  const uint32_t n = (uint32_t)length;
  // The code goes out first character first (big-endian), the length little-endian.
  uint8_t head[kFrameHeadSize];
  StoreBE32(head, c);
  StoreLE32(head + 4, n);
  std::string frame;
  frame.reserve(kFrameHeadSize + n);
  frame.append((const char*)head, kFrameHeadSize);
  frame.append((const char*)payload, n);
  return frame;
}

int TakeDebugLinkFrame(std::string& receiveBuffer, std::string& out) {
  // On -1 the buffer keeps its bytes, so a frame that arrives in pieces completes with a later
  // Feed.
  if (receiveBuffer.size() < kFrameHeadSize) return -1;
  const uint8_t* head = (const uint8_t*)receiveBuffer.data();
  const uint32_t code = LoadBE32(head);
  const uint32_t length = LoadLE32(head + 4);
  // Compared without adding, so a length near 2^32 cannot wrap around.
  if (receiveBuffer.size() - kFrameHeadSize < length) return -1;
  out.assign(receiveBuffer, kFrameHeadSize, length);
  // Removes exactly one frame: a 3-byte payload takes 11 bytes off the front, and the next frame
  // then starts at 0.
  receiveBuffer.erase(0, kFrameHeadSize + length);
  return (int)code;
}

bool TMemoryDebugLink::IsConnected() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_connected;
}

void TMemoryDebugLink::SendMessage(int code, const void* payload, int length) {
  TResponder responder;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_connected) return;
    m_sent += EncodeDebugLinkFrame(code, payload, length);
    // Copied so that it can run after the lock is released; m_mutex is not recursive, and a
    // responder that calls Feed under it would deadlock.
    responder = m_responder;
  }
  if (responder) {
    const std::string bytes = (payload && length > 0) ? std::string((const char*)payload, (size_t)length) : "";
    responder(*this, code, bytes);
  }
}

int TMemoryDebugLink::ReceiveMessage(std::string& out) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return TakeDebugLinkFrame(m_received, out);
}

void TMemoryDebugLink::SetConnected(bool connected) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_connected = connected;
}

void TMemoryDebugLink::SetResponder(TResponder responder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_responder = std::move(responder);
}

void TMemoryDebugLink::Feed(const std::string& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_received += bytes;
}

void TMemoryDebugLink::FeedMessage(int code, const std::string& payload) {
  Feed(EncodeDebugLinkFrame(code, payload.data(), (int)payload.size()));
}

std::string TMemoryDebugLink::Sent() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_sent;
}

std::string TMemoryDebugLink::TakeSent() {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string bytes;
  // Reading and emptying happen under one lock, so a frame sent by another thread lands either in
  // this result or in the next.
  bytes.swap(m_sent);
  return bytes;
}
