// The text control: the modal text the player waits
// for (GameCurrentText), the running character texts that do not block,
// one owner text per owner shown on the owner's entity, skipping and
// deleting them, drawing the texts no entity draws, and starting and ending
// a dialog's choices.
//
// Each text is a THText on its own ActiveTexts row, which holds its run-time
// state and its TextOwner (the speaking character's or the owner's data
// object).

#include <algorithm>

#include "base/Seams.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "graphicslib/Matrix.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TGText.h"
#include "runtime/texts/TSText.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "world/WorldDevices.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"

namespace F = SchemaId;
namespace T = SchemaTable;

// [SECTION] Starting texts (and restoring them after a savegame)
// [SECTION] Skipping and deleting
// [SECTION] Dialogs
// [SECTION] Owner texts on scene objects and drawing
// [SECTION] The frame step, the savegame and the questions

namespace {

// The entity's RText draws the text from now on; a text the entity drew
// before forgets it.
void AttachTextToEntity(uint32_t entity, TGText* text) {
  TEntityRegistry& registry = GetEntityRegistry();
  if (!registry.IsAlive(entity)) return;
  if (RText* shown = registry.TryGet<RText>(entity)) {
    if (shown->text != nullptr) shown->text->ForgetEntity(entity);
    shown->text = text;
  } else {
    registry.Emplace<RText>(entity, RText{text});
  }
  registry.AddTag<ERenderable>(entity);
  if (text != nullptr) text->SetEntity(entity);
}

// Every text of the game control is a TGText (a THText).
TGText* AsText(TSText* text) { return static_cast<TGText*>(text); }

// Deletes the first text of the list that matches and takes it out; the
// text stops as it goes.
template <class Match>
bool DeleteFirst(std::vector<TSText*>& texts, Match match) {
  const auto it = std::find_if(texts.begin(), texts.end(), match);
  if (it == texts.end()) return false;
  TSText* text = *it;
  texts.erase(it);
  delete text;
  return true;
}

}  // namespace

TTextControl::TTextControl(TWorldRegistry& registry, TWorldScene& scenes, TWorldDevices& devices)
    : m_registry(registry), m_scenes(scenes), m_devices(devices), m_dialogBox(std::make_unique<TDialogBox>()) {}

// The texts are gone by then: the game control's teardown clears them
// while the registry and the characters still exist.
TTextControl::~TTextControl() = default;

TCorvantineGame* TTextControl::Registry() const { return m_registry.GetGameRegistry(); }

// ---------------------------------------------------------------------------
// [SECTION] Starting texts

void TTextControl::ShowCharacterText(const TCorObjRef& text, TGCharacter* character, int value,
                                     const TCorObjRef& font, const TPoint& position) {
  if (Registry() == nullptr || text.IsEmpty()) return;
  if (character != nullptr) {
    DeleteFirst(m_runningTexts, [&](TSText* t) { return AsText(t)->GetSpeaker() == character; });
  }
  DeleteCurrentText();
  const TCorObjRef row = Registry()->CreateActiveObject(T::ActiveTexts, text);
  if (row.IsEmpty()) return;
  m_modalText = std::make_unique<THText>(row, text, character, Registry()->GetEmptyObjectRef(), value, font, position,
                                         TTextFlags::Timed);
  if (m_modalText->GetBool(F::TextActive)) {
    const bool notify = true;
    Registry()->GetGameObjectRef().SetLink(F::GameCurrentText, row, notify);
  } else {
    m_modalText.reset();
  }
}

void TTextControl::AddCharacterText(const TCorObjRef& text, TGCharacter* character, int value,
                                    const TCorObjRef& font, const TPoint& position) {
  if (Registry() == nullptr || text.IsEmpty()) return;
  if (character != nullptr && IsCharacterSpeaking(*character)) return;
  const TCorObjRef row = Registry()->CreateActiveObject(T::ActiveTexts, text);
  if (row.IsEmpty()) return;
  m_runningTexts.push_back(new THText(row, text, character, Registry()->GetEmptyObjectRef(), value, font, position,
                                      TTextFlags::Background | TTextFlags::Timed));
}

void TTextControl::AddBackgroundText(const TCorObjRef& text, const TCorObjRef& owner, int value,
                                     const TCorObjRef& font, const TPoint& position, bool sceneRelative) {
  if (Registry() == nullptr || text.IsEmpty()) return;
  DeleteObjectText(owner);
  const TCorObjRef row = Registry()->CreateActiveObject(T::ActiveTexts, text);
  if (row.IsEmpty()) return;
  auto* shown = new THText(row, text, nullptr, owner, value, font, position,
                           TTextFlags::Background | FlagIf(sceneRelative, TTextFlags::ScreenSpace));
  m_ownerTexts.push_back(shown);
  const uint32_t entity = m_registry.FindEntityId(owner);
  if (entity != kNoEntity) AttachTextToEntity(entity, shown);
}

