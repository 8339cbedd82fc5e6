// The 32-byte string value: inline and heap texts, copies, appends and
// clean-up, at any alignment.

#include <gtest/gtest.h>

#include <string>

#include "nemra/ast/ScriptMemory.h"
#include "nemra/ast/ScriptString.h"

namespace {

// A string value at an odd address, as packed fields place them.
struct TUnalignedString {
  // The array is aligned to 8, so one byte further on is sure to be an odd address, and the extra
  // byte makes room for that shift. Nothing is initialised until a string routine does it.
  alignas(8) unsigned char bytes[kScriptStringSize + 1];
  void* Value() { return bytes + 1; }
};

const std::string kLong = "a text of well over fifteen bytes";

}  // namespace

TEST(ScriptString, InlineAndHeapTexts) {
  TUnalignedString s;
  StringInit(s.Value());
  EXPECT_EQ(ScriptStringView(s.Value()), "");
  // The word at 24 is the capacity and the word at 16 the length.
  EXPECT_EQ(LoadAt<int64_t>(s.Value(), 24), kScriptStringInlineCapacity);
  StringInitChar(s.Value(), "fifteen bytes!!");
  EXPECT_EQ(ScriptStringView(s.Value()), "fifteen bytes!!");
  EXPECT_EQ(LoadAt<int64_t>(s.Value(), 24), 15);  // still inline
  // The sixteenth character no longer fits the inline capacity of 15, so the capacity must grow.
  StringAddAssignChar(s.Value(), "+");
  EXPECT_EQ(ScriptStringView(s.Value()), "fifteen bytes!!+");
  EXPECT_GE(LoadAt<int64_t>(s.Value(), 24), 16);
  EXPECT_EQ(LoadAt<int64_t>(s.Value(), 16), 16);
  // The terminator stands after the counted length.
  EXPECT_EQ(ScriptStringView(s.Value()).data()[16], '\0');
  StringCleanUp(s.Value());
  EXPECT_EQ(ScriptStringView(s.Value()), "");
  StringCleanUp(s.Value());  // twice is harmless
  StringInitChar(s.Value(), nullptr);
  EXPECT_EQ(ScriptStringView(s.Value()), "");
}

TEST(ScriptString, CopiesAreIndependent) {
  TUnalignedString a, b, c;
  StringInitChar(a.Value(), kLong.c_str());
  // StringClone fills raw storage, while StringAssign below replaces the value of a string that is
  // already set up.
  StringClone(b.Value(), a.Value());
  StringInitChar(c.Value(), "short");
  StringAssign(c.Value(), a.Value());
  StringAddAssignChar(a.Value(), " and more");
  EXPECT_EQ(ScriptStringView(b.Value()), kLong);
  EXPECT_EQ(ScriptStringView(c.Value()), kLong);
  // Assigning a string to itself must not lose the text before it is read.
  StringAssign(c.Value(), c.Value());
  EXPECT_EQ(ScriptStringView(c.Value()), kLong);
  for (auto* s : {&a, &b, &c}) StringCleanUp(s->Value());
}

TEST(ScriptString, AppendingItselfAndComparing) {
  TUnalignedString s;
  StringInitChar(s.Value(), "abcdefgh");
  StringAddAssign(s.Value(), s.Value());  // grows past the inline room while reading itself
  EXPECT_EQ(ScriptStringView(s.Value()), "abcdefghabcdefgh");
  StringAddAssign(s.Value(), s.Value());
  EXPECT_EQ(ScriptStringView(s.Value()), "abcdefghabcdefghabcdefghabcdefgh");
  EXPECT_EQ(StringEqualsText(s.Value(), "abcdefghabcdefghabcdefghabcdefgh"), 1);
  EXPECT_EQ(StringEqualsText(s.Value(), "abcdefgh"), 0);
  // The view points into the very string being set, so the four characters from position 8 must
  // survive their own overwriting.
  ScriptStringSet(s.Value(), ScriptStringView(s.Value()).substr(8, 4));
  EXPECT_EQ(ScriptStringView(s.Value()), "abcd");
  ScriptStringSet(s.Value(), "");
  EXPECT_EQ(StringEqualsText(s.Value(), ""), 1);
  // A null text compares as an empty one.
  EXPECT_EQ(StringEqualsText(s.Value(), nullptr), 1);
  StringCleanUp(s.Value());
}
