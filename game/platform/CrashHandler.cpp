// The fatal-signal handler: the text dump and its log lines written with
// async-signal-safe calls only, and the start of the crash reporter.
#include "game/platform/CrashHandler.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

#include "base/Log.h"
#include "base/Paths.h"
#include "game/Version.h"

namespace {

constexpr size_t kPathCapacity = 4096;
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

char g_baseName[256] = "Application";
char g_dumpFolder[kPathCapacity] = "";
char g_dumpPath[kPathCapacity] = "Application.dmp";
char g_reporterProgram[kPathCapacity] = "";
char g_reporterArgument[kPathCapacity] = "";
char* g_reporterArgv[3] = {g_reporterProgram, g_reporterArgument, nullptr};
volatile sig_atomic_t g_hasReporter = 0;
volatile sig_atomic_t g_logFd = -1;
volatile sig_atomic_t g_inHandler = 0;
long g_utcOffsetSeconds = 0;  // local time, taken outside the signal
alignas(16) char g_altStack[256 * 1024];

// Copies UTF-8 text into a fixed buffer; false (buffer emptied) when it does
// not fit, so a cut path is never used.
bool CopyText(char* target, size_t capacity, const std::string& text) {
  if (text.size() + 1 > capacity) {
    target[0] = 0;
    return false;
  }
  memcpy(target, text.c_str(), text.size() + 1);
  return true;
}

void ComposeDumpPath() {
  std::string path = std::string(g_dumpFolder) + g_baseName + ".dmp";
  if (!CopyText(g_dumpPath, sizeof g_dumpPath, path)) {
    CopyText(g_dumpPath, sizeof g_dumpPath, std::string(g_baseName) + ".dmp");
  }
}

// --- async-signal-safe text building -------------------------------------

struct TSafeText {
  char data[2 * kPathCapacity];
  size_t length = 0;
  void Add(const char* s) {
    while (*s && length + 1 < sizeof data) data[length++] = *s++;
    data[length] = 0;
  }
  void AddUnsigned(unsigned long value, int minDigits = 1, unsigned base = 10) {
    char digits[32];
    int n = 0;
    do {
      digits[n++] = "0123456789abcdef"[value % base];
      value /= base;
    } while (value != 0 && n < 32);
    while (n < minDigits && n < 32) digits[n++] = '0';
    while (n > 0 && length + 1 < sizeof data) data[length++] = digits[--n];
    data[length] = 0;
  }
  void AddInt(long value) {
    if (value < 0) {
      Add("-");
      AddUnsigned((unsigned long)(-(value + 1)) + 1);
    } else {
      AddUnsigned((unsigned long)value);
    }
  }
};

void WriteAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    ssize_t written = write(fd, data, length);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += written;
    length -= (size_t)written;
  }
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
  }
  return "signal";
}

// One log line as LogMessage would write it: the time-of-day stamp, then the
// message, to standard output and the log file.
void WriteLogLine(const char* message) {
  TSafeText line;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  long seconds = (long)((now.tv_sec + g_utcOffsetSeconds) % 86400);
  if (seconds < 0) seconds += 86400;
  line.AddUnsigned((unsigned long)(seconds / 3600));
  line.Add(":");
  line.AddUnsigned((unsigned long)(seconds / 60 % 60), 2);
  line.Add(":");
  line.AddUnsigned((unsigned long)(seconds % 60), 2);
  line.Add(".");
  line.AddUnsigned((unsigned long)(now.tv_nsec / 1000000), 3);
  line.Add(": ");
  line.Add(message);
  line.Add("\n");
  WriteAll(STDOUT_FILENO, line.data, line.length);
  int logFd = g_logFd;
  if (logFd >= 0) WriteAll(logFd, line.data, line.length);
}

// Writes the dump; returns 0 or the errno of the failure, with failedCreate
// telling which step failed.
int WriteDump(int signal, siginfo_t* info, bool& failedCreate) {
  failedCreate = false;
  int fd = open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    failedCreate = true;
    return errno;
  }
  TSafeText text;
  text.Add("Corvantine crash dump\nExecutable: Corvantine ");
  text.Add(kEngineVersion);
  text.Add(" (Build date: ");
  text.Add(kBuildDate);
  text.Add(", Build ");
  text.AddInt(kBuildNumber);
  text.Add(")\nProcess: ");
  text.AddInt((long)getpid());
  text.Add("\nSignal: ");
  text.AddInt(signal);
  text.Add(" (");
  text.Add(SignalName(signal));
  text.Add(")\nCode: ");
  text.AddInt(info ? info->si_code : 0);
  text.Add("\nAddress: 0x");
  text.AddUnsigned(info ? (unsigned long)info->si_addr : 0ul, 1, 16);
  text.Add("\nBacktrace:\n");
  errno = 0;
  ssize_t written = write(fd, text.data, text.length);
  int error = written == (ssize_t)text.length ? 0 : (errno ? errno : EIO);
  if (error == 0) {
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    if (fsync(fd) != 0 && errno != EINVAL) error = errno;
  }
  close(fd);
  return error;
}

