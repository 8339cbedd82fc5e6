// Tests of TStringTokenizer: empty pieces, the end of the tokens and
// leading delimiters.
#include "base/TStringTokenizer.h"

#include <gtest/gtest.h>

namespace {

TEST(TStringTokenizer, InnerEmptyPiecesAreTokensTrailingDelimiterGivesNone) {
  TStringTokenizer tokens(u"a;;b;", u';');
  // The count is taken before the first token is read. The last ";" closes "b" and opens no fourth
  // piece, while the two in the middle enclose an empty one.
  EXPECT_EQ(tokens.CountTokens(), 3);
  const char16_t* expected[] = {u"a", u"", u"b"};
  for (const char16_t* e : expected) {
    EXPECT_TRUE(tokens.HasMoreTokens());
    EXPECT_EQ(tokens.GetNextToken(), e);
  }
  EXPECT_FALSE(tokens.HasMoreTokens());
}

TEST(TStringTokenizer, PastTheEndGivesTheSharedEmptyString) {
  TStringTokenizer tokens(u"x", u',');
  EXPECT_EQ(tokens.GetNextToken(), u"x");
  // Both results are bound as references so that their addresses can be compared below: reading
  // past the end hands out one and the same empty string.
  const WString& first = tokens.GetNextToken();
  const WString& second = tokens.GetNextToken();
  EXPECT_EQ(first, u"");
  EXPECT_EQ(&first, &second);
  EXPECT_FALSE(tokens.HasMoreTokens());
}

TEST(TStringTokenizer, EmptyTextAndLeadingDelimiter) {
  TStringTokenizer none(u"", u';');
  EXPECT_EQ(none.CountTokens(), 0);
  EXPECT_FALSE(none.HasMoreTokens());
  EXPECT_EQ(none.GetNextToken(), u"");

  // Unlike a trailing delimiter, a leading one does count: the empty piece before it is the first
  // token.
  TStringTokenizer leading(u";a", u';');
  EXPECT_EQ(leading.CountTokens(), 2);
  EXPECT_EQ(leading.GetNextToken(), u"");
  EXPECT_EQ(leading.GetNextToken(), u"a");
}

}  // namespace
