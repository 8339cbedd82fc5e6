// The records of the syntax-tree format: the exact bytes of the definition,
// statement and expression records; what the writer stores of trees the
// checks have rewritten; what the reader restores and marks; and streams of
// the older versions, built by hand.

#include <gtest/gtest.h>

#include "LogCapture.h"
#include "TreeBytes.h"
#include "nemra/support/TestEngineApi.h"

namespace {

// The record of a node: its bytes after the 9-byte frame, as hex.
std::string RecordHex(const INode& node) { return Hex(Serialized(node).substr(9)); }

std::string NameHex(std::string_view text) { return Hex(TBytes().Str(text).Bytes()); }

std::unique_ptr<BlockNode> BlockOf(std::unique_ptr<INode> statement) {
  auto block = std::make_unique<BlockNode>();
  block->statements.push_back(std::move(statement));
  return block;
}

}  // namespace

// [SECTION] Definition records

TEST(TreeRecords, AnEmptyClassHasItsFixedRecord) {
  ClassDef cls(TokenRangeNone());
  cls.nameId = Name("Empty");
  EXPECT_EQ(RecordHex(cls), NameHex("Empty") +
                                " 00 00 00"          // sealed, struct, interface
                                " 00 00 00 00"       // four empty node lists
                                " 64 64 64 64"       // no constructors, destructor, static ones
                                " 00 00 00 00"       // no base types
                                " 00 00");           // no interface properties, no type parameters

  // A class read from a stream is script code.
  auto back = ReadOne<ClassDef>(TBytes().Header().Raw(Serialized(cls)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->isBuiltin, 0);
  EXPECT_EQ(back->nameId, Name("Empty"));
}

TEST(TreeRecords, AnEnumStoresItsMembersAsTextAndValue) {
  EnumDef colors;
  colors.nameId = Name("E");
  colors.AddValue("A", 0);
  colors.AddValue("B", 5);
  EXPECT_EQ(RecordHex(colors), NameHex("E") + " 02 00 00 00 " + NameHex("A") + " 00 00 00 00 " + NameHex("B") +
                                   " 05 00 00 00");
  auto back = ReadOne<EnumDef>(TBytes().Header().Raw(Serialized(colors)));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->values.size(), 2u);
  EXPECT_EQ(back->values[1].name, "B");
  EXPECT_EQ(back->values[1].value, 5);
  EXPECT_EQ(back->values[1].node.value, 5);  // each member has its value node
  EXPECT_EQ(back->values[1].node.range, TokenRangeNone());

  // The count is signed: none at all for 0 or less, and the next node follows.
  for (const int32_t count : {0, -1, INT32_MIN}) {
    auto nodes = ReadAll(TBytes().Header().Frame(42).Str("E").I32(count).Frame(24));
    ASSERT_EQ(nodes.size(), 2u) << count;
    EXPECT_TRUE(static_cast<EnumDef&>(*nodes[0]).values.empty());
  }
}

TEST(TreeRecords, AFunctionStoresItsSignatureInitialisersAndBody) {
  auto constructor = FunctionDef::FunctionDefBlank();
  constructor->functionKind = kFunctionConstructor;
  constructor->nameId = Name("c");
  constructor->virtualMode = kVirtualAbstract;
  constructor->params.push_back(std::make_unique<bpParam>(Name("p"), KindType(kNemraKindInt), TokenRangeNone()));
  InitialiserEntry entry;
  entry.nameId = Name("f");
  entry.arguments.push_back(std::make_unique<NullNode>());
  constructor->initialisers.push_back(std::move(entry));
  constructor->typeParameters = {Name("T")};
  constructor->body = std::make_unique<BlockNode>();
  EXPECT_EQ(RecordHex(*constructor), "00 00 00 00 " + NameHex("c") +
                                         " 03 00 00 00"                            // abstract
                                         " 00"                                     // not static
                                         " 01 02 " + std::string("FF FF FF FF FF FF FF FF ") +
                                         "05 00 00 00 00 00 00 " + NameHex("p") +  // int p
                                         " 01 " + NameHex("f") + " 01 1C FF FF FF FF FF FF FF FF" +  // f(null)
                                         " 01 " + NameHex("T") +                   // <T>
                                         " 00 00 00 00 00 00 00"                   // returns void
                                         " 16 FF FF FF FF FF FF FF FF 00");        // {}
  auto back = ReadOne<FunctionDef>(TBytes().Header().Raw(Serialized(*constructor)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->virtualMode, kVirtualAbstract);
  ASSERT_EQ(back->initialisers.size(), 1u);
  EXPECT_EQ(back->initialisers[0].nameId, Name("f"));
  EXPECT_EQ(back->initialisers[0].arguments.size(), 1u);
  EXPECT_TRUE(back->body);

  // Before version 5 the virtuality is two flags, "virtual" then "override".
  const struct {
    uint8_t isVirtual, isOverride, expected;
  } flags[] = {{0, 0, kVirtualNone}, {1, 0, kVirtualVirtual}, {0, 1, kVirtualOverride}, {1, 1, kVirtualVirtual}};
  for (const auto& f : flags) {
    auto old = ReadOne<FunctionDef>(TBytes()
                                        .Header(4)
                                        .U8(4)
                                        .I32(kFunctionPlain)
                                        .Str("g")
                                        .U8(f.isVirtual)
                                        .U8(f.isOverride)
                                        .U8(1)  // static
                                        .U8(0)
                                        .U8(0)
                                        .U8(0)
                                        .VoidType()
                                        .Null());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->virtualMode, f.expected) << int(f.isVirtual) << int(f.isOverride);
    EXPECT_EQ(old->isStatic, 1);
    EXPECT_FALSE(old->body);
  }
}

