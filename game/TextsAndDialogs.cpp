// The game control's texts and dialogs: the modal text the player waits
// for (GameCurrentText), the running character texts that do not block,
// one background text per owner, skipping and deleting them, and starting
// and ending a dialog's choices.
//
// Each text gets its own ActiveTexts row, which holds its run-time state and
// its TextOwner (the speaking character's or the owner's data object).

#include <algorithm>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"
#include "game/TCursorControl.h"
#include "runtime/TDialogBox.h"
#include "runtime/TGCharacter.h"
#include "runtime/TSText.h"
#include "sound/manager/TSoundInterface.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] Starting texts
// [SECTION] Skipping and deleting
// [SECTION] Dialogs
// [SECTION] Owner texts on scene objects and drawing

// ---------------------------------------------------------------------------
// [SECTION] Starting texts

TSText* TGameControl::StartText(const TCorObjRef& text, const TCorObjRef& owner, bool background, bool speech) {
  if (m_gameRegistry == nullptr || text.IsEmpty()) return nullptr;
  TCorObjRef row = m_gameRegistry->CreateActiveObject(T::ActiveTexts, text);
  if (row.IsEmpty()) return nullptr;
  row.SetLink(F::TextOwner, owner, false);
  row.SetBool(F::TextBackground, background, kSetQuiet);
  TSText* shown = new TSText(row, text, speech ? m_soundManager : nullptr, true);
  shown->Begin(m_gameRegistry->GetGameObjectRef().GetInt(F::GameTextOutput), 0, owner);
  return shown;
}

void TGameControl::ShowCharacterText(const TCorObjRef& text, TGCharacter* character, int, const TCorObjRef&,
                                     const TPoint&) {
  const TCorObjRef speaker = character != nullptr ? TCorObjRef(*character) : TCorObjRef();
  if (character != nullptr) {
    auto it = std::find_if(m_runningTexts.begin(), m_runningTexts.end(),
                           [&](const TSText* running) { return running->GetLink(F::TextOwner).Equals(speaker); });
    if (it != m_runningTexts.end()) {
      TSText* running = *it;
      m_runningTexts.erase(it);
      running->Stop();
      delete running;
    }
  }
  DeleteCurrentText();
  m_modalText = StartText(text, speaker, false, true);
  if (m_modalText == nullptr) return;
  if (m_modalText->GetBool(F::TextActive)) {
    m_gameRegistry->GetGameObjectRef().SetLink(F::GameCurrentText, *m_modalText, true);
  } else {
    delete m_modalText;
    m_modalText = nullptr;
  }
}

void TGameControl::AddCharacterText(const TCorObjRef& text, TGCharacter* character, int, const TCorObjRef&,
                                    const TPoint&) {
  const TCorObjRef speaker = character != nullptr ? TCorObjRef(*character) : TCorObjRef();
  if (character != nullptr && IsCharacterSpeaking(speaker)) return;
  if (TSText* started = StartText(text, speaker, true, true)) m_runningTexts.push_back(started);
}

void TGameControl::AddBackgroundText(const TCorObjRef& text, const TCorObjRef& owner, int, const TCorObjRef&,
                                     const TPoint&, bool) {
  DeleteObjectText(owner);
  if (TSText* started = StartText(text, owner, true, false)) m_ownerTexts.push_back(started);
}

// ---------------------------------------------------------------------------
// [SECTION] Skipping and deleting

void TGameControl::DeleteCurrentText() {
  if (m_modalText == nullptr) return;
  delete m_modalText;
  m_modalText = nullptr;
  if (m_gameRegistry != nullptr) {
    m_gameRegistry->GetGameObjectRef().SetLink(F::GameCurrentText, TCorObjRef(), true);
  }
}

bool TGameControl::AdvanceModalText() {
  if (m_modalText == nullptr || !m_modalText->GetBool(F::TextActive)) return false;
  m_modalText->ShowNextPart();
  if (!m_modalText->GetBool(F::TextActive)) DeleteCurrentText();
  return true;
}

void TGameControl::SkipCurrentText() {
  if (m_gameRegistry == nullptr) return;
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  if (game.GetBool(F::GameHideCursor) && !game.GetBool(F::GameAlwaysAllowSkipText)) return;
  AdvanceModalText();
}

void TGameControl::RemoveText(const TCorObjRef& text) {
  auto it = std::find_if(m_runningTexts.begin(), m_runningTexts.end(),
                         [&](const TSText* running) { return running->GetTextObject().Equals(text); });
  if (it == m_runningTexts.end()) return;
  TSText* running = *it;
  m_runningTexts.erase(it);
  running->Stop();
  delete running;
}

void TGameControl::DeleteObjectText(const TCorObjRef& owner) {
  auto it = std::find_if(m_ownerTexts.begin(), m_ownerTexts.end(),
                         [&](const TSText* shown) { return shown->GetLink(F::TextOwner).Equals(owner); });
  if (it == m_ownerTexts.end()) return;
  TSText* shown = *it;
  m_ownerTexts.erase(it);
  delete shown;
}

// ---------------------------------------------------------------------------
// [SECTION] Dialogs

void TGameControl::StartDialog(const TCorObjRef& dialog) {
  if (m_dialogBox->IsShown() || m_gameRegistry == nullptr) return;
  if (m_currentCharacter != nullptr && m_cursorControl != nullptr) {
    m_cursorControl->SwitchCursor(m_currentCharacter->GetLink(F::CharacterDialogCursor));
  }
  const bool notify = true;
  m_gameRegistry->GetGameObjectRef().SetLink(F::GameDialog, dialog, notify);
  m_dialogBox->Build(dialog);
}

void TGameControl::EndDialog() {
  if (!m_dialogBox->IsShown() || m_gameRegistry == nullptr) return;
  m_dialogBox->Close();
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const bool notify = true;
  game.ClearLink(F::GameDialog, notify);
  const TCorObjRef command = game.GetLink(F::GameActiveCommand);
  if (!command.IsEmpty() && m_cursorControl != nullptr) m_cursorControl->SelectCursor(0, command);
}

// ---------------------------------------------------------------------------
// [SECTION] Owner texts on scene objects and drawing

void TGameControl::AttachObjectTexts() {
  // The on-screen texts bind a text to the entity that shows it; until they
  // exist a text stays unbound.
}

bool TGameControl::DrawTexts() {
  // Running texts that ended go first; the scan starts again after each.
  for (auto it = m_runningTexts.begin(); it != m_runningTexts.end();) {
    if ((*it)->GetBool(F::TextActive)) {
      ++it;
      continue;
    }
    TSText* ended = *it;
    m_runningTexts.erase(it);
    ended->Stop();
    delete ended;
    it = m_runningTexts.begin();
  }
  // Drawing comes with the on-screen texts' render hook.
  return m_modalText != nullptr && m_modalText->GetBool(F::TextActive);
}
