// find, match, gmatch and gsub of our "utf8" library: Lua's patterns over
// code points. Positions count code points; %a %c %d %g %l %p %s %u %w %x
// %z (and their upper-case complements) test the Unicode properties and
// categories that luautf8's classes test. Subject and pattern are decoded
// into Lua-owned memory, so a Lua error (a bad pattern, a raising
// replacement function) leaves no C++ object behind.
#include <lua.hpp>
#include <utf8proc.h>

#include <cstring>

#include "lua/host/LuaUtf8Text.h"
#include "lua/host/Utf8PropertyTables.h"

namespace {

// A pattern with more captures than this raises "too many captures"; the limit fixes the size of
// the array in the match state, so StartCapture must check it before writing.
constexpr int kMaxCaptures = 32;
// How deep DoMatch calls may nest in one attempt. Plain characters advance in its loop and cost
// nothing; captures and the quantifiers that have to try the rest of the pattern cost a level
// each.
constexpr int kMaxMatchDepth = 200;
// Both markers are stored in a capture's len, and are negative so that they can't be taken for a
// real length, which is 0 or more.
constexpr int kCapUnfinished = -1;
constexpr int kCapPosition = -2;
constexpr int32_t kEscape = '%';
// A pattern without any of these characters is searched as plain text by find. ')' and ']' aren't
// listed, so find with the pattern ")" looks for that character instead of raising an error.
constexpr const char* kSpecials = "^$*+?.([%-";

// The state of one match attempt. The decoded texts are pointers into userdata blocks, so whoever
// fills this in must keep those blocks reachable from the Lua stack or an upvalue while matching
// runs. In the functions below s is an index into the subject and p one into the pattern, both in
// code points, and -1 means no match.
struct TMatchState {
  const char* source;  // the subject's bytes
  TDecodedText subject;
  TDecodedText pattern;
  lua_State* L;
  int matchDepth;
  // Captures started so far, open or closed; entries at or above this index are stale.
  int level;
  struct {
    int init;  // code-point index
    // Code points captured, or kCapUnfinished until the ')' is reached, or kCapPosition for "()".
    int len;
  } capture[kMaxCaptures];
};

// Relies on the order of utf8proc's category enumeration, where related categories stand side by
// side, so that one range test covers a group such as ND, NL, NO.
bool IsCategory(int32_t c, int low, int high) {
  const int category = utf8proc_category(c);
  return category >= low && category <= high;
}

// A character that prints: not a control, format, surrogate, private-use,
// unassigned or separator character (unless it is a combining mark), and
// not white space.
bool IsGraph(int32_t c) {
  if (HasUnicodeProperty(TUnicodeProperty::WhiteSpace, c)) return false;
  // Must come before the category test, which would otherwise decide for marks too.
  if (HasUnicodeProperty(TUnicodeProperty::GraphemeExtend, c)) return true;
  // CN needs its own test because it is the first value of the enumeration, outside the run from
  // ZS to CO.
  return utf8proc_category(c) != UTF8PROC_CATEGORY_CN && !IsCategory(c, UTF8PROC_CATEGORY_ZS, UTF8PROC_CATEGORY_CO);
}

// Lua's %p over ASCII is punctuation and symbols; beyond it the classes
// are the Unicode punctuation and the math, currency and modifier symbols.
bool IsPunctuation(int32_t c) {
  return IsCategory(c, UTF8PROC_CATEGORY_PC, UTF8PROC_CATEGORY_SK);
}

// Tests c against the class letter cl that followed a '%'. A cl that names no class stands for
// itself.
bool MatchClass(int32_t c, int32_t cl) {
  bool result;
  // Only ASCII capitals are folded, by the fixed distance of 32 ('A' is 65, 'a' is 97); any other
  // code point passes through and ends in the default case.
  const int32_t lower = cl >= 'A' && cl <= 'Z' ? cl + 32 : cl;
  switch (lower) {
    case 'a': result = HasUnicodeProperty(TUnicodeProperty::Alphabetic, c); break;
    case 'c': result = IsCategory(c, UTF8PROC_CATEGORY_CC, UTF8PROC_CATEGORY_CF); break;
    case 'd': result = utf8proc_category(c) == UTF8PROC_CATEGORY_ND; break;
    case 'g': result = IsGraph(c); break;
    case 'l': result = HasUnicodeProperty(TUnicodeProperty::Lowercase, c); break;
    case 'p': result = IsPunctuation(c); break;
    case 's': result = HasUnicodeProperty(TUnicodeProperty::WhiteSpace, c); break;
    case 'u': result = HasUnicodeProperty(TUnicodeProperty::Uppercase, c); break;
    // Wider than %a plus %d: superscript two is category NO, so it is %w although %d, which takes
    // ND alone, refuses it.
    case 'w':
      result = HasUnicodeProperty(TUnicodeProperty::Alphabetic, c) ||
               IsCategory(c, UTF8PROC_CATEGORY_ND, UTF8PROC_CATEGORY_NO);
      break;
    case 'x': result = HasUnicodeProperty(TUnicodeProperty::HexDigit, c); break;
    case 'z': result = c == 0; break;
    // Returns directly, past the complement below, so that "%." matches a dot and an unassigned
    // capital such as "%Q" matches 'Q' and not everything else.
    default: return cl == c;
  }
  return (cl >= 'A' && cl <= 'Z') ? !result : result;
}

// The pattern position after the single-character class at p.
int ClassEnd(TMatchState& ms, int p) {
  const int n = ms.pattern.count;
  const int32_t* pat = ms.pattern.codes;
  if (pat[p++] == kEscape) {
    if (p >= n) luaL_error(ms.L, "malformed pattern (ends with '%%')");
    return p + 1;
  }
  if (pat[p - 1] == '[') {
    if (p < n && pat[p] == '^') ++p;
    // The body runs before the first test for ']', so a ']' right after "[" or "[^" is a member of
    // the set: "[]]" matches one ']'.
    do {
      if (p >= n) luaL_error(ms.L, "malformed pattern (missing ']')");
      const int32_t c = pat[p++];
      // Skips the escaped character, so that "%]" doesn't close the set.
      if (c == kEscape && p < n) ++p;
    } while (p >= n || pat[p] != ']');
    return p + 1;
  }
  return p;
}

// p is the index of '[' and ec that of the closing ']'. A hit returns wanted and running out of
// members its opposite, which serves both "[...]" and "[^...]".
bool MatchBracketClass(TMatchState& ms, int32_t c, int p, int ec) {
  const int32_t* pat = ms.pattern.codes;
  bool wanted = true;
  if (pat[p + 1] == '^') {
    wanted = false;
    ++p;
  }
  while (++p < ec) {
    if (pat[p] == kEscape) {
      ++p;
      if (MatchClass(c, pat[p])) return wanted;
    } else if (p + 2 < ec && pat[p + 1] == '-') {
      if (pat[p] <= c && c <= pat[p + 2]) return wanted;
      p += 2;
    } else if (pat[p] == c) {
      return wanted;
    }
  }
  return !wanted;
}

// Tests one subject character against the item from p up to ep, as ClassEnd gave it. The end of
// the subject matches nothing, not even '.', which is what stops the loops of the quantifiers.
bool SingleMatch(TMatchState& ms, int s, int p, int ep) {
  if (s >= ms.subject.count) return false;
  const int32_t c = ms.subject.codes[s];
  switch (ms.pattern.codes[p]) {
    case '.': return true;
    case kEscape: return MatchClass(c, ms.pattern.codes[p + 1]);
    case '[': return MatchBracketClass(ms, c, p, ep - 1);
    default: return ms.pattern.codes[p] == c;
  }
}

int DoMatch(TMatchState& ms, int s, int p);

// p is the index of the first of the two delimiters, behind "%b". Returns the index after the
// balancing close: for "%b()" on "(a(b))c" the depth goes 1, 2, 1, 0 and the result is 6.
int MatchBalance(TMatchState& ms, int s, int p) {
  if (p + 1 >= ms.pattern.count) luaL_error(ms.L, "malformed pattern (missing arguments to '%%b')");
  if (s >= ms.subject.count || ms.subject.codes[s] != ms.pattern.codes[p]) return -1;
  const int32_t open = ms.pattern.codes[p];
  const int32_t close = ms.pattern.codes[p + 1];
  int depth = 1;
  while (++s < ms.subject.count) {
    const int32_t c = ms.subject.codes[s];
    // The close is tested before the open, so that with equal delimiters, as in "%b||", the second
    // one ends the match instead of nesting.
    if (c == close) {
      if (--depth == 0) return s + 1;
    } else if (c == open) {
      ++depth;
    }
  }
  return -1;
}

// Greedy repetition: counts how many characters the item takes, then tries the rest of the pattern
// behind the longest run and gives back one character at a time. ep is the index of the
// quantifier, so the rest starts at ep + 1.
int MaxExpand(TMatchState& ms, int s, int p, int ep) {
  int i = 0;
  while (SingleMatch(ms, s + i, p, ep)) ++i;
  while (i >= 0) {
    const int result = DoMatch(ms, s + i, ep + 1);
    if (result != -1) return result;
    --i;
  }
  return -1;
}

// Lazy repetition: tries the rest of the pattern first and takes one more character only when that
// fails.
int MinExpand(TMatchState& ms, int s, int p, int ep) {
  for (;;) {
    const int result = DoMatch(ms, s, ep + 1);
    if (result != -1) return result;
    if (!SingleMatch(ms, s, p, ep)) return -1;
    ++s;
  }
}

// Opens a capture and matches the whole rest of the pattern inside this call, so that a failure
// can take the capture back before the caller tries another way.
int StartCapture(TMatchState& ms, int s, int p, int what) {
  if (ms.level >= kMaxCaptures) luaL_error(ms.L, "too many captures");
  ms.capture[ms.level].init = s;
  ms.capture[ms.level].len = what;
  ++ms.level;
  const int result = DoMatch(ms, s, p);
  if (result == -1) --ms.level;
  return result;
}

// The innermost capture still open belongs to this ')'. Position captures carry their own marker
// and are passed over.
int CaptureToClose(TMatchState& ms) {
  int level = ms.level;
  for (--level; level >= 0; --level) {
    if (ms.capture[level].len == kCapUnfinished) return level;
  }
  return luaL_error(ms.L, "invalid pattern capture");
}

int EndCapture(TMatchState& ms, int s, int p) {
  const int l = CaptureToClose(ms);
  ms.capture[l].len = s - ms.capture[l].init;
  const int result = DoMatch(ms, s, p);
  // Reopens the capture, since an earlier quantifier may backtrack and reach the same ')' with
  // another end.
  if (result == -1) ms.capture[l].len = kCapUnfinished;
  return result;
}

// l is the digit as a code point: '3' becomes index 2. '0' becomes -1 and is refused, as is a
// capture that is still open.
int CheckCapture(TMatchState& ms, int32_t l) {
  l -= '1';
  if (l < 0 || l >= ms.level || ms.capture[l].len == kCapUnfinished) {
    return luaL_error(ms.L, "invalid capture index %%%d", static_cast<int>(l + 1));
  }
  return static_cast<int>(l);
}

int MatchCapture(TMatchState& ms, int s, int32_t l) {
  const int index = CheckCapture(ms, l);
  const int len = ms.capture[index].len;
  if (ms.subject.count - s >= len &&
      std::memcmp(ms.subject.codes + ms.capture[index].init, ms.subject.codes + s, sizeof(int32_t) * len) == 0) {
    return s + len;
  }
  return -1;
}

// Matches the pattern from p against the subject from s and returns the index after the match, or
// -1. Single items without a quantifier loop here; whatever may have to backtrack recurses,
// directly or through the helpers above.
int DoMatch(TMatchState& ms, int s, int p) {
  // Each level takes one from the allowance and gives it back at done. An error skips the giving
  // back, and callers set the counter anew before each attempt.
  if (ms.matchDepth-- == 0) luaL_error(ms.L, "pattern too complex");
  const int32_t* pat = ms.pattern.codes;
  const int n = ms.pattern.count;
  int result = -1;
  for (;;) {
    if (p == n) {
      result = s;
      break;
    }
    switch (pat[p]) {
      case '(':
        result = p + 1 < n && pat[p + 1] == ')' ? StartCapture(ms, s, p + 2, kCapPosition)
                                                : StartCapture(ms, s, p + 1, kCapUnfinished);
        goto done;
      case ')': result = EndCapture(ms, s, p + 1); goto done;
      case '$':
        // '$' anchors only as the last character of the pattern; elsewhere it falls through to the
        // single-character code and matches itself.
        if (p + 1 == n) {
          result = s == ms.subject.count ? s : -1;
          goto done;
        }
        break;
      case kEscape:
        if (p + 1 < n && pat[p + 1] == 'b') {
          s = MatchBalance(ms, s, p + 2);
          if (s != -1) {
            p += 4;
            continue;
          }
          goto done;
        }
        if (p + 1 < n && pat[p + 1] == 'f') {
          p += 2;
          if (p >= n || pat[p] != '[') luaL_error(ms.L, "missing '[' after '%%f' in pattern");
          const int ep = ClassEnd(ms, p);
          // Both ends of the subject count as code point 0, so "%f[%a]" can match before a first
          // letter and "%f[%A]" after a last one. The frontier consumes nothing: s stays as it is.
          const int32_t previous = s == 0 ? 0 : ms.subject.codes[s - 1];
          const int32_t current = s < ms.subject.count ? ms.subject.codes[s] : 0;
          if (!MatchBracketClass(ms, previous, p, ep - 1) && MatchBracketClass(ms, current, p, ep - 1)) {
            p = ep;
            continue;
          }
          goto done;
        }
        if (p + 1 < n && pat[p + 1] >= '0' && pat[p + 1] <= '9') {
          s = MatchCapture(ms, s, pat[p + 1]);
          if (s != -1) {
            p += 2;
            continue;
          }
          goto done;
        }
        break;
      default: break;
    }
    {
      const int ep = ClassEnd(ms, p);
      const int32_t suffix = ep < n ? pat[ep] : 0;
      if (!SingleMatch(ms, s, p, ep)) {
        // These three accept zero repetitions, so the item is skipped with its suffix; '+' or no
        // suffix fails here.
        if (suffix == '*' || suffix == '?' || suffix == '-') {
          p = ep + 1;
          continue;
        }
        result = -1;
      } else {
        switch (suffix) {
          case '?': {
            const int r = DoMatch(ms, s + 1, ep + 1);
            if (r != -1) {
              result = r;
            } else {
              p = ep + 1;
              continue;
            }
            break;
          }
          // The first character has already matched, so expansion starts behind it, and giving
          // back can't go below one repetition.
          case '+': result = MaxExpand(ms, s + 1, p, ep); break;
          case '*': result = MaxExpand(ms, s, p, ep); break;
          case '-': result = MinExpand(ms, s, p, ep); break;
          default:
            ++s;
            p = ep;
            continue;
        }
      }
      break;
    }
  }
done:
  ++ms.matchDepth;
  return result;
}

// Cuts the original bytes instead of encoding the code points again, so invalid bytes in the
// subject come out unchanged. to may equal the count, as the offsets have a last entry holding the
// byte length.
void PushSubjectRange(TMatchState& ms, int from, int to) {
  const size_t a = ms.subject.offsets[from];
  const size_t b = ms.subject.offsets[to];
  lua_pushlstring(ms.L, ms.source + a, b - a);
}

// Capture i, or the whole match when there is none (i == 0).
void PushCapture(TMatchState& ms, int i, int s, int e) {
  if (i >= ms.level) {
    // Reached by "%2" in a replacement when the pattern has fewer captures; index 0 gives the
    // whole match only if there are none.
    if (i != 0) luaL_error(ms.L, "invalid capture index %%%d", i + 1);
    PushSubjectRange(ms, s, e);
    return;
  }
  const int len = ms.capture[i].len;
  if (len == kCapUnfinished) luaL_error(ms.L, "unfinished capture");
  if (len == kCapPosition) {
    lua_pushinteger(ms.L, ms.capture[i].init + 1);
  } else {
    PushSubjectRange(ms, ms.capture[i].init, ms.capture[i].init + len);
  }
}

int PushCaptures(TMatchState& ms, int s, int e, bool wholeIfNone) {
  const int count = (ms.level == 0 && wholeIfNone) ? 1 : ms.level;
  luaL_checkstack(ms.L, count, "too many captures");
  for (int i = 0; i < count; ++i) PushCapture(ms, i, s, e);
  return count;
}

void PrepareState(TMatchState& ms, lua_State* L, const char* source, const TDecodedText& subject,
                  const TDecodedText& pattern) {
  ms.L = L;
  ms.source = source;
  ms.subject = subject;
  ms.pattern = pattern;
  ms.matchDepth = kMaxMatchDepth;
  ms.level = 0;
}

bool HasSpecials(const char* p, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    // strchr also finds the terminating zero of its string, so a zero byte in the pattern has to
    // be excluded. Testing bytes is enough, since the special characters are ASCII and never part
    // of a multi-byte sequence.
    if (std::strchr(kSpecials, p[i]) != nullptr && p[i] != 0) return true;
  }
  return false;
}

