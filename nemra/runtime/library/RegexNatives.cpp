// Regex natives on PCRE2 (see the header).

#include "nemra/runtime/library/RegexNatives.h"

// Must stand before the include: pcre2.h uses it to map the plain names, such as pcre2_match, to
// the 8-bit functions.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "nemra/ast/ScriptString.h"
#include "nemra/runtime/bindings/ScriptTypes.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/library/NativeObjects.h"
#include "nemra/runtime/library/ScriptArrays.h"

namespace {

// Made on first use and kept for the process; Run passes it to every search, while ValidUtf8
// matches without it.
pcre2_match_context* SharedMatchContext() {
  static pcre2_match_context* const context = [] {
    pcre2_match_context* made = pcre2_match_context_create(nullptr);
    pcre2_set_depth_limit(made, kRegexDepthLimit);
    return made;
  }();
  return context;
}

// The member of a regex object, built in place behind the header. It owns the two PCRE2 blocks and
// carries the state of the walk from one search to the next.
struct TRegex {
  // Both pointers stay null until Compile fills them; the PCRE2 free functions accept null, so an
  // object whose pattern was refused can still be destroyed.
  pcre2_code* code = nullptr;
  pcre2_match_data* matchData = nullptr;
  const void* subject = nullptr;    // by identity
  // The subject's bytes as last checked: the accessors read these, so a
  // script string that has gone since is never read.
  std::string subjectText;
  const char* checkedData = nullptr;  // the bytes whose UTF-8 was checked
  // -1 equals no real length, so setting it makes the next search check and copy the bytes again.
  int64_t checkedLength = -1;
  bool subjectValid = false;
  bool lastEmpty = false;  // the last match was empty and ended at position
  // Counts the whole match as group 0, so it is at least 1.
  int32_t groupCount = 1;
  int64_t position = 0;
  int64_t subjectLength = 0;
  std::vector<int64_t> offsets;  // 2 x groupCount: start, end; -1 unset

