// The input of a fuzz target as a file, for the readers that open a path
// (the picture decoders choose by the extension, FreeType opens the font
// file). Each input is written into a private folder (mkdtemp, mode 0700,
// under the system's temporary folder), and file and folder go as soon as
// the input is read, so a run that libFuzzer ends between two inputs (its
// time or run limit) leaves nothing behind. The folder keeps its name from
// one input to the next while nobody else takes it, so the same input is
// read from the same path.
//
// A stop by SIGINT or SIGTERM comes at any moment, and libFuzzer's handler
// ends the process at once (_Exit). The folder's own handler, put in front
// of libFuzzer's at the first input, removes what is on disk and hands the
// signal on. One word, changed only by atomic exchanges, says what is on
// disk, so the handler never meets a folder half made or half removed on
// whichever thread it runs:
//   kNothing  nothing on disk: the handler hands the signal on;
//   kMade     folder (and file) at the recorded paths: it removes them and
//             hands the signal on;
//   kBusy     the input's thread is making or removing them: the handler
//             leaves kDeferred, and that thread, done, removes what it made
//             and hands the signal on itself;
//   kTaken    a handler has taken the stop: the input's thread touches the
//             disk no more and waits for the end.
// One folder per process (the targets keep one, static).
#pragma once

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>

class TFuzzInputFolder {
 public:
  // prefix: the start of the folder's name ("corv-fuzz-picture");
  // fileName: the input's name in it ("input.png").
  TFuzzInputFolder(std::string prefix, std::string fileName)
      : m_prefix(std::move(prefix)), m_fileName(std::move(fileName)) {
    [[maybe_unused]] const bool first = !s_claimed.exchange(true);
    assert(first && "one input folder per process: the stop handler knows one");
  }
  TFuzzInputFolder(const TFuzzInputFolder&) = delete;
  TFuzzInputFolder& operator=(const TFuzzInputFolder&) = delete;

  // Makes the folder and writes the bytes into the file there; its path, or
  // empty (with nothing left on disk) when the file cannot be written. A
  // folder that cannot be made ends the run: it would read no input.
  std::string Write(const uint8_t* data, size_t size) {
    InstallStopHandlers();
    Enter();
    if (!MakeFolder()) {
      Leave(kNothing);
      std::perror("fuzz input folder");
      std::abort();
    }
    const std::string path = m_folder + "/" + m_fileName;
    CopyPath(s_folderPath, m_folder);
    CopyPath(s_filePath, path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) RemoveFromDisk();
    Leave(fd >= 0 ? kMade : kNothing);
    if (fd < 0) return std::string();
    bool written = true;
    for (size_t done = 0; written && done < size;) {
      const ssize_t n = ::write(fd, data + done, size - done);
      if (n > 0) {
        done += size_t(n);
      } else if (n < 0 && errno != EINTR) {
        written = false;
      }
    }
    ::close(fd);
    if (!written) {
      Remove();
      return std::string();
    }
    return path;
  }

  // Removes the file and the folder, when they are there.
  void Remove() {
    Enter();
    RemoveFromDisk();
    Leave(kNothing);
  }

 private:
  enum : int { kNothing, kMade, kBusy, kDeferred, kTaken };
  static_assert(std::atomic<int>::is_always_lock_free, "the stop handler reads the state word");

  // kBusy from kNothing or kMade. After a stop was taken the disk is the
  // handler's: this thread waits for the end.
  static void Enter() {
    int state = s_state.load();
    for (;;) {
      if (state == kTaken || state == kDeferred) WaitForTheEnd();
      if (s_state.compare_exchange_weak(state, kBusy)) return;
    }
  }

  // kBusy to the state now on disk; a stop deferred meanwhile is handled
  // here: what is on disk goes, and the signal goes on.
  void Leave(int onDisk) {
    int state = kBusy;
    if (s_state.compare_exchange_strong(state, onDisk)) return;
    assert(state == kDeferred);
    RemoveFromDisk();
    s_state.store(kTaken);
    HandOn(s_deferredSignal);
    WaitForTheEnd();
  }

