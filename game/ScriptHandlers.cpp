// The game control's lists of script handlers (Lua function names, each
// listed once, in the order they were added) and the calls of the
// action-area handlers.

#include <algorithm>

#include "game/GameControl.h"
#include "lua/host/LuaHookCalls.h"
#include "runtime/RunningHookName.h"

namespace {

// Adding a name again changes nothing: it keeps its first place in the order.
template <class Name>
void AddOnce(std::vector<Name>& list, const Name& name) {
  if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

// The names after the removed one keep their order. As AddOnce lets in no duplicates, the first
// match is the only one; false means the name wasn't listed.
template <class Name>
bool RemoveFirst(std::vector<Name>& list, const Name& name) {
  const auto it = std::find(list.begin(), list.end(), name);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

}  // namespace

void TGameControl::AddMainLoopHandler(const std::string& name) { AddOnce(m_mainLoopHandlers, name); }

// A name already listed keeps its old codes; to change them, remove the handler first.
void TGameControl::AddMouseEventHandler(const WString& name, const std::vector<int32_t>& codes) {
  for (const TMouseEventHandler& handler : m_mouseEventHandlers) {
    if (handler.name == name) return;
  }
  m_mouseEventHandlers.push_back(TMouseEventHandler{name, codes});
}

void TGameControl::AddKeyEventHandler(const WString& name) { AddOnce(m_keyEventHandlers, name); }

// This list holds UTF-8, so removal has to convert the name in the same way to find it.
void TGameControl::AddEngineEventHandler(const WString& name) { AddOnce(m_engineEventHandlers, WStringToUtf8(name)); }

void TGameControl::AddActionAreaHandler(const std::string& name) { AddOnce(m_actionAreaHandlers, name); }

bool TGameControl::RemoveMainLoopHandler(const std::string& name) { return RemoveFirst(m_mainLoopHandlers, name); }

bool TGameControl::RemoveMouseEventHandler(const WString& name) {
  for (auto it = m_mouseEventHandlers.begin(); it != m_mouseEventHandlers.end(); ++it) {
    if (it->name == name) {
      m_mouseEventHandlers.erase(it);
      // Return at once, since the erase has made the iterator invalid.
      return true;
    }
  }
  return false;
}

bool TGameControl::RemoveKeyEventHandler(const WString& name) { return RemoveFirst(m_keyEventHandlers, name); }

bool TGameControl::RemoveEngineEventHandler(const WString& name) {
  return RemoveFirst(m_engineEventHandlers, WStringToUtf8(name));
}

bool TGameControl::RemoveActionAreaHandler(const std::string& name) { return RemoveFirst(m_actionAreaHandlers, name); }

void TGameControl::ActionAreaEvent(bool enter, const TCorObjRef& area, const TCorObjRef& object) {
  // A handler may register or remove handlers: walk a copy.
  const std::vector<std::string> handlers = m_actionAreaHandlers;
  // Because of the copy, a handler removed during the walk is still called for this event, and one
  // added waits for the next.
  for (const std::string& name : handlers) {
    TArgValue kind, areaValue, objectValue;
    kind.SetString(enter ? u"ENTER" : u"LEAVE");
    areaValue.SetObjectRef(area);
    objectValue.SetObjectRef(object);
    NameRunningHook("ActionAreaEvent");
    // The handler gets three arguments in this order: "ENTER" or "LEAVE", the area, the object.
    CallLuaHook(name.c_str(), {&kind, &areaValue, &objectValue}, {});
  }
}
