// Which integer registers are read beyond their low 32 bits. I32 registers
// and ...S results are kept sign-extended only where some use needs the
// upper half (a 64-bit operation, an address, a 64-bit store or argument):
// a register whose every use reads 32 bits or fewer skips its extensions.
// A 64-bit add, subtract, multiply, logic operation or left shift into a
// register that is itself read for 32 bits only reads 32 bits of its inputs.
//
// At level 2 a 32-bit variable that feeds its own next value (i = i + 1)
// and is also used whole (an index) first gets a sign-extended twin, made
// after each of its definitions: the whole uses read the twin, so the
// extension leaves the chain from one value to the next.
#include "nemra/mir/MirIr.h"

namespace mir {

namespace {

// How an instruction reads a register: its low 32 bits, all 64, or as much
// of it as the register it computes (0 when that is no register) needs.
enum class TUse : uint8_t { Narrow, Wide, AsDestination };

bool Wide(MIR_type_t type) { return type == MIR_T_I64 || type == MIR_T_P; }

// Calls use(reg&, TUse, destination) for every integer register the
// instruction reads.
template <class F>
void ClassifyUses(TFuncIr& ir, TIns& ins, F use) {
  auto address = [&](TOp& op) {
    if (op.kind == TOpKind::Mem) {
      use(op.reg, TUse::Wide, 0u);
      use(op.index, TUse::Wide, 0u);
    }
  };
  auto reads = [&](TOp& op, TUse how, uint32_t dst) {
    if (op.kind == TOpKind::Reg) use(op.reg, how, dst);
    address(op);
  };
  // src feeds dst through an operation whose low bits depend only on the
  // low bits of its inputs.
  auto lowBits = [&](const TOp& dst, TOp& src) {
    if (dst.kind == TOpKind::Reg && Wide(ir.TypeOf(dst.reg))) {
      reads(src, TUse::AsDestination, dst.reg);
    } else if (dst.kind == TOpKind::Mem && Wide(static_cast<MIR_type_t>(dst.memType))) {
      reads(src, TUse::Wide, 0);
    } else {
      reads(src, TUse::Narrow, 0);
    }
  };
  const TCodeInfo& info = ins.Info();
  switch (info.shape) {
    case TShape::Unary:
      address(ins.ops[0]);
      if (info.in != TClass::Int) {
        address(ins.ops[1]);
      } else if (info.operation == TOperation::Mov || (info.operation == TOperation::Neg && !info.narrow)) {
        lowBits(ins.ops[0], ins.ops[1]);
      } else if (info.operation == TOperation::Neg || info.operation == TOperation::Ext32) {
        reads(ins.ops[1], TUse::Narrow, 0);
      } else {
        reads(ins.ops[1], TUse::Wide, 0);  // I2F, I2D
      }
      break;
    case TShape::Binary: {
      address(ins.ops[0]);
      if (info.in != TClass::Int) {
        address(ins.ops[1]);
        address(ins.ops[2]);
        break;
      }
      const TOperation operation = info.operation;
      if (info.narrow) {
        reads(ins.ops[1], TUse::Narrow, 0);
        reads(ins.ops[2], TUse::Narrow, 0);
      } else if (IsComparison(operation) || operation == TOperation::Div || operation == TOperation::Mod) {
        reads(ins.ops[1], TUse::Wide, 0);
        reads(ins.ops[2], TUse::Wide, 0);
      } else if (operation == TOperation::Lsh || operation == TOperation::Rsh) {
        if (operation == TOperation::Lsh) {
          lowBits(ins.ops[0], ins.ops[1]);
        } else {
          reads(ins.ops[1], TUse::Wide, 0);
        }
        reads(ins.ops[2], TUse::Narrow, 0);  // the count's low 6 bits
      } else {
        lowBits(ins.ops[0], ins.ops[1]);
        lowBits(ins.ops[0], ins.ops[2]);
      }
      break;
    }
    case TShape::Branch1: reads(ins.ops[1], TUse::Wide, 0); break;
    case TShape::Branch2: {
      const TUse how = info.in == TClass::Int && !info.narrow ? TUse::Wide : TUse::Narrow;
      reads(ins.ops[1], how, 0);
      reads(ins.ops[2], how, 0);
      break;
    }
    case TShape::Call: {
      reads(ins.ops[1], TUse::Wide, 0);
      const MIR_proto_t proto = ir.ProtoOf(ins);
      TOp* args = ir.callOps.data() + ins.callFirst + proto->nres;
      for (size_t i = 0; i < proto->args->els_num; ++i) {
        reads(args[i], Wide(proto->args->varr[i].type) ? TUse::Wide : TUse::Narrow, 0);
      }
      break;
    }
    case TShape::Ret:
      if (ins.nops) reads(ins.ops[0], Wide(ir.func->res_types[0]) ? TUse::Wide : TUse::Narrow, 0);
      break;
    default: break;
  }
}

// The register an instruction computes (through its own code, not a call).
uint32_t Computed(const TIns& ins) {
  if (ins.code == kNop) return 0;
  const TShape shape = ins.Info().shape;
  return (shape == TShape::Unary || shape == TShape::Binary) && ins.ops[0].IsReg() ? ins.ops[0].reg : 0;
}

void SplitExtensions(TFuncIr& ir) {
  const size_t regs = ir.regType.size();
  std::vector<uint8_t> selfNarrow(regs, 0), wideUse(regs, 0), otherDef(regs, 0), defined(regs, 0);
  for (TIns& ins : ir.ins) {
    if (ins.code == kNop) continue;
    const uint32_t def = Computed(ins);
    if (def) defined[def] = 1;
    // The twin is the value only where every definition gives a sign-extended
    // 32-bit value: an I32 register, or an I64 one written by ...S codes (or
    // small constants) alone.
    if (def && ir.TypeOf(def) != MIR_T_I32 && !ins.Info().narrow &&
        !(ins.code == MIR_MOV && ins.ops[1].kind == TOpKind::Int && ins.ops[1].i == static_cast<int32_t>(ins.ops[1].i))) {
      otherDef[def] = 1;
    }
    if (ins.code == MIR_CALL && ir.ProtoOf(ins)->nres) otherDef[ir.callOps[ins.callFirst].reg] = 1;
    if (ins.code == MIR_ALLOCA) otherDef[ins.ops[0].reg] = 1;
    ClassifyUses(ir, ins, [&](uint32_t& reg, TUse how, uint32_t) {
      if (how == TUse::Narrow && reg == def) selfNarrow[reg] = 1;
      if (how != TUse::Narrow) wideUse[reg] = 1;
    });
  }
  std::vector<uint32_t> twin(regs, 0);
  bool any = false;
  for (uint32_t r = ir.func->nargs + 1; r < regs; ++r) {
    const MIR_type_t type = ir.TypeOf(r);
    if ((type == MIR_T_I32 || type == MIR_T_I64) && selfNarrow[r] && wideUse[r] && defined[r] && !otherDef[r]) {
      twin[r] = ir.NewReg(MIR_T_I64);
      any = true;
    }
  }
  if (!any) return;
  std::vector<TIns> out;
  out.reserve(ir.ins.size() + 8);
  for (TIns ins : ir.ins) {
    if (ins.code == kNop) continue;
    ClassifyUses(ir, ins, [&](uint32_t& reg, TUse how, uint32_t) {
      if (reg && reg < twin.size() && twin[reg] && how != TUse::Narrow) reg = twin[reg];
    });
    out.push_back(ins);
    const uint32_t def = Computed(ins);
    if (def && def < twin.size() && twin[def]) {
      TIns extend;
      extend.code = MIR_EXT32;
      extend.nops = 2;
      extend.ops[0] = TOp::Reg(twin[def]);
      extend.ops[1] = TOp::Reg(def);
      out.push_back(extend);
    }
  }
  ir.ins.swap(out);
}

}  // namespace

void ComputeWidths(TFuncIr& ir, bool narrowing) {
  if (narrowing) SplitExtensions(ir);
  std::vector<uint8_t>& needs = ir.needs64;
  needs.assign(ir.regType.size(), narrowing ? 0 : 1);
  if (!narrowing) return;
  struct TEdge {
    uint32_t dst, src;
  };
  std::vector<TEdge> edges;
  for (TIns& ins : ir.ins) {
    if (ins.code == kNop) continue;
    ClassifyUses(ir, ins, [&](uint32_t& reg, TUse how, uint32_t dst) {
      if (how == TUse::Wide) needs[reg] = 1;
      if (how == TUse::AsDestination) edges.push_back({dst, reg});
    });
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const TEdge& edge : edges) {
      if (needs[edge.dst] && !needs[edge.src]) {
        needs[edge.src] = 1;
        changed = true;
      }
    }
  }
}

}  // namespace mir
