// The game control's construction and destruction, what runtime objects read
// of the game, and the opening and closing of dialogs.
#include "game/GameControl.h"

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "data/hooks/TextLanguageHooks.h"
#include "game/TGameController.h"
#include "platforms/TGameClientSDK.h"
#include "runtime/TDialogBox.h"
#include "runtime/TextLanguages.h"

namespace F = SchemaId;

TGameControl* g_gameControl = nullptr;

// The game database's text lookups answer from the text runtime while a game
// control exists.
TGameControl::TGameControl()
    : m_dialogBox(std::make_unique<TDialogBox>()),
      m_gameController(std::make_unique<TGameController>()),
      m_gameClientSDK(std::make_unique<TGameClientSDK>()) {
  g_gameControl = this;
  InstallTextLanguageRuntime();
}

TGameControl::~TGameControl() {
  if (g_gameControl != this) return;
  g_gameControl = nullptr;
  InstallTextLanguageHooks(nullptr);
}

void TGameControl::SetGameRegistry(TCorvantineGame* registry) {
  m_registry = registry;
  if (registry) InstallTextDescription(*registry);
}

TCorObjRef TGameControl::GetCurrentCharacterObject() const {
  if (!m_registry) return TCorObjRef();
  return m_registry->GetGameObjectRef().GetLink(F::GameCurrentCharacter);
}

TPoint TGameControl::GetGameSize() const {
  if (!m_registry) return TPoint();
  return m_registry->GetGameObjectRef().GetPoint(F::GameWindowResolution);
}

// The cursor changes (to the character's dialog cursor and back to the
// active command's) come with the cursor control.
void TGameControl::StartDialog(const TCorObjRef& dialog) {
  if (m_dialogBox->IsShown() || !m_registry) return;
  m_registry->GetGameObjectRef().SetLink(F::GameDialog, dialog, true);
  m_dialogBox->Build(dialog);
}

void TGameControl::EndDialog() {
  if (!m_dialogBox->IsShown()) return;
  m_dialogBox->Close();
  if (m_registry) m_registry->GetGameObjectRef().ClearLink(F::GameDialog, true);
}

// Loading the file in place of the running game comes with the game load.
bool TGameControl::ReplaceGame(const WString& path, bool start) {
  (void)start;
  WString folder = m_gamePath;
  NormalizePathSeparators(folder);
  const size_t separator = folder.rfind(u'\\');
  folder.resize(separator == WString::npos ? 0 : separator + 1);
  WString file = folder + u"/" + path;
  NormalizePathSeparators(file);
  if (!FileExists(file)) {
    LOG_ERR(u"game file does not exists %s", file);
    return false;
  }
  return true;
}