TEST(TreeRecords, PropertiesVariablesAndInterfaceMembersRoundTrip) {
  IFieldDef property;
  property.nameId = Name("P");
  property.type = KindType(kNemraKindString);
  property.hasSetter = 0;
  EXPECT_EQ(RecordHex(property), NameHex("P") + " 0B 00 00 00 00 00 00 01");  // read-only
  auto back = ReadOne<IFieldDef>(TBytes().Header().Raw(Serialized(property)));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->hasSetter, 0);
  property.hasSetter = 1;
  EXPECT_EQ(RecordHex(property).substr(RecordHex(property).size() - 2), "00");

  VariableDef variable;
  variable.nameId = Name("v");
  variable.mode = kVariableWeak;
  variable.isOutlet = 1;
  EXPECT_EQ(RecordHex(variable), "00 00 00 00 00 00 00 " + NameHex("v") + " 64 00 02 00 00 00 01");
  auto read = ReadOne<VariableDef>(TBytes().Header().Raw(Serialized(variable)));
  ASSERT_TRUE(read && read->type);  // a variable without type reads as void
  EXPECT_EQ(read->type->kind, kNemraKindVoid);
  EXPECT_EQ(read->mode, kVariableWeak);

  bpCapture capture(Name("c"), true, kVariableUnowned, TokenRangeNone());
  EXPECT_EQ(RecordHex(capture), NameHex("c") + " 01 01 00 00 00");
}

TEST(TreeRecords, AnAutomaticPropertyIsStoredWithoutItsBackingVariable) {
  auto cls = ClassDef::ClassDefBlank();
  cls->nameId = Name("Holder");
  auto property = std::make_unique<FieldDef>();
  property->nameId = Name("Size");
  property->type = KindType(kNemraKindInt);
  property->isAuto = 1;
  cls->properties.push_back(std::move(property));
  auto backing = std::make_unique<VariableDef>(Name("_backing_Size_1f"), std::make_unique<TypeDesc>(kNemraKindInt), 0);
  backing->isBacking = 1;
  cls->variables.push_back(std::move(backing));
  auto kept = std::make_unique<VariableDef>(Name("kept"), std::make_unique<TypeDesc>(kNemraKindInt), 0);
  cls->variables.push_back(std::move(kept));

  EXPECT_EQ(Serialized(*cls->variables[0]), "");  // not even a frame
  auto back = ReadOne<ClassDef>(WriteAll({cls.get()}));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->variables.size(), 1u);
  EXPECT_EQ(back->variables[0]->nameId, Name("kept"));
  ASSERT_EQ(back->properties.size(), 1u);
  EXPECT_EQ(back->properties[0]->isAuto, 1);
}

TEST(TreeRecords, ALoweredCoroutineIsStoredWithItsBodyAsWritten) {
  auto function = FunctionDef::FunctionDefBlank();
  function->nameId = Name("Walk");
  function->preLoweringBody = BlockOf(std::make_unique<IntNode>(1));
  function->body = BlockOf(std::make_unique<IntNode>(2));  // the state machine's
  auto back = ReadOne<FunctionDef>(WriteAll({function.get()}));
  ASSERT_TRUE(back && back->body);
  ASSERT_EQ(back->body->statements.size(), 1u);
  EXPECT_EQ(static_cast<IntNode&>(*back->body->statements[0]).value, 1);
  EXPECT_FALSE(back->preLoweringBody);
}

