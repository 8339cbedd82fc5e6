// Test helper: points the log's file target at a temporary file while it
// lives, so a test can check the exact text of what was logged. The previous
// target and level come back when it ends. The warnings given once per key
// are forgotten, so the test sees them whatever ran before it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/Log.h"

class TLogCapture {
 public:
  // Logs at `level` while alive (everything by default).
  explicit TLogCapture(int level = LOG_MAX) : m_previousLevel(gLogLevel) {
    m_target.stream = std::tmpfile();
    m_previous = SetLogFile(&m_target);
    SetLogLevel(level);
    ForgetLoggedKeys();
  }
  ~TLogCapture() {
    SetLogFile(m_previous);
    SetLogLevel(m_previousLevel);
    if (m_target.stream) std::fclose(m_target.stream);
  }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  // Everything written so far.
  std::string Text() const {
    std::string text;
    if (!m_target.stream) return text;
    std::fflush(m_target.stream);
    std::rewind(m_target.stream);
    char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, m_target.stream)) > 0;) text.append(chunk, n);
    std::fseek(m_target.stream, 0, SEEK_END);
    return text;
  }
  // The whole lines written so far, without their line ends.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const std::string text = Text();
    for (size_t start = 0, nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) {
      lines.push_back(text.substr(start, nl - start));
    }
    return lines;
  }
  bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }
  // How often `part` occurs (occurrences do not overlap).
  int Count(const std::string& part) const {
    const std::string text = Text();
    const size_t step = part.empty() ? 1 : part.size();
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + step)) ++count;
    return count;
  }

 private:
  TLogTarget m_target;
  TLogTarget* m_previous = nullptr;
  int m_previousLevel;
};
