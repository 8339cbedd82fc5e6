// The records of the binary syntax-tree format: what each node class writes
// after its frame and reads back. Each class has one function template
// Record(io, node) over TTreeWriter and TTreeReader (DefinitionRecords.cpp,
// StatementRecords.cpp, ExpressionRecords.cpp); this table holds both of its
// directions by node kind.
#pragma once

#include "nemra/codegen/TreeFormat.h"

struct TTreeRecord {
  void (*write)(const INode& node, TTreeWriter& writer) = nullptr;
  void (*read)(INode& node, TTreeReader& reader) = nullptr;
  // Where the writer takes the frame's token range from; false for a node
  // that is not stored at all. Null: stored, with the node's own range.
  bool (*frame)(const INode& node, TokenRange& range) = nullptr;
};

// The record of a node kind.
const TTreeRecord& TreeRecordOf(TNodeKind kind);

using TTreeRecordTable = TTreeRecord[kNodeKindCount];
void AddDefinitionRecords(TTreeRecordTable& table);
void AddStatementRecords(TTreeRecordTable& table);
void AddExpressionRecords(TTreeRecordTable& table);

// Puts the record of class T, from the Record overload of T in scope, into
// the table at its kind.
#define CORV_TREE_RECORD(table, kind, T)                                                          \
  (table)[static_cast<int>(TNodeKind::kind)] = TTreeRecord {                                      \
    [](const INode& node, TTreeWriter& writer) { Record(writer, static_cast<const T&>(node)); }, \
        [](INode& node, TTreeReader& reader) { Record(reader, static_cast<T&>(node)); }          \
  }
