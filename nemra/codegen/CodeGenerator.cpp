// The code generator's driver: the node slots, the compile of a batch of
// classes through everything it reaches, and the method tables filled after
// the flush (type records in front, code addresses in the slots, interface
// stubs that step the receiver back to the complete object).
//
// [SECTION] Node slots   [SECTION] Method tables   [SECTION] Compile

#include "nemra/codegen/CodeGenerator.h"

#include <asmjit/x86.h>

#include <algorithm>
#include <unordered_set>

#include "base/Log.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/ClassRecords.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptMemory.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ImportAddressMap.h"
#include "nemra/mir/JitRuntime.h"

// [SECTION] Node slots
bool EmitValue(INode* node, CodeGenContext& context, const TypeDesc* expected, int32_t destination) {
  context.result = NoOperand();
  if (!node) return false;
  TEmitRequest request;
  request.expectedType = expected;
  request.destination = destination;
  return node->EmitMir(context, request);
}

bool EmitCondition(INode* node, CodeGenContext& context, const TypeDesc* expected, MIR_insn_t trueLabel,
                   MIR_insn_t falseLabel, int32_t destination) {
  context.result = NoOperand();
  if (!node) return false;
  TEmitRequest request;
  request.expectedType = expected;
  request.trueLabel = trueLabel;
  request.falseLabel = falseLabel;
  request.destination = destination;
  return node->EmitMir(context, request);
}

void PrepareNode(INode* node, CodeGenContext& context) {
  if (node) node->EmitAddress(context);
}

void StoreIntoNode(INode* target, CodeGenContext& context, INode* value) {
  if (target) target->EmitStore(context, value);
}

void InstallEmitSlots(TNodeKind kind, bool (*emit)(INode&, CodeGenContext&, const TEmitRequest&),
                      void (*prepare)(INode&, CodeGenContext&), void (*store)(INode&, CodeGenContext&, INode*)) {
  TNodeCodegen entry = NodeCodegenOf(kind);
  entry.emitMir = emit;
  entry.emitAddress = prepare;
  entry.emitStore = store;
  InstallNodeCodegen(kind, entry);
}

void InstallCodeGenerator() {
  InstallCallEmission();
  InstallVariableEmission();
  InstallCreationEmission();
  InstallStatementEmission();
  InstallLiteralEmission();
  InstallAssignEmission();
  TFunctionCodegen hooks;
  hooks.compileFunction = &CompileFunction;
  hooks.compileLiteral = &CompileLiteral;
  InstallFunctionCodegen(hooks);
}

