// TGameControl: the one game-control object of a running player, reached
// through g_gameControl. The game load creates it before the game file is
// opened and the shutdown deletes it. It creates and owns the runtime
// subsystem objects (cursor control, game controllers, loading control,
// sound manager, font manager, store wrappers), embeds the scene control and
// the full-screen movie player, creates the game registry (which the
// shutdown takes over and deletes), and holds the runtime lists of a game:
// characters, interfaces, key actions, behaviours, plug-ins, tweens.
//
// Its four bases give it four entry points: it owns an entity, answers
// signal messages, is the paint control that a load reports its progress
// to, and listens to the game object's field changes.
//
// [SECTION] Key actions
// [SECTION] Handler lists and tween entries
// [SECTION] TGameControl: life, signals, accessors (GameControl.cpp)
// [SECTION] The frame: update and painting (FrameUpdate.cpp, FramePaint.cpp)
// [SECTION] Engine events and field changes (EngineEventHandling.cpp, FieldChanges.cpp)
// [SECTION] Game file and game data (GameFile.cpp)
// [SECTION] Game initialisation and queries (GameInit.cpp)
// [SECTION] Texts and dialogs (TextsAndDialogs.cpp)
// [SECTION] Services of other parts (KeyInput.cpp, MouseInput.cpp, Savegames.cpp,
//           InterfacesAndCharacter.cpp, SceneScroll.cpp, FullScreenMovies.cpp)
// [SECTION] Start-up scripts and plug-ins (ScriptPlugins.cpp)
// [SECTION] Tweens and timers (Tweens.cpp)
// [SECTION] Event-handler registry and saved runtime state (EventHandlers.cpp)
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "base/Geometry.h"
#include "base/HashMap.h"
#include "base/Mutex.h"
#include "base/TSignalSlot.h"
#include "base/Tween.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/PaintControl.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"
#include "entity/EComponent.h"
#include "entity/EntityEvents.h"
#include "game/EngineEvents.h"
#include "game/TLoadingControl.h"
#include "game/TSceneControl.h"
#include "game/Tweens.h"
#include "scene/CommandState.h"
#include "sound/movie/TMoviePlayer.h"

class TCorvantineGame;
class TCursorControl;
class TPictureIO;
class TextScrollPane;
union SDL_Event;
struct SDL_ControllerButtonEvent;
class TDialogBox;
class TFontManager;
class TTextFonts;
class TGameClientSDK;
class TGameController;
class TGraphicsRuntimeHooks;
class TGCharacter;
class TGInterface;
class TGScene;
class THInterface;
class TMSavegame;
class TSoundInterface;
class TSText;
class TSystemRuntimeHooks;

// [SECTION] Key actions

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

// PlayMovie's sound modes: sounds paused (and resumed after the movie),
// left alone, or stopped.
inline constexpr int kMovieSoundPause = 0;
inline constexpr int kMovieSoundPauseAndResume = 1;
inline constexpr int kMovieSoundKeep = 2;
inline constexpr int kMovieSoundStop = 3;

