// Test helper: the fatal device-error hook replaced for the guard's scope by
// one that records what would have been shown and the exit code, and
// returns, so the test goes on after the back end's report.
#pragma once

#include <string>
#include <vector>

#include "graphicslib/FatalDeviceError.h"

class TFatalDeviceErrorRecorder {
 public:
  struct TReport {
    std::string caption;
    std::string text;
    int exitCode = -1;
  };

  TFatalDeviceErrorRecorder() {
    s_current = this;
    m_previous = InstallFatalDeviceErrorHook({&Show, &Exit});
  }
  ~TFatalDeviceErrorRecorder() {
    InstallFatalDeviceErrorHook(m_previous);
    s_current = nullptr;
  }
  TFatalDeviceErrorRecorder(const TFatalDeviceErrorRecorder&) = delete;
  TFatalDeviceErrorRecorder& operator=(const TFatalDeviceErrorRecorder&) = delete;

  // One per report, in order.
  const std::vector<TReport>& Reports() const { return m_reports; }

 private:
  static void Show(const WString& caption, const WString& text) {
    s_current->m_reports.push_back({WStringToUtf8(caption), WStringToUtf8(text), -1});
  }
  static void Exit(int code) {
    if (s_current->m_reports.empty()) s_current->m_reports.push_back({});
    s_current->m_reports.back().exitCode = code;
  }

  static inline TFatalDeviceErrorRecorder* s_current = nullptr;
  TFatalDeviceErrorHook m_previous;
  std::vector<TReport> m_reports;
};
