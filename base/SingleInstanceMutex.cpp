// TSingleInstanceMutex over the platform's lock file: taking the name,
// reporting a second holder, and releasing it.
#include "base/SingleInstanceMutex.h"

#include <cstring>

#include "base/Log.h"
#include "base/platform/SingleInstance.h"

TSingleInstanceMutex::TSingleInstanceMutex(const WString& name) {
  const std::string path = platform::SingleInstanceLockPath(WStringToUtf8(name));
  int error = 0;
  switch (platform::AcquireLockFile(path, m_handle, error)) {
    case platform::TLockResult::Acquired:
      m_lastError = 0;
      break;
    // The handle is left as AcquireLockFile set it, so AlreadyExists, not IsOpen, tells whether
    // the name was free.
    case platform::TLockResult::HeldElsewhere:
      m_lastError = kErrorAlreadyExists;
      break;
    case platform::TLockResult::Failed:
      // Linux and macOS errno values all lie below 183, so a failed open cannot be mistaken for
      // kErrorAlreadyExists.
      m_lastError = (uint32_t)error;
      LOG_WARN(u"Could not take the single-instance lock '%s': %s", Utf8StdStringToWString(path),
               Utf8StdStringToWString(strerror(error)));
      break;
  }
}

TSingleInstanceMutex::~TSingleInstanceMutex() { Close(); }

void TSingleInstanceMutex::Close() {
  platform::ReleaseLockFile(m_handle);
  // Makes IsOpen false, so the destructor's Close after an explicit one passes -1, not an old
  // descriptor number. m_lastError stays.
  m_handle = -1;
}
