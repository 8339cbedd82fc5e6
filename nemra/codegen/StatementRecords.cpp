// The records of the statement nodes in the binary syntax-tree format:
// blocks, local variable definitions, return, break and continue, the loops,
// branches and switches.

#include "nemra/codegen/TreeRecords.h"

namespace {

template <class IO>
void Record(IO& io, Held<IO, BlockNode>& block) {
  io.NodeList(block.statements);
}

template <class IO>
void Record(IO& io, Held<IO, ReturnNode>& statement) {
  io.Child(statement.value);
  if (io.Since(kTreeVersionYieldAndSealed)) io.Byte(statement.isYield);
}

template <class IO>
void Record(IO& io, Held<IO, BreakNode>& statement) {
  // Before the yield flag a break has no record at all.
  if (io.Since(kTreeVersionYieldAndSealed)) io.Byte(statement.isYield);
}

template <class IO>
void Record(IO&, Held<IO, ContinueNode>&) {}

template <class IO>
void Record(IO& io, Held<IO, BranchNode>& branch) {
  io.Child(branch.condition);
  io.Child(branch.thenBlock);
  io.Child(branch.elseBlock);
}

template <class IO>
void Record(IO& io, Held<IO, WhileNode>& loop) {
  io.Child(loop.condition);
  io.Child(loop.body);
  io.Byte(loop.isDoWhile);
}

template <class IO>
void Record(IO& io, Held<IO, ForNode>& loop) {
  io.NodeList(loop.init);
  io.Child(loop.condition);
  io.Child(loop.step);
  io.Child(loop.body);
}

template <class IO>
void Record(IO& io, Held<IO, ForeachNode>& loop) {
  io.Name(loop.nameId);
  io.Child(loop.collection);
  io.Child(loop.body);
}

template <class IO>
void Record(IO& io, Held<IO, SwitchNode>& statement) {
  io.Child(statement.subject);
  io.Entries(statement.caseValues, [&io](auto& values) { io.NodeList(values); });
  io.NodeList(statement.caseBodies);
  io.Child(statement.defaultBody);
}

template <class IO>
void Record(IO& io, Held<IO, VarDefNode>& definition) {
  io.Type(definition.declaredType);  // a "var" without type as void
  io.Name(definition.nameId);
  io.Child(definition.initialiser);
  io.Int32(definition.mode);
}

}  // namespace

void AddStatementRecords(TTreeRecordTable& table) {
  CORV_TREE_RECORD(table, Block, BlockNode);
  CORV_TREE_RECORD(table, Return, ReturnNode);
  CORV_TREE_RECORD(table, Break, BreakNode);
  CORV_TREE_RECORD(table, Continue, ContinueNode);
  CORV_TREE_RECORD(table, Branch, BranchNode);
  CORV_TREE_RECORD(table, While, WhileNode);
  CORV_TREE_RECORD(table, For, ForNode);
  CORV_TREE_RECORD(table, Foreach, ForeachNode);
  CORV_TREE_RECORD(table, Switch, SwitchNode);
  CORV_TREE_RECORD(table, VarDef, VarDefNode);
}
