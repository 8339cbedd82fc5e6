// The game control's life (construction, and the teardown before its
// members go in their declared order), the accessors of its services, its
// signal and paint entry points, the engine events' entry, the object
// movies, and the small operations on its characters, interfaces and key
// actions.
//
// [SECTION] Construction and destruction
// [SECTION] The services' accessors
// [SECTION] Signals and the loading screen
// [SECTION] Engine events
// [SECTION] Movies
// [SECTION] Characters and interfaces
// [SECTION] Key actions
// [SECTION] Savegames

#include "game/GameControl.h"

#include "game/GameWorld.h"
#include "game/InputRouter.h"
#include "runtime/FullScreenMovies.h"
#include "runtime/PluginActionParts.h"
#include "runtime/ScriptHandlers.h"
#include "runtime/Tweens.h"
#include "runtime/characters/CharacterSwitch.h"
#include "runtime/texts/TextsAndDialogs.h"
#include "scene/SceneScroll.h"
#include "scene/savegames/SavegameControl.h"

#include <algorithm>
#include <utility>

#include "animation/TModel3DCache.h"
#include "base/File.h"
#include "base/Log.h"
#include "base/Paths.h"
#include "base/Seams.h"
#include "data/hooks/ScriptRef.h"
#include "data/hooks/TextLanguageHooks.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/profiler/DevSwitches.h"
#include "entity/EntityComponents.h"
#include "entity/EntityEvents.h"
#include "entity/TEntityRegistry.h"
#include "files/TComposedFile.h"
#include "game/EngineEvents.h"
#include "game/PlayerState.h"
#include "game/TLoadingControl.h"
#include "lua/api/ScriptTransfers.h"
#include "lua/host/LuaHookCalls.h"
#include "media/fonts/TFontManager.h"
#include "nemra/runtime/NemraRuntimeHooks.h"
#include "platforms/TGameClientSDK.h"
#include "render/TRenderer.h"
#include "runtime/RunningActions.h"
#include "runtime/RunningAnimations.h"
#include "runtime/TGInterface.h"
#include "runtime/TGameController.h"
#include "runtime/characters/TGCharacter.h"
#include "runtime/texts/TDialogBox.h"
#include "runtime/texts/TSText.h"
#include "runtime/texts/TextFonts.h"
#include "runtime/texts/TextLanguages.h"
#include "scene/ActionAreas.h"
#include "scene/EntityFrameUpdate.h"
#include "scene/SceneCaches.h"
#include "scene/TCursorControl.h"
#include "scene/TGScene.h"
#include "sound/manager/TSoundFFMPEG.h"
#include "sound/movie/TMoviePlayer.h"
#include "world/Serving.h"

namespace F = SchemaId;

TGameControl* g_gameControl = nullptr;

namespace {
const bool g_gameControlSeam = RegisterSeam("g_gameControl", [] { return PointerSeamState(g_gameControl); });
}  // namespace

namespace {

// The text runtime's fonts: the game control's font manager.
class TFontManagerTextFonts : public TTextFonts {
 public:
  explicit TFontManagerTextFonts(TFontManager* manager) : m_manager(manager) {}
  void SelectFont(const TCorObjRef& font, bool create) override { m_manager->SelectFont(font, create); }
  int GetLineHeight() override { return m_manager->GetLineHeight(); }
  TPoint MeasureText(const WString& text) override {
    TTextSize size;
    m_manager->MeasureText(text, size);
    return TPoint(size.width, size.height);
  }
  void WrapLines(std::vector<WString>& texts, int width) override { m_manager->WrapLines(texts, width); }
  void DrawText(const TMatrix3& transform, const WString& text, int alignment, const TPoint& position, float alpha,
                bool untransformedPosition) override {
    m_manager->DrawText(transform, text, alignment, position, alpha, untransformedPosition);
  }

 private:
  TFontManager* m_manager;
};

}  // namespace

