// TCommand: the base of every script command. One object per call from Lua:
// created, its arguments parsed into its parser, run, then deleted, or, were
// it undoable, kept by the command queue for undo and redo. A command hands
// its result to Lua through the one value g_commandResult.
#pragma once

#include "base/WString.h"
#include "commands/framework/TArgParser.h"
#include "lua/host/TArgValue.h"

// Group markers of queued commands: a group is undone and redone as one.
constexpr int kGroupNone = 0;
constexpr int kGroupFirst = 1;
constexpr int kGroupLast = 2;

class TCommand {
 public:
  TCommand() = default;
  virtual ~TCommand() = default;
  TCommand(const TCommand&) = delete;
  TCommand& operator=(const TCommand&) = delete;

  // Only undoable commands enter the queue; no engine command is.
  virtual bool IsUndoable() const { return false; }
  // Takes the parsed values, applies defaults and checks, then Execute. False
  // without executing (after a log line of its own) for an unacceptable value.
  virtual bool Run() = 0;
  // Performs the command with the values Run stored; a command with a result
  // sets g_commandResult and pushes it to Lua. Redo calls it again.
  virtual bool Execute() = 0;
  virtual bool Undo() { return false; }
  // Called just before the queue deletes a command it did not undo.
  virtual void Discard() {}

  TArgParser& GetParser() { return m_parser; }
  const TArgParser& GetParser() const { return m_parser; }

  // Set by ExecuteCommandString only.
  const WString& GetCommandText() const { return m_commandText; }
  void SetCommandText(const WString& text) { m_commandText = text; }
  const WString& GetDescription() const { return m_description; }
  void SetDescription(const WString& text) { m_description = text; }
  int GetGroupMarker() const { return m_groupMarker; }
  void SetGroupMarker(int marker) { m_groupMarker = marker; }

 protected:
  TArgParser m_parser;

 private:
  WString m_commandText;
  WString m_description;
  int m_groupMarker = kGroupNone;
};

// The result of the command that ran last: cleared before each call's
// arguments are parsed, set by Execute.
extern TArgValue g_commandResult;
