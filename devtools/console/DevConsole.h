// The developer console: a one-line command prompt drawn over the running
// game, with its output below, a box of suggestions for the word at the
// caret, and two viewers (texture pages, running animations) in place of
// the output. The editor opens it over the debug link; a game's authors
// type commands that inspect and change the live game.
//
//   HandleKey        (DevConsole.cpp)        keys, history, the caret, the box
//   ParseCommandLine (ConsoleParser.cpp)     the line into verb, object, words
//   Build/Filter...  (ConsoleSuggestions.cpp) the candidates at the caret
//   ExecuteCommand   (ConsoleCommands.cpp)   the dispatch and the game commands
//   listings ...     (ConsoleListings.cpp)   PRINT, log, trace, HELP, appearance
//   ExecuteScript    (ConsoleScript.cpp)     EXEC
//   Draw             (ConsoleDraw.cpp)       the bar, pages, box and viewers
//
// Everything runs on the main thread; the console keeps no game data
// between calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "base/WString.h"
#include "data/TCorObjRef.h"

enum class TKeyKind : int32_t;

// The verb codes of the parse (-1: no verb).
enum TConsoleVerb : int {
  kVerbChange = 1,
  kVerbSet = 2,
  kVerbPrint = 3,
  kVerbShow = 4,
  kVerbClear = 5,
  kVerbAdd = 6,
  kVerbRemove = 7,
  kVerbExec = 8,
  kVerbHelp = 9,
  kVerbLoad = 10,
  kVerbSave = 11,
};

// The object codes (-1: a word the verb does not take).
enum TConsoleObject : int {
  kObjAnimations = 1,
  kObjCharacterAnimation = 2,
  kObjPreloadedAnimations = 3,
  kObjActions = 4,
  kObjCondition = 5,
  kObjConditions = 6,
  kObjValue = 7,
  kObjValues = 8,
  kObjScenes = 9,
  kObjCharacters = 10,
  kObjObjectAnimation = 11,
  kObjScene = 12,
  kObjCharacter = 13,
  kObjCharacterToObject = 14,
  kObjCharacterToScene = 15,
  kObjCharacterToSceneObject = 16,
  kObjItem = 17,
  kObjAction = 18,
  kObjAnimation = 19,
  kObjOutfit = 20,
  kObjCache = 21,
  kObjLog = 22,
  kObjTrace = 23,
  kObjConsoleAlpha = 24,
  kObjConsoleFont = 25,
  kObjConsoleBgColor = 26,
  kObjConsoleBgAlpha = 27,
  kObjConsoleCommandBgColor = 28,
  kObjConsoleCommandBgAlpha = 29,
  kObjConsoleTextWrap = 30,
  kObjTextures = 31,
  kObjAnimationDetails = 32,
  kObjSounds = 33,
};

// Switch words and trace kinds (-1 for any other word).
enum TConsoleSwitch : int { kSwitchTrue = 1, kSwitchFalse = 2, kSwitchOn = 3, kSwitchOff = 4 };
enum TConsoleTraceKind : int { kTraceAll = 1, kTracePicture = 2, kTraceAnimation = 3, kTraceAction = 4 };

// The viewers that take the place of the output lines.
enum TConsoleViewer : int { kViewerOutput = 0, kViewerTextures = 1, kViewerAnimation = 2 };

// "%d MB" from 10,000,000 bytes (shifted right by 20), "%d KB" from 10,000
// (by 10), else "%d Bytes".
WString FormatConsoleMemory(int64_t bytes);

// The twelve colour names in any case; false for any other text.
bool ParseColourName(const WString& name, uint32_t& colour);

class TDevConsole {
 public:
  TDevConsole();
  TDevConsole(const TDevConsole&) = delete;
  TDevConsole& operator=(const TDevConsole&) = delete;

  // Every key, text and controller event of the game (the key handler's
  // kinds: 1 key down, 2 up, 3 text, 4-6 controller input, 7-9 controller
  // devices); true when the console took it.
  bool HandleKey(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers);
  // Opening clears the line and the output and shows the verbs.
  void SetOpen(bool open);
  bool IsOpen() const { return m_open; }
  void SetStatisticsShown(bool shown) { m_statistics = shown; }
  bool IsStatisticsShown() const { return m_statistics; }
  // The typed line and everything derived from it.
  void ResetInput();
  // After the game's scripts: the margins follow the game width (30 from
  // 1024 pixels, 20 from 800), then ApplyConsoleFont.
  void AdjustMarginsToScreen();
  void AddOutputLine(const WString& line) { m_output.push_back(line); }
  // Selects the console font and sets the box's row limit from the game
  // height: (H - 3h - top margin) / h, at least 1.
  void ApplyConsoleFont();
  // Once per painted frame: the frame-time sampler, the statistics overlay
  // while switched on, then the open console.
  void Draw();