  TRegex() = default;
  // A copy would free the same PCRE2 blocks twice.
  TRegex(const TRegex&) = delete;
  TRegex& operator=(const TRegex&) = delete;
  ~TRegex() {
    pcre2_match_data_free(matchData);
    pcre2_code_free(code);
  }
};
using TRegexObject = TNativeObject<TRegex>;

// Null and an object with another method table both end in nullcheck_fail, so the natives can use
// the member without testing it.
TRegex& RegexOf(void* self) {
  if (!TRegexObject::Is(self)) nullcheck_fail();
  return TRegexObject::Member(self);
}

// One PCRE2 match from start; on success the offsets of every group are rewritten, on failure they
// keep their former values.
bool Run(TRegex& regex, std::string_view text, int64_t start, uint32_t options) {
  // PCRE2_NO_UTF_CHECK is allowed here because SearchIn has already refused text that is not valid
  // UTF-8; PCRE2 leaves the behaviour on bad text undefined.
  const int result = pcre2_match(regex.code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(),
                                 static_cast<PCRE2_SIZE>(start), options | PCRE2_NO_UTF_CHECK, regex.matchData,
                                 SharedMatchContext());
  // Negative codes cover both no match and errors such as reaching the depth limit.
  if (result < 0) return false;
  const PCRE2_SIZE* vector = pcre2_get_ovector_pointer(regex.matchData);
  const uint32_t pairs = pcre2_get_ovector_count(regex.matchData);
  for (int32_t i = 0; i < regex.groupCount * 2; ++i) {
    // The result is one more than the highest group that matched, and groups beyond it are unset.
    // For (a)|(b) on "a" the result is 2, so the offsets become 0, 1, 0, 1, -1, -1. The index
    // tests come before the read of the vector.
    const bool present = static_cast<uint32_t>(i / 2) < pairs && i / 2 < result && vector[i] != PCRE2_UNSET;
    regex.offsets[static_cast<size_t>(i)] = present ? static_cast<int64_t>(vector[i]) : -1;
  }
  return true;
}

// Steps over UTF-8 continuation bytes (binary 10xxxxxx), so the result is a character boundary or
// the end: from the first byte of a two-byte character at 0 it returns 2.
int64_t NextCharacter(std::string_view text, int64_t at) {
  ++at;
  while (at < static_cast<int64_t>(text.size()) && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// Whether the whole text is valid UTF-8: an empty pattern matched with
// the check on validates and ends at once.
bool ValidUtf8(std::string_view text) {
  static pcre2_code* const validator = [] {
    int error = 0;
    PCRE2_SIZE offset = 0;
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(""), 0, PCRE2_UTF, &error, &offset, nullptr);
  }();
  // One pair is enough, since only the result code is looked at.
  static pcre2_match_data* const data = pcre2_match_data_create(1, nullptr);
  const int result =
      pcre2_match(validator, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, data, nullptr);
  // No match still means that the UTF-8 check passed; bad UTF-8 comes back as another negative
  // code.
  return result >= 0 || result == PCRE2_ERROR_NOMATCH;
}

// One search step on the text (whose bytes are text): true after a
// match, the position at its end.
bool SearchIn(TRegex& regex, const void* textValue, std::string_view text) {
  // Another string object starts a new walk; the same one continues where its last match ended.
  if (textValue != regex.subject) {
    regex.subject = textValue;
    regex.position = 0;
    regex.lastEmpty = false;
    regex.checkedLength = -1;
  }
  // The check and the copy cost time in proportion to the text, so they are skipped while address
  // and length stay the same during a walk.
  if (text.data() != regex.checkedData || static_cast<int64_t>(text.size()) != regex.checkedLength) {
    regex.checkedData = text.data();
    regex.checkedLength = static_cast<int64_t>(text.size());
    regex.subjectValid = ValidUtf8(text);
    regex.subjectText.assign(text.data(), text.size());
  }
  regex.subjectLength = static_cast<int64_t>(text.size());
  if (!regex.subjectValid) return false;
  for (;;) {
    // No search starts at the end of the text, so an empty subject has no match, and x* on "abc"
    // matches empty at 0, 1 and 2 but not at 3.
    if (regex.position >= regex.subjectLength) return false;
    if (regex.lastEmpty) {
      regex.lastEmpty = false;
      // After an empty match a plain search from the same offset would find it again for ever.
      // This one accepts just a non-empty match starting here; if there is none, the walk moves on
      // one character and searches normally.
      if (Run(regex, text, regex.position, PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED)) break;
      regex.position = NextCharacter(text, regex.position);
      continue;
    }
    // The position stays put on failure, so another search of the same string fails again until
    // Restart or a different subject resets it.
    if (!Run(regex, text, regex.position, 0)) return false;
    break;
  }
  regex.position = regex.offsets[1];
  regex.lastEmpty = regex.offsets[0] == regex.offsets[1];
  return true;
}

// Reads the text value anew at each step, which suits the walks that run script code between
// searches.
bool Search(TRegex& regex, const void* textValue) { return SearchIn(regex, textValue, StringText(textValue)); }

// Starts a walk over the text from its beginning.
void Restart(TRegex& regex, const void* textValue) {
  regex.subject = textValue;
  regex.position = 0;
  regex.lastEmpty = false;
  // Makes the next search check and copy the text even if its address and length match those of
  // the last check.
  regex.checkedLength = -1;
}

NrRange EmptyRange() { return NrRange{-1, -1, 1, 0}; }
// Turns a half-open end, already lowered by 1 by the caller, into the inclusive form; an empty
// group at 3 arrives as 3, 2.
NrRange RangeOf(int64_t start, int64_t inclusiveEnd) {
  return NrRange{static_cast<int32_t>(start), static_cast<int32_t>(inclusiveEnd), 1, 0};
}
void* StoreRange(void* result, const NrRange& range) {
  std::memcpy(result, &range, sizeof range);
  return result;
}

// The index comes from the script, so it is bounded before the offsets are read; a group that took
// no part in the match has offset -1.
bool GroupSet(const TRegex& regex, int32_t index) {
  return regex.subject && index >= 0 && index < regex.groupCount && regex.offsets[2 * index] >= 0;
}

// The view points into subjectText, so it holds until a search assigns that string again. Offsets
// are cut to the text's size because a failed search on a new, shorter subject keeps the former
// ones.
std::string_view GroupView(const TRegex& regex, int32_t index) {
  if (!GroupSet(regex, index)) return {};
  const std::string_view text = regex.subjectText;
  const int64_t start = std::min<int64_t>(regex.offsets[2 * index], static_cast<int64_t>(text.size()));
  const int64_t end = std::min<int64_t>(regex.offsets[2 * index + 1], static_cast<int64_t>(text.size()));
  return end > start ? text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)) : std::string_view();
}