TEST(TreeRecords, ALiteralLoweredIntoItsClosureClassIsStoredWithItsOwnBody) {
  // The closure form: the class's last function returns a call of the plain
  // inner literal, whose body is the literal's own.
  auto inner = std::make_unique<FunctionNode>();
  inner->isPlain = 1;
  inner->body = BlockOf(std::make_unique<IntNode>(7));
  auto call = std::make_unique<FunctionCallNode>();
  call->callee = std::move(inner);
  auto closureClass = ClassDef::ClassDefBlank();
  closureClass->nameId = Name("ScopeNode1a");
  closureClass->functions.push_back(FunctionDef::FunctionDefBlank());
  closureClass->functions.push_back(FunctionDef::FunctionDefBlank());
  closureClass->functions.back()->body = BlockOf(std::make_unique<ReturnNode>(std::move(call), false, TokenRangeNone()));

  FunctionNode literal;
  literal.closureClass = closureClass.get();
  literal.body = BlockOf(std::make_unique<NullNode>());  // what the lowering left
  auto back = ReadOne<FunctionNode>(WriteAll({&literal}));
  ASSERT_TRUE(back);
  auto* body = dynamic_cast<BlockNode*>(back->body.get());
  ASSERT_TRUE(body);
  ASSERT_EQ(body->statements.size(), 1u);
  EXPECT_EQ(static_cast<IntNode&>(*body->statements[0]).value, 7);
  EXPECT_EQ(back->closureClass, nullptr);

  literal.closureClass = nullptr;  // not lowered: its own body
  auto plain = ReadOne<FunctionNode>(WriteAll({&literal}));
  ASSERT_TRUE(plain);
  EXPECT_EQ(static_cast<BlockNode&>(*plain->body).statements[0]->kind, TNodeKind::Null);
}

TEST(TreeRecords, AnExtensionFramesItsOwnRange) {
  ExtensionDef extension;
  extension.sourceRange = TokenRange{10, 20};
  extension.extendedType = "string";
  extension.typeParameters = {"T"};
  const std::string bytes = WriteAll({&extension});
  EXPECT_EQ(Hex(bytes.substr(5, 9)), "28 0A 00 00 00 14 00 00 00");
  auto back = ReadOne<ExtensionDef>(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->range, (TokenRange{10, 20}));
  EXPECT_EQ(back->sourceRange, TokenRangeNone());
  EXPECT_EQ(back->extendedType, "string");
  EXPECT_EQ(back->typeParameters, std::vector<std::string>{"T"});
  EXPECT_EQ(Rewritten(bytes), bytes);  // read back, it still frames that range
}

TEST(TreeRecords, FieldsHeldAsTheirOwnClassRefuseOtherNodes) {
  const struct {
    const char* what;
    TBytes bytes;
    int damagedAt;
  } cases[] = {
      // A class whose function list holds a name.
      {"class function", TBytes().Header().Frame(8).Str("C").U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(1).Frame(15).Str("x").U8(0), 26},
      // A for loop whose body is not a block.
      {"for body", TBytes().Header().Frame(30).U8(0).Null().Null().Frame(28), 17},
      // An overload set holding a block.
      {"overload", TBytes().Header().Frame(3).U8(1).Frame(22).U8(0), 15},
      // A function literal with a capture in its parameter list.
      {"literal parameter", TBytes().Header().Frame(17).Null().U8(1).Frame(1).Str("").U8(0).I32(0), 16},
  };
  for (const auto& c : cases) {
    TLogCapture log;
    std::vector<std::unique_ptr<INode>> nodes;
    EXPECT_FALSE(ReadTreeStream(c.bytes, nodes)) << c.what;
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(log.Contains("syntax-tree stream damaged at byte " + std::to_string(c.damagedAt))) << c.what << ": "
                                                                                                   << log.Text();
  }
}

// [SECTION] Statement and expression records

