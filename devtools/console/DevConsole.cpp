// The console's life and its keys: opening, the typed line with its caret
// and history, the paging and viewer keys, and the suggestion box that
// follows every edit.
#include "devtools/console/DevConsole.h"

#include <SDL.h>

#include <algorithm>

#include "base/Clock.h"
#include "data/schema/SchemaValues.h"
#include "devtools/console/ConsoleDrawing.h"
#include "files/TComposedFile.h"
#include "render/TRenderer.h"
#include "runtime/AnimationLookups.h"
#include "world/WorldState.h"

namespace {

constexpr size_t kHistoryLimit = 25;
constexpr int kViewerStep = 30;
constexpr float kViewerScaleStep = 0.1f;

// What an edit did to the line, for the box's step after the key.
struct TEdit {
  // Backspace and delete set either this or lineEmptied, never both.
  bool textChanged = false;
  bool lineEmptied = false;
  // Set only when the inserted text is exactly one space, not when a longer text contains one.
  bool typedSpace = false;
  bool accept = false;
};

}  // namespace

// The cursor is initialised from m_history, so the list must stay declared before it in the class.
// The end position stands for nothing recalled yet.
TDevConsole::TDevConsole() : m_historyCursor(m_history.end()) { ResetInput(); }

// Leaves the history, the output lines, the viewer and the suggestion list alone; callers that
// want a fresh box call BuildSuggestions afterwards.
void TDevConsole::ResetInput() {
  m_input.clear();
  m_caret = 0;
  m_inputScroll = 0;
  m_caretStartMs = FrameMs();
  m_caretPhase = true;
  ClearParse();
  m_outputPage = 0;
  m_lastTokenIndex = 0;
  m_sceneArgumentSlot = -1;
  // An empty line counts as one token of kind 0, the kind whose suggestions are built when the
  // console opens.
  m_tokenKinds.assign(1, 0);
  m_selectedRow = 0;
  m_boxX = m_caret;
  m_boxXPending = true;
}

void TDevConsole::SetOpen(bool open) {
  m_open = open;
  // Closing keeps the line and the output; the next opening clears them.
  if (!open) return;
  ResetInput();
  m_output.clear();
  BuildSuggestions(0);
}

void TDevConsole::AdjustMarginsToScreen() {
  // Without a world the width counts as 0. Below 800 pixels the margins keep the values they have,
  // and the font step comes last because the row limit depends on the top margin.
  const int width = GetWorldState() != nullptr ? GetWorldState()->GetGameSize().x : 0;
  if (width >= 1024) {
    m_margin = m_topMargin = 30;
  } else if (width >= 800) {
    m_margin = m_topMargin = 20;
  }
  ApplyConsoleFont();
}

void TDevConsole::ApplyConsoleFont() {
  TConsoleCanvas& canvas = GetConsoleCanvas();
  canvas.SelectFont(m_fontIndex);
  // The font must be selected before its line height is read. For a height of 768, a line height
  // of 16 and a top margin of 30, the rows are (768 - 48 - 30) / 16 = 43.
  const int h = canvas.GetLineHeight();
  const int height = GetWorldState() != nullptr ? GetWorldState()->GetGameSize().y : 0;
  // A game too small for a row (or no font) still shows one.
  const int rows = h > 0 ? (height - 3 * h - m_topMargin) / h : 1;
  // The limit of 1 is applied before the cast, since a negative count would turn into a huge
  // unsigned one.
  m_rowLimit = size_t(std::max(rows, 1));
}

int TDevConsole::ViewerCount() const {
  if (m_viewerMode == kViewerTextures) return GetConsoleCanvas().GetTexturePageCount();
  return GetRunningAnimationCount();
}

// Called for each key the open console handles, whatever the viewer mode; keys other than these
// keypad ones return before the rescaling.
void TDevConsole::HandleViewerKeys(int keyCode) {
  const float old = m_viewerScale;
  switch (keyCode) {
    case SDLK_KP_8: m_viewerOffsetY += kViewerStep; break;
    case SDLK_KP_2: m_viewerOffsetY -= kViewerStep; break;
    case SDLK_KP_4: m_viewerOffsetX += kViewerStep; break;
    case SDLK_KP_6: m_viewerOffsetX -= kViewerStep; break;
    case SDLK_KP_7: m_viewerScale += kViewerScaleStep; break;
    // The scale divides the page's coordinates: it stops above zero.
    case SDLK_KP_9: m_viewerScale = std::max(m_viewerScale - kViewerScaleStep, kMinViewerScale); break;
    default: return;
  }
  // Offsets change in inverse proportion to the scale: going from 2.5 to 2.6 turns 260 into about
  // 250. Panning, or keypad 9 at the smallest scale, leaves the scale equal and skips this.
  if (m_viewerScale != old) {
    m_viewerOffsetX = int(float(m_viewerOffsetX) / m_viewerScale * old);
    m_viewerOffsetY = int(float(m_viewerOffsetY) * old / m_viewerScale);
  }
}

