// The undo and redo queue of executed script commands, and running a piece
// of script text that labels the command it queued. One queue exists from
// InitLuaState to ShutdownCommands; only undoable commands enter it.
#pragma once

#include <vector>

#include "base/WString.h"
#include "commands/framework/TCommand.h"

class TCommandQueue {
 public:
  TCommandQueue() = default;
  ~TCommandQueue();
  TCommandQueue(const TCommandQueue&) = delete;
  TCommandQueue& operator=(const TCommandQueue&) = delete;

  // Drops the redo tail, then appends; the queue owns the command and it
  // becomes the current one.
  void Push(TCommand* command);
  // A current command marked kGroupLast undoes its group back to the command
  // marked kGroupFirst; true only when every Undo did. False with an info
  // line when nothing is in effect.
  bool Undo();
  // A next command marked kGroupFirst re-executes its group up to the one
  // marked kGroupLast; true only when every Execute did. False with an info
  // line when nothing can be redone.
  bool Redo();
  // Closes a group at the current command (a group of one loses its mark).
  void EndGroup();
  // The newest marked command when it opens a group, else null.
  TCommand* GetOpenGroup() const;
  // "NA", with a warning, outside the list.
  WString GetCommandText(int index) const;
  int Count() const { return (int)m_commands.size(); }
  // The index of the newest command in effect; -1 when none is.
  int GetCurrentPosition() const { return m_current; }
  TCommand* GetCommand(int index) const;
  // Discards, deletes and removes one command; false outside the list.
  bool Remove(int index);
  // Discards and deletes every command after the current one.
  void DropRedo();
  // Discards and deletes every command, from the last to the first.
  void Clear();

 private:
  void DeleteFrom(int index);

  int m_current = -1;
  std::vector<TCommand*> m_commands;
};

// Present from InitLuaState to ShutdownCommands.
extern TCommandQueue* g_commandQueue;
// Called, when set, after every ExecuteCommandString, Undo and Redo that got
// past its checks.
extern void (*g_onCommandQueueChanged)();

// Runs the text as a Lua chunk (its own chunk name) with all results left on
// the stack. On success *result, when given, points at g_commandResult, and
// a command the text queued gets the group marker, the text and the
// description. A failure logs the Lua message and "Command string: %s" and
// gives false. Only while the queue exists.
bool ExecuteCommandString(const WString& text, TArgValue** result, int groupMarker, const WString& description);