TEST(TreeRecords, OperandsComeInTheirStoredOrder) {
  RangeNode range;
  range.rangeOperator = kRangeExclusiveUp;
  range.lower = std::make_unique<IntNode>(1);  // start ..< end
  range.upper = std::make_unique<IntNode>(2);
  EXPECT_EQ(RecordHex(range), "01 00 00 00 " + Hex(Serialized(IntNode(2))) + " " + Hex(Serialized(IntNode(1))));
  auto readRange = ReadOne<RangeNode>(TBytes().Header().Raw(Serialized(range)));
  ASSERT_TRUE(readRange);
  EXPECT_EQ(static_cast<IntNode&>(*readRange->lower).value, 1);

  AssignNode assign(std::make_unique<VarNode>(Name("t"), TokenRangeNone(), false), std::make_unique<IntNode>(4),
                    TokenRangeNone());
  EXPECT_EQ(RecordHex(assign),
            Hex(Serialized(IntNode(4))) + " " + Hex(Serialized(VarNode(Name("t"), TokenRangeNone(), false))));

  SwitchNode choice;
  choice.caseValues.resize(2);
  choice.caseValues[1].push_back(std::make_unique<IntNode>(1));
  choice.caseBodies.push_back(std::make_unique<BlockNode>());
  EXPECT_EQ(RecordHex(choice),
            "64 02 00 01 " + Hex(Serialized(IntNode(1))) + " 01 " + Hex(Serialized(BlockNode())) + " 64");
  auto readSwitch = ReadOne<SwitchNode>(TBytes().Header().Raw(Serialized(choice)));
  ASSERT_TRUE(readSwitch);
  ASSERT_EQ(readSwitch->caseValues.size(), 2u);
  EXPECT_TRUE(readSwitch->caseValues[0].empty());
  EXPECT_EQ(readSwitch->caseValues[1].size(), 1u);
}

TEST(TreeRecords, MarksOfTheChecksComeBack) {
  IntNode floatUse(2);
  floatUse.asFloat = 1;
  EXPECT_EQ(RecordHex(floatUse), "02 00 00 00 01");
  auto readInt = ReadOne<IntNode>(TBytes().Header().Raw(Serialized(floatUse)));
  ASSERT_TRUE(readInt);
  EXPECT_EQ(readInt->asFloat, 1);

  // A name after "ref" comes back marked and wanting a reference.
  VarNode name(Name("r"), TokenRangeNone(), false);
  name.refInSource = 1;
  auto readName = ReadOne<VarNode>(TBytes().Header().Raw(Serialized(name)));
  ASSERT_TRUE(readName);
  EXPECT_EQ(readName->refInSource, 1);
  EXPECT_EQ(readName->wantsReference, 1);

  IndexNode access;
  access.refInSource = 1;
  auto readAccess = ReadOne<IndexNode>(TBytes().Header().Raw(Serialized(access)));
  ASSERT_TRUE(readAccess);
  EXPECT_EQ(readAccess->refInSource, 1);
  EXPECT_EQ(readAccess->wantsReference, 1);
  // Version 2 has no reference byte: both stay 0, and the next node follows.
  auto old = ReadAll(TBytes().Header(2).U8(0).Null().Null().U8(1).I32(0).U8(24));
  ASSERT_EQ(old.size(), 2u);
  auto& oldAccess = static_cast<IndexNode&>(*old[0]);
  EXPECT_EQ(oldAccess.isMemberAccess, 1);
  EXPECT_EQ(oldAccess.refInSource, 0);
  EXPECT_EQ(oldAccess.wantsReference, 0);

  // Every call read is marked as holding any leading argument the checks
  // put in, so checking it again does not put in a second.
  FunctionCallNode call;
  call.callee = std::make_unique<VarNode>(Name("Delay"), TokenRangeNone(), false);
  call.arguments.push_back(std::make_unique<NullNode>());
  call.arguments.push_back(std::make_unique<IntNode>(1));
  call.hasStatePlaceholder = 1;
  auto readCall = ReadOne<FunctionCallNode>(TBytes().Header().Raw(Serialized(call)));
  ASSERT_TRUE(readCall);
  EXPECT_EQ(readCall->hasStatePlaceholder, 1);
  ASSERT_EQ(readCall->arguments.size(), 2u);
  EXPECT_EQ(readCall->arguments[0]->kind, TNodeKind::Null);
  call.hasStatePlaceholder = 0;
  auto unmarked = ReadOne<FunctionCallNode>(TBytes().Header().Raw(Serialized(call)));
  ASSERT_TRUE(unmarked);
  EXPECT_EQ(unmarked->hasStatePlaceholder, 1);

  // Type tests without a type come back with the void type.
  IsNode test;
  test.initialiser = std::make_unique<NullNode>();
  auto readTest = ReadOne<IsNode>(TBytes().Header().Raw(Serialized(test)));
  ASSERT_TRUE(readTest && readTest->declaredType);
  EXPECT_EQ(readTest->declaredType->kind, kNemraKindVoid);
  AsNode cast;
  auto readCast = ReadOne<AsNode>(TBytes().Header().Raw(Serialized(cast)));
  ASSERT_TRUE(readCast && readCast->declaredType);
}

