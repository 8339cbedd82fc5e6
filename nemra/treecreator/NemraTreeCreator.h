// The tree creator: one walk over a parse tree of the generated Nemra parser
// (NemraParser.g4) that builds the syntax tree of nemra/ast, one visit per
// rule context and labelled alternative. It builds nodes from the written
// form only (no lookup, no resolution, no checks) and reports nothing; the
// compile paths run it on clean parses, the editor's colouring and the block
// pin builder on whatever tree error recovery left, so every visit takes a
// missing child, label or token as absent (a null node, name 0, an empty
// list).
//
//   NemraTreeCreator.cpp     results, the compile unit, the shared builders
//   DeclarationVisits.cpp    types, enums, classes, functions, members
//   StatementVisits.cpp      blocks, statements, loops, switch
//   ExpressionVisits.cpp     operators, type tests, literals of keywords,
//                            function literals, object creation
//   CallVisits.cpp           names, default(T), calls, member access and
//                            indexing
//   LiteralVisits.cpp        numbers, characters, regular expressions,
//                            strings (verbatim too), maps, arrays, captures
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "antlr4-runtime.h"
#include "base/HashMap.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/TTokenStream.h"
#include "nemra/parser/NemraParser.h"
#include "nemra/parser/NemraParserVisitor.h"

// [SECTION] What a parse gives

// The definitions of one script, or the block of a block fragment.
struct CompileResult {
  std::vector<std::unique_ptr<ClassDef>> classes;  // the interfaces, then the classes, then the structs
  std::vector<std::unique_ptr<EnumDef>> enums;
  std::vector<std::unique_ptr<ExtensionDef>> extensions;
  std::unique_ptr<BlockNode> block;    // of a block fragment; null for a compile unit
  std::unique_ptr<TTokenList> tokens;  // left null here; the front end hands its list over with the trees
};

// The type written at a token: every named type a type visit builds, under
// the token index of its name (a later type at the same index replaces the
// earlier one), without its ref flag. The script editor clears it before a
// parse and reads it afterwards; the compiler never reads it.
using TTypeAtTokenMap = TBucketHashMap<int32_t, TypeDesc>;
TTypeAtTokenMap& TypeAtTokenMap();

// [SECTION] Visit results
// A visit hands back one of these values in its antlrcpp::Any:
//   std::unique_ptr<INode>   every node and definition (ClassDef, FunctionDef,
//                            bpParam, ...), owned by the result
//   TNodeList                node lists: expression and argument lists, the
//                            VarDefNodes of a variable statement, parameters,
//                            captures, member variables
//   TypeDesc, TTypeList      types and type lists
//   CompileResult            a compile unit or block fragment
//   int 0                    rules whose parents read their contexts themselves
// or nothing (the empty result). Results are moved, never copied: the
// runtime's Any drops a value it cannot copy without throwing, and every
// value here is such a value, so a node a dropped result holds is freed.
// Readers take a result apart; a result of another type reads as empty
// (null, kind 0, an empty list) and its nodes are freed.
using TNodeList = std::vector<std::unique_ptr<INode>>;
using TTypeList = std::vector<TypeDesc>;

