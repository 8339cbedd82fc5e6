// What the main loop and the frame painter ask of the developer tools, which
// sit above them: the remote debugging link's messages and frame profiles,
// the developer window's share of the SDL events and its frame, and the
// developer console's keys and drawing. The tools install their hooks; until then
// the defaults do nothing, take no event and keep no link.
#pragma once

#include <cstdint>
#include <string>

#include "base/Flags.h"
#include "base/WString.h"

union SDL_Event;
enum class TKeyKind : int32_t;  // data/schema/SchemaValues.h

// What the link to the editor profiles: each frame's sections, the Lua calls.
enum class TProfiling : uint8_t { None = 0, Frames = 1, Lua = 2 };
CORV_FLAGS(TProfiling)

class TDeveloperToolHooks {
 public:
  virtual ~TDeveloperToolHooks() = default;
  // The game load, when the command line names the editor ("deb" with a
  // ':'): connects the link to the editor's host (retrying until the editor
  // listens) with the profiling switches. Without the tools: a warning.
  virtual void ConnectDebugLink(const std::string& host, TProfiling profiling);
  // The game load, once the Lua state and the script commands are set up:
  // the start-up handshake with the editor, which sends its breakpoints and
  // then tells the game to start.
  virtual void RunRemoteCommandLoop() {}
  // The messages that arrived from the editor (console input, exit, Lua
  // debugger commands).
  virtual void PollDebugLink() {}
  // With frame profiling on, the frame's profile goes to the editor.
  virtual void SendFrameProfile() {}
  // The link sends its last profiling data and closes.
  virtual void ShutdownDebugLink() {}
  // Every SDL event is offered here first; true when the developer window
  // took it. The window may change the event (a double click's second
  // release gets type 0, which no later handler acts on).
  virtual bool FilterEvent(SDL_Event& event) {
    (void)event;
    return false;
  }
  // Every key, text and controller event of the game is offered to the
  // console first (the key handler's kind, text, key code and modifiers);
  // true when the console took it.
  virtual bool HandleKey(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers) {
    (void)kind;
    (void)text;
    (void)keyCode;
    (void)modifiers;
    return false;
  }
  // The console's debug areas, drawn into the game picture.
  virtual void DrawDebugAreas() {}
  // The console and the developer window, drawn over the finished frame.
  virtual void DrawConsole() {}
  virtual void BuildDeveloperWindow() {}
  // Shutdown, before the renderer and its device go: the tools give up
  // their textures.
  virtual void ReleaseGraphics() {}
  // The game load has run the game's scripts (the screen size is known).
  virtual void GameScriptsLoaded() {}
};

// Installs the tools' hooks (not owned); null puts the defaults back.
// Returns the hooks installed before, null for the defaults.
TDeveloperToolHooks* InstallDeveloperToolHooks(TDeveloperToolHooks* hooks);
TDeveloperToolHooks& GetDeveloperToolHooks();
