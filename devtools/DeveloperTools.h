// The developer tools' one object. corplayer's entry makes it before the game
// loads; it installs itself as the developer-tool hooks of the main loop, the
// frame painter and the game load, and puts back what was installed before
// when it goes. The console, the developer window and the editor link each
// answer their share of the hooks here.
#pragma once

#include <memory>

#include "devtools/console/DebugAreas.h"
#include "devtools/console/DevConsole.h"
#include "devtools/link/RemoteDebug.h"
#include "devtools/profiler/DeveloperToolHooks.h"

class TDeveloperWindow;
class TDebugLink;

class TDeveloperTools final : public TDeveloperToolHooks {
 public:
  TDeveloperTools();
  ~TDeveloperTools() override;
  TDeveloperTools(const TDeveloperTools&) = delete;
  TDeveloperTools& operator=(const TDeveloperTools&) = delete;

  void GameScriptsLoaded() override;
  bool FilterEvent(SDL_Event& event) override;
  void BuildDeveloperWindow() override;
  void ReleaseGraphics() override;

  // Null once the graphics were released at shutdown.
  TDeveloperWindow* Window() { return m_window.get(); }

  // The console takes every key and text event while open.
  bool HandleKey(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers) override;
  void DrawDebugAreas() override;
  void DrawConsole() override;
  TDevConsole& Console() { return m_console; }
  TDebugAreas& DebugAreas() { return m_debugAreas; }

  // The editor link.
  void ConnectDebugLink(const std::string& host, TProfiling profiling) override;
  void RunRemoteCommandLoop() override;
  void PollDebugLink() override;
  void SendFrameProfile() override;
  void ShutdownDebugLink() override;

 private:
  // The editor's "CONS" messages, to the console.
  struct TRemoteConsole final : TRemoteConsoleReceiver {
    explicit TRemoteConsole(TDevConsole& console) : console(console) {}
    void HandleKey(int kind, const WString& text, int keyCode, uint16_t modifiers) override {
      console.HandleKey(static_cast<TKeyKind>(kind), text, keyCode, modifiers);
    }
    void SetStatisticsShown(bool shown) override { console.SetStatisticsShown(shown); }
    void SetOpen(bool open) override { console.SetOpen(open); }
    TDevConsole& console;
  };

  TDevConsole m_console;
  TDebugAreas m_debugAreas;
  TRemoteConsole m_remoteConsole{m_console};
  TDeveloperToolHooks* m_previous = nullptr;
  std::unique_ptr<TDeveloperWindow> m_window;
  TDebugLink* m_previousLink = nullptr;
};
