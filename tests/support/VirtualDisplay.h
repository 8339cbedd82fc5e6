// An X server of a test's own: Xvfb, which picks a free display number and
// writes it to a pipe, so that tests running at once never meet; it ends
// with the object, or with the test's process however that ends.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class TVirtualDisplay {
 public:
  // screen: Xvfb's "WIDTHxHEIGHTxDEPTH". display stays empty when Xvfb
  // could not start.
  explicit TVirtualDisplay(const char* screen = "640x480x24") {
    int fds[2];
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[16] = {};
    size_t length = 0;
    while (m_pid > 0 && length < sizeof buffer - 1) {
      const ssize_t n = read(fds[0], buffer + length, 1);
      if (n <= 0 || buffer[length] == '\n') break;
      ++length;
    }
    close(fds[0]);
    if (length > 0) display = ":" + std::string(buffer, length);
  }
  ~TVirtualDisplay() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
  }
  TVirtualDisplay(const TVirtualDisplay&) = delete;
  TVirtualDisplay& operator=(const TVirtualDisplay&) = delete;

  int Pid() const { return m_pid; }
  std::string display;

 private:
  pid_t m_pid = -1;
};
