// A program the process benchmarks start and watch (DemoStartupBench,
// FramePacingBench): spawned with a sandbox's environment and working
// folder and its standard output on a pipe, the text it prints waited for
// with the time since just before the spawn, its processor time (user and
// system, all its threads) read from /proc, and at the end asked to quit
// (SIGTERM) and waited for, with all it printed kept.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PlayerProcess.h"

namespace corv_bench {

class TChildProcess {
 public:
  using TSteady = std::chrono::steady_clock;

  TChildProcess(const TPlayerSandbox& sandbox, const std::string& program, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv = {}) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argvPointers;
    for (std::string& a : argv) argvPointers.push_back(a.data());
    argvPointers.push_back(nullptr);
    std::vector<std::string> env = sandbox.Environment(extraEnv);
    std::vector<char*> envPointers;
    for (std::string& e : env) envPointers.push_back(e.data());
    envPointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    // The working folder: the sandbox's, as a program started by hand there.
    const std::string work = sandbox.WorkDir();
    posix_spawn_file_actions_addchdir_np(&actions, work.c_str());
    m_start = TSteady::now();
    const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argvPointers.data(), envPointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
      m_pid = -1;
      close(pipeEnds[0]);
      return;
    }
    m_out = pipeEnds[0];
  }
  ~TChildProcess() { Stop(); }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return m_pid > 0; }

  // Milliseconds from the spawn until the output holds text (read from
  // where the last wait found its text); -1 when the program ended or
  // timeoutMs passed first.
  double WaitForText(const char* text, int timeoutMs) {
    const TSteady::time_point until = TSteady::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const size_t at = m_text.find(text, m_searchFrom);
      if (at != std::string::npos) {
        m_searchFrom = at + 1;
        return std::chrono::duration<double, std::milli>(m_arrived - m_start).count();
      }
      const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TSteady::now()).count();
      if (m_out < 0 || left <= 0 || !ReadSome(static_cast<int>(left))) return -1;
    }
  }
  // Reads what arrived during ms milliseconds.
  void Drain(int ms) {
    const TSteady::time_point until = TSteady::now() + std::chrono::milliseconds(ms);
    for (;;) {
      const int64_t left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TSteady::now()).count();
      if (m_out < 0 || left <= 0 || !ReadSome(static_cast<int>(left))) return;
    }
  }

  // Processor time the process has used so far (user and system, all its
  // threads) in milliseconds; -1 when /proc does not tell.
  double CpuMs() const {
    if (!Started()) return -1;
    const std::string path = "/proc/" + std::to_string(m_pid) + "/stat";
    FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr) return -1;
    char line[1024] = {};
    const size_t n = std::fread(line, 1, sizeof(line) - 1, file);
    std::fclose(file);
    line[n] = '\0';
    // The fields after the command's closing parenthesis: state is field 3,
    // utime 14 and stime 15.
    const char* p = std::strrchr(line, ')');
    if (p == nullptr) return -1;
    unsigned long long utime = 0;
    unsigned long long stime = 0;
    if (std::sscanf(p + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2) return -1;
    return static_cast<double>(utime + stime) * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // Asks the program to quit, reads what it prints until it ends and waits
  // for it; everything it printed.
  const std::string& Stop() {
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      while (m_out >= 0 && ReadSome(kStopTimeoutMs)) {
      }
      int status = 0;
      waitpid(m_pid, &status, 0);
      m_pid = -1;
    }
    if (m_out >= 0) close(m_out);
    m_out = -1;
    return m_text;
  }
  const std::string& Text() const { return m_text; }

 private:
  static constexpr int kStopTimeoutMs = 30000;

  // False at the end of the output or when nothing came within ms.
  bool ReadSome(int ms) {
    pollfd readable{m_out, POLLIN, 0};
    if (poll(&readable, 1, ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(m_out, buffer, sizeof(buffer));
    if (n <= 0) {
      close(m_out);
      m_out = -1;
      return false;
    }
    m_arrived = TSteady::now();
    m_text.append(buffer, static_cast<size_t>(n));
    return true;
  }

  pid_t m_pid = -1;
  int m_out = -1;
  std::string m_text;
  size_t m_searchFrom = 0;
  TSteady::time_point m_start;
  TSteady::time_point m_arrived;
};

}  // namespace corv_bench
