// A developer aid: one function of the working form as text, written to
// standard error before its registers are allocated when NEMRA_MIR_IR is
// set in the environment (MirGen.cpp): registers as r<n>:<type>, memory as
// type[base + index*scale + disp] ("const type[...]" immutable), labels as
// L<n>.
#include <cinttypes>
#include <cstdio>

#include "nemra/mir/MirIr.h"

namespace mir {

namespace {

const char* TypeName(unsigned type) {
  switch (type) {
    case MIR_T_I8: return "i8";
    case MIR_T_I32: return "i32";
    case MIR_T_I64: return "i64";
    case MIR_T_P: return "p";
    case MIR_T_F: return "f";
    case MIR_T_D: return "d";
    default: return "?";
  }
}

void PrintOp(const TFuncIr& ir, const TOp& op, FILE* out) {
  switch (op.kind) {
    case TOpKind::Reg: std::fprintf(out, "r%u", op.reg); break;
    case TOpKind::Int: std::fprintf(out, "%" PRId64, op.i); break;
    case TOpKind::Float: std::fprintf(out, "%gf", static_cast<double>(op.f)); break;
    case TOpKind::Double: std::fprintf(out, "%g", op.d); break;
    case TOpKind::Mem:
      std::fprintf(out, "%s%s[", op.immutable ? "const " : "", TypeName(op.memType));
      if (op.reg) std::fprintf(out, "r%u", op.reg);
      if (op.index) std::fprintf(out, "%sr%u*%u", op.reg ? " + " : "", op.index, op.scale);
      if (op.i || (!op.reg && !op.index)) std::fprintf(out, " %+" PRId64, op.i);
      std::fprintf(out, "]");
      break;
    case TOpKind::Label: std::fprintf(out, "L%u", op.label); break;
    case TOpKind::Ref: std::fprintf(out, "<%s>", op.ref->item_type == MIR_func_item ? op.ref->u.func->name : "item"); break;
    default: std::fprintf(out, "_"); break;
  }
  (void)ir;
}

}  // namespace

void PrintFunction(const TFuncIr& ir, FILE* out) {
  std::fprintf(out, "func %s (", ir.func->name);
  for (uint32_t r = 1; r <= ir.func->nargs && r < ir.regType.size(); ++r) {
    std::fprintf(out, "%sr%u:%s", r > 1 ? ", " : "", r, TypeName(ir.regType[r]));
  }
  std::fprintf(out, ")\n");
  for (const TIns& ins : ir.ins) {
    if (ins.code == kNop) continue;
    if (ins.code == MIR_LABEL) {
      std::fprintf(out, "L%u:%s\n", ins.ops[0].label, ir.coldLabel[ins.ops[0].label] ? "  (cold)" : "");
      continue;
    }
    std::fprintf(out, "  %s%s", ins.Info().name, ins.flags & kNegate ? "!" : "");
    if (ins.code == MIR_CALL) {
      std::fprintf(out, " ");
      PrintOp(ir, ins.ops[1], out);
      for (uint32_t k = 0; k < ins.callCount; ++k) {
        std::fprintf(out, k == 0 ? " (" : ", ");
        PrintOp(ir, ir.callOps[ins.callFirst + k], out);
      }
      std::fprintf(out, "%s  [%u result]\n", ins.callCount ? ")" : "", ir.ProtoOf(ins)->nres);
      continue;
    }
    for (int k = 0; k < ins.nops; ++k) {
      std::fprintf(out, k ? ", " : " ");
      PrintOp(ir, ins.ops[k], out);
      if (ins.ops[k].kind == TOpKind::Reg) std::fprintf(out, ":%s", TypeName(ir.regType[ins.ops[k].reg]));
    }
    std::fprintf(out, "\n");
  }
}

}  // namespace mir
