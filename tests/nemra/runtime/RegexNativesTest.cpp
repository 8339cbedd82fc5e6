// Regex on PCRE2: compiling and options, match walks and their accessors,
// Replace, Split, Map and MatchAll with script callbacks, empty matches,
// bad UTF-8 and the depth limit.

#include "LibraryTestSupport.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/runtime/library/RegexNatives.h"

namespace {

using RegexNatives = TLibraryTest;

// Returns a reference the caller must release, or null when the options are refused. Both strings
// go out of scope on return, so later matches run without them.
void* Compiled(const char* pattern, const char* options = "") {
  TStr p(pattern);
  TStr o(options);
  return RegexInit(p.get(), o.get());
}

template <class Accessor>
NrRange RangeOf(Accessor accessor, void* regex) {
  NrRange range{};
  accessor(regex, &range);
  return range;
}
// Ends are inclusive, so a one-character range has equal start and end; -1, -1 is what the
// accessors give when there is nothing to describe.
bool Same(const NrRange& range, int32_t start, int32_t end) {
  return range.start == start && range.end == end && range.step == 1 && range.kind == 0;
}
std::string GroupText(void* regex, int32_t index) {
  TResultStr text;
  RegexGroupText(regex, text.place(), index);
  return text.text();
}
// Compiles a fresh regex for each call, so no match position carries over from one case to the
// next.
std::string Replaced(const char* pattern, const std::string& text, const char* replacement) {
  TRef regex(Compiled(pattern));
  TStr subject(text);
  TStr replace(replacement);
  TResultStr result;
  RegexReplace(regex.get(), result.place(), subject.get(), replace.get());
  return result.text();
}
std::vector<std::string> Pieces(const char* pattern, const std::string& text) {
  TRef regex(Compiled(pattern));
  TStr subject(text);
  TRef pieces(RegexSplit(regex.get(), subject.get()));
  return StringsOf(pieces.get());
}

// A script closure stand-in: the header, and slot 1 of its table the
// invoke routine.
struct TClosure {
  void* table;
  // The closure lives on the test's stack and starts with one reference, the test's own, so
  // balanced retains and releases never bring it to zero.
  uint64_t count = 1;
};
// The statics exist once per function type, not per function: RecordMatch and FailOnSecond have
// the same type and share one table. Making a closure for the second redirects the first, so a
// closure has to be used before the next of its type is made.
template <class Invoke>
void* ClosureTable(Invoke invoke) {
  static uint64_t locator[kLocatorWords] = {};
  static uint64_t words[4] = {};
  // The locator sits in the word before the address handed out. Slot 0 is then words[1], left
  // null, and slot 1 is words[2], at byte 16.
  StoreAt<void*>(words, 0, locator);
  StoreAt<void*>(words, 16, reinterpret_cast<void*>(invoke));
  return &words[1];
}

// The callbacks are plain functions without captures, so they report through this list. It
// outlives a single test, and each test that reads it clears it first.
std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}
// The regex itself carries the current match to the callback; group 0 is the whole match.
void RecordMatch(void*, void* regex) { Seen().push_back(GroupText(regex, 0)); }
// Counts calls by the length of Seen, so the list must be empty at the start. The text is recorded
// before the failure, which leaves the failing call visible in the list.
void FailOnSecond(void*, void* regex) {
  Seen().push_back(GroupText(regex, 0));
  if (Seen().size() == 2) ScriptFail("boom");
}
// A compiled closure returning a string takes the closure, then the result
// storage, then its argument.
void Bracket(void*, void* result, void* regex) {
  // Forty dots make the result 43 bytes for a one-digit group, too long for inline storage, so a
  // result that isn't released stays visible as an allocation.
  ConstructString(result, "<" + GroupText(regex, 1) + ">" + std::string(40, '.'));
}
// The result is built before the failure, so on the second match a finished heap string exists
// that the unwinding has to release.
void BracketThenFail(void* closure, void* result, void* regex) {
  Bracket(closure, result, regex);
  Seen().push_back("called");
  if (Seen().size() == 2) ScriptFail("map boom");
}

TEST_F(RegexNatives, InitAcceptsTheOptionLettersAndRejectsOthers) {
  TRef ok(Compiled("a", "gi"));
  EXPECT_TRUE(ok);
  TRef all(Compiled("a", "gimsu"));
  EXPECT_TRUE(all);
  // A refused option letter returns null without failing the call, which is why no guard is needed
  // here.
  EXPECT_EQ(Compiled("a", "x"), nullptr);
  EXPECT_TRUE(log.Lines().empty()) << "bad options say nothing";
}