void StartReporter(int signal) {
  if (!g_hasReporter) return;
  // Not fork(): it runs the atfork handlers, and glibc's take the allocator's
  // locks, which a crash inside malloc may hold - the handler would hang.
  pid_t child = _Fork();
  if (child == 0) {
    // The reporter must not start with the crash signal blocked.
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    execv(g_reporterProgram, g_reporterArgv);
    _exit(127);
  }
}

void CrashHandler(int signal, siginfo_t* info, void*) {
  if (!g_inHandler) {
    g_inHandler = 1;
    int savedErrno = errno;
    bool failedCreate = false;
    int error = WriteDump(signal, info, failedCreate);
    TSafeText message;
    if (failedCreate) {
      message.Add("Abnormal program termination. Failed to create dump file '");
      message.Add(g_dumpPath);
      message.Add("' (error ");
      message.AddInt(error);
      message.Add(")");
    } else if (error != 0) {
      message.Add("Abnormal program termination. Failed to save dump file to '");
      message.Add(g_dumpPath);
      message.Add("' (error ");
      message.AddInt(error);
      message.Add(")");
    } else {
      message.Add("Abnormal program termination. Saved dump file to '");
      message.Add(g_dumpPath);
      message.Add("'");
    }
    if (LogEnabled(LOG_ERROR)) {
      WriteLogLine(message.data);
      TSafeText executable;
      executable.Add("Executable: Corvantine ");
      executable.Add(kEngineVersion);
      executable.Add(" (Build date: ");
      executable.Add(kBuildDate);
      executable.Add(", Build ");
      executable.AddInt(kBuildNumber);
      executable.Add(")");
      WriteLogLine(executable.data);
    }
    StartReporter(signal);
    errno = savedErrno;
  }
  // Let the signal end the process with its usual status (and core file).
  struct sigaction fallback;
  memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace

void InstallCrashHandler(const char16_t* baseName) {
  CopyText(g_baseName, sizeof g_baseName, baseName ? WStringToUtf8(WString(baseName)) : std::string("Application"));
  g_dumpFolder[0] = 0;
  ComposeDumpPath();

  time_t now = time(nullptr);
  struct tm local;
  if (localtime_r(&now, &local)) g_utcOffsetSeconds = local.tm_gmtoff;
  // The first backtrace() loads the unwinder, which allocates: do it here,
  // not inside the signal.
  void* frames[4];
  backtrace(frames, 4);

  // A stack overflow leaves no stack for the handler: give it its own.
  stack_t alternate;
  memset(&alternate, 0, sizeof alternate);
  alternate.ss_sp = g_altStack;
  alternate.ss_size = sizeof g_altStack;
  sigaltstack(&alternate, nullptr);

  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = CrashHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : kSignals) sigaction(signal, &action, nullptr);
}

void SetCrashDumpFolder(const WString& folder) {
  std::string native = folder.empty() ? std::string() : SystemPathOf(folder);
  if (!native.empty() && native.back() != '/') native.push_back('/');
  if (!CopyText(g_dumpFolder, sizeof g_dumpFolder, native)) {
    LOG_ERR(u"Crash dump folder is too long: %s", ShownPath(folder));
  }
  ComposeDumpPath();
}

void SetCrashReporter(const WString& program, const WString& dumpPath) {
  g_hasReporter = 0;
  if (program.empty()) return;
  if (CopyText(g_reporterProgram, sizeof g_reporterProgram, SystemPathOf(program)) &&
      CopyText(g_reporterArgument, sizeof g_reporterArgument, SystemPathOf(dumpPath))) {
    g_hasReporter = 1;
  }
}

void SetCrashLogStream(FILE* stream) {
  g_logFd = stream ? fileno(stream) : -1;
}

const char* GetCrashDumpPath() {
  return g_dumpPath;
}
