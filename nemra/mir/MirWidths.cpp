// Which integer registers are read beyond their low 32 bits. I32 registers
// and ...S results are kept sign-extended only where some use needs the
// upper half (a 64-bit operation, an address, a 64-bit store or argument):
// a register whose every use reads 32 bits or fewer skips its extensions.
// A 64-bit add, subtract, multiply, logic operation or left shift into a
// register that is itself read for 32 bits only reads 32 bits of its inputs.
#include "nemra/mir/MirIr.h"

namespace mir {

namespace {

class TWidths {
 public:
  explicit TWidths(TFuncIr& ir) : m_ir(ir), m_needs(ir.needs64) {}

  void Run();

 private:
  // Base and index of a memory operand are addresses: 64 bits.
  void Address(const TOp& op) {
    if (op.kind == TOpKind::Mem) {
      m_needs[op.reg] = 1;
      m_needs[op.index] = 1;
    }
  }
  void Use64(const TOp& op) {
    if (op.kind == TOpKind::Reg) m_needs[op.reg] = 1;
    Address(op);
  }
  void Use32(const TOp& op) { Address(op); }
  bool Wide(MIR_type_t type) const { return type == MIR_T_I64 || type == MIR_T_P; }
  // src feeds dst through an operation whose low bits depend only on the
  // low bits of its inputs.
  void LowBits(const TOp& dst, const TOp& src) {
    if (dst.kind == TOpKind::Reg && Wide(m_ir.TypeOf(dst.reg))) {
      if (src.kind == TOpKind::Reg) {
        m_edges.push_back({dst.reg, src.reg});
      } else {
        Address(src);
      }
    } else if (dst.kind == TOpKind::Mem && Wide(static_cast<MIR_type_t>(dst.memType))) {
      Use64(src);
    } else {
      Use32(src);
    }
  }
  void Instruction(const TIns& ins);

  struct TEdge {
    uint32_t dst, src;
  };
  TFuncIr& m_ir;
  std::vector<uint8_t>& m_needs;
  std::vector<TEdge> m_edges;
};

void TWidths::Instruction(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  switch (info.shape) {
    case TShape::Unary:
      Address(ins.ops[0]);
      if (info.in != TClass::Int) {
        Address(ins.ops[1]);
      } else if (info.operation == TOperation::Mov || (info.operation == TOperation::Neg && !info.narrow)) {
        LowBits(ins.ops[0], ins.ops[1]);
      } else if (info.operation == TOperation::Neg) {
        Use32(ins.ops[1]);
      } else {
        Use64(ins.ops[1]);  // I2F, I2D
      }
      break;
    case TShape::Binary: {
      Address(ins.ops[0]);
      if (info.in != TClass::Int) {
        Address(ins.ops[1]);
        Address(ins.ops[2]);
        break;
      }
      const TOperation operation = info.operation;
      if (info.narrow) {
        Use32(ins.ops[1]);
        Use32(ins.ops[2]);
      } else if (IsComparison(operation) || operation == TOperation::Div || operation == TOperation::Mod) {
        Use64(ins.ops[1]);
        Use64(ins.ops[2]);
      } else if (operation == TOperation::Lsh || operation == TOperation::Rsh) {
        if (operation == TOperation::Lsh) {
          LowBits(ins.ops[0], ins.ops[1]);
        } else {
          Use64(ins.ops[1]);
        }
        Use32(ins.ops[2]);  // the count's low 6 bits
      } else {
        LowBits(ins.ops[0], ins.ops[1]);
        LowBits(ins.ops[0], ins.ops[2]);
      }
      break;
    }
    case TShape::Branch1: Use64(ins.ops[1]); break;
    case TShape::Branch2:
      if (info.in == TClass::Int && !info.narrow) {
        Use64(ins.ops[1]);
        Use64(ins.ops[2]);
      } else {
        Use32(ins.ops[1]);
        Use32(ins.ops[2]);
      }
      break;
    case TShape::Call: {
      Use64(ins.ops[1]);
      const MIR_proto_t proto = m_ir.ProtoOf(ins);
      const TOp* args = m_ir.callOps.data() + ins.callFirst + proto->nres;
      for (size_t i = 0; i < proto->args->els_num; ++i) {
        if (Wide(proto->args->varr[i].type)) {
          Use64(args[i]);
        } else {
          Use32(args[i]);
        }
      }
      break;
    }
    case TShape::Ret:
      if (ins.nops) {
        if (Wide(m_ir.func->res_types[0])) {
          Use64(ins.ops[0]);
        } else {
          Use32(ins.ops[0]);
        }
      }
      break;
    default: break;
  }
}

void TWidths::Run() {
  for (const TIns& ins : m_ir.ins) {
    if (ins.code != kNop) Instruction(ins);
  }
  for (bool changed = true; changed;) {
    changed = false;
    for (const TEdge& edge : m_edges) {
      if (m_needs[edge.dst] && !m_needs[edge.src]) {
        m_needs[edge.src] = 1;
        changed = true;
      }
    }
  }
}

}  // namespace

void ComputeWidths(TFuncIr& ir, bool narrowing) {
  ir.needs64.assign(ir.regType.size(), narrowing ? 0 : 1);
  if (!narrowing) return;
  TWidths widths(ir);
  widths.Run();
}

}  // namespace mir