// The interaction kind a mouse kind gives the active command (0 for kinds
// that give none): MouseKindToInteraction's.
TInteractionKind CommandEventOfMouseKind(TMouseKind kind);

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
  // Deletes what it owns, in a fixed order. The game registry is the
  // shutdown's, which takes it first (TakeGameRegistry) and deletes it after
  // the game control; one that nobody took goes with the game control.
  // g_gameControl and the language lookups are cleared.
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

  // ---- owned and embedded objects ------------------------------------------
  TCorvantineGame* GetGameRegistry() const { return m_gameRegistry; }
  // Hands the registry to the caller (the shutdown), which deletes it after
  // deleting the game control.
  TCorvantineGame* TakeGameRegistry();
  // Works on an outside registry instead (tests of the runtime objects): the
  // game control's own is deleted, the outside one stays its owner's.
  void SetGameRegistry(TCorvantineGame* registry);
  // Null while there is no sound manager.
  TSoundInterface* GetSoundManager() const { return m_soundManager; }
  TFontManager* GetFontManager() const { return m_fontManager; }
  TCursorControl* GetCursorControl() const { return m_cursorControl; }
  TGameController* GetGameController() const { return m_gameControllers; }
  TGameClientSDK* GetGameClientSDK() const { return m_gameClientSDK; }
  TLoadingControl* GetLoadingControl() const { return m_loadingControl; }
  TSceneControl* GetSceneControl() { return &m_sceneControl; }
  // The scene painter; null until a game was initialised.
  TSceneControl* GetSceneControlView() const { return m_sceneControlView; }
  TGScene* GetCurrentScene() const { return m_sceneControl.GetCurrentScene(); }
  // The one dialog choice box; a dialog is shown while it holds one.
  TDialogBox& GetDialogBox() { return *m_dialogBox; }
  TCommandState* GetCommandState() { return &m_commandState; }
  TMoviePlayer* GetMoviePlayer() { return &m_moviePlayer; }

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
  TPoint* GetCursorPosition() { return &m_cursorPosition; }
  float GetScrollSpeed() const { return m_scrollSpeed; }
  // Writes the first two values of the current scene's RSceneScroll and
  // keeps the position here; the scroll motion's target becomes it too.
  void SetScrollPosition(float x, float y);
  float GetScrollX() const { return m_scrollX; }
  float GetScrollY() const { return m_scrollY; }
  const TLoadingScreenInfo& GetLoadingScreenInfo() const { return m_loadingScreen; }
  const std::vector<TKeyAction>& GetKeyActions() const { return m_keyActions; }
  const std::vector<TScriptRef>& GetGameBehaviours() const { return m_gameBehaviours; }
  // The game as the receiver of a script's AttachBehaviour: the behaviour's
  // Awake runs under the guard, it gets one reference and joins the list.
  // Remove takes every entry of it out, releasing one reference each; none
  // of its operations runs.
  void AttachGameBehaviour(const TScriptRef& behaviour);
  void RemoveGameBehaviour(const TScriptRef& behaviour);
  const std::vector<TScriptRef>& GetScriptPlugins() const { return m_scriptPlugins; }
  const TPoint& GetLastHoverPosition() const { return m_lastHoverPosition; }
  const TPoint& GetPendingHoverPosition() const { return m_pendingHoverPosition; }
  bool IsQuitRequested() const { return m_quitRequested; }
  // While set, the per-frame update does nothing until a frame was painted
  // normally (the intro movie's end).
  void HoldUpdateUntilPainted() { m_holdUpdate = true; }
  bool IsUpdateHeld() const { return m_holdUpdate; }
  // The next mouse kind the main loop would dispatch is dropped (a scene
  // change that finished); Take returns the request and clears it.
  void DiscardPendingMouseInput() { m_discardPendingMouse = true; }
  bool TakeDiscardPendingMouseInput() {
    const bool discard = m_discardPendingMouse;
    m_discardPendingMouse = false;
    return discard;
  }
  const TPoint& GetQuakeOffset() const { return m_quakeOffset; }
  // The scroll motion: the target the view moves to, the time and the
  // direction of the scroll under way.
  const TPointF& GetScrollTarget() const { return m_scrollTarget; }
  float GetScrollElapsed() const { return m_scrollElapsed; }
  const TPointF& GetScrollDirection() const { return m_scrollDirection; }
  // Takes over a sound manager: deleted with the game control, published for
  // everything that plays sound. The game control makes its own with the
  // sound manager; until then tests give it one.
  void AdoptSoundManager(TSoundInterface* manager);
  // Full-screen movies and the movies of buttons and scene objects play only
  // while this is on (on after construction; "nv" turns it off).
  void SetMoviesEnabled(bool enabled) { m_moviesEnabled = enabled; }
  bool AreMoviesEnabled() const { return m_moviesEnabled; }

  // ---- script handlers (ScriptHandlers.cpp) --------------------------------
  // The Lua functions (by name) that the main loop calls: every frame, on
  // mouse events whose code a handler lists, on key input, on engine events
  // and on entering or leaving action areas. A name is added once: adding
  // a listed name changes nothing (a mouse handler keeps its first codes).
  // Removing takes the first entry of that name; false when none has it.
  void AddMainLoopHandler(const std::string& name);
  void AddMouseEventHandler(const WString& name, const std::vector<int32_t>& codes);
  void AddKeyEventHandler(const WString& name);
  void AddEngineEventHandler(const WString& name);
  void AddActionAreaHandler(const std::string& name);
  bool RemoveMainLoopHandler(const std::string& name);
  bool RemoveMouseEventHandler(const WString& name);
  bool RemoveKeyEventHandler(const WString& name);
  bool RemoveEngineEventHandler(const WString& name);
  bool RemoveActionAreaHandler(const std::string& name);
  struct TMouseEventHandler {
    WString name;
    std::vector<int32_t> codes;
  };
  const std::vector<std::string>& GetMainLoopHandlers() const { return m_mainLoopHandlers; }
  const std::vector<TMouseEventHandler>& GetMouseEventHandlers() const { return m_mouseEventHandlers; }
  const std::vector<WString>& GetKeyEventHandlers() const { return m_keyEventHandlers; }
  // UTF-8, as the engine events carry their names.
  const std::vector<std::string>& GetEngineEventHandlers() const { return m_engineEventHandlers; }
  const std::vector<std::string>& GetActionAreaHandlers() const { return m_actionAreaHandlers; }
  // A character entered (or left) an action area: every "actionArea"
  // handler, in list order, is called with "ENTER" (or "LEAVE"), the area and
  // the object.
  void ActionAreaEvent(bool enter, const TCorObjRef& area, const TCorObjRef& object);

  // ---- characters and interfaces --------------------------------------------
  const std::vector<TGCharacter*>& GetCharacters() const { return m_characters; }
  // Appends a runtime character, owned from then on (BuildCharacters makes
  // the game's).
  void AddCharacter(TGCharacter* character);
  TGCharacter* GetCurrentCharacter() const { return m_currentCharacter; }
  TGCharacter* GetScrollCharacter() const { return m_scrollCharacter; }
  // Null for an empty reference and for an object that is no runtime
  // character.
  TGCharacter* FindCharacter(const TCorObjRef& character) const;
  // As FindCharacter, but the current character instead of null.
  TGCharacter* FindCharacterOrCurrent(const TCorObjRef& character) const;
  TGCharacter* ResolveCharacterOrCurrent(const TCorObjRef& character) const {
    return FindCharacterOrCurrent(character);
  }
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
  // The first interface of the current character with an active command
  // decides: the same command as the character's becomes the game's, another
  // becomes the character's.
  void ApplyCharacterCommand();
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
  // Throws the running game away (its runtime lists first) and loads the
  // file (relative to the current game's folder) in its place, keeping its
  // language; start enters its first scene and starts its start action.
  bool ReplaceGame(const WString& path, bool start);

  // [SECTION] Game initialisation and queries (GameInit.cpp)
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

  bool IsRestoring() const { return m_shuttingDown; }
  bool IsFreeOfTextAndDialog() const;
  bool IsCharacterSpeaking(const TCorObjRef& character) const;
  bool IsModalTextOf(const TCorObjRef& owner) const;
  // The modal text shows this Texts row and is active: a speaking action
  // part waits for it.
  bool IsTextActive(const TCorObjRef& text) const;
  bool IsMoviePlaying() const { return m_moviePlaying; }
  // Closes a playing full-screen movie; the next frame's movie step ends it.
  void StopFullScreenMovie();
  // The movies of scene objects: those playing pause, marked as paused by
  // the focus loss; Resume resumes only the marked ones.
  void PauseObjectMovies();
  void ResumeObjectMovies();

  // [SECTION] The frame: update and painting (FrameUpdate.cpp, FramePaint.cpp)
  // One frame of the game: the engine events, scrolling, animations,
  // characters, texts, actions, sound, texture uploads, tweens and timers,
  // script hooks, plug-ins, store callbacks, the screen shake, the entity
  // systems and the game's behaviours, by the time since the last frame.
  void MainLoop();
  // Paints a frame in layer order; present locks g_renderLock, begins, ends
  // and shows the frame, without it the frame goes into the current target.
  // While a full-screen movie plays (present only), its step paints instead.
  void Paint(bool present);
  // The full-screen movie's frame step; true while it goes on.
  bool UpdateFullScreenMovie();
  // The shown interfaces, unless a menu scene hides them.
  void DrawInterfaces();

  // [SECTION] Engine events and field changes
  // Calls every "engineEvent" handler, in registration order, with the
  // event's name and data.
  void EngineEventHandler(const std::string& name, const std::string& data);

  // [SECTION] Texts and dialogs (TextsAndDialogs.cpp)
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
  TSText* GetModalText() const { return m_modalText; }
  const std::vector<TSText*>& GetRunningTexts() const { return m_runningTexts; }
  const std::vector<TSText*>& GetOwnerTexts() const { return m_ownerTexts; }
  // The modal text goes (GameCurrentText cleared, told when it changes).
  void DeleteCurrentText();
  // The modal text's next part when it is active; when it ends with that it
  // goes. False when there was no active modal text.
  bool AdvanceModalText();

  // When no dialog is shown: GameDialog := the dialog (told), and the box is
  // built for it.
  void StartDialog(const TCorObjRef& dialog);
  // When a dialog is shown: the box closes and GameDialog is cleared (told).
  void EndDialog();

  // [SECTION] Services of other parts
  // Makes the character current and shows the scene (its CharacterScene
  // when the scene reference is empty).
  void SetCurrentCharacter(const TCorObjRef& character, bool fade, const TCorObjRef& scene);
  // Every walking character arrives at once.
  void FinishAllWalks();
  // The scroll jumps to GameScrollToPoint.
  void ScrollToPointNow();
  // The current scene scrolls to the current character when it stands on it.
  void ScrollToCurrentCharacter();
  // The scene scrolls after the character when it is the scroll character.
  void ScrollToCharacter(const TCorObjRef& character);
  // Plays a full-screen movie; soundMode 0 and 1 pause every sound (1
  // resumes them after the movie), 2 leaves them, 3 stops them. True when it
  // opened.
  bool PlayMovie(const WString& path, int soundMode);
  // The full-screen movie pauses or goes on; nothing without one.
  void PauseMovie();
  void ResumeMovie();
  // GameVideoSubtitleFont, else GameActionTextFont.
  TCorObjRef GetMovieSubtitleFont() const;
  // Loads savegame or bookmark data over the game.
  bool LoadSavegame(TMSavegame& savegame);
  // n >= 0: a bookmark number; -1 the selected slot of the menu scene;
  // SavegameExists also takes -2 (the slot under the cursor) and -3 (any).
  bool LoadSavegameNumber(int n);
  void SaveSavegameNumber(int n);
  // Writes the runtime state into the game data and the game data into the
  // savegame's file.
  void SaveSavegame(TMSavegame& savegame);
  // The runtime rebuilt from loaded savegame data: texts cleared, the
  // current character, dialog, running actions, saved object, shown
  // interfaces and handlers taken from it, its scene entered again at its
  // scroll position.
  void RestoreAfterLoad();
  void DeleteSavegameSlot(int n);
  bool SavegameExists(int n);
  // The main loop ends after the frame (IsQuitRequested).
  void RequestQuit() { m_quitRequested = true; }
  // Positions the shown interfaces and gives interfaces with item slots the
  // current character's items.
  void ArrangeInterfaces(bool visibilityChanged, TGInterface* changed);
  // Re-evaluates what lies under the last cursor position; false when that
  // position is not valid.
  bool RefreshHover();
  // What lies under the cursor at the position becomes the current object
  // (the interfaces under it first, else the scene's object), and the
  // interfaces the cursor left start their InterfaceLeaveAction. The
  // position is kept even while the player may not interact; false then,
  // and nothing else changes.
  bool UpdateHover(const TPoint& position);
  // The game's reaction to a click, a hold's release or a wheel step: the
  // modal text's next part while the player may not interact, the dialog
  // choices while they are shown, else (unless the current character's
  // animation blocks) the game's mouse actions, the active command on the
  // object under the cursor and the walk to the clicked point.
  void HandleClick(const TPoint& position, TMouseKind kind);
  // GameHideInterfaces, or GameAutoHideInterfacesInMenu in a menu scene.
  bool AreInterfacesHidden() const;
  // The input entries of the main loop: one mouse kind with the cursor's
  // game position; keys, text and controller events (kind, text, key code,
  // modifiers, repeat, value); an SDL event a playing full-screen movie may
  // take (true when it did).
  void MouseEventDispatch(TMouseKind kind, const TPoint& position);
  void KeyEventHandler(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers, bool repeat, int value);
  void ControllerAxisEvent(int axis, int value, int instanceId);
  void ControllerButtonDown(const SDL_ControllerButtonEvent& event, int instanceId);
  void ControllerButtonUp(const SDL_ControllerButtonEvent& event, int instanceId);
  bool OfferEventToMovie(const SDL_Event& event);
  // The scroll steps of a frame: following the character or a scroll to a
  // point, and the scroll at the screen edges.
  void UpdateSceneScroll(int elapsedMs);
  void UpdateEdgeScroll(int elapsedMs);
  // The scroll follows the character again (or the current one for empty).
  void ResetScrollFollow(const TCorObjRef& character);
  // The view centred on the character (the middle of its animation
  // vertically) when it stands on the current scene.
  void CentreViewOn(TGCharacter* character);
  // Draws the running texts and the modal text; true when the modal text was
  // drawn.
  bool DrawTexts();

  // [SECTION] Start-up scripts and plug-ins (ScriptPlugins.cpp)
  // "controller.lua", the plug-ins, the Lua definition scripts, the Nemra
  // scripts, the game's and the interfaces' behaviours, in this order;
  // failures are logged and skipped.
  void LoadScriptsAndPlugins();

  // [SECTION] Tweens and timers (Tweens.cpp)
  // Ignored for an empty target; a running tween of the same object and
  // field is removed first (one tween per object field).
  void AddObjectTween(const TFieldTween& tween);
  // A running tween of the same name (exact bytes) is removed first.
  void AddLuaGlobalTween(const TTween& tween, const std::string& name);
  // The lists take over the Lua registry reference; a script callable is
  // held with a reference of the list's own.
  void AddLuaFunctionTween(const TTween& tween, int luaRef);
  void AddNemraTween(const TTween& tween, const TScriptRef& callable);
  void AddLuaCodeTimer(double milliseconds, const std::string& code);
  void AddLuaFunctionTimer(double milliseconds, int luaRef);
  void AddNemraTimer(double milliseconds, const TScriptRef& callable);
  // One frame of the tweens and then the timers, dt in milliseconds, in the
  // order Lua-function tweens, script tweens, object tweens, Lua-global
  // tweens, Lua-code timers, script timers, Lua-function timers. Finished
  // tweens, fired timers, failed Lua-function tweens and object tweens
  // whose object is gone or whose field is no int, float or point field are
  // dropped, their references released.
  void UpdateTweens(float dt);
  const std::vector<TFieldTween>& GetObjectTweens() const { return m_objectTweens; }
  const std::vector<TLuaGlobalTween>& GetLuaGlobalTweens() const { return m_luaGlobalTweens; }
  const std::vector<TCallbackTween<int>>& GetLuaFunctionTweens() const { return m_luaFunctionTweens; }
  const std::vector<TCallbackTween<TScriptRef>>& GetNemraTweens() const { return m_nemraTweens; }
  const std::vector<TTimerEntry<std::string>>& GetLuaCodeTimers() const { return m_luaCodeTimers; }
  const std::vector<TTimerEntry<TScriptRef>>& GetNemraTimers() const { return m_nemraTimers; }
  const std::vector<TTimerEntry<int>>& GetLuaFunctionTimers() const { return m_luaFunctionTimers; }

  // ---- text scroll panes ---------------------------------------------------
  // The shown panes in the order they were shown (not owned: each is its
  // script's; a pane leaves the list when it is deleted).
  std::vector<TextScrollPane*>& GetTextScrollPanes() { return m_textScrollPanes; }

  // [SECTION] Event-handler registry and saved runtime state (EventHandlers.cpp)
  // The handler lists are the script handlers' above.
  // The registry and the object tweens as the text GameRegisteredEventHandlers holds.
  WString BuildEventHandlerText() const;
  // Stores that text in GameRegisteredEventHandlers (quietly).
  void StoreEventHandlers();
  // Rebuilds the lists and the object tweens from GameRegisteredEventHandlers.
  void RestoreEventHandlers();
  // Writes what runs into the game data before a savegame is written: the
  // savegame's name, scene and scroll, the dialog, the texts' times, the
  // running actions and animations, the characters' positions, the
  // registry and the Lua save functions' values.
  void StoreRuntimeState();

 private:
  void PaintLoadingProgress(int done, int total);
  // What a game leaves in the runtime: texts, running actions and
  // animations, characters, key actions, hover list, interfaces,
  // behaviours, plug-ins and the scene caches.
  void ClearGameRuntime();
  void ClearTexts();
  // After a savegame: a text for every saved ActiveTexts row. A character's
  // text is the modal text when its row is currentText, else a running
  // text; an object's text is an owner text on the object's entity.
  void RestoreTexts(const TCorObjRef& currentText);
  void LoadPlugins(const std::vector<TCorObjRef>& plugins, const std::vector<WString>& customParts);
  void StartGameBehaviours();
  static void OnFixedUpdate(TGameControl& control, const FixedUpdateEvent& event);
  void UpdateLuaFunctionTweens(float dt);
  void UpdateNemraTweens(float dt);
  void UpdateObjectTweens(float dt);
  void UpdateLuaGlobalTweens(float dt);
  void UpdateLuaCodeTimers(double dt);
  void UpdateNemraTimers(double dt);
  void UpdateLuaFunctionTimers(double dt);
  void ReleaseTweensAndTimers();
  // The frame's steps (FrameUpdate.cpp, FramePaint.cpp).
  void UpdateCursorActivity();
  void UpdateScreenShake(int elapsedMs);
  void UploadDecodedPictures();
  void RunMainLoopHandlers();
  void RunDrawStage(int stage);
  // Ends the scene pass and begins a plain one (only for a shown frame).
  void SplitShader(bool present);
  void DrawActionText();

  std::vector<TextScrollPane*> m_textScrollPanes;  // not owned
  std::vector<TScriptRef> m_gameBehaviours;
  int m_movieSoundMode = 0;             // of the full-screen movie (PlayMovie)
  TMoviePlayer m_moviePlayer;           // full-screen and intro movies
  bool m_moviePlaying = false;
  TPictureIO* m_moviePauseScreen = nullptr;  // owned while the movie plays
  TCorvantineGame* m_gameRegistry = nullptr;  // created here, deleted by the shutdown
  bool m_ownsRegistry = true;
  TCommandState m_commandState;
  TPoint m_gameSize;
  bool m_gameSizeSet = false;
  std::vector<TMouseEventHandler> m_mouseEventHandlers;
  std::vector<WString> m_keyEventHandlers;
  std::vector<std::string> m_engineEventHandlers;  // UTF-8
  TSceneControl* m_sceneControlView = nullptr;
  std::list<THInterface*> m_interfaceObjects;  // owned
  std::vector<TGInterface*> m_shownInterfaces;
  TCursorControl* m_cursorControl = nullptr;
  TGameController* m_gameControllers = nullptr;
  TLoadingControl* m_loadingControl = nullptr;
  TSoundInterface* m_soundManager = nullptr;  // the TSoundFFMPEG it owns
  TFontManager* m_fontManager = nullptr;
  // The text runtime reaches the font manager through these while the game
  // control lives; the fonts installed before come back afterwards.
  TTextFonts* m_textFonts = nullptr;
  TTextFonts* m_previousTextFonts = nullptr;
  TGameClientSDK* m_gameClientSDK = nullptr;
  // What the graphics table reaches of the game while the game control
  // lives; the hooks installed before come back afterwards.
  TGraphicsRuntimeHooks* m_graphicsRuntime = nullptr;
  TGraphicsRuntimeHooks* m_previousGraphicsRuntime = nullptr;
  TLoadingScreenInfo m_loadingScreen;
  float m_scrollSpeed = 0.0f;
  float m_scrollX = 0.0f;
  float m_scrollY = 0.0f;
  bool m_holdUpdate = false;
  int m_quakeTimer = 0;  // ms since the shake offset last changed
  TPoint m_quakeOffset;
  bool m_quitRequested = false;
  bool m_discardPendingMouse = false;
  TPoint m_cursorPosition;
  bool m_moviesEnabled = true;
  TGCharacter* m_scrollCharacter = nullptr;
  TSceneControl m_sceneControl;
  std::vector<TLuaGlobalTween> m_luaGlobalTweens;
  std::vector<TCallbackTween<int>> m_luaFunctionTweens;     // Lua registry references
  std::vector<TCallbackTween<TScriptRef>> m_nemraTweens;    // script callables
  std::vector<TFieldTween> m_objectTweens;
  std::vector<TTimerEntry<TScriptRef>> m_nemraTimers;       // script callables
  std::vector<TTimerEntry<std::string>> m_luaCodeTimers;    // UTF-8 code
  std::vector<TTimerEntry<int>> m_luaFunctionTimers;        // Lua registry references
  // The system services of the Lua API while this control lives, and what
  // was installed before.
  std::unique_ptr<TSystemRuntimeHooks> m_systemServices;
  TSystemRuntimeHooks* m_previousSystemServices = nullptr;
  TGCharacter* m_currentCharacter = nullptr;
  std::vector<TGCharacter*> m_characters;           // owned
  TBucketHashMap<int32_t, int> m_characterIndex;    // object id -> index in m_characters
  TSText* m_modalText = nullptr;
  std::vector<TSText*> m_runningTexts;
  std::vector<TSText*> m_ownerTexts;
  std::unique_ptr<TDialogBox> m_dialogBox;
  float m_scrollElapsed = 0.0f;
  bool m_smoothScrolling = false;
  // Holds the character following while the cursor rests at an edge; on
  // until the first edge-scroll step.
  bool m_cursorInEdgeZone = true;
  TPointF m_scrollDirection;
  TPointF m_scrollTarget;
  TPoint m_lastHoverPosition;
  TPoint m_pendingHoverPosition;
  std::vector<TCorObjRef> m_hoverList;
  std::vector<TKeyAction> m_keyActions;
  std::vector<std::string> m_mainLoopHandlers;    // UTF-8
  std::vector<std::string> m_actionAreaHandlers;  // UTF-8
  std::vector<TScriptRef> m_scriptPlugins;
  WString m_gamePath;
  bool m_shuttingDown = false;
  bool m_listening = false;
  EComponent* m_objectUnderSetup = nullptr;
  int m_lastTextureCount = 0;  // the sprite cache's count at the last trim
};

extern TGameControl* g_gameControl;
