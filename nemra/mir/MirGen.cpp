// MIR_gen and its companions: a module's machine code is made whole at the
// first MIR_gen of one of its functions, in one AsmJit CodeHolder (calls
// inside the module by label, to earlier modules and imports by address),
// and added to the shared JIT runtime in one block.
//
// The passes of each function, in order (kPasses below runs the first ones;
// the allocation and the emission close every function):
//
//   level 2                               levels 0 and 1
//   InlineCalls        MirInline.cpp      -   (the module's functions at once)
//   OptimizeFunction   MirOptimize.cpp    -
//   VersionLoops       MirVersion.cpp     -
//   CleanUpFunction    MirOptimize.cpp    -
//   FoldAddresses      MirOptimize.cpp    -
//   ComputeWidths      MirWidths.cpp      ComputeWidths (every register whole)
//   BuildLiveness      MirLiveness.cpp    -
//   AllocateRegisters  MirRegAlloc.cpp    -
//   AssembleFunction   MirAssemble.cpp    LowerFunction (AsmJit's Compiler
//                                         allocates), MirLower.cpp
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include "nemra/mir/JitRuntime.h"
#include "nemra/mir/MirLower.h"
#include "nemra/mir/mir-gen.h"

namespace mir {

namespace {

// The passes of level 2 before the registers are allocated.
struct TPass {
  const char* name;
  void (*run)(TFuncIr& ir);
};
constexpr TPass kPasses[] = {
    {"optimize", &OptimizeFunction},
    {"version", &VersionLoops},
    {"clean-up", &CleanUpFunction},
    {"addresses", &FoldAddresses},
    {"widths", [](TFuncIr& ir) { ComputeWidths(ir, true); }},
};

// AsmJit's errors become the layer's: logged, the module failed.
class TErrorHandler : public asmjit::ErrorHandler {
 public:
  TErrorHandler(MIR_context_t ctx, TMirModule* module) : m_ctx(ctx), m_module(module) {}
  void handleError(asmjit::Error, const char* message, asmjit::BaseEmitter*) override {
    ReportError(m_ctx, m_module, "machine code of module %s: %s", m_module->name, message);
  }

 private:
  MIR_context_t m_ctx;
  TMirModule* m_module;
};

// The func items of other modules that `op` refers to.
void CollectForeign(const TOp& op, TMirModule* module, std::vector<TMirModule*>& out) {
  if (op.kind == TOpKind::Ref && op.ref->item_type == MIR_func_item && op.ref->module != module) {
    out.push_back(Ex(op.ref->module));
  }
}

// A developer aid for profiling: each function's range in perf's map of the
// process ("/tmp/perf-<pid>.map"), and the module's bytes in
// "/tmp/nemra-<pid>-<address>.bin" for a disassembler.
void WritePerfMap(TMirModule* module, void* base, size_t size) {
  char name[96];
  std::snprintf(name, sizeof name, "/tmp/perf-%d.map", static_cast<int>(getpid()));
  if (FILE* map = std::fopen(name, "a")) {
    for (MIR_item_t item : module->funcs) {
      std::fprintf(map, "%llx %zx %s\n", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(Ex(item)->codeStart)),
                   Ex(item)->codeSize, item->u.func->name);
    }
    std::fclose(map);
  }
  std::snprintf(name, sizeof name, "/tmp/nemra-%d-%llx.bin", static_cast<int>(getpid()),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(base)));
  if (FILE* bytes = std::fopen(name, "wb")) {
    std::fwrite(base, 1, size, bytes);
    std::fclose(bytes);
  }
}

bool Fail(TMirModule* module) {
  module->failed = true;
  module->state = TModuleState::Generated;
  return false;
}

// Rounds of GenerateModule's check of the saved registers.
constexpr int kMaxSaveRounds = 3;

// The preserved general registers (rsp aside) that a function's finished
// code uses but its frame does not save.
asmjit::RegMask UnsavedPreservedRegs(asmjit::FuncNode* func) {
  using namespace asmjit;
  const RegMask preserved =
      func->detail().callConv().preservedRegs(RegGroup::kGp) & ~Support::bitMask(uint32_t(x86::Gp::kIdSp));
  RegMask used = 0;
  auto note = [&](RegType type, uint32_t id) {
    if ((type == RegType::kX86_Gpq || type == RegType::kX86_Gpd) && !Operand::isVirtId(id) && id < 32) {
      used |= Support::bitMask(id);
    }
  };
  for (BaseNode* node = func; node && node != func->endNode(); node = node->next()) {
    if (!node->isInst()) continue;
    const InstNode* inst = node->as<InstNode>();
    for (uint32_t i = 0; i < inst->opCount(); ++i) {
      const Operand& op = inst->op(i);
      if (op.isReg()) {
        const BaseReg& reg = op.as<BaseReg>();
        if (reg.isGp()) used |= Operand::isVirtId(reg.id()) ? 0 : Support::bitMask(reg.id());
      } else if (op.isMem()) {
        const BaseMem& mem = op.as<BaseMem>();
        if (mem.hasBaseReg()) note(mem.baseType(), mem.baseId());
        if (mem.hasIndexReg()) note(mem.indexType(), mem.indexId());
      }
    }
  }
  return used & preserved & ~func->frame().dirtyRegs(RegGroup::kGp);
}

