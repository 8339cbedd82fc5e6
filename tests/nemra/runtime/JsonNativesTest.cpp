// Json.Parse and JsonDocument: a table of texts with their outcomes and
// log lines, string members, the fixed answers, and deep nesting.

#include "LibraryTestSupport.h"
#include "nemra/runtime/library/JsonNatives.h"

namespace {

using JsonNatives = TLibraryTest;

// Each document is released at the end of its loop turn, and the fixture's destructor expects no
// script memory to be left, so the failed parses are checked for leaks too.
TEST_F(JsonNatives, ParseGivesADocumentOrNullWithTheErrorLine) {
  struct TCase {
    std::string text;
    const char* logged;  // null: parsed
  };
  // The offset counts from 0 and is where parsing stopped: in "[1,2] x" the x stands at 6, and
  // "[1," runs out at its length, 3.
  const TCase cases[] = {
      {"{\"a\": \"x\"}", nullptr},
      {"[1,2]", nullptr},
      {" \t\r\n7 \n", nullptr},
      {"", "json parse error 1, at 0"},
      {"   ", "json parse error 1, at 3"},
      {"[1,2] x", "json parse error 2, at 6"},
      {"{\"a\" 1}", "json parse error 5, at 5"},
      {"[1,", "json parse error 3, at 3"},
  };
  for (const TCase& c : cases) {
    TStr text(c.text);
    TRef document(JsonParse(text.get()));
    EXPECT_EQ(document.get() == nullptr, c.logged != nullptr) << c.text;
    // The log gathers lines over all cases. No two cases expect the same line, so an earlier case
    // can't satisfy a later one.
    if (c.logged) { EXPECT_TRUE(LoggedLine(c.logged)) << c.text << "\n" << log.Text(); }
  }
}

TEST_F(JsonNatives, GetStringReadsStringMembersOfTheRootObject) {
  const std::string longText(100, 'y');
  TStr text("{\"a\": \"x\", \"long\": \"" + longText + "\", \"n\": 3, \"o\": {\"a\": \"inner\"}, \"e\": \"\"}");
  TRef document(JsonParse(text.get()));
  ASSERT_TRUE(document);
  struct TCase {
    const char* name;
    std::string value;
  };
  // A number, an object, a missing name and a truly empty string all give "". The "a" inside "o"
  // must not replace the root's "x".
  const TCase cases[] = {{"a", "x"}, {"long", longText}, {"n", ""}, {"o", ""}, {"missing", ""}, {"e", ""}};
  for (const TCase& c : cases) {
    TStr name(c.name);
    TResultStr value;
    JsonDocumentGetString(document.get(), value.place(), name.get());
    EXPECT_EQ(value.text(), c.value) << c.name;
  }
  TStr array("[\"a\"]");
  TRef notAnObject(JsonParse(array.get()));
  TStr a("a");
  TResultStr none;
  JsonDocumentGetString(notAnObject.get(), none.place(), a.get());
  // The result is cleaned up like any other, so the native has to construct a string even when the
  // root is an array.
  EXPECT_EQ(none.text(), "");
}

TEST_F(JsonNatives, TheOtherMembersGiveTheirFixedAnswers) {
  TStr text("[1, 2]");
  TRef document(JsonParse(text.get()));
  ASSERT_TRUE(document);
  TStr name("x");
  // The array has two elements, yet the answer is 0.
  EXPECT_EQ(JsonDocumentLen(document.get()), 0);
  EXPECT_EQ(JsonDocumentIndexInt(document.get(), 0), nullptr);
  EXPECT_EQ(JsonDocumentGetInt(document.get(), name.get()), 0);
  TResultStr serialized;
  JsonSerialize(serialized.place(), document.get());
  EXPECT_EQ(serialized.text(), "");
  EXPECT_EQ(JsonDeserialize(text.get()), nullptr);
}

TEST_F(JsonNatives, DeepNestingParsesWithoutRecursion) {
  // A parser using one stack frame for each level would run out of stack at this depth. Releasing
  // the document has to cope with it as well.
  constexpr int kDepth = 200000;
  TStr text(std::string(kDepth, '[') + std::string(kDepth, ']'));
  TRef document(JsonParse(text.get()));
  EXPECT_TRUE(document);
}

}  // namespace
