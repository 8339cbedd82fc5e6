// The game control's texts and dialogs (TTextControl, reached through
// GetTextControl): the modal text the player waits for (GameCurrentText),
// the running character texts that do not block, one owner text per owner
// shown on the owner's entity, and the one dialog choice box.
#pragma once

#include <memory>
#include <vector>

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TCorvantineGame;
class TDialogBox;
class TGCharacter;
class TSText;
class TWorldDevices;
class TWorldRegistry;
class TWorldScene;

class TTextControl {
 public:
  // The texts of the game whose registry, scenes and devices these are (not
  // owned: the owner keeps them while the texts are used).
  TTextControl(TWorldRegistry& registry, TWorldScene& scenes, TWorldDevices& devices);
  ~TTextControl();
  TTextControl(const TTextControl&) = delete;
  TTextControl& operator=(const TTextControl&) = delete;

  // Every text gets a new ActiveTexts row and is a THText. The modal text
  // (the character speech the player waits for, GameCurrentText while it is
  // active) replaces the one before and the speaker's running text; running
  // texts are speech that does not block, one per speaker; owner texts are
  // one per owner, shown on its entity. value: the text alignment.
  void ShowCharacterText(const TCorObjRef& text, TGCharacter* character, int value, const TCorObjRef& font,
                         const TPoint& position);
  // Nothing when the character already speaks.
  void AddCharacterText(const TCorObjRef& text, TGCharacter* character, int value, const TCorObjRef& font,
                        const TPoint& position);
  // Replaces the owner's earlier text and binds the new one to the owner's
  // entity when it has one.
  void AddBackgroundText(const TCorObjRef& text, const TCorObjRef& owner, int value, const TCorObjRef& font,
                         const TPoint& position, bool sceneRelative);
  // The first owner text whose owner is an object of the current scene
  // goes to that object's entity.
  void AttachObjectTexts();
  // Deletes the running text of that text row, and the modal text when it
  // shows that row.
  void RemoveText(const TCorObjRef& text);
  // Deletes the first owner text of the owner.
  void DeleteObjectText(const TCorObjRef& owner);
  // The modal text's next part, unless the cursor is hidden and skipping is
  // not always allowed; a text that ends goes.
  void SkipCurrentText();
  // The modal text (null for none), the running character texts and the
  // background texts, in start order.
  TSText* GetModalText() const { return m_modalText.get(); }
  const std::vector<TSText*>& GetRunningTexts() const { return m_runningTexts; }
  const std::vector<TSText*>& GetOwnerTexts() const { return m_ownerTexts; }
  // The modal text goes (GameCurrentText cleared, told when it changes).
  void DeleteCurrentText();
  // The modal text's next part when it is active; when it ends with that it
  // goes. False when there was no active modal text.
  bool AdvanceModalText();
  // Every text goes, untold.
  void ClearTexts();
  // After a savegame: a text for every saved ActiveTexts row. A character's
  // text is the modal text when its row is currentText, else a running
  // text; an object's text is an owner text on the object's entity.
  void RestoreTexts(const TCorObjRef& currentText);
  // The frame's step of the running texts and the modal text; the modal
  // text that ends goes.
  void UpdateTexts(int elapsedMs);
  // Draws the running texts and the modal text; true when the modal text was
  // drawn.
  bool DrawTexts();
  // Before a savegame: every text's elapsed time into its row.
  void StoreTextTimes();

  bool IsFreeOfTextAndDialog() const;
  bool IsCharacterSpeaking(const TCorObjRef& character) const;
  bool IsModalTextOf(const TCorObjRef& owner) const;
  // The modal text shows this Texts row and is active: a speaking action
  // part waits for it.
  bool IsTextActive(const TCorObjRef& text) const;

  // The one dialog choice box; a dialog is shown while it holds one.
  TDialogBox& GetDialogBox() { return *m_dialogBox; }
  // When no dialog is shown: GameDialog := the dialog (told), and the box is
  // built for it.
  void StartDialog(const TCorObjRef& dialog);
  // When a dialog is shown: the box closes and GameDialog is cleared (told).
  void EndDialog();

 private:
  TCorvantineGame* Registry() const;

  TWorldRegistry& m_registry;
  TWorldScene& m_scenes;
  TWorldDevices& m_devices;
  std::unique_ptr<TSText> m_modalText;
  std::vector<TSText*> m_runningTexts;  // owned
  std::vector<TSText*> m_ownerTexts;    // owned
  std::unique_ptr<TDialogBox> m_dialogBox;
};

// The game control's texts and dialogs; null while there is no game control.
TTextControl* GetTextControl();
// The game control installs its own while it is the game control (null
// takes it out).
void InstallTextControl(TTextControl* texts);
