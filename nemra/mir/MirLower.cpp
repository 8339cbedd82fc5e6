// Levels 0 and 1: lowers one function of the working form, as read, to
// x86-64 through AsmJit's x86::Compiler: one virtual register per MIR register (64-bit general or
// xmm), the instructions one by one, calls through AsmJit's invoke with the
// stack arguments stored by hand, and the rare paths (division by zero or
// -1) out of line after the function's last instruction.
//
// [SECTION] Operands   [SECTION] Moves and conversions   [SECTION] Arithmetic
// [SECTION] Comparisons and branches   [SECTION] Calls   [SECTION] Function
#include "nemra/mir/MirLower.h"

#include <cstring>
#include <functional>

#include "base/Flags.h"
#include "base/Log.h"
#include "nemra/mir/MirAbi.h"
#include "nemra/mir/MirX86.h"

namespace mir {

using namespace asmjit;

// Turns a TFuncIr into AsmJit nodes in one forward walk: Run binds the arguments, sends each
// instruction to the method for its shape, then emits the postponed division paths and closes the
// function. The small operand helpers fetch inputs into registers, choose where a result is
// computed and finish it by extending or storing. One rule ties the integer code together: an I8
// register holds its value sign-extended to 64 bits, while an I32 register is sure to do so only
// when needs64 is set for it. Fail merely records an error, and Run stops after the instruction
// that caused it.
FuncSignatureBuilder RegisterSignature(const MIR_type_t* types, size_t count, size_t nres,
                                       const MIR_type_t* resTypes) {
  FuncSignatureBuilder sig(CallConvId::kHost);
  auto typeId = [](MIR_type_t type) {
    // Integers of every width and pointers travel as 64-bit values; narrowing and extending are
    // done by the code around the call.
    return type == MIR_T_F ? TypeId::kFloat32 : type == MIR_T_D ? TypeId::kFloat64 : TypeId::kInt64;
  };
  if (nres) sig.setRet(typeId(resTypes[0]));
  std::vector<TArgPlace> places;
  PlaceArgs(types, count, places);
  for (size_t i = 0; i < count; ++i) {
    // Stack arguments are left out, so argument numbers in this signature count register arguments
    // only. Run and Call number theirs the same way.
    if (places[i].inRegister) sig.addArg(typeId(types[i]));
  }
  return sig;
}

namespace {

using namespace x86code;

// Does `op` read register r (directly or as a memory operand's base or index)?
bool Uses(const TOp& op, uint32_t r) {
  return (op.kind == TOpKind::Reg && op.reg == r) || (op.kind == TOpKind::Mem && (op.reg == r || op.index == r));
}

void DefaultDivisionHandler();

// A floating-point branch: taken when the comparison fails (Negate); on
// doubles (Double), else on floats.
enum class TFloatBranch : uint8_t { None = 0, Negate = 1, Double = 2 };
CORV_FLAGS(TFloatBranch)

class TLowering {
 public:
  TLowering(x86::Compiler& cc, TFuncIr& ir, FuncNode* node, const TFuncNodes& nodes)
      : m_cc(cc), m_ir(ir), m_node(node), m_nodes(nodes) {}

  bool Run();

 private:
  // [SECTION] Operands
  x86::Gp G(uint32_t r) {
    // Virtual registers are made at first use, so a MIR register that is never touched costs
    // nothing. The vectors must have been sized by Run.
    if (!m_gp[r].isValid()) m_gp[r] = m_cc.newGpq();
    return m_gp[r];
  }
  x86::Xmm X(uint32_t r) {
    if (!m_xmm[r].isValid()) m_xmm[r] = m_ir.regType[r] == MIR_T_F ? m_cc.newXmmSs() : m_cc.newXmmSd();
    return m_xmm[r];
  }
  x86::Xmm FTemp(bool dbl) { return dbl ? m_cc.newXmmSd() : m_cc.newXmmSs(); }
  // False means that no reader looks above bit 31, so the upper half may hold anything and the
  // extension can be skipped.
  bool Needs64(uint32_t r) const { return m_ir.needs64[r] != 0; }
  MIR_type_t TypeOf(uint32_t r) const { return m_ir.TypeOf(r); }

  // Does not stop the lowering at once, so code after a call of Fail must still cope with the
  // operand at hand.
  void Fail(const char* what) {
    ReportError(m_ir.ctx, m_ir.module, "function %s: %s", m_ir.func->name, what);
    m_ok = false;
  }

  // May emit a mov and an add, and add changes the flags. Operands therefore have to be built
  // before a compare, not between it and the jump or set that reads it.
  x86::Mem M(const TOp& op) {
    int64_t disp = op.i;
    x86::Gp base;
    if (op.reg) base = G(op.reg);
    // x86 addresses hold a signed 32-bit displacement. Without a base, or with an offset such as
    // 0x100000000, the full number goes into a temporary that becomes the base; the index still
    // applies.
    if (!op.reg || !FitsInt32(disp)) {
      x86::Gp t = m_cc.newGpq();
      m_cc.mov(t, Imm(disp));
      if (op.reg) m_cc.add(t, base);
      base = t;
      disp = 0;
    }
    x86::Mem m = op.index ? x86::ptr(base, G(op.index), Shift(op.scale), static_cast<int32_t>(disp))
                          : x86::ptr(base, static_cast<int32_t>(disp));
    // The explicit size is what tells a store of an immediate how many bytes to write.
    m.setSize(MemSize(op.memType));
    return m;
  }

  // The address that a reference stands for.
  void Address(x86::Gp d, MIR_item_t item) {
    if (item->item_type == MIR_func_item) {
      // A function in m_nodes has no final address yet, so its label is used; others must already
      // have machine code to embed.
      auto found = m_nodes.find(item);
      if (found != m_nodes.end()) {
        m_cc.lea(d, x86::ptr(found->second->label()));
        return;
      }
      if (!item->u.func->machine_code) Fail("reference to a function of another module without code");
      m_cc.mov(d, Imm(reinterpret_cast<uint64_t>(item->u.func->machine_code)));
      return;
    }
    if (!item->addr) Fail("reference to an item without an address");
    m_cc.mov(d, Imm(reinterpret_cast<uint64_t>(item->addr)));
  }

  // Loads a memory operand with the sign extension of its type.
  void LoadInt(x86::Gp d, const TOp& mem) {
    x86::Mem m = M(mem);
    if (mem.memType == MIR_T_I8) {
      m_cc.movsx(d, m);
    } else if (mem.memType == MIR_T_I32) {
      m_cc.movsxd(d, m);
    } else {
      m_cc.mov(d, m);
    }
  }

