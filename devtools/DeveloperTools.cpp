#include "devtools/DeveloperTools.h"

#include "devtools/window/DeveloperWindow.h"

TDeveloperTools::TDeveloperTools() : m_window(std::make_unique<TDeveloperWindow>()) {
  m_previous = InstallDeveloperToolHooks(this);
}

TDeveloperTools::~TDeveloperTools() {
  // Only when nobody installed other hooks over these in the meantime.
  if (&GetDeveloperToolHooks() == this) InstallDeveloperToolHooks(m_previous);
}

void TDeveloperTools::GameScriptsLoaded() { m_console.AdjustMarginsToScreen(); }

bool TDeveloperTools::HandleKey(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers) {
  return m_console.HandleKey(kind, text, keyCode, modifiers);
}

void TDeveloperTools::DrawDebugAreas() { m_debugAreas.Draw(); }

void TDeveloperTools::DrawConsole() { m_console.Draw(); }

bool TDeveloperTools::FilterEvent(SDL_Event& event) { return m_window != nullptr && m_window->HandleEvent(event); }

void TDeveloperTools::BuildDeveloperWindow() {
  if (m_window != nullptr) m_window->BuildFrame();
}

void TDeveloperTools::ReleaseGraphics() {
  // The widgets' text caches go before the fonts and the skin they use.
  m_window.reset();
  ReleaseDeveloperWindowResources();
}
