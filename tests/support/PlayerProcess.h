// Runs the real corplayer in a sandbox folder: HOME, the XDG folders and the
// working directory all lie inside a fresh temporary folder, and the player
// runs from its own copy there, so its program folder is the sandbox too.
#pragma once

#include <string>
#include <vector>

#include "support/FileHelpers.h"
#include "support/TempFolder.h"

// How long a run may take: after signalAfterMs (>= 0) the player gets the
// signal, counted from the start or, with fromFirstLine, from the first
// line on its standard output, or, with fromText, from the moment its
// standard output (the log's lines) holds that text, so a loaded machine
// does not move the signal before the moment a test means; a player still
// running after timeoutMs is killed. The signal goes to signalPid when it is
// set (a process beside the player, such as its X server), else the player.
struct TRunOptions {
  int signalAfterMs = -1;
  int signal = 15;  // SIGTERM
  // >= 0: the same signal once more, that long after the first.
  int repeatAfterMs = -1;
  int signalPid = 0;
  bool fromFirstLine = false;
  std::string fromText;
  int timeoutMs = 120000;
};

struct TPlayerRun {
  int exitCode = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;     // the signal that ended it, or 0
  std::string out;
  std::string err;
};

class TPlayerSandbox {
 public:
  TPlayerSandbox();
  TPlayerSandbox(const TPlayerSandbox&) = delete;
  TPlayerSandbox& operator=(const TPlayerSandbox&) = delete;

  const std::string& Root() const { return m_folder.Native(); }
  std::string BinDir() const { return m_folder.Native("bin"); }
  std::string WorkDir() const { return m_folder.Native("work"); }
  std::string RuntimeDir() const { return m_folder.Native("run"); }
  std::string PlayerPath() const { return BinDir() + "/corplayer"; }

  // extraEnv entries are "NAME=value"; a later entry replaces an earlier one.
  TPlayerRun Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                 const TRunOptions& options = TRunOptions()) const;
  // The environment the player gets.
  std::vector<std::string> Environment(const std::vector<std::string>& extraEnv = {}) const;

  // Every file of that name below the sandbox root.
  std::vector<std::string> FindFiles(const std::string& name) const;
  // The first "messages.log" below the sandbox, read whole ("" when none).
  std::string ReadMessagesLog() const;

 private:
  TTempFolder m_folder{"corplayer-test"};
};
