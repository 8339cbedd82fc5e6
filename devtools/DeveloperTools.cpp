#include "devtools/DeveloperTools.h"

TDeveloperTools::TDeveloperTools() { m_previous = InstallDeveloperToolHooks(this); }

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
