// Type texts parsed on their own, as the visual-script blocks name their
// classes, types and functions: one type ("ref List<int>"), a list of types,
// or a function signature (".Add<int>(string, ref Foo)"). Each text is lexed,
// parsed and walked by the tree creator; syntax errors are logged at info
// level and the tree error recovery left is walked all the same.
#pragma once

#include <string>
#include <string_view>

#include "nemra/treecreator/NemraTreeCreator.h"

// One type. "enum" is the enum kind (10) and the empty text any (kind 3); a
// leading "ref " sets the reference flag. A text the runtime fails on is any.
TypeDesc ParseTypeText(std::string_view text);
// A comma-separated list of types; empty when the runtime fails on it.
TTypeList ParseTypesText(std::string_view text);
// A signature: kind 16 named by the function with its written type
// arguments, the parameter types as arguments. The empty text, and one the
// runtime fails on, is any.
TypeDesc ParseTypeListText(std::string_view text);

// One log line of the format with the line number and three UTF-8 texts as
// its arguments, in that order (a syntax error: "line %d: %s:\n%s\n%s").
void LogLineMessage(int level, const char16_t* format, int line, const std::string& first, const std::string& second,
                    const std::string& third);
