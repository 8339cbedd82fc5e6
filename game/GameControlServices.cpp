// The game control's services of the running actions: the characters it
// was given and the entities of data objects are found; the services of the
// game load and the input (texts, dialogs, movies, savegames by number,
// interfaces, scrolling, the hover) do nothing until they exist.

#include <algorithm>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"
#include "runtime/EComponent.h"
#include "runtime/TGCharacter.h"
#include "scene/TGScene.h"
#include "scene/TSparseSet.h"

TPoint TGameControl::GetGameSize() const {
  if (!m_registry) return TPoint();
  return m_registry->GetGameObjectRef().GetPoint(SchemaId::GameWindowResolution);
}

void TGameControl::RemoveCharacter(TGCharacter* character) { std::erase(m_characters, character); }

TGCharacter* TGameControl::FindCharacter(const TCorObjRef& character) {
  if (character.IsEmpty()) return nullptr;
  for (TGCharacter* c : m_characters) {
    if (c->Equals(character)) return c;
  }
  return nullptr;
}

TGCharacter* TGameControl::GetCurrentCharacter() {
  if (!m_registry) return nullptr;
  return FindCharacter(m_registry->GetGameObjectRef().GetLink(SchemaId::GameCurrentCharacter));
}

TGCharacter* TGameControl::FindCharacterOrCurrent(const TCorObjRef& character) {
  if (TGCharacter* found = FindCharacter(character)) return found;
  return GetCurrentCharacter();
}

uint32_t TGameControl::FindEntityId(const TCorObjRef& object) {
  if (object.IsEmpty()) return kNoEntity;
  if (TGScene* scene = GetCurrentScene()) {
    if (scene->Equals(object)) return scene->GetEntity();
    const uint32_t entity = scene->FindObjectEntity(object);
    if (entity != kNoEntity) return entity;
  }
  if (TGCharacter* character = FindCharacter(object)) return character->GetEntity();
  return FindEntityUnderConstruction(object);
}

void TGameControl::AttachObjectTexts() {}
void TGameControl::ScrollToCurrentCharacter() {}
void TGameControl::ArrangeInterfaces(bool, TGInterface*) {}
bool TGameControl::RefreshHover() { return false; }
std::vector<TGInterface*> TGameControl::GetShownInterfaces() { return {}; }
bool TGameControl::IsCharacterSpeaking(const TCorObjRef&) { return false; }
bool TGameControl::IsFreeOfTextAndDialog() { return true; }
bool TGameControl::IsModalTextOf(const TCorObjRef&) { return false; }
bool TGameControl::IsMoviePlaying() { return false; }
void TGameControl::ShowCharacterText(const TCorObjRef&, TGCharacter*, int, const TCorObjRef&, const TPoint&) {}
void TGameControl::AddCharacterText(const TCorObjRef&, TGCharacter*, int, const TCorObjRef&, const TPoint&) {}
void TGameControl::AddBackgroundText(const TCorObjRef&, const TCorObjRef&, int, const TCorObjRef&, const TPoint&,
                                     bool) {}
void TGameControl::RemoveText(const TCorObjRef&) {}
void TGameControl::DeleteObjectText(const TCorObjRef&) {}
void TGameControl::SkipCurrentText() {}
void TGameControl::StartDialog(const TCorObjRef&) {}
void TGameControl::EndDialog() {}
void TGameControl::SetCurrentCharacter(const TCorObjRef&, bool, const TCorObjRef&) {}
void TGameControl::FinishAllWalks() {}
void TGameControl::ScrollToPointNow() {}
void TGameControl::ResetCommandState() {}
bool TGameControl::PlayMovie(const WString&, int) { return false; }
void TGameControl::RequestQuit() {}
bool TGameControl::LoadSavegameNumber(int) { return false; }
void TGameControl::SaveSavegameNumber(int) {}
void TGameControl::DeleteSavegameSlot(int) {}
bool TGameControl::SavegameExists(int) { return false; }