namespace {
constexpr uint32_t kCharacterIndexBuckets = 128;

// The services of the control that is the game control (null: none) answer
// their accessors.
void InstallGameControlServices(TGameControl* control) {
  InstallTweenScheduler(control != nullptr ? &control->Tweens() : nullptr);
  InstallScriptHandlerLists(control != nullptr ? &control->HandlerLists() : nullptr);
  InstallTextControl(control != nullptr ? &control->Texts() : nullptr);
  InstallSceneScroll(control != nullptr ? &control->Scroll() : nullptr);
  InstallFullScreenMovie(control != nullptr ? &control->FullScreenMovie() : nullptr);
  InstallGameActionAreas(control != nullptr ? &control->ActionAreas() : nullptr);
  InstallWorldPointer(control != nullptr ? &control->Input() : nullptr);
}
}  // namespace

// ---------------------------------------------------------------------------
// [SECTION] Construction and destruction
// ---------------------------------------------------------------------------

TGameControl::TGameControl()
    : m_world(std::make_unique<TGameWorld>(*this)),
      m_loadingScreen(std::make_unique<TLoadingScreenInfo>()),
      m_texts(std::make_unique<TTextControl>(*m_world, *m_world, *m_world)),
      m_input(std::make_unique<TInputRouter>(*this)),
      m_publication{this},
      m_characterIndex(kCharacterIndexBuckets),
      m_tweens(std::make_unique<TTweenScheduler>()),
      m_fullScreenMovie(std::make_unique<TFullScreenMovie>(*m_world, *m_world, *m_world, *m_world, *m_world)) {
  // The scroll and the handler lists use services declared after them
  // (which go first).
  m_scroll = std::make_unique<TSceneScroll>(*m_world, *m_world, *m_world, *m_input, *m_fullScreenMovie);
  m_handlerLists = std::make_unique<TScriptHandlerLists>(*m_world, *m_tweens);
  m_characterSwitch = std::make_unique<TCharacterSwitch>(
      TCharacterSwitch::TWorld{*m_world, *m_world, *m_world, *m_world, *m_input, *m_scroll});
  m_savegames = std::make_unique<TSavegameControl>(TSavegameControl::TWorld{
      *m_world, *m_world, *m_world, *m_world, *m_world, *m_input, *m_characterSwitch, *m_scroll, *m_texts,
      *m_handlerLists});
  TEntityRegistry& registry = GetEntityRegistry();
  m_entity = registry.CreateEntity();
  // The game's behaviours get their fixed update through the game control's
  // own entity.
  const int kind = SubscriberKind<TGameControl>();
  registry.SetEntityHandler<&TGameControl::OnFixedUpdate>(kind);
  RegisterEvent(kind);

  m_cursorControl = std::make_unique<TCursorControl>();
  m_gameControllers = std::make_unique<TGameController>();
  m_loadingControl = std::make_unique<TLoadingControl>();
  m_actionAreas = std::make_unique<TSceneActionAreas>();
  m_moviesEnabled = true;
  // The one sound manager (it opens the shared audio device and starts the
  // audio thread), published for everything that plays sound.
  m_soundManager = std::make_unique<TSoundFFMPEG>();
  SetSoundInterface(m_soundManager.get());
  m_fontManager = std::make_unique<TFontManager>();
  m_textFonts = std::make_unique<TFontManagerTextFonts>(m_fontManager.get());
  m_previousTextFonts = InstallTextFonts(m_textFonts.get());
  m_gameClientSDK = std::make_unique<TGameClientSDK>();
  // The graphics table answers from this control until its teardown has
  // cleared the game's runtime.
  m_previousGraphicsServing = StartServing(TServed::Graphics, this);

  InstallEntityCallbacks();
  m_ownRegistry = std::make_unique<TCorvantineGame>();
  m_gameRegistry = m_ownRegistry.get();

  g_gameControl = this;
  m_world->Install();
  InstallWorldSavegames(m_savegames.get());
  InstallGameControlServices(this);
  // The Lua API's system services answer from this control while it lives.
  m_previousScriptServing = StartServing(TServed::Scripts, this);
  // The game database's text lookups answer from the text runtime while a
  // game control exists.
  InstallTextLanguageRuntime();
  InstallTextDescription(*m_gameRegistry);
  m_tearingDown = false;
  SetMissingContainerHandler([this](TComposedFile* container, const WString& reason) {
    const WString path = container != nullptr ? container->GetPath() : WString();
    PushEngineEvent("ComposedFileMissing", WStringToUtf8(path) + ";" + WStringToUtf8(reason));
  });
}

