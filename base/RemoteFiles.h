// The editor's file serving over the debug link: the process-wide switch
// that turns it on (the "net" command-line switch) and the one
// request/answer exchange that every remote file operation uses.
#pragma once

#include <string>

#include "base/WString.h"

// Off at start. Served only while an editor is connected as well.
void SetFileServing(bool on);
bool IsFileServing();

// Whether a path goes to the editor: link connected, serving on, path relative.
bool IsServedPath(const WString& path);

// The longest wait for one answer. The editor normally answers within
// milliseconds; a peer that stays silent longer fails the call with a log
// line instead of holding the engine (and the exchange lock) for ever.
constexpr int kDefaultEditorAnswerTimeoutMs = 30000;
void SetEditorAnswerTimeout(int milliseconds);
int GetEditorAnswerTimeout();

// Sends the request and waits, holding the exchange lock (no log lock)
// throughout, for the next answer with the same code (TDebugLink::
// ReceiveFileAnswer); other answers that arrive meanwhile are dropped, and so are the late answers of requests that timed out. False (with a log line) when no editor is connected, the
// link drops, or the time-out passes.
bool EditorRequest(const char (&code)[5], const std::string& payload, std::string& answer);

// Sends a message for which no answer is awaited (under the exchange lock).
void EditorNotify(const char (&code)[5], const std::string& payload);
