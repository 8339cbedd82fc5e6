// The tree creator over a corpus of scripts, one for each construct of the
// grammar (tests/nemra/treecreator/corpus/*.nr): each parses cleanly, its
// trees hold a node wherever the grammar requires one, and together they
// give every kind of node the creator makes. Leaks show under ASan.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "FileHelpers.h"
#include "TreeSupport.h"

#ifndef NEMRA_TREE_CORPUS_DIR
#error "NEMRA_TREE_CORPUS_DIR names the folder of the corpus scripts"
#endif

namespace {

// The directory iterator gives entries in no set order, so the paths are sorted to make each run
// visit the scripts in the same sequence. Subfolders are not entered, and a folder that cannot be
// opened makes the iterator throw.
std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(NEMRA_TREE_CORPUS_DIR)) {
    // The extension is the part from the last dot on, dot included, so "a.nr" is taken and
    // "a.nr.bak" is not.
    if (entry.path().extension() == ".nr") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The children a node of each kind cannot do without, and the lists that
// must stay parallel; each fault as "<kind> without <what> at <source>".
class TRequiredChildren {
 public:
  // Only a reference is kept, so the snippet must outlive the checker; the test declares it first
  // in the same scope.
  explicit TRequiredChildren(TSnippet& snippet) : m_snippet(snippet) {}

  // Looks at one node and does not descend, since the walk that calls it brings it the children in
  // turn. The kind is recorded before the switch, so kinds that fall to the default still count as
  // covered. Each cast relies on the kind naming the node's class, so a new case must cast to the
  // class that carries its kind.
  void Check(INode* node) {
    m_kinds.insert(node->kind);
    switch (node->kind) {
      case TNodeKind::FunctionCall: {
        auto* call = static_cast<FunctionCallNode*>(node);
        Need(node, call->callee.get(), "callee");
        for (const auto& argument : call->arguments) Need(node, argument.get(), "argument");
        break;
      }
      case TNodeKind::Index: {
        auto* access = static_cast<IndexNode*>(node);
        Need(node, access->object.get(), "object");
        Need(node, access->member.get(), "member");
        // Need has already reported a missing member, so the null test here only keeps the kind
        // from being read through a null pointer. The rule binds "a.b" alone; the index in "a[i]"
        // may be of another kind.
        if (access->isMemberAccess && access->member && access->member->kind != TNodeKind::StringVar) {
          Fault(node, "a member name");
        }
        break;
      }
      case TNodeKind::Assign: {
        auto* assign = static_cast<AssignNode*>(node);
        Need(node, assign->target.get(), "target");
        Need(node, assign->value.get(), "value");
        break;
      }
      case TNodeKind::Ternary: {
        auto* ternary = static_cast<TernaryNode*>(node);
        Need(node, ternary->condition.get(), "condition");
        Need(node, ternary->thenValue.get(), "then value");
        Need(node, ternary->elseValue.get(), "else value");
        break;
      }
      case TNodeKind::Opt: {
        auto* opt = static_cast<OptNode*>(node);
        Need(node, opt->value.get(), "value");
        Need(node, opt->fallback.get(), "fallback");
        break;
      }
      case TNodeKind::Range: {
        auto* range = static_cast<RangeNode*>(node);
        // Half-open forms such as "1..." or "..<5" leave one side null, so the fault is only that
        // both are missing.
        if (!range->lower && !range->upper) Fault(node, "bounds");
        break;
      }
      case TNodeKind::Is:
      case TNodeKind::As: {
        auto* test = static_cast<VarDefNode*>(node);
        Need(node, test->initialiser.get(), "tested value");
        if (!test->declaredType) Fault(node, "type");
        break;
      }
      case TNodeKind::VarDef: {
        auto* def = static_cast<VarDefNode*>(node);
        // Either a type or a value is enough: "int y;" passes without an initialiser, while a
        // "var" with neither is reported as lacking its initialiser.
        if (!def->declaredType) Need(node, def->initialiser.get(), "initialiser");
        break;
      }
      case TNodeKind::New: {
        auto* creation = static_cast<NewNode*>(node);
        for (const auto& argument : creation->arguments) Need(node, argument.get(), "argument");
        for (const auto& setting : creation->initialisers) Need(node, setting.value.get(), "setting");
        break;
      }
      case TNodeKind::NewClass: Need(node, static_cast<NewClassNode*>(node)->classDef, "class"); break;
      case TNodeKind::Function: {
        auto* literal = static_cast<FunctionNode*>(node);
        Need(node, literal->body.get(), "body");
        for (const auto& param : literal->params) Need(node, param.get(), "parameter");
        for (const auto& capture : literal->captures) Need(node, capture.get(), "capture");
        break;
      }
      case TNodeKind::String: {
        auto* string = static_cast<StringNode*>(node);
        for (const auto& part : string->parts) Need(node, part.get(), "part");
        // Part i goes with format i, so the counts must agree even where no part is null: two
        // parts and one format is a fault.
        if (string->parts.size() != string->formats.size()) Fault(node, "a format for each part");
        break;
      }
      case TNodeKind::MapConstructor: {
        auto* map = static_cast<MapConstructor*>(node);
        for (const auto& key : map->keys) Need(node, key.get(), "key");
        for (const auto& value : map->values) Need(node, value.get(), "value");
        if (map->keys.size() != map->values.size()) Fault(node, "a value for each key");
        break;
      }
      case TNodeKind::ArrayConstructor:
        for (const auto& element : static_cast<ArrayConstructor*>(node)->elements) Need(node, element.get(), "element");
        break;
      case TNodeKind::Block:
        for (const auto& statement : static_cast<BlockNode*>(node)->statements) Need(node, statement.get(), "statement");
        break;
      case TNodeKind::Branch: {
        auto* branch = static_cast<BranchNode*>(node);
        Need(node, branch->condition.get(), "condition");
        Need(node, branch->thenBlock.get(), "then block");
        break;
      }
      case TNodeKind::While: {
        auto* loop = static_cast<WhileNode*>(node);
        Need(node, loop->condition.get(), "condition");
        Need(node, loop->body.get(), "body");
        break;
      }
      case TNodeKind::Foreach: {
        auto* loop = static_cast<ForeachNode*>(node);
        Need(node, loop->collection.get(), "collection");
        Need(node, loop->body.get(), "body");
        break;
      }
      // Only the body is asked for; the parts of the loop's header are not checked.
      case TNodeKind::For: Need(node, static_cast<ForNode*>(node)->body.get(), "body"); break;
      case TNodeKind::Switch: {
        auto* select = static_cast<SwitchNode*>(node);
        Need(node, select->subject.get(), "subject");
        // There is one inner list of values for each case, so a case with two values still adds
        // one entry here and goes with one body.
        if (select->caseValues.size() != select->caseBodies.size()) Fault(node, "a body for each case");
        for (const auto& values : select->caseValues) {
          for (const auto& value : values) Need(node, value.get(), "case value");
        }
        break;
      }
      case TNodeKind::FunctionDef: Need(node, static_cast<FunctionDef*>(node)->body.get(), "body"); break;
      default: break;
    }
  }

  const std::vector<std::string>& Faults() const { return m_faults; }
  const std::set<TNodeKind>& Kinds() const { return m_kinds; }

 private:
  void Need(INode* node, const INode* child, const char* what) {
    if (!child) Fault(node, what);
  }
  void Fault(INode* node, const char* what) {
    // Faults are collected as text rather than asserted on the spot, so one run lists them all.
    // The kind is printed as its number, the same form the coverage check at the end of the test
    // prints.
    m_faults.push_back("kind " + std::to_string(static_cast<int>(node->kind)) + " without " + what + " at " +
                       m_snippet.Text(node));
  }

  TSnippet& m_snippet;
  std::vector<std::string> m_faults;
  std::set<TNodeKind> m_kinds;
};

class CreatorCorpus : public TreeCreatorTest {};

// Works in two stages: each script is parsed, walked and checked by itself, and only after the
// loop are the kinds gathered from all of them compared with the full list. One script therefore
// need not hold every kind.
TEST_F(CreatorCorpus, EveryConstructGivesItsNodes) {
  const std::vector<std::string> files = CorpusFiles();
  // With an empty folder the loop would not run at all; this stops the test here instead of at a
  // long list of missing kinds.
  ASSERT_GE(files.size(), 9u);
  std::set<TNodeKind> kinds;
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const std::string source = ReadText(file);
    ASSERT_FALSE(source.empty());
    TSnippet snippet(source);
    // The streamed message is evaluated only when the assertion fails, so front() is not reached
    // on an empty list.
    ASSERT_TRUE(snippet.Errors().empty()) << snippet.Errors().front();
    CompileResult& unit = snippet.Unit();
    ASSERT_FALSE(unit.classes.empty() && unit.enums.empty());
    TRequiredChildren required(snippet);
    // The visitor holds the checker by reference, so it may be used only within this round of the
    // loop, while the checker lives.
    const TNodeVisitor check = [&required](INode*, INode* node) { required.Check(node); };
    for (auto& cls : unit.classes) cls->Walk(nullptr, check);
    for (auto& extension : unit.extensions) {
      // Neither the extension nor the enum below is itself passed to the checker, so their kinds
      // are added by hand; for an extension the walk starts at its functions.
      kinds.insert(extension->kind);
      for (auto& function : extension->functions) WalkChild(function.get(), nullptr, check);
    }
    for (auto& enumDef : unit.enums) kinds.insert(enumDef->kind);
    for (const std::string& fault : required.Faults()) ADD_FAILURE() << fault;
    // The checker ends with this round, so its kinds are copied into the set that spans all
    // scripts.
    kinds.insert(required.Kinds().begin(), required.Kinds().end());
  }
  // Every kind but the code generator's register values.
  for (int kind = 0; kind < kNodeKindCount; ++kind) {
    if (static_cast<TNodeKind>(kind) == TNodeKind::Local) continue;
    // The loop covers the values from 0 to kNodeKindCount - 1, so a newly added kind fails here
    // until some script gives it. EXPECT lets one run name every kind that is absent.
    EXPECT_TRUE(kinds.count(static_cast<TNodeKind>(kind))) << "no node of kind " << kind << " in the corpus";
  }
}

}  // namespace