// A replacement text cut once into literal pieces and group references.
struct TReplacementPart {
  // A view into the replacement text, which has to outlive the parts.
  std::string_view literal;
  int32_t group = -1;  // >= 0: the text of that group instead
};

// With two groups counted, "a$1b$$" becomes "a", group 1, "b$$". Planning once spares parsing the
// text again for each match.
std::vector<TReplacementPart> PlanReplacement(std::string_view replace, int32_t groupCount) {
  std::vector<TReplacementPart> parts;
  if (replace.find('$') == std::string_view::npos) {
    parts.push_back({replace});
    return parts;
  }
  size_t literal = 0;
  for (size_t i = 0; i < replace.size(); ++i) {
    if (replace[i] != '$' || i + 1 == replace.size()) continue;  // a "$" ending the text is copied
    const char next = replace[i + 1];
    // Skipping the second character keeps it from opening a reference of its own: "$$1" is copied
    // as it stands.
    if (next < '0' || next > '9') {
      ++i;  // "$" and the character after it stay literal
      continue;
    }
    if (i > literal) parts.push_back({replace.substr(literal, i - literal)});
    const int32_t group = next - '0';
    // One digit is read, so "$12" is group 1 followed by "2". A number the pattern lacks falls
    // back to group 0, the whole match, which also keeps the index within the offsets.
    parts.push_back({{}, group < groupCount ? group : 0});
    literal = i + 2;
    ++i;
  }
  if (literal < replace.size()) parts.push_back({replace.substr(literal)});
  return parts;
}

void AppendExpanded(std::string& out, const TRegex& regex, std::string_view text,
                    const std::vector<TReplacementPart>& parts) {
  for (const TReplacementPart& part : parts) {
    if (part.group < 0) {
      out += part.literal;
      continue;
    }
    const int64_t start = regex.offsets[2 * part.group];
    const int64_t end = regex.offsets[2 * part.group + 1];
    // An unset or empty group adds nothing.
    if (start >= 0 && end > start) out.append(text.data() + start, static_cast<size_t>(end - start));
  }
}

// Map's walk: false when a callback failed (the text built so far is
// dropped with this frame).
bool MapInto(TRegex& regex, void* self, const void* textValue, void* replace, std::string& out) {
  Restart(regex, textValue);
  int64_t previous = 0;
  while (Search(regex, textValue)) {
    const std::string_view text = StringText(textValue);
    out += text.substr(static_cast<size_t>(previous), static_cast<size_t>(regex.offsets[0] - previous));
    // Taken before the callback runs: it receives this regex, and a search made there would
    // overwrite the offsets.
    previous = regex.offsets[1];
    unsigned char piece[kScriptStringSize];
    // Gives piece a value before the call, so the clean-up below is valid whether or not the
    // callback succeeded.
    StringInit(piece);
    const bool called = CallClosureString(replace, self, piece);
    if (called) out += StringText(piece);
    StringCleanUp(piece);
    if (!called) return false;
  }
  const std::string_view text = StringText(textValue);
  // The text after the last match, or the whole text when nothing matched.
  if (previous < static_cast<int64_t>(text.size())) out += text.substr(static_cast<size_t>(previous));
  return true;
}

