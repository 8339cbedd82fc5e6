// Test helpers of the tree creator: a snippet parsed by the real generated
// parser and walked by the creator (the parse stays alive, so token ranges
// read back as source text), and a compact text of a syntax tree that the
// tests compare.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nemra/parser/ParseSupport.h"
#include "nemra/support/TestEngineApi.h"
#include "nemra/treecreator/NemraTreeCreator.h"

// One snippet, parsed from an entry rule with the callers' prediction mode
// and walked once; the console listeners are off and the errors kept.
class TSnippet {
 public:
  explicit TSnippet(std::string_view text, TEntry entry = TEntry::CompileUnit);
  TSnippet(std::string_view text, TEntry entry, antlr4::atn::PredictionMode mode);

  // What the walk gave, taken apart once.
  CompileResult& Unit();
  BlockNode* Block();  // of a BlockEof snippet
  antlrcpp::Any& Result() { return m_result; }

  // The texts of a range's tokens, one blank between two; "<none>" for none.
  std::string Text(TokenRange range);
  std::string Text(const INode* node) { return node ? Text(node->range) : "<null>"; }
  const std::vector<std::string>& Errors() const { return m_parse.errors(); }

 private:
  TParse m_parse;
  antlrcpp::Any m_result;
  CompileResult m_unit;
  bool m_taken = false;
};

// The statements of a block fragment as one text ("f(x); return 5").
std::string BlockShape(std::string_view source);
// A block fragment and the text of its statements.
struct TShapeCase {
  const char* source;
  const char* shape;
};
template <size_t N>
void ExpectBlockShapes(const TShapeCase (&cases)[N]) {
  for (const TShapeCase& c : cases) EXPECT_EQ(BlockShape(c.source), c.shape) << c.source;
}

// The tree of an expression as the value of «x = E;», or "error: " and the
// first syntax error.
std::string ValueTree(std::string_view expression);
// The same parsed with full-context prediction, which also takes the forms
// the callers' SLL prediction refuses («a + 1 ... b»).
std::string ValueTreeLL(std::string_view expression);
template <size_t N>
void ExpectValueTrees(const TShapeCase (&cases)[N]) {
  for (const TShapeCase& c : cases) EXPECT_EQ(ValueTree(c.source), c.shape) << c.source;
}
// The value of the snippet «x = E;» (null when it is no such assignment).
INode* AssignedValue(TSnippet& snippet);

// A tree as text: names by their texts, calls as callee(arguments),
// member access as a.b, indexing as a[i], "_" for a missing node; ranges
// "(1..<5)", "??" and "?:" in parentheses, strings with their parts as
// "\"a\" ${x|F} ${\"b\"}", function literals as "[captures] (params) => body".
std::string Shape(const INode* node);
std::string ShapeOf(const TypeDesc& type);
std::string NameText(int16_t id);

// A test with the engine API registered (the built-in type names) and an
// empty TypeAtTokenMap.
class TreeCreatorTest : public NemraTest {
 protected:
  TreeCreatorTest() { TypeAtTokenMap().Clear(); }
  ~TreeCreatorTest() override { TypeAtTokenMap().Clear(); }
};
