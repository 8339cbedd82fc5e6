// TGameControl: the one game-control object of a running player, reached
// through g_gameControl. The game load creates it before the game file is
// opened and the shutdown deletes it. It owns the runtime subsystem objects
// (cursor control, game controllers, loading control, sound manager, font
// manager, store wrappers), the scene control, the game registry (which the
// shutdown takes over and deletes) and one object per service, each with its
// own header and accessor:
//
//   TTweenScheduler      runtime/Tweens.h            tweens and timers
//   TScriptHandlerLists  runtime/ScriptHandlers.h    the Lua handler lists
//   TTextControl         runtime/texts/TextsAndDialogs.h   texts and the dialog box
//   TInputRouter         game/InputRouter.h       mouse, keys, controllers, hover
//   TSceneScroll         scene/SceneScroll.h       the scroll motion
//   TFullScreenMovie     runtime/FullScreenMovies.h  the full-screen movie
//   TCharacterSwitch     runtime/characters/CharacterSwitch.h  the current character
//   TSavegameControl     scene/savegames/SavegameControl.h  loading and writing savegames
//
// Characters, interfaces, key actions, behaviours and plug-ins, and the game
// file and data are the control's own.
//
// Its four bases give it four entry points: it owns an entity, answers
// signal messages, is the paint control that a load reports its progress
// to, and listens to the game object's field changes.
//
// [SECTION] Key actions, interface placement, signal codes
// [SECTION] TGameControl: life, signals, what it owns (GameControl.cpp)
// [SECTION] Characters and interfaces (GameControl.cpp, InterfaceArrangement.cpp)
// [SECTION] Game file and game data (GameFile.cpp)
// [SECTION] Game initialisation (GameInit.cpp)
// [SECTION] Savegames (GameControl.cpp: the savegame control's forwarders)
// [SECTION] Start-up scripts and plug-ins (ScriptPlugins.cpp)
// [SECTION] The frame: update and painting (FrameUpdate.cpp, FramePaint.cpp)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/HashMap.h"
#include "base/TSignalSlot.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/PaintControl.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"
#include "entity/EComponent.h"
#include "entity/EntityEvents.h"
#include "scene/CommandState.h"
#include "scene/TSceneControl.h"

class TCharacterSwitch;
class TCorvantineGame;
class TCursorControl;
class TextScrollPane;
class TFontManager;
class TTextFonts;
class TGameClientSDK;
class TGameController;
class TGCharacter;
class TGInterface;
class TGScene;
class THInterface;
class TLoadingControl;
struct TLoadingScreenInfo;
class TMSavegame;
class TSavegameControl;
class TSceneActionAreas;
class TSoundInterface;
class TTweenScheduler;
class TScriptHandlerLists;
class TTextControl;
class TInputRouter;
class TSceneScroll;
class TFullScreenMovie;
enum class TDrawStage : int32_t;  // render/DrawStage.h
class TGameWorld;

// [SECTION] Key actions, interface placement, signal codes

// The event kinds of the key-action table are the key handler's kinds
// (TKeyKind): KeyDown and KeyUp, ControllerKeyDown and ControllerKeyUp.

// Controller button n has the key code kControllerButtonBase + n.
inline constexpr int kControllerButtonBase = 1000001;
// An ActionExecutionType of a listed key code plus this names its release.
inline constexpr int kKeyReleaseOffset = 10000;

// One row of the key-action table: the action a key or controller button
// starts.
struct TKeyAction {
  int32_t keyCode = 0;
  // The action skips the current text (SkipCurrentText) or highlights
  // objects (ShowHideSnoopAnimations with ActionPartInt 1): it may start
  // while a text or a dialog is shown.
  bool skipsText = false;
  TKeyKind eventKind = TKeyKind::KeyDown;
  TCorObjRef action;  // an Actions row
};

// The key code and event kind that an ActionExecutionType names.
void DecodeExecutionType(int executionType, int32_t& keyCode, TKeyKind& eventKind);

