// The game control's construction and destruction, what runtime objects read
// of the game, and the opening and closing of dialogs.
#include "game/GameControl.h"

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "data/hooks/TextLanguageHooks.h"
#include "runtime/TDialogBox.h"
#include "runtime/TGCharacter.h"
#include "runtime/TextLanguages.h"

namespace F = SchemaId;

TGameControl* g_gameControl = nullptr;

// The game database's text lookups answer from the text runtime while a game
// control exists.
TGameControl::TGameControl() : m_dialogBox(std::make_unique<TDialogBox>()) {
  g_gameControl = this;
  InstallTextLanguageRuntime();
}

TGameControl::~TGameControl() {
  m_restoring = true;
  DeleteCharacters();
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

void TGameControl::AddCharacter(TGCharacter* character) {
  if (character) m_characters.push_back(character);
}

void TGameControl::DeleteCharacters() {
  std::vector<TGCharacter*> characters;
  characters.swap(m_characters);
  for (TGCharacter* character : characters) delete character;
}

TGCharacter* TGameControl::FindCharacter(const TCorObjRef& character) {
  if (character.IsEmpty()) return nullptr;
  for (TGCharacter* runtime : m_characters) {
    if (runtime->Equals(character)) return runtime;
  }
  return nullptr;
}

TGCharacter* TGameControl::FindCharacterOrCurrent(const TCorObjRef& character) {
  TGCharacter* found = FindCharacter(character);
  return found ? found : GetCurrentCharacter();
}

TGCharacter* TGameControl::GetCurrentCharacter() { return FindCharacter(GetCurrentCharacterObject()); }
