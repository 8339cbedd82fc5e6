// The command queue: push, undo and redo with groups, labels, and running
// script text whose commands it keeps.
#include "commands/framework/TCommandQueue.h"

#include <lua.hpp>

#include <string>

#include "base/Log.h"
#include "data/hooks/LuaState.h"
#include "lua/host/LuaLimits.h"

TCommandQueue* g_commandQueue = nullptr;
void (*g_onCommandQueueChanged)() = nullptr;

namespace {

void NotifyQueueChanged() {
  if (g_onCommandQueueChanged != nullptr) g_onCommandQueueChanged();
}

}  // namespace

TCommandQueue::~TCommandQueue() { Clear(); }

// With five commands and m_current at 2, DropRedo deletes indexes 4 and 3, the new command lands
// at index 3 and m_current becomes 3. The increment is right only because the tail is gone first,
// which makes the current command the last in the list.
void TCommandQueue::Push(TCommand* command) {
  DropRedo();
  m_commands.push_back(command);
  ++m_current;
}

bool TCommandQueue::Undo() {
  if (m_current < 0) {
    LOG_INF(u"No command to undo in queue.");
    return false;
  }
  bool ok = true;
  // With markers none, first, none, last at indexes 0 to 3 and m_current at 3, the loop undoes 3,
  // 2 and 1 and leaves 0 current. If no first marker turns up, it stops at -1.
  if (m_commands[(size_t)m_current]->GetGroupMarker() == kGroupLast) {
    // Every command of the group is undone, even after one that failed.
    while (m_current >= 0) {
      TCommand* command = m_commands[(size_t)m_current];
      if (!command->Undo()) ok = false;
      --m_current;
      if (command->GetGroupMarker() == kGroupFirst) break;
    }
  } else {
    TCommand* command = m_commands[(size_t)m_current];
    --m_current;
    ok = command->Undo();
  }
  NotifyQueueChanged();
  return ok;
}

bool TCommandQueue::Redo() {
  const int last = Count() - 1;
  // An empty queue ends here too, since both sides are -1.
  if (m_current >= last) {
    LOG_INF(u"No command to redo in queue.");
    return false;
  }
  bool ok = true;
  if (m_commands[(size_t)(m_current + 1)]->GetGroupMarker() == kGroupFirst) {
    while (m_current < last) {
      // The position moves before Execute runs, so a command whose redo fails still counts as the
      // current one.
      TCommand* command = m_commands[(size_t)++m_current];
      if (!command->Execute()) ok = false;
      if (command->GetGroupMarker() == kGroupLast) break;
    }
  } else {
    ok = m_commands[(size_t)++m_current]->Execute();
  }
  NotifyQueueChanged();
  return ok;
}

void TCommandQueue::EndGroup() {
  if (m_current < 0) return;
  TCommand* current = m_commands[(size_t)m_current];
  // The group holds just this command, so it becomes an ordinary one that Undo and Redo handle
  // singly.
  if (current->GetGroupMarker() == kGroupFirst) {
    current->SetGroupMarker(kGroupNone);
    return;
  }
  for (int i = 0; i < m_current; ++i) {
    if (m_commands[(size_t)i]->GetGroupMarker() == kGroupFirst) {
      current->SetGroupMarker(kGroupLast);
      return;
    }
  }
}

TCommand* TCommandQueue::GetOpenGroup() const {
  // The test comes before the decrement, so the unsigned index stops after 0 instead of wrapping.
  for (size_t i = m_commands.size(); i-- > 0;) {
    const int marker = m_commands[i]->GetGroupMarker();
    if (marker != kGroupNone) return marker == kGroupFirst ? m_commands[i] : nullptr;
  }
  return nullptr;
}

WString TCommandQueue::GetCommandText(int index) const {
  if (index < 0 || index >= Count()) {
    LOG_WARN(u"Command-queue index out of bounds");
    return u"NA";
  }
  return m_commands[(size_t)index]->GetCommandText();
}

TCommand* TCommandQueue::GetCommand(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return m_commands[(size_t)index];
}

bool TCommandQueue::Remove(int index) {
  if (index < 0 || index >= Count()) return false;
  TCommand* command = m_commands[(size_t)index];
  m_commands.erase(m_commands.begin() + index);
  // Removing index 1 while m_current is 3 gives 2, the same command in its new place. Removing the
  // current command makes its predecessor current, and removing one from the redo tail changes
  // nothing here.
  if (m_current >= index) --m_current;
  command->Discard();
  delete command;
  return true;
}

void TCommandQueue::DropRedo() { DeleteFrom(m_current + 1); }

void TCommandQueue::Clear() {
  DeleteFrom(0);
  // DeleteFrom leaves m_current alone, so it is reset here.
  m_current = -1;
}

void TCommandQueue::DeleteFrom(int index) {
  // From the last to the first; each command leaves the list before it is
  // deleted, so a Discard that reaches the queue sees only live commands.
  while (Count() > index) {
    TCommand* command = m_commands.back();
    m_commands.pop_back();
    command->Discard();
    delete command;
  }
}

bool ExecuteCommandString(const WString& text, TArgValue** result, int groupMarker, const WString& description) {
  lua_State* L = GetLuaState();
  if (L == nullptr || g_commandQueue == nullptr) return false;
  const std::string code = WStringToUtf8(text);
  // Taken before the chunk runs, so that a higher position afterwards shows that it queued
  // something.
  const int position = g_commandQueue->GetCurrentPosition();
  bool ok = luaL_loadstring(L, code.c_str()) == LUA_OK && LuaPCallFromEngine(L, 0, LUA_MULTRET, 0) == LUA_OK;
  if (!ok) {
    const char* message = lua_tostring(L, -1);
    const int level = LuaFailureLogLevel();
    CORV_LOG(level, u"%s", Utf8StdStringToWString(message != nullptr ? message : "(error object is not a string)"));
    CORV_LOG(level, u"Command string: %s", text);
    lua_pop(L, 1);
  } else {
    if (result != nullptr) *result = &g_commandResult;
    // The queue is looked up again because the chunk has run in between. If it took the position
    // from 4 to 6 by two pushes, only the command at index 6 is labelled.
    if (g_commandQueue != nullptr && g_commandQueue->GetCurrentPosition() > position) {
      TCommand* newest = g_commandQueue->GetCommand(g_commandQueue->Count() - 1);
      newest->SetGroupMarker(groupMarker);
      newest->SetCommandText(text);
      newest->SetDescription(description);
    }
  }
  // Also reached after a failure, since a chunk can queue commands before the error that stops it.
  NotifyQueueChanged();
  return ok;
}