// Enters the functions' entries and sizes once the module's code is added.
void Publish(TMirModule* module, void* base, const asmjit::CodeHolder& code,
             const std::vector<asmjit::Label>& starts, const std::vector<asmjit::Label>& ends) {
  module->code = base;
  for (size_t i = 0; i < module->funcs.size(); ++i) {
    const uint64_t start = code.labelOffsetFromBase(starts[i]);
    const uint64_t end = code.labelOffsetFromBase(ends[i]);
    MIR_item_t item = module->funcs[i];
    uint8_t* entry = static_cast<uint8_t*>(base) + start;
    item->u.func->machine_code = entry;
    item->u.func->call_addr = entry;
    item->addr = entry;
    Ex(item)->codeStart = entry;
    Ex(item)->codeSize = static_cast<size_t>(end - start);
  }
}

}  // namespace

bool GenerateModule(MIR_context_t ctx, TMirModule* module) {
  if (module->state == TModuleState::Generated) return !module->failed && module->code;
  if (module->state != TModuleState::Linked) {
    ReportError(ctx, module, "module %s generated before it is linked", module->name);
    return false;
  }
  if (module->failed) return Fail(module);
  // Generated (failed, unless it ends well) from here: a reference back into
  // this module from a module it needs finds it without code.
  module->state = TModuleState::Generated;
  module->failed = true;

  std::vector<TFuncIr> irs(module->funcs.size());
  std::vector<TMirModule*> needed;
  for (size_t i = 0; i < module->funcs.size(); ++i) {
    if (!TranslateFunction(ctx, module->funcs[i], irs[i])) return Fail(module);
    for (const TIns& ins : irs[i].ins) {
      for (int k = 0; k < ins.nops && k < 3; ++k) CollectForeign(ins.ops[k], module, needed);
    }
    for (const TOp& op : irs[i].callOps) CollectForeign(op, module, needed);
  }
  for (TMirModule* other : needed) {
    if (!GenerateModule(ctx, other)) {
      ReportError(ctx, module, "module %s calls into module %s, which has no code", module->name, other->name);
      return Fail(module);
    }
  }
  const bool optimized = ctx->optimizeLevel >= 2;
  // A developer aid: each function as the passes leave it, on standard error.
  const bool print = std::getenv("NEMRA_MIR_IR") != nullptr;
  // A developer aid for measuring a pass: NEMRA_MIR_SKIP names passes
  // ("inline", "version", ...) that level 2 leaves out.
  const char* skip = std::getenv("NEMRA_MIR_SKIP");
  auto skipped = [skip](const char* name) { return skip && std::strstr(skip, name) != nullptr; };
  if (optimized && !skipped("inline")) InlineCalls(irs);
  for (TFuncIr& ir : irs) {
    if (optimized) {
      for (const TPass& pass : kPasses) {
        if (!skipped(pass.name)) pass.run(ir);
      }
    } else {
      ComputeWidths(ir, false);
    }
    if (print) PrintFunction(ir, stderr);
  }

  // Levels 0 and 1: AsmJit saves the preserved registers its allocator
  // touched, but one of its paths (a value moved out of a register an
  // instruction needs into a free one) does not count the register it moved
  // to: a function may then change rbx under its caller. Such a function is
  // made again with what it used counted; the allocation does not depend on
  // it, so the second round (rarely a third) saves everything.
  asmjit::JitRuntime& runtime = SharedJitRuntime();
  std::vector<asmjit::RegMask> alsoSave(irs.size(), 0);
  for (int round = 0;; ++round) {
    asmjit::CodeHolder code;
    code.init(runtime.environment());
    TErrorHandler errors(ctx, module);
    code.setErrorHandler(&errors);
    module->failed = false;
    // A developer aid: the assembly of every module on standard error.
    static asmjit::FileLogger dump(stderr);
    if (std::getenv("NEMRA_MIR_DUMP")) code.setLogger(&dump);
    std::vector<asmjit::Label> starts;
    std::vector<asmjit::Label> ends;
    if (optimized) {
      // Level 2 allocates its own registers and saves each callee-saved
      // one it gives out: one round.
      asmjit::x86::Assembler a(&code);
      TFuncLabels labels;
      for (MIR_item_t item : module->funcs) {
        starts.push_back(a.newLabel());
        labels.emplace(item, starts.back());
      }
      for (size_t i = 0; i < irs.size(); ++i) {
        if (!AssembleFunction(a, irs[i], labels, starts[i])) return Fail(module);
        ends.push_back(a.newLabel());
        a.bind(ends.back());
      }
      if (module->failed) return Fail(module);
    } else {
      asmjit::x86::Compiler cc(&code);
      std::vector<asmjit::FuncNode*> order;
      TFuncNodes nodes;
      for (size_t i = 0; i < module->funcs.size(); ++i) {
        const MIR_func_t func = module->funcs[i]->u.func;
        std::vector<MIR_type_t> types(func->nargs);
        for (uint32_t k = 0; k < func->nargs; ++k) types[k] = Ex(func)->varList[k].type;
        asmjit::FuncNode* node = nullptr;
        cc.newFuncNode(&node, RegisterSignature(types.data(), types.size(), func->nres, func->res_types));
        if (!node) return Fail(module);
        node->frame().addDirtyRegs(asmjit::RegGroup::kGp, alsoSave[i]);
        nodes.emplace(module->funcs[i], node);
        order.push_back(node);
        starts.push_back(node->label());
      }
      for (size_t i = 0; i < irs.size(); ++i) {
        if (!LowerFunction(cc, irs[i], order[i], nodes)) return Fail(module);
        ends.push_back(cc.newLabel());
        cc.bind(ends.back());
      }
      if (module->failed || cc.finalize() != asmjit::kErrorOk || module->failed) return Fail(module);
      bool unsaved = false;
      for (size_t i = 0; i < order.size(); ++i) {
        const asmjit::RegMask missing = UnsavedPreservedRegs(order[i]);
        if (missing) unsaved = true;
        alsoSave[i] |= missing;
      }
      if (unsaved && round < kMaxSaveRounds) continue;
      if (unsaved) {
        ReportError(ctx, module, "machine code of module %s: a preserved register is used unsaved", module->name);
        return Fail(module);
      }
    }
    void* base = nullptr;
    if (runtime.add(&base, &code) != asmjit::kErrorOk || !base) {
      ReportError(ctx, module, "no memory for the machine code of module %s", module->name);
      return Fail(module);
    }
    Publish(module, base, code, starts, ends);
    if (std::getenv("NEMRA_PERF_MAP")) WritePerfMap(module, base, code.codeSize());
    return true;
  }
}

