// What the emit operations of the code generator share: the calls of the
// node slots (value, prepare, store) through the node-kind table, the value
// kinds' moves and memory types, MIR item names, the start of MIR
// functions, construction, and the installers of each group of slots.
// Internal to nemra/codegen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "nemra/ast/CodegenHooks.h"
#include "nemra/ast/Nodes.h"
#include "nemra/codegen/CodeGenContext.h"

// [SECTION] Node slots
// The value slot with an expected type, labels and a destination; true
// when the node emitted its own jumps to the labels.
bool EmitValue(INode* node, CodeGenContext& context, const TypeDesc* expected = nullptr,
               int32_t destination = kNoDestination);
bool EmitCondition(INode* node, CodeGenContext& context, const TypeDesc* expected, MIR_insn_t trueLabel,
                   MIR_insn_t falseLabel, int32_t destination);
void PrepareNode(INode* node, CodeGenContext& context);
void StoreIntoNode(INode* target, CodeGenContext& context, INode* value);
inline MIR_insn_t LabelOfRequest(CodeLabel label) { return static_cast<MIR_insn_t>(label); }

// The type a node's value has (void for none).
const TypeDesc& TypeOfNode(const INode* node);
// A node of that kind, or null.
template <class T>
T* NodeAs(INode* node, TNodeKind kind) {
  return node && node->kind == kind ? static_cast<T*>(node) : nullptr;
}

// [SECTION] Value kinds
// The move of a value kind (fmov, dmov, mov) and its memory type (I32 for
// bool, int, char and enum, F, D, I8 for byte, I64 otherwise).
MIR_insn_code_t MoveOf(TTypeKind kind);
MIR_type_t MemoryTypeOf(TTypeKind kind);
// The register type of a value of the type (MirTypeOf).
MIR_type_t RegisterTypeOf(const TypeDesc& type);

// [SECTION] Names
std::string ClassNameText(const ClassDef* cls);
// "<Class>::<name part><signature>", "...ccp" for an allocating wrapper.
std::string MirFunctionName(const FunctionDef& function);
std::string FieldAccessorName(const FieldDef& field, bool setter, const CodeGenContext& context);
std::string LambdaMirName(const FunctionNode& literal);
std::string StaticBlockName(const ClassDef* cls);
MIR_item_t StaticBlockOf(const ClassDef* cls);

// [SECTION] Functions
// Creates the MIR function of a function (or of a class constructor's
// allocating wrapper) and starts the context on it.
void BeginMirFunction(TMirModuleContext& batch, FunctionDef& function, const TypeDesc& signature,
                      CodeGenContext& context, bool wrapper);
void BeginLambdaFunction(TMirModuleContext& batch, FunctionNode& literal, ClassDef* owner,
                         const TypeDesc& signature, CodeGenContext& context);
bool CompileFunction(FunctionDef& function, TMirModuleContext& batch);
bool CompileLiteral(FunctionNode& literal, ClassDef& owner, TMirModuleContext& batch);

// The memory of an instance field or a scalar array element, its object
// (and index) emitted and checked; false for other places.
bool EmitPlaceMemory(CodeGenContext& context, INode* target, MIR_op_t& memory);
// Stores a copy that a call changed (a struct receiver or indexer taken
// by value) back into the place it was copied from; nothing without one.
void WriteBackCopy(CodeGenContext& context, INode* copied, const MIR_op_t& copy);
// A property's getter or setter: through the table for a virtual one, a
// native accessor imported by name, else the compiled accessor.
MIR_op_t PropertyAccessorOperand(CodeGenContext& context, FieldDef& field, int32_t receiver, bool setter);
// The call type of a callable definition (an interface function's result
// after its parameters).
TypeDesc CallTypeOf(INode* definition);

// [SECTION] Construction
// An instance of the class in the result operand, owned (Construction.cpp).
void EmitConstruct(CodeGenContext& context, ClassDef& cls, const std::vector<INode*>& arguments,
                   std::vector<NewInitialiser>* initialisers, int32_t destination, bool inPlace,
                   const TypeDesc* expected);
// One inline operation on a value into place (a MIR instruction code below
// 1000, or the special forms 1001, 1002, 1007 and 1012).
void EmitIntrinsicUnary(CodeGenContext& context, int32_t code, const MIR_op_t& place, const MIR_op_t& value,
                        const TypeDesc& resultType);
