// What the developer tools' link code shares: sending to the editor over
// the installed link, splitting a payload into its ';' fields, and the end
// of the process that the editor's "EXIT" and a lost link ask for.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/DebugLink.h"

// Sends one message while an editor is connected.
void SendToEditor(int code, const std::string& payload);
inline void SendToEditor(const char (&code)[5], const std::string& payload) {
  SendToEditor(MakeMessageCode(code), payload);
}
// The next message for the receivers, or -1 (also when no link is connected).
int ReceiveFromEditor(std::string& payload);

// The fields between ';' in order; a trailing ';' adds no field.
std::vector<std::string> SplitLinkFields(const std::string& payload);
// A field as a decimal int: leading digits with an optional sign, 0 when none.
int LinkFieldInt(const std::string& field);

// Ends the process with the code at once: the log is flushed, and neither
// the engine's shutdown nor static destructors run (other threads still
// run). Tests install their own (which returns); null puts this one back.
void EndProcessForEditor(int code);
void SetEditorExit(std::function<void(int)> exit);
