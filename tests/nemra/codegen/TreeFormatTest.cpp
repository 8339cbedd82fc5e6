// The encoding of the syntax-tree format: the exact bytes of the header,
// frames, primitives, types, children and lists; the version of a stream
// and what it changes; the node factory; write -> read -> write of a sample
// that holds every node kind; and the trees the writer refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include "LogCapture.h"
#include "TreeBytes.h"
#include "TreeSamples.h"
#include "nemra/ast/CodegenHooks.h"
#include "nemra/ast/NemraLimits.h"
#include "nemra/support/TestEngineApi.h"

namespace {

const char kRangeNone[] = "FF FF FF FF FF FF FF FF";

// n nested blocks with a continue at the bottom, as a tree.
std::unique_ptr<BlockNode> NestedBlocks(int n) {
  auto root = std::make_unique<BlockNode>();
  BlockNode* level = root.get();
  for (int i = 1; i < n; ++i) {
    auto inner = std::make_unique<BlockNode>();
    BlockNode* next = inner.get();
    level->statements.push_back(std::move(inner));
    level = next;
  }
  level->statements.push_back(std::make_unique<ContinueNode>());
  return root;
}

}  // namespace

TEST(TreeFormat, HeaderAndFramesHaveTheirBytes) {
  EXPECT_EQ(Hex(WriteAll({})), "FF 06 00 00 00");

  ContinueNode next(TokenRange{3, 4});
  EXPECT_EQ(Hex(Serialized(next)), "18 03 00 00 00 04 00 00 00");
  EXPECT_EQ(Hex(Serialized(ContinueNode())), std::string("18 ") + kRangeNone);
  auto fromV0 = ReadOne<ContinueNode>(TBytes().U8(24));
  ASSERT_TRUE(fromV0);
  EXPECT_EQ(fromV0->range, TokenRangeNone());
  EXPECT_EQ(TreeFormatVersion(), 0);

  BreakNode leave;
  EXPECT_EQ(Serialized(leave).size(), 10u);
  EXPECT_EQ(Hex(Serialized(leave)), std::string("17 ") + kRangeNone + " 00");
  auto fromV3 = ReadAll(TBytes().Header(3).U8(23).U8(23));
  ASSERT_EQ(fromV3.size(), 2u);  // a break has no record before the yield flag
  EXPECT_EQ(static_cast<BreakNode&>(*fromV3[1]).isYield, 0);
  EXPECT_EQ(TreeFormatVersion(), 3);

  ReturnNode bare;
  EXPECT_EQ(Hex(Serialized(bare)), std::string("15 ") + kRangeNone + " 64 00");
  auto read = ReadOne<ReturnNode>(TBytes().Header().Frame(21, 7, 9).Null().U8(1));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->range, (TokenRange{7, 9}));
  EXPECT_FALSE(read->value);
  EXPECT_EQ(read->isYield, 1);
}

TEST(TreeFormat, PrimitivesAreLittleEndianAndExact) {
  const struct {
    std::unique_ptr<INode> node;
    const char* record;
  } cases[] = {
      {std::make_unique<Int64Node>(0x0102030405060708), "08 07 06 05 04 03 02 01"},
      {std::make_unique<IntNode>(-2), "FE FF FF FF 00"},
      {std::make_unique<CharNode>(0x20AC), "AC 20 00 00"},
      {std::make_unique<FloatNode>(1.0f), "00 00 80 3F"},
      {std::make_unique<FloatNode>(-0.0f), "00 00 00 80"},
      {std::make_unique<DoubleNode>(-2.0), "00 00 00 00 00 00 00 C0"},
      {std::make_unique<BoolNode>(true), "01"},
      {std::make_unique<NullNode>(), ""},
      {std::make_unique<LocalNode>(), ""},
      {std::make_unique<StringNode>(""), "00 00 00 00 00 00 00"},  // wide, text, parts, formats
      {std::make_unique<StringNode>("ab"), "00 02 00 00 00 61 62 00 00"},
      {std::make_unique<StringVarNode>(Name("ab")), "02 00 00 00 61 62"},
      {std::make_unique<StringVarNode>(0), "00 00 00 00"},
  };
  for (const auto& c : cases) {
    const std::string bytes = Serialized(*c.node);
    const std::string frame = Hex(bytes.substr(0, 9));
    EXPECT_EQ(frame.substr(3), kRangeNone);
    EXPECT_EQ(Hex(bytes.substr(9)), c.record) << static_cast<int>(c.node->kind);
    // Each comes back as written.
    auto back = ReadAll(TBytes().Header().Raw(bytes));
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(Serialized(*back[0]), bytes);
  }
  // A NaN keeps its bits.
  auto nan = ReadOne<DoubleNode>(TBytes().Header().Frame(39).I64(0x7FF8000000000123));
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(nan->value));
  EXPECT_EQ(Hex(Serialized(*nan).substr(9)), "23 01 00 00 00 00 F8 7F");
}