// [SECTION] Method tables
namespace {

std::vector<const ClassDef*> ChainFromRoot(const ClassDef& cls) {
  std::vector<const ClassDef*> chain;
  for (const ClassDef* level = &cls; level; level = level->baseClass) {
    if (std::find(chain.begin(), chain.end(), level) != chain.end()) break;
    chain.push_back(level);
  }
  std::reverse(chain.begin(), chain.end());
  return chain;
}

// The functions of the primary table by slot: the destructor in slot 0,
// then the virtual functions and property accessors, overrides in the
// slots of what they override.
std::vector<FunctionDef*> VirtualTable(const ClassDef& cls) {
  std::vector<FunctionDef*> table(1, nullptr);
  auto put = [&table](int32_t slot, FunctionDef* function) {
    if (slot < 0 || !function) return;
    if (static_cast<size_t>(slot) >= table.size()) table.resize(static_cast<size_t>(slot) + 1, nullptr);
    table[static_cast<size_t>(slot)] = function;
  };
  for (const ClassDef* level : ChainFromRoot(cls)) {
    if (level->destructor) table[0] = level->destructor.get();
    for (const auto& function : level->functions) {
      if (function && function->virtualMode != kVirtualNone) put(function->vtableSlot, function.get());
    }
    for (const auto& property : level->properties) {
      if (!property || property->vtableSlot < 0 || !(property->isVirtual || property->isOverride)) continue;
      put(property->vtableSlot, property->getter.get());
      put(property->vtableSlot + 1, property->setter.get());
    }
  }
  return table;
}

// The class's functions for the slots of one of its interfaces.
std::vector<FunctionDef*> InterfaceTable(ClassDef& cls, ClassDef& face) {
  std::vector<FunctionDef*> table;
  auto put = [&table](int32_t slot, FunctionDef* function) {
    if (slot < 0) return;
    if (static_cast<size_t>(slot) >= table.size()) table.resize(static_cast<size_t>(slot) + 1, nullptr);
    if (function) table[static_cast<size_t>(slot)] = function;
  };
  for (const auto& wanted : face.interfaceFunctions) {
    if (!wanted) continue;
    INode* member = ClassDef::FindMember(&cls, wanted->nameId, nullptr);
    FunctionDef* function = NodeAs<FunctionDef>(member, TNodeKind::FunctionDef);
    if (auto* set = NodeAs<OverloadNode>(member, TNodeKind::Overload)) {
      function = set->FindOverridden(CallTypeOf(wanted.get()));
      if (!function && !set->functions.empty()) function = set->functions.front();
    }
    put(wanted->vtableSlot, function);
  }
  for (const auto& wanted : face.interfaceProperties) {
    if (!wanted) continue;
    auto* property = NodeAs<FieldDef>(ClassDef::FindMember(&cls, wanted->nameId, nullptr), TNodeKind::FieldDef);
    put(wanted->vtableSlot, property ? property->getter.get() : nullptr);
    if (wanted->hasSetter) put(wanted->vtableSlot + 1, property ? property->setter.get() : nullptr);
  }
  return table;
}

void* EntryOf(const FunctionDef* function) {
  if (!function) return nullptr;
  if (function->nativeAddress >= 3000) return reinterpret_cast<void*>(function->nativeAddress);
  return function->entryPoint;
}

// What an empty slot holds: a call of it ends the script call with the
// failure "abstract function called" (the runtime's ScriptFail); without a
// runtime it logs and yields 0.
uint64_t AbstractFunctionCalled() {
  void* fail = nullptr;
  if (ImportAddressMap().Find("ScriptFail", fail) && fail) {
    reinterpret_cast<void (*)(const char*)>(fail)("abstract function called");
  }
  LOG_ERR(u"abstract function called");
  return 0;
}

void* EmptySlotEntry() { return reinterpret_cast<void*>(&AbstractFunctionCalled); }

// The receiver of an interface view stepped back to the complete object,
// then the implementation (r11: no argument register is touched).
void* InterfaceStub(int32_t offset, void* target) {
  if (!target) target = EmptySlotEntry();
  asmjit::JitRuntime& runtime = SharedJitRuntime();
  asmjit::CodeHolder code;
  code.init(runtime.environment());
  asmjit::x86::Assembler assembler(&code);
  assembler.sub(asmjit::x86::rdi, offset);
  assembler.mov(asmjit::x86::r11, asmjit::imm(reinterpret_cast<uint64_t>(target)));
  assembler.jmp(asmjit::x86::r11);
  void* stub = nullptr;
  if (runtime.add(&stub, &code) != asmjit::kErrorOk) return nullptr;
  return stub;
}

std::unique_ptr<uint64_t[]> NewTable(size_t slots) {
  return std::make_unique<uint64_t[]>(slots + kMethodTableExtraWords);
}

}  // namespace

void EnsureMethodTables(ClassDef& cls) {
  if (cls.isStruct || !cls.methodTables.empty()) return;
  const size_t slots = std::max(VirtualTable(cls).size(), cls.virtualSlots.size());
  cls.virtualSlots.resize(slots, nullptr);
  cls.methodTables.push_back(NewTable(slots));
  cls.interfaceSlots.resize(cls.interfaces.size());
  for (size_t i = 0; i < cls.interfaces.size(); ++i) {
    size_t size = cls.interfaceSlots[i].size();
    if (cls.interfaces[i]) size = std::max(size, InterfaceTable(cls, *cls.interfaces[i]).size());
    cls.interfaceSlots[i].resize(size, nullptr);
    cls.methodTables.push_back(NewTable(size));
  }
  if (cls.locators.empty()) {
    cls.MakeRuntimeType();
    StoreAt<void*>(cls.runtimeType, kTypeRecordTable, cls.MethodTable(0));
  }
}