// A code-point position relative to the end when negative.
lua_Integer CodePointInit(lua_Integer init, int count) {
  if (init > 0) return init;
  if (init == 0) return 1;
  if (-init > count) return 1;
  return count + init + 1;
}

int FindAux(lua_State* L, bool find) {
  size_t sourceLength = 0, patternLength = 0;
  const char* source = luaL_checklstring(L, 1, &sourceLength);
  const char* patternText = luaL_checklstring(L, 2, &patternLength);
  const lua_Integer initArgument = luaL_optinteger(L, 3, 1);
  const bool plain = lua_toboolean(L, 4);
  const TDecodedText subject = PushDecodedText(L, source, sourceLength);
  const TDecodedText pattern = PushDecodedText(L, patternText, patternLength);
  const lua_Integer init = CodePointInit(initArgument, subject.count) - 1;
  // Equality is let through, since an empty match at the very end is valid. The check also ensures
  // that init fits the int it is cast to below.
  if (init > subject.count) {
    luaL_pushfail(L);
    return 1;
  }
  if (find && (plain || !HasSpecials(patternText, patternLength))) {
    // An empty pattern matches at once, with an end one less than its start: find("abc", "", 2)
    // gives 2, 1.
    for (int s = static_cast<int>(init); s + pattern.count <= subject.count; ++s) {
      if (std::memcmp(subject.codes + s, pattern.codes, sizeof(int32_t) * pattern.count) == 0) {
        lua_pushinteger(L, s + 1);
        lua_pushinteger(L, s + pattern.count);
        return 2;
      }
    }
    luaL_pushfail(L);
    return 1;
  }
  TMatchState ms;
  PrepareState(ms, L, source, subject, pattern);
  int p = 0;
  const bool anchor = pattern.count > 0 && pattern.codes[0] == '^';
  if (anchor) p = 1;
  int s = static_cast<int>(init);
  do {
    ms.level = 0;
    ms.matchDepth = kMaxMatchDepth;
    const int e = DoMatch(ms, s, p);
    if (e != -1) {
      if (find) {
        lua_pushinteger(L, s + 1);
        lua_pushinteger(L, e);
        // No whole match is asked for, so the -1 positions are never used; the 2 counts the start
        // and end pushed before.
        return PushCaptures(ms, -1, -1, false) + 2;
      }
      return PushCaptures(ms, s, e, true);
    }
  } while (s++ < subject.count && !anchor);
  luaL_pushfail(L);
  return 1;
}