TEST(TreeRecords, WrappedStringPartsAreStoredAsWritten) {
  // "a${n}" after the check: the int part wrapped into n.ToString().
  auto wrapped = std::make_unique<FunctionCallNode>();
  wrapped->callee = std::make_unique<IndexNode>(std::make_unique<VarNode>(Name("n"), TokenRangeNone(), false),
                                                std::make_unique<StringVarNode>(kNameToString), TokenRangeNone(), true);
  StringNode text("a");
  text.parts.push_back(std::move(wrapped));
  text.parts.push_back(std::make_unique<StringNode>("b"));  // a string part stays
  text.formats = {"x2", ""};
  text.partsWrapped = 1;
  text.wrappedParts = {1u};
  auto back = ReadOne<StringNode>(WriteAll({&text}));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->parts.size(), 2u);
  ASSERT_EQ(back->parts[0]->kind, TNodeKind::Var);
  EXPECT_EQ(static_cast<VarNode&>(*back->parts[0]).nameId, Name("n"));
  EXPECT_EQ(back->parts[1]->kind, TNodeKind::String);
  EXPECT_EQ(back->formats, (std::vector<std::string>{"x2", ""}));
  EXPECT_EQ(back->partsWrapped, 0);

  // Before the check marks the string, its parts are written as they are.
  text.partsWrapped = 0;
  auto unchecked = ReadOne<StringNode>(WriteAll({&text}));
  ASSERT_TRUE(unchecked);
  EXPECT_EQ(unchecked->parts[0]->kind, TNodeKind::FunctionCall);
}

TEST(TreeRecords, InitialisersTurnedIntoAssignmentsAreStoredAsTheirValues) {
  auto assigned = [](const char* member, int value) {
    return std::make_unique<AssignNode>(std::make_unique<VarNode>(Name(member), TokenRangeNone(), false),
                                        std::make_unique<IntNode>(value), TokenRangeNone());
  };
  NewNode creation;
  creation.type = ClassType("Point");
  creation.initialisers.push_back(NewInitialiser{Name("x"), assigned("x", 1)});
  creation.initialisers.push_back(NewInitialiser{Name("y"), assigned("y", 2)});
  auto back = ReadOne<NewNode>(WriteAll({&creation}));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->initialisers.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(back->initialisers[i].value->kind, TNodeKind::Int) << i;
    EXPECT_EQ(static_cast<IntNode&>(*back->initialisers[i].value).value, i + 1);
  }
  EXPECT_EQ(back->initialisers[1].nameId, Name("y"));

  // Not rewritten (the first is no assignment): the values as they are.
  creation.initialisers[0].value = std::make_unique<IntNode>(9);
  auto asIs = ReadOne<NewNode>(WriteAll({&creation}));
  ASSERT_TRUE(asIs);
  EXPECT_EQ(asIs->initialisers[1].value->kind, TNodeKind::Assign);
}

// [SECTION] Older versions