// Gives a class its method tables (sized for its virtual and interface
// slots) before code that stores their addresses is emitted.
void EnsureMethodTables(ClassDef& cls);
// The array class's primary table (made when the runtime has none yet).
void* ArrayClassTable(ClassDef& arrayClass);
// The struct's release routine or empty (CleanUp: native, or its compiled
// destructor when it has anything to release).
MIR_op_t StructCleanUp(CodeGenContext& context, const TypeDesc& type);
// The function type of a callable definition, with an int parameter added
// before the result for a bound constant argument.
TypeDesc CallTypeWithExtra(const TypeDesc& type, bool addInt);
// The function type of an enum's Index native with the parameter added
// before the result that carries the enum's definition (a pointer).
TypeDesc CallTypeWithEnumDefinition(const TypeDesc& type);

// Whether a reference of the type always points at its object's start,
// never at an interface's view inside it: an array, or an object of a
// script class (no interface, no engine class in its bases but the
// implicit one). Its count is counted without the step back to the
// complete object (RefCounting.cpp).
bool IsCompleteReference(const TypeDesc& type);

// [SECTION] Borrowed arguments (CallEffects.cpp)
// Whether the call of the definition (a function, or a name of a global
// native; anything else is unknown), or the evaluation of the expressions
// (its receiver and arguments), may release a reference that the caller
// passes without counting it (read from a field, a static, an element).
// TDispatch::Resolved: the definition is the function that runs (a virtual
// one reached through a sealed class, DirectTarget).
enum class TDispatch : uint8_t { ByTable, Resolved };
bool CallMayDropBorrowed(CodeGenContext& context, INode* definition, std::span<INode* const> expressions,
                         TDispatch dispatch = TDispatch::ByTable);
// The function that a call of the method on a receiver of that static
// type runs, when it is known before the call: the function itself when
// it is not virtual; for a sealed script class, the override its table
// holds; else null.
FunctionDef* DirectTarget(FunctionDef* function, const TypeDesc& receiverType);
// How the other arguments of a call may reach the caller's locals: a
// local also passed by reference may be replaced during the call.
enum class TArgumentAliasing : uint8_t { None, ByReference };
// Whether the argument is a value the caller holds through any call: a
// local (not weak), a loop variable, a parameter, a closure's capture.
bool IsHeldByCaller(INode* argument, TArgumentAliasing aliasing);
// Whether a local may hold the reference it is first given without a count
// of its own (and without a release at its block's end): its first value
// is an array's element or an object's plain field, the array or object
// one that the caller holds (IsHeldByCaller), and the statements that
// follow the definition in its block (all of its life) can neither change
// that place nor release anything: they store no counted or block value
// anywhere, into a local neither, make no object and call nothing that
// may (the same decision as CallMayDropBorrowed's), and never take the
// local by reference. The place then keeps the object alive and unchanged
// for as long as the local can be read.
bool LocalMayBorrow(CodeGenContext& context, const VarDefNode& local, std::span<const std::unique_ptr<INode>> following);
// TArgumentAliasing::ByReference when the function type has a parameter
// taken by reference.
TArgumentAliasing AliasingOf(const TypeDesc& callType);

// A call's own count of the arguments it borrows from places that the call
// may release: asked once, at the first argument that the caller does not
// hold itself (CallMayDropBorrowed with the definition and expressions).
class TBorrowedArguments {
 public:
  TBorrowedArguments(CodeGenContext& context, INode* definition, std::vector<INode*> expressions,
                     TArgumentAliasing aliasing, TDispatch dispatch = TDispatch::ByTable)
      : m_context(context),
        m_definition(definition),
        m_expressions(std::move(expressions)),
        m_aliasing(aliasing),
        m_dispatch(dispatch) {}

  // The value just emitted for node (the context's result), passed where
  // the type is expected: when the call needs it, an object is held for the
  // statement, a string or struct copied to a place of the statement.
  void Hold(INode* node, const TypeDesc& type);

 private:
  CodeGenContext& m_context;
  INode* m_definition;
  std::vector<INode*> m_expressions;
  TArgumentAliasing m_aliasing;
  TDispatch m_dispatch;
  int8_t m_mayDrop = -1;
};

// [SECTION] Installers of the node slots
void InstallCallEmission();
void InstallVariableEmission();
void InstallCreationEmission();
void InstallStatementEmission();
void InstallLiteralEmission();
void InstallAssignEmission();
// One kind's value, prepare and store slots (the tree format's stay).
void InstallEmitSlots(TNodeKind kind, bool (*emit)(INode&, CodeGenContext&, const TEmitRequest&),
                      void (*prepare)(INode&, CodeGenContext&) = nullptr,
                      void (*store)(INode&, CodeGenContext&, INode*) = nullptr);
