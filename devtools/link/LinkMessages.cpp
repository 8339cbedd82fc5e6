// Sending, receiving, payload fields and the editor's process end.
#include "devtools/link/LinkMessages.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

std::mutex g_exitMutex;
std::function<void(int)> g_exit;

}  // namespace

void SendToEditor(int code, const std::string& payload) {
  TDebugLink* link = GetDebugLink();
  if (link && link->IsConnected()) link->SendMessage(code, payload.data(), (int)payload.size());
}

int ReceiveFromEditor(std::string& payload) {
  TDebugLink* link = GetDebugLink();
  if (!link) return -1;
  return link->ReceiveMessage(payload);
}

std::vector<std::string> SplitLinkFields(const std::string& payload) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (start < payload.size()) {
    const size_t end = payload.find(';', start);
    if (end == std::string::npos) {
      fields.push_back(payload.substr(start));
      break;
    }
    fields.push_back(payload.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

int LinkFieldInt(const std::string& field) {
  const long long value = std::strtoll(field.c_str(), nullptr, 10);
  if (value > 2147483647LL) return 2147483647;
  if (value < -2147483647LL - 1) return -2147483647 - 1;
  return (int)value;
}

void EndProcessForEditor(int code) {
  std::function<void(int)> exit;
  {
    std::lock_guard<std::mutex> lock(g_exitMutex);
    exit = g_exit;
  }
  if (exit) {
    exit(code);
    return;
  }
  std::fflush(nullptr);
  std::_Exit(code);
}

void SetEditorExit(std::function<void(int)> exit) {
  std::lock_guard<std::mutex> lock(g_exitMutex);
  g_exit = std::move(exit);
}