// Replace's walk.
void ReplaceInto(TRegex& regex, const void* textValue, std::string_view replace, std::string& out) {
  const std::vector<TReplacementPart> parts = PlanReplacement(replace, regex.groupCount);
  Restart(regex, textValue);
  int64_t previous = 0;
  const std::string_view text = StringText(textValue);  // no script code runs during the walk
  // Leaves an eighth of room for growth: 800 bytes reserve 900.
  out.reserve(text.size() + text.size() / 8);
  while (SearchIn(regex, textValue, text)) {
    out.append(text.data() + previous, static_cast<size_t>(regex.offsets[0] - previous));
    previous = regex.offsets[1];
    AppendExpanded(out, regex, text, parts);
  }
  if (previous < static_cast<int64_t>(text.size())) out.append(text.data() + previous, text.size() - previous);
}

// RegexInit turns BadOptions into a null result and Failed into a script failure.
enum class TCompile { Done, BadOptions, Failed };

// Compiles into the new object; message holds PCRE2's complaint.
TCompile Compile(TRegex& regex, const void* pattern, const void* options, char* message, size_t size) {
  // The letters are checked before the pattern, so a bad letter decides the outcome even when the
  // pattern is bad too.
  for (const char c : StringText(options)) {
    if (c != 'g' && c != 'i' && c != 'm' && c != 's' && c != 'u') return TCompile::BadOptions;
  }
  const std::string_view text = StringText(pattern);
  int error = 0;
  PCRE2_SIZE offset = 0;
  regex.code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), PCRE2_UTF, &error, &offset,
                             nullptr);
  if (!regex.code) {
    PCRE2_UCHAR reason[256];
    if (pcre2_get_error_message(error, reason, sizeof reason) < 0) reason[0] = 0;
    std::snprintf(message, size, "regex compile fail at %d: %s", static_cast<int>(offset),
                  reinterpret_cast<const char*>(reason));
    return TCompile::Failed;
  }
  uint32_t captures = 0;
  pcre2_pattern_info(regex.code, PCRE2_INFO_CAPTURECOUNT, &captures);
  // Adds group 0: two captures give a count of 3 and six offsets.
  regex.groupCount = static_cast<int32_t>(captures) + 1;
  regex.offsets.assign(static_cast<size_t>(regex.groupCount) * 2, 0);
  // Sized from the pattern, so there is a pair for every group that Run reads.
  regex.matchData = pcre2_match_data_create_from_pattern(regex.code, nullptr);
  return TCompile::Done;
}

}  // namespace