int Utf8Find(lua_State* L) { return FindAux(L, true); }
int Utf8Match(lua_State* L) { return FindAux(L, false); }

// Upvalues: subject, pattern, their decoded forms, position, last match.
int GmatchStep(lua_State* L) {
  size_t sourceLength = 0;
  const char* source = lua_tolstring(L, lua_upvalueindex(1), &sourceLength);
  auto* subjectBlock = static_cast<TDecodedText*>(lua_touserdata(L, lua_upvalueindex(3)));
  auto* patternBlock = static_cast<TDecodedText*>(lua_touserdata(L, lua_upvalueindex(4)));
  const int position = static_cast<int>(lua_tointeger(L, lua_upvalueindex(5)));
  const int lastMatch = static_cast<int>(lua_tointeger(L, lua_upvalueindex(6)));
  TMatchState ms;
  PrepareState(ms, L, source, *subjectBlock, *patternBlock);
  for (int s = position; s <= ms.subject.count; ++s) {
    ms.level = 0;
    ms.matchDepth = kMaxMatchDepth;
    const int e = DoMatch(ms, s, 0);
    // An empty match where the last one ended is refused: "%a*" on "ab" yields "ab" and then
    // stops, not a further empty string.
    if (e != -1 && e != lastMatch) {
      lua_pushinteger(L, e);
      lua_replace(L, lua_upvalueindex(5));
      lua_pushinteger(L, e);
      lua_replace(L, lua_upvalueindex(6));
      return PushCaptures(ms, s, e, true);
    }
  }
  return 0;
}

