// The Lua scope tree: what one parse of a Lua source defines, uses,
// assigns, indexes and calls, function scope by function scope, and the
// keywords of its block statements, every node with the token range it
// stands for. LuaLangVisitor builds it from the parse tree in one pass (no
// lookups); the name resolution (LuaNameResolution.h) then fills in the
// links between uses, definitions, globals and fields. Nodes copy names and
// token indexes and keep nothing of the parse tree. Code that inspects a
// node switches on its kind.
//
// [SECTION] Nodes
// [SECTION] The builder
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editorlang/lua/LuaParserVisitor.h"
#include "nemra/ast/TokenRange.h"

// ---------------------------------------------------------------------------
// [SECTION] Nodes
// ---------------------------------------------------------------------------

enum class LNodeKind : int32_t { Var = 0, Index = 1, VarDef = 2, Assign = 3, Scope = 4, FuncCall = 5, Block = 6 };

// The name of a node kind's class as a hover text shows it ("class LVarNode").
const char* LNodeClassText(LNodeKind kind);

struct LGlobal;
struct LField;
struct LVarDefNode;

// The base of every node. Ownership runs down from the root scope through
// owned links only; `parent` is the node the name resolution reached this
// one from (null until then).
struct LNode {
  LNode(LNodeKind k, TokenRange r) : range(r), kind(k) {}
  virtual ~LNode() = default;
  LNode(const LNode&) = delete;
  LNode& operator=(const LNode&) = delete;

  TokenRange range;
  LNodeKind kind;
  LNode* parent = nullptr;
};

// A name that is read, called or assigned (kind Var), and the base of a
// definition. The resolution sets the links and flags of a use.
struct LVarNode : LNode {
  LVarNode(std::string n, TokenRange r, LNodeKind k = LNodeKind::Var) : LNode(k, r), name(std::move(n)) {}

  std::string name;
  LVarDefNode* definition = nullptr;  // the local a use resolves to
  LGlobal* global = nullptr;          // the global a use or non-local definition resolves to
  bool isUpvalue = false;             // the local belongs to an enclosing function
  bool isLocal = false;
  bool isKnownGlobal = false;
};

// A name a statement or a parameter list defines: a local (isLocal), or the
// head of `function a.b()`.
struct LVarDefNode : LVarNode {
  LVarDefNode(std::string n, TokenRange r, bool local) : LVarNode(std::move(n), r, LNodeKind::VarDef) {
    isLocal = local;
  }

  std::vector<LVarNode*> references;          // the uses that resolve here
  std::vector<std::unique_ptr<LField>> fields;  // fields accessed under the local
};

// One key step of an access chain (".name", ":name", "['text']", "[10]").
// A chain's tail owns the whole chain through its bases.
struct LIndexNode : LNode {
  LIndexNode(std::unique_ptr<LNode> b, std::string k, TokenRange r)
      : LNode(LNodeKind::Index, r), base(std::move(b)), key(std::move(k)) {}
  // Deletes the chain step by step, however long it is.
  ~LIndexNode() override;

  std::unique_ptr<LNode> base;
  std::string key;
  int32_t numericKey = 0;
  bool isNumericKey = false;
  LField* field = nullptr;  // the field record the step resolves to
};

// An assignment statement: one access chain per assigned variable.
struct LAssignNode : LNode {
  explicit LAssignNode(TokenRange r) : LNode(LNodeKind::Assign, r) {}

  std::vector<std::unique_ptr<LNode>> targets;
};

// A call statement: the chain called, the nodes built from its arguments,
// and the text of a string literal that opens a parenthesised argument list.
struct LFuncCallNode : LNode {
  explicit LFuncCallNode(TokenRange r) : LNode(LNodeKind::FuncCall, r) {}

  std::unique_ptr<LNode> callee;
  std::vector<std::unique_ptr<LNode>> arguments;
  std::string stringArgument;
};

// A block statement's keywords (for highlighting), and whether it is a
// function's.
struct LBlock : LNode {
  explicit LBlock(TokenRange r) : LNode(LNodeKind::Block, r) {}