  // An integer input in a register: its own, or a fresh one.
  x86::Gp IntIn(const TOp& op) {
    if (op.kind == TOpKind::Reg) return G(op.reg);
    x86::Gp t = m_cc.newGpq();
    MoveIn(t, op);
    return t;
  }

  // d = the input's 64-bit value.
  void MoveIn(x86::Gp d, const TOp& op) {
    switch (op.kind) {
      case TOpKind::Reg:
        if (G(op.reg) != d) m_cc.mov(d, G(op.reg));
        break;
      case TOpKind::Int:
        // The 32-bit xor clears all 64 bits but also changes the flags, so no constant may be
        // loaded between a compare and its user.
        if (op.i == 0) {
          m_cc.xor_(d.r32(), d.r32());
        } else {
          m_cc.mov(d, Imm(op.i));
        }
        break;
      case TOpKind::Mem: LoadInt(d, op); break;
      case TOpKind::Ref: Address(d, op.ref); break;
      default: Fail("integer input of no value"); break;
    }
  }

  void StoreInt(const TOp& mem, x86::Gp v) {
    x86::Mem m = M(mem);
    // Narrow stores take the low part of v, so its upper bits need not be extended.
    switch (MemSize(mem.memType)) {
      case 1: m_cc.mov(m, v.r8()); break;
      case 4: m_cc.mov(m, v.r32()); break;
      default: m_cc.mov(m, v); break;
    }
  }

  // The register an integer result is computed in: the destination's, unless
  // it is memory or an input that is read after the first write needs it.
  x86::Gp IntOut(const TOp& dst, const TOp* later) {
    // For r1 = 5 - r1, moving 5 into r1 first would destroy the second input, so a fresh register
    // is used and IntFinish copies it over. A null later means that nothing is read after the
    // first write.
    if (dst.kind == TOpKind::Reg && !(later && Uses(*later, dst.reg))) return G(dst.reg);
    return m_cc.newGpq();
  }

  // Stores or extends a result computed in d (a ...S result when narrow).
  void IntFinish(const TOp& dst, x86::Gp d, bool narrow) {
    if (dst.kind != TOpKind::Reg) {
      // A 32-bit operation leaves zeros in the upper half, so a negative result must be extended
      // before it fills eight bytes; narrower stores drop those bits anyway.
      if (narrow && MemSize(dst.memType) == 8) m_cc.movsxd(d, d.r32());
      StoreInt(dst, d);
      return;
    }
    x86::Gp r = G(dst.reg);
    const MIR_type_t type = TypeOf(dst.reg);
    // I8 is extended without asking needs64: the shortcuts in MovInt and Call count on it.
    if (type == MIR_T_I8) {
      m_cc.movsx(r, d.r8());
    } else if ((narrow || type == MIR_T_I32) && Needs64(dst.reg)) {
      m_cc.movsxd(r, d.r32());
    } else if (r != d) {
      m_cc.mov(r, d);
    }
  }

  // A float or double input: in a register, or as a memory operand.
  Operand FOperand(const TOp& op, bool dbl) {
    if (op.kind == TOpKind::Reg) return X(op.reg);
    if (op.kind == TOpKind::Mem) return M(op);
    if (op.kind == TOpKind::Float) return m_cc.newFloatConst(ConstPoolScope::kLocal, op.f);
    if (op.kind == TOpKind::Double) return m_cc.newDoubleConst(ConstPoolScope::kLocal, op.d);
    Fail(dbl ? "double input of no value" : "float input of no value");
    return m_cc.newDoubleConst(ConstPoolScope::kLocal, 0.0);
  }

  void FMove(x86::Xmm d, const Operand& src, bool dbl) {
    if (src.isReg()) {
      // movaps copies the whole register; movss or movsd between registers would keep the upper
      // part of d and so depend on its old value.
      if (src.as<x86::Xmm>() != d) m_cc.movaps(d, src.as<x86::Xmm>());
    } else if (dbl) {
      m_cc.movsd(d, src.as<x86::Mem>());
    } else {
      m_cc.movss(d, src.as<x86::Mem>());
    }
  }

  // Like IntIn, may return the variable's own register, which callers must only read.
  x86::Xmm FIn(const TOp& op, bool dbl) {
    if (op.kind == TOpKind::Reg) return X(op.reg);
    x86::Xmm t = FTemp(dbl);
    // Compares the bits and not the number: -0.0 has its sign bit set and must come from the
    // constant pool.
    if ((op.kind == TOpKind::Float || op.kind == TOpKind::Double) && op.i == 0) {
      m_cc.xorps(t, t);  // +0 (both kinds keep their bits in i)
    } else {
      FMove(t, FOperand(op, dbl), dbl);
    }
    return t;
  }

  // Where a float or double result is computed: the destination register, or
  // a fresh one for a memory destination.
  x86::Xmm FOut(const TOp& dst, bool dbl) {
    if (dst.kind == TOpKind::Reg) return X(dst.reg);
    return FTemp(dbl);
  }

  void FFinish(const TOp& dst, x86::Xmm v, bool dbl) {
    if (dst.kind == TOpKind::Reg) {
      if (X(dst.reg) != v) m_cc.movaps(X(dst.reg), v);
    } else if (dbl) {
      m_cc.movsd(M(dst), v);
    } else {
      m_cc.movss(M(dst), v);
    }
  }

  // [SECTION] Moves and conversions
  void MovInt(const TOp& dst, const TOp& src);
  void MovFloat(const TOp& dst, const TOp& src, bool dbl);
  void Unary(const TIns& ins);

  // [SECTION] Arithmetic
  void BinaryInt(const TIns& ins);
  void BinaryFloat(const TIns& ins);
  void Divide(const TIns& ins);
  void CallDivisionHandler();

  // [SECTION] Comparisons and branches
  void CompareInt(const TIns& ins);
  void CompareFloat(const TIns& ins);
  void Branch(const TIns& ins);
  void BranchFloat(TOperation operation, TFloatBranch flags, const TOp& a, const TOp& b, const Label& target);

  // [SECTION] Calls
  void Call(const TIns& ins);
  void Ret(const TIns& ins);