void TDevConsole::HideSuggestions() {
  m_suggestions.clear();
  m_shownCount = 0;
  m_firstShown = 0;
}

// The newest line is at the back of the list, and both directions wrap. With A, B, C stored and
// the cursor on A, going back gives C, B, A and then C again. The recalled line replaces the typed
// one, which is not kept.
void TDevConsole::RecallHistory(bool back) {
  if (m_history.empty()) return;
  const auto newest = std::prev(m_history.end());
  if (back) {
    m_historyCursor = (m_historyCursor == m_history.begin() || m_historyCursor == m_history.end())
                          ? newest
                          : std::prev(m_historyCursor);
  } else {
    m_historyCursor = (m_historyCursor == newest || m_historyCursor == m_history.end()) ? m_history.begin()
                                                                                         : std::next(m_historyCursor);
  }
  m_input = *m_historyCursor;
  m_caret = int(m_input.size());
  HideSuggestions();
}

void TDevConsole::AcceptSuggestion() {
  const TCaretToken token = TokenAtCaret();
  const int start = token.start;
  const int end = token.end;
  const size_t chosen = m_firstShown + m_selectedRow;
  // The selected row is not reset when the list shrinks or is hidden, so it is checked against the
  // list before use.
  if (chosen >= m_suggestions.size()) {
    HideSuggestions();
    return;
  }
  WString candidate = m_suggestions[chosen];
  // Quotes keep a candidate with spaces together as one token.
  if (candidate.find(u' ') != WString::npos) candidate = u"\"" + candidate + u"\"";
  // The span ends after the token's separating space: a word that follows
  // keeps its distance from the candidate.
  const WString after = m_input.substr(size_t(end));
  const bool keepSpace = !after.empty() && end > 0 && m_input[size_t(end) - 1] == u' ';
  // In "PRINT AC log" the token AC spans 6 to 9. Accepting ACTIONS gives "PRINT ACTIONS log", with
  // the caret at 13, before the kept space.
  m_input = m_input.substr(0, size_t(start)) + candidate + (keepSpace ? u" " : u"") + after;
  m_caret = start + int(candidate.size());
  HideSuggestions();
}