// Creates the renderer and the window when the game-data load has to (the
// game load leaves both to it while the EOS library is loaded); false on
// failure, after its own error lines.
using TCreateRendererFunction = std::function<bool()>;

// Signal codes of the game control's signal entry (beside
// kPaintSignalProgress): one frame's update, and one frame painted into the
// current target.
inline constexpr int kSignalFrameUpdate = 0x1011;
inline constexpr int kSignalPaintInto = 0x2002;

// What the arrangement knows of one shown interface.
struct TInterfacePlacement {
  TInterfaceDisplacement displacement = TInterfaceDisplacement::Top;
  int reserved = 0;  // InterfaceSize: the band it takes; 0 or less its own size
  int width = 0;
  int height = 0;
  TPoint offset;   // InterfaceOffset: the position, or a relative one's hot spot
  TPoint current;  // where it is now
  bool followsCursor = false;  // a relative interface just made visible
};

// The positions of the interfaces in order: Top ones stack down from the
// top, Bottom ones up from the bottom of what is left, Left ones along the
// left edge; Right and Absolute ones at their offsets; Relative ones at the
// cursor minus the hot spot (or where they are), kept inside the game.
std::vector<TPoint> PlaceInterfaces(const std::vector<TInterfacePlacement>& interfaces, const TPoint& gameSize,
                                    const TPoint& cursor);

// [SECTION] TGameControl

class TGameControl : public EComponent, public TSignalSlot, public TPaintControl, public TEventHandlerInterface {
 public:
  // The new object becomes g_gameControl and installs the text runtime's
  // language lookups (its registry's Texts describe their rows in the
  // current language).
  TGameControl();
  // Puts back the hooks it installed and clears the game's runtime; its
  // members then go in the order their declarations give (see there). The
  // game registry is the shutdown's, which takes it first
  // (TakeGameRegistry) and deletes it after the game control; one that
  // nobody took goes with the game control. g_gameControl and the language
  // lookups are cleared.
  ~TGameControl() override;
  TGameControl(const TGameControl&) = delete;
  TGameControl& operator=(const TGameControl&) = delete;

  // ---- entry points of the bases -------------------------------------------
  // Sets the reply's code to 0. kPaintSignalProgress (value1 done, value2
  // total) paints one frame of the loading screen, kSignalFrameUpdate runs
  // the per-frame update, kSignalPaintInto paints a frame into the current
  // target (Paint without presenting); every other code does nothing.
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override;
  // The loaders' progress: kPaintSignalProgress paints one loading frame.
  void Signal(int code, int first, int second) override;
  // A change of a game field takes effect (FieldChanges.cpp).
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
  // Subscribes the game control to the game object's field changes (once).
  void ListenToGameObject();
  // Queues an engine event; any thread. The per-frame update delivers it.
  void PushEngineEvent(const std::string& name, const std::string& data);

  // ---- the services ----------------------------------------------------------
  TTweenScheduler& Tweens() { return *m_tweens; }
  TScriptHandlerLists& HandlerLists() { return *m_handlerLists; }
  TTextControl& Texts() { return *m_texts; }
  TInputRouter& Input() { return *m_input; }
  TSceneScroll& Scroll() { return *m_scroll; }
  TFullScreenMovie& FullScreenMovie() { return *m_fullScreenMovie; }
  const TTextControl& Texts() const { return *m_texts; }
  const TInputRouter& Input() const { return *m_input; }
  const TSceneScroll& Scroll() const { return *m_scroll; }
  const TFullScreenMovie& FullScreenMovie() const { return *m_fullScreenMovie; }
  // The action areas of every scene (scene/ActionAreas.h).
  TSceneActionAreas& ActionAreas() { return *m_actionAreas; }

