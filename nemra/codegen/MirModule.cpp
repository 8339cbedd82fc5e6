// The code generator's MIR state, the compile batch's reach lists, the
// closing of a module and the prototypes shared by shape name.
//
// [SECTION] State   [SECTION] Batch   [SECTION] Flush   [SECTION] Types and prototypes

#include "nemra/codegen/MirModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/Log.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/mir/mir-gen.h"

// [SECTION] State
namespace {

// Constant initialisation makes the null context visible even to code that runs during static
// initialisation; that null is what tells MirState to build the state.
constinit TMirState g_mirState;

// The level every module is generated at.
constexpr unsigned kOptimizeLevel = 2;

// The tables that live with the generated code.
struct TCodeTables {
  // References to the mapped items survive the insertion of further classes, which StaticBlockItem
  // relies on.
  std::unordered_map<const ClassDef*, MIR_item_t> staticBlocks;
  // Each text has its own heap block, so growth of the vector moves the owners but not the
  // characters whose addresses sit in generated code.
  std::vector<std::unique_ptr<char[]>> literalTexts;
};
TCodeTables& CodeTables() {
  static TCodeTables tables;
  return tables;
}

// The previous module must be finished first, as MIR allows one open module per context. Sixteen
// bytes hold "M", the longest 32-bit number and the terminator.
MIR_module_t OpenModule(TMirState& state) {
  char name[16];
  std::snprintf(name, sizeof name, "M%d", static_cast<int>(state.moduleCounter));
  state.currentModule = MIR_new_module(state.context, name);
  return state.currentModule;
}

}  // namespace

// When MIR_init fails, the caller gets a state with a null context, and the next call tries again.
TMirState& MirState() {
  if (!g_mirState.context) {
    g_mirState.context = MIR_init();
    if (!g_mirState.context) {
      LOG_ERR(u"MIR: no memory for the code generator's context");
      return g_mirState;
    }
    g_mirState.moduleCounter = 0;
    // A division by zero fails the script instead of raising SIGFPE.
    MIR_set_division_handler(g_mirState.context, &NrDivisionByZero);
    OpenModule(g_mirState);
  }
  return g_mirState;
}

void ReleaseMirState() {
  if (!g_mirState.context) return;
  // The context takes its open module with it: nothing is finished or
  // linked on the way out.
  MIR_finish(g_mirState.context);
  // The null context makes the next MirState call start over. The cached prototypes and static
  // blocks are items of the finished context and must be forgotten with it; the texts are freed
  // only after the code that points to them is gone.
  g_mirState = TMirState{};
  ProtoCache().Init(kProtoCacheBuckets);
  CodeTables().staticBlocks.clear();
  CodeTables().literalTexts.clear();
}

// Looking up an unknown class inserts a null item, and the caller can fill it through the returned
// reference.
MIR_item_t& StaticBlockItem(const ClassDef* cls) { return CodeTables().staticBlocks[cls]; }

// Equal texts are not shared: each call makes a new copy. "ab" takes 3 bytes, an empty text one.
const char* PoolLiteralText(std::string_view text) {
  auto copy = std::make_unique<char[]>(text.size() + 1);
  // An empty view may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!text.empty()) std::memcpy(copy.get(), text.data(), text.size());
  copy[text.size()] = '\0';
  CodeTables().literalTexts.push_back(std::move(copy));
  return CodeTables().literalTexts.back().get();
}

// [SECTION] Batch
void TMirModuleContext::Reach(FunctionDef* function) {
  if (!function) return;
  // A negative kind marks an ordinary function. A special one without an owning class is listed by
  // itself too, since there is no class to bring in.
  if (function->functionKind < 0 || !function->ownerClass) {
    if (std::find(reachedFunctions.begin(), reachedFunctions.end(), function) == reachedFunctions.end()) {
      reachedFunctions.push_back(function);
    }
    return;
  }
  ReachClass(function->ownerClass);
}

void TMirModuleContext::ReachClass(ClassDef* cls) {
  // The linear search keeps the classes in the order they were first reached.
  if (cls && std::find(reachedClasses.begin(), reachedClasses.end(), cls) == reachedClasses.end()) {
    reachedClasses.push_back(cls);
  }
}