  std::vector<TokenRange> keywords;
  bool isFunction = false;
};

// The chunk or one function body: its nodes in visit order (nested scopes
// among them) and its block records; the resolution adds the local
// definitions it meets and, on the root only, the globals.
struct LScopeNode : LNode {
  explicit LScopeNode(TokenRange r) : LNode(LNodeKind::Scope, r) {}

  std::vector<std::unique_ptr<LNode>> nodes;
  std::vector<LVarDefNode*> definitions;
  std::vector<std::unique_ptr<LGlobal>> globals;
  std::vector<std::unique_ptr<LBlock>> blocks;
};

// A global of the source, with its uses and the fields accessed under it.
struct LGlobal {
  std::string name;
  std::vector<LVarNode*> reads;
  std::vector<LVarNode*> writes;
  std::vector<std::unique_ptr<LField>> fields;
  // What the game's Lua state said of the name: asked at most once a walk.
  enum class TStateAnswer : uint8_t { NotAsked, Known, Unknown } stateAnswer = TStateAnswer::NotAsked;
};

// A field accessed under a global, a local or another field.
struct LField {
  LField() = default;
  // Deletes the fields beneath one by one, however deep they go.
  ~LField();
  LField(const LField&) = delete;
  LField& operator=(const LField&) = delete;

  std::string name;
  std::vector<LNode*> references;  // the LIndexNode steps that resolve here
  std::vector<std::unique_ptr<LField>> children;
};

// The text of a string literal without its delimiters: two characters from
// each end of a long bracket ("[[x]]" gives "x", "[==[x]==]" "=[x]="),
// else one.
void StripStringDelimiters(std::string& text);

// ---------------------------------------------------------------------------
// [SECTION] The builder
// ---------------------------------------------------------------------------

// Builds the scope tree of a chunk: let the chunk accept the visitor, then
// take TakeRoot(). Every visit answers the empty result. Binary operator
// chains are walked without recursion, so a long chain costs no stack.
class LuaLangVisitor : public LuaParserVisitor {
 public:
  LuaLangVisitor() = default;

  // The root scope (owned by the caller from now on); null before the visit.
  std::unique_ptr<LScopeNode> TakeRoot();

