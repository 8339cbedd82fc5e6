// The base of the Nemra lexer: the last default-channel token, the
// strict-mode scopes, and actions that meet an empty stack (which no input
// reaches) leaving everything as it was.
#include "nemra/parser/NemraBaseLexer.h"

#include <gtest/gtest.h>

#include "LexSupport.h"

namespace {

// Opens the grammar's actions to the tests.
class TOpenLexer : public NemraLexer {
 public:
  using NemraLexer::NemraLexer;
  using NemraBaseLexer::CloseFormat;
  using NemraBaseLexer::CloseString;
  using NemraBaseLexer::EnterBrace;
  using NemraBaseLexer::FormatLookAhead;
  using NemraBaseLexer::LeaveBrace;
  using NemraBaseLexer::OpenInterpolation;
  using NemraBaseLexer::OpenRegularString;
  using NemraBaseLexer::OpenVerbatimString;
};

TEST(NemraBaseLexer, AFreshLexerIsNotStrictAndHasNoLastToken) {
  NemraInputStream input("x");
  NemraLexer lexer(&input);
  EXPECT_FALSE(lexer.CurrentStrict());
  EXPECT_FALSE(lexer.DefaultStrict());
  EXPECT_FALSE(lexer.hasLastToken());
  EXPECT_EQ(lexer.lastTokenType(), 0u);
  EXPECT_TRUE(lexer.isRegexAllowed());
  EXPECT_EQ(lexer.ScopeDepth(), 0u);
}

TEST(NemraBaseLexer, OnlyDefaultChannelTokensBecomeTheLastToken) {
  NemraInputStream input("/* c */ #! s\n  a // d\n\"${b}\"");
  NemraLexer lexer(&input);
  lexer.nextToken();  // the comment
  EXPECT_FALSE(lexer.hasLastToken());
  lexer.nextToken();  // the "#!" line
  EXPECT_FALSE(lexer.hasLastToken());
  lexer.nextToken();  // white space skipped, then the name
  EXPECT_TRUE(lexer.hasLastToken());
  EXPECT_EQ(lexer.lastTokenType(), static_cast<size_t>(NemraLexer::NAME));
  EXPECT_FALSE(lexer.isRegexAllowed());
  lexer.nextToken();  // the line comment
  EXPECT_EQ(lexer.lastTokenType(), static_cast<size_t>(NemraLexer::NAME));
  lexer.nextToken();  // the string start
  EXPECT_EQ(lexer.lastTokenType(), static_cast<size_t>(NemraLexer::INTERPOLATED_REGULAR_STRING_START));
  lexer.nextToken();  // the hidden "${"
  lexer.nextToken();  // b
  std::unique_ptr<antlr4::Token> close = lexer.nextToken();
  EXPECT_EQ(close->getChannel(), antlr4::Token::HIDDEN_CHANNEL);
  EXPECT_EQ(lexer.lastTokenType(), static_cast<size_t>(NemraLexer::NAME));
}

TEST(NemraBaseLexer, ScopesInheritStrictnessAndFallBackToTheDefault) {
  NemraInputStream input("");
  NemraLexer lexer(&input);
  lexer.EnterScope();
  EXPECT_FALSE(lexer.CurrentStrict());
  lexer.SetDefaultStrict(true);
  EXPECT_TRUE(lexer.CurrentStrict());
  lexer.EnterScope();  // the open scope is not strict: the default decides
  EXPECT_TRUE(lexer.CurrentStrict());
  lexer.SetDefaultStrict(false);
  lexer.EnterScope();  // inside a strict scope
  EXPECT_TRUE(lexer.CurrentStrict());
  EXPECT_EQ(lexer.ScopeDepth(), 3u);
  lexer.LeaveScope();  // the current flag becomes the popped scope's
  EXPECT_TRUE(lexer.CurrentStrict());
  lexer.LeaveScope();
  lexer.LeaveScope();
  EXPECT_FALSE(lexer.CurrentStrict());
  EXPECT_EQ(lexer.ScopeDepth(), 0u);

  // Leaving with no scope open keeps the stack empty and takes the default.
  lexer.SetDefaultStrict(true);
  lexer.LeaveScope();
  EXPECT_EQ(lexer.ScopeDepth(), 0u);
  EXPECT_TRUE(lexer.CurrentStrict());
  lexer.SetDefaultStrict(false);
  lexer.LeaveScope();
  EXPECT_FALSE(lexer.CurrentStrict());
}

TEST(NemraBaseLexer, UseStrictCountsOnlyAfterAnotherToken) {
  const char* texts[] = {"\"use strict\"", "'use strict'"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    NemraInputStream input("x");
    NemraLexer lexer(&input);
    lexer.setText(text);  // as the string token just matched
    lexer.NoteStringLiteral();  // the first token of the text
    EXPECT_FALSE(lexer.CurrentStrict());
    EXPECT_EQ(lexer.ScopeDepth(), 0u);

    lexer.nextToken();
    lexer.EnterScope();
    lexer.EnterScope();
    lexer.setText(text);
    lexer.NoteStringLiteral();  // replaces the innermost scope's flag
    EXPECT_TRUE(lexer.CurrentStrict());
    EXPECT_EQ(lexer.ScopeDepth(), 2u);
    lexer.LeaveScope();
    EXPECT_TRUE(lexer.CurrentStrict());
    lexer.LeaveScope();
    EXPECT_FALSE(lexer.CurrentStrict());

    lexer.NoteStringLiteral();  // with no scope open, one is pushed
    EXPECT_EQ(lexer.ScopeDepth(), 1u);
    lexer.setText("\"use strict \"");
    lexer.LeaveScope();
    lexer.NoteStringLiteral();
    EXPECT_EQ(lexer.ScopeDepth(), 0u);
  }
}

TEST(NemraBaseLexer, ActionsOnEmptyStacksChangeNothing) {
  NemraInputStream input("");
  TOpenLexer lexer(&input);
  lexer.CloseString();
  lexer.CloseFormat();
  lexer.LeaveBrace();
  lexer.EnterBrace();
  lexer.FormatLookAhead();
  EXPECT_EQ(lexer.popMode(), antlr4::Lexer::DEFAULT_MODE);
  EXPECT_EQ(lexer.stringDepth(), 0);
  EXPECT_TRUE(lexer.verbatimStack().empty());
  EXPECT_TRUE(lexer.braceDepthStack().empty());
  EXPECT_EQ(lexer.mode, antlr4::Lexer::DEFAULT_MODE);

  // A string open but no "${": the brace actions find no count to change.
  lexer.OpenRegularString();
  lexer.EnterBrace();
  lexer.LeaveBrace();
  EXPECT_TRUE(lexer.braceDepthStack().empty());
  // At the end of the text the look-ahead stops with the mode unchanged.
  lexer.FormatLookAhead();
  EXPECT_EQ(lexer.mode, antlr4::Lexer::DEFAULT_MODE);
  lexer.OpenVerbatimString();
  EXPECT_TRUE(lexer.inVerbatim());
  lexer.CloseString();
  EXPECT_FALSE(lexer.inVerbatim());
  lexer.CloseString();
  lexer.CloseString();
  EXPECT_EQ(lexer.stringDepth(), 0);
  EXPECT_FALSE(lexer.inVerbatim());
}

TEST(NemraBaseLexer, ResetStartsTheTextAgainWithNoState) {
  NemraInputStream input(R"(a "${b)");
  NemraLexer lexer(&input);
  lexer.removeErrorListeners();
  const size_t first = lexer.getAllTokens().size();
  lexer.EnterScope();
  EXPECT_EQ(lexer.stringDepth(), 1);
  lexer.reset();
  EXPECT_EQ(lexer.stringDepth(), 0);
  EXPECT_TRUE(lexer.verbatimStack().empty());
  EXPECT_TRUE(lexer.braceDepthStack().empty());
  EXPECT_FALSE(lexer.hasLastToken());
  EXPECT_EQ(lexer.ScopeDepth(), 0u);
  EXPECT_EQ(lexer.getAllTokens().size(), first);
}

}  // namespace