TEST_F(RegexNatives, APatternPcreRefusesFailsTheCall) {
  // Unlike a bad option, a bad pattern leaves the call by failure. The reported offset 1 is the
  // end of the one-character pattern.
  EXPECT_FALSE(Guarded([] { ReleaseStrongRef(Compiled("(")); }));
  EXPECT_TRUE(LoggedLine("fail: regex compile fail at 1: missing closing parenthesis")) << log.Text();
}

// In "xaby" the match covers offsets 1 to 2, so the text before is 0 to 0, the text after 3 to 3
// and group 1 is 2 to 2.
TEST_F(RegexNatives, AccessorsDescribeTheLastMatch) {
  TRef regex(Compiled("a(b)(z)?"));
  EXPECT_TRUE(Same(RangeOf(&RegexBeforeMatch, regex.get()), -1, -1)) << "no subject yet";
  TStr text("xaby");
  ASSERT_TRUE(RegexMatch(regex.get(), text.get()));
  EXPECT_TRUE(Same(RangeOf(&RegexBeforeMatch, regex.get()), 0, 0));
  EXPECT_TRUE(Same(RangeOf(&RegexAfterMatch, regex.get()), 3, 3));
  NrRange group{};
  RegexGroup(regex.get(), &group, 1);
  EXPECT_TRUE(Same(group, 2, 2));
  // Group 2 exists but took no part in the match, group 3 doesn't exist, and the others are
  // negative; a caller sees the same -1, -1 and empty text for each.
  for (const int32_t index : {2, 3, -1, -100}) {
    RegexGroup(regex.get(), &group, index);
    EXPECT_TRUE(Same(group, -1, -1)) << index;
    EXPECT_EQ(GroupText(regex.get(), index), "") << index;
  }
  EXPECT_EQ(GroupText(regex.get(), 0), "ab");
  EXPECT_EQ(GroupText(regex.get(), 1), "b");
  TResultStr before;
  RegexBeforeMatchText(regex.get(), before.place());
  EXPECT_EQ(before.text(), "x");
  TResultStr after;
  RegexAfterMatchText(regex.get(), after.place());
  EXPECT_EQ(after.text(), "y");
  // The search goes on behind the first match, where just "y" is left.
  EXPECT_FALSE(RegexMatch(regex.get(), text.get()));
  EXPECT_EQ(GroupText(regex.get(), 1), "b") << "a failed search keeps the last match";
}

TEST_F(RegexNatives, AccessorsOutliveTheSearchedString) {
  TRef regex(Compiled("b(c)"));
  {
    TStr text("abcd and a text long enough to live on the heap");
    ASSERT_TRUE(RegexMatch(regex.get(), text.get()));
  }  // the script's string is gone
  // The group is read after the subject's owner has gone, so the regex must keep the text alive
  // itself.
  EXPECT_EQ(GroupText(regex.get(), 1), "c");
  TResultStr after;
  RegexAfterMatchText(regex.get(), after.place());
  EXPECT_EQ(after.text(), "d and a text long enough to live on the heap");
}

// The position is kept in the regex: "aXa" matches at 0, then at 2, then not at all, which lets a
// script loop on the call.
TEST_F(RegexNatives, RepeatedMatchesWalkTheSameString) {
  TRef regex(Compiled("a"));
  TStr text("aXa");
  EXPECT_TRUE(RegexMatch(regex.get(), text.get()));
  EXPECT_TRUE(RegexMatch(regex.get(), text.get()));
  EXPECT_FALSE(RegexMatch(regex.get(), text.get()));
  TStr other("a");
  EXPECT_TRUE(RegexMatch(regex.get(), other.get())) << "a new string starts over";
}

TEST_F(RegexNatives, ReplaceExpandsGroupReferences) {
  struct TCase {
    const char* pattern;
    const char* text;
    const char* replacement;
    const char* expected;
  };
  // A reference to a group the pattern lacks ("$9") leaves the matched text in place, and a "$"
  // without a digit is literal, so "$$" is no escape. After an empty match one whole character is
  // copied, two bytes for \xC3\xA9. "b*" on "abbc" matches empty at 0, "bb" at 1 and empty again
  // at 3, giving "-a--c"; no empty match is taken at the end of the text.
  const TCase cases[] = {
      {"[0-9]", "a1b2", "[$0]", "a[1]b[2]"},
      {"[0-9]", "a1b2", "$9", "a1b2"},
      {"([a-z])([0-9])", "a1b2", "$2$1", "1a2b"},
      {"[0-9]", "a1b2", "#$", "a#$b#$"},
      {"[0-9]", "a1b2", "$x$$", "a$x$$b$x$$"},
      {"[0-9]", "a1b2", "plain", "aplainbplain"},
      {"q", "a1b2", "-", "a1b2"},
      {"x*", "abc", "-", "-a-b-c"},
      {"x*", "\xC3\xA9" "a", "-", "-\xC3\xA9-a"},
      {"b*", "abbc", "-", "-a--c"},
      {"^", "ab", "-", "-ab"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Replaced(c.pattern, c.text, c.replacement), c.expected) << c.pattern << " on " << c.text;
  }
}