  x86::Compiler& m_cc;
  TFuncIr& m_ir;
  FuncNode* m_node;
  const TFuncNodes& m_nodes;
  bool m_ok = true;
  std::vector<x86::Gp> m_gp;
  std::vector<x86::Xmm> m_xmm;
  std::vector<Label> m_labels;
  std::vector<std::function<void()>> m_cold;  // out-of-line paths, emitted last
};

// [SECTION] Moves and conversions
void TLowering::MovInt(const TOp& dst, const TOp& src) {
  if (dst.kind == TOpKind::Mem) {
    if (src.kind == TOpKind::Reg) {
      StoreInt(dst, G(src.reg));
    } else if (src.kind == TOpKind::Int && (MemSize(dst.memType) < 8 || FitsInt32(src.i))) {
      x86::Mem m = M(dst);
      // The constant is cut to the width of the store: 300 into one byte becomes 44.
      m_cc.mov(m, Imm(MemSize(dst.memType) == 1 ? static_cast<int8_t>(src.i)
                      : MemSize(dst.memType) == 4 ? static_cast<int32_t>(src.i)
                                                  : src.i));
    } else {
      StoreInt(dst, IntIn(src));
    }
    return;
  }
  x86::Gp r = G(dst.reg);
  const MIR_type_t type = TypeOf(dst.reg);
  switch (src.kind) {
    case TOpKind::Reg: {
      x86::Gp s = G(src.reg);
      const MIR_type_t from = TypeOf(src.reg);
      if (type == MIR_T_I8) {
        // An I8 register copied to itself is already extended; any other source may have stray
        // bits above the low byte.
        if (!(src.reg == dst.reg && from == MIR_T_I8)) m_cc.movsx(r, s.r8());
      } else if (type == MIR_T_I32 && Needs64(dst.reg) &&
                 !((from == MIR_T_I32 || from == MIR_T_I8) && Needs64(src.reg))) {
        m_cc.movsxd(r, s.r32());
      } else if (r != s) {
        m_cc.mov(r, s);
      }
      break;
    }
    case TOpKind::Int: {
      int64_t v = src.i;
      // Wraps the constant to the variable's type before it is loaded at full width: 200 in an I8
      // becomes -56.
      if (type == MIR_T_I8) v = static_cast<int8_t>(v);
      if (type == MIR_T_I32) v = static_cast<int32_t>(v);
      TOp value = TOp::Int(v);
      MoveIn(r, value);
      break;
    }
    case TOpKind::Mem: {
      x86::Mem m = M(src);
      if (type == MIR_T_I8 || src.memType == MIR_T_I8) {
        // An I8 variable takes just the low byte of a wider memory operand, which comes first in
        // memory on x86.
        if (type == MIR_T_I8) m.setSize(1);
        m_cc.movsx(r, m);
      } else if (type == MIR_T_I32 || src.memType == MIR_T_I32) {
        // The same for an I32 variable read from eight bytes: the low four are loaded and
        // extended.
        m.setSize(4);
        m_cc.movsxd(r, m);
      } else {
        m_cc.mov(r, m);
      }
      break;
    }
    case TOpKind::Ref: {
      // An address goes straight into a 64-bit or pointer variable; for a narrower one it is built
      // aside and cut by IntFinish.
      x86::Gp t = type == MIR_T_I64 || type == MIR_T_P ? r : m_cc.newGpq();
      Address(t, src.ref);
      IntFinish(dst, t, false);
      break;
    }
    default: Fail("mov of no value"); break;
  }
}

void TLowering::MovFloat(const TOp& dst, const TOp& src, bool dbl) {
  if (dst.kind == TOpKind::Reg) {
    x86::Xmm d = X(dst.reg);
    if ((src.kind == TOpKind::Float || src.kind == TOpKind::Double) && src.i == 0) {
      m_cc.xorps(d, d);
    } else {
      FMove(d, FOperand(src, dbl), dbl);
    }
    return;
  }
  // A constant bound for memory is written as its integer bit pattern, with no xmm register
  // involved.
  if (src.kind == TOpKind::Float || src.kind == TOpKind::Double) {
    uint64_t bits = 0;
    if (dbl) {
      std::memcpy(&bits, &src.d, 8);
    } else {
      uint32_t b32;
      std::memcpy(&b32, &src.f, 4);
      bits = b32;
    }
    x86::Mem m = M(dst);
    if (!dbl) {
      m_cc.mov(m, Imm(static_cast<int32_t>(bits)));
    } else if (FitsInt32(static_cast<int64_t>(bits))) {
      m_cc.mov(m, Imm(static_cast<int64_t>(bits)));
    } else {
      x86::Gp t = m_cc.newGpq();
      m_cc.mov(t, Imm(bits));
      m_cc.mov(m, t);
    }
    return;
  }
  // Memory to memory or register to memory: FIn loads when it has to, and FFinish stores.
  FFinish(dst, FIn(src, dbl), dbl);
}

void TLowering::Unary(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const TOp& dst = ins.ops[0];
  const TOp& src = ins.ops[1];
  switch (info.operation) {
    case TOperation::Mov:
      if (info.in == TClass::Int) {
        MovInt(dst, src);
      } else {
        MovFloat(dst, src, info.in == TClass::Double);
      }
      break;
    case TOperation::I2F:
    case TOperation::I2D: {
      const bool dbl = info.operation == TOperation::I2D;
      x86::Gp a = IntIn(src);
      x86::Xmm d = FOut(dst, dbl);
      m_cc.xorps(d, d);  // no dependency on d's earlier value
      // Converts all 64 bits of a, so the upper half matters even for a small number.
      m_cc.emit(dbl ? x86::Inst::kIdCvtsi2sd : x86::Inst::kIdCvtsi2ss, d, a);
      FFinish(dst, d, dbl);
      break;
    }
    case TOperation::F2I:
    case TOperation::D2I: {
      const bool dbl = info.operation == TOperation::D2I;
      x86::Gp d = IntOut(dst, nullptr);
      // Truncates towards zero, so 2.9 gives 2 and -2.9 gives -2. A NaN or a value out of the
      // 64-bit range gives 0x8000000000000000.
      m_cc.emit(dbl ? x86::Inst::kIdCvttsd2si : x86::Inst::kIdCvttss2si, d, FOperand(src, dbl));
      IntFinish(dst, d, false);
      break;
    }
    case TOperation::F2D:
    case TOperation::D2F: {
      const bool toDouble = info.operation == TOperation::F2D;
      // The source has the other precision than the result, hence the negated flag.
      x86::Xmm a = FIn(src, !toDouble);
      x86::Xmm d = FOut(dst, toDouble);
      m_cc.emit(toDouble ? x86::Inst::kIdCvtss2sd : x86::Inst::kIdCvtsd2ss, d, a);
      FFinish(dst, d, toDouble);
      break;
    }
    case TOperation::Ext32:
      m_cc.movsxd(G(dst.reg), IntIn(src).r32());
      break;
    case TOperation::Neg:
      if (info.in == TClass::Int) {
        // No input is read after the first write: src is consumed by the move into d, even when
        // its address uses d's own register.
        x86::Gp d = IntOut(dst, nullptr);
        MoveIn(d, src);
        m_cc.neg(info.narrow ? d.r32() : d);
        IntFinish(dst, d, info.narrow);
      } else {
        const bool dbl = info.in == TClass::Double;
        x86::Xmm d = FOut(dst, dbl);
        FMove(d, FOperand(src, dbl), dbl);
        // Flipping the sign bit turns 0.0 into -0.0, which a subtraction from zero would not. The
        // constant is 16 bytes because xorps reads a full, aligned vector from memory.
        const uint64_t mask[2] = {dbl ? 0x8000000000000000ull : 0x80000000ull, 0};
        m_cc.xorps(d, m_cc.newConst(ConstPoolScope::kLocal, mask, sizeof mask));
        FFinish(dst, d, dbl);
      }
      break;
    case TOperation::Sqrt:
    case TOperation::Abs:
    case TOperation::Floor:
    case TOperation::Ceil:
    case TOperation::Trunc: {
      const bool dbl = info.in == TClass::Double;
      x86::Xmm d = FOut(dst, dbl);
      FMove(d, FOperand(src, dbl), dbl);
      if (info.operation == TOperation::Sqrt) {
        m_cc.emit(dbl ? x86::Inst::kIdSqrtsd : x86::Inst::kIdSqrtss, d, d);
      } else if (info.operation == TOperation::Abs) {
        // Clears the sign bit of the low element; the upper part of the register is zeroed, which
        // scalar code never reads.
        const uint64_t mask[2] = {dbl ? 0x7FFFFFFFFFFFFFFFull : 0x7FFFFFFFull, 0};
        m_cc.andps(d, m_cc.newConst(ConstPoolScope::kLocal, mask, sizeof mask));
      } else {
        m_cc.emit(dbl ? x86::Inst::kIdRoundsd : x86::Inst::kIdRoundss, d, d, Imm(RoundingMode(info.operation)));
      }
      FFinish(dst, d, dbl);
      break;
    }
    default: Fail("unsupported unary instruction"); break;
  }
}

// [SECTION] Arithmetic
void TLowering::BinaryInt(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const TOperation operation = info.operation;
  const bool narrow = info.narrow;
  const TOp& dst = ins.ops[0];
  TOp a = ins.ops[1];
  TOp b = ins.ops[2];
  const bool commutative = operation == TOperation::Add || operation == TOperation::Mul ||
                           operation == TOperation::And || operation == TOperation::Or ||
                           operation == TOperation::Xor;
  // A constant or memory operand belongs second, where it can become an immediate: 5 + r2 is
  // treated as r2 + 5.
  if (commutative && a.kind != TOpKind::Reg && b.kind == TOpKind::Reg) std::swap(a, b);
  // r1 = r2 + r1 becomes r1 + r2, which can be computed in place; unswapped, IntOut would have to
  // give a fresh register.
  if (commutative && dst.kind == TOpKind::Reg && Uses(b, dst.reg) && !Uses(a, dst.reg)) std::swap(a, b);
  // A narrow operation uses only the low 32 bits of a constant, so any constant will do; a wide
  // one must survive sign extension from 32 bits. The rest are loaded into a register.
  const bool bImm = b.kind == TOpKind::Int && (narrow || FitsInt32(b.i));
  const int32_t imm = static_cast<int32_t>(b.i);
  auto v = [narrow](x86::Gp g) { return narrow ? g.r32() : g; };

  // Three-operand forms that spare the copy of a into the destination.
  if (dst.kind == TOpKind::Reg && a.kind == TOpKind::Reg && a.reg != dst.reg && !Uses(b, dst.reg)) {
    x86::Gp d = G(dst.reg);
    x86::Gp ra = G(a.reg);
    if (operation == TOperation::Add && (bImm || b.kind == TOpKind::Reg)) {
      // lea adds two registers, or a register and a constant, into a third. In the narrow case the
      // 32-bit result wraps as an add would, whatever the inputs hold above bit 31.
      m_cc.lea(v(d), bImm ? x86::ptr(ra, imm) : x86::ptr(ra, G(b.reg)));
      IntFinish(dst, d, narrow);
      return;
    }
    // Subtraction becomes the addition of -imm: r1 = r2 - 8 is lea r1, [r2 - 8]. INT32_MIN is left
    // out because its negation does not fit 32 bits.
    if (operation == TOperation::Sub && bImm && imm != INT32_MIN) {
      m_cc.lea(v(d), x86::ptr(ra, -imm));
      IntFinish(dst, d, narrow);
      return;
    }
    // imul has a form with separate destination only when the factor is a constant.
    if (operation == TOperation::Mul && bImm) {
      m_cc.imul(v(d), v(ra), Imm(imm));
      IntFinish(dst, d, narrow);
      return;
    }
  }
  x86::Gp d = IntOut(dst, &b);
  x86::Gp rb;
  // b is fetched before a is moved into d; if b's own inputs included d, IntOut has already chosen
  // another register.
  if (!bImm) rb = IntIn(b);
  MoveIn(d, a);
  // Constant counts are reduced as the processor reduces the count in cl: a narrow shift by 33
  // shifts by 1.
  const uint32_t mask = narrow ? 31 : 63;
  switch (operation) {
    case TOperation::Add: bImm ? m_cc.add(v(d), Imm(imm)) : m_cc.add(v(d), v(rb)); break;
    case TOperation::Sub: bImm ? m_cc.sub(v(d), Imm(imm)) : m_cc.sub(v(d), v(rb)); break;
    case TOperation::Mul: bImm ? m_cc.imul(v(d), v(d), Imm(imm)) : m_cc.imul(v(d), v(rb)); break;
    case TOperation::And: bImm ? m_cc.and_(v(d), Imm(imm)) : m_cc.and_(v(d), v(rb)); break;
    case TOperation::Or: bImm ? m_cc.or_(v(d), Imm(imm)) : m_cc.or_(v(d), v(rb)); break;
    case TOperation::Xor: bImm ? m_cc.xor_(v(d), Imm(imm)) : m_cc.xor_(v(d), v(rb)); break;
    case TOperation::Lsh:
      if (bImm) {
        m_cc.shl(v(d), Imm(imm & mask));
      } else {
        // The count must end up in cl; AsmJit's Compiler arranges that for the virtual register
        // given here.
        m_cc.shl(v(d), rb.r8());
      }
      break;
    case TOperation::Rsh:
      if (bImm) {
        // An arithmetic shift, so the sign is kept: -8 shifted right by 1 is -4.
        m_cc.sar(v(d), Imm(imm & mask));
      } else {
        m_cc.sar(v(d), rb.r8());
      }
      break;
    default: Fail("unsupported binary instruction"); break;
  }
  IntFinish(dst, d, narrow);
}

// Only logs and returns, so the generated code goes on, with 0 as the division's result.
void DefaultDivisionHandler() { LogMessage(LOG_ERROR, u"MIR: integer division by zero in generated code"); }

void TLowering::CallDivisionHandler() {
  // The handler is read from the context when the division runs.
  if (!m_ir.ctx->divisionHandler) m_ir.ctx->divisionHandler = &DefaultDivisionHandler;
  x86::Gp cell = m_cc.newGpq();
  x86::Gp handler = m_cc.newGpq();
  // Embeds the address of the context's field and not the handler in it, so a handler installed
  // later also serves code compiled earlier. The context must outlive that code.
  m_cc.mov(cell, Imm(reinterpret_cast<uint64_t>(&m_ir.ctx->divisionHandler)));
  m_cc.mov(handler, x86::qword_ptr(cell));
  InvokeNode* invoke;
  m_cc.invoke(&invoke, handler, FuncSignatureT<void>(CallConvId::kHost));
}

// idiv raises a processor exception for a zero divisor and also for the minimum value divided by
// -1, so both cases are kept away from it.
void TLowering::Divide(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const bool narrow = info.narrow;
  const bool remainder = info.operation == TOperation::Mod;
  const TOp& dst = ins.ops[0];
  const TOp& b = ins.ops[2];
  auto v = [narrow](x86::Gp g) { return narrow ? g.r32() : g; };
  x86::Gp a = IntIn(ins.ops[1]);
  // May be the same register as a or the divisor; each path below writes it only after its last
  // read of them.
  x86::Gp d = dst.kind == TOpKind::Reg ? G(dst.reg) : m_cc.newGpq();
  // The quotient or remainder of a / divisor, with no check.
  auto divide = [&](x86::Gp divisor) {
    x86::Gp lo = m_cc.newGpq();
    x86::Gp hi = m_cc.newGpq();
    // idiv overwrites both halves of the dividend, so a, which may be a live variable, is copied
    // first.
    m_cc.mov(lo, a);
    if (narrow) {
      // Spreads the sign of lo over hi, as a signed division needs. -7 / 2 then gives quotient -3
      // and remainder -1.
      m_cc.cdq(hi.r32(), lo.r32());
      m_cc.idiv(hi.r32(), lo.r32(), divisor.r32());
    } else {
      m_cc.cqo(hi, lo);
      m_cc.idiv(hi, lo, divisor);
    }
    m_cc.mov(v(d), v(remainder ? hi : lo));
  };
  // By -1: the negation (the minimum value stays), remainder 0.
  auto byMinusOne = [this, remainder, narrow, d, a]() {
    auto v = [narrow](x86::Gp g) { return narrow ? g.r32() : g; };
    if (remainder) {
      m_cc.xor_(d.r32(), d.r32());
    } else {
      if (d != a) m_cc.mov(d, a);
      m_cc.neg(v(d));
    }
  };
  if (b.kind == TOpKind::Int) {
    // Cut to the width that is divided by: in a narrow division the constant 0x100000000 counts as
    // 0 and takes the handler path.
    const int64_t divisor = narrow ? static_cast<int32_t>(b.i) : b.i;
    if (divisor == 0) {
      CallDivisionHandler();
      // The handler may return, so the result still has to be defined: 0 for both quotient and
      // remainder.
      m_cc.xor_(d.r32(), d.r32());
    } else if (divisor == -1) {
      byMinusOne();
    } else {
      // idiv takes no immediate, so even a known divisor needs a register.
      x86::Gp t = m_cc.newGpq();
      m_cc.mov(t, Imm(divisor));
      divide(t);
    }
    IntFinish(dst, d, narrow);
    return;
  }
  x86::Gp divisor = IntIn(b);
  Label zero = m_cc.newLabel();
  Label minusOne = m_cc.newLabel();
  Label done = m_cc.newLabel();
  m_cc.test(v(divisor), v(divisor));
  m_cc.jz(zero);
  m_cc.cmp(v(divisor), Imm(-1));
  m_cc.je(minusOne);
  divide(divisor);
  // Both rare paths jump back to here, so the extension or store emitted by IntFinish after this
  // label serves all three.
  m_cc.bind(done);
  // Deferred so that the usual path runs straight through. The labels and registers are copied
  // into the closure, since these locals are gone when Run calls it.
  m_cold.push_back([this, zero, minusOne, done, d, byMinusOne]() {
    m_cc.bind(zero);
    CallDivisionHandler();
    m_cc.xor_(d.r32(), d.r32());
    m_cc.jmp(done);
    m_cc.bind(minusOne);
    byMinusOne();
    m_cc.jmp(done);
  });
  IntFinish(dst, d, narrow);
}

// Like BinaryInt, computes in the destination where that loses no input.
void TLowering::BinaryFloat(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const bool dbl = info.in == TClass::Double;
  const TOp& dst = ins.ops[0];
  TOp a = ins.ops[1];
  // When an input is NaN or both are zeros, minsd and maxsd give their second operand: the
  // original a for MIN, b for MAX. That is also why neither may be swapped as commutative below.
  TOp b = ins.ops[2];
  // MIN gives b when b < a: minsd's a < b ? a : b with the two exchanged.
  if (info.operation == TOperation::Min) std::swap(a, b);
  const bool commutative = info.operation == TOperation::Add || info.operation == TOperation::Mul;
  if (commutative && dst.kind == TOpKind::Reg && Uses(b, dst.reg) && !Uses(a, dst.reg)) std::swap(a, b);
  // r1 = r2 - r1 needs a temporary, as copying r2 into r1 would lose b. In r1 - r1 the copy does
  // nothing, so the destination can be used directly.
  x86::Xmm d = dst.kind == TOpKind::Reg && !(Uses(b, dst.reg) && !Uses(a, dst.reg))
                   ? X(dst.reg)
                   : FTemp(dbl);
  Operand rb = FOperand(b, dbl);
  FMove(d, FOperand(a, dbl), dbl);
  InstId id = 0;
  switch (info.operation) {
    case TOperation::Add: id = dbl ? x86::Inst::kIdAddsd : x86::Inst::kIdAddss; break;
    case TOperation::Sub: id = dbl ? x86::Inst::kIdSubsd : x86::Inst::kIdSubss; break;
    case TOperation::Mul: id = dbl ? x86::Inst::kIdMulsd : x86::Inst::kIdMulss; break;
    case TOperation::Div: id = dbl ? x86::Inst::kIdDivsd : x86::Inst::kIdDivss; break;
    case TOperation::Max: id = dbl ? x86::Inst::kIdMaxsd : x86::Inst::kIdMaxss; break;
    case TOperation::Min: id = dbl ? x86::Inst::kIdMinsd : x86::Inst::kIdMinss; break;
    default: Fail("unsupported float instruction"); return;
  }
  m_cc.emit(id, d, rb);
  FFinish(dst, d, dbl);
}

// [SECTION] Comparisons and branches
void TLowering::CompareInt(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const bool narrow = info.narrow;
  const TOp& dst = ins.ops[0];
  TOp a = ins.ops[1];
  TOp b = ins.ops[2];
  x86::CondCode cond = CondOf(info.operation);
  // cmp takes a constant only as its second operand, so 5 < r is turned into r > 5. The condition
  // is mirrored here, not negated.
  if (a.kind == TOpKind::Int && b.kind != TOpKind::Int) {
    std::swap(a, b);
    cond = x86::reverseCond(cond);
  }
  x86::Gp ra = IntIn(a);
  auto v = [narrow](x86::Gp g) { return narrow ? g.r32() : g; };
  if (b.kind == TOpKind::Int && (narrow || FitsInt32(b.i))) {
    m_cc.cmp(v(ra), Imm(static_cast<int32_t>(b.i)));
  } else {
    m_cc.cmp(v(ra), v(IntIn(b)));
  }
  x86::Gp d = dst.kind == TOpKind::Reg ? G(dst.reg) : m_cc.newGpq();
  m_cc.set(cond, d.r8());
  // set writes a single byte. Clearing d before the compare could destroy an input that shares its
  // register, so it is widened afterwards.
  m_cc.movzx(d.r32(), d.r8());
  if (dst.kind != TOpKind::Reg) StoreInt(dst, d);
}

void TLowering::CompareFloat(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const bool dbl = info.in == TClass::Double;
  const TOp& dst = ins.ops[0];
  const TOperation operation = info.operation;
  // a < b and a <= b are b > a and b >= a: the unordered case fails both.
  const bool swap = operation == TOperation::Lt || operation == TOperation::Le;
  x86::Xmm first = FIn(swap ? ins.ops[2] : ins.ops[1], dbl);
  Operand second = FOperand(swap ? ins.ops[1] : ins.ops[2], dbl);
  // An unordered result sets the zero, parity and carry flags together, and all the conditions
  // below are picked with that in mind.
  m_cc.emit(dbl ? x86::Inst::kIdUcomisd : x86::Inst::kIdUcomiss, first, second);
  x86::Gp d = dst.kind == TOpKind::Reg ? G(dst.reg) : m_cc.newGpq();
  if (operation == TOperation::Eq || operation == TOperation::Ne) {
    x86::Gp parity = m_cc.newGpq();
    const bool eq = operation == TOperation::Eq;
    // Both flags are saved before and_ or or_ overwrites them. For NaN == NaN, "equal" gives 1 but
    // "not parity" gives 0, so the result is 0; for NaN != NaN the parity alone makes it 1.
    m_cc.set(eq ? x86::CondCode::kE : x86::CondCode::kNE, d.r8());
    m_cc.set(eq ? x86::CondCode::kNP : x86::CondCode::kP, parity.r8());
    if (eq) {
      m_cc.and_(d.r8(), parity.r8());
    } else {
      m_cc.or_(d.r8(), parity.r8());
    }
  } else {
    const bool strict = operation == TOperation::Lt || operation == TOperation::Gt;
    // Above, and above or equal, both need a clear carry flag, so a NaN yields 0.
    m_cc.set(strict ? x86::CondCode::kA : x86::CondCode::kAE, d.r8());
  }
  m_cc.movzx(d.r32(), d.r8());
  if (dst.kind != TOpKind::Reg) StoreInt(dst, d);
}

// Jumps on the flags directly instead of making a 0 or 1 first. With Negate the jump is also taken
// for a NaN, since the plain comparison fails on it.
void TLowering::BranchFloat(TOperation operation, TFloatBranch flags, const TOp& a, const TOp& b,
                            const Label& target) {
  const bool negate = HasFlag(flags, TFloatBranch::Negate), dbl = HasFlag(flags, TFloatBranch::Double);
  const bool swap = operation == TOperation::Lt || operation == TOperation::Le;
  x86::Xmm first = FIn(swap ? b : a, dbl);
  Operand second = FOperand(swap ? a : b, dbl);
  m_cc.emit(dbl ? x86::Inst::kIdUcomisd : x86::Inst::kIdUcomiss, first, second);
  if (operation == TOperation::Eq || operation == TOperation::Ne) {
    // Equal and ordered; its negation is not equal or unordered.
    const bool equalForm = (operation == TOperation::Eq) != negate;
    if (equalForm) {
      Label skip = m_cc.newLabel();
      // NaN sets the zero flag as well, so je alone would jump on unordered inputs; they are led
      // past it.
      m_cc.jp(skip);
      m_cc.je(target);
      m_cc.bind(skip);
    } else {
      m_cc.jp(target);
      m_cc.jne(target);
    }
    return;
  }
  const bool strict = operation == TOperation::Lt || operation == TOperation::Gt;
  x86::CondCode cond = strict ? x86::CondCode::kA : x86::CondCode::kAE;
  // The negation of above is below or equal, which an unordered result satisfies through its carry
  // flag. This is why negating the condition is right here while Eq and Ne need two jumps.
  m_cc.j(negate ? x86::negateCond(cond) : cond, target);
}

void TLowering::Branch(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const Label& target = m_labels[ins.ops[0].label];
  const bool negate = (ins.flags & kNegate) != 0;
  if (info.shape == TShape::Branch1) {
    // A branch on non-zero with kNegate set becomes a branch on zero, and the reverse.
    const bool onNonZero = (info.operation == TOperation::Ne) != negate;
    const TOp& x = ins.ops[1];
    if (x.kind == TOpKind::Int) {
      // A constant decides the branch now: either a plain jump or no code at all.
      if ((x.i != 0) == onNonZero) m_cc.jmp(target);
      return;
    }
    x86::Gp r = IntIn(x);
    // Tests all 64 bits of the register.
    m_cc.test(r, r);
    m_cc.j(onNonZero ? x86::CondCode::kNZ : x86::CondCode::kZ, target);
    return;
  }
  if (info.in != TClass::Int) {
    BranchFloat(info.operation,
                FlagIf(negate, TFloatBranch::Negate) | FlagIf(info.in == TClass::Double, TFloatBranch::Double),
                ins.ops[1], ins.ops[2], target);
    return;
  }
  const TOperation operation = info.operation;
  const bool narrow = info.narrow;
  TOp a = ins.ops[1];
  TOp b = ins.ops[2];
  if (a.kind == TOpKind::Int && b.kind == TOpKind::Int) {
    const bool holds = ConstantsHold(operation, narrow, a.i, b.i);
    // Jumps when the outcome differs from negate: a true comparison on a plain branch, or a false
    // one on a negated branch.
    if (holds != negate) m_cc.jmp(target);
    return;
  }
  x86::CondCode cond = CondOf(operation);
  if (a.kind == TOpKind::Int) {
    std::swap(a, b);
    // Swapping the inputs mirrors the condition; negation is applied separately at the jump.
    cond = x86::reverseCond(cond);
  }
  auto v = [narrow](x86::Gp g) { return narrow ? g.r32() : g; };
  x86::Gp ra = IntIn(a);
  if (b.kind == TOpKind::Int && (narrow || FitsInt32(b.i))) {
    const int32_t imm = static_cast<int32_t>(b.i);
    if (imm == 0 && (cond == x86::CondCode::kE || cond == x86::CondCode::kNE)) {
      m_cc.test(v(ra), v(ra));
    } else {
      m_cc.cmp(v(ra), Imm(imm));
    }
  } else {
    // IntIn emits its load before the cmp is emitted, so the flags reach the jump below untouched.
    m_cc.cmp(v(ra), v(IntIn(b)));
  }
  m_cc.j(negate ? x86::negateCond(cond) : cond, target);
}

// [SECTION] Calls
void TLowering::Call(const TIns& ins) {
  const MIR_proto_t proto = m_ir.ProtoOf(ins);
  const size_t nargs = proto->args->els_num;
  // callOps keeps the results first and the arguments right behind them.
  const TOp* results = m_ir.callOps.data() + ins.callFirst;
  const TOp* args = results + proto->nres;
  const TOp& callee = ins.ops[1];

  uint64_t address = 0;
  const FuncNode* local = nullptr;
  if (callee.kind == TOpKind::Ref) {
    MIR_item_t item = callee.ref;
    if (item->item_type == MIR_func_item) {
      auto found = m_nodes.find(item);
      if (found != m_nodes.end()) {
        // A function of m_nodes is called through its label, since its address is not settled yet.
        local = found->second;
      } else {
        address = reinterpret_cast<uint64_t>(item->u.func->machine_code);
        if (!address) Fail("call of a function of another module without code");
      }
    } else {
      address = reinterpret_cast<uint64_t>(item->addr);
      if (!address) Fail("call of an import without an address");
    }
  } else if (callee.kind == TOpKind::Int) {
    address = static_cast<uint64_t>(callee.i);
  }

  std::vector<MIR_type_t> types(nargs);
  for (size_t i = 0; i < nargs; ++i) types[i] = proto->args->varr[i].type;
  std::vector<TArgPlace> places;
  const uint32_t slots = PlaceArgs(types.data(), nargs, places);
  FuncSignatureBuilder sig = RegisterSignature(types.data(), nargs, proto->nres, proto->res_types);

  // The value of an integer argument as the callee expects it.
  auto intArg = [&](size_t i) -> x86::Gp {
    const TOp& arg = args[i];
    // Only an I8 variable is known to be extended; a constant or wider register is cut to its low
    // byte here. An I32 argument is passed without care for its upper half, which Run on the
    // receiving side extends itself.
    if (types[i] == MIR_T_I8 && !(arg.kind == TOpKind::Reg && TypeOf(arg.reg) == MIR_T_I8)) {
      x86::Gp t = m_cc.newGpq();
      if (arg.kind == TOpKind::Int) {
        m_cc.mov(t, Imm(static_cast<int8_t>(arg.i)));
      } else {
        m_cc.movsx(t, IntIn(arg).r8());
      }
      return t;
    }
    return IntIn(arg);
  };
  // Stack arguments go to the bottom of the frame, where the call finds them.
  for (size_t i = 0; i < nargs; ++i) {
    if (places[i].inRegister) continue;
    // Slot 0 is at the stack pointer itself, eight bytes per slot.
    x86::Mem slot = x86::qword_ptr(x86::rsp, static_cast<int32_t>(8 * places[i].index));
    if (IsFloatType(types[i])) {
      const bool dbl = types[i] == MIR_T_D;
      x86::Xmm x = FIn(args[i], dbl);
      if (dbl) {
        m_cc.movsd(slot, x);
      } else {
        slot.setSize(4);
        m_cc.movss(slot, x);
      }
    } else {
      m_cc.mov(slot, intArg(i));
    }
  }
  // The signature does not mention these slots, so the frame is told to reserve room for them,
  // rounded up to 16 bytes: 3 slots take 24, reserved as 32.
  if (slots) m_node->frame().updateCallStackSize((8 * slots + 15) & ~15u);

  std::vector<Operand> regArgs;
  for (size_t i = 0; i < nargs; ++i) {
    if (!places[i].inRegister) continue;
    if (IsFloatType(types[i])) {
      // Code that loads an argument must be emitted before the invoke node, so the registers are
      // collected first and attached afterwards.
      regArgs.push_back(FIn(args[i], types[i] == MIR_T_D));
    } else {
      regArgs.push_back(intArg(i));
    }
  }
  InvokeNode* invoke = nullptr;
  if (local) {
    m_cc.invoke(&invoke, local->label(), sig);
  } else if (callee.kind == TOpKind::Reg) {
    m_cc.invoke(&invoke, G(callee.reg), sig);
  } else {
    m_cc.invoke(&invoke, Imm(address), sig);
  }
  if (!invoke) {
    Fail("call could not be made");
    return;
  }
  // j counts register arguments only, matching the signature.
  for (size_t j = 0; j < regArgs.size(); ++j) invoke->setArg(j, regArgs[j].as<BaseReg>());
  if (proto->nres) {
    const TOp& result = results[0];
    const MIR_type_t type = proto->res_types[0];
    if (IsFloatType(type)) {
      invoke->setRet(0, X(result.reg));
    } else {
      x86::Gp r = G(result.reg);
      invoke->setRet(0, r);
      // Native code leaves the bits above an int8_t or int32_t result undefined.
      if (type == MIR_T_I8 || TypeOf(result.reg) == MIR_T_I8) {
        m_cc.movsx(r, r.r8());
      } else if ((type == MIR_T_I32 || TypeOf(result.reg) == MIR_T_I32) && Needs64(result.reg)) {
        m_cc.movsxd(r, r.r32());
      }
    }
  }
}

// Takes the type from the function's first declared result and not from the operand.
void TLowering::Ret(const TIns& ins) {
  if (ins.nops == 0) {
    m_cc.ret();
    return;
  }
  const MIR_type_t type = m_ir.func->res_types[0];
  if (IsFloatType(type)) {
    m_cc.ret(FIn(ins.ops[0], type == MIR_T_D));
  } else {
    // The caller takes only the result type's bits (and extends them).
    m_cc.ret(IntIn(ins.ops[0]));
  }
}

// [SECTION] Function
bool TLowering::Run() {
  // Must come before any use of G or X, which index these vectors; the entries start out invalid.
  m_gp.resize(m_ir.regType.size());
  m_xmm.resize(m_ir.regType.size());
  m_labels.reserve(m_ir.labelCount);
  // All labels are made up front, because a forward branch names its label before it is bound.
  for (uint32_t i = 0; i < m_ir.labelCount; ++i) m_labels.push_back(m_cc.newLabel());
  m_cc.addFunc(m_node);
  if (m_cc.logger()) m_cc.commentf("function %s", m_ir.func->name);

  // Arguments: registers as AsmJit places them, stack ones above the return
  // address (through the preserved frame pointer).
  const MIR_func_t func = m_ir.func;
  const auto& vars = Ex(func)->varList;
  std::vector<MIR_type_t> types(func->nargs);
  for (uint32_t i = 0; i < func->nargs; ++i) types[i] = vars[i].type;
  std::vector<TArgPlace> places;
  const uint32_t slots = PlaceArgs(types.data(), types.size(), places);
  // Stack arguments are addressed from rbp, which stays put while the final frame size is still
  // unknown.
  if (slots) m_node->frame().setPreservedFP();
  uint32_t registerArg = 0;
  for (uint32_t i = 0; i < func->nargs; ++i) {
    const uint32_t r = i + 1;
    if (places[i].inRegister) {
      if (IsFloatType(types[i])) {
        // registerArg skips stack arguments: with the second of three on the stack, the third is
        // number 1 in the signature.
        m_node->setArg(registerArg++, X(r));
      } else {
        m_node->setArg(registerArg++, G(r));
      }
    }
  }
  for (uint32_t i = 0; i < func->nargs; ++i) {
    const uint32_t r = i + 1;
    if (!places[i].inRegister) {
      // The saved rbp and the return address take the first 16 bytes, so slot 0 is at rbp + 16 and
      // slot 2 at rbp + 32.
      x86::Mem slot = x86::qword_ptr(x86::rbp, static_cast<int32_t>(16 + 8 * places[i].index));
      if (types[i] == MIR_T_D) {
        m_cc.movsd(X(r), slot);
      } else if (types[i] == MIR_T_F) {
        slot.setSize(4);
        m_cc.movss(X(r), slot);
      } else {
        m_cc.mov(G(r), slot);
      }
    }
    // Native callers leave the bits above an int8_t or int32_t undefined.
    if (types[i] == MIR_T_I8) m_cc.movsx(G(r), G(r).r8());
    if (types[i] == MIR_T_I32 && Needs64(r)) m_cc.movsxd(G(r), G(r).r32());
  }

  for (const TIns& ins : m_ir.ins) {
    if (ins.code == kNop) continue;
    switch (ins.Info().shape) {
      case TShape::Unary: Unary(ins); break;
      case TShape::Binary:
        // Asked before the class of the inputs, since a float comparison has an integer result and
        // must not reach BinaryFloat.
        if (IsComparison(ins.Info().operation)) {
          if (ins.Info().in == TClass::Int) {
            CompareInt(ins);
          } else {
            CompareFloat(ins);
          }
        } else if (ins.Info().in != TClass::Int) {
          // Taken before the test for Div, so Divide sees integers only.
          BinaryFloat(ins);
        } else if (ins.Info().operation == TOperation::Div || ins.Info().operation == TOperation::Mod) {
          Divide(ins);
        } else {
          BinaryInt(ins);
        }
        break;
      case TShape::Jump: m_cc.jmp(m_labels[ins.ops[0].label]); break;
      case TShape::Branch1:
      case TShape::Branch2: Branch(ins); break;
      case TShape::Call: Call(ins); break;
      case TShape::Ret: Ret(ins); break;
      case TShape::Alloca: {
        // Rounded up to a multiple of 16, with at least 16: 20 becomes 32 and 0 becomes 16. The
        // area is a fixed part of the frame, so an alloca met again in a loop gives the same
        // address.
        const uint32_t size = (static_cast<uint32_t>(ins.ops[1].i) + 15) & ~15u;
        x86::Mem area = m_cc.newStack(size ? size : 16, 16);
        m_cc.lea(G(ins.ops[0].reg), area);
        break;
      }
      case TShape::Label:
        m_cc.bind(m_labels[ins.ops[0].label]);
        break;
      case TShape::Invalid: Fail("unsupported instruction"); break;
    }
    // Leaves before the postponed paths and endFunc, so after a false result the function is not
    // closed.
    if (!m_ok) return false;
  }
  // These bind labels that earlier code already jumps to, so they must run before endFunc closes
  // the function.
  for (auto& emit : m_cold) emit();
  m_cc.endFunc();
  return m_ok;
}

}  // namespace

// node supplies the label by which other functions in nodes call this one; it is added to cc here,
// by Run. False means that an error has been reported.
bool LowerFunction(x86::Compiler& cc, TFuncIr& ir, FuncNode* node, const TFuncNodes& nodes) {
  TLowering lowering(cc, ir, node, nodes);
  return lowering.Run();
}

}  // namespace mir
