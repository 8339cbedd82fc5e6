// The game control's texts: the modal text, the running texts of speakers
// and the owner texts, each a THText on a new ActiveTexts row, and the
// binding of a text to the entity that draws it.

#include <algorithm>

#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "game/GameControl.h"
#include "runtime/TGCharacter.h"
#include "scene/EntityComponents.h"
#include "scene/TEntityRegistry.h"
#include "scene/TGScene.h"
#include "scene/TGText.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The entity's RText draws the text from now on; a text the entity drew
// before forgets it.
void AttachTextToEntity(uint32_t entity, TGText* text) {
  TEntityRegistry& registry = GetEntityRegistry();
  // A dead entity is passed over without a word: the text stays alive in its list but unbound.
  if (!registry.IsAlive(entity)) return;
  if (RText* shown = registry.TryGet<RText>(entity)) {
    // Forgetting has to come before the SetEntity below. If the entity already draws this same
    // text, the text first forgets the entity and is then bound again; the other way round it
    // would end up unbound.
    if (shown->text != nullptr) shown->text->ForgetEntity(entity);
    shown->text = text;
  } else {
    registry.Emplace<RText>(entity, RText{text});
  }
  registry.AddTag<ERenderable>(entity);
  if (text != nullptr) text->SetEntity(entity);
}

// The cast is unchecked. It holds because AddCharacterText and AddBackgroundText put THText
// objects in the lists, and a THText is a TGText.
TGText* AsText(TSText* text) { return static_cast<TGText*>(text); }

// Deletes the first text of the list that matches and takes it out.
template <class Match>
bool DeleteFirst(std::vector<TSText*>& texts, Match match) {
  const auto it = std::find_if(texts.begin(), texts.end(), match);
  if (it == texts.end()) return false;
  TSText* text = *it;
  // The entry leaves the list before the text is deleted, so the list never holds a dangling
  // pointer, not even while the destructor runs.
  texts.erase(it);
  delete text;
  return true;
}

}  // namespace

// Puts up the modal text, of which there is one at a time. GameCurrentText on the game object
// links to its ActiveTexts row, so each path that deletes a linked modal text also clears that
// link.
void TGameControl::ShowCharacterText(const TCorObjRef& text, TGCharacter* character, int value,
                                     const TCorObjRef& font, const TPoint& position) {
  if (m_gameRegistry == nullptr || text.IsEmpty()) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  const bool notify = true;
  if (character != nullptr) {
    // The speaker's running text gives way to the modal one. Running texts of other speakers stay,
    // and without a character none is removed.
    DeleteFirst(m_runningTexts, [&](TSText* t) { return AsText(t)->GetSpeaker() == character; });
  }
  // The old modal text goes before the new row is made, so when CreateActiveObject gives an empty
  // row the game is left with no modal text rather than the old one.
  if (m_modalText != nullptr) {
    delete m_modalText;
    m_modalText = nullptr;
    game.ClearLink(F::GameCurrentText, notify);
  }
  const TCorObjRef row = m_gameRegistry->CreateActiveObject(T::ActiveTexts, text);
  if (row.IsEmpty()) return;
  const bool background = false, speech = true, sceneRelative = false;
  m_modalText = new THText(row, text, character, m_gameRegistry->GetEmptyObjectRef(), value, font, position,
                           background, speech, sceneRelative);
  // A text can already be inactive once constructed. It is then dropped at once and never becomes
  // the game's current text.
  if (m_modalText->GetBool(F::TextActive)) {
    game.SetLink(F::GameCurrentText, row, notify);
  } else {
    delete m_modalText;
    m_modalText = nullptr;
  }
}

