// Test helper: collects the log file's lines while it lives.
#pragma once

#include <cstdio>
#include <string>

#include "base/Log.h"

// Collects the log file's lines for the duration of a test.
class LogCapture {
 public:
  explicit LogCapture(int level) : mSavedLevel(gLogLevel) {
    mTarget.stream = std::tmpfile();
    mPrevious = SetLogFile(&mTarget);
    gLogLevel = level;
  }
  ~LogCapture() {
    SetLogFile(mPrevious);
    gLogLevel = mSavedLevel;
    if (mTarget.stream) std::fclose(mTarget.stream);
  }
  std::string Text() {
    std::fflush(mTarget.stream);
    std::rewind(mTarget.stream);
    std::string text;
    char chunk[512];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, mTarget.stream)) > 0) text.append(chunk, n);
    return text;
  }
  int Count(const char* needle) {
    std::string text = Text();
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++count;
    return count;
  }

 private:
  TLogTarget mTarget;
  TLogTarget* mPrevious = nullptr;
  int mSavedLevel;
};