  // ---- the parse (ConsoleParser.cpp) -----------------------------------------
  void ParseCommandLine();
  // The token at the caret: its index, its span [start, end), its text (the
  // whole token, quotes dropped) and whether the caret is inside one.
  void FindTokenAtCaret(int& index, int& start, int& end, WString& text, bool& inside) const;

  // ---- suggestions (ConsoleSuggestions.cpp) ---------------------------------
  void BuildTokenKinds();
  void BuildSuggestions(int kind);
  void FilterSuggestions(const WString& token);

  // Runs what the parse left; the replies become the output lines. A word
  // the console does not know is answered for itself, whatever follows it:
  // a first word that is no verb "Invalid Command", an object word its verb
  // does not take as that verb answers it ("Invalid Command Argument", or
  // nothing after ADD and REMOVE). "Too Many Arguments" answers the words
  // left after a command whose words were all known.
  void ExecuteCommand();

  // ---- state, for the debug link and the tests ----------------------------
  const WString& GetInputLine() const { return m_input; }
  int GetCaret() const { return m_caret; }
  const std::vector<WString>& GetOutputLines() const { return m_output; }
  const std::list<WString>& GetHistory() const { return m_history; }
  int GetVerb() const { return m_verb; }
  int GetObject() const { return m_object; }
  int GetSwitch() const { return m_switch; }
  int GetTraceKind() const { return m_traceKind; }
  const WString& GetArgument(int slot) const { return m_arguments[size_t(slot)]; }
  const WString& GetValueText() const { return m_valueText; }
  bool HasTooManyArguments() const { return m_tooManyArguments; }
  const std::vector<int>& GetTokenKinds() const { return m_tokenKinds; }
  int GetSceneArgumentSlot() const { return m_sceneArgumentSlot; }
  const std::vector<WString>& GetSuggestions() const { return m_suggestions; }
  size_t GetShownCount() const { return m_shownCount; }
  size_t GetFirstShown() const { return m_firstShown; }
  size_t GetSelectedRow() const { return m_selectedRow; }
  size_t GetRowLimit() const { return m_rowLimit; }
  int GetOutputPage() const { return m_outputPage; }
  int GetViewerMode() const { return m_viewerMode; }
  int GetViewerIndex() const { return m_viewerIndex; }
  TPoint GetViewerOffset() const { return TPoint(m_viewerOffsetX, m_viewerOffsetY); }
  float GetViewerScale() const { return m_viewerScale; }
  int GetMargin() const { return m_margin; }
  int GetTopMargin() const { return m_topMargin; }
  int GetInputScroll() const { return m_inputScroll; }
  float GetTextAlpha() const { return m_textAlpha; }
  float GetOutputAlpha() const { return m_outputAlpha; }
  float GetBarAlpha() const { return m_barAlpha; }
  uint32_t GetOutputColour() const { return m_outputColour; }
  uint32_t GetBarColour() const { return m_barColour; }
  int GetFontIndex() const { return m_fontIndex; }
  bool IsTextWrapOn() const { return m_textWrap; }
  void SetViewerOffset(const TPoint& offset) {
    m_viewerOffsetX = offset.x;
    m_viewerOffsetY = offset.y;
  }
  void SetOutputPage(int page) { m_outputPage = page; }

  // The smallest viewer scale keypad 9 reaches.
  static constexpr float kMinViewerScale = 0.1f;

 private:
  // The token at the caret, as FindTokenAtCaret gives it.
  struct TCaretToken {
    int index = 0;
    int start = 0;
    int end = 0;
    WString text;
    bool inside = false;
  };
  TCaretToken TokenAtCaret() const {
    TCaretToken token;
    FindTokenAtCaret(token.index, token.start, token.end, token.text, token.inside);
    return token;
  }

