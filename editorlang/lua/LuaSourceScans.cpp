// The Lua source scans: the front end on a source of its own, then a walk
// of its tokens or of its resolved scope tree.
#include "editorlang/lua/LuaSourceScans.h"

#include "editorlang/lua/LuaFrontEnd.h"
#include "editorlang/lua/LuaLexer.h"
#include "editorlang/lua/LuaNameResolution.h"
#include "editorlang/lua/LuaScopeTree.h"

namespace {

// Gathers modules by recursion into nested scopes and assignment targets only; a call's arguments
// and the base of an index step are not entered. The node must not be null, since its kind is read
// at once.
void CollectModules(const LNode* node, std::vector<std::string>& out) {
  switch (node->kind) {
    case LNodeKind::Scope:
      for (const std::unique_ptr<LNode>& child : static_cast<const LScopeNode*>(node)->nodes) {
        CollectModules(child.get(), out);
      }
      break;
    case LNodeKind::Assign:
      for (const std::unique_ptr<LNode>& target : static_cast<const LAssignNode*>(node)->targets) {
        CollectModules(target.get(), out);
      }
      break;
    case LNodeKind::FuncCall: {
      const auto* call = static_cast<const LFuncCallNode*>(node);
      const LNode* callee = call->callee.get();
      // Only a bare name counts: in `a.require("x")` the callee is an Index node, so it is passed
      // over, as is a call whose stringArgument is empty.
      if (callee != nullptr && callee->kind == LNodeKind::Var &&
          static_cast<const LVarNode*>(callee)->name == "require" && !call->stringArgument.empty()) {
        out.push_back(call->stringArgument);
      }
      break;
    }
    default:
      break;
  }
}

// The uses under a field, depth first, each field's own references before
// its children's; walked with a stack of its own (fields nest as deep as
// the longest access chain).
void ReportField(const LField& top, TLuaUsePath& path, const TTokenList& tokens,
                 const std::function<void(const TLuaUsePath&, int32_t, bool)>& report) {
  struct TVisit {
    const LField* field;
    size_t nextChild;
  };
  std::vector<TVisit> stack;
  // Pushes the field on the path and on the stack together, so the path always spells the fields
  // now open, and reports the field's own uses before any child is entered.
  const auto enter = [&](const LField* field) {
    path.fields.push_back(field);
    for (const LNode* reference : field->references) {
      const int32_t first = reference->range.first;
      if (first >= 0 && size_t(first) < tokens.size()) report(path, int32_t(tokens[size_t(first)]->getLine()), false);
    }
    stack.push_back(TVisit{field, 0});
  };
  enter(&top);
  while (!stack.empty()) {
    // This reference points into the vector, and enter may reallocate it: nextChild is advanced
    // before the call, and visit is not touched after it.
    TVisit& visit = stack.back();
    if (visit.nextChild < visit.field->children.size()) {
      enter(visit.field->children[visit.nextChild++].get());
    } else {
      // Both pops undo one enter, so the path comes back as the caller passed it. For a field a
      // with children b and c, the paths reported end in a, a.b, a.c.
      stack.pop_back();
      path.fields.pop_back();
    }
  }
}

}  // namespace

void ForEachLuaStringLiteral(const std::string& source, std::function<void(const std::string&)> literal) {
  TLuaFrontEnd frontEnd;
  TTokenList tokens;
  if (frontEnd.Lex(source, tokens)) {
    for (const std::unique_ptr<antlr4::Token>& token : tokens) {
      const size_t type = token->getType();
      if (type == LuaLexer::NORMALSTRING || type == LuaLexer::CHARSTRING || type == LuaLexer::LONGSTRING) {
        literal(token->getText());
      }
    }
  }
  literal = nullptr;  // destroyed before the scan returns
}

std::vector<std::string> CollectRequiredModules(const LScopeNode* root) {
  std::vector<std::string> modules;
  if (root != nullptr) CollectModules(root, modules);
  return modules;
}

void CollectLuaGlobalUses(const std::string& source,
                          std::function<void(const TLuaUsePath& path, int32_t line, bool write)> report,
                          std::vector<std::string>& modules) {
  modules.clear();
  TLuaFrontEnd frontEnd;
  TTokenList tokens;
  std::vector<TLuaDiagnostic> diagnostics;
  std::unique_ptr<LScopeNode> root;
  if (frontEnd.Lex(source, tokens)) root = frontEnd.Parse(tokens, diagnostics);
  if (root != nullptr) {
    modules = CollectRequiredModules(root.get());
    // Must run before the loop below: the resolution fills root->globals and their reads, writes
    // and fields. The module list needs only the parsed tree.
    ResolveLuaNames(nullptr, root.get());
    const auto lineOf = [&tokens](const LNode* node) {
      const int32_t first = node->range.first;
      return first >= 0 && size_t(first) < tokens.size() ? int32_t(tokens[size_t(first)]->getLine()) : -1;
    };
    for (const std::unique_ptr<LGlobal>& global : root->globals) {
      // One path object serves all reports of a global and changes between them, and its pointers
      // lead into the tree that dies with this call; a callback that keeps anything must copy the
      // names.
      TLuaUsePath path{global.get(), {}};
      for (const LVarNode* read : global->reads) {
        if (lineOf(read) >= 0) report(path, lineOf(read), false);
      }
      for (const LVarNode* write : global->writes) {
        if (lineOf(write) >= 0) report(path, lineOf(write), true);
      }
      for (const std::unique_ptr<LField>& field : global->fields) ReportField(*field, path, tokens, report);
    }
  }
  report = nullptr;  // destroyed before the scan returns
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // An empty needle matches at every position, so the loop below would never end.
  if (from.empty()) return text;
  // Resuming after the inserted text ends the loop even when to contains from: "aa" with "a" to
  // "ab" becomes "aba", resumes at 2, becomes "abab", and finds nothing from 4.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}