// The body puts back what the construction installed and clears the game's
// runtime; the members then go in the order their declarations give (the
// header says why).
TGameControl::~TGameControl() {
  // Scripts run during the teardown see no game control behind the system
  // services.
  StopServing(TServed::Scripts, m_previousScriptServing);
  m_textScrollPanes.clear();
  m_tweens->ReleaseAll();
  CancelScriptTransfers();
  TCorObjRef game = m_gameRegistry != nullptr ? m_gameRegistry->GetGameObjectRef() : TCorObjRef();
  if (m_listening && !game.IsEmpty()) game.DetachRuntimeObject(this);
  m_listening = false;

  m_tearingDown = true;
  ClearGameRuntime();
  m_actionAreas->Clear();
  // The animations holding model instances are gone; the renderer and its
  // device still exist for the models' GPU objects.
  TModel3DCache::ClearAll();

  // The fonts and the graphics table's control of before come back before
  // the objects they reached go; the sound manager is no longer published.
  InstallTextFonts(m_previousTextFonts);
  StopServing(TServed::Graphics, m_previousGraphicsServing);
  if (m_soundManager != nullptr && GetSoundInterface() == m_soundManager.get()) SetSoundInterface(nullptr);
  m_shownInterfaces.clear();
  SetMissingContainerHandler(nullptr);
}

TGameControl::TPublication::~TPublication() {
  GetEntityRegistry().DestroyEntity(control->m_entity);
  control->m_world->Uninstall();
  UninstallWorldSavegames(control->m_savegames.get());
  if (g_gameControl == control) {
    g_gameControl = nullptr;
    InstallGameControlServices(nullptr);
    InstallTextLanguageHooks(nullptr);
  }
}

std::unique_ptr<TCorvantineGame> TGameControl::TakeGameRegistry() {
  m_gameRegistry = nullptr;
  return std::move(m_ownRegistry);
}

void TGameControl::SetGameRegistry(TCorvantineGame* registry) {
  m_ownRegistry.reset();
  m_gameRegistry = registry;
  if (registry != nullptr) InstallTextDescription(*registry);
}

// ---------------------------------------------------------------------------
// [SECTION] The services' accessors
// ---------------------------------------------------------------------------

TInputRouter* GetInputRouter() { return g_gameControl != nullptr ? &g_gameControl->Input() : nullptr; }

TPoint TGameControl::GetGameSize() const {
  if (m_gameSizeSet) return m_gameSize;
  if (m_gameRegistry == nullptr) return TPoint();
  return m_gameRegistry->GetGameObjectRef().GetPoint(F::GameWindowResolution);
}

TCorObjRef TGameControl::GetCurrentCharacterObject() const {
  if (m_gameRegistry == nullptr) return TCorObjRef();
  return m_gameRegistry->GetGameObjectRef().GetLink(F::GameCurrentCharacter);
}

void TGameControl::ClearGameRuntime() {
  // The texts go first: a text that ends makes its speaker stand, which
  // starts a standing animation the list clearing then takes away.
  m_texts->ClearTexts();
  ClearRunningAnimations();
  ClearRunningActions();

  m_characterSwitch->SetCurrent(nullptr);
  m_scroll->SetScrollCharacter(nullptr);
  m_sceneControl.ForgetCharacters();
  // In list order, each while the list still names it.
  for (std::unique_ptr<TGCharacter>& character : m_ownedCharacters) character.reset();
  m_ownedCharacters.clear();
  m_characters.clear();
  m_characterIndex.Clear();

  m_keyActions.clear();
  m_input->ClearHoverList();

  m_shownInterfaces.clear();
  for (std::unique_ptr<THInterface>& interfaceObject : m_interfaceObjects) interfaceObject.reset();
  m_interfaceObjects.clear();
  ClearSceneObjectCache();

  // Behaviours and plug-ins of the game hold script references; they go
  // while the script runtime still exists.
  ReleaseScriptRefs(m_gameBehaviours);
  ReleaseScriptRefs(m_scriptPlugins);
  // The action parts the plug-ins registered are the game's too: a game
  // read after this one has kinds of its own.
  ReleaseRegisteredActionParts();
}

