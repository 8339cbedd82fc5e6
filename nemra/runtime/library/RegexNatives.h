// The natives of "Regex": a PCRE2 pattern (compiled for UTF-8, no JIT)
// with the string it last searched (compared by identity) and where the
// last match ended, so repeated Match calls on one string walk its matches.
// MatchAll, Map, Replace and Split walk every match in one call.
//
// Walking rules: the first search of a new subject checks its UTF-8 (bad
// UTF-8 matches nothing); after an empty match the next search at the same
// offset asks for a non-empty anchored match there, else moves one UTF-8
// character on, so patterns that can match empty end. Every search shares
// one match context whose depth limit is 3500; an error counts as no match.
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/codegen/ScriptLayouts.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

inline constexpr uint32_t kRegexDepthLimit = 3500;

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// Null for an option letter outside "gimsu" (they are accepted and change
// nothing); a pattern PCRE2 refuses ends the call with ScriptFail
// "regex compile fail at <offset>: <message>".
ScriptArg<kTypeRegex> RegexInit(ScriptArg<kTypeString> regex, ScriptArg<kTypeString> options);
bool RegexMatch(ScriptArg<kTypeRegex> self, ScriptArg<kTypeString> text);
// Ranges {start, inclusive end, 1, 0}; {-1, -1, 1, 0} when there is none.
void* RegexBeforeMatch(ScriptArg<kTypeRegex> self, ScriptResult<kTypeRange> result);
void* RegexAfterMatch(ScriptArg<kTypeRegex> self, ScriptResult<kTypeRange> result);
void* RegexGroup(ScriptArg<kTypeRegex> self, ScriptResult<kTypeRange> result, int32_t index);
void* RegexBeforeMatchText(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result);
void* RegexAfterMatchText(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result);
void* RegexGroupText(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result, int32_t index);
// The callbacks run under a guard of their own; a failure inside one is
// passed on after the native cleaned up.
void RegexMatchAll(ScriptArg<kTypeRegex> self, ScriptArg<kTypeString> text, ScriptArg<kTypeRegexCallback> callback);
void* RegexMap(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result, ScriptArg<kTypeString> text,
               ScriptArg<kTypeRegexMapper> replace);
void* RegexReplace(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result, ScriptArg<kTypeString> text,
                   ScriptArg<kTypeString> replace);
ScriptArg<kTypeStringArray> RegexSplit(ScriptArg<kTypeRegex> self, ScriptArg<kTypeString> text);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