TEST(TreeFormat, NamesTravelAsTheirText) {
  VarNode name(Name("speed"), TokenRangeNone(), false);
  EXPECT_EQ(Hex(Serialized(name).substr(9)), "05 00 00 00 73 70 65 65 64 00");
  auto back = ReadOne<VarNode>(TBytes().Header().Raw(Serialized(name)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->nameId, Name("speed"));

  // An id the name table does not hold is the empty name, and reads as 0.
  VarNode unknown(32000, TokenRangeNone(), false);
  EXPECT_EQ(Hex(Serialized(unknown).substr(9)), "00 00 00 00 00");
  auto none = ReadOne<VarNode>(TBytes().Header().Raw(Serialized(unknown)));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->nameId, 0);
}

TEST(TreeFormat, TypesAreWrittenFieldByFieldWithTheFlagLast) {
  bpParam param(Name("p"), RefOf(ClassType("Pair", {KindType(kNemraKindInt), KindType(kNemraKindBool, true)})),
                TokenRangeNone());
  EXPECT_EQ(Hex(Serialized(param).substr(9)),
            "0C 02 "                                // class, two arguments
            "05 00 00 00 00 00 00 "                 // int
            "04 00 00 00 00 00 01 "                 // ref bool
            "04 00 00 00 50 61 69 72 01 "           // "Pair", then the reference flag
            "01 00 00 00 70");                      // the parameter's name
  auto back = ReadOne<bpParam>(TBytes().Header().Raw(Serialized(param)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->type.kind, kNemraKindClass);
  EXPECT_EQ(back->type.isRef, 1);
  EXPECT_EQ(back->type.nameId, Name("Pair"));
  ASSERT_EQ(back->type.args.size(), 2u);
  EXPECT_EQ(back->type.args[1].kind, kNemraKindBool);
  EXPECT_EQ(back->type.args[1].isRef, 1);
  EXPECT_EQ(back->type.classDef, nullptr);  // resolution binds it again

  // A type held through a pointer that is null is the void type, and reads
  // back as a void type, never as null.
  VarDefNode untyped;
  untyped.nameId = Name("x");
  EXPECT_EQ(Hex(Serialized(untyped).substr(9)), "00 00 00 00 00 00 00 01 00 00 00 78 64 00 00 00 00");
  auto read = ReadOne<VarDefNode>(TBytes().Header().Raw(Serialized(untyped)));
  ASSERT_TRUE(read && read->declaredType);
  EXPECT_EQ(read->declaredType->kind, kNemraKindVoid);
  EXPECT_TRUE(read->declaredType->args.empty());
}

TEST(TreeFormat, ListsCountTheirElementsAndKeepNullOnes) {
  ArrayConstructor array;
  array.elements.push_back(std::make_unique<IntNode>(1));
  array.elements.push_back(nullptr);
  array.elements.push_back(std::make_unique<IntNode>(3));
  const std::string one = Serialized(IntNode(1)).substr(0);
  const std::string three = Serialized(IntNode(3));
  EXPECT_EQ(Hex(Serialized(array).substr(9)), "03 " + Hex(one) + " 64 " + Hex(three));
  auto back = ReadOne<ArrayConstructor>(TBytes().Header().Raw(Serialized(array)));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->elements.size(), 3u);
  EXPECT_TRUE(back->elements[0]);
  EXPECT_FALSE(back->elements[1]);
  EXPECT_EQ(static_cast<IntNode&>(*back->elements[2]).value, 3);

  EXPECT_EQ(Hex(Serialized(ArrayConstructor()).substr(9)), "00");
  IndexNode access;  // two null children, a flag and an empty type list
  EXPECT_EQ(Hex(Serialized(access).substr(9)), "64 64 00 00 00 00 00 00");
}