// The decoded text in a userdata whose user value keeps the arrays alive.
void PushDecodedHolder(lua_State* L, const char* text, size_t length) {
  auto* holder = static_cast<TDecodedText*>(lua_newuserdatauv(L, sizeof(TDecodedText), 1));
  *holder = PushDecodedText(L, text, length);
  // Pops the block with the arrays off the stack and ties its lifetime to the holder, which
  // becomes an upvalue of the iterator.
  lua_setiuservalue(L, -2, 1);
}

int Utf8Gmatch(lua_State* L) {
  size_t sourceLength = 0, patternLength = 0;
  const char* source = luaL_checklstring(L, 1, &sourceLength);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  // Leaves exactly subject and pattern, so that the four values pushed next become upvalues 3 to 6
  // in the order GmatchStep reads them.
  lua_settop(L, 2);
  PushDecodedHolder(L, source, sourceLength);
  PushDecodedHolder(L, pattern, patternLength);
  lua_pushinteger(L, 0);
  lua_pushinteger(L, -1);
  lua_pushcclosure(L, GmatchStep, 6);
  return 1;
}

void AddReplacementString(TMatchState& ms, luaL_Buffer* b, int s, int e) {
  size_t length = 0;
  // Stack index 3 is gsub's replacement argument; a number there is turned into a string in place.
  const char* repl = lua_tolstring(ms.L, 3, &length);
  for (size_t i = 0; i < length; ++i) {
    if (repl[i] != '%') {
      luaL_addchar(b, repl[i]);
      continue;
    }
    ++i;
    if (i < length && repl[i] == '%') {
      luaL_addchar(b, '%');
    } else if (i < length && repl[i] >= '0' && repl[i] <= '9') {
      if (repl[i] == '0') {
        PushSubjectRange(ms, s, e);
      } else {
        PushCapture(ms, repl[i] - '1', s, e);
      }
      // A position capture is an integer and needs its text form. The original is removed beneath
      // it, because luaL_addvalue takes just one value from the top and the buffer needs the stack
      // balanced.
      luaL_tolstring(ms.L, -1, nullptr);
      lua_remove(ms.L, -2);
      luaL_addvalue(b);
    } else {
      luaL_error(ms.L, "invalid use of '%%' in replacement string");
    }
  }
}