  // ---- owned objects -----------------------------------------------------------
  TCorvantineGame* GetGameRegistry() const { return m_gameRegistry; }
  // Hands the registry to the caller (the shutdown), which deletes it after
  // deleting the game control.
  std::unique_ptr<TCorvantineGame> TakeGameRegistry();
  // Works on an outside registry instead (tests of the runtime objects): the
  // game control's own is deleted, the outside one stays its owner's.
  void SetGameRegistry(TCorvantineGame* registry);
  // Null while there is no sound manager.
  TSoundInterface* GetSoundManager() const { return m_soundManager.get(); }
  TFontManager* GetFontManager() const { return m_fontManager.get(); }
  TCursorControl* GetCursorControl() const { return m_cursorControl.get(); }
  TGameController* GetGameController() const { return m_gameControllers.get(); }
  TGameClientSDK* GetGameClientSDK() const { return m_gameClientSDK.get(); }
  TLoadingControl* GetLoadingControl() const { return m_loadingControl.get(); }
  TSceneControl* GetSceneControl() { return &m_sceneControl; }
  // The scene painter; null until a game was initialised.
  TSceneControl* GetSceneControlView() const { return m_sceneControlView; }
  TGScene* GetCurrentScene() const { return m_sceneControl.GetCurrentScene(); }
  TCommandState* GetCommandState() { return &m_commandState; }
  // Takes over a sound manager: deleted with the game control, published for
  // everything that plays sound. The game control makes its own with the
  // sound manager; until then tests give it one.
  void AdoptSoundManager(TSoundInterface* manager);

  // ---- state -----------------------------------------------------------------
  const WString& GetGamePath() const { return m_gamePath; }
  // Tests run a game control without opening a game file.
  void SetGamePath(const WString& path) { m_gamePath = path; }
  // The game's size: from the game-data load on UpdateGameSize's (the
  // window's size while g_widescreenMode widens it), before that the
  // registry's GameWindowResolution.
  TPoint GetGameSize() const;
  void GetGameSize(int& width, int& height) const {
    const TPoint size = GetGameSize();
    width = size.x;
    height = size.y;
  }
  // The data object of the current character (GameCurrentCharacter); empty
  // without one.
  TCorObjRef GetCurrentCharacterObject() const;
  const TLoadingScreenInfo& GetLoadingScreenInfo() const { return *m_loadingScreen; }
  const std::vector<TKeyAction>& GetKeyActions() const { return m_keyActions; }
  const std::vector<TScriptRef>& GetGameBehaviours() const { return m_gameBehaviours; }
  // The game as the receiver of a script's AttachBehaviour: the behaviour's
  // Awake runs under the guard, it gets one reference and joins the list.
  // Remove takes every entry of it out, releasing one reference each; none
  // of its operations runs.
  void AttachGameBehaviour(const TScriptRef& behaviour);
  void RemoveGameBehaviour(const TScriptRef& behaviour);
  const std::vector<TScriptRef>& GetScriptPlugins() const { return m_scriptPlugins; }
  bool IsQuitRequested() const { return m_quitRequested; }
  // The main loop ends after the frame (IsQuitRequested).
  void RequestQuit() { m_quitRequested = true; }
  // While set, the per-frame update does nothing until a frame was painted
  // normally (the intro movie's end).
  void HoldUpdateUntilPainted() { m_holdUpdate = true; }
  bool IsUpdateHeld() const { return m_holdUpdate; }
  const TPoint& GetQuakeOffset() const { return m_quakeOffset; }
  // Full-screen movies and the movies of buttons and scene objects play only
  // while this is on (on after construction; "nv" turns it off).
  void SetMoviesEnabled(bool enabled) { m_moviesEnabled = enabled; }
  bool AreMoviesEnabled() const { return m_moviesEnabled; }
  // The movies of scene objects: those playing pause, marked as paused by
  // the focus loss; Resume resumes only the marked ones.
  void PauseObjectMovies();
  void ResumeObjectMovies();
  // The shown panes in the order they were shown (not owned: each is its
  // script's; a pane leaves the list when it is deleted).
  std::vector<TextScrollPane*>& GetTextScrollPanes() { return m_textScrollPanes; }

