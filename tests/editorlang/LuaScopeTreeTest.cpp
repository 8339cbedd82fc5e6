// The Lua scope tree (what the visitor records, scope by scope) and the
// name resolution (locals, upvalues, globals and fields), written as
// S-expressions; the name-node map the service keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestSupport.h"

namespace lua_lang_test {
namespace {

// Builds scope trees from short Lua texts with BuildScope and compares them with expected
// S-expressions, token ranges and links. The two table-driven tests share one shape: build each
// text, make sure there is a root, then compare Dump with the expected string. The resolve flag
// decides what can be checked: without it a tree holds just what the visitor recorded, with it
// nodes also link to definitions, globals and fields. Other tests read the nodes directly where
// the dump would hide the detail, such as ranges, parents and use lists. The last test needs no
// Lua text and drives NameNodeMap with hand-made nodes.
struct TDumpCase {
  // Also printed with a failed check, which is how a failing row is told from the others.
  const char* text;
  // Compared as an exact string, so spaces and the order of nodes matter.
  const char* dump;
};

// [SECTION] The tree
TEST(LuaScopeTree, SourcesRecordTheirNamesScopesAndBlocks) {
  // Dump writes a scope's nodes first and its blocks after them, so a block's place in the string
  // says nothing about where it stood in the source. Keywords come in the order recorded, not in
  // source order: "while a do ... end" gives "while end do". Loops and ifs open no scope of their
  // own here, a function body does, yet the function's block is listed in the enclosing scope. A
  // call on the right of an assignment leaves its names without a call node: "x = f(y)" gives (var
  // f) (var y).
  const std::vector<TDumpCase> cases = {
      {"", "(scope)"},
      {"local function f(a) return a end",
       "(scope (vardef f local) (scope (vardef a local) (var a)) [function-block function end return])"},
      {"function t.x:m() end", "(scope (index (index (vardef t) x) m) (scope) [function-block function end])"},
      {"while a do if b then break end end", "(scope (var a) (var b) [block while end do] [block if end break])"},
      {"for i = 1, n do local x = i end",
       "(scope (vardef i local) (var n) (vardef x local) (var i) [block end do for =])"},
      {"for k, v in pairs(t) do end",
       "(scope (vardef k local) (vardef v local) (var pairs) (var t) [block end do for in])"},
      {"repeat local z until z", "(scope (vardef z local) (var z) [block repeat until])"},
      {"do end if a then elseif b then else end",
       "(scope (var a) (var b) [block end do] [block if else end elseif])"},
      {"t['key'] = 1; t[10] = 2; t[\"s\"] = 3; t[1.5] = 4; t[0x10] = 5",
       "(scope (assign (index (var t) key)) (assign (index (var t) 10 #10)) (assign (index (var t) s)) (assign "
       "(index (var t) 1.5)) (assign (index (var t) 0x10 #16)))"},
      {"t[k] = v", "(scope (var k) (assign (var t)) (var v))"},
      {"print('hello')", "(scope (call (var print) [] \"hello\"))"},
      {"require 'mod' require [[long]] f('a' .. 'b')",
       "(scope (call (var require) []) (call (var require) []) (call (var f) []))"},
      {"f([==[x]==])", "(scope (call (var f) [] \"=[x]=\"))"},
      {"x = f(y)", "(scope (assign (var x)) (var f) (var y))"},
      {"a.b(x).d(y)", "(scope (call (index (var a) b) [(var y)]))"},
      {"obj:m(x) a:b().c = 1", "(scope (call (var obj) [(var x)]) (assign (index (var a) b)))"},
      {"local x = x", "(scope (vardef x local) (var x))"},
      {"f(function() return 1 end)", "(scope (call (var f) [(scope)]))"},
      {"return", "(scope)"},
      {"local x <const>, y = 1, z", "(scope (vardef x local) (vardef y local) (var z))"},
  };
  for (const TDumpCase& c : cases) {
    const std::unique_ptr<TScoped> scoped = BuildScope(c.text, false);
    // ASSERT leaves the whole test at the first text without a tree, while the EXPECT below lets
    // the remaining rows run.
    ASSERT_NE(scoped->root, nullptr) << c.text;
    EXPECT_EQ(scoped->Dump(false), c.dump) << c.text;
  }
}

TEST(LuaScopeTree, NodesKeepTheirTokenRanges) {
  // The tokens are local 0, function 1, f 2, ( 3, a 4, ) 5, return 6, a 7, end 8 and EOF 9; the
  // ranges below count in these, both ends included.
  const std::unique_ptr<TScoped> scoped = BuildScope("local function f(a) return a end", false);
  const LScopeNode& root = *scoped->root;
  EXPECT_EQ(root.range, (TokenRange{0, 9}));  // EOF is the chunk's
  // The local function's name stands for the whole statement.
  EXPECT_EQ(root.nodes[0]->range, (TokenRange{0, 8}));
  // The body's scope starts at the opening parenthesis, so the parameters belong to it and not to
  // the root.
  EXPECT_EQ(root.nodes[1]->range, (TokenRange{3, 8}));
  const auto& body = static_cast<const LScopeNode&>(*root.nodes[1]);
  EXPECT_EQ(body.nodes[0]->range, (TokenRange{4, 4}));
  // Order as recorded: function, end, then the return found inside.
  EXPECT_EQ(root.blocks[0]->keywords, (std::vector<TokenRange>{{1, 1}, {8, 8}, {6, 6}}));
  EXPECT_STREQ(LNodeClassText(LNodeKind::VarDef), "class LVarDefNode");
  EXPECT_STREQ(LNodeClassText(LNodeKind::Block), "class LBlock");

  // What error recovery conjured has no token.
  const std::unique_ptr<TScoped> broken = BuildScope("x = t.", false);
  // The cast is unchecked and relies on the assignment being the first node; the right side
  // follows it as a node of its own.
  const auto& assign = static_cast<const LAssignNode&>(*broken->root->nodes[0]);
  ASSERT_FALSE(broken->diagnostics.empty());
  EXPECT_EQ(broken->Dump(false), "(scope (assign (var x)) (index (var t) <missing NAME>))");
  // -1 marks the absent token, so code that indexes the token list by a range has to test for it
  // first, as DumpScope does for keywords.
  EXPECT_EQ(broken->root->nodes[1]->range, (TokenRange{-1, -1}));
  EXPECT_EQ(assign.targets.size(), 1u);
}

TEST(LuaScopeTree, StringDelimitersAreStripped) {
  // Two characters come off each end of a long bracket whatever its level, so [==[x]==] keeps
  // =[x]=. An opening delimiter with nothing after it gives an empty text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"'a'", "a"}, {"\"\"", ""}, {"[[x]]", "x"}, {"[=[x]=]", "[x]"}, {"[==[x]==]", "=[x]="}, {"'", ""}, {"[[", ""}};
  // The pair is taken by value because StripStringDelimiters changes its argument in place and the
  // table is const.
  for (auto [text, stripped] : cases) {
    StripStringDelimiters(text);
    EXPECT_EQ(text, stripped);
  }
}

// A long access chain goes step by step, not by recursion.
TEST(LuaScopeTree, LongChainsCostNoStack) {
  std::string chain = "x = a";
  // 30000 steps make a chain of nodes just as deep, each holding the next as its base. Dump is not
  // used on it, since DumpScope calls itself once per base.
  for (int i = 0; i < 30000; ++i) chain += ".b";
  const std::unique_ptr<TScoped> scoped = BuildScope(chain, true);
  ASSERT_NE(scoped->root, nullptr);
  ASSERT_EQ(scoped->root->globals.size(), 2u);
  EXPECT_EQ(scoped->root->globals[1]->name, "a");
  // Just the first b hangs directly on a; each later b is a child of the field before it.
  EXPECT_EQ(scoped->root->globals[1]->fields.size(), 1u);
}

// [SECTION] Name resolution
TEST(LuaNameResolution, NamesResolveToLocalsUpvaluesAndGlobals) {
  // "->def@i" names the first token of the definition. In the first row the second x is token 6,
  // so the later local shadows the earlier one. A local function's name covers its whole
  // statement, hence def@0 for the recursive f. Order matters too: y used before its local is a
  // global, and z read before its assignment is not yet known.
  const std::vector<TDumpCase> cases = {
      {"local x = 1; local x = 2; print(x)",
       "(scope (vardef x local) (vardef x local) (call (var print global) [(var x ->def@6 local)]))"},
      {"print(y); local y = 1", "(scope (call (var print global) [(var y global)]) (vardef y local))"},
      {"local a; function f() return a end; print(a)",
       "(scope (vardef a local) (vardef f global) (scope (var a ->def@1 upvalue local)) (call (var print global) "
       "[(var a ->def@1 local)]) [function-block function end return])"},
      {"x = 1; print(x)",
       "(scope (assign (var x global known)) (call (var print global) [(var x global known)]))"},
      {"print(z); z = 1", "(scope (call (var print global) [(var z global)]) (assign (var z global known)))"},
      {"a.b.c = 1", "(scope (assign (index (index (var a global known) b @b) c @c)))"},
      {"local t = {}; t.k = 1; print(t.k)",
       "(scope (vardef t local) (assign (index (var t ->def@1 local) k @k)) (call (var print global) [(index (var t "
       "->def@1 local) k @k)]))"},
      {"function a.b() end", "(scope (index (vardef a global) b @b) (scope) [function-block function end])"},
      {"local function f(n) return f(n) end",
       "(scope (vardef f local) (scope (vardef n local) (var f ->def@0 upvalue local) (var n ->def@4 local)) "
       "[function-block function end return])"},
  };
  for (const TDumpCase& c : cases) {
    // Here the names are resolved, and Dump(true) below writes the links as well; one without the
    // other would not show them.
    const std::unique_ptr<TScoped> scoped = BuildScope(c.text, true);
    ASSERT_NE(scoped->root, nullptr) << c.text;
    EXPECT_EQ(scoped->Dump(true), c.dump) << c.text;
  }
}

TEST(LuaNameResolution, GlobalsAndFieldsGatherTheirUses) {
  const std::unique_ptr<TScoped> scoped = BuildScope("x = 1; print(x); a.b.c = 1; print(a.b)", true);
  const LScopeNode& root = *scoped->root;
  // Globals stand in the order first met: x, print, a. The indexes 0 and 2 below depend on it.
  ASSERT_EQ(root.globals.size(), 3u);
  const LGlobal& x = *root.globals[0];
  EXPECT_EQ(x.name, "x");
  EXPECT_EQ(x.writes.size(), 1u);
  EXPECT_EQ(x.reads.size(), 1u);
  const LGlobal& a = *root.globals[2];
  ASSERT_EQ(a.fields.size(), 1u);
  EXPECT_EQ(a.fields[0]->name, "b");
  // Both a.b.c and the later a.b count as uses of one field b: equal names under the same parent
  // share a field instead of making a second one.
  EXPECT_EQ(a.fields[0]->references.size(), 2u);
  ASSERT_EQ(a.fields[0]->children.size(), 1u);
  EXPECT_EQ(a.fields[0]->children[0]->name, "c");
  // Parents lead back to the root.
  const LNode* use = x.reads[0];
  // The read of x is an argument of print, so its parent is the call and not the scope.
  EXPECT_EQ(use->parent->kind, LNodeKind::FuncCall);
  EXPECT_EQ(use->parent->parent, &root);
  EXPECT_EQ(root.parent, nullptr);
  // The definitions of a scope in the order met.
  const std::unique_ptr<TScoped> locals = BuildScope("local a, b; local function c() local d end", true);
  std::vector<std::string> names;
  // d is absent from the result, as it belongs to the scope of c's body; c itself is defined in
  // the root.
  for (const LVarDefNode* definition : locals->root->definitions) names.push_back(definition->name);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
}

// [SECTION] The name-node map
TEST(NameNodeMap, GrowsToBucketCountsFreeOfSmallPrimes) {
  EXPECT_EQ(NameNodeMap::NextBucketCount(10), 31u);
  // 62, 134 and 274 are twice 31, 67 and 137, so these three lines follow the table as it doubles:
  // 31 to 67, to 137, to 277.
  EXPECT_EQ(NameNodeMap::NextBucketCount(62), 67u);
  EXPECT_EQ(NameNodeMap::NextBucketCount(134), 137u);
  EXPECT_EQ(NameNodeMap::NextBucketCount(274), 277u);

  NameNodeMap map;
  // The nodes are owned here and the map gets bare pointers, so they have to outlive each lookup.
  std::vector<std::unique_ptr<LVarNode>> owned;
  std::vector<LVarNode*> nodes;
  for (int i = 0; i < 200; ++i) {
    owned.push_back(std::make_unique<LVarNode>("n" + std::to_string(i), TokenRange{i, i}));
    nodes.push_back(owned.back().get());
  }
  EXPECT_EQ(map.BucketCount(), 31u);
  // Keys 0 to 30 leave different remainders by 31 and fill the table exactly without making it
  // grow.
  for (int i = 0; i < 31; ++i) map.Assign(i, nodes[size_t(i)]);
  EXPECT_EQ(map.BucketCount(), 31u);  // every bucket holds one in place
  // The 32nd entry is one more than there are buckets, and that makes the table grow.
  map.Assign(31, nodes[31]);
  EXPECT_EQ(map.BucketCount(), 67u);
  for (int i = 32; i < 200; ++i) map.Assign(i, nodes[size_t(i)]);
  EXPECT_EQ(map.Count(), 200u);
  // Entries placed before a growth must still be found after it, under the same keys.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(map.Find(i), nodes[size_t(i)]) << i;
  EXPECT_EQ(map.Find(200), nullptr);
  // A key again replaces its node; -1 is a key like any.
  map.Assign(5, nodes[6]);
  map.Assign(-1, nodes[7]);
  EXPECT_EQ(map.Find(5), nodes[6]);
  EXPECT_EQ(map.Find(-1), nodes[7]);
  // Read before Clear, which drops the entries but keeps the table at its size.
  const uint32_t buckets = map.BucketCount();
  map.Clear();
  EXPECT_EQ(map.Count(), 0u);
  EXPECT_EQ(map.BucketCount(), buckets);
  EXPECT_EQ(map.Find(5), nullptr);
  map.Assign(buckets, nodes[1]);  // chained entries come back from the pool
  map.Assign(0, nodes[2]);
  // 0, buckets and 2 * buckets all leave remainder 0 by the bucket count, so the three keys
  // compete for one place and have to be told apart by the full key.
  map.Assign(2 * int32_t(buckets), nodes[3]);
  EXPECT_EQ(map.Find(int32_t(buckets)), nodes[1]);
  EXPECT_EQ(map.Find(0), nodes[2]);
  EXPECT_EQ(map.Find(2 * int32_t(buckets)), nodes[3]);
}

}  // namespace
}  // namespace lua_lang_test
