// The documentation of a script command from its syntax: the HTML syntax
// line of the command reference and the syntax listing in the log.
#pragma once

#include <cstdint>

#include "base/WString.h"

class TArgSyntax;
class wxFile;

// The text that stands for a value of the type in a syntax line; empty for
// 16, 20, 22 and unknown codes.
const char16_t* ArgTypeDocText(int32_t type);

// The syntax line of the command, "<pre class="command-syntax">name(...)</pre>"
// and a line feed, written with wxFile::WriteLine (which adds CR LF).
WString FormatCommandSyntaxLine(const TArgSyntax& syntax, const WString& commandName);
void WriteCommandSyntaxDoc(const TArgSyntax& syntax, const WString& commandName, wxFile& file);

// "command-syntax:", then one info line per flag and per argument.
void LogCommandSyntax(const TArgSyntax& syntax);
