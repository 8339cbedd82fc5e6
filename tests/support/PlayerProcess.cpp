// The sandbox that runs the real corplayer: its folders, its copy of the
// player, its environment and the run itself.
#include "PlayerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>


#ifndef CORPLAYER_PATH
#error "CORPLAYER_PATH must name the corplayer binary"
#endif

// Gives each sandbox a private folder tree with its own copy of the player, then runs that copy as
// a child process. Run builds the arguments and environment, forks, sends the child's output to
// files under the cache folder, and polls until the child ends or its time is up, signalling it on
// the way if asked. The search functions can then look through what the player left behind in the
// tree.
TPlayerSandbox::TPlayerSandbox() {
  for (const char* sub : {"bin", "work", "home", "config", "data", "cache", "state", "run"}) {
    mkdir(m_folder.Native(sub).c_str(), 0700);
  }
  // The player's own copy: its folder is the program folder it reads
  // "config.ini" from and looks for the crash reporter in.
  WriteBytes(PlayerPath(), ReadBytes(CORPLAYER_PATH));
  // The copy was written as an ordinary file, without the execute permission that execve needs.
  chmod(PlayerPath().c_str(), 0755);
}

// Starts from a fixed list, so of the caller's own environment only PATH gets through.
std::vector<std::string> TPlayerSandbox::Environment(const std::vector<std::string>& extraEnv) const {
  const std::string& root = Root();
  std::vector<std::string> env = {
      "HOME=" + root + "/home",
      "XDG_CONFIG_HOME=" + root + "/config",
      "XDG_DATA_HOME=" + root + "/data",
      "XDG_CACHE_HOME=" + root + "/cache",
      "XDG_STATE_HOME=" + root + "/state",
      "XDG_RUNTIME_DIR=" + root + "/run",
      "TMPDIR=" + root + "/cache",
      "USER=tester",
      "LOGNAME=tester",
      "SDL_VIDEODRIVER=offscreen",
      "SDL_AUDIODRIVER=dummy",
      "ASAN_OPTIONS=detect_leaks=0",
      std::string("PATH=") + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
  };
  for (const std::string& extra : extraEnv) {
    std::string name = extra.substr(0, extra.find('='));
    // Removes earlier settings of the same name, so the last extra wins. Comparing with the "="
    // included keeps "HOME" from matching a longer name that begins with it.
    for (auto it = env.begin(); it != env.end();) {
      it = it->compare(0, name.size() + 1, name + "=") == 0 ? env.erase(it) : it + 1;
    }
    env.push_back(extra);
  }
  return env;
}

TPlayerRun TPlayerSandbox::Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                               const TRunOptions& options) const {
  std::vector<std::string> env = Environment(extraEnv);
  std::vector<std::string> argv = {PlayerPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> argvPointers;
  // These point into the strings themselves, so argv and env must stay untouched until the child
  // has called execve.
  for (std::string& a : argv) argvPointers.push_back(a.data());
  argvPointers.push_back(nullptr);
  std::vector<char*> envPointers;
  for (std::string& e : env) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);

  std::string outPath = m_folder.Native("cache/stdout.txt");
  std::string errPath = m_folder.Native("cache/stderr.txt");
  std::string work = WorkDir();
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed setup ends as exit code 126 and a failed execve as 127. The child leaves by _exit,
    // so the exit handlers inherited from the test do not run in it.
    if (in < 0 || out < 0 || err < 0 || chdir(work.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(argvPointers[0], argvPointers.data(), envPointers.data());
    _exit(127);
  }
  TPlayerRun run;
  int status = 0;
  bool ended = child <= 0;
  bool signalled = false;
  const auto start = std::chrono::steady_clock::now();
  auto countFrom = start;
  // The signal's delay counts from the start, unless it has to wait for the first bytes on
  // standard output or for a given text there.
  bool counting = !options.fromFirstLine && options.fromText.empty();
  const auto since = [](std::chrono::steady_clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from).count();
  };
  while (!ended) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child || done < 0) {
      ended = true;
      if (done < 0) status = 0;
      break;
    }
    if (!counting) {
      struct stat out {};
      if (stat(outPath.c_str(), &out) == 0 && out.st_size > 0 &&
          (options.fromText.empty() || ReadText(outPath).find(options.fromText) != std::string::npos)) {
        counting = true;
        countFrom = std::chrono::steady_clock::now();
      }
    }
    if (!signalled && counting && options.signalAfterMs >= 0 && since(countFrom) >= options.signalAfterMs) {
      const pid_t to = options.signalPid > 0 ? options.signalPid : child;
      kill(to, options.signal);
      // The pause blocks this loop, so the timeout is not checked until it is over. A child that
      // ends meanwhile has not been reaped yet, so its process id cannot have passed to another
      // process.
      if (options.repeatAfterMs >= 0) {
        usleep(useconds_t(options.repeatAfterMs) * 1000);
        kill(to, options.signal);
      }
      signalled = true;
    }
    // Measured from the start, even when the signal's delay counts from later output. The blocking
    // wait reaps the killed child, and the run then normally reports SIGKILL as its signal.
    if (since(start) >= options.timeoutMs) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ended = true;
      break;
    }
    // Finely while the first line or the signal is awaited.
    usleep(!signalled && options.signalAfterMs >= 0 ? 500 : 5000);
  }
  if (child > 0) {
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  return run;
}

std::vector<std::string> TPlayerSandbox::FindFiles(const std::string& name) const {
  std::vector<std::string> found;
  std::error_code ec;
  // The error-code forms keep a failure from throwing; if the walk cannot go on, the files found
  // so far are returned. Their order is unspecified.
  for (auto it = std::filesystem::recursive_directory_iterator(Root(), ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().filename() == name) found.push_back(it->path().string());
  }
  return found;
}

std::string TPlayerSandbox::ReadMessagesLog() const {
  // An empty result can mean either no log or an empty one. With several logs, whichever the walk
  // met first is read.
  std::vector<std::string> logs = FindFiles("messages.log");
  return logs.empty() ? std::string() : ReadText(logs.front());
}
