// Programs started with posix_spawnp and argument vectors (never a shell):
// detached, or waited for with their output captured.
#include "base/platform/Spawn.h"

#include <SDL_thread.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "base/platform/NativeFile.h"

// Both ways of starting a program share their preparation: SetUpAttributes resets the child's
// signal state, MakeArgv lends the argument strings to posix_spawnp, and file actions close the
// descriptors from 3 up. Then they part: SpawnDetached hands the pid to ReapChild on a thread of
// its own, while SpawnAndCapture reads the child's standard output to its end and waits itself.
// ProgramOnPath tells a caller beforehand whether a program can be found, and SplitCommandLine is
// pure text work that touches no process.
extern char** environ;

namespace {

// The pointers borrow the strings of argv, so that vector has to stay alive and unchanged until
// posix_spawnp returns. The closing null marks the end of the list.
std::vector<char*> MakeArgv(const std::vector<std::string>& argv) {
  std::vector<char*> list;
  list.reserve(argv.size() + 1);
  for (const std::string& a : argv) list.push_back(const_cast<char*>(a.c_str()));
  list.push_back(nullptr);
  return list;
}

// A child started and not waited for is reaped by a small detached thread,
// so no zombies pile up however many programs are started.
int ReapChild(void* data) {
  pid_t pid = (pid_t)(intptr_t)data;
  int status;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return 0;
}

// Blocked and ignored signals are inherited through exec. The empty mask and the default actions
// keep a SIGPIPE that the calling thread has blocked, for instance under a TSigpipeGuard, from
// staying blocked in the new program.
int SetUpAttributes(posix_spawnattr_t& attr) {
  int rc = posix_spawnattr_init(&attr);
  if (rc != 0) return rc;
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  return posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

}  // namespace

int SpawnDetached(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return ENOENT;
  posix_spawnattr_t attr;
  int rc = SetUpAttributes(attr);
  if (rc != 0) return rc;
  // Setting the flags replaces the whole set, so the signal flags are read back first and
  // POSIX_SPAWN_SETSID is added to them.
  short flags = 0;
  posix_spawnattr_getflags(&attr, &flags);
  posix_spawnattr_setflags(&attr, flags | POSIX_SPAWN_SETSID);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::vector<char*> list = MakeArgv(argv);
  pid_t pid = 0;
  rc = posix_spawnp(&pid, list[0], &actions, &attr, list.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) return rc;
  SDL_Thread* reaper = SDL_CreateThread(ReapChild, "reaper", (void*)(intptr_t)pid);
  if (reaper) {
    SDL_DetachThread(reaper);
  }
  return 0;
}

bool SpawnAndCapture(const std::vector<std::string>& argv, std::string& output, int& exitCode) {
  exitCode = -1;
  output.clear();
  if (argv.empty() || argv[0].empty()) return false;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
  posix_spawnattr_t attr;
  if (SetUpAttributes(attr) != 0) {
    NativeClose(pipeFds[0]);
    NativeClose(pipeFds[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they were added: the pipe must become descriptor 1 before
  // everything from 3 up is closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  std::vector<char*> list = MakeArgv(argv);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, list[0], &actions, &attr, list.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // The parent's copy of the write end has to go before the loop below; while it stayed open, read
  // would never report the end of the output.
  NativeClose(pipeFds[1]);
  if (rc != 0) {
    NativeClose(pipeFds[0]);
    return false;
  }
  char buffer[4096];
  // Reading goes on past the size limit and drops the surplus, because a child facing a full pipe
  // would block and never exit.
  for (;;) {
    ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A chooser prints one path; anything huge is not an answer.
    if (output.size() < (1u << 20)) output.append(buffer, (size_t)n);
  }
  NativeClose(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return true;
  }
  // A child ended by a signal has no exit status, so exitCode keeps the -1 set at the start.
  if (WIFEXITED(status)) exitCode = WEXITSTATUS(status);
  return true;
}

std::vector<WString> SplitCommandLine(const WString& line) {
  std::vector<WString> args;
  size_t i = 0, n = line.size();
  auto isBlank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (i < n && isBlank(line[i])) ++i;
  if (i >= n) return args;
  // The program name: no escapes, quotes only group.
  WString program;
  // The closing quote ends the name even without a blank after it: "a b"c gives the program a b
  // and then the argument c.
  if (line[i] == u'"') {
    ++i;
    while (i < n && line[i] != u'"') program += line[i++];
    if (i < n) ++i;
  } else {
    while (i < n && !isBlank(line[i])) program += line[i++];
  }
  args.push_back(program);
  for (;;) {
    while (i < n && isBlank(line[i])) ++i;
    if (i >= n) break;
    WString arg;
    bool quoted = false;
    while (i < n && (quoted || !isBlank(line[i]))) {
      if (line[i] == u'\\') {
        size_t count = 0;
        while (i < n && line[i] == u'\\') {
          ++count;
          ++i;
        }
        if (i < n && line[i] == u'"') {
          // Three backslashes and a quote give one backslash and a literal quote. Two give one
          // backslash and leave i on the quote, which the next round takes as opening or closing a
          // group.
          arg.append(count / 2, u'\\');
          if (count % 2) {
            arg += u'"';
            ++i;
          }
        } else {
          arg.append(count, u'\\');
        }
      } else if (line[i] == u'"') {
        if (quoted && i + 1 < n && line[i + 1] == u'"') {
          arg += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    // Pushed even when empty, so a bare "" on the line still counts as an argument.
    args.push_back(arg);
  }
  return args;
}

bool ProgramOnPath(const std::string& name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string::npos) return ::access(name.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string list(path);
  size_t start = 0;
  // The bound includes the size itself so that an empty entry after a last colon is tried too: for
  // "/bin:" start becomes 5, equal to the size, and the current folder is searched.
  while (start <= list.size()) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    // An empty entry is the current folder.
    std::string candidate = colon > start ? list.substr(start, colon - start) : std::string(1, '.');
    candidate.push_back('/');
    candidate.append(name);
    struct stat st;
    // Folders usually carry the execute bit as well, so access alone would accept a folder of that
    // name.
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    start = colon + 1;
  }
  return false;
}