bool HostHasSse41() {
  static const bool has = asmjit::CpuInfo::host().features().x86().hasSSE4_1();
  return has;
}

void ReleaseCode(MIR_context_t ctx) {
  asmjit::JitRuntime& runtime = SharedJitRuntime();
  for (auto& module : ctx->modules) {
    if (module->code) runtime.release(module->code);
    module->code = nullptr;
  }
  for (void* thunk : ctx->thunks) runtime.release(thunk);
  ctx->thunks.clear();
}

}  // namespace mir

using namespace mir;

void MIR_gen_init(MIR_context_t ctx, int) {
  if (ctx) ctx->genInitialised = true;
}

void MIR_gen_set_optimize_level(MIR_context_t ctx, int, unsigned int level) {
  if (ctx) ctx->optimizeLevel = level;
}

void* MIR_gen(MIR_context_t ctx, int, MIR_item_t func_item) {
  if (!ctx) return nullptr;
  if (!func_item || func_item->item_type != MIR_func_item) {
    ReportError(ctx, func_item ? Ex(func_item->module) : nullptr, "MIR_gen of an item that is no function");
    return nullptr;
  }
  if (!GenerateModule(ctx, Ex(func_item->module))) return nullptr;
  return func_item->u.func->machine_code;
}

void MIR_gen_finish(MIR_context_t ctx) {
  if (ctx) ctx->genInitialised = false;
}

void MIR_gen_code_range(MIR_context_t, MIR_item_t func_item, void** start, size_t* size) {
  const bool has = func_item && func_item->item_type == MIR_func_item && Ex(func_item)->codeStart;
  if (start) *start = has ? Ex(func_item)->codeStart : nullptr;
  if (size) *size = has ? Ex(func_item)->codeSize : 0;
}