// [SECTION] Flush
namespace {

// All fields stay zero when there is no code. The address is the one to call; start and size
// describe the machine code's range.
struct TGenerated {
  void* address = nullptr;
  void* start = nullptr;
  size_t size = 0;
};

TGenerated Generate(MIR_context_t ctx, void* item) {
  TGenerated code;
  auto* funcItem = static_cast<MIR_item_t>(item);
  // A missing item yields a null address, which the flush counts as a failure.
  if (!funcItem) return code;
  code.address = MIR_gen(ctx, 0, funcItem);
  if (code.address) MIR_gen_code_range(ctx, funcItem, &code.start, &code.size);
  return code;
}

}  // namespace

bool FlushMirModule(TMirModuleContext& batch) {
  // This test comes before MirState, so an empty batch creates no context and uses up no module
  // number; the open module stays open.
  if (batch.emittedFunctions.empty() && batch.emittedLambdas.empty()) return true;
  TMirState& state = MirState();
  MIR_context_t ctx = state.context;
  MIR_module_t module = state.currentModule;
  const std::string moduleName = module && module->name ? module->name : "";
  // The order is fixed: only a finished module can be loaded, linking works on loaded modules, and
  // generation needs linked code. The null interface leaves code generation to the explicit
  // Generate calls below.
  MIR_finish_module(ctx);
  MIR_load_module(ctx, module);
  MIR_link(ctx, nullptr, MirImportResolver);

  MIR_gen_init(ctx, 1);
  MIR_gen_set_optimize_level(ctx, 0, kOptimizeLevel);
  // One failure makes the whole flush return false, but the remaining functions are still
  // generated.
  bool generated = true;
  // A function's first entry is its body, a second one (constructors) its
  // allocating wrapper. Counting entries rather than testing the code
  // address keeps a failed body from being taken for its wrapper.
  std::unordered_set<const FunctionDef*> bodies;
  for (FunctionDef* function : batch.emittedFunctions) {
    if (!function) continue;
    // For the entries A, A, B this generates A's body, A's wrapper and B's body.
    if (bodies.insert(function).second) {
      const TGenerated code = Generate(ctx, function->mirItem);
      // The entry point is set on failure as well, so it becomes null and keeps no earlier
      // address.
      function->entryPoint = code.address;
      function->codeStart = reinterpret_cast<uint64_t>(code.start);
      function->codeSize = static_cast<int32_t>(code.size);
      generated = generated && code.address;
      if (code.address) {
        batch.generated.push_back({function, function->ownerClass, function->codeStart, function->codeSize});
      }
    } else {
      const TGenerated code = Generate(ctx, function->allocatingItem);
      function->allocatingEntry = code.address;
      generated = generated && code.address;
    }
  }
  for (size_t i = 0; i < batch.emittedLambdas.size(); ++i) {
    FunctionNode* literal = batch.emittedLambdas[i];
    if (!literal) continue;
    const TGenerated code = Generate(ctx, literal->mirItem);
    literal->entryPoint = code.address;
    literal->codeStart = reinterpret_cast<uint64_t>(code.start);
    literal->codeSize = static_cast<int32_t>(code.size);
    generated = generated && code.address;
    // A literal without a matching owner entry is recorded with a null class.
    ClassDef* owner = i < batch.emittedLambdaOwners.size() ? batch.emittedLambdaOwners[i] : nullptr;
    if (code.address) batch.generated.push_back({literal, owner, literal->codeStart, literal->codeSize});
  }
  // The lists are emptied after a failure too, so nothing is generated twice; batch.generated
  // keeps growing across flushes.
  batch.emittedFunctions.clear();
  batch.emittedLambdas.clear();
  batch.emittedLambdaOwners.clear();
  MIR_gen_finish(ctx);

  // The count must rise first because OpenModule takes the name from it: after "M0" comes "M1",
  // also when generation failed.
  ++state.moduleCounter;
  OpenModule(state);
  if (!generated) {
    LogWithUtf8Arg(LOG_ERROR, u"Nemra: module %s was refused by MIR; its functions have no code",
                   moduleName.c_str());
  }
  return generated;
}

