#include "devtools/DeveloperTools.h"

TDeveloperTools::TDeveloperTools() { m_previous = InstallDeveloperToolHooks(this); }

TDeveloperTools::~TDeveloperTools() {
  // Only when nobody installed other hooks over these in the meantime.
  if (&GetDeveloperToolHooks() == this) InstallDeveloperToolHooks(m_previous);
}

void TDeveloperTools::GameScriptsLoaded() {}