  // ---- parse helpers ----------------------------------------------------------
  // Verb, object, switch and trace kind 0, the names and the value empty.
  void ClearParse();
  WString TakeWord();
  void TakeArgument(int slot);
  void TakeValueWord();
  void ParseOnOff();
  void ParseTrueFalse();
  void ParseTraceKind();
  void ParseChangeObject();
  void ParseSetObject();
  void ParsePrintObject();
  void ParseShowObject();
  void ParseClearObject();
  void ParseAddObject();
  void ParseRemoveObject();

  // ---- key helpers -------------------------------------------------------------
  void AcceptSuggestion();
  void HideSuggestions();
  void RecallHistory(bool back);
  void HandleViewerKeys(int keyCode);
  int ViewerCount() const;

  // ---- replies and commands (ConsoleCommands.cpp) ---------------------------
  void ReplyInvalidCommand() { AddOutputLine(u"Invalid Command"); }
  void ReplyInvalidArgument() { AddOutputLine(u"Invalid Command Argument"); }
  void ReplyInvalidValue() { AddOutputLine(u"Invalid Command Value"); }
  void ReplyTooManyArguments() { AddOutputLine(u"Too Many Arguments"); }
  void ReplyObjectNotFound(const WString& name);
  // The table's object of that name, or the reply and empty.
  TCorObjRef FindNamed(int table, const WString& name);
  void DispatchChange();
  void DispatchSet();
  void DispatchShow();
  void AddItem();
  void RemoveItem();
  void RemoveAction();
  void RemoveAnimation();
  void ChangeCharacter();
  void ChangeScene();
  void SetCondition();
  void SetValue();
  void SetCharacterToObject();
  void SetCharacterToScene();
  void SetCharacterToSceneObject();
  void SetOutfit();
  void ShowScene();
  void ShowCharacter();
  void ShowCharacterAnimation();
  void ShowObjectAnimation();
  void LoadOrSave();
  void WrapOutput();

  // ---- listings and settings (ConsoleListings.cpp) ----------------------------
  void PrintListing();
  void PrintAnimations();
  void PrintPreloadedAnimations();
  void PrintLog();
  void ClearLog();
  void ClearTrace();
  void SetTrace();
  void PrintHelp();
  void SetViewer();
  void SetAppearance();
  WString FormatAnimationMemoryLine() const;

  // ---- EXEC (ConsoleScript.cpp) ------------------------------------------------
  void ExecuteScript();

  // ---- drawing (ConsoleDraw.cpp) -----------------------------------------------
  void DrawOutputPage(int y0, int width, int height, int lineHeight);
  void DrawTextureViewer(int y0, int lineHeight);
  void DrawAnimationViewer(int y0, int lineHeight);
  void DrawSuggestionBox(int lineHeight);

  std::list<WString> m_history;
  std::list<WString>::iterator m_historyCursor;
  int m_outputPage = 0;
  std::vector<WString> m_output;
  bool m_open = false;
  bool m_statistics = false;
  int m_viewerOffsetX = 0;
  int m_viewerOffsetY = 0;
  float m_viewerScale = 2.5f;
  WString m_input;
  WString m_arguments[3];
  WString m_valueText;
  bool m_tooManyArguments = false;
  int m_caret = 0;
  int m_inputScroll = 0;
  uint64_t m_caretStartMs = 0;  // the caret's blink, on the frame clock
  bool m_caretPhase = true;
  bool m_textWrap = true;
  int m_fontIndex = 0;
  float m_textAlpha = 1.0f;
  float m_outputAlpha = 0.6f;
  float m_barAlpha = 0.7f;
  uint32_t m_outputColour = 0xFF0000;
  uint32_t m_barColour = 0xA00000;
  int m_margin = 10;
  int m_topMargin = 10;
  int m_verb = 0;
  int m_object = 0;
  int m_switch = 0;
  int m_traceKind = 0;
  int m_viewerMode = kViewerOutput;
  int m_viewerIndex = 0;
  int m_lastTokenIndex = 0;
  int m_sceneArgumentSlot = -1;
  std::vector<int> m_tokenKinds;
  std::vector<WString> m_suggestions;
  size_t m_shownCount = 0;
  size_t m_firstShown = 0;
  int m_boxX = 0;
  bool m_boxXPending = false;
  size_t m_selectedRow = 0;
  size_t m_rowLimit = 1;
  WString m_rest;  // what the parse has not taken yet
};
