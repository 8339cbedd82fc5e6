// The tree creator on what error recovery leaves: every prefix of a sample
// script, and the script with any one token left out, parsed with the
// runtime's recovery and walked. Missing names, types, bodies and operands
// read as absent; nothing crashes and nothing leaks (ASan).

#include <gtest/gtest.h>

#include <string>

#include "TreeSupport.h"

namespace {

const char* const kSample = R"(enum Color { Red, Green = 5, Blue }
interface IShape<T> { int Area(T scale); Color Tint { get; set; } }
struct Point<A> { int x, y = 2; static A origin; }
sealed class Box<T> : Base<T>, IShape<T> {
  weak Foo owner(1, 2);
  var count = 0;
  int Size { get { return count; } set { count = newValue; } } = 4;
  int Twice => count;
  Box(int n) : Base(n), owner(n) { count = n; }
  ~Box { }
  static { }
  override int Area(T scale) {
    for (var i = 0; i < count; i++) { f(i); }
    for item in list { if item.ok { break; } else if x { continue; } else { yield break; } }
    while go { do { g(); } while go; }
    switch count { case 1, 'A': f; (x); case Color.Red: count += 2; default: return count; }
    ref int[] cells = new int[](3);
    a.b<int>(x)[0] = -x + y * 2;
    return "s${count}t" + 'c';
  }
  T Pick<U>(U u) { yield return u; }
}
extension string<T> { static int Len2(string s) { return s.Len; } }
)";

// Every kind of expression, as a block fragment.
const char* const kExpressions = R"(x = a + b * -c << 2 >= d && !e || f ?? g ? h : i;
y = [k: v, f(1): [1, 2,]] ?? [:];
z = o is Foo p ? p as Bar q : ref a.b;
w = (int n) => n..<#list + 1...;
v = [s, weak t!] { yield return "a${s|F}b$t" + @"c""${t}"; };
u = new Foo(1) { var q = 2; void g() {} } ?? new Bar { m = 1.5d, n = /x\/y/g };
r = default(int) + default(Foo).m?.n[0].k<int>(true, false, null, 'c', 10L);
)";

// Builds and walks the trees of one text parsed from the entry rule.
void CreateAndWalk(const std::string& text, TEntry entry) {
  TSnippet snippet(text, entry);
  CompileResult& unit = snippet.Unit();
  int nodes = 0;
  const TNodeVisitor count = [&nodes](INode*, INode*) { ++nodes; };
  for (auto& cls : unit.classes) cls->Walk(nullptr, count);
  for (auto& extension : unit.extensions) {
    for (auto& function : extension->functions) WalkChild(function.get(), nullptr, count);
  }
  WalkChild(unit.block.get(), nullptr, count);
  EXPECT_GE(nodes, 0);
}

class CreatorRecovery : public TreeCreatorTest {
 protected:
  // The start and end of each default-channel token (the sample is ASCII,
  // so character indexes are byte offsets).
  std::vector<std::pair<size_t, size_t>> Spans(const std::string& text) {
    NemraInputStream input(text);
    NemraLexer lexer(&input);
    lexer.removeErrorListeners();
    std::vector<std::pair<size_t, size_t>> spans;
    for (const auto& token : lexer.getAllTokens()) {
      if (token->getType() == antlr4::Token::EOF || token->getChannel() != antlr4::Token::DEFAULT_CHANNEL) continue;
      spans.emplace_back(token->getStartIndex(), token->getStopIndex() + 1);
    }
    return spans;
  }
};

TEST_F(CreatorRecovery, TheSampleIsClean) {
  TSnippet snippet(kSample);
  ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
  CompileResult& unit = snippet.Unit();
  EXPECT_EQ(unit.classes.size(), 3u);
  EXPECT_EQ(unit.enums.size(), 1u);
  EXPECT_EQ(unit.extensions.size(), 1u);
}

TEST_F(CreatorRecovery, EveryPrefix) {
  const std::string sample = kSample;
  const auto spans = Spans(sample);
  ASSERT_GT(spans.size(), 200u);
  for (const auto& [start, end] : spans) {
    SCOPED_TRACE(sample.substr(0, start));
    CreateAndWalk(sample.substr(0, start), TEntry::CompileUnit);
  }
}

