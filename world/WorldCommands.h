// The command state of the running game: the entities under the cursor and
// saved, and the reset of the current interaction.
#pragma once

struct TCommandState;

class TWorldCommands {
 public:
  virtual TCommandState* GetCommandState() = 0;
  // No current, saved or used object any more (a used item is released
  // only when it was on the cursor), and no hovered object.
  virtual void ResetCommandState() = 0;

 protected:
  ~TWorldCommands() = default;
};

// Null while no game is running.
TWorldCommands* GetWorldCommands();
// The running game installs its own (not owned), null takes it out; returns
// the one installed before.
TWorldCommands* InstallWorldCommands(TWorldCommands* commands);
// Takes the interface out when it is the one installed.
void UninstallWorldCommands(const TWorldCommands* commands);
