// The named system mutex by which the program entry refuses a second running
// copy. A lock file held with flock stands in for the Windows named mutex
// (see base/platform/SingleInstance.h); the name is the same text.
//
// Use: construct with the name; when AlreadyExists is true another process
// (or another holder in this one) has it, so end. Otherwise keep the object
// for the life of the process and Close it at the end.
#pragma once

#include <cstdint>

#include "base/WString.h"

class TSingleInstanceMutex {
 public:
  // The code m_lastError holds when another holder has the name.
  static constexpr uint32_t kErrorAlreadyExists = 183;

  explicit TSingleInstanceMutex(const WString& name);
  ~TSingleInstanceMutex();
  TSingleInstanceMutex(const TSingleInstanceMutex&) = delete;
  TSingleInstanceMutex& operator=(const TSingleInstanceMutex&) = delete;

  // Another holder took the name first. A lock file that cannot be opened at
  // all is logged and does not count as taken, so the program still starts.
  bool AlreadyExists() const { return m_lastError == kErrorAlreadyExists; }
  // Releases the lock; safe to call more than once.
  void Close();

  bool IsOpen() const { return m_handle >= 0; }
  uint32_t GetLastError() const { return m_lastError; }

 private:
  int m_handle = -1;         // lock-file descriptor; kept also when the name was taken
  uint32_t m_lastError = 0;  // 0, kErrorAlreadyExists, or the errno of a failed open
};
