// LangInterface: the language service of a script editor. The editor knows
// no script language; it calls its service (owned by the editor, serving
// only it) from its own event handling and text routines, on the main
// thread, and the service reads and writes the editor directly: its text
// and caret, its colour spans, diagnostics and markers, its event filter.
// editorlang/ implements it for Lua and Nemra.
//
// Order of the calls for one typed character: the edit listeners, the
// editor's Relayout (Refresh first), the changed callbacks, OnCaretMoved,
// the caret callbacks, the scroll to the caret, then OnCharTyped.
#pragma once

#include <cstdint>
#include <string>

class LangInterface {
 public:
  virtual ~LangInterface() = default;

  // The text describing the character at a byte offset of the editor's
  // text; empty when there is nothing to say.
  virtual void HoverText(std::string& out, int32_t position) = 0;
  // Drops everything kept from the previous text (before a new text).
  virtual void Reset() = 0;
  // Analyses the editor's whole current text and rewrites its colour spans
  // and diagnostics, clearing its markers.
  virtual void Refresh() = 0;
  // Key release of F11 in the editor.
  virtual void OnKeyF11() = 0;
  // Release of the left button in the editor.
  virtual void OnMouseReleased() = 0;
  // A character (one UTF-16 unit; Enter is 13) the editor has just put
  // into its text: completion for the text before the caret.
  virtual void OnCharTyped(int32_t character) = 0;
  // The object whose text is edited; the editor never sets it.
  virtual void SetContextObject(void* object) = 0;
  // The caret or the text moved: what was shown for the old caret position
  // is updated or closed.
  virtual void OnCaretMoved() = 0;
};
