// Text exchange with the system clipboard through SDL: wide text inside the
// engine, UTF-8 towards SDL. Used when game-data objects are copied and
// pasted as text.
//
// Copy: Open, Clear, SetText, Close. Paste: Open, IsSupported(1), GetText,
// TClipboardText::GetText, Close.
//
// SDL's clipboard needs its video part. Until video is initialised (tools,
// tests) the text is kept in a process-local clipboard instead, so a text set
// is still read back; once video is up SDL's clipboard answers.
#pragma once

#include "base/WString.h"

class TClipboardText {
 public:
  WString GetText() const { return m_text; }
  void SetText(const WString& text) { m_text = text; }

 private:
  WString m_text;
};

class TSystemClipboard {
 public:
  static bool Open() { return true; }
  static void Close() {}
  static void Clear() {}
  // Callers ask for format 1 (text); every format is reported as supported.
  static bool IsSupported(int format) {
    (void)format;
    return true;
  }
  // Always true.
  static bool SetText(const WString& text);
  // An empty clipboard gives an empty text; always true.
  static bool GetText(TClipboardText& out);
};
