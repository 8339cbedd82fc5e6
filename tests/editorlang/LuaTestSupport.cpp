// The Lua language-service tests' helpers: tree writers and the editor
// harness.
#include "LuaTestSupport.h"


#include "editorlang/CompletionPopup.h"
#include "ui/widgets/ListBox.h"

namespace lua_lang_test {

namespace {

// The labelled statement classes with their labels.
template <class T>
bool Is(antlr4::tree::ParseTree* tree) {
  // dynamic_cast gives null for another class and for a null tree, so both answer false.
  return dynamic_cast<T*>(tree) != nullptr;
}

}  // namespace

// Labelled alternatives of one grammar rule share its rule index, so the rule name cannot tell
// them apart and the class has to be tested. The empty result is the sign for Sexp to fall back on
// the rule name.
std::string StatementLabel(antlr4::tree::ParseTree* tree) {
  using P = LuaParser;
  if (Is<P::EColonContext>(tree)) return "EColon";
  if (Is<P::EAssignOrCallContext>(tree)) return "EAssignOrCall";
  if (Is<P::EFunccallContext>(tree)) return "EFunccall";
  if (Is<P::ELabelContext>(tree)) return "ELabel";
  if (Is<P::EBreakContext>(tree)) return "EBreak";
  if (Is<P::EGotoContext>(tree)) return "EGoto";
  if (Is<P::EDoContext>(tree)) return "EDo";
  if (Is<P::EWhileContext>(tree)) return "EWhile";
  if (Is<P::ERepeatContext>(tree)) return "ERepeat";
  if (Is<P::EIfContext>(tree)) return "EIf";
  if (Is<P::EForContext>(tree)) return "EFor";
  if (Is<P::EForInContext>(tree)) return "EForIn";
  if (Is<P::EDefFuncContext>(tree)) return "EDefFunc";
  if (Is<P::EDefLocalFuncContext>(tree)) return "EDefLocalFunc";
  if (Is<P::EDefLocalVarContext>(tree)) return "EDefLocalVar";
  return "";
}

std::string TParsed::Sexp(antlr4::tree::ParseTree* tree) const {
  // Leaves end the recursion. Error nodes are terminals in the runtime as well, so they come out
  // as their plain text.
  if (auto* terminal = dynamic_cast<antlr4::tree::TerminalNode*>(tree)) {
    return terminal->getSymbol()->getType() == antlr4::Token::EOF ? "<EOF>" : terminal->getText();
  }
  // What is not a terminal is taken to be a rule context, which holds for trees the parser builds.
  auto* context = dynamic_cast<antlr4::ParserRuleContext*>(tree);
  std::string name = StatementLabel(tree);
  if (name.empty()) name = parser->getRuleNames()[context->getRuleIndex()];
  std::string out = "(" + name;
  for (antlr4::tree::ParseTree* child : context->children) out += " " + Sexp(child);
  return out + ")";
}

// Puts parentheses where the tree nests, which makes precedence and associativity visible. If the
// tree holds b * c beneath the +, "a + b * c" gives "(a + (b * c))". A null expression, also from
// a failed cast of a child, becomes "?".
std::string Grouping(LuaParser::ExpContext* exp) {
  if (exp == nullptr) return "?";
  const auto& children = exp->children;
  auto* left = children.empty() ? nullptr : dynamic_cast<LuaParser::ExpContext*>(children[0]);
  // A binary expression is told by its shape: three children, the first an expression itself.
  if (left != nullptr && children.size() == 3) {
    return "(" + Grouping(left) + " " + children[1]->getText() + " " +
           Grouping(dynamic_cast<LuaParser::ExpContext*>(children[2])) + ")";
  }
  // The operator is joined to its operand without a space, so a word operator runs into it: "not
  // x" reads "(notx)".
  if (exp->operatorUnary() != nullptr && children.size() == 2) {
    return "(" + exp->operatorUnary()->getText() + Grouping(dynamic_cast<LuaParser::ExpContext*>(children[1])) +
           ")";
  }
  // getText joins the tokens without the blanks between them.
  return exp->getText();
}

// Picks the writer by kind and casts without a check, so a node whose kind does not match its
// class would be misread. It calls itself for bases, targets, arguments and children, and its
// stack use grows with the depth of the tree. The tokens serve the block records alone.
std::string DumpScope(const LNode* node, const TTokenList& tokens, bool resolved) {
  if (node == nullptr) return "null";
  switch (node->kind) {
    case LNodeKind::Var:
    case LNodeKind::VarDef: {
      const auto* var = static_cast<const LVarNode*>(node);
      std::string out = std::string(node->kind == LNodeKind::Var ? "(var " : "(vardef ") + var->name;
      // A definition knows from the tree alone whether it is local. For a plain use that is found
      // by name resolution, so "local" is written for it further down and just when resolved is
      // set.
      if (node->kind == LNodeKind::VarDef && var->isLocal) out += " local";
      if (resolved) {
        // The token index keeps definitions of the same name apart: two locals x at tokens 1 and 6
        // give def@1 and def@6.
        if (var->definition != nullptr) out += " ->def@" + std::to_string(var->definition->range.first);
        if (var->isUpvalue) out += " upvalue";
        if (node->kind == LNodeKind::Var && var->isLocal) out += " local";
        if (var->global != nullptr) out += " global";
        if (var->isKnownGlobal) out += " known";
      }
      return out + ")";
    }
    case LNodeKind::Index: {
      const auto* index = static_cast<const LIndexNode*>(node);
      std::string out = "(index " + DumpScope(index->base.get(), tokens, resolved) + " " + index->key;
      // The number follows the key as written, so 0x10 gives "0x10 #16", while 1.5 is not marked
      // numeric and gets no number.
      if (index->isNumericKey) out += " #" + std::to_string(index->numericKey);
      if (resolved && index->field != nullptr) out += " @" + index->field->name;
      return out + ")";
    }
    case LNodeKind::Assign: {
      std::string out = "(assign";
      for (const auto& target : static_cast<const LAssignNode*>(node)->targets) {
        out += " " + DumpScope(target.get(), tokens, resolved);
      }
      return out + ")";
    }
    case LNodeKind::FuncCall: {
      const auto* call = static_cast<const LFuncCallNode*>(node);
      std::string out = "(call " + DumpScope(call->callee.get(), tokens, resolved) + " [";
      for (size_t i = 0; i < call->arguments.size(); ++i) {
        out += (i > 0 ? " " : "") + DumpScope(call->arguments[i].get(), tokens, resolved);
      }
      out += "]";
      // An empty string argument is left out, so print('') reads like print().
      if (!call->stringArgument.empty()) out += " \"" + call->stringArgument + "\"";
      return out + ")";
    }
    case LNodeKind::Scope: {
      const auto* scope = static_cast<const LScopeNode*>(node);
      std::string out = "(scope";
      for (const auto& child : scope->nodes) out += " " + DumpScope(child.get(), tokens, resolved);
      // Blocks follow the nodes, whatever their order in the source.
      for (const auto& block : scope->blocks) out += " " + DumpScope(block.get(), tokens, resolved);
      return out + ")";
    }
    case LNodeKind::Block: {
      const auto* block = static_cast<const LBlock*>(node);
      std::string out = block->isFunction ? "[function-block" : "[block";
      for (const TokenRange& keyword : block->keywords) {
        // The lower bound is tested before the cast to size_t, since a range without a token
        // starts at -1; such a keyword is written as "?".
        const bool known = keyword.first >= 0 && size_t(keyword.first) < tokens.size();
        out += " " + (known ? tokens[size_t(keyword.first)]->getText() : std::string("?"));
      }
      return out + "]";
    }
  }
  // Reached just when the kind matches none of the cases.
  return "?";
}

// The result keeps the front end, tokens, diagnostics and tree together, so the tokens are still
// at hand when the tree is dumped. If the text cannot be lexed, root stays null and resolution is
// skipped; syntax errors go to diagnostics, and a tree may still come back.
std::unique_ptr<TScoped> BuildScope(const std::string& text, bool resolve) {
  auto scoped = std::make_unique<TScoped>();
  if (scoped->frontEnd.Lex(text, scoped->tokens)) {
    scoped->root = scoped->frontEnd.Parse(scoped->tokens, scoped->diagnostics);
  }
  if (resolve && scoped->root != nullptr) ResolveLuaNames(nullptr, scoped->root.get());
  return scoped;
}

// The order counts: the environment is set up before its state is fetched, and the editor has to
// exist before the service that is built on it.
TLuaEditorTest::TLuaEditorTest() {
  editor_lang_test::SetTestColours(skin);
  SetupLuaEnvironment(&game.registry, WString(), WString());
  L = GetLuaState();
  // Empties the stack of whatever the setup left, so the tests start from index 0.
  lua_settop(L, 0);
  editor = Focused(new ScriptEditor(), 400, 300);
  service = new LuaLangInterface(editor, nullptr, &game.registry);
  editor->SetLanguage(service, TEditorLanguage::Lua);
}

TLuaEditorTest::~TLuaEditorTest() {
  root.reset();  // the editor and its service go first, the state after
  CloseLuaState();
}

std::vector<TRun> TLuaEditorTest::Runs() const { return editor_lang_test::RunsOf(*editor); }

std::vector<TRun> TLuaEditorTest::Markers() const { return editor_lang_test::MarkersOf(*editor); }

void TLuaEditorTest::TypeAtEnd(const std::string& ascii) {
  // The caret and both selection ends go to the same place, so that typing inserts and replaces
  // nothing.
  const uint64_t end = editor->GetText().size();
  SetCaret(editor, end, end, end);
  ui_test::Type(editor, ascii);
}

bool TLuaEditorTest::RunLua(const std::string& code) {
  luaError.clear();
  // The chunk is called only if it compiled. Either failure leaves one error value on top of the
  // stack, which the next line reads.
  const bool ok = luaL_loadstring(L, code.c_str()) == LUA_OK && lua_pcall(L, 0, 0, 0) == LUA_OK;
  // Lua errors may be any value: error({}) leaves a table, for which lua_tostring gives null, and
  // a std::string must not be made from null. A number is written as "(no text)" too, since just
  // real strings pass the type test.
  if (!ok) luaError = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(no text)";
  // Comes after the message was copied, because the text belongs to the value on the stack.
  lua_settop(L, 0);
  return ok;
}

std::vector<std::string> TLuaEditorTest::PopupNames() const { return editor_lang_test::NamesOf(service->Popup()); }

}  // namespace lua_lang_test