TEST(TreeRecords, AVersionZeroStreamReadsWithoutRangesAndLaterFields) {
  // void main() { "w"; new class { } ; } in the base format.
  const TBytes stream = TBytes()
                            .U8(4)                  // FunctionDef, no range
                            .I32(kFunctionPlain)
                            .Str("main")
                            .U8(1)                  // virtual
                            .U8(0)                  // override
                            .U8(0)                  // static
                            .U8(0)                  // parameters
                            .U8(0)                  // initialisers
                            .U8(0)                  // type parameters
                            .VoidType()
                            .U8(22)                 // body
                            .U8(3)
                            .U8(9)                  // "w": no wide byte
                            .Str("w")
                            .U8(0)
                            .U8(0)
                            .U8(37)                 // new class { }: no argument list
                            .U8(8)
                            .Str("Anon")
                            .U8(0)                  // interface only: no sealed, no struct
                            .U8(0).U8(0).U8(0).U8(0)
                            .Null().Null().Null().Null()
                            .U8(1).Str("Base")      // base names
                            .U8(0)
                            .U8(23);                // break: no record
  auto function = ReadOne<FunctionDef>(stream);
  ASSERT_TRUE(function && function->body);
  EXPECT_EQ(function->range, TokenRangeNone());
  EXPECT_EQ(function->virtualMode, kVirtualVirtual);
  ASSERT_EQ(function->body->statements.size(), 3u);
  auto& text = static_cast<StringNode&>(*function->body->statements[0]);
  EXPECT_EQ(text.text, "w");
  EXPECT_EQ(text.isWide, 0);
  auto& creation = static_cast<NewClassNode&>(*function->body->statements[1]);
  ASSERT_TRUE(creation.classDef);
  EXPECT_TRUE(creation.arguments.empty());
  EXPECT_EQ(creation.classDef->nameId, Name("Anon"));
  ASSERT_EQ(creation.classDef->bases.size(), 1u);
  EXPECT_EQ(creation.classDef->bases[0].kind, kNemraKindClass);
  EXPECT_EQ(creation.classDef->bases[0].nameId, Name("Base"));
  EXPECT_EQ(function->body->statements[2]->kind, TNodeKind::Break);
  // Written again, it is a version-6 stream with every field.
  const std::string rewritten = Rewritten(stream);
  EXPECT_EQ(Hex(rewritten.substr(0, 5)), "FF 06 00 00 00");
  EXPECT_EQ(Rewritten(rewritten), rewritten);
}

TEST(TreeRecords, VersionThreeAndFourStreamsReadTheirOwnFields) {
  // Version 3: a struct class (struct flag, no sealed flag) with two base
  // names, a return without yield flag and an index with its ref byte.
  for (const int32_t version : {3, 4}) {
    TBytes bytes;
    bytes.Header(version).U8(8).Str("S");
    if (version >= 4) bytes.U8(1);  // sealed
    bytes.U8(1).U8(0);              // struct, not an interface
    bytes.U8(0).U8(0).U8(0).U8(1);  // one method
    bytes.U8(4).I32(kFunctionPlain).Str("m").U8(0).U8(1).U8(0).U8(0).U8(0).U8(0).VoidType();
    bytes.U8(22).U8(2);              // body of two statements
    bytes.U8(21).Null();             // return
    if (version >= 4) bytes.U8(1);   // yield return
    bytes.U8(0).Null().Null().U8(0).I32(0).U8(1);  // ref a[b]
    bytes.Null().Null().Null().Null();
    bytes.U8(2).Str("Base").Str("IFace");  // base names
    bytes.U8(0);

    auto cls = ReadOne<ClassDef>(bytes);
    ASSERT_TRUE(cls) << version;
    EXPECT_EQ(cls->isStruct, 1);
    EXPECT_EQ(cls->isSealed, version >= 4 ? 1 : 0);
    ASSERT_EQ(cls->bases.size(), 2u);
    EXPECT_EQ(cls->bases[0].nameId, Name("Base"));
    EXPECT_EQ(cls->bases[1].nameId, Name("IFace"));
    EXPECT_EQ(cls->bases[1].kind, kNemraKindClass);
    EXPECT_EQ(cls->bases[1].isRef, 0);
    EXPECT_TRUE(cls->interfaceProperties.empty());
    ASSERT_EQ(cls->functions.size(), 1u);
    EXPECT_EQ(cls->functions[0]->virtualMode, kVirtualOverride);
    auto& body = *cls->functions[0]->body;
    ASSERT_EQ(body.statements.size(), 2u);
    EXPECT_EQ(static_cast<ReturnNode&>(*body.statements[0]).isYield, version >= 4 ? 1 : 0);
    EXPECT_EQ(static_cast<IndexNode&>(*body.statements[1]).refInSource, 1);
    EXPECT_EQ(static_cast<IndexNode&>(*body.statements[1]).wantsReference, 1);
  }

  // Version 4 brings the constructor arguments of "new class"; version 5
  // the extension's type parameters.
  auto creation = ReadOne<NewClassNode>(TBytes().Header(4).U8(37).Null().U8(1).U8(11).I32(5).U8(0));
  ASSERT_TRUE(creation);
  ASSERT_EQ(creation->arguments.size(), 1u);
  auto extension = ReadOne<ExtensionDef>(TBytes().Header(4).U8(40).Str("int").U8(0));
  ASSERT_TRUE(extension);
  EXPECT_EQ(extension->extendedType, "int");
  EXPECT_TRUE(extension->typeParameters.empty());
}