// [SECTION] Types and prototypes
MIR_type_t MirTypeOf(TTypeKind kind, bool isRef) {
  // The reference test comes first, so a float held by reference is an I64 address and not an F.
  if (isRef) return MIR_T_I64;
  // A kind beyond the known range is treated as none and gives UNDEF.
  switch (kind < kNemraKindCount ? kind : kNemraKindNone) {
    case kNemraKindBool:
    case kNemraKindByte:
      return MIR_T_I8;
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindEnum:
      return MIR_T_I32;
    case kNemraKindFloat:
      return MIR_T_F;
    case kNemraKindDouble:
      return MIR_T_D;
    case kNemraKindLong:
      return MIR_T_I64;
    case kNemraKindString:
    case kNemraKindClass:
    case kNemraKindStruct:
    case kNemraKindArray:
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindFunc:
    case kNemraKindRange:
    case kNemraKindClassOf:
    case kNemraKindIntPtr:
      return MIR_T_P;
    default:
      return MIR_T_UNDEF;
  }
}

char MirTypeLetter(MIR_type_t type) {
  switch (type) {
    case MIR_T_I8: return 'b';
    case MIR_T_I16: return 's';
    case MIR_T_I32: return 'i';
    case MIR_T_I64: return 'l';
    case MIR_T_F: return 'f';
    case MIR_T_D: return 'd';
    case MIR_T_P: return 'p';
    default: return '_';
  }
}

TNameHashMap<MIR_item_t>& ProtoCache() {
  static TNameHashMap<MIR_item_t> cache(kProtoCacheBuckets);
  return cache;
}

namespace {

// These are the types MirTypeOf can return, apart from UNDEF. I16 has a letter but is not
// accepted.
bool IsValueType(MIR_type_t type) {
  return type == MIR_T_I8 || type == MIR_T_I32 || type == MIR_T_I64 || type == MIR_T_F || type == MIR_T_D ||
         type == MIR_T_P;
}

}  // namespace

// The name is the whole cache key: an I32 result with a pointer and a float gives "protoipf", no
// result with two pointers and StructReturn gives "proto_pp_s". The mark changes only the name,
// not the signature.
MIR_item_t GetCallProtoItem(MIR_type_t result, size_t count, const MIR_type_t* arguments, TProtoMark mark) {
  std::string name = "proto";
  name += MirTypeLetter(result);
  for (size_t i = 0; i < count; ++i) name += MirTypeLetter(arguments[i]);
  if (mark == TProtoMark::StructReturn) name += "_s";
  MIR_item_t item = nullptr;
  if (ProtoCache().Find(name, item) && item) return item;

  // The names are sized up front and must not move, because vars points into them until the
  // prototype is made.
  std::vector<std::string> argumentNames(count);
  std::vector<MIR_var_t> vars(count);
  bool wellFormed = result == MIR_T_UNDEF || IsValueType(result);
  for (size_t i = 0; i < count; ++i) {
    argumentNames[i] = std::to_string(i);
    vars[i] = MIR_var_t{arguments[i], argumentNames[i].c_str(), 0};
    wellFormed = wellFormed && IsValueType(arguments[i]);
  }
  // MIR takes the results as an array, so the single type needs an address; with a count of 0 it
  // is not used.
  MIR_type_t resultType = result;
  item = MIR_new_proto_arr(MirState().context, name.c_str(), result == MIR_T_UNDEF ? 0 : 1, &resultType, count,
                           vars.data());
  // MIR logs a malformed prototype and refuses its module; it is not kept
  // for the modules after it.
  if (item && wellFormed) ProtoCache().Set(name, item);
  return item;
}

MIR_op_t GetCallProto(MIR_type_t result, size_t count, const MIR_type_t* arguments, TProtoMark mark) {
  return MIR_new_ref_op(MirState().context, GetCallProtoItem(result, count, arguments, mark));
}
