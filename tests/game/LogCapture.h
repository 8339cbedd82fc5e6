// Collects what the log writes while it lives (the log's file target is
// pointed at a temporary file and restored afterwards).
#pragma once

#include <cstdio>
#include <string>

#include "base/Log.h"

class TLogCapture {
 public:
  TLogCapture() : mStream(tmpfile()), mTarget{mStream}, mPrevious(SetLogFile(&mTarget)), mLevel(gLogLevel) {
    SetLogLevel(LOG_MAX);
  }
  ~TLogCapture() {
    SetLogFile(mPrevious);
    SetLogLevel(mLevel);
    if (mStream) fclose(mStream);
  }
  TLogCapture(const TLogCapture&) = delete;
  TLogCapture& operator=(const TLogCapture&) = delete;

  std::string Text() const {
    std::string text;
    if (!mStream) return text;
    fflush(mStream);
    long end = ftell(mStream);
    rewind(mStream);
    text.resize((size_t)end);
    size_t got = fread(text.data(), 1, text.size(), mStream);
    text.resize(got);
    fseek(mStream, 0, SEEK_END);
    return text;
  }
  bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

 private:
  FILE* mStream;
  TLogTarget mTarget;
  TLogTarget* mPrevious;
  int mLevel;
};