TEST_F(RegexNatives, SplitGivesThePiecesBetweenMatches) {
  EXPECT_EQ(Pieces(",", "a,b,,c"), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Pieces(",", "abc"), (std::vector<std::string>{"abc"}));
  EXPECT_EQ(Pieces(",", ",a"), (std::vector<std::string>{"", "a"}));
  // Empty matches cut at 0, 1 and 2 but not at the end, the same places where Replace inserts its
  // text.
  EXPECT_EQ(Pieces("x*", "abc"), (std::vector<std::string>{"", "a", "b", "c"}));
  EXPECT_EQ(Pieces(",", ""), (std::vector<std::string>{""}));
}

TEST_F(RegexNatives, BadUtf8MatchesNothing) {
  // The literal is in two parts because a hex escape takes every hex digit that follows, and "a"
  // is one.
  const std::string bad = "a\xFF" "a";
  TRef regex(Compiled("a"));
  TStr text(bad);
  // The valid "a" before the bad byte isn't found either: the subject is refused as a whole, and
  // Replace and Split give it back unchanged.
  EXPECT_FALSE(RegexMatch(regex.get(), text.get()));
  EXPECT_EQ(Replaced("a", bad, "-"), bad);
  EXPECT_EQ(Pieces("a", bad), (std::vector<std::string>{bad}));
  // The refusal leaves the regex usable for the next string.
  TStr fixed("aa");
  EXPECT_TRUE(RegexMatch(regex.get(), fixed.get()));
}

TEST_F(RegexNatives, TheDepthLimitEndsDeepMatchesAsNoMatch) {
  TRef regex(Compiled("(a|b)*c"));
  // The "x" stops the run from matching, so the final "c" is found only if the search survives the
  // attempt over the run. With 1748 letters that attempt merely fails and the search moves on; one
  // more letter reaches the limit and ends the whole search. The numbers belong to this pattern
  // and shift with it.
  TStr within(std::string(1748, 'a') + "xc");
  EXPECT_TRUE(RegexMatch(regex.get(), within.get()));
  TStr beyond(std::string(1749, 'a') + "xc");
  EXPECT_FALSE(RegexMatch(regex.get(), beyond.get()));
}

TEST_F(RegexNatives, MatchAllCallsTheCallbackForEachMatch) {
  Seen().clear();
  TRef regex(Compiled("[0-9]+"));
  TStr text("a12b3c456");
  TClosure record{ClosureTable(&RecordMatch)};
  RegexMatchAll(regex.get(), text.get(), &record);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"12", "3", "456"}));

  Seen().clear();
  TClosure failing{ClosureTable(&FailOnSecond)};
  // The failure leaves the walk at once, so "456" is never visited.
  EXPECT_FALSE(Guarded([&] { RegexMatchAll(regex.get(), text.get(), &failing); }));
  EXPECT_EQ(Seen(), (std::vector<std::string>{"12", "3"}));
  EXPECT_TRUE(LoggedLine("fail: boom"));
}

TEST_F(RegexNatives, MapReplacesEachMatchWithTheCallbacksText) {
  TRef regex(Compiled("([0-9])"));
  TStr text("a1b2c");
  TClosure bracket{ClosureTable(&Bracket)};
  TResultStr mapped;
  RegexMap(regex.get(), mapped.place(), text.get(), &bracket);
  const std::string dots(40, '.');
  EXPECT_EQ(mapped.text(), "a<1>" + dots + "b<2>" + dots + "c");

  Seen().clear();
  TClosure failing{ClosureTable(&BracketThenFail)};
  // Plain storage without a destructor: a string left here by the failed call would never be
  // released.
  alignas(8) unsigned char untouched[kScriptStringSize] = {};
  EXPECT_FALSE(Guarded([&] { RegexMap(regex.get(), untouched, text.get(), &failing); }));
  EXPECT_TRUE(LoggedLine("fail: map boom"));
  // The counting allocator shows that nothing the walk built is left.
}

}  // namespace