void FillTables(ClassDef& cls) {
  if (!cls.typeParameters.empty()) return;
  if (cls.isStruct) {
    if (cls.destructor && cls.destructor->entryPoint) cls.boxDestroy = cls.destructor->entryPoint;
    for (const auto& function : cls.functions) {
      if (!function) continue;
      if (function->nameId == kNameAssign && EntryOf(function.get())) cls.boxAssign = EntryOf(function.get());
      if (function->functionKind == kFunctionStructCopy && function->entryPoint) cls.boxCopy = function->entryPoint;
    }
  } else {
    EnsureMethodTables(cls);
    cls.BuildTypeInfo();
    const std::vector<FunctionDef*> primary = VirtualTable(cls);
    uint64_t* table = cls.methodTables.front().get();
    StoreAt<void*>(table, 0, cls.locators.empty() ? nullptr : cls.locators.front());
    for (size_t slot = 0; slot < cls.virtualSlots.size(); ++slot) {
      void* entry = slot < primary.size() ? EntryOf(primary[slot]) : nullptr;
      if (!entry && slot < primary.size() && !primary[slot]) entry = cls.virtualSlots[slot];
      // Slot 0 is the destroy entry, which the count routines call directly.
      if (!entry && slot > 0) entry = EmptySlotEntry();
      StoreAt<void*>(table, static_cast<ptrdiff_t>(8 * (slot + 1)), entry);
    }
    for (size_t i = 0; i < cls.interfaces.size() && i + 1 < cls.methodTables.size(); ++i) {
      uint64_t* faceTable = cls.methodTables[i + 1].get();
      StoreAt<void*>(faceTable, 0, i + 1 < cls.locators.size() ? cls.locators[i + 1] : nullptr);
      const int32_t offset = i < cls.interfaceOffsets.size() ? static_cast<int32_t>(cls.interfaceOffsets[i]) : 0;
      const std::vector<FunctionDef*> slots =
          cls.interfaces[i] ? InterfaceTable(cls, *cls.interfaces[i]) : std::vector<FunctionDef*>{};
      for (size_t k = 0; k < cls.interfaceSlots[i].size(); ++k) {
        void* entry = InterfaceStub(offset, k < slots.size() ? EntryOf(slots[k]) : nullptr);
        StoreAt<void*>(faceTable, static_cast<ptrdiff_t>(8 * (k + 1)), entry);
      }
    }
  }
  if (MIR_item_t block = StaticBlockOf(&cls); block && block->addr) {
    for (const auto& variable : cls.variables) {
      if (variable && variable->isStatic) {
        variable->staticAddress = static_cast<unsigned char*>(block->addr) + std::max(variable->staticOffset, 0);
      }
    }
  }
}

// [SECTION] Compile
bool CompileToNative(std::span<ClassDef* const> classes, std::span<FunctionDef* const> functions,
                     std::vector<TGeneratedCode>* generated) {
  InstallCodeGenerator();
  TMirModuleContext batch;
  std::vector<ClassDef*> compiled;
  std::unordered_set<ClassDef*> seen;
  auto compileClass = [&](ClassDef* cls) {
    if (!cls || !seen.insert(cls).second) return;
    if (!cls->typeParameters.empty() || cls->isBuiltin) return;
    EnsureMethodTables(*cls);
    cls->CompileFunctions(batch);
    compiled.push_back(cls);
  };
  for (ClassDef* cls : classes) compileClass(cls);
  for (FunctionDef* function : functions) {
    if (function && !function->mirItem) function->CompileToMir(batch);
  }
  // What the emitted code reached, until nothing new is reached.
  for (size_t classAt = 0, functionAt = 0;
       classAt < batch.reachedClasses.size() || functionAt < batch.reachedFunctions.size();) {
    if (classAt < batch.reachedClasses.size()) {
      compileClass(batch.reachedClasses[classAt++]);
      continue;
    }
    FunctionDef* function = batch.reachedFunctions[functionAt++];
    if (function && !function->mirItem) function->CompileToMir(batch);
  }
  const bool flushed = FlushMirModule(batch);
  for (ClassDef* cls : compiled) FillTables(*cls);
  if (generated) generated->insert(generated->end(), batch.generated.begin(), batch.generated.end());
  return flushed;
}
