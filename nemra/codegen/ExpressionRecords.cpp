// The records of the expression nodes in the binary syntax-tree format:
// literals, strings, names and member access, the operators, calls, object
// creation and the array and map literals. Some records carry results of the
// checks (an integer literal's float use, a call's leading argument); others
// undo a rewrite of the checks (string parts, named initialisers), so that
// reading and checking the stream again gives the same tree.

#include "nemra/codegen/TreeRecords.h"

namespace {

// [SECTION] Literals

template <class IO>
void Record(IO& io, Held<IO, BoolNode>& literal) {
  io.Byte(literal.value);
}

template <class IO>
void Record(IO& io, Held<IO, IntNode>& literal) {
  io.Int32(literal.value);
  io.Byte(literal.asFloat);
}

template <class IO>
void Record(IO& io, Held<IO, CharNode>& literal) {
  io.Int32(literal.value);
}

template <class IO>
void Record(IO& io, Held<IO, FloatNode>& literal) {
  io.Float(literal.value);
}

template <class IO>
void Record(IO& io, Held<IO, DoubleNode>& literal) {
  io.Double(literal.value);
}

template <class IO>
void Record(IO& io, Held<IO, Int64Node>& literal) {
  io.Int64(literal.value);
}

template <class IO>
void Record(IO&, Held<IO, NullNode>&) {}

// A part the check wrapped into a ToString call is stored as the
// expression the call is made on.
const INode* WrittenPart(const StringNode& string, size_t index) {
  const INode* part = string.parts[index].get();
  const size_t word = index / 32;
  const bool wrapped = string.partsWrapped && word < string.wrappedParts.size() &&
                       (string.wrappedParts[word] >> (index % 32) & 1u) != 0;
  if (!wrapped || !part || part->kind != TNodeKind::FunctionCall) return part;
  const INode* callee = static_cast<const FunctionCallNode*>(part)->callee.get();
  if (!callee || callee->kind != TNodeKind::Index) return part;
  const INode* object = static_cast<const IndexNode*>(callee)->object.get();
  return object ? object : part;
}

template <class IO>
void Record(IO& io, Held<IO, StringNode>& string) {
  if (io.Since(kTreeVersionWideStrings)) io.Byte(string.isWide);
  io.String(string.text);
  if constexpr (IO::kReads) {
    io.NodeList(string.parts);
  } else if (io.Count(string.parts.size())) {
    for (size_t i = 0; i < string.parts.size(); ++i) io.Node(WrittenPart(string, i));
  }
  io.StringList(string.formats);
}

template <class IO>
void Record(IO&, Held<IO, LocalNode>&) {}

template <class IO>
void Record(IO& io, Held<IO, DefaultNode>& node) {
  io.Type(node.type);
}

// [SECTION] Names and member access

template <class IO>
void Record(IO& io, Held<IO, VarNode>& name) {
  io.Name(name.nameId);
  io.Byte(name.refInSource);
  // Written after "ref": the checks then want a reference.
  if constexpr (IO::kReads) name.wantsReference = name.refInSource;
}

template <class IO>
void Record(IO& io, Held<IO, StringVarNode>& name) {
  io.Name(name.nameId);
}

template <class IO>
void Record(IO& io, Held<IO, IndexNode>& access) {
  io.Child(access.object);
  io.Child(access.member);
  io.Byte(access.isMemberAccess);
  io.TypeList(access.templateArguments);
  if (io.Since(kTreeVersionIndexRef)) io.Byte(access.refInSource);
  if constexpr (IO::kReads) access.wantsReference = access.refInSource;
}

// [SECTION] Operators

template <class IO>
void Record(IO& io, Held<IO, AssignNode>& assign) {
  io.Child(assign.value);  // the value before the target
  io.Child(assign.target);
}

template <class IO>
void Record(IO& io, Held<IO, OptNode>& opt) {
  io.Child(opt.value);
  io.Child(opt.fallback);
}

template <class IO>
void Record(IO& io, Held<IO, TernaryNode>& ternary) {
  io.Child(ternary.condition);
  io.Child(ternary.thenValue);
  io.Child(ternary.elseValue);
}

template <class IO>
void Record(IO& io, Held<IO, RangeNode>& range) {
  io.Int32(range.rangeOperator);
  io.Child(range.upper);  // the end bound before the start
  io.Child(range.lower);
}

// is and as: the binding name, the type (void when none), the operand.
template <class IO, class Test>
void TypeTestRecord(IO& io, Test& test) {
  io.Name(test.nameId);
  io.Type(test.declaredType);
  io.Child(test.initialiser);
}

template <class IO>
void Record(IO& io, Held<IO, IsNode>& test) {
  TypeTestRecord(io, test);
}

template <class IO>
void Record(IO& io, Held<IO, AsNode>& test) {
  TypeTestRecord(io, test);
}

// [SECTION] Calls and construction

template <class IO>
void Record(IO& io, Held<IO, FunctionCallNode>& call) {
  io.Child(call.callee);
  io.NodeList(call.arguments);
  // The stored arguments already hold any leading argument the checks put
  // in; checking the read call must not put in a second one.
  if constexpr (IO::kReads) call.hasStatePlaceholder = 1;
}

// The checks may have turned the initialisers into assignments (decided by
// the first): the stored values are the assigned ones.
const INode* WrittenInitialiser(const NewNode& creation, const NewInitialiser& entry) {
  const INode* first = creation.initialisers.front().value.get();
  const INode* value = entry.value.get();
  if (!first || first->kind != TNodeKind::Assign || !value || value->kind != TNodeKind::Assign) return value;
  return static_cast<const AssignNode*>(value)->value.get();
}

template <class IO>
void Record(IO& io, Held<IO, NewNode>& creation) {
  io.Type(creation.type);
  io.NodeList(creation.arguments);
  io.Entries(creation.initialisers, [&](auto& entry) {
    io.Name(entry.nameId);
    if constexpr (IO::kReads) {
      io.Child(entry.value);
    } else {
      io.Node(WrittenInitialiser(creation, entry));
    }
  });
}

template <class IO>
void Record(IO& io, Held<IO, NewClassNode>& creation) {
  if constexpr (IO::kReads) {
    std::unique_ptr<ClassDef> cls;
    io.Child(cls);
    creation.classDef = cls.release();  // owned by the node until the check enters it in a table
  } else {
    io.Node(creation.classDef);
  }
  if (io.Since(kTreeVersionYieldAndSealed)) io.NodeList(creation.arguments);
}

template <class IO>
void Record(IO& io, Held<IO, ArrayConstructor>& array) {
  io.NodeList(array.elements);
}

template <class IO>
void Record(IO& io, Held<IO, MapConstructor>& map) {
  io.NodeList(map.keys);
  io.NodeList(map.values);
}

}  // namespace