  // Only while kBusy: the folder and its file are gone afterwards.
  void RemoveFromDisk() {
    if (!m_made) return;
    m_made = false;
    ::unlink((m_folder + "/" + m_fileName).c_str());
    ::rmdir(m_folder.c_str());
  }

  // Only while kBusy.
  bool MakeFolder() {
    if (m_made) return true;
    // mkdir fails on a name that is taken, so the folder made here is ours.
    if (!m_folder.empty() && ::mkdir(m_folder.c_str(), 0700) == 0) return m_made = true;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / (m_prefix + "-XXXXXX")).string();
    if (pattern.size() + m_fileName.size() + 2 > sizeof(s_filePath) || ::mkdtemp(pattern.data()) == nullptr) {
      m_folder.clear();
      return false;
    }
    m_folder = pattern;
    return m_made = true;
  }

  static void CopyPath(char (&target)[PATH_MAX], const std::string& path) {
    assert(path.size() < sizeof(target));
    std::memcpy(target, path.c_str(), path.size() + 1);
  }

  // [SECTION] The stop handler

  static constexpr int kStopSignals[] = {SIGINT, SIGTERM};

  // Once, from the input's thread (libFuzzer's handlers are set by then);
  // a signal that is ignored stays ignored.
  static void InstallStopHandlers() {
    if (s_installed) return;
    s_installed = true;
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
      struct sigaction action = {};
      action.sa_handler = OnStop;
      action.sa_flags = SA_RESTART;
      sigemptyset(&action.sa_mask);
      for (const int signal : kStopSignals) sigaddset(&action.sa_mask, signal);
      if (::sigaction(kStopSignals[i], nullptr, &s_previous[i]) != 0) continue;
      if (!(s_previous[i].sa_flags & SA_SIGINFO) && s_previous[i].sa_handler == SIG_IGN) continue;
      ::sigaction(kStopSignals[i], &action, nullptr);
    }
  }

  // Async-signal-safe: atomics, unlink, rmdir, sigaction, raise.
  static void OnStop(int signal) {
    const int savedErrno = errno;
    int state = s_state.load();
    for (;;) {
      if (state == kDeferred || state == kTaken) break;  // a stop is under way
      if (state == kBusy) {
        s_deferredSignal = signal;
        if (s_state.compare_exchange_weak(state, kDeferred)) break;
        continue;
      }
      if (!s_state.compare_exchange_weak(state, kTaken)) continue;
      if (state == kMade) {
        ::unlink(s_filePath);
        ::rmdir(s_folderPath);
      }
      HandOn(signal);
      break;
    }
    errno = savedErrno;
  }

  // The handler that was there before (libFuzzer's, or the default) takes
  // the signal: raised on this thread, it comes as soon as this thread lets
  // it (at once, or when the running handler returns).
  static void HandOn(int signal) {
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
      if (kStopSignals[i] == signal) ::sigaction(signal, &s_previous[i], nullptr);
    }
    ::raise(signal);
  }

  [[noreturn]] static void WaitForTheEnd() {
    for (;;) ::pause();
  }

  static inline std::atomic<bool> s_claimed{false};
  static inline std::atomic<int> s_state{kNothing};
  static inline volatile sig_atomic_t s_deferredSignal = 0;
  static inline bool s_installed = false;
  static inline struct sigaction s_previous[std::size(kStopSignals)] = {};
  // The paths the handler removes, written while kBusy.
  static inline char s_folderPath[PATH_MAX] = {};
  static inline char s_filePath[PATH_MAX] = {};

  std::string m_prefix;
  std::string m_fileName;
  std::string m_folder;  // the name of the last folder made, empty before
  bool m_made = false;   // the folder is there
};

// One input on disk while this lives.
class TFuzzInputFile {
 public:
  TFuzzInputFile(TFuzzInputFolder& folder, const uint8_t* data, size_t size)
      : m_folder(folder), m_path(folder.Write(data, size)) {}
  ~TFuzzInputFile() { m_folder.Remove(); }
  TFuzzInputFile(const TFuzzInputFile&) = delete;
  TFuzzInputFile& operator=(const TFuzzInputFile&) = delete;

  // Empty when the input could not be written.
  const std::string& Path() const { return m_path; }

 private:
  TFuzzInputFolder& m_folder;
  std::string m_path;
};