void TGameControl::OnFixedUpdate(TGameControl& control, const FixedUpdateEvent&) {
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  // A behaviour may attach or remove behaviours: walk a copy.
  const std::vector<TScriptRef> behaviours = control.m_gameBehaviours;
  for (const TScriptRef& behaviour : behaviours) {
    RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kGameBehaviourFixedUpdate, 0.0f); });
  }
}

void TGameControl::AttachGameBehaviour(const TScriptRef& behaviour) {
  if (!behaviour) return;
  TNemraRuntimeHooks& hooks = GetNemraRuntimeHooks();
  RunInNemraFailureGuard([&] { hooks.CallBehaviour(behaviour, kGameBehaviourAwake, 0.0f); });
  m_gameBehaviours.push_back(behaviour);
}

void TGameControl::RemoveGameBehaviour(const TScriptRef& behaviour) {
  // The caller's reference keeps the object while the entries go.
  const TScriptRef removed = behaviour;
  std::erase(m_gameBehaviours, removed);
}

void TGameControl::AdoptSoundManager(TSoundInterface* manager) {
  if (m_soundManager != nullptr && GetSoundInterface() == m_soundManager.get()) SetSoundInterface(nullptr);
  m_soundManager.reset(manager);
  if (manager != nullptr) SetSoundInterface(manager);
}

void TGameControl::ListenToGameObject() {
  if (m_listening || m_gameRegistry == nullptr) return;
  TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  if (game.IsEmpty()) return;
  game.AttachRuntimeObject(this, false);
  m_listening = true;
}

// ---------------------------------------------------------------------------
// [SECTION] Signals and the loading screen
// ---------------------------------------------------------------------------

void TGameControl::HandleSignal(const TSignalMessage& message, TSignalMessage& reply) {
  reply.code = 0;
  switch (message.code) {
    case kSignalFrameUpdate: MainLoop(); break;
    case kSignalPaintInto: Paint(false); break;
    case kPaintSignalProgress: PaintLoadingProgress(message.value1, message.value2); break;
    default: break;
  }
}

void TGameControl::Signal(int code, int first, int second) {
  if (code == kPaintSignalProgress) PaintLoadingProgress(first, second);
}

void TGameControl::PaintLoadingProgress(int done, int total) {
  if (g_renderer == nullptr || m_loadingControl == nullptr) return;
  m_loadingControl->SetProgress(done, total);
  const bool clear = true;
  g_renderer->BeginFrame(clear, kRenderTargetMain);
  m_loadingControl->Paint();
  g_renderer->EndFrame(TEndFrame::Present | TEndFrame::ApplyPasses);
}

void TGameControl::SetLoadingScreenInfo(const TCorObjRef& loading) {
  m_loadingScreen->background = loading.GetSprite(F::LoadingSprite);
  m_loadingScreen->status = loading.GetSprite(F::LoadingStatusSprite);
  m_loadingScreen->statusOffset = m_loadingScreen->status.GetPosition();
  m_loadingScreen->reveal = !loading.GetBool(F::LoadingStatusCover);
  m_loadingScreen->music = loading.GetPath(F::LoadingMusic);
}

void TGameControl::ShowLoadingScreen() {
  if (m_loadingControl == nullptr) return;
  m_loadingScreen->gameWidth = m_gameSize.x;
  m_loadingScreen->gameHeight = m_gameSize.y;
  m_loadingControl->Setup(*m_loadingScreen, m_soundManager.get());
}

// ---------------------------------------------------------------------------
// [SECTION] Engine events
// ---------------------------------------------------------------------------

void TGameControl::PushEngineEvent(const std::string& name, const std::string& data) { ::PushEngineEvent(name, data); }

// ---------------------------------------------------------------------------
// [SECTION] Movies
// ---------------------------------------------------------------------------

