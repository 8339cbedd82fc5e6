// The developer tools' one object. corplayer's entry makes it before the game
// loads; it installs itself as the developer-tool hooks of the main loop, the
// frame painter and the game load, and puts back what was installed before
// when it goes. The console, the developer window and the editor link each
// answer their share of the hooks here.
#pragma once

#include "devtools/link/RemoteDebug.h"
#include "devtools/profiler/DeveloperToolHooks.h"

class TDebugLink;

class TDeveloperTools final : public TDeveloperToolHooks {
 public:
  TDeveloperTools();
  ~TDeveloperTools() override;
  TDeveloperTools(const TDeveloperTools&) = delete;
  TDeveloperTools& operator=(const TDeveloperTools&) = delete;

  void GameScriptsLoaded() override;

  // The editor link.
  void ConnectDebugLink(const std::string& host, bool frameProfiling, bool luaProfiling) override;
  void RunRemoteCommandLoop() override;
  void PollDebugLink() override;
  void SendFrameProfile() override;
  void ShutdownDebugLink() override;
  void DrawConsole() override;

  // Where the editor's console messages go (the console, when it is made;
  // null: the statistics switch below only).
  void SetRemoteConsole(TRemoteConsoleReceiver* console) { m_remoteConsole.forward = console; }
  bool StatisticsShown() const { return m_remoteConsole.statisticsShown; }

 private:
  // Keeps the statistics switch for the overlay and passes everything on.
  struct TConsoleForward final : TRemoteConsoleReceiver {
    void HandleKey(int kind, const WString& text, int keyCode, uint16_t modifiers) override {
      if (forward) forward->HandleKey(kind, text, keyCode, modifiers);
    }
    void SetStatisticsShown(bool shown) override {
      statisticsShown = shown;
      if (forward) forward->SetStatisticsShown(shown);
    }
    void SetOpen(bool open) override {
      if (forward) forward->SetOpen(open);
    }
    TRemoteConsoleReceiver* forward = nullptr;
    bool statisticsShown = false;
  };

  TDeveloperToolHooks* m_previous = nullptr;
  TDebugLink* m_previousLink = nullptr;
  TConsoleForward m_remoteConsole;
};