extern "C" {

ScriptArg<kTypeRegex> RegexInit(ScriptArg<kTypeString> pattern, ScriptArg<kTypeString> options) {
  void* object = TRegexObject::New();
  char message[400];
  const TCompile outcome = Compile(TRegexObject::Member(object), pattern, options, message, sizeof message);
  if (outcome == TCompile::Done) return object;
  // Drops the count of 1 the object was made with, which destroys it. This comes before ScriptFail
  // because that ends the call; the message lies in a local array and does not depend on the
  // object.
  ReleaseStrongRef(object);
  if (outcome == TCompile::Failed) ScriptFail(message);
  return nullptr;
}

bool RegexMatch(ScriptArg<kTypeRegex> self, ScriptArg<kTypeString> text) { return Search(RegexOf(self), text) ? 1 : 0; }

void* RegexBeforeMatch(ScriptArg<kTypeRegex> self, ScriptResult<kTypeRange> result) {
  const TRegex& regex = RegexOf(self);
  if (!regex.subject || regex.offsets[0] < 0) return StoreRange(result, EmptyRange());
  // A match starting at 4 gives {0, 3}.
  return StoreRange(result, RangeOf(0, regex.offsets[0] - 1));
}

void* RegexAfterMatch(ScriptArg<kTypeRegex> self, ScriptResult<kTypeRange> result) {
  const TRegex& regex = RegexOf(self);
  if (!regex.subject || regex.offsets[1] < 0) return StoreRange(result, EmptyRange());
  // A match ending at 5 in a text of 8 bytes gives {5, 7}.
  return StoreRange(result, RangeOf(regex.offsets[1], regex.subjectLength - 1));
}

void* RegexGroup(ScriptArg<kTypeRegex> self, ScriptResult<kTypeRange> result, int32_t index) {
  const TRegex& regex = RegexOf(self);
  if (!GroupSet(regex, index)) return StoreRange(result, EmptyRange());
  return StoreRange(result, RangeOf(regex.offsets[2 * index], regex.offsets[2 * index + 1] - 1));
}

void* RegexBeforeMatchText(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result) {
  const TRegex& regex = RegexOf(self);
  if (!regex.subject || regex.offsets[0] < 0) return ConstructString(result, "");
  const std::string_view text = regex.subjectText;
  return ConstructString(result, text.substr(0, std::min<size_t>(static_cast<size_t>(regex.offsets[0]), text.size())));
}

void* RegexAfterMatchText(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result) {
  const TRegex& regex = RegexOf(self);
  const std::string_view text = regex.subjectText;
  // An end beyond the copied text would make substr throw, so it gives an empty string instead.
  if (!regex.subject || regex.offsets[1] < 0 || regex.offsets[1] > static_cast<int64_t>(text.size())) {
    return ConstructString(result, "");
  }
  return ConstructString(result, text.substr(static_cast<size_t>(regex.offsets[1])));
}

void* RegexGroupText(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result, int32_t index) {
  return ConstructString(result, GroupView(RegexOf(self), index));
}

void RegexMatchAll(ScriptArg<kTypeRegex> self, ScriptArg<kTypeString> text, ScriptArg<kTypeRegexCallback> callback) {
  TRegex& regex = RegexOf(self);
  Restart(regex, text);
  // The text is read again after each callback, and the callback gets the regex itself, so it can
  // ask for the groups of the current match.
  while (Search(regex, text)) {
    if (!CallClosureVoid(callback, self)) RaiseScriptFailureAgain();
  }
}

void* RegexMap(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result, ScriptArg<kTypeString> text,
               ScriptArg<kTypeRegexMapper> replace) {
  TRegex& regex = RegexOf(self);
  bool completed = false;
  {
    // The block ends the life of out before the failure is raised again, which has to come after
    // the clean-up.
    std::string out;
    completed = MapInto(regex, self, text, replace, out);
    if (completed) ConstructString(result, out);
  }
  if (!completed) RaiseScriptFailureAgain();
  return result;
}

void* RegexReplace(ScriptArg<kTypeRegex> self, ScriptResult<kTypeString> result, ScriptArg<kTypeString> text,
                   ScriptArg<kTypeString> replace) {
  TRegex& regex = RegexOf(self);
  std::string out;
  ReplaceInto(regex, text, StringText(replace), out);
  return ConstructString(result, out);
}

ScriptArg<kTypeStringArray> RegexSplit(ScriptArg<kTypeRegex> self, ScriptArg<kTypeString> text) {
  TRegex& regex = RegexOf(self);
  Restart(regex, text);
  // Views into the text, cut without copying; no script code runs before NewStringArray takes
  // them.
  std::vector<std::string_view> pieces;
  int64_t previous = 0;
  const std::string_view whole = StringText(text);
  while (SearchIn(regex, text, whole)) {
    pieces.push_back(whole.substr(static_cast<size_t>(previous), static_cast<size_t>(regex.offsets[0] - previous)));
    previous = regex.offsets[1];
  }
  // The rest is added even when empty, so n matches give n + 1 pieces: "a," split at "," is "a"
  // and "", and a text without a match is its own single piece.
  pieces.push_back(whole.substr(std::min<size_t>(static_cast<size_t>(previous), whole.size())));
  return NewStringArray(pieces);
}

}  // extern "C"