TEST(TreeFormat, KindsOutsideTheTableReadAsNoNodeAfterOneByte) {
  for (const int kind : {46, 99, 101, 127, 128, 200, 254, 255}) {
    auto nodes = ReadAll(TBytes().Header().U8(static_cast<uint8_t>(kind)).Frame(24));
    ASSERT_EQ(nodes.size(), 1u) << kind;
    EXPECT_EQ(nodes[0]->kind, TNodeKind::Continue);
    // In a child's place, too: the record goes on after the one byte.
    auto statement = ReadOne<ReturnNode>(TBytes().Header().Frame(21).U8(static_cast<uint8_t>(kind)).U8(1));
    ASSERT_TRUE(statement) << kind;
    EXPECT_FALSE(statement->value);
    EXPECT_EQ(statement->isYield, 1);
  }
  for (int kind = 0; kind < 256; ++kind) {
    auto node = CreateNodeByKind(static_cast<uint8_t>(kind));
    EXPECT_EQ(node != nullptr, kind < kNodeKindCount) << kind;
    if (node) {
      EXPECT_EQ(static_cast<int>(node->kind), kind);
      EXPECT_EQ(node->range, TokenRangeNone());
    }
  }
}

TEST(TreeFormat, AStreamWithoutTheMarkIsVersionZeroFromItsFirstByte) {
  const struct {
    TBytes bytes;
    size_t nodes;
  } cases[] = {
      {TBytes(), 0},
      {TBytes().U8(24), 1},
      {TBytes().U8(24).U8(24).U8(28), 3},
      {TBytes().U8(0xFF), 0},                        // too short for a header: no node, one byte
      {TBytes().U8(0xFF).U8(24).U8(24).U8(24), 3},   // still too short
      {TBytes().U8(24).U8(0xFF).U8(24).U8(24), 3},   // the mark only counts at the start
  };
  for (const auto& c : cases) {
    SetTreeFormatVersion(5);
    std::vector<std::unique_ptr<INode>> nodes;
    EXPECT_TRUE(ReadTreeStream(c.bytes, nodes)) << Hex(c.bytes.Bytes());
    EXPECT_EQ(nodes.size(), c.nodes) << Hex(c.bytes.Bytes());
    EXPECT_EQ(TreeFormatVersion(), 0);
  }
  for (int32_t version = 0; version <= 6; ++version) {
    std::vector<std::unique_ptr<INode>> nodes;
    EXPECT_TRUE(ReadTreeStream(TBytes().Header(version), nodes)) << version;
    EXPECT_EQ(TreeFormatVersion(), version);
  }
}

TEST(TreeFormat, VersionsBeyondTheWriterAndNegativeOnesAreRefused) {
  for (const int32_t version : {7, -1, 100, INT32_MIN, INT32_MAX}) {
    TLogCapture log;
    std::vector<std::unique_ptr<INode>> nodes;
    EXPECT_FALSE(ReadTreeStream(TBytes().Header(version).U8(24), nodes)) << version;
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(log.Contains("syntax-tree stream damaged at byte 1")) << log.Text();
  }
}

TEST(TreeFormat, EverySampleKindWritesReadsAndWritesTheSameBytes) {
  const TTreeSample sample = MakeTreeSample();
  const std::string bytes = WriteAll(sample.Raw());
  auto nodes = ReadAll(bytes);
  ASSERT_EQ(nodes.size(), sample.nodes.size());
  EXPECT_EQ(Hex(Rewritten(bytes)), Hex(bytes));

  // The sample holds every kind, each read back in its own class, with its
  // own range.
  std::set<int> kinds;
  std::set<TokenRange> ranges;
  for (const auto& node : nodes) {
    node->Walk(nullptr, [&](INode*, INode* visited) {
      kinds.insert(static_cast<int>(visited->kind));
      if (visited->range != TokenRangeNone()) {
        EXPECT_TRUE(ranges.insert(visited->range).second);
      }
    });
  }
  for (int kind = 0; kind < kNodeKindCount; ++kind) EXPECT_TRUE(kinds.count(kind)) << kind;
  EXPECT_EQ(nodes[1]->kind, TNodeKind::EnumDef);
  EXPECT_EQ(nodes[2]->kind, TNodeKind::ExtensionDef);
}

