// The world interfaces answered from the game control.
#include "game/GameWorld.h"

#include "data/TCorObjRef.h"
#include "game/GameControl.h"

// Lets other code reach the game control through six world interfaces instead of through the
// control itself. Install registers this one object once for each interface, and Uninstall takes
// the same six back. The remaining methods hand their arguments to m_control and return its answer
// as it is, with nothing cached or checked in between. The object holds just a reference, so the
// control must outlive it, and as no destructor unregisters it, Uninstall has to run before it
// goes.
void TGameWorld::Install() {
  InstallWorldRegistry(this);
  InstallWorldScene(this);
  InstallWorldCommands(this);
  InstallWorldDevices(this);
  InstallWorldInterfaces(this);
  InstallWorldState(this);
}

// Has to mirror Install: an interface registered there but left out here would keep pointing at
// this object after its end.
void TGameWorld::Uninstall() {
  UninstallWorldRegistry(this);
  UninstallWorldScene(this);
  UninstallWorldCommands(this);
  UninstallWorldDevices(this);
  UninstallWorldInterfaces(this);
  UninstallWorldState(this);
}

TCorvantineGame* TGameWorld::GetGameRegistry() const { return m_control.GetGameRegistry(); }
// An object without an entity gives kNoEntity, which callers have to test before they use the id.
uint32_t TGameWorld::FindEntityId(const TCorObjRef& object) const { return m_control.FindEntityId(object); }
void TGameWorld::AttachGameBehaviour(const TScriptRef& behaviour) { m_control.AttachGameBehaviour(behaviour); }
void TGameWorld::RemoveGameBehaviour(const TScriptRef& behaviour) { m_control.RemoveGameBehaviour(behaviour); }
void TGameWorld::SetObjectUnderSetup(EComponent* object) { m_control.SetObjectUnderSetup(object); }

// Can be null when no scene is current; AttachObjectTexts and the graphics runtime both test for
// it.
TGScene* TGameWorld::GetCurrentScene() const { return m_control.GetCurrentScene(); }
TSceneControl* TGameWorld::GetSceneControl() { return m_control.GetSceneControl(); }
// For callers that hold a const world, since GetSceneControl is not const. The control it returns
// can still be changed.
TSceneControl* TGameWorld::GetSceneControlView() const { return m_control.GetSceneControlView(); }
// A reference and not a copy, so iterators into the list do not survive a change to it.
const std::vector<TGCharacter*>& TGameWorld::GetCharacters() const { return m_control.GetCharacters(); }
TGCharacter* TGameWorld::FindCharacter(const TCorObjRef& character) const {
  return m_control.FindCharacter(character);
}
// Falling back to the current character does not rule out null; the graphics runtime tests the
// result.
TGCharacter* TGameWorld::FindCharacterOrCurrent(const TCorObjRef& character) const {
  return m_control.FindCharacterOrCurrent(character);
}
TGCharacter* TGameWorld::GetCurrentCharacter() const { return m_control.GetCurrentCharacter(); }
TCorObjRef TGameWorld::GetCurrentCharacterObject() const { return m_control.GetCurrentCharacterObject(); }
void TGameWorld::SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene) {
  m_control.SetCurrentCharacter(character, fade, scene);
}
void TGameWorld::FinishAllWalks() { m_control.FinishAllWalks(); }

TCommandState* TGameWorld::GetCommandState() { return m_control.GetCommandState(); }
void TGameWorld::ResetCommandState() { m_control.ResetCommandState(); }

TCursorControl* TGameWorld::GetCursorControl() const { return m_control.GetCursorControl(); }
TFontManager* TGameWorld::GetFontManager() const { return m_control.GetFontManager(); }
TGameController* TGameWorld::GetGameController() const { return m_control.GetGameController(); }
TGameClientSDK* TGameWorld::GetGameClientSDK() const { return m_control.GetGameClientSDK(); }
TSoundInterface* TGameWorld::GetSoundManager() const { return m_control.GetSoundManager(); }

// The vector is the caller's own copy, so it can be walked while interfaces come and go. The
// interfaces it points to are not the caller's to delete.
std::vector<TGInterface*> TGameWorld::GetShownInterfaces() const { return m_control.GetShownInterfaces(); }
TGInterface* TGameWorld::FindShownInterface(const TCorObjRef& interfaceRow) const {
  return m_control.FindShownInterface(interfaceRow);
}
// Unlike the two interface lists this is a changeable reference: panes added or removed through it
// change the list behind it directly.
std::vector<TextScrollPane*>& TGameWorld::GetTextScrollPanes() { return m_control.GetTextScrollPanes(); }
std::vector<TGInterface*> TGameWorld::GetInterfaceObjects() const { return m_control.GetInterfaceObjects(); }
void TGameWorld::ArrangeInterfaces(bool visibilityChanged, TGInterface* changed) {
  m_control.ArrangeInterfaces(visibilityChanged, changed);
}
void TGameWorld::RefreshShownInterfaces() { m_control.RefreshShownInterfaces(); }
void TGameWorld::DrawInterfaces() { m_control.DrawInterfaces(); }

TPoint TGameWorld::GetGameSize() const { return m_control.GetGameSize(); }
bool TGameWorld::IsTearingDown() const { return m_control.IsTearingDown(); }
bool TGameWorld::IsRestoringSavegame() const { return m_control.IsRestoringSavegame(); }
bool TGameWorld::AreMoviesEnabled() const { return m_control.AreMoviesEnabled(); }
void TGameWorld::RequestQuit() { m_control.RequestQuit(); }
bool TGameWorld::IsQuitRequested() const { return m_control.IsQuitRequested(); }
bool TGameWorld::ReplaceGame(const WString& path, bool start) { return m_control.ReplaceGame(path, start); }
// A reference too: copy the path if it is needed beyond a ReplaceGame call.
const WString& TGameWorld::GetGamePath() const { return m_control.GetGamePath(); }