  // While the game control is being destroyed.
  bool IsTearingDown() const { return m_tearingDown; }
  // While a savegame is read over the game and the runtime rebuilt from it
  // (LoadSavegameNumber, until the restore after the load has taken the
  // handlers).
  bool IsRestoringSavegame() const;

  // [SECTION] Characters and interfaces
  const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }
  // Appends a runtime character, owned from then on (BuildCharacters makes
  // the game's).
  void AddCharacter(TGCharacter* character);
  TGCharacter* GetCurrentCharacter() const;
  // Null for an empty reference and for an object that is no runtime
  // character.
  TGCharacter* FindCharacter(const TCorObjRef& character) const;
  // As FindCharacter, but the current character instead of null.
  TGCharacter* FindCharacterOrCurrent(const TCorObjRef& character) const;
  TGCharacter* ResolveCharacterOrCurrent(const TCorObjRef& character) const {
    return FindCharacterOrCurrent(character);
  }
  // Makes the character current and shows the scene (its CharacterScene
  // when the scene reference is empty): the character switch's.
  void SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene);
  // Every walking character arrives at once.
  void FinishAllWalks();
  // Copies of the lists.
  std::vector<TGInterface*> GetShownInterfaces() const { return m_shownInterfaces; }
  std::vector<TGInterface*> GetInterfaceObjects() const;
  // The first shown interface whose data object is the reference; null.
  TGInterface* FindShownInterface(const TCorObjRef& interfaceRow) const;
  // The entity of the runtime object of a data object: the current scene, a
  // scene object of it, a runtime character, a shown interface or one of its
  // buttons, the object whose components are being set up, in this order;
  // kNoEntity when nothing matches.
  uint32_t FindEntityId(const TCorObjRef& object) const;
  // The runtime object whose components are being set up: looking up the
  // entity of its data object finds it before its owner lists it.
  void SetObjectUnderSetup(EComponent* object) { m_objectUnderSetup = object; }
  EComponent* GetObjectUnderSetup() const { return m_objectUnderSetup; }
  // The shown interfaces become those of the current character: the others
  // are deactivated, the character's own activated.
  void RefreshShownInterfaces();
  void RefreshCharacterInterfaces();
  // Positions the shown interfaces and gives interfaces with item slots the
  // current character's items.
  void ArrangeInterfaces(bool visibilityChanged, TGInterface* changed);
  // GameHideInterfaces, or GameAutoHideInterfacesInMenu in a menu scene.
  bool AreInterfacesHidden() const;
  // gameSize := GameWindowResolution (the window's size while the aspect
  // ratio is unlocked), and the paint area follows.
  void UpdateGameSize();
  // The first key action of the key and kind starts, unless a text or a
  // dialog holds it back.
  void TriggerKeyAction(int keyCode, TKeyKind eventKind);
  // GameStartAction, when set, starts and runs one step.
  void RunStartAction();

  // ---- the loading screen ----------------------------------------------------
  // Takes the picture, cover flag and music of a Loadings row.
  void SetLoadingScreenInfo(const TCorObjRef& loading);
  // Sets the loading control up for the game size (nothing without one).
  void ShowLoadingScreen();

  // [SECTION] Game file and game data (GameFile.cpp)
  // Finds the game file (a relative path: in the working folder when it is
  // there, else in the program folder), recognises it by its first four
  // bytes ("COR5", "COR3": mounted with their part containers; "CBIN", XML:
  // read directly; anything else: handed on by name), reads it once and
  // takes the loading screen from it. The game's folder becomes the current
  // one. On success path is the name to hand the loaders and password the
  // file's password (empty for no container).
  bool OpenGameFile(WString& path, WString& password, bool readLoadingScreen);
  // Reads the game data again with progress and the upgrade of older data,
  // applies the renderer, size, language, cursor and scroll settings and
  // initialises the game. createRenderer runs only when no renderer exists.
  bool LoadGameData(const WString& path, const WString& password, WString language, bool showLoadingScreen,
                    TCreateRendererFunction createRenderer);
  // The next LoadGameData decodes the first scene's background and light map
  // on threads of their own once the data is read, while the game starts
  // (the start enters that scene; a savegame's start does not).
  void SetFirstSceneDecodedAhead(bool ahead) { m_firstSceneAhead = ahead; }
  // Throws the running game away (its runtime lists first) and loads the
  // file (relative to the current game's folder) in its place, keeping its
  // language; start enters its first scene and starts its start action.
  bool ReplaceGame(const WString& path, bool start);

  // [SECTION] Game initialisation (GameInit.cpp)
  bool InitGame();
  // Characters from the Characters rows, each on its start object's scene;
  // the game's first character becomes the current one. False (logged) for
  // a game without characters or without its first character.
  bool BuildCharacters();
  void CreateInterfaces();
  void LoadFonts();
  void BuildKeyActions();
  // Stops every sound and changes to the current scene.
  void EnterCurrentScene();
  void ResetCommandState();

  // [SECTION] Savegames: the savegame control's (scene/savegames/SavegameControl.h)
  // Loads savegame or bookmark data over the game (the start-up's savegame
  // argument). Everything else reaches the savegames through the world's
  // TWorldSavegames.
  bool LoadSavegame(TMSavegame& savegame);

  // [SECTION] Start-up scripts and plug-ins (ScriptPlugins.cpp)
  // "controller.lua", the plug-ins, the Lua definition scripts, the Nemra
  // scripts, the game's and the interfaces' behaviours, in this order;
  // failures are logged and skipped.
  void LoadScriptsAndPlugins();

  // [SECTION] The frame: update and painting (FrameUpdate.cpp, FramePaint.cpp)
  // One frame of the game: the engine events, scrolling, animations,
  // characters, texts, actions, sound, texture uploads, tweens and timers,
  // script hooks, plug-ins, store callbacks, the screen shake, the entity
  // systems and the game's behaviours, by the time since the last frame
  // (0 ms for the first frame of a game control).
  void MainLoop();
  // Paints a frame in layer order; present locks g_renderLock, begins, ends
  // and shows the frame, without it the frame goes into the current target.
  // While a full-screen movie plays (present only), its step paints instead.
  void Paint(bool present);
  // The shown interfaces, unless a menu scene hides them.
  void DrawInterfaces();

 private:
  void PaintLoadingProgress(int done, int total);
  // What a game leaves in the runtime: texts, running actions and
  // animations, characters, key actions, hover list, interfaces,
  // behaviours, plug-ins and the scene caches.
  void ClearGameRuntime();
  void LoadPlugins(const std::vector<TCorObjRef>& plugins, const std::vector<WString>& customParts);
  void StartGameBehaviours();
  static void OnFixedUpdate(TGameControl& control, const FixedUpdateEvent& event);
  // The frame's steps (FrameUpdate.cpp, FramePaint.cpp).
  void UpdateCursorActivity();
  void UpdateScreenShake(int elapsedMs);
  void UploadDecodedPictures();
  void RunDrawStage(TDrawStage stage);
  // Ends the scene pass and begins a plain one (only for a shown frame).
  void SplitShader(bool present);
  void DrawActionText();

  // Its destructor ends what the construction published: the game
  // control's entity, g_gameControl and the language lookups.
  struct TPublication {
    TGameControl* control = nullptr;
    ~TPublication();
  };

  // The members go in the reverse of the order they are declared in, after
  // the destructor's body has put back the hooks and cleared the game's
  // runtime. Two groups, with the publication between them:
  //
  // - The objects above m_publication go after g_gameControl is cleared and
  //   the game registry is gone: the scene control's scenes, the command
  //   state, the text control's dialog box and the system services find no
  //   game control when they end.
  // - The objects below it go while the game control is still published and
  //   its registry still there, in the order their owners have always
  //   deleted them: the loading control and the action areas first, the
  //   cursor control and the game controllers, the text runtime's fonts and
  //   the graphics table's hooks before the font manager they reach, the
  //   sound manager before the store wrappers and the full-screen movie
  //   (whose player is closed after the sound manager), the tweens' script
  //   references, the character index, and the registry last.

  // ---- group 1: go after the publication ends --------------------------------
  // Made in the construction's body once the services they work on exist,
  // and gone last: whatever goes before them may still ask for the current
  // character or the restore flag.
  std::unique_ptr<TCharacterSwitch> m_characterSwitch;
  std::unique_ptr<TSavegameControl> m_savegames;
  std::vector<TextScrollPane*> m_textScrollPanes;  // not owned
  std::vector<TScriptRef> m_gameBehaviours;
  TCorvantineGame* m_gameRegistry = nullptr;  // in use: the own one or an outside one
  TCommandState m_commandState;
  TPoint m_gameSize;
  bool m_gameSizeSet = false;
  TSceneControl* m_sceneControlView = nullptr;
  std::vector<std::unique_ptr<THInterface>> m_interfaceObjects;
  std::vector<TGInterface*> m_shownInterfaces;
  // The world interfaces, installed while the game control is published.
  std::unique_ptr<TGameWorld> m_world;
  // The text runtime reaches the font manager through m_textFonts while the
  // game control lives; the fonts installed before come back afterwards.
  TTextFonts* m_previousTextFonts = nullptr;
  // The game that served the graphics table before this one; it serves
  // again after this control's teardown.
  const void* m_previousGraphicsServing = nullptr;
  std::unique_ptr<TLoadingScreenInfo> m_loadingScreen;
  bool m_holdUpdate = false;
  int m_quakeTimer = 0;  // ms since the shake offset last changed
  TPoint m_quakeOffset;
  bool m_quitRequested = false;
  bool m_firstSceneAhead = false;
  bool m_moviesEnabled = true;
  TSceneControl m_sceneControl;
  // The game that served the scripts before this one (world/Serving.h).
  const void* m_previousScriptServing = nullptr;
  // The characters, owned in m_ownedCharacters; m_characters lists the same
  // in the same order for GetCharacters.
  std::vector<std::unique_ptr<TGCharacter>> m_ownedCharacters;
  std::vector<TGCharacter*> m_characters;
  std::unique_ptr<TTextControl> m_texts;
  std::unique_ptr<TSceneScroll> m_scroll;
  std::unique_ptr<TInputRouter> m_input;
  std::vector<TKeyAction> m_keyActions;
  std::unique_ptr<TScriptHandlerLists> m_handlerLists;
  std::vector<TScriptRef> m_scriptPlugins;
  WString m_gamePath;
  bool m_tearingDown = false;
  bool m_listening = false;
  EComponent* m_objectUnderSetup = nullptr;
  int m_lastTextureCount = 0;  // the sprite cache's count at the last trim
  // The frame clock's count at the last frame; none before the first.
  bool m_hasFrameTicks = false;
  uint64_t m_previousFrameTicks = 0;

  TPublication m_publication;

  // ---- group 2: go first, last declared first ----------------------------------
  std::unique_ptr<TCorvantineGame> m_ownRegistry;  // created here, taken by the shutdown
  TBucketHashMap<int32_t, int> m_characterIndex;   // object id -> index in m_characters
  std::unique_ptr<TTweenScheduler> m_tweens;
  std::unique_ptr<TFullScreenMovie> m_fullScreenMovie;
  std::unique_ptr<TGameClientSDK> m_gameClientSDK;
  std::unique_ptr<TSoundInterface> m_soundManager;  // the TSoundFFMPEG it makes
  std::unique_ptr<TFontManager> m_fontManager;
  std::unique_ptr<TTextFonts> m_textFonts;
  std::unique_ptr<TGameController> m_gameControllers;
  std::unique_ptr<TCursorControl> m_cursorControl;
  std::unique_ptr<TSceneActionAreas> m_actionAreas;
  std::unique_ptr<TLoadingControl> m_loadingControl;
};

extern TGameControl* g_gameControl;