void TGameControl::AddCharacterText(const TCorObjRef& text, TGCharacter* character, int value,
                                    const TCorObjRef& font, const TPoint& position) {
  if (m_gameRegistry == nullptr || text.IsEmpty()) return;
  // The opposite choice to ShowCharacterText: a character who is already speaking keeps the text,
  // and the new one is dropped. Texts without a character skip this test, so several can run side
  // by side.
  if (character != nullptr && IsCharacterSpeaking(*character)) return;
  const TCorObjRef row = m_gameRegistry->CreateActiveObject(T::ActiveTexts, text);
  if (row.IsEmpty()) return;
  const bool background = true, speech = true, sceneRelative = false;
  m_runningTexts.push_back(new THText(row, text, character, m_gameRegistry->GetEmptyObjectRef(), value, font,
                                      position, background, speech, sceneRelative));
}

void TGameControl::AddBackgroundText(const TCorObjRef& text, const TCorObjRef& owner, int value,
                                     const TCorObjRef& font, const TPoint& position, bool sceneRelative) {
  if (m_gameRegistry == nullptr || text.IsEmpty()) return;
  // An owner has one text at a time. The old one is gone even if creating the new row fails below.
  DeleteFirst(m_ownerTexts, [&](TSText* t) { return t->GetLink(F::TextOwner).Equals(owner); });
  const TCorObjRef row = m_gameRegistry->CreateActiveObject(T::ActiveTexts, text);
  if (row.IsEmpty()) return;
  const bool background = true, speech = false;
  auto* shown = new THText(row, text, nullptr, owner, value, font, position, background, speech, sceneRelative);
  m_ownerTexts.push_back(shown);
  const uint32_t entity = FindEntityId(owner);
  // Without an entity the text is still kept in m_ownerTexts; AttachObjectTexts can bind it once
  // the scene has an entity for its owner.
  if (entity != kNoEntity) AttachTextToEntity(entity, shown);
}

void TGameControl::AttachObjectTexts() {
  TGScene* scene = GetCurrentScene();
  if (scene == nullptr) return;
  for (TSText* text : m_ownerTexts) {
    const TCorObjRef owner = text->GetLink(F::TextOwner);
    // Only owners from the Objects table are looked up in the scene; texts of other owners are
    // passed over.
    if (owner.IsEmpty() || owner.GetKey().tableIndex != T::Objects) continue;
    const uint32_t entity = scene->FindObjectEntity(owner);
    if (entity == kNoEntity) continue;
    AttachTextToEntity(entity, AsText(text));
    return;
  }
}

void TGameControl::RemoveText(const TCorObjRef& text) {
  if (text.IsEmpty()) return;
  // Matches the text object the caller named, not the ActiveTexts row made for it. One call can
  // take out both a running text and the modal text; owner texts are not touched.
  DeleteFirst(m_runningTexts, [&](TSText* t) { return t->GetTextObject().Equals(text); });
  if (m_modalText != nullptr && m_modalText->GetTextObject().Equals(text)) {
    delete m_modalText;
    m_modalText = nullptr;
    if (m_gameRegistry != nullptr) m_gameRegistry->GetGameObjectRef().ClearLink(F::GameCurrentText, true);
  }
}

void TGameControl::DeleteObjectText(const TCorObjRef& owner) {
  DeleteFirst(m_ownerTexts, [&](TSText* t) { return t->GetLink(F::TextOwner).Equals(owner); });
}

void TGameControl::SkipCurrentText() {
  if (m_modalText == nullptr || !m_modalText->GetBool(F::TextActive) || m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  // While the cursor is hidden, skipping does nothing unless GameAlwaysAllowSkipText is set.
  if (game.GetBool(F::GameHideCursor) && !game.GetBool(F::GameAlwaysAllowSkipText)) return;
  m_modalText->ShowNextPart();
  // Still active means that another part is now showing, so the text stays modal. Only when no
  // part is left are the link cleared and the text deleted.
  if (m_modalText->GetBool(F::TextActive)) return;
  game.ClearLink(F::GameCurrentText, true);
  delete m_modalText;
  m_modalText = nullptr;
}