bool TDevConsole::HandleKey(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers) {
  switch (kind) {
    case TKeyKind::ControllerKeyDown:
    case TKeyKind::ControllerKeyUp:
    case TKeyKind::ControllerAxis: return false;
    case TKeyKind::KeyDown:
    case TKeyKind::KeyTextInput: break;
    // Key releases and other remaining kinds change nothing here, but an open console still takes
    // them from the game.
    default: return m_open;
  }
  // The statistics belong to a game run from its project, open or not.
  if (keyCode == SDLK_HOME && !AreContainersMounted()) m_statistics = !m_statistics;
  // A closed console reports the key as not taken, even when it has just toggled the statistics.
  if (!m_open) return false;

  HandleViewerKeys(keyCode);
  const bool ctrl = (modifiers & KMOD_CTRL) != 0;
  const bool leftAlt = (modifiers & KMOD_LALT) != 0;
  const bool box = m_shownCount > 0;
  TEdit edit;
  switch (keyCode) {
    case SDLK_RETURN:
      // With the box showing, Return only completes the word; running the command takes another
      // Return.
      if (box) {
        edit.accept = true;
        break;
      }
      ParseCommandLine();
      ExecuteCommand();
      // Each line that is run is stored, repeats and empty lines included.
      m_history.push_back(m_input);
      if (m_history.size() > kHistoryLimit) m_history.pop_front();
      // The cursor must be set after the pop, which may have removed the very entry it pointed to.
      // From the oldest entry, the first step back wraps to the newest.
      m_historyCursor = m_history.begin();
      {
        // Read before ResetInput, which clears the verb and the object. After these commands the
        // box stays closed, leaving the output or the textures in view.
        const bool keepsOutput = m_verb == kVerbPrint || m_verb == kVerbHelp ||
                                 (m_verb == kVerbShow && m_object == kObjTextures);
        ResetInput();
        if (!keepsOutput) BuildSuggestions(0);
      }
      break;
    case SDLK_TAB:
      if (box) {
        edit.accept = true;
      } else {
        m_open = false;
      }
      break;
    case SDLK_ESCAPE:
      // The first Escape hides the box and the next clears the line; the console stays open.
      if (box) {
        HideSuggestions();
      } else {
        ResetInput();
      }
      break;
    case SDLK_BACKSPACE:
      if (m_caret > 0) {
        m_input.erase(size_t(m_caret) - 1, 1);
        --m_caret;
        (m_input.empty() ? edit.lineEmptied : edit.textChanged) = true;
      }
      break;
    case SDLK_DELETE:
      if (m_caret < int(m_input.size())) {
        m_input.erase(size_t(m_caret), 1);
        (m_input.empty() ? edit.lineEmptied : edit.textChanged) = true;
      }
      break;
    case SDLK_LEFT:
      if (m_caret > 0) {
        --m_caret;
        // The candidates were made for the old caret position, so moving the caret drops them.
        HideSuggestions();
      }
      break;
    case SDLK_RIGHT:
      if (m_caret < int(m_input.size())) {
        ++m_caret;
        HideSuggestions();
      }
      break;
    case SDLK_HOME:
      if (!ctrl) {
        m_caret = 0;
      } else if (m_viewerMode == kViewerOutput) {
        m_outputPage = 0;
      } else {
        m_viewerIndex = 0;
      }
      break;
    case SDLK_END:
      if (!ctrl) {
        m_caret = int(m_input.size());
      } else if (m_viewerMode == kViewerOutput) {
        m_outputPage = 65535;  // the drawing clamps it to the last page
      } else {
        m_viewerIndex = ViewerCount() - 1;
      }
      break;
    case SDLK_PAGEUP:
      if (m_viewerMode == kViewerOutput) {
        if (m_outputPage > 0) --m_outputPage;
      } else if (m_viewerIndex > 0) {
        --m_viewerIndex;
      }
      break;
    case SDLK_PAGEDOWN:
      if (m_viewerMode == kViewerOutput) {
        ++m_outputPage;
      } else if (m_viewerIndex < ViewerCount() - 1) {
        ++m_viewerIndex;
      }
      break;
    case SDLK_UP:
      // Only the left Alt key turns the arrows to the history; otherwise they move the selection
      // in the box.
      if (leftAlt) {
        RecallHistory(true);
      } else if (m_selectedRow > 0) {
        --m_selectedRow;
      }
      break;
    case SDLK_DOWN:
      if (leftAlt) {
        RecallHistory(false);
      } else if (m_selectedRow + 1 < m_shownCount && m_selectedRow + 1 < m_rowLimit) {
        ++m_selectedRow;
      }
      break;
    default:
      // The whole text goes in at the caret, which ends up behind it. An event without text
      // changes nothing.
      if (!text.empty()) {
        m_input.insert(size_t(m_caret), text);
        m_caret += int(text.size());
        edit.textChanged = true;
        edit.typedSpace = text == u" ";
      }
      break;
  }
  if (edit.lineEmptied) m_boxXPending = true;

  // The box follows the line.
  const TCaretToken token = TokenAtCaret();
  const int index = token.index;
  bool newToken = edit.lineEmptied;
  // A space that leaves the caret inside a token is part of the word and filters the list instead
  // of starting a new one.
  if (edit.typedSpace && !token.inside) {
    newToken = true;
    m_boxXPending = true;
  } else if (edit.textChanged && index != m_lastTokenIndex) {
    // The candidates belong to another token, for instance after a backspace joined two words, so
    // they must not be filtered by this one's text.
    m_suggestions.clear();
    m_shownCount = 0;
    m_firstShown = 0;
  }
  if (edit.accept) {
    AcceptSuggestion();
  } else if (newToken) {
    // Parsed again first, so that the token kinds are built from the current line rather than an
    // earlier parse.
    ParseCommandLine();
    BuildTokenKinds();
    m_lastTokenIndex = index;
    // A word beyond the expected tokens has no kind: with three kinds, index 3 hides the box.
    if (size_t(index) < m_tokenKinds.size()) {
      BuildSuggestions(m_tokenKinds[size_t(index)]);
    } else {
      HideSuggestions();
    }
  } else if (edit.textChanged) {
    FilterSuggestions(token.text);
  }
  // An open console takes every key that gets this far, including those it has no use for, so the
  // game does not act on them.
  return true;
}
