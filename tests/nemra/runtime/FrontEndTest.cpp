// The front end: the parse with its syntax errors and their log lines, the
// check errors with their markers, the compile of a script on its own with
// its static constructors.

#include "RuntimeFixture.h"
#include "nemra/ast/GlobalTables.h"

namespace {

using FrontEnd = TRuntimeTest;

TEST_F(FrontEnd, AnEmptySourceHasNoDefinitionsAndOnlyTheEndToken) {
  ScopeContext syntax;
  CompileResult result = ParseCompileUnit("", syntax);
  // A set token list is the sign of a successful parse. The class and enum lists cannot serve for
  // that, since they are empty both here and after a syntax error.
  ASSERT_TRUE(result.tokens);
  EXPECT_TRUE(result.classes.empty());
  EXPECT_TRUE(result.enums.empty());
  ASSERT_EQ(result.tokens->size(), 1u);
  EXPECT_EQ((*result.tokens)[0]->getType(), antlr4::Token::EOF);
  EXPECT_TRUE(syntax.diagnostics.empty());
}

TEST_F(FrontEnd, ASyntaxErrorLogsItsLineAndMarkerAndGivesAnEmptyResult) {
  ScopeContext syntax;
  CompileResult result = ParseCompileUnit("class {", syntax);
  EXPECT_FALSE(result.tokens);
  EXPECT_TRUE(result.classes.empty());
  ASSERT_FALSE(syntax.diagnostics.empty());
  // firstToken is an index into the tokens, not a column: "class" is 0 and "{" is 1. The column
  // shows up in the marker, six blanks for "class " and then the mark.
  EXPECT_EQ(syntax.diagnostics[0].firstToken, 1);  // "{" after "class" (blanks are no tokens)
  const std::vector<std::string> lines = Logged();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("line 1: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1], "class {");
  EXPECT_EQ(lines[2], "      #");
}

TEST_F(FrontEnd, ATabWidensTheMarkerByThreeColumnsAndTheLineEndStillShowsOne) {
  struct TCase {
    const char* source;
    const char* line;
    const char* marker;
  };
  // In the first case the error is at "}", index 15 in the line. The tab counts as four columns
  // instead of one, so the mark stands after 15 + 3 = 18 blanks. In the second the error is the
  // end of input, one column past "class".
  const TCase cases[] = {
      {"\tclass A { int }", "\tclass A { int }", "                  #"},
      {"class", "class", "     #"},
  };
  for (const TCase& c : cases) {
    TLogCapture one(LOG_INFO);
    ScopeContext syntax;
    ParseCompileUnit(c.source, syntax);
    ASSERT_FALSE(syntax.diagnostics.empty()) << c.source;
    const std::vector<std::string> lines = one.Lines();
    ASSERT_GE(lines.size(), 3u) << c.source;
    EXPECT_EQ(lines[1], c.line);
    EXPECT_EQ(lines[2], c.marker) << c.source;
  }
}

TEST_F(FrontEnd, MarkersCountCodePointsAndStayInsideTheLine) {
  // Columns and spans are code points; runs are clamped to the line + 1.
  EXPECT_EQ(MarkerLine("\xC3\xA4\xC3\xA4x", 2, 1), "  #");
  // The line has 3 characters, so columns end at 4. A run of 100 from column 1 is cut to three
  // marks, and a negative length leaves just the padding.
  EXPECT_EQ(MarkerLine("abc", 1, 100), " ###");
  EXPECT_EQ(MarkerLine("abc", 1, -5), " ");
  // Column 3 is the place right after "abc", where an error at the line end must still get a mark.
  EXPECT_EQ(MarkerLine("abc", 3, 1), "   #");
  // A start of 9 is pulled back to 4, where no room for a mark is left. The last case checks that
  // the smallest 64-bit length does not upset the arithmetic.
  EXPECT_EQ(MarkerLine("abc", 9, 1), "    ");
  EXPECT_EQ(MarkerLine("", 0, INT64_MIN), "");
  // A byte-order mark is no part of the first line.
  const std::string source = "\xEF\xBB\xBFline one\nline two";
  // Line numbers start at 1, and asking for a line past the last gives an empty text instead of
  // reading beyond the source.
  const std::vector<int64_t> starts = LineStarts(source);
  EXPECT_EQ(SourceLine(source, starts, 1), "line one");
  EXPECT_EQ(SourceLine(source, starts, 2), "line two");
  EXPECT_EQ(SourceLine(source, starts, 3), "");
}

TEST_F(FrontEnd, BelowInfoErrorsAreRecordedButNotLogged) {
  // The error lines are logged at info level. With the capture at warning, neither the syntax
  // error nor the check error leaves text, while the diagnostics are still filled for the caller.
  TLogCapture quiet(LOG_WARNING);
  ScopeContext syntax;
  ParseCompileUnit("class {", syntax);
  EXPECT_FALSE(syntax.diagnostics.empty());
  EXPECT_FALSE(Compile("class A { static void F() { int x = missing; } }"));
  EXPECT_EQ(quiet.Text(), "");
}

TEST_F(FrontEnd, TheLexerIsHeardAndInvalidUtf8IsRefusedWithOneLine) {
  ScopeContext lexed;
  // The control character belongs to no token, so the lexer complains before the parser can. Its
  // errors go to the same diagnostics and also make the result empty.
  CompileResult result = ParseCompileUnit("class A { int x = 1 \x01; }", lexed);
  EXPECT_FALSE(result.tokens);
  ASSERT_FALSE(lexed.diagnostics.empty());
  EXPECT_NE(lexed.diagnostics[0].message.find("token recognition error"), std::string::npos);

  TLogCapture one(LOG_MAX);
  ScopeContext bad;
  // 0xC3 opens a two-byte sequence and "(" cannot continue it. The source is refused whole with a
  // single diagnostic, though the class in front of it is well formed.
  result = ParseCompileUnit("class A {}\xC3(", bad);
  EXPECT_FALSE(result.tokens);
  EXPECT_EQ(bad.diagnostics.size(), 1u);
  EXPECT_EQ(one.Lines().size(), 1u);
  EXPECT_TRUE(one.Contains("not valid UTF-8"));
  EXPECT_FALSE(IsValidUtf8("\xED\xA0\x80"));  // a surrogate
  EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));      // an overlong "/"
  EXPECT_TRUE(IsValidUtf8("plain \xE2\x82\xAC"));
}

TEST_F(FrontEnd, ACheckErrorIsLoggedWithOneMarkPerCharacterOfItsSpan) {
  const std::string source = "class A {\n  static void F() { int x = missingName; }\n}";
  EXPECT_FALSE(Compile(source));
  const std::vector<std::string> lines = Logged();
  auto at = std::find(lines.begin(), lines.end(), "  static void F() { int x = missingName; }");
  ASSERT_NE(at, lines.end());
  ASSERT_NE(at + 1, lines.end());
  // The name starts at column 28: 2 blanks, "static " 7, "void " 5, "F() " 4, "{ " 2, "int " 4, "x
  // " 2 and "= " 2. It is 11 characters long, hence 11 marks.
  EXPECT_EQ(*(at + 1), std::string(28, ' ') + std::string(11, '#'));
  // The message comes right before the source line and the marker right after it, which is why the
  // test looks at the neighbours of the line it found.
  EXPECT_EQ((at - 1)->rfind("line 2: ", 0), 0u) << *(at - 1);
}

TEST_F(FrontEnd, ACheckMessageWithoutATokenIsUnknown) {
  Diagnostic message;
  message.message = "lost";
  // With no token index and no token list there is no position to show, so the text ends in
  // "<unknown>" instead of a line and marker.
  message.firstToken = -1;
  LogCheckMessage(message, "class A {}", nullptr);
  EXPECT_TRUE(LoggedLine("lost: <unknown>"));
}

TEST_F(FrontEnd, WarningsNeitherBlockNorLog) {
  // An unused local only warns, if it warns at all: the script compiles.
  EXPECT_TRUE(Compile("class W { static void F() { int unused = 1; Out.Int(2); } }"));
  EXPECT_EQ(log.Text(), "");
}

TEST_F(FrontEnd, AScriptCompilesRunsItsStaticConstructorOnceAndIsCallable) {
  const std::string source =
      "class Counter {\n"
      "  static int calls = Start();\n"
      "  static int Start() { Out.Text(\"start\"); return 5; }\n"
      "  static int Add(int a, int b) { return a + b + calls; }\n"
      "}";
  ASSERT_TRUE(Compile(source)) << log.Text();
  // The static field's initialiser calls Start during the compile, before a script function is
  // invoked from outside.
  EXPECT_EQ(TakeOutput(), "start\n");
  // A second compile of the same result does not run it again.
  EXPECT_TRUE(FormatCompileErrors(unit, source));
  EXPECT_EQ(TakeOutput(), "");
  FunctionDef* add = Function(unit, "Counter", "Add");
  ASSERT_TRUE(add && add->entryPoint);
  // Arguments travel as 64-bit slots and the result comes back as one, so an int is narrowed on
  // return. 2 + 3 plus the 5 that Start stored in calls makes 10.
  const uint64_t args[] = {2, 3};
  EXPECT_EQ(static_cast<int32_t>(InvokeWithArgs(*add, 2, args)), 10);
}

}  // namespace
