// The code generator's process-wide MIR state and the life of its modules:
// one MIR context with exactly one module open for new items ("M0" first),
// the compile batch that collects what one compile pass emitted and
// reached, the closing of a module (FlushMirModule: finish, load, link,
// machine code, next module), and the call prototypes shared by shape name
// across every module.
//
//   compile driver --CompileToMir--> items in the open module, batch lists
//   FlushMirModule --> MIR_finish_module, MIR_load_module, MIR_link,
//                      MIR_gen of each emitted function --> code addresses
//                  --> the next module "M1", "M2", ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/HashMap.h"
#include "nemra/ast/TypeKind.h"
#include "nemra/mir/mir.h"

class ClassDef;
class FunctionDef;
class FunctionNode;
class INode;

// The process's MIR state, made on first use and kept until
// ReleaseMirState.
struct TMirState {
  MIR_context_t context = nullptr;
  int32_t moduleCounter = 0;
  MIR_module_t currentModule = nullptr;  // open for new items
};
// Makes the state on first use: MIR_init, then the module "M0".
TMirState& MirState();
// The runtime's shutdown: finishes the open module and the context, with
// every item and all generated code, and forgets the prototypes. The next
// use makes a new state that starts again at "M0"; the import map stays.
void ReleaseMirState();

// What lives as long as the generated code (until ReleaseMirState): the
// static storage block of each class ("<Class>::__s", made by its static
// constructor; null before), and the copies of literal texts that the code
// points to, so that it never points into a syntax tree.
MIR_item_t& StaticBlockItem(const ClassDef* cls);
const char* PoolLiteralText(std::string_view text);

// The compile batch: the lists of one compile pass, owned by the compile
// driver, which compiles the reached classes and functions until both lists
// are exhausted and then calls FlushMirModule.
// One function that a flush turned into machine code: a FunctionDef or a
// function literal (FunctionNode), the class it belongs to, its code.
struct TGeneratedCode {
  INode* function = nullptr;
  ClassDef* cls = nullptr;
  uint64_t codeStart = 0;
  int64_t codeSize = 0;
};

struct TMirModuleContext {
  // Emitted and waiting for machine code: one entry per MIR function made
  // (a class constructor twice: its body, then its allocating wrapper).
  std::vector<FunctionDef*> emittedFunctions;
  std::vector<FunctionNode*> emittedLambdas;
  std::vector<ClassDef*> emittedLambdaOwners;  // the class of each literal, in step
  // What each flush generated, once per function (a constructor's body, not
  // its wrapper), appended in order; the runtime's function table takes it.
  std::vector<TGeneratedCode> generated;
  // Reached by the emitted code and still to be compiled; each entry once.
  std::vector<ClassDef*> reachedClasses;
  std::vector<FunctionDef*> reachedFunctions;
  // Whether a script function may release a reference its caller passes
  // uncounted (CallEffects.cpp), decided once per batch.
  std::unordered_map<const INode*, bool> callDrops;

  // Records a function that generated code reaches: an ordinary function or
  // method, or one without an owning class, joins reachedFunctions; a
  // constructor, destructor, static constructor or destructor, or struct
  // copy brings its whole class. Nothing for null.
  void Reach(FunctionDef* function);
  void ReachClass(ClassDef* cls);
};
using CompileBatch = TMirModuleContext;

// Closes the open module and opens the next. With nothing emitted it does
// nothing (true). Otherwise the module is finished, loaded and linked through
// MirImportResolver, and every emitted function and lambda is generated at
// optimisation level 2: its code address, code start and code size are set
// (a constructor's second entry sets its allocating wrapper's address). Both
// emitted lists are emptied and the module "M<counter>" opened. False when
// MIR refused the module (the reason is logged): its functions get no code.
bool FlushMirModule(TMirModuleContext& batch);

// MIR's type for a value of the kind (any kind held by reference is I64;
// block values, objects and pointers are P; kinds without a value UNDEF).
MIR_type_t MirTypeOf(TTypeKind kind, bool isRef);
// The letter of a type in a prototype's name: b s i l f d p, "_" otherwise.
char MirTypeLetter(MIR_type_t type);

// Prototypes by name, shared by every module: 128 buckets, chained.
inline constexpr uint32_t kProtoCacheBuckets = 128;
TNameHashMap<MIR_item_t>& ProtoCache();

// Whether a prototype's callee returns a block value through a hidden
// pointer (or is a struct copy): its name then ends in "_s".
enum class TProtoMark : uint8_t { None, StructReturn };
// The prototype "proto" + result letter + one letter per argument (+ "_s"),
// made in the open module on first use with arguments named "0", "1", ...;
// no result for UNDEF.
MIR_item_t GetCallProtoItem(MIR_type_t result, size_t count, const MIR_type_t* arguments,
                            TProtoMark mark = TProtoMark::None);
MIR_op_t GetCallProto(MIR_type_t result, size_t count, const MIR_type_t* arguments,
                      TProtoMark mark = TProtoMark::None);