  antlrcpp::Any visitChunk(LuaParser::ChunkContext* context) override;
  antlrcpp::Any visitBlock(LuaParser::BlockContext* context) override;
  antlrcpp::Any visitEColon(LuaParser::EColonContext* context) override;
  antlrcpp::Any visitEAssignOrCall(LuaParser::EAssignOrCallContext* context) override;
  antlrcpp::Any visitEFunccall(LuaParser::EFunccallContext* context) override;
  antlrcpp::Any visitELabel(LuaParser::ELabelContext* context) override;
  antlrcpp::Any visitEBreak(LuaParser::EBreakContext* context) override;
  antlrcpp::Any visitEGoto(LuaParser::EGotoContext* context) override;
  antlrcpp::Any visitEDo(LuaParser::EDoContext* context) override;
  antlrcpp::Any visitEWhile(LuaParser::EWhileContext* context) override;
  antlrcpp::Any visitERepeat(LuaParser::ERepeatContext* context) override;
  antlrcpp::Any visitEIf(LuaParser::EIfContext* context) override;
  antlrcpp::Any visitEFor(LuaParser::EForContext* context) override;
  antlrcpp::Any visitEForIn(LuaParser::EForInContext* context) override;
  antlrcpp::Any visitEDefFunc(LuaParser::EDefFuncContext* context) override;
  antlrcpp::Any visitEDefLocalFunc(LuaParser::EDefLocalFuncContext* context) override;
  antlrcpp::Any visitEDefLocalVar(LuaParser::EDefLocalVarContext* context) override;
  antlrcpp::Any visitAttnamelist(LuaParser::AttnamelistContext* context) override;
  antlrcpp::Any visitAttrib(LuaParser::AttribContext* context) override;
  antlrcpp::Any visitRetstat(LuaParser::RetstatContext* context) override;
  antlrcpp::Any visitLabel(LuaParser::LabelContext* context) override;
  antlrcpp::Any visitFuncname(LuaParser::FuncnameContext* context) override;
  antlrcpp::Any visitVarlist(LuaParser::VarlistContext* context) override;
  antlrcpp::Any visitNamelist(LuaParser::NamelistContext* context) override;
  antlrcpp::Any visitExplist(LuaParser::ExplistContext* context) override;
  antlrcpp::Any visitExp(LuaParser::ExpContext* context) override;
  antlrcpp::Any visitPrefixexp(LuaParser::PrefixexpContext* context) override;
  antlrcpp::Any visitFunctioncall(LuaParser::FunctioncallContext* context) override;
  antlrcpp::Any visitVarOrExp(LuaParser::VarOrExpContext* context) override;
  antlrcpp::Any visitVar_(LuaParser::Var_Context* context) override;
  antlrcpp::Any visitVarSuffix(LuaParser::VarSuffixContext* context) override;
  antlrcpp::Any visitNameAndArgs(LuaParser::NameAndArgsContext* context) override;
  antlrcpp::Any visitArgs(LuaParser::ArgsContext* context) override;
  antlrcpp::Any visitFunctiondef(LuaParser::FunctiondefContext* context) override;
  antlrcpp::Any visitFuncbody(LuaParser::FuncbodyContext* context) override;
  antlrcpp::Any visitParlist(LuaParser::ParlistContext* context) override;
  antlrcpp::Any visitTableconstructor(LuaParser::TableconstructorContext* context) override;
  antlrcpp::Any visitFieldlist(LuaParser::FieldlistContext* context) override;
  antlrcpp::Any visitField(LuaParser::FieldContext* context) override;
  antlrcpp::Any visitFieldsep(LuaParser::FieldsepContext* context) override;
  antlrcpp::Any visitOperatorOr(LuaParser::OperatorOrContext* context) override;
  antlrcpp::Any visitOperatorAnd(LuaParser::OperatorAndContext* context) override;
  antlrcpp::Any visitOperatorComparison(LuaParser::OperatorComparisonContext* context) override;
  antlrcpp::Any visitOperatorStrcat(LuaParser::OperatorStrcatContext* context) override;
  antlrcpp::Any visitOperatorAddSub(LuaParser::OperatorAddSubContext* context) override;
  antlrcpp::Any visitOperatorMulDivMod(LuaParser::OperatorMulDivModContext* context) override;
  antlrcpp::Any visitOperatorBitwise(LuaParser::OperatorBitwiseContext* context) override;
  antlrcpp::Any visitOperatorUnary(LuaParser::OperatorUnaryContext* context) override;
  antlrcpp::Any visitOperatorPower(LuaParser::OperatorPowerContext* context) override;
  antlrcpp::Any visitNumber(LuaParser::NumberContext* context) override;
  antlrcpp::Any visitString(LuaParser::StringContext* context) override;

 private:
  LScopeNode& Scope() { return *m_scopeStack.back(); }
  // Appends a node to the current scope.
  void Add(std::unique_ptr<LNode> node);
  // A new block record of the current scope, open while its children are
  // visited; its keywords are the present ones of the list.
  antlrcpp::Any VisitBlockStatement(antlr4::ParserRuleContext* context,
                                    const std::vector<antlr4::tree::TerminalNode*>& keywords, bool isFunction);
  // The innermost open block, null when none is.
  LBlock* InnermostBlock() { return m_blockStack.empty() ? nullptr : m_blockStack.back(); }
  // The access chain of a var_ with a NAME: its tail.
  std::unique_ptr<LNode> BuildChain(LuaParser::Var_Context* var);
  // A definition of each NAME, appended to the current scope.
  void DefineNames(const std::vector<antlr4::tree::TerminalNode*>& names);

  std::vector<LScopeNode*> m_scopeStack;  // the open scopes, innermost last
  std::vector<LBlock*> m_blockStack;      // the open block records, innermost last
  std::unique_ptr<LScopeNode> m_root;
};
