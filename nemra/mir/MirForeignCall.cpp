// The shared JIT runtime and MIR_ff_call: a call of any function that a proto
// describes with an array of argument words, through a thunk made once per
// proto (uint64_t thunk(void* function, const uint64_t* words)).
#include <asmjit/x86.h>

#include "nemra/mir/JitRuntime.h"
#include "nemra/mir/MirAbi.h"
#include "nemra/mir/MirInternal.h"

// Calls native functions whose signature is known only at run time, by generating a small adapter
// in machine code. MIR_ff_call checks the proto item and the argument count, then takes the thunk
// cached on the item or has MakeThunk build it. The target address is a parameter of the thunk, so
// functions with the same proto item share one. The code lives in a process-wide runtime,
// constructed on first use.
asmjit::JitRuntime& SharedJitRuntime() {
  static asmjit::JitRuntime runtime;
  return runtime;
}

namespace mir {

namespace {

using TThunk = uint64_t (*)(void* function, const uint64_t* words);

const asmjit::x86::Gp kIntArgs[kIntArgRegs] = {asmjit::x86::rdi, asmjit::x86::rsi, asmjit::x86::rdx,
                                               asmjit::x86::rcx, asmjit::x86::r8,  asmjit::x86::r9};

void* MakeThunk(MIR_context_t ctx, MIR_proto_t proto) {
  using namespace asmjit;
  using namespace asmjit::x86;
  const size_t nargs = proto->args->els_num;
  std::vector<MIR_type_t> types(nargs);
  for (size_t i = 0; i < nargs; ++i) types[i] = proto->args->varr[i].type;
  std::vector<TArgPlace> places;
  const uint32_t slots = PlaceArgs(types.data(), nargs, places);

  CodeHolder code;
  code.init(SharedJitRuntime().environment());
  Assembler a(&code);
  a.push(rbp);
  a.mov(rbp, rsp);
  // Both incoming values leave rdi and rsi first, since the argument loads below overwrite those
  // registers; r10 and r11 carry no arguments.
  a.mov(r11, rdi);  // the function
  a.mov(r10, rsi);  // the words
  // Rounded up to 16 bytes: 3 slots give (24 + 15) & ~15 = 32. The push of rbp left rsp aligned,
  // so it stays aligned at the call.
  const uint32_t area = (8 * slots + 15) & ~15u;
  if (area) a.sub(rsp, Imm(area));
  for (size_t i = 0; i < nargs; ++i) {
    const Mem word = qword_ptr(r10, static_cast<int32_t>(8 * i));
    if (!places[i].inRegister) {
      a.mov(rax, word);
      a.mov(qword_ptr(rsp, static_cast<int32_t>(8 * places[i].index)), rax);
      continue;
    }
    const uint32_t r = places[i].index;
    switch (types[i]) {
      case MIR_T_F: a.movss(xmm(r), dword_ptr(r10, static_cast<int32_t>(8 * i))); break;
      case MIR_T_D: a.movsd(xmm(r), word); break;
      // Only the low byte of the word counts; it is sign-extended, so 0xFF arrives as -1.
      case MIR_T_I8: a.movsx(kIntArgs[r], byte_ptr(r10, static_cast<int32_t>(8 * i))); break;
      case MIR_T_I32: a.movsxd(kIntArgs[r], dword_ptr(r10, static_cast<int32_t>(8 * i))); break;
      default: a.mov(kIntArgs[r], word); break;
    }
  }
  a.call(r11);
  const MIR_type_t result = proto->nres ? proto->res_types[0] : MIR_T_UNDEF;
  switch (result) {
    case MIR_T_UNDEF: a.xor_(eax, eax); break;
    // Float bits land in the low half of the result word; writing eax clears the upper half.
    case MIR_T_F: a.movd(eax, xmm0); break;
    case MIR_T_D: a.movq(rax, xmm0); break;
    case MIR_T_I8: a.movsx(rax, al); break;
    case MIR_T_I32: a.movsxd(rax, eax); break;
    default: break;
  }
  a.mov(rsp, rbp);
  a.pop(rbp);
  a.ret();
  void* thunk = nullptr;
  if (SharedJitRuntime().add(&thunk, &code) != kErrorOk) {
    ReportError(nullptr, nullptr, "no memory for the call thunk of proto %s", proto->name);
    return nullptr;
  }
  // The context keeps the thunk so that ReleaseCode can hand it back to the runtime.
  ctx->thunks.push_back(thunk);
  return thunk;
}

}  // namespace

}  // namespace mir

using namespace mir;

uint64_t MIR_ff_call(MIR_context_t ctx, MIR_item_t proto_item, void* addr, size_t nargs, const uint64_t* args) {
  if (!ctx) return 0;
  if (!proto_item || proto_item->item_type != MIR_proto_item) {
    ReportError(nullptr, nullptr, "MIR_ff_call through an item that is no proto");
    return 0;
  }
  const MIR_proto_t proto = proto_item->u.proto;
  if (nargs != proto->args->els_num || (nargs && !args) || !addr) {
    ReportError(nullptr, nullptr, "MIR_ff_call through %s with %zu arguments (it takes %zu)%s", proto->name, nargs,
                proto->args->els_num, addr ? "" : " and no function");
    return 0;
  }
  TMirItem* item = Ex(proto_item);
  // A failed build leaves the cache null, so the next call tries again.
  if (!item->ffThunk) item->ffThunk = MakeThunk(ctx, proto);
  if (!item->ffThunk) return 0;
  return reinterpret_cast<TThunk>(item->ffThunk)(addr, args);
}
