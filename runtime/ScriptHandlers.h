// The game control's lists of script handlers (TScriptHandlerLists, reached
// through GetScriptHandlerLists): the Lua functions, by name, that the main
// loop calls every frame, on mouse events whose code a handler lists, on key
// input, on engine events and on entering or leaving action areas; and
// their savegame form, the text of GameRegisteredEventHandlers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"

class TTweenScheduler;
class TWorldRegistry;

class TScriptHandlerLists {
 public:
  // The savegame text names the game's object tweens and is kept in its
  // registry's game object (neither owned: the owner keeps both while the
  // lists are used).
  TScriptHandlerLists(TWorldRegistry& registry, TTweenScheduler& tweens) : m_registry(registry), m_tweens(tweens) {}
  TScriptHandlerLists(const TScriptHandlerLists&) = delete;
  TScriptHandlerLists& operator=(const TScriptHandlerLists&) = delete;

  // A name is added once: adding a listed name changes nothing (a mouse
  // handler keeps its first codes). Removing takes the first entry of that
  // name; false when none has it.
  void AddMainLoopHandler(const std::string& name);
  void AddMouseEventHandler(const WString& name, const std::vector<int32_t>& codes);
  void AddKeyEventHandler(const WString& name);
  void AddEngineEventHandler(const WString& name);
  void AddActionAreaHandler(const std::string& name);
  bool RemoveMainLoopHandler(const std::string& name);
  bool RemoveMouseEventHandler(const WString& name);
  bool RemoveKeyEventHandler(const WString& name);
  bool RemoveEngineEventHandler(const WString& name);
  bool RemoveActionAreaHandler(const std::string& name);
  struct TMouseEventHandler {
    WString name;
    std::vector<int32_t> codes;
  };
  const std::vector<std::string>& GetMainLoopHandlers() const { return m_mainLoopHandlers; }
  const std::vector<TMouseEventHandler>& GetMouseEventHandlers() const { return m_mouseEventHandlers; }
  const std::vector<WString>& GetKeyEventHandlers() const { return m_keyEventHandlers; }
  // UTF-8, as the engine events carry their names.
  const std::vector<std::string>& GetEngineEventHandlers() const { return m_engineEventHandlers; }
  const std::vector<std::string>& GetActionAreaHandlers() const { return m_actionAreaHandlers; }

  // A character entered (or left) an action area: every "actionArea"
  // handler, in list order, is called with "ENTER" (or "LEAVE"), the area and
  // the object.
  void ActionAreaEvent(bool enter, const TCorObjRef& area, const TCorObjRef& object);
  // Calls every "engineEvent" handler, in registration order, with the
  // event's name and data.
  void EngineEventHandler(const std::string& name, const std::string& data);
  // Calls every "mainLoop" handler once (the frame update, unless
  // pauseMainLoops).
  void RunMainLoopHandlers();

  // The lists and the object tweens as the text GameRegisteredEventHandlers holds.
  WString BuildEventHandlerText() const;
  // Stores that text in GameRegisteredEventHandlers (quietly).
  void StoreEventHandlers();
  // Rebuilds the lists and the object tweens from GameRegisteredEventHandlers.
  void RestoreEventHandlers();

 private:
  TWorldRegistry& m_registry;
  TTweenScheduler& m_tweens;
  std::vector<TMouseEventHandler> m_mouseEventHandlers;
  std::vector<WString> m_keyEventHandlers;
  std::vector<std::string> m_engineEventHandlers;  // UTF-8
  std::vector<std::string> m_mainLoopHandlers;     // UTF-8
  std::vector<std::string> m_actionAreaHandlers;   // UTF-8
};

// The game control's handler lists; null while there is no game control.
TScriptHandlerLists* GetScriptHandlerLists();
// The game control installs its own while it is the game control (null
// takes it out).
void InstallScriptHandlerLists(TScriptHandlerLists* handlers);
