// The game control's lists of script handlers (Lua function names, each
// listed once, in the order they were added) and the calls of the
// action-area, engine-event and main-loop handlers.

#include <algorithm>

#include "base/Seams.h"
#include "lua/host/LuaEnvironment.h"
#include "lua/host/LuaHookCalls.h"
#include "runtime/RunningHookName.h"
#include "runtime/ScriptHandlers.h"

namespace {

template <class Name>
void AddOnce(std::vector<Name>& list, const Name& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

template <class Name>
bool RemoveFirst(std::vector<Name>& list, const Name& name) {
  const auto it = std::find(list.begin(), list.end(), name);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void TScriptHandlerLists::AddMainLoopHandler(const std::string& name) { AddOnce(m_mainLoopHandlers, name); }

void TScriptHandlerLists::AddMouseEventHandler(const WString& name, const std::vector<int32_t>& codes) {
  for (const TMouseEventHandler& handler : m_mouseEventHandlers) {
    if (handler.name == name) return;
  }
  m_mouseEventHandlers.push_back(TMouseEventHandler{name, codes});
}

void TScriptHandlerLists::AddKeyEventHandler(const WString& name) { AddOnce(m_keyEventHandlers, name); }

void TScriptHandlerLists::AddEngineEventHandler(const WString& name) { AddOnce(m_engineEventHandlers, WStringToUtf8(name)); }

void TScriptHandlerLists::AddActionAreaHandler(const std::string& name) { AddOnce(m_actionAreaHandlers, name); }

bool TScriptHandlerLists::RemoveMainLoopHandler(const std::string& name) { return RemoveFirst(m_mainLoopHandlers, name); }

bool TScriptHandlerLists::RemoveMouseEventHandler(const WString& name) {
  for (auto it = m_mouseEventHandlers.begin(); it != m_mouseEventHandlers.end(); ++it) {
    if (it->name == name) {
      m_mouseEventHandlers.erase(it);
      return true;
    }
  }
  return false;
}

bool TScriptHandlerLists::RemoveKeyEventHandler(const WString& name) { return RemoveFirst(m_keyEventHandlers, name); }

bool TScriptHandlerLists::RemoveEngineEventHandler(const WString& name) {
  return RemoveFirst(m_engineEventHandlers, WStringToUtf8(name));
}

bool TScriptHandlerLists::RemoveActionAreaHandler(const std::string& name) { return RemoveFirst(m_actionAreaHandlers, name); }

void TScriptHandlerLists::ActionAreaEvent(bool enter, const TCorObjRef& area, const TCorObjRef& object) {
  // A handler may register or remove handlers: walk a copy.
  const std::vector<std::string> handlers = m_actionAreaHandlers;
  for (const std::string& name : handlers) {
    TArgValue kind, areaValue, objectValue;
    kind.SetString(enter ? u"ENTER" : u"LEAVE");
    areaValue.SetObjectRef(area);
    objectValue.SetObjectRef(object);
    NameRunningHook("ActionAreaEvent");
    CallLuaHook(name.c_str(), {&kind, &areaValue, &objectValue}, {});
  }
}

void TScriptHandlerLists::EngineEventHandler(const std::string& name, const std::string& data) {
  // A handler may register or remove handlers: walk by index over the list
  // as it is now.
  for (size_t i = 0; i < m_engineEventHandlers.size(); ++i) {
    const std::string handler = m_engineEventHandlers[i];
    TArgValue eventName;
    TArgValue eventData;
    eventName.SetString(Utf8StdStringToWString(name));
    eventData.SetString(Utf8StdStringToWString(data));
    SetCurrentHookName("EngineEventHandler");
    CallLuaHook(handler.c_str(), {&eventName, &eventData}, {});
  }
}

void TScriptHandlerLists::RunMainLoopHandlers() {
  SetCurrentHookName("MainLoop");
  // By index over the list as it changes: a handler that removes itself
  // moves the next one into its place, which then runs next frame.
  for (size_t i = 0; i < m_mainLoopHandlers.size(); ++i) {
    const std::string name = m_mainLoopHandlers[i];
    SetLuaStackTop(0);
    CallLuaHook(name.c_str(), {}, {});
  }
}

// The one the game control installed.
namespace {
TScriptHandlerLists* g_installedScriptHandlerLists = nullptr;
const bool g_installedScriptHandlerListsSeam =
    RegisterSeam("InstallScriptHandlerLists", [] { return PointerSeamState(g_installedScriptHandlerLists); });
}  // namespace

TScriptHandlerLists* GetScriptHandlerLists() { return g_installedScriptHandlerLists; }
void InstallScriptHandlerLists(TScriptHandlerLists* handlers) { g_installedScriptHandlerLists = handlers; }