void TTextControl::RestoreTexts(const TCorObjRef& currentText) {
  if (Registry() == nullptr) return;
  std::vector<TCorObjRef> rows;
  Registry()->GetTableObjects(T::ActiveTexts, rows, false);
  for (const TCorObjRef& row : rows) {
    const TCorObjRef text = row.GetLink(F::TextSavedObject);
    if (text.IsEmpty() || text.GetKey().tableIndex != T::Texts) continue;
    const TCorObjRef owner = row.GetLink(F::TextOwner);
    // A character's text is the one it speaks (its owner is the speaker);
    // only a text of anything else belongs to the owner texts.
    const bool ownerText = !owner.IsEmpty() && owner.GetKey().tableIndex != T::Characters;
    auto* shown = new THText(row, text, FlagIf(!ownerText, TTextFlags::Timed));
    shown->RestoreAfterLoad();
    if (ownerText) {
      m_ownerTexts.push_back(shown);
      const uint32_t entity = m_registry.FindEntityId(owner);
      if (entity != kNoEntity) AttachTextToEntity(entity, shown);
    } else if (m_modalText == nullptr && row.Equals(currentText)) {
      m_modalText.reset(shown);
      const bool notify = false;
      Registry()->GetGameObjectRef().SetLink(F::GameCurrentText, row, notify);
    } else {
      m_runningTexts.push_back(shown);
    }
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Skipping and deleting

void TTextControl::DeleteCurrentText() {
  if (m_modalText == nullptr) return;
  m_modalText.reset();
  if (Registry() != nullptr) {
    const bool notify = true;
    Registry()->GetGameObjectRef().ClearLink(F::GameCurrentText, notify);
  }
}

bool TTextControl::AdvanceModalText() {
  if (m_modalText == nullptr || !m_modalText->GetBool(F::TextActive)) return false;
  m_modalText->ShowNextPart();
  if (!m_modalText->GetBool(F::TextActive)) DeleteCurrentText();
  return true;
}

void TTextControl::SkipCurrentText() {
  if (Registry() == nullptr) return;
  const TCorObjRef game = Registry()->GetGameObjectRef();
  if (game.GetBool(F::GameHideCursor) && !game.GetBool(F::GameAlwaysAllowSkipText)) return;
  AdvanceModalText();
}

void TTextControl::RemoveText(const TCorObjRef& text) {
  if (text.IsEmpty()) return;
  DeleteFirst(m_runningTexts, [&](TSText* t) { return t->GetTextObject().Equals(text); });
  if (m_modalText != nullptr && m_modalText->GetTextObject().Equals(text)) DeleteCurrentText();
}

void TTextControl::DeleteObjectText(const TCorObjRef& owner) {
  DeleteFirst(m_ownerTexts, [&](TSText* t) { return t->GetLink(F::TextOwner).Equals(owner); });
}

// ---------------------------------------------------------------------------
// [SECTION] Dialogs

void TTextControl::StartDialog(const TCorObjRef& dialog) {
  if (m_dialogBox->IsShown() || Registry() == nullptr) return;
  TGCharacter* current = m_scenes.GetCurrentCharacter();
  TCursorControl* cursors = m_devices.GetCursorControl();
  if (current != nullptr && cursors != nullptr) cursors->SwitchCursor(current->GetLink(F::CharacterDialogCursor));
  const bool notify = true;
  Registry()->GetGameObjectRef().SetLink(F::GameDialog, dialog, notify);
  m_dialogBox->Build(dialog);
}

void TTextControl::EndDialog() {
  if (!m_dialogBox->IsShown() || Registry() == nullptr) return;
  m_dialogBox->Close();
  TCorObjRef game = Registry()->GetGameObjectRef();
  const bool notify = true;
  game.ClearLink(F::GameDialog, notify);
  const TCorObjRef command = game.GetLink(F::GameActiveCommand);
  TCursorControl* cursors = m_devices.GetCursorControl();
  if (!command.IsEmpty() && cursors != nullptr) cursors->SelectCursor(0, command);
}

// ---------------------------------------------------------------------------
// [SECTION] Owner texts on scene objects and drawing

void TTextControl::AttachObjectTexts() {
  TGScene* scene = m_scenes.GetCurrentScene();
  if (scene == nullptr) return;
  for (TSText* text : m_ownerTexts) {
    const TCorObjRef owner = text->GetLink(F::TextOwner);
    if (owner.IsEmpty() || owner.GetKey().tableIndex != T::Objects) continue;
    const uint32_t entity = scene->FindObjectEntity(owner);
    if (entity == kNoEntity) continue;
    AttachTextToEntity(entity, AsText(text));
    return;
  }
}

bool TTextControl::DrawTexts() {
  // Running texts that ended go first; the scan starts again after each.
  for (auto it = m_runningTexts.begin(); it != m_runningTexts.end();) {
    if ((*it)->GetBool(F::TextActive)) {
      ++it;
      continue;
    }
    TSText* ended = *it;
    m_runningTexts.erase(it);
    delete ended;
    it = m_runningTexts.begin();
  }
  // Texts bound to an entity are drawn with it; the others go through the
  // scene's transform (its scroll), so speech stays beside its speaker.
  TMatrix3 transform;
  if (TGScene* scene = m_scenes.GetCurrentScene()) {
    if (const RTransform* own = GetEntityRegistry().TryGet<RTransform>(scene->GetEntity())) transform = own->matrix;
  }
  const float alpha = 1.0f;
  // A text's render hook may remove texts: by index.
  for (size_t i = 0; i < m_runningTexts.size(); ++i) {
    TGText* text = AsText(m_runningTexts[i]);
    if (text->GetEntity() == kNoEntity && text->GetBool(F::TextActive)) text->Render(transform, alpha);
  }
  if (m_modalText == nullptr || !m_modalText->GetBool(F::TextActive)) return false;
  AsText(m_modalText.get())->Render(transform, alpha);
  return true;
}

// ---------------------------------------------------------------------------
// [SECTION] The frame step, the savegame and the questions

void TTextControl::ClearTexts() {
  m_modalText.reset();
  for (TSText* text : m_runningTexts) delete text;
  m_runningTexts.clear();
  for (TSText* text : m_ownerTexts) delete text;
  m_ownerTexts.clear();
}

void TTextControl::UpdateTexts(int elapsedMs) {
  const std::vector<TSText*> texts = m_runningTexts;
  for (TSText* text : texts) {
    if (text->GetBool(F::TextActive)) text->Update(elapsedMs);
  }
  if (m_modalText != nullptr && m_modalText->GetBool(F::TextActive)) {
    m_modalText->Update(elapsedMs);
    if (m_modalText != nullptr && !m_modalText->GetBool(F::TextActive)) {
      const bool notify = true;
      if (Registry() != nullptr) Registry()->GetGameObjectRef().ClearLink(F::GameCurrentText, notify);
      m_modalText.reset();
    }
  }
}

void TTextControl::StoreTextTimes() {
  auto storeElapsed = [](TSText* text) {
    if (text != nullptr && !text->IsEmpty()) text->SetInt(F::TextTimeElapsed, text->GetElapsed(), kSetIfChanged);
  };
  storeElapsed(m_modalText.get());
  for (TSText* text : m_runningTexts) storeElapsed(text);
  for (TSText* text : m_ownerTexts) storeElapsed(text);
}

bool TTextControl::IsFreeOfTextAndDialog() const {
  if (m_modalText != nullptr && m_modalText->GetBool(F::TextActive)) return false;
  return !m_dialogBox->IsShown();
}

bool TTextControl::IsCharacterSpeaking(const TCorObjRef& character) const {
  auto speaks = [&](const TSText* text) { return !character.IsEmpty() && text->GetLink(F::TextOwner).Equals(character); };
  if (m_modalText != nullptr && m_modalText->GetBool(F::TextActive) && speaks(m_modalText.get())) return true;
  // Background texts count while they are listed, active or not.
  for (const TSText* text : m_runningTexts) {
    if (speaks(text)) return true;
  }
  return false;
}

bool TTextControl::IsModalTextOf(const TCorObjRef& owner) const {
  if (m_modalText == nullptr || !m_modalText->GetLink(F::TextOwner).Equals(owner)) return false;
  return m_modalText->GetBool(F::TextActive);
}

bool TTextControl::IsTextActive(const TCorObjRef& text) const {
  if (m_modalText == nullptr || text.IsEmpty() || !m_modalText->GetTextObject().Equals(text)) return false;
  return m_modalText->GetBool(F::TextActive);
}

// The one the game control installed.
namespace {
TTextControl* g_installedTextControl = nullptr;
const bool g_installedTextControlSeam =
    RegisterSeam("InstallTextControl", [] { return PointerSeamState(g_installedTextControl); });
}  // namespace

TTextControl* GetTextControl() { return g_installedTextControl; }
void InstallTextControl(TTextControl* texts) { g_installedTextControl = texts; }