void AddReplacement(TMatchState& ms, luaL_Buffer* b, int s, int e, int replType) {
  lua_State* L = ms.L;
  if (replType == LUA_TSTRING || replType == LUA_TNUMBER) {
    AddReplacementString(ms, b, s, e);
    return;
  }
  if (replType == LUA_TFUNCTION) {
    lua_pushvalue(L, 3);
    const int n = PushCaptures(ms, s, e, true);
    lua_call(L, n, 1);
  } else {
    // A table is looked up by the first capture, or by the whole match if the pattern has none.
    PushCapture(ms, 0, s, e);
    lua_gettable(L, 3);
  }
  // nil or false from the function or table keeps the matched text, though gsub still counts it as
  // a replacement.
  if (!lua_toboolean(L, -1)) {
    lua_pop(L, 1);
    PushSubjectRange(ms, s, e);
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(b);
}

int Utf8Gsub(lua_State* L) {
  size_t sourceLength = 0, patternLength = 0;
  const char* source = luaL_checklstring(L, 1, &sourceLength);
  const char* patternText = luaL_checklstring(L, 2, &patternLength);
  const int replType = lua_type(L, 3);
  // The default never cuts the work short: there is at most one match per position, the end
  // included, and no more code points than bytes. An empty pattern on "abc" makes 4 replacements.
  const lua_Integer maxReplacements = luaL_optinteger(L, 4, static_cast<lua_Integer>(sourceLength) + 1);
  luaL_argexpected(L, replType == LUA_TNUMBER || replType == LUA_TSTRING || replType == LUA_TFUNCTION ||
                          replType == LUA_TTABLE,
                   3, "string/function/table");
  lua_settop(L, 3);
  const TDecodedText subject = PushDecodedText(L, source, sourceLength);
  const TDecodedText pattern = PushDecodedText(L, patternText, patternLength);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  TMatchState ms;
  PrepareState(ms, L, source, subject, pattern);
  int p = 0;
  const bool anchor = pattern.count > 0 && pattern.codes[0] == '^';
  if (anchor) p = 1;
  int s = 0;
  int lastMatch = -1;
  lua_Integer replacements = 0;
  // A match moves s to its end; otherwise one character is copied and s moves by one. "%w*" with
  // "-" on "hello world" replaces up to 5, refuses the empty match there, copies the space, and
  // replaces from 6 to 11: "- -", 2.
  while (replacements < maxReplacements) {
    ms.level = 0;
    ms.matchDepth = kMaxMatchDepth;
    const int e = DoMatch(ms, s, p);
    if (e != -1 && e != lastMatch) {
      ++replacements;
      AddReplacement(ms, &b, s, e, replType);
      s = lastMatch = e;
    } else if (s < subject.count) {
      luaL_addlstring(&b, source + subject.offsets[s], subject.offsets[s + 1] - subject.offsets[s]);
      ++s;
    } else {
      break;
    }
    if (anchor) break;
  }
  // Copies what the loop didn't reach, after the limit or an anchored pattern's single attempt;
  // with a limit of 0 that is the whole subject.
  luaL_addlstring(&b, source + subject.offsets[s], sourceLength - subject.offsets[s]);
  luaL_pushresult(&b);
  lua_pushinteger(L, replacements);
  return 2;
}

}  // namespace

// Adds the functions to the table on top of the stack, so the library table must be there when
// this is called.
void RegisterUtf8Patterns(lua_State* L) {
  static const luaL_Reg kFunctions[] = {
      {"find", Utf8Find}, {"match", Utf8Match}, {"gmatch", Utf8Gmatch}, {"gsub", Utf8Gsub}, {nullptr, nullptr}};
  luaL_setfuncs(L, kFunctions, 0);
}
