/*
 * Runs the player binary in a temporary folder tree of its own and collects its exit code or
 * signal and its output. The sandbox creates the tree under one root, copies the binary into it
 * and removes the tree when it is destroyed. Run builds the environment, forks, sends the child's
 * output to files below the root and reads them back once the child has ended. The search for
 * files walks the same tree through file-level variables, so only one search can run at a time.
 */
#include "PlayerProcess.h"

#include <fcntl.h>
#include <ftw.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#ifndef CORPLAYER_PATH
#error "CORPLAYER_PATH must name the corplayer binary"
#endif

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string EngineForm(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

bool PathExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

std::string MakeTempFolder() {
  char pattern[] = "/tmp/corplayer-test-XXXXXX";
  // mkdtemp writes the final name into the array, which is why the pattern is no string constant.
  // A failure gives an empty path, which RemoveTree ignores.
  char* made = mkdtemp(pattern);
  if (!made) return std::string();
  char resolved[PATH_MAX];
  return realpath(made, resolved) ? std::string(resolved) : std::string(made);
}

static int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
  return remove(path);
}

void RemoveTree(const std::string& path) {
  // FTW_DEPTH visits a folder's contents before the folder, since remove only takes empty folders.
  // FTW_PHYS does not follow links, so a link goes and its target stays.
  if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

TPlayerSandbox::TPlayerSandbox() : m_root(MakeTempFolder()) {
  for (const char* sub : {"/bin", "/work", "/home", "/config", "/data", "/cache", "/state", "/run"}) {
    mkdir((m_root + sub).c_str(), 0700);
  }
  // The player's own copy: its folder is the program folder it reads
  // "config.ini" from and looks for the crash reporter in.
  std::ifstream in(CORPLAYER_PATH, std::ios::binary);
  std::ofstream out(PlayerPath(), std::ios::binary);
  out << in.rdbuf();
  // The copy must be closed before Run starts it: its last bytes are written then, and Linux
  // refuses to execute a file still open for writing.
  out.close();
  chmod(PlayerPath().c_str(), 0755);
}

TPlayerSandbox::~TPlayerSandbox() {
  RemoveTree(m_root);
}

std::vector<std::string> TPlayerSandbox::Environment(const std::vector<std::string>& extraEnv) const {
  std::vector<std::string> env = {
      "HOME=" + m_root + "/home",
      "XDG_CONFIG_HOME=" + m_root + "/config",
      "XDG_DATA_HOME=" + m_root + "/data",
      "XDG_CACHE_HOME=" + m_root + "/cache",
      "XDG_STATE_HOME=" + m_root + "/state",
      "XDG_RUNTIME_DIR=" + m_root + "/run",
      "TMPDIR=" + m_root + "/cache",
      "USER=tester",
      "LOGNAME=tester",
      "SDL_VIDEODRIVER=offscreen",
      "SDL_AUDIODRIVER=dummy",
      "ASAN_OPTIONS=detect_leaks=0",
      std::string("PATH=") + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"),
  };
  for (const std::string& extra : extraEnv) {
    // An extra entry replaces the default of the same name. "HOME=/x" gives the name "HOME", and
    // comparing five characters with "HOME=" spares a longer name such as "HOMEPAGE".
    std::string name = extra.substr(0, extra.find('='));
    for (auto it = env.begin(); it != env.end();) {
      it = it->compare(0, name.size() + 1, name + "=") == 0 ? env.erase(it) : it + 1;
    }
    env.push_back(extra);
  }
  return env;
}

TPlayerRun TPlayerSandbox::Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) const {
  std::vector<std::string> env = Environment(extraEnv);
  std::vector<std::string> argv = {PlayerPath()};
  argv.insert(argv.end(), args.begin(), args.end());
  // The pointers refer into the strings of argv and env, which must not change from here on;
  // execve needs both arrays to end in null.
  std::vector<char*> argvPointers;
  for (std::string& a : argv) argvPointers.push_back(a.data());
  argvPointers.push_back(nullptr);
  std::vector<char*> envPointers;
  for (std::string& e : env) envPointers.push_back(e.data());
  envPointers.push_back(nullptr);

  std::string outPath = m_root + "/cache/stdout.txt";
  std::string errPath = m_root + "/cache/stderr.txt";
  std::string work = WorkDir();
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // 126 means the redirection or the working folder failed, 127 that execve did. Both reach the
    // caller as exitCode. _exit skips the exit handlers inherited from the test process.
    if (in < 0 || out < 0 || err < 0 || chdir(work.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(argvPointers[0], argvPointers.data(), envPointers.data());
    _exit(127);
  }
  TPlayerRun run;
  int status = 0;
  // If the fork or the wait fails, the run keeps its initial exitCode and signal.
  if (child > 0 && waitpid(child, &status, 0) == child) {
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  run.out = ReadWholeFile(outPath);
  run.err = ReadWholeFile(errPath);
  return run;
}

// nftw passes no caller data to its callback, so the search hands over its name and result list
// here.
static std::vector<std::string>* g_found = nullptr;
static std::string g_findName;

static int CollectEntry(const char* path, const struct stat*, int type, struct FTW* ftw) {
  // ftw->base is the offset of the file name: 7 in "/tmp/a/messages.log". Under FTW_PHYS links
  // have another type and are not collected.
  if (type == FTW_F && g_findName == path + ftw->base) g_found->push_back(path);
  return 0;
}

std::vector<std::string> TPlayerSandbox::FindFiles(const std::string& name) const {
  std::vector<std::string> found;
  g_found = &found;
  g_findName = name;
  nftw(m_root.c_str(), CollectEntry, 16, FTW_PHYS);
  g_found = nullptr;
  return found;
}

std::string TPlayerSandbox::ReadMessagesLog() const {
  std::vector<std::string> logs = FindFiles("messages.log");
  return logs.empty() ? std::string() : ReadWholeFile(logs.front());
}