TEST(TreeFormat, NodesWriteAndReadThroughTheirKindSlots) {
  InstallTreeFormat();
  IntNode literal(42, TokenRange{1, 2});
  std::string out = "x";
  ASSERT_TRUE(literal.Serialize(out));
  EXPECT_EQ(Hex(out), "78 0B 01 00 00 00 02 00 00 00 2A 00 00 00 00");

  // Deserialize reads the record after the frame, by the current version.
  SetTreeFormatVersion(6);
  IntNode back;
  int32_t position = 10;
  ASSERT_TRUE(back.Deserialize(out, position));
  EXPECT_EQ(position, 15);
  EXPECT_EQ(back.value, 42);
  TLogCapture log;
  position = 12;
  EXPECT_FALSE(back.Deserialize(out, position));
  EXPECT_EQ(position, 12);
  position = 99;
  EXPECT_FALSE(back.Deserialize(out, position));
  EXPECT_TRUE(log.Contains("syntax-tree stream damaged at byte 99"));

  // The format keeps the code generator's other slots.
  TNodeCodegen entry = NodeCodegenOf(TNodeKind::Int);
  entry.emitAddress = [](INode&, CodeGenContext&) {};
  InstallNodeCodegen(TNodeKind::Int, entry);
  InstallTreeFormat();
  EXPECT_NE(NodeCodegenOf(TNodeKind::Int).emitAddress, nullptr);
  entry.emitAddress = nullptr;
  InstallNodeCodegen(TNodeKind::Int, entry);
}

TEST(TreeFormat, TheWriterRefusesListsBeyondACountByte) {
  auto nodes = [](int n) {
    std::vector<std::unique_ptr<INode>> list;
    for (int i = 0; i < n; ++i) list.push_back(std::make_unique<IntNode>(i));
    return list;
  };
  auto block = [&](int n) {
    auto node = std::make_unique<BlockNode>();
    node->statements = nodes(n);
    return std::unique_ptr<INode>(std::move(node));
  };
  auto generic = [](int n) {
    auto cls = ClassDef::ClassDefBlank();
    for (int i = 0; i < n; ++i) cls->typeParameters.push_back(Name("T" + std::to_string(i)));
    return std::unique_ptr<INode>(std::move(cls));
  };
  auto formats = [](int n) {
    auto text = std::make_unique<StringNode>("t");
    text->formats.assign(n, "x");
    return std::unique_ptr<INode>(std::move(text));
  };
  auto typeArguments = [](int n) {
    auto param = std::make_unique<bpParam>();
    param->type = ClassType("Tuple");
    param->type.args.assign(n, KindType(kNemraKindInt));
    return std::unique_ptr<INode>(std::move(param));
  };
  auto cases = [](int n) {
    auto choice = std::make_unique<SwitchNode>();
    choice->caseValues.resize(n);
    return std::unique_ptr<INode>(std::move(choice));
  };
  auto initialisers = [](int n) {
    auto creation = std::make_unique<NewNode>();
    for (int i = 0; i < n; ++i) creation->initialisers.push_back(NewInitialiser{Name("f"), std::make_unique<IntNode>(i)});
    return std::unique_ptr<INode>(std::move(creation));
  };
  auto memberInitialisers = [](int n) {
    auto constructor = FunctionDef::FunctionDefBlank();
    constructor->initialisers.resize(n);
    return std::unique_ptr<INode>(std::move(constructor));
  };
  const std::function<std::unique_ptr<INode>(int)> makers[] = {block,   generic,      formats,           typeArguments,
                                                               cases,   initialisers, memberInitialisers};
  for (const auto& make : makers) {
    // 255 fits and reads back whole.
    const auto fits = make(255);
    const std::string bytes = WriteAll({fits.get()});
    EXPECT_EQ(Rewritten(bytes), bytes) << static_cast<int>(fits->kind);

    // 256 is refused, inside another node too, and nothing is appended.
    auto outer = std::make_unique<BlockNode>();
    outer->statements.push_back(make(256));
    TLogCapture log;
    std::string out = "kept";
    EXPECT_FALSE(WriteTreeStream(std::vector<const INode*>{outer.get()}, out));
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(outer->Serialize(out));
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(log.Count("syntax tree too large to store: 256 elements in one list"), 2) << log.Text();
  }
}

TEST(TreeFormat, TreesAsDeepAsTheReaderAllowsAreWrittenAndNoDeeper) {
  auto deepest = NestedBlocks(kMaxTreeDepth - 1);  // with its continue, kMaxTreeDepth nodes
  const std::string bytes = WriteAll({deepest.get()});
  auto nodes = ReadAll(bytes);
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(Rewritten(bytes), bytes);
  nodes.clear();
  deepest.reset();

  auto tooDeep = NestedBlocks(kMaxTreeDepth);
  TLogCapture log;
  std::string out;
  EXPECT_FALSE(WriteTreeStream(std::vector<const INode*>{tooDeep.get()}, out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(log.Contains("syntax tree too deep to store: more than 4096 levels")) << log.Text();
}
