// Collects the log lines written while it lives (through the log file cell),
// for tests that check a message's exact text.
#pragma once

#include <cstdio>
#include <string>

#include "base/Log.h"

class TLogCapture {
 public:
  TLogCapture() {
    mTarget.stream = std::tmpfile();
    mPrevious = SetLogFile(&mTarget);
    mPreviousLevel = gLogLevel;
    gLogLevel = LOG_MAX;
  }
  ~TLogCapture() {
    SetLogFile(mPrevious);
    gLogLevel = mPreviousLevel;
    if (mTarget.stream) std::fclose(mTarget.stream);
  }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  // Everything written so far.
  std::string Text() const {
    std::string text;
    if (!mTarget.stream) return text;
    std::fflush(mTarget.stream);
    const long end = std::ftell(mTarget.stream);
    std::rewind(mTarget.stream);
    text.resize(static_cast<size_t>(end));
    if (end > 0) text.resize(std::fread(text.data(), 1, text.size(), mTarget.stream));
    std::fseek(mTarget.stream, 0, SEEK_END);
    return text;
  }
  bool Contains(const std::string& message) const { return Text().find(message) != std::string::npos; }

 private:
  TLogTarget mTarget;
  TLogTarget* mPrevious = nullptr;
  int mPreviousLevel = LOG_MAX;
};