template <class T>
antlrcpp::Any NodeResult(std::unique_ptr<T> node) {
  return antlrcpp::Any(std::unique_ptr<INode>(std::move(node)));
}
std::unique_ptr<INode> AnyAsNode(antlrcpp::Any&& result);
// The node when it is a T; null otherwise.
template <class T>
std::unique_ptr<T> NodeAs(std::unique_ptr<INode> node) {
  if (T* typed = dynamic_cast<T*>(node.get())) {
    (void)node.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}
template <class T>
std::unique_ptr<T> AnyAsNodeOf(antlrcpp::Any&& result) {
  return NodeAs<T>(AnyAsNode(std::move(result)));
}
TypeDesc AnyAsType(antlrcpp::Any&& result);
TTypeList AnyAsTypes(antlrcpp::Any&& result);
TNodeList AnyAsNodes(antlrcpp::Any&& result);
// The nodes of a list that are T, in order; the others are dropped.
template <class T>
std::vector<std::unique_ptr<T>> AnyAsNodesOf(antlrcpp::Any&& result) {
  std::vector<std::unique_ptr<T>> typed;
  for (std::unique_ptr<INode>& node : AnyAsNodes(std::move(result))) {
    if (auto one = NodeAs<T>(std::move(node))) typed.push_back(std::move(one));
  }
  return typed;
}
CompileResult AnyAsCompileResult(antlrcpp::Any&& result);

// [SECTION] Helpers of the visits

// The interned name of a token (0 for none).
int16_t NameOf(const antlr4::Token* token);
int16_t NameOf(antlr4::tree::TerminalNode* terminal);
// A token's text ("" for none).
std::string TextOf(const antlr4::Token* token);
std::string TextOf(antlr4::tree::TerminalNode* terminal);
// The type of the first child of a rule context that is a terminal ("" and
// 0 when it has none): the operator of an operator context.
size_t FirstTokenType(const antlr4::ParserRuleContext* context);

// The member access that names a method on an object (the operators and
// compound assignments are such calls): an IndexNode at range whose member
// is a StringVarNode of the method name without a position.
std::unique_ptr<IndexNode> MakeMethodAccess(std::unique_ptr<INode> object, const char* method, TokenRange range);
// The call of that method with the arguments (taken over), at callRange.
std::unique_ptr<FunctionCallNode> MakeMethodCall(std::unique_ptr<INode> object, const char* method,
                                                 TNodeList arguments, TokenRange accessRange,
                                                 TokenRange callRange);

// The hidden first parameter "this" of an instance method, accessor or
// interface function: a parameter of the owner's type before the written ones.
template <class Function>
void InsertThis(Function& function, const TypeDesc& self) {
  function.params.insert(function.params.begin(), std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
}
// Appends a function to a member list, an instance function with its "this".
template <class List>
void AppendMember(List& functions, std::unique_ptr<FunctionDef> function, const TypeDesc& self) {
  if (!function) return;
  if (!function->isStatic) InsertThis(*function, self);
  functions.push_back(std::move(function));
}

// [SECTION] The creator

// Lives on its caller's stack for one accept call and holds no state: all
// of a visit's state is in the results it returns; it writes only the name
// table and TypeAtTokenMap (one thread at a time).
class NemraTreeCreator : public NemraParserVisitor {
 public:
  // A context whose class has no visit of its own (the bare statement,
  // expression and call contexts error recovery leaves): its children are
  // visited and their results dropped.
  antlrcpp::Any visitChildren(antlr4::tree::ParseTree* node) override;

  // [SECTION] Compile unit and block fragment
  antlrcpp::Any visitCompileUnit(NemraParser::CompileUnitContext* context) override;
  antlrcpp::Any visitBlockEof(NemraParser::BlockEofContext* context) override;
  // [SECTION] Types, signatures and enums
  antlrcpp::Any visitTypeList(NemraParser::TypeListContext* context) override;
  antlrcpp::Any visitTypes(NemraParser::TypesContext* context) override;
  antlrcpp::Any visitTypeEof(NemraParser::TypeEofContext* context) override;
  antlrcpp::Any visitType(NemraParser::TypeContext* context) override;
  antlrcpp::Any visitTplname(NemraParser::TplnameContext* context) override;
  antlrcpp::Any visitTplnamelist(NemraParser::TplnamelistContext* context) override;
  antlrcpp::Any visitNamelist(NemraParser::NamelistContext* context) override;
  antlrcpp::Any visitTypelist(NemraParser::TypelistContext* context) override;
  antlrcpp::Any visitArrs(NemraParser::ArrsContext* context) override;
  antlrcpp::Any visitEnumDef(NemraParser::EnumDefContext* context) override;
  antlrcpp::Any visitEnumlist(NemraParser::EnumlistContext* context) override;
  antlrcpp::Any visitEnumValue(NemraParser::EnumValueContext* context) override;
  // [SECTION] Classes, structs, interfaces and extensions
  antlrcpp::Any visitStructDef(NemraParser::StructDefContext* context) override;
  antlrcpp::Any visitClassDef(NemraParser::ClassDefContext* context) override;
  antlrcpp::Any visitInterfaceDef(NemraParser::InterfaceDefContext* context) override;
  antlrcpp::Any visitExtensionDef(NemraParser::ExtensionDefContext* context) override;
  antlrcpp::Any visitIfunction(NemraParser::IfunctionContext* context) override;
  antlrcpp::Any visitIclassfield(NemraParser::IclassfieldContext* context) override;
  // [SECTION] Functions, constructors and parameters
  antlrcpp::Any visitFunction(NemraParser::FunctionContext* context) override;
  antlrcpp::Any visitTplfunction(NemraParser::TplfunctionContext* context) override;
  antlrcpp::Any visitConstructor(NemraParser::ConstructorContext* context) override;
  antlrcpp::Any visitSubconstructor(NemraParser::SubconstructorContext* context) override;
  antlrcpp::Any visitParamlist(NemraParser::ParamlistContext* context) override;
  antlrcpp::Any visitParam(NemraParser::ParamContext* context) override;
  // [SECTION] Member variables and properties
  antlrcpp::Any visitVariable(NemraParser::VariableContext* context) override;
  antlrcpp::Any visitVariableinner_var(NemraParser::Variableinner_varContext* context) override;
  antlrcpp::Any visitVariableinner_type(NemraParser::Variableinner_typeContext* context) override;
  antlrcpp::Any visitClassfield(NemraParser::ClassfieldContext* context) override;
  antlrcpp::Any visitSetvariable(NemraParser::SetvariableContext* context) override;
  // [SECTION] Blocks and simple statements
  antlrcpp::Any visitBlock(NemraParser::BlockContext* context) override;
  antlrcpp::Any visitReturn(NemraParser::ReturnContext* context) override;
  antlrcpp::Any visitVardef(NemraParser::VardefContext* context) override;
  antlrcpp::Any visitOuterfunctioncall(NemraParser::OuterfunctioncallContext* context) override;
  antlrcpp::Any visitBreak(NemraParser::BreakContext* context) override;
  antlrcpp::Any visitContinue(NemraParser::ContinueContext* context) override;
  antlrcpp::Any visitAssign(NemraParser::AssignContext* context) override;
  antlrcpp::Any visitPostOp(NemraParser::PostOpContext* context) override;
  antlrcpp::Any visitExplist(NemraParser::ExplistContext* context) override;
  antlrcpp::Any visitElseif(NemraParser::ElseifContext* context) override;
  antlrcpp::Any visitT_case(NemraParser::T_caseContext* context) override;
  antlrcpp::Any visitDefault_case(NemraParser::Default_caseContext* context) override;
  antlrcpp::Any visitT_case_values(NemraParser::T_case_valuesContext* context) override;
  antlrcpp::Any visitAssigntoken(NemraParser::AssigntokenContext* context) override;
  // [SECTION] Loops and conditionals
  antlrcpp::Any visitWhile(NemraParser::WhileContext* context) override;
  antlrcpp::Any visitDowhile(NemraParser::DowhileContext* context) override;
  antlrcpp::Any visitIf(NemraParser::IfContext* context) override;
  antlrcpp::Any visitForeach(NemraParser::ForeachContext* context) override;
  antlrcpp::Any visitFor(NemraParser::ForContext* context) override;
  // [SECTION] Switch statements and case values
  antlrcpp::Any visitSwitch(NemraParser::SwitchContext* context) override;
  antlrcpp::Any visitT_case_value(NemraParser::T_case_valueContext* context) override;
  // [SECTION] Operator expressions
  antlrcpp::Any visitEMulDiv(NemraParser::EMulDivContext* context) override;
  antlrcpp::Any visitEAddSub(NemraParser::EAddSubContext* context) override;
  antlrcpp::Any visitEBitShift(NemraParser::EBitShiftContext* context) override;
  antlrcpp::Any visitEComp(NemraParser::ECompContext* context) override;
  antlrcpp::Any visitEBitAnd(NemraParser::EBitAndContext* context) override;
  antlrcpp::Any visitEBitXor(NemraParser::EBitXorContext* context) override;
  antlrcpp::Any visitEBitOr(NemraParser::EBitOrContext* context) override;
  antlrcpp::Any visitEAnd(NemraParser::EAndContext* context) override;
  antlrcpp::Any visitEOr(NemraParser::EOrContext* context) override;
  antlrcpp::Any visitEOptional(NemraParser::EOptionalContext* context) override;
  antlrcpp::Any visitETernary(NemraParser::ETernaryContext* context) override;
  antlrcpp::Any visitERange(NemraParser::ERangeContext* context) override;
  antlrcpp::Any visitEUnary(NemraParser::EUnaryContext* context) override;
  antlrcpp::Any visitEUnaryPost(NemraParser::EUnaryPostContext* context) override;
  // [SECTION] Type tests, references and keyword literals
  antlrcpp::Any visitEIs(NemraParser::EIsContext* context) override;
  antlrcpp::Any visitEAs(NemraParser::EAsContext* context) override;
  antlrcpp::Any visitERefFuncCall(NemraParser::ERefFuncCallContext* context) override;
  antlrcpp::Any visitETrue(NemraParser::ETrueContext* context) override;
  antlrcpp::Any visitEFalse(NemraParser::EFalseContext* context) override;
  antlrcpp::Any visitENull(NemraParser::ENullContext* context) override;
  antlrcpp::Any visitEFuncCall(NemraParser::EFuncCallContext* context) override;
  antlrcpp::Any visitEInt(NemraParser::EIntContext* context) override;
  antlrcpp::Any visitEDouble(NemraParser::EDoubleContext* context) override;
  // [SECTION] Function literals, object creation and verbatim strings
  antlrcpp::Any visitEFuncDef(NemraParser::EFuncDefContext* context) override;
  antlrcpp::Any visitENew(NemraParser::ENewContext* context) override;
  antlrcpp::Any visitEInterpolatedVString(NemraParser::EInterpolatedVStringContext* context) override;
  // [SECTION] Calls, member access and indexing
  antlrcpp::Any visitFvar(NemraParser::FvarContext* context) override;
  antlrcpp::Any visitFdefault(NemraParser::FdefaultContext* context) override;
  antlrcpp::Any visitFexp(NemraParser::FexpContext* context) override;
  antlrcpp::Any visitETable(NemraParser::ETableContext* context) override;
  antlrcpp::Any visitEArray(NemraParser::EArrayContext* context) override;
  antlrcpp::Any visitEOptChain(NemraParser::EOptChainContext* context) override;
  antlrcpp::Any visitFcall(NemraParser::FcallContext* context) override;
  antlrcpp::Any visitIndexNameOrVar(NemraParser::IndexNameOrVarContext* context) override;
  antlrcpp::Any visitIndexExp(NemraParser::IndexExpContext* context) override;
  antlrcpp::Any visitFunctiondef(NemraParser::FunctiondefContext* context) override;
  antlrcpp::Any visitCapture(NemraParser::CaptureContext* context) override;
  antlrcpp::Any visitEntrylist(NemraParser::EntrylistContext* context) override;
  antlrcpp::Any visitEntry(NemraParser::EntryContext* context) override;
  antlrcpp::Any visitFieldlist(NemraParser::FieldlistContext* context) override;
  antlrcpp::Any visitField(NemraParser::FieldContext* context) override;
  antlrcpp::Any visitOperatorComparison(NemraParser::OperatorComparisonContext* context) override;
  antlrcpp::Any visitOperatorAddSub(NemraParser::OperatorAddSubContext* context) override;
  antlrcpp::Any visitOperatorMulDivMod(NemraParser::OperatorMulDivModContext* context) override;
  antlrcpp::Any visitOperatorShift(NemraParser::OperatorShiftContext* context) override;
  antlrcpp::Any visitOperatorUnary(NemraParser::OperatorUnaryContext* context) override;
  antlrcpp::Any visitOperatorUnaryPostStat(NemraParser::OperatorUnaryPostStatContext* context) override;
  antlrcpp::Any visitOperatorUnaryPost(NemraParser::OperatorUnaryPostContext* context) override;
  antlrcpp::Any visitOperatorRange(NemraParser::OperatorRangeContext* context) override;
  antlrcpp::Any visitInterpolated_regular_string(NemraParser::Interpolated_regular_stringContext* context) override;
  antlrcpp::Any visitInterpolated_verbatim_string(NemraParser::Interpolated_verbatim_stringContext* context) override;
  antlrcpp::Any visitInterpolated_regular_string_part(NemraParser::Interpolated_regular_string_partContext* context) override;
  antlrcpp::Any visitInterpolated_verbatim_string_part(NemraParser::Interpolated_verbatim_string_partContext* context) override;
  antlrcpp::Any visitInterpolated_string_expression(NemraParser::Interpolated_string_expressionContext* context) override;
  // [SECTION] Literals, interpolated strings, map and array literals, capture lists
  antlrcpp::Any visitT_int(NemraParser::T_intContext* context) override;
  antlrcpp::Any visitT_double(NemraParser::T_doubleContext* context) override;
  antlrcpp::Any visitEOneChar(NemraParser::EOneCharContext* context) override;
  antlrcpp::Any visitERegex(NemraParser::ERegexContext* context) override;
  antlrcpp::Any visitEInterpolatedString(NemraParser::EInterpolatedStringContext* context) override;
  antlrcpp::Any visitTableconstructor(NemraParser::TableconstructorContext* context) override;
  antlrcpp::Any visitArrayconstructor(NemraParser::ArrayconstructorContext* context) override;
  antlrcpp::Any visitCapturelist(NemraParser::CapturelistContext* context) override;

 protected:
  // The result of a child's visit; the empty result for a missing child.
  antlrcpp::Any Visit(antlr4::tree::ParseTree* child);
  std::unique_ptr<INode> VisitNode(antlr4::tree::ParseTree* child) { return AnyAsNode(Visit(child)); }
  template <class T>
  std::unique_ptr<T> VisitNodeOf(antlr4::tree::ParseTree* child) {
    return AnyAsNodeOf<T>(Visit(child));
  }
  // A block's visit as the BlockNode it is (null for a missing block).
  std::unique_ptr<BlockNode> VisitBlock(antlr4::tree::ParseTree* block) { return VisitNodeOf<BlockNode>(block); }
  TypeDesc VisitType(antlr4::tree::ParseTree* child) { return AnyAsType(Visit(child)); }
  TNodeList VisitNodes(antlr4::tree::ParseTree* child) { return AnyAsNodes(Visit(child)); }

  // [SECTION] Shared builders
  // An assignment statement at the statement's range: a call of the
  // compound operator's method ("AddAssign", ...) on the target with the
  // value, or for a plain "=" an AssignNode.
  std::unique_ptr<INode> MakeAssignStatement(antlr4::ParserRuleContext* statement,
                                             NemraParser::AssigntokenContext* assignToken,
                                             NemraParser::ExpContext* value,
                                             NemraParser::FunctioncallOrIndexContext* target);
  // "++" and "--" as the argument-less calls of "Inc" and "Dec" on the operand.
  std::unique_ptr<FunctionCallNode> MakeIncDecStatement(antlr4::ParserRuleContext* statement,
                                                        NemraParser::OperatorUnaryPostStatContext* op,
                                                        NemraParser::FunctioncallOrIndexContext* operand);
  // The local form of a variable declaration: one VarDefNode per name,
  // appended in source order.
  void BuildLocalVarDefs(TNodeList& out, NemraParser::VariableContext* variable);
  // The initialiser of a variable written with constructor arguments
  // ("Foo f(1, 2)"): a NewNode of the declared type at the arguments' range.
  std::unique_ptr<NewNode> MakeVariableConstruction(NemraParser::TypeContext* type,
                                                    NemraParser::ExplistContext* arguments);
  // The call of a binary operator's method on the left operand with the
  // right one as its argument, at the expression's range; the member
  // access sits on the left operand.
  std::unique_ptr<INode> MakeOperatorCall(antlr4::ParserRuleContext* context, NemraParser::ExpContext* left,
                                          NemraParser::ExpContext* right, const char* method);
  // The IsNode or AsNode of "x is T name" or "x as T name".
  template <class Test, class Context>
  std::unique_ptr<Test> MakeTypeTest(Context* context);
  // The block of one switch case or the default, at the case's range.
  std::unique_ptr<BlockNode> CaseBody(antlr4::ParserRuleContext* caseContext,
                                      const std::vector<NemraParser::StatContext*>& statements);
};