void TGameControl::PauseObjectMovies() {
  TStorage<RMovie>* movies = GetEntityRegistry().FindStorage<RMovie>();
  if (movies == nullptr) return;
  for (size_t i = movies->Size(); i-- > 0;) {
    TMoviePlayer* player = movies->Get(movies->Entities()[i]).player;
    if (player == nullptr || player->IsPaused()) continue;
    player->Pause();
    player->m_pausedByGame = true;
  }
}

void TGameControl::ResumeObjectMovies() {
  TStorage<RMovie>* movies = GetEntityRegistry().FindStorage<RMovie>();
  if (movies == nullptr) return;
  for (size_t i = movies->Size(); i-- > 0;) {
    TMoviePlayer* player = movies->Get(movies->Entities()[i]).player;
    if (player == nullptr || !player->m_pausedByGame) continue;
    player->Resume();
    player->m_pausedByGame = false;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Characters and interfaces
// ---------------------------------------------------------------------------

TGCharacter* TGameControl::GetCurrentCharacter() const {
  return m_characterSwitch != nullptr ? m_characterSwitch->GetCurrent() : nullptr;
}

void TGameControl::SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene) {
  m_characterSwitch->Switch(character, fade, scene);
}

TGCharacter* TGameControl::FindCharacter(const TCorObjRef& character) const {
  if (character.IsEmpty()) return nullptr;
  const int* index = m_characterIndex.Find(character.GetKey().objectId);
  if (index == nullptr || *index < 0 || static_cast<size_t>(*index) >= m_characters.size()) return nullptr;
  TGCharacter* found = m_characters[*index];
  // The index is by object id alone: a row of another table with the same
  // id is no character.
  return found->Equals(character) ? found : nullptr;
}

TGCharacter* TGameControl::FindCharacterOrCurrent(const TCorObjRef& character) const {
  TGCharacter* found = FindCharacter(character);
  return found != nullptr ? found : GetCurrentCharacter();
}

std::vector<TGInterface*> TGameControl::GetInterfaceObjects() const {
  std::vector<TGInterface*> objects;
  objects.reserve(m_interfaceObjects.size());
  for (const std::unique_ptr<THInterface>& interfaceObject : m_interfaceObjects) objects.push_back(interfaceObject.get());
  return objects;
}

TGInterface* TGameControl::FindShownInterface(const TCorObjRef& interfaceRow) const {
  for (TGInterface* shown : m_shownInterfaces) {
    if (shown->Equals(interfaceRow)) return shown;
  }
  return nullptr;
}

uint32_t TGameControl::FindEntityId(const TCorObjRef& object) const {
  if (TGScene* scene = GetCurrentScene()) {
    if (scene->GetDataObject().Equals(object)) return scene->GetEntity();
    const uint32_t entity = scene->FindObjectEntity(object);
    if (entity != kNoEntity) return entity;
  }
  if (!object.IsEmpty() && object.GetKey().tableIndex == SchemaTable::Characters) {
    TGCharacter* character = FindCharacter(object);
    if (character != nullptr && character->GetEntity() != kNoEntity) return character->GetEntity();
  }
  for (TGInterface* shown : m_shownInterfaces) {
    if (shown->Equals(object)) return shown->GetEntity();
    const uint32_t button = shown->GetButtonEntity(object);
    if (button != kNoEntity) return button;
  }
  // Runtime objects that set their entity up hold their data object.
  if (const auto* building = dynamic_cast<const TCorObjRef*>(m_objectUnderSetup); building && building->Equals(object)) {
    return m_objectUnderSetup->GetEntity();
  }
  return kNoEntity;
}

bool TGameControl::AreInterfacesHidden() const {
  const TCorObjRef game = m_gameRegistry->GetGameObjectRef();
  if (game.GetBool(F::GameHideInterfaces)) return true;
  const TGScene* scene = GetCurrentScene();
  return game.GetBool(F::GameAutoHideInterfacesInMenu) && scene != nullptr && scene->IsMenu();
}


void TGameControl::RefreshShownInterfaces() {
  static const std::vector<TGInterface*> kNone;
  TGCharacter* current = GetCurrentCharacter();
  const std::vector<TGInterface*>& own = current != nullptr ? current->GetInterfaces() : kNone;
  for (TGInterface* shown : m_shownInterfaces) {
    if (std::find(own.begin(), own.end(), shown) == own.end()) shown->DeactivateAll();
  }
  m_shownInterfaces.clear();
  for (TGInterface* interfaceObject : own) {
    const bool refreshHover = false;
    interfaceObject->Activate();
    interfaceObject->Refresh(refreshHover);
    m_shownInterfaces.push_back(interfaceObject);
  }
}

void TGameControl::RefreshCharacterInterfaces() {
  for (TGCharacter* character : m_characters) character->CollectInterfaces();
}

void TGameControl::UpdateGameSize() {
  if (m_gameRegistry == nullptr) return;
  const TPoint resolution = m_gameRegistry->GetGameObjectRef().GetPoint(F::GameWindowResolution);
  // While the render size follows the window's shape, it is the game load's.
  m_gameSize = g_widescreenMode ? TPoint(g_gameSize[0], g_gameSize[1]) : resolution;
  m_gameSizeSet = true;
  SetSize(m_gameSize.x, m_gameSize.y);
}

void TGameControl::RunStartAction() {
  if (m_gameRegistry == nullptr) return;
  const TCorObjRef start = m_gameRegistry->GetGameObjectRef().GetLink(F::GameStartAction);
  if (start.IsEmpty()) return;
  AddRunningAction(start);
  const bool skipMode = false;
  ExecuteRunningActions(0, skipMode);
}

// ---------------------------------------------------------------------------
// [SECTION] Key actions
// ---------------------------------------------------------------------------

namespace {

// The key codes a game action's ActionExecutionType can name (SDL key codes
// and the controller buttons).
bool IsListedKeyCode(int code) {
  switch (code) {
    case 32: case 13: case 27: case 8: case 44: case 46: case 43: case 45: return true;
    default: break;
  }
  if (code >= 1073741882 && code <= 1073741893) return true;  // F1 to F12
  if (code >= 1073741903 && code <= 1073741906) return true;  // right, left, down, up
  if (code >= '0' && code <= '9') return true;
  if (code >= 'a' && code <= 'z') return true;
  return code >= kControllerButtonBase && code <= kControllerButtonBase + 14;
}

bool IsControllerButton(int code) { return code >= kControllerButtonBase && code <= kControllerButtonBase + 14; }

}  // namespace

void DecodeExecutionType(int executionType, int32_t& keyCode, TKeyKind& eventKind) {
  keyCode = executionType;
  eventKind = IsControllerButton(executionType) ? TKeyKind::ControllerKeyDown : TKeyKind::KeyDown;
  // Only a release of a listed key is one; 10065 stays a press of 10065.
  if (executionType > kKeyReleaseOffset && IsListedKeyCode(executionType - kKeyReleaseOffset)) {
    keyCode = executionType - kKeyReleaseOffset;
    eventKind = IsControllerButton(keyCode) ? TKeyKind::ControllerKeyUp : TKeyKind::KeyUp;
  }
}

void TGameControl::TriggerKeyAction(int keyCode, TKeyKind eventKind) {
  for (const TKeyAction& entry : m_keyActions) {
    if (entry.eventKind != eventKind || entry.keyCode != keyCode) continue;
    if (!entry.skipsText) {
      const bool duringDialog = m_gameRegistry->GetGameObjectRef().GetBool(F::GameExecuteActionsDuringDialog);
      if (m_texts->GetDialogBox().IsShown() && !duringDialog) return;
      const TSText* modalText = m_texts->GetModalText();
      if (modalText != nullptr && modalText->GetBool(F::TextActive)) return;
    }
    AddRunningAction(entry.action);
    return;
  }
}

// ---------------------------------------------------------------------------
// [SECTION] Savegames

bool TGameControl::IsRestoringSavegame() const { return m_savegames != nullptr && m_savegames->IsRestoring(); }
bool TGameControl::LoadSavegame(TMSavegame& savegame) { return m_savegames->LoadSavegame(savegame); }