TEST_F(CreatorRecovery, EveryTokenLeftOut) {
  const std::string sample = kSample;
  for (const auto& [start, end] : Spans(sample)) {
    const std::string text = sample.substr(0, start) + " " + sample.substr(end);
    SCOPED_TRACE(text);
    CreateAndWalk(text, TEntry::CompileUnit);
  }
}

TEST_F(CreatorRecovery, StatementsOfABlockFragment) {
  // The body of Area as a fragment: every prefix and every token left out.
  const std::string sample = kSample;
  const size_t open = sample.find("for (var i");
  const std::string body = sample.substr(open, sample.find("  }\n  T Pick") - open);
  const auto spans = Spans(body);
  for (const auto& [start, end] : spans) {
    CreateAndWalk(body.substr(0, start), TEntry::BlockEof);
    CreateAndWalk(body.substr(0, start) + " " + body.substr(end), TEntry::BlockEof);
  }
}

TEST_F(CreatorRecovery, ExpressionsCutShortOrLackingAToken) {
  const std::string sample = kExpressions;
  {
    TSnippet clean(sample, TEntry::BlockEof);
    ASSERT_TRUE(clean.Errors().empty()) << clean.Errors().front();
    ASSERT_EQ(clean.Block()->statements.size(), 7u);
  }
  for (const auto& [start, end] : Spans(sample)) {
    CreateAndWalk(sample.substr(0, start), TEntry::BlockEof);
    CreateAndWalk(sample.substr(0, start) + " " + sample.substr(end), TEntry::BlockEof);
  }
}

// What error recovery leaves of a definition cut short: no name (the empty
// name), no body (null), no parameter list (none).
TEST_F(CreatorRecovery, MissingNamesAndBodiesReadAsAbsent) {
  for (const char* keyword : {"class", "struct", "interface"}) {
    TSnippet alone(keyword);
    EXPECT_FALSE(alone.Errors().empty());
    ASSERT_EQ(alone.Unit().classes.size(), 1u) << keyword;
    EXPECT_EQ(alone.Unit().classes[0]->nameId, 0) << keyword;
  }
  TSnippet enumOnly("enum");
  ASSERT_EQ(enumOnly.Unit().enums.size(), 1u);
  EXPECT_EQ(enumOnly.Unit().enums[0]->nameId, 0);
  EXPECT_TRUE(enumOnly.Unit().enums[0]->values.empty());
  TSnippet extension("extension");
  ASSERT_EQ(extension.Unit().extensions.size(), 1u);
  EXPECT_EQ(extension.Unit().extensions[0]->extendedType, "");

  TSnippet function("class C { int F(int a");
  ASSERT_EQ(function.Unit().classes.size(), 1u);
  const ClassDef& cls = *function.Unit().classes[0];
  ASSERT_NE(cls.constructors, nullptr);
  ASSERT_EQ(cls.functions.size(), 1u);
  EXPECT_EQ(cls.functions[0]->body, nullptr);
  EXPECT_EQ(cls.functions[0]->params.size(), 2u);  // this and a

  TSnippet property("class C { int P { get");
  ASSERT_EQ(property.Unit().classes.at(0)->properties.size(), 1u);
  EXPECT_EQ(property.Unit().classes[0]->properties[0]->getter, nullptr);

  for (const char* text : {"class C { C(", "class C { ~"}) {
    TSnippet constructor(text);
    const ClassDef& owner = *constructor.Unit().classes.at(0);
    const FunctionDef* made = owner.destructor ? owner.destructor.get() : owner.constructors->functions.at(0);
    EXPECT_EQ(made->body, nullptr) << text;
    EXPECT_TRUE(made->params.empty()) << text;
  }

  TSnippet value("enum E { A = ");
  ASSERT_EQ(value.Unit().enums.at(0)->values.size(), 1u);
  EXPECT_EQ(value.Unit().enums[0]->values[0].value, 0);
}

}  // namespace