void AddExpressionRecords(TTreeRecordTable& table) {
  CORV_TREE_RECORD(table, Bool, BoolNode);
  CORV_TREE_RECORD(table, Int, IntNode);
  CORV_TREE_RECORD(table, Char, CharNode);
  CORV_TREE_RECORD(table, Float, FloatNode);
  CORV_TREE_RECORD(table, Double, DoubleNode);
  CORV_TREE_RECORD(table, Int64, Int64Node);
  CORV_TREE_RECORD(table, Null, NullNode);
  CORV_TREE_RECORD(table, String, StringNode);
  CORV_TREE_RECORD(table, Local, LocalNode);
  CORV_TREE_RECORD(table, Default, DefaultNode);
  CORV_TREE_RECORD(table, Var, VarNode);
  CORV_TREE_RECORD(table, StringVar, StringVarNode);
  CORV_TREE_RECORD(table, Index, IndexNode);
  CORV_TREE_RECORD(table, Assign, AssignNode);
  CORV_TREE_RECORD(table, Opt, OptNode);
  CORV_TREE_RECORD(table, Ternary, TernaryNode);
  CORV_TREE_RECORD(table, Range, RangeNode);
  CORV_TREE_RECORD(table, Is, IsNode);
  CORV_TREE_RECORD(table, As, AsNode);
  CORV_TREE_RECORD(table, FunctionCall, FunctionCallNode);
  CORV_TREE_RECORD(table, New, NewNode);
  CORV_TREE_RECORD(table, NewClass, NewClassNode);
  CORV_TREE_RECORD(table, ArrayConstructor, ArrayConstructor);
  CORV_TREE_RECORD(table, MapConstructor, MapConstructor);
}
