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

#include "nemra/codegen/ScriptLayouts.h"

inline constexpr uint32_t kRegexDepthLimit = 3500;

extern "C" {
// Null for an option letter outside "gimsu" (they are accepted and change
// nothing); a pattern PCRE2 refuses ends the call with ScriptFail
// "regex compile fail at <offset>: <message>".
void* RegexInit(const void* regex, const void* options);
uint8_t RegexMatch(void* self, const void* text);
// Ranges {start, inclusive end, 1, 0}; {-1, -1, 1, 0} when there is none.
void* RegexBeforeMatch(void* self, void* result);
void* RegexAfterMatch(void* self, void* result);
void* RegexGroup(void* self, void* result, int32_t index);
void* RegexBeforeMatchText(void* self, void* result);
void* RegexAfterMatchText(void* self, void* result);
void* RegexGroupText(void* self, void* result, int32_t index);
// The callbacks run under a guard of their own; a failure inside one is
// passed on after the native cleaned up.
void RegexMatchAll(void* self, const void* text, void* callback);
void* RegexMap(void* self, void* result, const void* text, void* replace);
void* RegexReplace(void* self, void* result, const void* text, const void* replace);
void* RegexSplit(void* self, const void* text);
}
