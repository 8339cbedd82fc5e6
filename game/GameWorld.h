// TGameWorld: the game control's side of the world interfaces. It answers
// each interface from the game control and installs them all for as long
// as the game control is published (g_gameControl); the serving games of
// the script bindings are started and stopped by the game control itself,
// which also installs its savegame control as the world's savegames.
#pragma once

#include "world/WorldCommands.h"
#include "world/WorldDevices.h"
#include "world/WorldInterfaces.h"
#include "world/WorldRegistry.h"
#include "world/WorldScene.h"
#include "world/WorldState.h"

class TGameControl;

class TGameWorld final : public TWorldRegistry,
                         public TWorldScene,
                         public TWorldCommands,
                         public TWorldDevices,
                         public TWorldInterfaces,
                         public TWorldState {
 public:
  explicit TGameWorld(TGameControl& control) : m_control(control) {}
  TGameWorld(const TGameWorld&) = delete;
  TGameWorld& operator=(const TGameWorld&) = delete;

  // Every interface becomes this world's; Uninstall takes out those still
  // this world's.
  void Install();
  void Uninstall();

  // TWorldRegistry
  TCorvantineGame* GetGameRegistry() const override;
  uint32_t FindEntityId(const TCorObjRef& object) const override;
  void SetObjectUnderSetup(EComponent* object) override;
  void AttachGameBehaviour(const TScriptRef& behaviour) override;
  void RemoveGameBehaviour(const TScriptRef& behaviour) override;
  // TWorldScene
  TGScene* GetCurrentScene() const override;
  TSceneControl* GetSceneControl() override;
  TSceneControl* GetSceneControlView() const override;
  const std::vector<TGCharacter*>& GetCharacters() const override;
  TGCharacter* FindCharacter(const TCorObjRef& character) const override;
  TGCharacter* FindCharacterOrCurrent(const TCorObjRef& character) const override;
  TGCharacter* GetCurrentCharacter() const override;
  TCorObjRef GetCurrentCharacterObject() const override;
  void SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene) override;
  void FinishAllWalks() override;
  // TWorldCommands
  TCommandState* GetCommandState() override;
  void ResetCommandState() override;
  // TWorldDevices
  TCursorControl* GetCursorControl() const override;
  TFontManager* GetFontManager() const override;
  TGameController* GetGameController() const override;
  TGameClientSDK* GetGameClientSDK() const override;
  TSoundInterface* GetSoundManager() const override;
  // TWorldInterfaces
  std::vector<TGInterface*> GetShownInterfaces() const override;
  std::vector<TGInterface*> GetInterfaceObjects() const override;
  void ArrangeInterfaces(bool visibilityChanged, TGInterface* changed) override;
  void RefreshShownInterfaces() override;
  void DrawInterfaces() override;
  TGInterface* FindShownInterface(const TCorObjRef& interfaceRow) const override;
  std::vector<TextScrollPane*>& GetTextScrollPanes() override;
  // TWorldState
  TPoint GetGameSize() const override;
  bool IsTearingDown() const override;
  bool IsRestoringSavegame() const override;
  bool AreMoviesEnabled() const override;
  void RequestQuit() override;
  bool IsQuitRequested() const override;
  bool ReplaceGame(const WString& path, bool start) override;
  const WString& GetGamePath() const override;

 private:
  TGameControl& m_control;
};
