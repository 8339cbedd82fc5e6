// The token stream whole scripts are parsed from: the cursor's moves over
// hidden tokens and at the end, the texts and token queries, the token list
// outliving the input stream, and parses equal to the runtime's stream's.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ParseSupport.h"

namespace {

// A lexed source with a stream over it; the console listener is off.
struct TStreamFixture {
  explicit TStreamFixture(const std::string& text) : input(text), lexer(&input) {
    lexer.removeErrorListeners();
    tokens = lexer.getAllTokens();
    stream = std::make_unique<TTokenStream>(&lexer, &tokens);
  }
  NemraInputStream input;
  NemraLexer lexer;
  TTokenList tokens;
  std::unique_ptr<TTokenStream> stream;
};

antlr4::misc::Interval Span(ssize_t a, ssize_t b) { return antlr4::misc::Interval(a, b); }

std::vector<std::string> Texts(const std::vector<antlr4::Token*>& tokens) {
  std::vector<std::string> texts;
  for (const antlr4::Token* token : tokens) texts.push_back(token->getText());
  return texts;
}

// [SECTION] The cursor
TEST(TTokenStream, AnEmptySourceIsOnlyEOF) {
  TStreamFixture f("");
  EXPECT_EQ(f.stream->size(), 1u);
  EXPECT_EQ(f.stream->index(), 0u);
  EXPECT_EQ(f.stream->LA(1), antlr4::Token::EOF);
  EXPECT_EQ(f.stream->LT(1), f.tokens[0].get());
  EXPECT_EQ(f.stream->LT(-1), nullptr);
  EXPECT_EQ(f.stream->LT(0), nullptr);
  EXPECT_EQ(f.stream->getSourceName(), "");
  EXPECT_EQ(f.stream->getTokenSource(), &f.lexer);
}

TEST(TTokenStream, CommentsOnlyPutTheCursorOnEOFWhichCannotBeConsumed) {
  TStreamFixture f("/* a */ // b\n#! c\n");
  ASSERT_EQ(f.stream->size(), 4u);
  EXPECT_EQ(f.stream->index(), 3u);
  EXPECT_EQ(f.stream->LA(1), antlr4::Token::EOF);
  try {
    f.stream->consume();
    ADD_FAILURE() << "consumed EOF";
  } catch (const antlr4::IllegalStateException& e) {
    EXPECT_STREQ(e.what(), "cannot consume EOF");
  }
  EXPECT_EQ(f.stream->index(), 3u);
  // Back over the hidden tokens to the first one.
  EXPECT_EQ(f.stream->LT(-1), f.tokens[0].get());
}

TEST(TTokenStream, TheCursorStepsOverHiddenTokens) {
  // Tokens: /*a*/ x /*b*/ y /*c*/ EOF
  TStreamFixture f("/*a*/ x /*b*/ y /*c*/");
  ASSERT_EQ(f.stream->size(), 6u);
  EXPECT_EQ(f.stream->index(), 1u);
  EXPECT_EQ(f.stream->LT(1)->getText(), "x");
  EXPECT_EQ(f.stream->LT(2)->getText(), "y");
  EXPECT_EQ(f.stream->LT(3), f.tokens[5].get());  // past the end: EOF, never null
  EXPECT_EQ(f.stream->LT(40), f.tokens[5].get());
  EXPECT_EQ(f.stream->LT(-1), f.tokens[0].get());
  f.stream->consume();
  EXPECT_EQ(f.stream->index(), 3u);
  EXPECT_EQ(f.stream->LT(-1)->getText(), "x");
  f.stream->consume();
  EXPECT_EQ(f.stream->index(), 5u);
  EXPECT_EQ(f.stream->LA(1), antlr4::Token::EOF);
  EXPECT_THROW(f.stream->consume(), antlr4::IllegalStateException);

  // Seeks land on a default-channel token, or on the last token.
  f.stream->seek(2);
  EXPECT_EQ(f.stream->index(), 3u);
  f.stream->seek(99);
  EXPECT_EQ(f.stream->index(), 5u);
  f.stream->reset();
  EXPECT_EQ(f.stream->index(), 1u);
  EXPECT_EQ(f.stream->mark(), 0);
  f.stream->release(0);
  EXPECT_EQ(f.stream->index(), 1u);
}

TEST(TTokenStream, LookingBackStopsAtTheFirstToken) {
  // Tokens: /*a*/ /*b*/ x y EOF; from y, two steps back reach index 0 and a
  // third step from there lands on the last token.
  TStreamFixture f("/*a*/ /*b*/ x y");
  ASSERT_EQ(f.stream->size(), 5u);
  f.stream->consume();
  ASSERT_EQ(f.stream->index(), 3u);
  EXPECT_EQ(f.stream->LB(1)->getText(), "x");
  EXPECT_EQ(f.stream->LB(2), f.tokens[0].get());
  EXPECT_EQ(f.stream->LB(3), f.tokens[4].get());
  EXPECT_EQ(f.stream->LB(4), nullptr);
  EXPECT_EQ(f.stream->LB(0), nullptr);
}

// [SECTION] Texts and queries
TEST(TTokenStream, TextsHoldCommentsButNotBlanks) {
  TStreamFixture f("a /* c */ b // d\n  c");
  // Tokens: a /* c */ b // d c EOF
  ASSERT_EQ(f.stream->size(), 6u);
  EXPECT_EQ(f.stream->getText(), "a/* c */b// dc");
  EXPECT_EQ(f.stream->getText(Span(1, 2)), "/* c */b");
  EXPECT_EQ(f.stream->getText(Span(3, 99)), "// dc");
  EXPECT_EQ(f.stream->getText(Span(-1, 2)), "");
  EXPECT_EQ(f.stream->getText(Span(1, -1)), "");
  EXPECT_EQ(f.stream->getText(Span(3, 2)), "");
  EXPECT_EQ(f.stream->getText(f.tokens[0].get(), f.tokens[2].get()), "a/* c */b");
  EXPECT_EQ(f.stream->getText(nullptr, f.tokens[2].get()), "");
  EXPECT_EQ(f.stream->getText(f.tokens[0].get(), nullptr), "");
  EXPECT_EQ(f.stream->getText(f.tokens[2].get(), f.tokens[5].get()), "b// dc");  // up to EOF
}

TEST(TTokenStream, TokenQueries) {
  TStreamFixture f("a /* c */ b // d\n  c");
  EXPECT_EQ(f.stream->get(2)->getText(), "b");
  EXPECT_THROW(f.stream->get(6), std::out_of_range);
  EXPECT_EQ(Texts(f.stream->get(1, 99)), (std::vector<std::string>{"/* c */", "b", "// d", "c"}));
  EXPECT_EQ(f.stream->getTokens().size(), 6u);
  EXPECT_EQ(Texts(f.stream->getTokens(0, 5, NemraParser::NAME)), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(Texts(f.stream->getTokens(0, 5, std::vector<size_t>{NemraParser::COMMENT, NemraParser::LINE_COMMENT})),
            (std::vector<std::string>{"/* c */", "// d"}));
  EXPECT_EQ(f.stream->getTokens(1, 5).size(), 5u);  // EOF included
  EXPECT_TRUE(f.stream->getTokens(3, 2).empty());

  EXPECT_EQ(Texts(f.stream->getHiddenTokensToRight(0)), std::vector<std::string>{"/* c */"});
  EXPECT_EQ(Texts(f.stream->getHiddenTokensToRight(2, antlr4::Token::HIDDEN_CHANNEL)),
            std::vector<std::string>{"// d"});
  EXPECT_TRUE(f.stream->getHiddenTokensToRight(4).empty());
  EXPECT_EQ(Texts(f.stream->getHiddenTokensToLeft(4)), std::vector<std::string>{"// d"});
  EXPECT_TRUE(f.stream->getHiddenTokensToLeft(0).empty());
  EXPECT_TRUE(f.stream->getHiddenTokensToLeft(1).empty());
}

TEST(TTokenStream, HiddenTokensToTheLeftNeverIncludeTheFirstToken) {
  TStreamFixture f("/*a*/ /*b*/ /*c*/ x");
  ASSERT_EQ(f.stream->size(), 5u);
  EXPECT_EQ(Texts(f.stream->getHiddenTokensToLeft(3)), (std::vector<std::string>{"/*b*/", "/*c*/"}));
}

// [SECTION] Ownership
TTokenList LexAndDropTheStream(const std::string& text) {
  NemraInputStream input(text);
  NemraLexer lexer(&input);
  return lexer.getAllTokens();
}

TEST(TTokenStream, TheTokenListOutlivesTheInputStream) {
  // The input stream and the lexer are gone: every text is the token's own.
  const TTokenList tokens = LexAndDropTheStream("class A { string s = \"größe ${b|x2}c\"; } // ü");
  std::vector<std::string> texts;
  for (const std::unique_ptr<antlr4::Token>& token : tokens) texts.push_back(token->getText());
  EXPECT_EQ(texts, (std::vector<std::string>{"class", "A", "{", "string", "s", "=", "\"", "größe ", "${", "b", "|",
                                             "x2", "}", "c", "\"", ";", "}", "// ü", "<EOF>"}));
  TTokenList copy = LexAndDropTheStream("x");
  TTokenStream stream(nullptr, &copy);
  EXPECT_EQ(stream.getText(), "x");
}

// [SECTION] Parses
// Scripts whose parses through both streams must be the same.
const std::vector<std::string>& Corpus() {
  static const std::vector<std::string> corpus = {
      "",
      "#!nemra\n// a script\nclass A : B<int>, I { int x = 0x1F; }",
      "enum Color { Red, Green = 2 }\n"
      "interface IShape { float Area(); string Name { get; } }\n"
      "struct Point { float x; float y; }\n"
      "sealed class Circle : IShape {\n"
      "  Point center; float r = 1.5;\n"
      "  Circle(float radius) : Base(radius) { r = radius; }\n"
      "  ~Circle { }\n"
      "  static { }\n"
      "  float Area() { return 3.14159 * r * r; }\n"
      "  string Name { get => \"circle ${r|0.00} at $center\"; }\n"
      "  T Pick<T>(T a, T b) { return a ?? b; }\n"
      "}\n"
      "extension Circle { bool Big() { return r > 10 && r < 1e6; } }\n",
      "class Loops {\n"
      "  void Run(int n) {\n"
      "    for (int i = 0; i < n; i++) { if i % 2 == 0 { continue; } else if i > 5 { break; } }\n"
      "    for item in [1, 2, 3] { total += item; }\n"
      "    while n > 0 { n -= 1; }\n"
      "    do { n++; } while n < 3;\n"
      "    switch n { case 1, 2: x(); case Color.Red: y(); default: z(); }\n"
      "    var f = [weak self] (int a) => a + n;\n"
      "    var g = x => { return x; };\n"
      "    var t = [a: 1, \"b\": 2];\n"
      "    List<List<int>> nested = new List<List<int>>();\n"
      "    a.b(c)[d]?.e = ref f.g;\n"
      "    yield return n ... 10;\n"
      "    r = /a[/]b\\//g;\n"
      "    s = @\"verbatim \"\"q\"\"\" + L\"${x, 8}\" + 'c';\n"
      "  }\n"
      "}\n",
      // Scripts with errors: the same errors and the same damaged trees.
      "int x;",
      "class A { void F() { x = ; y(); } }",
      "class A { int P { set; } }",
      "class A { void F() { if a { } else } }",
      "class A { void F() { x = 1 ... 10 ... 20; } }",
      "class A { } x",
      "class A { int x",
  };
  return corpus;
}

TEST(TTokenStream, EveryParseEqualsTheOneThroughTheRuntimesStream) {
  for (const std::string& source : Corpus()) {
    TParse ours(source, TEntry::CompileUnit);
    EXPECT_EQ(ContextName(*ours.tree()), "CompileUnit") << source;

    NemraInputStream input(source);
    NemraLexer lexer(&input);
    TErrorLines errors;
    lexer.removeErrorListeners();
    lexer.addErrorListener(&errors);
    antlr4::CommonTokenStream stream(&lexer);
    NemraParser parser(&stream);
    parser.removeErrorListeners();
    parser.addErrorListener(&errors);
    parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
    antlr4::ParserRuleContext* tree = parser.compileUnit();

    EXPECT_EQ(ours.errors(), errors.lines) << source;
    EXPECT_EQ(Shape(ours.tree()), Shape(tree)) << source;
  }
}

// Recovery at the end of the text: the runtime adds a token that has no
// index to the tree as one it made up, so EOF must carry one.
TEST(TTokenStream, ARecoveryAtTheEndLeavesOneEndOfInput) {
  for (const char* source : {";", "x(); }", "x = 1;;"}) {
    TParse ours(source, TEntry::BlockEof);
    EXPECT_FALSE(ours.errors().empty()) << source;
    const std::string shape = Shape(ours.tree());
    EXPECT_EQ(shape.find("<EOF>"), shape.rfind("<EOF>")) << shape;

    NemraInputStream input(source);
    NemraLexer lexer(&input);
    lexer.removeErrorListeners();
    antlr4::CommonTokenStream stream(&lexer);
    NemraParser parser(&stream);
    parser.removeErrorListeners();
    parser.getInterpreter<antlr4::atn::ParserATNSimulator>()->setPredictionMode(antlr4::atn::PredictionMode::SLL);
    EXPECT_EQ(shape, Shape(parser.blockEof())) << source;
  }
}

}  // namespace
