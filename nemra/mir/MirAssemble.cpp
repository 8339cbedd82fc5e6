// The last step of level 2: one function in the layer's working form, with
// the locations of MirRegAlloc.cpp, becomes x86-64 through AsmJit's
// x86::Assembler. Each MIR register is a physical register or an 8-byte
// slot of the frame; r10, r11, xmm14 and xmm15 are never allocated and
// serve as scratch (r11 for addresses, then values; r10 for values and
// callees). Calls place their arguments by a parallel move into the ABI
// registers; a value that lives across a call in a caller-saved register is
// one the allocator made "reloaded": stored to its slot at each write and
// read back after each such call. The frame holds the outgoing stack
// arguments, the spill slots and the ALLOCA blocks below the callee-saved
// registers the function uses, and a function that needs none of it has no
// frame at all. Rare paths (division by zero or -1) go out of line after
// the function's code, its constants after them; entries on 64 bytes.
//
// [SECTION] Frame   [SECTION] Operands   [SECTION] Moves and conversions
// [SECTION] Arithmetic   [SECTION] Comparisons and branches   [SECTION] Calls
// [SECTION] Function
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

#include "base/Flags.h"
#include "base/Log.h"
#include "nemra/mir/MirAbi.h"
#include "nemra/mir/MirAlloc.h"
#include "nemra/mir/MirLower.h"
#include "nemra/mir/MirX86.h"

namespace mir {

using namespace asmjit;

namespace {

using namespace x86code;

const x86::Gp kS1 = x86::r11;
const x86::Gp kS2 = x86::r10;
const x86::Xmm kX1 = x86::xmm15;
const x86::Xmm kX2 = x86::xmm14;

// A floating-point branch: taken when the comparison fails (Negate); on
// doubles (Double), else on floats.
enum class TFloatBranch : uint8_t { None = 0, Negate = 1, Double = 2 };
CORV_FLAGS(TFloatBranch)

void DefaultDivisionHandler() { LogMessage(LOG_ERROR, u"MIR: integer division by zero in generated code"); }

class TAssembler {
 public:
  TAssembler(x86::Assembler& a, TFuncIr& ir, const TLiveness& live, const TAllocation& alloc,
             const TFuncLabels& labels)
      : m_a(a), m_ir(ir), m_live(live), m_alloc(alloc), m_funcs(labels) {}

  bool Run(const Label& entry);

 private:
  // [SECTION] Frame
  void Layout();
  void Prologue();
  void Epilogue();
  void Arguments();
  size_t EarlyReturn();
  bool Silent(const TIns& ins) const;
  // Is `label` among the labels (nops between) that start at `at`?
  bool LabelRunAt(size_t at, uint32_t label) const {
    for (; at < m_ir.ins.size() && (IsLabel(m_ir.ins[at]) || m_ir.ins[at].code == kNop); ++at) {
      if (IsLabel(m_ir.ins[at]) && m_ir.ins[at].ops[0].label == label) return true;
    }
    return false;
  }
  void Keep(uint32_t r);
  void Reload(uint32_t i);

  // [SECTION] Operands
  uint8_t Phys(uint32_t r) const { return m_alloc.phys[r]; }
  bool InReg(uint32_t r) const { return Phys(r) != kNoPhys; }
  x86::Gp Gp(uint32_t r) const { return x86::gpq(Phys(r)); }
  x86::Xmm Xmm(uint32_t r) const { return x86::xmm(Phys(r)); }
  x86::Mem Slot(uint32_t r, uint32_t size = 8) const {
    x86::Mem m = x86::ptr(x86::rsp, static_cast<int32_t>(m_spillBase + 8 * static_cast<uint32_t>(std::max(m_alloc.slot[r], 0))));
    m.setSize(size);
    return m;
  }
  // Is the operand's value in that physical register?
  bool InGp(const TOp& op, const x86::Gp& g) const { return op.IsReg() && InReg(op.reg) && Gp(op.reg) == g; }
  bool InXmm(const TOp& op, const x86::Xmm& x) const { return op.IsReg() && InReg(op.reg) && Xmm(op.reg) == x; }
  bool Needs64(uint32_t r) const { return m_ir.needs64[r] != 0; }
  MIR_type_t TypeOf(uint32_t r) const { return m_ir.TypeOf(r); }

  void Fail(const char* what) {
    ReportError(m_ir.ctx, m_ir.module, "function %s: %s", m_ir.func->name, what);
    m_ok = false;
  }

  x86::Mem Addr(const TOp& op);
  void Address(const x86::Gp& d, MIR_item_t item);
  void LoadInt(const x86::Gp& d, const TOp& mem);
  void StoreInt(const x86::Mem& m, const x86::Gp& v, unsigned memType);
  void MoveIn(const x86::Gp& d, const TOp& op);
  x86::Gp IntIn(const TOp& op, const x86::Gp& scratch);
  Operand IntSource(const TOp& op, bool narrow, const x86::Gp& scratch);
  void WriteInt(const TOp& dst, const x86::Gp& w, bool narrow);
  x86::Mem Constant(const void* data, size_t size);
  Operand FOperand(const TOp& op, bool dbl);
  void FMove(const x86::Xmm& d, const Operand& src, bool dbl);
  x86::Xmm FIn(const TOp& op, bool dbl, const x86::Xmm& scratch);
  x86::Xmm FOut(const TOp& dst) const { return dst.IsReg() && InReg(dst.reg) ? Xmm(dst.reg) : kX1; }
  void WriteFloat(const TOp& dst, const x86::Xmm& v, bool dbl);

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
  void BranchFloat(TOperation operation, TFloatBranch flags, const TOp& a, const TOp& b, const Label& target);
  void Branch(const TIns& ins, const Label& target);
  void CompareOperands(TOp a, TOp b, bool narrow);

  // [SECTION] Calls
  struct TRegMove {
    uint8_t dst;
    int src;                      // a physical register of the same class, or -1
    std::function<void()> load;  // for src -1: puts the value into dst
  };
  void ParallelMove(std::vector<TRegMove>& moves, bool xmm);
  void Call(const TIns& ins);
  void Ret(const TIns& ins);

  x86::Assembler& m_a;
  TFuncIr& m_ir;
  const TLiveness& m_live;
  const TAllocation& m_alloc;
  const TFuncLabels& m_funcs;
  std::vector<Label> m_labels;
  std::vector<std::function<void()>> m_cold;
  std::vector<uint8_t> m_pool;  // 16-byte entries
  Label m_poolLabel;
  std::vector<uint32_t> m_allocaOffset;  // by instruction
  std::vector<uint8_t> m_pushed;         // callee-saved registers, in push order
  std::vector<uint32_t> m_reloaded;      // the registers reloaded after calls
  uint32_t m_spillBase = 0;
  uint32_t m_frame = 0;  // bytes below the pushed registers
  uint32_t m_bodyTarget = 0;  // the label after an early return's test
  bool m_ok = true;
};

// [SECTION] Frame
void TAssembler::Layout() {
  uint32_t stackSlots = 0;
  for (const TIns& ins : m_ir.ins) {
    if (ins.code != MIR_CALL) continue;
    const MIR_proto_t proto = m_ir.ProtoOf(ins);
    std::vector<MIR_type_t> types(proto->args->els_num);
    for (size_t i = 0; i < types.size(); ++i) types[i] = proto->args->varr[i].type;
    std::vector<TArgPlace> places;
    stackSlots = std::max(stackSlots, PlaceArgs(types.data(), types.size(), places));
  }
  m_spillBase = (8 * stackSlots + 15) & ~15u;
  uint32_t at = (m_spillBase + 8 * m_alloc.slotCount + 15) & ~15u;
  bool allocas = false;
  m_allocaOffset.assign(m_ir.ins.size(), 0);
  for (size_t i = 0; i < m_ir.ins.size(); ++i) {
    if (m_ir.ins[i].code != MIR_ALLOCA) continue;
    allocas = true;
    m_allocaOffset[i] = at;
    const uint32_t size = (static_cast<uint32_t>(m_ir.ins[i].ops[1].i) + 15) & ~15u;
    at += size ? size : 16;
  }
  m_frame = std::max(at, m_spillBase + 8 * m_alloc.slotCount);
  for (uint8_t p : {3, 5, 12, 13, 14, 15}) {
    if ((m_alloc.calleeSavedUsed >> p) & 1) m_pushed.push_back(p);
  }
  // Calls and ALLOCA blocks want rsp on 16 bytes (the return address and the
  // pushes are 8 each).
  if (m_live.hasCalls || allocas) {
    while ((m_frame + 8 * m_pushed.size() + 8) % 16) m_frame += 8;
  }
}

void TAssembler::Prologue() {
  for (uint8_t p : m_pushed) m_a.push(x86::gpq(p));
  if (m_frame) m_a.sub(x86::rsp, Imm(m_frame));
}

void TAssembler::Epilogue() {
  if (m_frame) m_a.add(x86::rsp, Imm(m_frame));
  for (size_t k = m_pushed.size(); k-- > 0;) m_a.pop(x86::gpq(m_pushed[k]));
}

void TAssembler::Arguments() {
  const MIR_func_t func = m_ir.func;
  const auto& vars = Ex(func)->varList;
  std::vector<MIR_type_t> types(func->nargs);
  for (uint32_t i = 0; i < func->nargs; ++i) types[i] = vars[i].type;
  std::vector<TArgPlace> places;
  PlaceArgs(types.data(), types.size(), places);
  const uint32_t incoming = m_frame + 8 * static_cast<uint32_t>(m_pushed.size()) + 8;
  auto liveAtEntry = [&](uint32_t r) {
    const TInterval& it = m_live.intervals[r];
    return !it.Empty() && it.Start() == kArgumentPos;
  };
  // Register arguments into spill slots first (they only read), then the
  // parallel move into registers, then the stack arguments.
  std::vector<TRegMove> gp, xmm;
  for (uint32_t i = 0; i < func->nargs; ++i) {
    const uint32_t r = i + 1;
    if (!liveAtEntry(r) || !places[i].inRegister) continue;
    const bool isFloat = IsFloatType(types[i]);
    const uint8_t from = isFloat ? static_cast<uint8_t>(places[i].index) : kIntArgPhys[places[i].index];
    if (!InReg(r)) {
      if (isFloat) {
        if (types[i] == MIR_T_D) {
          m_a.movsd(Slot(r), x86::xmm(from));
        } else {
          m_a.movss(Slot(r, 4), x86::xmm(from));
        }
      } else {
        m_a.mov(Slot(r), x86::gpq(from));
      }
    } else if (isFloat) {
      xmm.push_back({m_alloc.phys[r], from, nullptr});
    } else {
      gp.push_back({m_alloc.phys[r], from, nullptr});
    }
  }
  ParallelMove(gp, false);
  ParallelMove(xmm, true);
  for (uint32_t i = 0; i < func->nargs; ++i) {
    const uint32_t r = i + 1;
    if (!liveAtEntry(r)) continue;
    if (!places[i].inRegister) {
      x86::Mem in = x86::qword_ptr(x86::rsp, static_cast<int32_t>(incoming + 8 * places[i].index));
      if (types[i] == MIR_T_D || types[i] == MIR_T_F) {
        const bool dbl = types[i] == MIR_T_D;
        if (!dbl) in.setSize(4);
        const x86::Xmm x = InReg(r) ? Xmm(r) : kX1;
        if (dbl) {
          m_a.movsd(x, in);
        } else {
          m_a.movss(x, in);
        }
        if (!InReg(r)) WriteFloat(TOp::Reg(r), x, dbl);
      } else {
        const x86::Gp g = InReg(r) ? Gp(r) : kS1;
        m_a.mov(g, in);
        if (!InReg(r)) m_a.mov(Slot(r), g);
      }
    }
    // Native callers leave the bits above an int8_t or int32_t undefined.
    const bool extend8 = types[i] == MIR_T_I8;
    const bool extend32 = types[i] == MIR_T_I32 && Needs64(r);
    if (!extend8 && !extend32) {
      Keep(r);
      continue;
    }
    const x86::Gp g = InReg(r) ? Gp(r) : kS1;
    if (!InReg(r)) m_a.mov(g, Slot(r));
    if (extend8) {
      m_a.movsx(g, g.r8());
    } else {
      m_a.movsxd(g, g.r32());
    }
    if (!InReg(r)) m_a.mov(Slot(r), g);
    Keep(r);
  }
}

// A function that opens with a test of its arguments and a return on one
// side ("if (n < 2) return n;") takes that side before its frame: the test
// reads the argument registers as the caller left them, and the return
// needs no saved register. Returns the index of the first instruction the
// body still has to emit (0 when the function opens otherwise); the body
// then starts at the branch's target.
size_t TAssembler::EarlyReturn() {
  if (m_pushed.empty() && !m_frame) return 0;
  const MIR_func_t func = m_ir.func;
  const auto& vars = Ex(func)->varList;
  std::vector<MIR_type_t> types(func->nargs);
  for (uint32_t i = 0; i < func->nargs; ++i) types[i] = vars[i].type;
  std::vector<TArgPlace> places;
  PlaceArgs(types.data(), types.size(), places);
  // An integer argument in its ABI register, by register number.
  auto argument = [&](const TOp& op, x86::Gp& g) {
    if (!op.IsReg() || op.reg < 1 || op.reg > func->nargs) return false;
    const uint32_t i = op.reg - 1;
    if (!IsIntType(types[i]) || !places[i].inRegister) return false;
    g = x86::gpq(kIntArgPhys[places[i].index]);
    return true;
  };
  size_t at = 0;
  while (at < m_ir.ins.size() && m_ir.ins[at].code == kNop) ++at;
  if (at + 1 >= m_ir.ins.size()) return 0;
  const TIns& test = m_ir.ins[at];
  const TIns& ret = m_ir.ins[at + 1];
  if (!IsCondBranch(test) || ret.code != MIR_RET) return 0;
  // The return: nothing, an integer constant or an integer argument; the
  // caller takes only the result type's bits.
  x86::Gp result;
  if (ret.nops) {
    if (IsFloatType(func->res_types[0])) return 0;
    if (ret.ops[0].kind != TOpKind::Int && !argument(ret.ops[0], result)) return 0;
  }
  const TCodeInfo& info = test.Info();
  const bool negate = (test.flags & kNegate) != 0;
  const Label body = m_a.newLabel();
  if (info.shape == TShape::Branch1) {
    x86::Gp g;
    if (!argument(test.ops[1], g)) return 0;
    const bool onNonZero = (info.operation == TOperation::Ne) != negate;
    // A zero test of the whole value: its low bits as the entry extends them.
    const MIR_type_t type = types[test.ops[1].reg - 1];
    const x86::Gp v = type == MIR_T_I8 ? g.r8() : type == MIR_T_I32 ? g.r32() : g;
    m_a.test(v, v);
    m_a.j(onNonZero ? x86::CondCode::kNZ : x86::CondCode::kZ, body);
  } else {
    if (info.in != TClass::Int) return 0;
    const bool narrow = info.narrow;
    TOp a = test.ops[1];
    TOp b = test.ops[2];
    x86::CondCode cond = CondOf(info.operation);
    if (a.kind == TOpKind::Int) {
      std::swap(a, b);
      cond = x86::reverseCond(cond);
    }
    x86::Gp left, right;
    if (!argument(a, left)) return 0;
    const MIR_type_t leftType = types[a.reg - 1];
    // A whole-width test of a narrower argument would need it extended first.
    if (leftType == MIR_T_I8 || (!narrow && leftType == MIR_T_I32)) return 0;
    auto v = [narrow](const x86::Gp& g) { return narrow ? g.r32() : g; };
    if (b.kind == TOpKind::Int) {
      if (!narrow && !FitsInt32(b.i)) return 0;
      m_a.cmp(v(left), Imm(static_cast<int32_t>(b.i)));
    } else {
      if (!argument(b, right)) return 0;
      const MIR_type_t rightType = types[b.reg - 1];
      if (rightType == MIR_T_I8 || (!narrow && rightType == MIR_T_I32)) return 0;
      m_a.cmp(v(left), v(right));
    }
    m_a.j(negate ? x86::negateCond(cond) : cond, body);
  }
  if (ret.nops) {
    if (ret.ops[0].kind == TOpKind::Int) {
      MoveIn(x86::rax, ret.ops[0]);
    } else if (result != x86::rax) {
      m_a.mov(x86::rax, result);
    }
  }
  m_a.ret();
  // Where the test holds: the frame, then on at the branch's target.
  m_a.align(AlignMode::kCode, 16);
  m_a.bind(body);
  m_bodyTarget = test.ops[0].label;
  return at + 2;
}

// An instruction that emits no code: a move of an integer register into
// itself (both given the same physical register, nothing to extend).
bool TAssembler::Silent(const TIns& ins) const {
  if (ins.code == kNop) return true;
  const TCodeInfo& info = ins.Info();
  if (info.shape != TShape::Unary || info.operation != TOperation::Mov || info.in != TClass::Int) return false;
  const TOp& dst = ins.ops[0];
  const TOp& src = ins.ops[1];
  if (!dst.IsReg() || !src.IsReg() || !InReg(dst.reg) || !InReg(src.reg) || Phys(dst.reg) != Phys(src.reg)) {
    return false;
  }
  if (m_alloc.reloaded[dst.reg]) return false;
  const MIR_type_t type = TypeOf(dst.reg);
  const MIR_type_t from = TypeOf(src.reg);
  if (type == MIR_T_I8 && !(src.reg == dst.reg && from == MIR_T_I8)) return false;
  if (type == MIR_T_I32 && Needs64(dst.reg) && !((from == MIR_T_I32 || from == MIR_T_I8) && Needs64(src.reg))) {
    return false;
  }
  return true;
}

// A reloaded register's value into its slot, after each write.
void TAssembler::Keep(uint32_t r) {
  if (!r || !m_alloc.reloaded[r]) return;
  if (!m_ir.IsFloatReg(r)) {
    m_a.mov(Slot(r), Gp(r));
  } else if (TypeOf(r) == MIR_T_D) {
    m_a.movsd(Slot(r), Xmm(r));
  } else {
    m_a.movss(Slot(r, 4), Xmm(r));
  }
}

// After call i: the reloaded registers it lived across back from their slots.
void TAssembler::Reload(uint32_t i) {
  const uint32_t at = DefPos(i);
  const uint32_t result = Def(m_ir, m_ir.ins[i]);
  for (uint32_t r : m_reloaded) {
    const TInterval& it = m_live.intervals[r];
    if (r == result || it.Start() >= at || !it.Covers(at)) continue;
    if (!m_ir.IsFloatReg(r)) {
      m_a.mov(Gp(r), Slot(r));
    } else if (TypeOf(r) == MIR_T_D) {
      m_a.movsd(Xmm(r), Slot(r));
    } else {
      m_a.movss(Xmm(r), Slot(r, 4));
    }
  }
}

// [SECTION] Operands
// A memory operand with its registers in place: r11 holds what is not in a
// register (and, for a spilled index, the whole address); nothing else is
// touched.
x86::Mem TAssembler::Addr(const TOp& op) {
  int64_t disp = op.i;
  const bool baseIn = op.reg && InReg(op.reg);
  const bool indexIn = op.index && InReg(op.index);
  x86::Mem m;
  if (FitsInt32(disp) && baseIn && (!op.index || indexIn)) {
    m = op.index ? x86::ptr(Gp(op.reg), Gp(op.index), Shift(op.scale), static_cast<int32_t>(disp))
                 : x86::ptr(Gp(op.reg), static_cast<int32_t>(disp));
  } else if (FitsInt32(disp) && op.reg && !baseIn && (!op.index || indexIn)) {
    m_a.mov(kS1, Slot(op.reg));
    m = op.index ? x86::ptr(kS1, Gp(op.index), Shift(op.scale), static_cast<int32_t>(disp))
                 : x86::ptr(kS1, static_cast<int32_t>(disp));
  } else {
    // The whole address in r11: index, scaled, then base and displacement.
    if (op.index) {
      if (indexIn) {
        m_a.mov(kS1, Gp(op.index));
      } else {
        m_a.mov(kS1, Slot(op.index));
      }
      if (Shift(op.scale)) m_a.shl(kS1, Imm(Shift(op.scale)));
      if (op.reg && baseIn) m_a.add(kS1, Gp(op.reg));
      if (op.reg && !baseIn) m_a.add(kS1, Slot(op.reg));
    } else if (op.reg) {
      if (baseIn) {
        m_a.mov(kS1, Gp(op.reg));
      } else {
        m_a.mov(kS1, Slot(op.reg));
      }
    } else {
      m_a.xor_(kS1.r32(), kS1.r32());
    }
    if (FitsInt32(disp)) {
      m = x86::ptr(kS1, static_cast<int32_t>(disp));
    } else {
      // Displacements beyond 32 bits: the address as a constant first.
      if (op.reg || op.index) {
        m_a.push(kS2);
        m_a.mov(kS2, Imm(disp));
        m_a.add(kS1, kS2);
        m_a.pop(kS2);
      } else {
        m_a.mov(kS1, Imm(disp));
      }
      m = x86::ptr(kS1);
    }
  }
  m.setSize(MemSize(op.memType));
  return m;
}

void TAssembler::Address(const x86::Gp& d, MIR_item_t item) {
  if (item->item_type == MIR_func_item) {
    auto found = m_funcs.find(item);
    if (found != m_funcs.end()) {
      m_a.lea(d, x86::ptr(found->second));
      return;
    }
    if (!item->u.func->machine_code) Fail("reference to a function of another module without code");
    m_a.mov(d, Imm(reinterpret_cast<uint64_t>(item->u.func->machine_code)));
    return;
  }
  if (!item->addr) Fail("reference to an item without an address");
  m_a.mov(d, Imm(reinterpret_cast<uint64_t>(item->addr)));
}

// Loads a memory operand with the sign extension of its type.
void TAssembler::LoadInt(const x86::Gp& d, const TOp& mem) {
  x86::Mem m = Addr(mem);
  if (mem.memType == MIR_T_I8) {
    m_a.movsx(d, m);
  } else if (mem.memType == MIR_T_I32) {
    m_a.movsxd(d, m);
  } else {
    m_a.mov(d, m);
  }
}

void TAssembler::StoreInt(const x86::Mem& m, const x86::Gp& v, unsigned memType) {
  switch (MemSize(memType)) {
    case 1: m_a.mov(m, v.r8()); break;
    case 4: m_a.mov(m, v.r32()); break;
    default: m_a.mov(m, v); break;
  }
}

// d = the input's 64-bit value.
void TAssembler::MoveIn(const x86::Gp& d, const TOp& op) {
  switch (op.kind) {
    case TOpKind::Reg:
      if (InReg(op.reg)) {
        if (Gp(op.reg) != d) m_a.mov(d, Gp(op.reg));
      } else {
        m_a.mov(d, Slot(op.reg));
      }
      break;
    case TOpKind::Int:
      if (op.i == 0) {
        m_a.xor_(d.r32(), d.r32());
      } else {
        m_a.mov(d, Imm(op.i));
      }
      break;
    case TOpKind::Mem: LoadInt(d, op); break;
    case TOpKind::Ref: Address(d, op.ref); break;
    default: Fail("integer input of no value"); break;
  }
}

// An integer input in a register: its own, or `scratch` loaded with it.
x86::Gp TAssembler::IntIn(const TOp& op, const x86::Gp& scratch) {
  if (op.IsReg() && InReg(op.reg)) return Gp(op.reg);
  MoveIn(scratch, op);
  return scratch;
}

// The second operand of an integer operation: a register, its slot, an
// immediate, or `scratch` loaded with it.
Operand TAssembler::IntSource(const TOp& op, bool narrow, const x86::Gp& scratch) {
  if (op.IsReg()) {
    if (InReg(op.reg)) return narrow ? Operand(Gp(op.reg).r32()) : Operand(Gp(op.reg));
    return Slot(op.reg, narrow ? 4 : 8);
  }
  if (op.kind == TOpKind::Int && (narrow || FitsInt32(op.i))) return Imm(static_cast<int32_t>(op.i));
  MoveIn(scratch, op);
  return narrow ? Operand(scratch.r32()) : Operand(scratch);
}

// Stores or extends a result computed in w (a ...S result when narrow).
void TAssembler::WriteInt(const TOp& dst, const x86::Gp& w, bool narrow) {
  if (!dst.IsReg()) {
    if (narrow && MemSize(dst.memType) == 8) m_a.movsxd(w, w.r32());
    StoreInt(Addr(dst), w, dst.memType);
    return;
  }
  const MIR_type_t type = TypeOf(dst.reg);
  const x86::Gp r = InReg(dst.reg) ? Gp(dst.reg) : w;
  if (type == MIR_T_I8) {
    m_a.movsx(r, w.r8());
  } else if ((narrow || type == MIR_T_I32) && Needs64(dst.reg)) {
    m_a.movsxd(r, w.r32());
  } else if (r != w) {
    m_a.mov(r, w);
  }
  if (!InReg(dst.reg)) m_a.mov(Slot(dst.reg), r);
}

x86::Mem TAssembler::Constant(const void* data, size_t size) {
  uint8_t entry[16] = {};
  std::memcpy(entry, data, size);
  size_t at = 0;
  for (; at < m_pool.size(); at += 16) {
    if (std::memcmp(&m_pool[at], entry, 16) == 0) break;
  }
  if (at == m_pool.size()) m_pool.insert(m_pool.end(), entry, entry + 16);
  x86::Mem m = x86::ptr(m_poolLabel, static_cast<int32_t>(at));
  m.setSize(static_cast<uint32_t>(size));
  return m;
}

// A float or double input: a register, its slot, memory or a constant.
Operand TAssembler::FOperand(const TOp& op, bool dbl) {
  const uint32_t size = dbl ? 8 : 4;
  if (op.IsReg()) return InReg(op.reg) ? Operand(Xmm(op.reg)) : Operand(Slot(op.reg, size));
  if (op.IsMem()) return Addr(op);
  if (op.kind == TOpKind::Float) return Constant(&op.f, 4);
  if (op.kind == TOpKind::Double) return Constant(&op.d, 8);
  Fail(dbl ? "double input of no value" : "float input of no value");
  return Constant(&op.d, 8);
}

void TAssembler::FMove(const x86::Xmm& d, const Operand& src, bool dbl) {
  if (src.isReg()) {
    if (src.as<x86::Xmm>() != d) m_a.movaps(d, src.as<x86::Xmm>());
  } else if (dbl) {
    m_a.movsd(d, src.as<x86::Mem>());
  } else {
    m_a.movss(d, src.as<x86::Mem>());
  }
}

x86::Xmm TAssembler::FIn(const TOp& op, bool dbl, const x86::Xmm& scratch) {
  if (op.IsReg() && InReg(op.reg)) return Xmm(op.reg);
  if ((op.kind == TOpKind::Float || op.kind == TOpKind::Double) && op.i == 0) {
    m_a.xorps(scratch, scratch);  // +0 (both kinds keep their bits in i)
  } else {
    FMove(scratch, FOperand(op, dbl), dbl);
  }
  return scratch;
}

void TAssembler::WriteFloat(const TOp& dst, const x86::Xmm& v, bool dbl) {
  if (dst.IsReg() && InReg(dst.reg)) {
    if (Xmm(dst.reg) != v) m_a.movaps(Xmm(dst.reg), v);
    return;
  }
  const x86::Mem m = dst.IsReg() ? Slot(dst.reg, dbl ? 8 : 4) : Addr(dst);
  if (dbl) {
    m_a.movsd(m, v);
  } else {
    m_a.movss(m, v);
  }
}

// [SECTION] Moves and conversions
void TAssembler::MovInt(const TOp& dst, const TOp& src) {
  if (dst.IsMem()) {
    const x86::Mem m = Addr(dst);
    if (src.IsReg()) {
      StoreInt(m, IntIn(src, kS2), dst.memType);
    } else if (src.kind == TOpKind::Int && (MemSize(dst.memType) < 8 || FitsInt32(src.i))) {
      m_a.mov(m, Imm(MemSize(dst.memType) == 1   ? static_cast<int8_t>(src.i)
                     : MemSize(dst.memType) == 4 ? static_cast<int32_t>(src.i)
                                                 : src.i));
    } else {
      MoveIn(kS2, src);
      StoreInt(m, kS2, dst.memType);
    }
    return;
  }
  const uint32_t d = dst.reg;
  const MIR_type_t type = TypeOf(d);
  const bool spilled = !InReg(d);
  const x86::Gp r = spilled ? kS2 : Gp(d);
  switch (src.kind) {
    case TOpKind::Reg: {
      const MIR_type_t from = TypeOf(src.reg);
      const bool extend8 = type == MIR_T_I8 && !(src.reg == d && from == MIR_T_I8);
      const bool extend32 = !extend8 && type == MIR_T_I32 && Needs64(d) &&
                            !((from == MIR_T_I32 || from == MIR_T_I8) && Needs64(src.reg));
      if (spilled && !extend8 && !extend32) {
        if (src.reg == d) return;
        m_a.mov(Slot(d), IntIn(src, kS2));
        return;
      }
      const x86::Gp s = IntIn(src, kS2);
      if (extend8) {
        m_a.movsx(r, s.r8());
      } else if (extend32) {
        m_a.movsxd(r, s.r32());
      } else if (r != s) {
        m_a.mov(r, s);
      }
      break;
    }
    case TOpKind::Int: {
      int64_t v = src.i;
      if (type == MIR_T_I8) v = static_cast<int8_t>(v);
      if (type == MIR_T_I32) v = static_cast<int32_t>(v);
      if (spilled && FitsInt32(v)) {
        m_a.mov(Slot(d), Imm(v));
        return;
      }
      MoveIn(r, TOp::Int(v));
      break;
    }
    case TOpKind::Mem: {
      x86::Mem m = Addr(src);
      if (type == MIR_T_I8 || src.memType == MIR_T_I8) {
        if (type == MIR_T_I8) m.setSize(1);
        m_a.movsx(r, m);
      } else if (type == MIR_T_I32 && !Needs64(d)) {
        // Read for its low 32 bits only: a plain load. (A loop of a
        // sign-extending load and an extended index ran at half the speed
        // of the same loop with this one on the development machine.)
        m.setSize(4);
        m_a.mov(r.r32(), m);
      } else if (type == MIR_T_I32 || src.memType == MIR_T_I32) {
        m.setSize(4);
        m_a.movsxd(r, m);
      } else {
        m_a.mov(r, m);
      }
      break;
    }
    case TOpKind::Ref:
      Address(r, src.ref);
      if (type != MIR_T_I64 && type != MIR_T_P) {
        WriteInt(dst, r, false);
        return;
      }
      break;
    default: Fail("mov of no value"); return;
  }
  if (spilled) m_a.mov(Slot(d), r);
}

void TAssembler::MovFloat(const TOp& dst, const TOp& src, bool dbl) {
  if (dst.IsReg()) {
    if (src.IsReg() && src.reg == dst.reg) return;
    const x86::Xmm d = FOut(dst);
    if ((src.kind == TOpKind::Float || src.kind == TOpKind::Double) && src.i == 0) {
      m_a.xorps(d, d);
    } else if (!InReg(dst.reg) && src.IsReg() && !InReg(src.reg)) {
      m_a.mov(kS2, Slot(src.reg));  // slot to slot
      m_a.mov(Slot(dst.reg), kS2);
      return;
    } else {
      FMove(d, FOperand(src, dbl), dbl);
    }
    WriteFloat(dst, d, dbl);
    return;
  }
  if (src.kind == TOpKind::Float || src.kind == TOpKind::Double) {
    uint64_t bits = 0;
    if (dbl) {
      std::memcpy(&bits, &src.d, 8);
    } else {
      uint32_t b32;
      std::memcpy(&b32, &src.f, 4);
      bits = b32;
    }
    const x86::Mem m = Addr(dst);
    if (!dbl) {
      m_a.mov(m, Imm(static_cast<int32_t>(bits)));
    } else if (FitsInt32(static_cast<int64_t>(bits))) {
      m_a.mov(m, Imm(static_cast<int64_t>(bits)));
    } else {
      m_a.mov(kS2, Imm(bits));
      m_a.mov(m, kS2);
    }
    return;
  }
  const x86::Xmm v = FIn(src, dbl, kX1);
  WriteFloat(dst, v, dbl);
}

void TAssembler::Unary(const TIns& ins) {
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
      const x86::Gp a = IntIn(src, kS2);
      const x86::Xmm d = FOut(dst);
      m_a.xorps(d, d);  // no dependency on d's earlier value
      m_a.emit(dbl ? x86::Inst::kIdCvtsi2sd : x86::Inst::kIdCvtsi2ss, d, a);
      WriteFloat(dst, d, dbl);
      break;
    }
    case TOperation::F2I:
    case TOperation::D2I: {
      const bool dbl = info.operation == TOperation::D2I;
      const Operand a = FOperand(src, dbl);
      const x86::Gp d = dst.IsReg() && InReg(dst.reg) ? Gp(dst.reg) : kS2;
      m_a.emit(dbl ? x86::Inst::kIdCvttsd2si : x86::Inst::kIdCvttss2si, d, a);
      WriteInt(dst, d, false);
      break;
    }
    case TOperation::F2D:
    case TOperation::D2F: {
      const bool toDouble = info.operation == TOperation::F2D;
      const x86::Xmm a = FIn(src, !toDouble, kX2);
      const x86::Xmm d = FOut(dst);
      m_a.emit(toDouble ? x86::Inst::kIdCvtss2sd : x86::Inst::kIdCvtsd2ss, d, a);
      WriteFloat(dst, d, toDouble);
      break;
    }
    case TOperation::Ext32: {
      const x86::Gp d = InReg(dst.reg) ? Gp(dst.reg) : kS2;
      if (src.IsReg() && !InReg(src.reg)) {
        m_a.movsxd(d, Slot(src.reg, 4));
      } else {
        m_a.movsxd(d, IntIn(src, kS2).r32());
      }
      if (!InReg(dst.reg)) m_a.mov(Slot(dst.reg), d);
      break;
    }
    case TOperation::Neg:
      if (info.in == TClass::Int) {
        const x86::Gp d = dst.IsReg() && InReg(dst.reg) ? Gp(dst.reg) : kS2;
        MoveIn(d, src);
        m_a.neg(info.narrow ? d.r32() : d);
        WriteInt(dst, d, info.narrow);
      } else {
        const bool dbl = info.in == TClass::Double;
        const x86::Xmm d = FOut(dst);
        FMove(d, FOperand(src, dbl), dbl);
        const uint64_t mask[2] = {dbl ? 0x8000000000000000ull : 0x80000000ull, 0};
        m_a.xorps(d, Constant(mask, 16));
        WriteFloat(dst, d, dbl);
      }
      break;
    case TOperation::Sqrt:
    case TOperation::Abs:
    case TOperation::Floor:
    case TOperation::Ceil:
    case TOperation::Trunc: {
      // In place on a copy of the input: an SSE scalar operation keeps the
      // upper part of its destination, which ties it to whatever wrote the
      // register last unless the copy (a move from memory clears the rest)
      // wrote it.
      const bool dbl = info.in == TClass::Double;
      const x86::Xmm d = FOut(dst);
      FMove(d, FOperand(src, dbl), dbl);
      if (info.operation == TOperation::Sqrt) {
        m_a.emit(dbl ? x86::Inst::kIdSqrtsd : x86::Inst::kIdSqrtss, d, d);
      } else if (info.operation == TOperation::Abs) {
        const uint64_t mask[2] = {dbl ? 0x7FFFFFFFFFFFFFFFull : 0x7FFFFFFFull, 0};
        m_a.andps(d, Constant(mask, 16));
      } else {
        m_a.emit(dbl ? x86::Inst::kIdRoundsd : x86::Inst::kIdRoundss, d, d, Imm(RoundingMode(info.operation)));
      }
      WriteFloat(dst, d, dbl);
      break;
    }
    default: Fail("unsupported unary instruction"); break;
  }
}

// [SECTION] Arithmetic
void TAssembler::BinaryInt(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const TOperation operation = info.operation;
  const bool narrow = info.narrow;
  const TOp& dst = ins.ops[0];
  TOp a = ins.ops[1];
  TOp b = ins.ops[2];
  if (!dst.IsReg() || a.IsMem() || b.IsMem()) {
    Fail("integer operation on memory");
    return;
  }
  const bool dstIn = InReg(dst.reg);
  const x86::Gp dr = dstIn ? Gp(dst.reg) : kS1;
  const bool commutative = operation == TOperation::Add || operation == TOperation::Mul ||
                           operation == TOperation::And || operation == TOperation::Or ||
                           operation == TOperation::Xor;
  if (commutative && a.kind != TOpKind::Reg && b.kind == TOpKind::Reg) std::swap(a, b);
  if (commutative && dstIn && InGp(b, dr) && !InGp(a, dr)) std::swap(a, b);
  const bool shift = operation == TOperation::Lsh || operation == TOperation::Rsh;
  // A shift count is masked, so any constant one is an immediate.
  const bool bImm = b.kind == TOpKind::Int && (narrow || shift || FitsInt32(b.i));
  const int32_t imm = static_cast<int32_t>(b.i);
  auto v = [narrow](const x86::Gp& g) { return narrow ? g.r32() : g; };
  const bool variableShift = shift && !bImm;

  // Three-operand forms that spare the copy of a into the destination.
  if (dstIn && a.IsReg() && InReg(a.reg) && Gp(a.reg) != dr && !InGp(b, dr)) {
    const x86::Gp ra = Gp(a.reg);
    if (operation == TOperation::Add && (bImm || (b.IsReg() && InReg(b.reg)))) {
      m_a.lea(v(dr), bImm ? x86::ptr(ra, imm) : x86::ptr(ra, Gp(b.reg)));
      WriteInt(dst, dr, narrow);
      return;
    }
    if (operation == TOperation::Sub && bImm && imm != INT32_MIN) {
      m_a.lea(v(dr), x86::ptr(ra, -imm));
      WriteInt(dst, dr, narrow);
      return;
    }
    if (operation == TOperation::Mul && bImm) {
      m_a.imul(v(dr), v(ra), Imm(imm));
      WriteInt(dst, dr, narrow);
      return;
    }
  }
  // w = a, then w op= b.
  x86::Gp w = dr;
  if (InGp(b, dr) && !InGp(a, dr)) w = kS1;
  if (variableShift && w == x86::rcx) w = kS1;
  Operand rb;
  if (!bImm && !variableShift) rb = IntSource(b, narrow, kS2);
  MoveIn(w, a);
  const uint32_t mask = narrow ? 31 : 63;
  switch (operation) {
    case TOperation::Add: bImm ? m_a.add(v(w), Imm(imm)) : m_a.emit(x86::Inst::kIdAdd, v(w), rb); break;
    case TOperation::Sub: bImm ? m_a.sub(v(w), Imm(imm)) : m_a.emit(x86::Inst::kIdSub, v(w), rb); break;
    case TOperation::Mul: bImm ? m_a.imul(v(w), v(w), Imm(imm)) : m_a.emit(x86::Inst::kIdImul, v(w), rb); break;
    case TOperation::And: bImm ? m_a.and_(v(w), Imm(imm)) : m_a.emit(x86::Inst::kIdAnd, v(w), rb); break;
    case TOperation::Or: bImm ? m_a.or_(v(w), Imm(imm)) : m_a.emit(x86::Inst::kIdOr, v(w), rb); break;
    case TOperation::Xor: bImm ? m_a.xor_(v(w), Imm(imm)) : m_a.emit(x86::Inst::kIdXor, v(w), rb); break;
    case TOperation::Lsh:
    case TOperation::Rsh: {
      const InstId id = operation == TOperation::Lsh ? x86::Inst::kIdShl : x86::Inst::kIdSar;
      if (bImm) {
        m_a.emit(id, v(w), Imm(imm & mask));
      } else {
        // The count in cl (the allocator keeps rcx free across the shift).
        if (!InGp(b, x86::rcx)) MoveIn(x86::rcx, b);
        m_a.emit(id, v(w), x86::cl);
      }
      break;
    }
    default: Fail("unsupported binary instruction"); break;
  }
  WriteInt(dst, w, narrow);
}

void TAssembler::CallDivisionHandler() {
  // Cold: every caller-saved register is kept around the handler.
  if (!m_ir.ctx->divisionHandler) m_ir.ctx->divisionHandler = &DefaultDivisionHandler;
  static const uint8_t kSaved[] = {0, 1, 2, 6, 7, 8, 9, 10, 11};
  for (uint8_t p : kSaved) m_a.push(x86::gpq(p));
  m_a.mov(kS1, x86::rsp);
  m_a.and_(x86::rsp, Imm(-16));
  m_a.sub(x86::rsp, Imm(272));
  m_a.mov(x86::qword_ptr(x86::rsp, 256), kS1);
  for (uint32_t k = 0; k < 16; ++k) m_a.movdqu(x86::xmmword_ptr(x86::rsp, static_cast<int32_t>(16 * k)), x86::xmm(k));
  m_a.mov(x86::rax, Imm(reinterpret_cast<uint64_t>(&m_ir.ctx->divisionHandler)));
  m_a.call(x86::qword_ptr(x86::rax));
  for (uint32_t k = 0; k < 16; ++k) m_a.movdqu(x86::xmm(k), x86::xmmword_ptr(x86::rsp, static_cast<int32_t>(16 * k)));
  m_a.mov(x86::rsp, x86::qword_ptr(x86::rsp, 256));
  for (size_t k = sizeof kSaved; k-- > 0;) m_a.pop(x86::gpq(kSaved[k]));
}

void TAssembler::Divide(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const bool narrow = info.narrow;
  const bool remainder = info.operation == TOperation::Mod;
  const TOp dst = ins.ops[0];
  const TOp a = ins.ops[1];
  const TOp b = ins.ops[2];
  auto v = [narrow](const x86::Gp& g) { return narrow ? g.r32() : g; };
  // a in rax; the divisor where idiv can take it (rax and rdx are the
  // allocator's to clobber here).
  auto result = [this, dst, narrow](const x86::Gp& from) { WriteInt(dst, from, narrow); };
  auto byMinusOne = [this, remainder, narrow, result]() {
    if (remainder) {
      m_a.xor_(x86::eax, x86::eax);
    } else {
      m_a.neg(narrow ? x86::Gp(x86::eax) : x86::Gp(x86::rax));
    }
    result(x86::rax);
  };
  auto divide = [&](const Operand& divisor) {
    const x86::Gp hi = narrow ? x86::Gp(x86::edx) : x86::Gp(x86::rdx);
    const x86::Gp lo = narrow ? x86::Gp(x86::eax) : x86::Gp(x86::rax);
    if (narrow) {
      m_a.cdq(hi, lo);
    } else {
      m_a.cqo(hi, lo);
    }
    if (divisor.isReg()) {
      m_a.idiv(hi, lo, divisor.as<x86::Gp>());
    } else {
      m_a.idiv(hi, lo, divisor.as<x86::Mem>());
    }
    result(remainder ? x86::Gp(x86::rdx) : x86::Gp(x86::rax));
  };
  if (b.kind == TOpKind::Int) {
    const int64_t divisor = narrow ? static_cast<int32_t>(b.i) : b.i;
    if (divisor == 0) {
      CallDivisionHandler();
      m_a.xor_(x86::eax, x86::eax);
      result(x86::rax);
    } else {
      MoveIn(x86::rax, a);
      if (divisor == -1) {
        byMinusOne();
      } else {
        m_a.mov(kS1, Imm(divisor));
        divide(v(kS1));
      }
    }
    return;
  }
  Operand divisor;
  if (b.IsReg() && InReg(b.reg) && !InGp(b, x86::rax) && !InGp(b, x86::rdx)) {
    divisor = v(Gp(b.reg));
  } else if (b.IsReg() && !InReg(b.reg)) {
    divisor = Slot(b.reg, narrow ? 4 : 8);
  } else {
    MoveIn(kS1, b);
    divisor = v(kS1);
  }
  MoveIn(x86::rax, a);
  Label zero = m_a.newLabel();
  Label minusOne = m_a.newLabel();
  Label done = m_a.newLabel();
  if (divisor.isReg()) {
    m_a.test(divisor.as<x86::Gp>(), divisor.as<x86::Gp>());
  } else {
    m_a.cmp(divisor.as<x86::Mem>(), Imm(0));
  }
  m_a.jz(zero);
  m_a.emit(x86::Inst::kIdCmp, divisor, Imm(-1));
  m_a.je(minusOne);
  divide(divisor);
  m_a.bind(done);
  m_cold.push_back([this, zero, minusOne, done, byMinusOne, result]() {
    m_a.bind(zero);
    CallDivisionHandler();
    m_a.xor_(x86::eax, x86::eax);
    result(x86::rax);
    m_a.jmp(done);
    m_a.bind(minusOne);
    byMinusOne();
    m_a.jmp(done);
  });
}

void TAssembler::BinaryFloat(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const bool dbl = info.in == TClass::Double;
  const TOp& dst = ins.ops[0];
  TOp a = ins.ops[1];
  TOp b = ins.ops[2];
  const x86::Xmm dx = FOut(dst);
  // MIN gives b when b < a: minsd's a < b ? a : b with the two exchanged.
  if (info.operation == TOperation::Min) std::swap(a, b);
  const bool commutative = info.operation == TOperation::Add || info.operation == TOperation::Mul;
  if (commutative && dx != kX1 && InXmm(b, dx) && !InXmm(a, dx)) std::swap(a, b);
  const x86::Xmm w = InXmm(b, dx) && !InXmm(a, dx) ? kX1 : dx;
  const Operand rb = FOperand(b, dbl);
  if (a.IsReg() && InReg(a.reg)) {
    FMove(w, Xmm(a.reg), dbl);
  } else if ((a.kind == TOpKind::Float || a.kind == TOpKind::Double) && a.i == 0) {
    m_a.xorps(w, w);
  } else {
    FMove(w, FOperand(a, dbl), dbl);
  }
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
  m_a.emit(id, w, rb);
  WriteFloat(dst, w, dbl);
}

// [SECTION] Comparisons and branches
// cmp a, b (the flags of a - b); a's slot serves when b is not one too.
void TAssembler::CompareOperands(TOp a, TOp b, bool narrow) {
  auto v = [narrow](const x86::Gp& g) { return narrow ? g.r32() : g; };
  const bool bImm = b.kind == TOpKind::Int && (narrow || FitsInt32(b.i));
  Operand left;
  if (a.IsReg() && InReg(a.reg)) {
    left = v(Gp(a.reg));
  } else if (a.IsReg() && (bImm || (b.IsReg() && InReg(b.reg)))) {
    left = Slot(a.reg, narrow ? 4 : 8);
  } else {
    left = v(IntIn(a, kS1));
  }
  if (bImm) {
    const int32_t imm = static_cast<int32_t>(b.i);
    if (imm == 0 && left.isReg()) {
      m_a.test(left.as<x86::Gp>(), left.as<x86::Gp>());
    } else {
      m_a.emit(x86::Inst::kIdCmp, left, Imm(imm));
    }
    return;
  }
  m_a.emit(x86::Inst::kIdCmp, left, IntSource(b, narrow, kS2));
}

void TAssembler::CompareInt(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const TOp& dst = ins.ops[0];
  TOp a = ins.ops[1];
  TOp b = ins.ops[2];
  x86::CondCode cond = CondOf(info.operation);
  if (a.kind == TOpKind::Int && b.kind != TOpKind::Int) {
    std::swap(a, b);
    cond = x86::reverseCond(cond);
  }
  CompareOperands(a, b, info.narrow);
  const x86::Gp d = dst.IsReg() && InReg(dst.reg) ? Gp(dst.reg) : kS2;
  m_a.set(cond, d.r8());
  m_a.movzx(d.r32(), d.r8());
  if (dst.IsReg()) {
    if (!InReg(dst.reg)) m_a.mov(Slot(dst.reg), d);
  } else {
    StoreInt(Addr(dst), d, dst.memType);
  }
}

void TAssembler::CompareFloat(const TIns& ins) {
  const TCodeInfo& info = ins.Info();
  const bool dbl = info.in == TClass::Double;
  const TOp& dst = ins.ops[0];
  const TOperation operation = info.operation;
  // a < b and a <= b are b > a and b >= a: the unordered case fails both.
  const bool swap = operation == TOperation::Lt || operation == TOperation::Le;
  const x86::Xmm first = FIn(swap ? ins.ops[2] : ins.ops[1], dbl, kX1);
  const Operand second = FOperand(swap ? ins.ops[1] : ins.ops[2], dbl);
  m_a.emit(dbl ? x86::Inst::kIdUcomisd : x86::Inst::kIdUcomiss, first, second);
  const x86::Gp d = dst.IsReg() && InReg(dst.reg) ? Gp(dst.reg) : kS2;
  if (operation == TOperation::Eq || operation == TOperation::Ne) {
    const bool eq = operation == TOperation::Eq;
    m_a.set(eq ? x86::CondCode::kE : x86::CondCode::kNE, d.r8());
    m_a.set(eq ? x86::CondCode::kNP : x86::CondCode::kP, kS1.r8());
    if (eq) {
      m_a.and_(d.r8(), kS1.r8());
    } else {
      m_a.or_(d.r8(), kS1.r8());
    }
  } else {
    const bool strict = operation == TOperation::Lt || operation == TOperation::Gt;
    m_a.set(strict ? x86::CondCode::kA : x86::CondCode::kAE, d.r8());
  }
  m_a.movzx(d.r32(), d.r8());
  if (dst.IsReg()) {
    if (!InReg(dst.reg)) m_a.mov(Slot(dst.reg), d);
  } else {
    StoreInt(Addr(dst), d, dst.memType);
  }
}

void TAssembler::BranchFloat(TOperation operation, TFloatBranch flags, const TOp& a, const TOp& b,
                             const Label& target) {
  const bool negate = HasFlag(flags, TFloatBranch::Negate), dbl = HasFlag(flags, TFloatBranch::Double);
  const bool swap = operation == TOperation::Lt || operation == TOperation::Le;
  const x86::Xmm first = FIn(swap ? b : a, dbl, kX1);
  const Operand second = FOperand(swap ? a : b, dbl);
  m_a.emit(dbl ? x86::Inst::kIdUcomisd : x86::Inst::kIdUcomiss, first, second);
  if (operation == TOperation::Eq || operation == TOperation::Ne) {
    // Equal and ordered; its negation is not equal or unordered.
    const bool equalForm = (operation == TOperation::Eq) != negate;
    if (equalForm) {
      Label skip = m_a.newLabel();
      m_a.jp(skip);
      m_a.je(target);
      m_a.bind(skip);
    } else {
      m_a.jp(target);
      m_a.jne(target);
    }
    return;
  }
  const bool strict = operation == TOperation::Lt || operation == TOperation::Gt;
  const x86::CondCode cond = strict ? x86::CondCode::kA : x86::CondCode::kAE;
  m_a.j(negate ? x86::negateCond(cond) : cond, target);
}

void TAssembler::Branch(const TIns& ins, const Label& target) {
  const TCodeInfo& info = ins.Info();
  const bool negate = (ins.flags & kNegate) != 0;
  if (info.shape == TShape::Branch1) {
    const bool onNonZero = (info.operation == TOperation::Ne) != negate;
    const TOp& x = ins.ops[1];
    if (x.kind == TOpKind::Int) {
      if ((x.i != 0) == onNonZero) m_a.jmp(target);
      return;
    }
    if (x.IsReg() && !InReg(x.reg)) {
      m_a.cmp(Slot(x.reg), Imm(0));
    } else {
      const x86::Gp r = IntIn(x, kS1);
      m_a.test(r, r);
    }
    m_a.j(onNonZero ? x86::CondCode::kNZ : x86::CondCode::kZ, target);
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
    if (holds != negate) m_a.jmp(target);
    return;
  }
  x86::CondCode cond = CondOf(operation);
  if (a.kind == TOpKind::Int) {
    std::swap(a, b);
    cond = x86::reverseCond(cond);
  }
  CompareOperands(a, b, narrow);
  m_a.j(negate ? x86::negateCond(cond) : cond, target);
}

// [SECTION] Calls
// Moves into registers all at once: a register that another move still reads
// is written only after that read; a cycle goes through the scratch register.
void TAssembler::ParallelMove(std::vector<TRegMove>& moves, bool xmm) {
  auto move = [&](uint8_t d, uint8_t s) {
    if (xmm) {
      m_a.movaps(x86::xmm(d), x86::xmm(s));
    } else {
      m_a.mov(x86::gpq(d), x86::gpq(s));
    }
  };
  const uint8_t scratch = static_cast<uint8_t>(xmm ? kScratchXmm : kScratchGp);
  std::vector<TRegMove*> pending;
  for (TRegMove& m : moves) {
    if (m.src >= 0 && m.src != m.dst) pending.push_back(&m);
  }
  while (!pending.empty()) {
    bool progressed = false;
    for (size_t k = 0; k < pending.size(); ++k) {
      const uint8_t d = pending[k]->dst;
      bool read = false;
      for (size_t j = 0; j < pending.size() && !read; ++j) read = j != k && pending[j]->src == d;
      if (read) continue;
      move(d, static_cast<uint8_t>(pending[k]->src));
      pending.erase(pending.begin() + static_cast<ptrdiff_t>(k));
      progressed = true;
      break;
    }
    if (progressed) continue;
    // Every destination is still read: keep one in the scratch register.
    const uint8_t d = pending.front()->dst;
    move(scratch, d);
    for (TRegMove* m : pending) {
      if (m->src == d) m->src = scratch;
    }
  }
  for (TRegMove& m : moves) {
    if (m.src < 0 && m.load) m.load();
  }
}

void TAssembler::Call(const TIns& ins) {
  const MIR_proto_t proto = m_ir.ProtoOf(ins);
  const size_t nargs = proto->args->els_num;
  const TOp* results = m_ir.callOps.data() + ins.callFirst;
  const TOp* args = results + proto->nres;
  const TOp& callee = ins.ops[1];

  uint64_t address = 0;
  const Label* local = nullptr;
  if (callee.kind == TOpKind::Ref) {
    MIR_item_t item = callee.ref;
    if (item->item_type == MIR_func_item) {
      auto found = m_funcs.find(item);
      if (found != m_funcs.end()) {
        local = &found->second;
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

  // A no-return call: nothing to keep, the stack aligned for it.
  if (IsNoreturnCall(ins) && proto->nres == 0 && nargs == 0) {
    m_a.and_(x86::rsp, Imm(-16));
    m_a.call(Imm(address));
    m_a.ud2();
    return;
  }

  std::vector<MIR_type_t> types(nargs);
  for (size_t i = 0; i < nargs; ++i) types[i] = proto->args->varr[i].type;
  std::vector<TArgPlace> places;
  PlaceArgs(types.data(), nargs, places);
  for (size_t i = 0; i < nargs; ++i) {
    if (args[i].IsMem()) {
      Fail("call argument in memory");
      return;
    }
  }
  // An I8 argument as the callee expects it: sign-extended from its low byte.
  auto narrowed = [&](size_t i) { return types[i] == MIR_T_I8 && !(args[i].IsReg() && TypeOf(args[i].reg) == MIR_T_I8); };
  // Stack arguments first, while every register still holds its value.
  for (size_t i = 0; i < nargs; ++i) {
    if (places[i].inRegister) continue;
    x86::Mem slot = x86::qword_ptr(x86::rsp, static_cast<int32_t>(8 * places[i].index));
    if (IsFloatType(types[i])) {
      const bool dbl = types[i] == MIR_T_D;
      const x86::Xmm x = FIn(args[i], dbl, kX1);
      if (dbl) {
        m_a.movsd(slot, x);
      } else {
        slot.setSize(4);
        m_a.movss(slot, x);
      }
    } else {
      x86::Gp g = IntIn(args[i], kS1);
      if (narrowed(i)) {
        m_a.movsx(kS1, g.r8());
        g = kS1;
      }
      m_a.mov(slot, g);
    }
  }
  // The callee out of the way of the argument registers.
  uint16_t written = 0;
  for (size_t i = 0; i < nargs; ++i) {
    if (places[i].inRegister && !IsFloatType(types[i])) written |= static_cast<uint16_t>(1u << kIntArgPhys[places[i].index]);
  }
  x86::Gp calleeReg;
  if (callee.IsReg()) {
    if (InReg(callee.reg) && !((written >> m_alloc.phys[callee.reg]) & 1)) {
      calleeReg = Gp(callee.reg);
    } else {
      MoveIn(kS2, callee);
      calleeReg = kS2;
    }
  }
  std::vector<TRegMove> gp, xmm;
  for (size_t i = 0; i < nargs; ++i) {
    if (!places[i].inRegister) continue;
    const TOp arg = args[i];
    if (IsFloatType(types[i])) {
      const uint8_t d = static_cast<uint8_t>(places[i].index);
      const bool dbl = types[i] == MIR_T_D;
      if (arg.IsReg() && InReg(arg.reg)) {
        xmm.push_back({d, m_alloc.phys[arg.reg], nullptr});
      } else {
        xmm.push_back({d, -1, [this, d, arg, dbl]() {
                         const x86::Xmm x = x86::xmm(d);
                         if ((arg.kind == TOpKind::Float || arg.kind == TOpKind::Double) && arg.i == 0) {
                           m_a.xorps(x, x);
                         } else {
                           FMove(x, FOperand(arg, dbl), dbl);
                         }
                       }});
      }
    } else {
      const uint8_t d = kIntArgPhys[places[i].index];
      if (arg.IsReg() && InReg(arg.reg)) {
        gp.push_back({d, m_alloc.phys[arg.reg], nullptr});
      } else if (arg.kind == TOpKind::Int && narrowed(i)) {
        gp.push_back({d, -1, [this, d, arg]() { m_a.mov(x86::gpq(d), Imm(static_cast<int8_t>(arg.i))); }});
      } else {
        gp.push_back({d, -1, [this, d, arg]() { MoveIn(x86::gpq(d), arg); }});
      }
    }
  }
  ParallelMove(gp, false);
  ParallelMove(xmm, true);
  for (size_t i = 0; i < nargs; ++i) {
    if (places[i].inRegister && !IsFloatType(types[i]) && narrowed(i) && args[i].kind != TOpKind::Int) {
      const x86::Gp g = x86::gpq(kIntArgPhys[places[i].index]);
      m_a.movsx(g, g.r8());
    }
  }
  if (local) {
    m_a.call(*local);
  } else if (callee.IsReg()) {
    m_a.call(calleeReg);
  } else {
    m_a.call(Imm(address));
  }
  if (proto->nres) {
    const TOp& result = results[0];
    const MIR_type_t type = proto->res_types[0];
    if (IsFloatType(type)) {
      WriteFloat(result, x86::xmm0, type == MIR_T_D);
    } else {
      // Native code leaves the bits above an int8_t or int32_t result undefined.
      const x86::Gp r = InReg(result.reg) ? Gp(result.reg) : x86::Gp(x86::rax);
      if (type == MIR_T_I8 || TypeOf(result.reg) == MIR_T_I8) {
        m_a.movsx(r, x86::al);
      } else if ((type == MIR_T_I32 || TypeOf(result.reg) == MIR_T_I32) && Needs64(result.reg)) {
        m_a.movsxd(r, x86::eax);
      } else if (r != x86::rax) {
        m_a.mov(r, x86::rax);
      }
      if (!InReg(result.reg)) m_a.mov(Slot(result.reg), r);
    }
  }
  if (IsNoreturnCall(ins)) m_a.ud2();
}

void TAssembler::Ret(const TIns& ins) {
  if (ins.nops) {
    const MIR_type_t type = m_ir.func->res_types[0];
    if (IsFloatType(type)) {
      const bool dbl = type == MIR_T_D;
      const TOp& op = ins.ops[0];
      if ((op.kind == TOpKind::Float || op.kind == TOpKind::Double) && op.i == 0) {
        m_a.xorps(x86::xmm0, x86::xmm0);
      } else {
        FMove(x86::xmm0, FOperand(op, dbl), dbl);
      }
    } else {
      // The caller takes only the result type's bits (and extends them).
      MoveIn(x86::rax, ins.ops[0]);
    }
  }
  Epilogue();
  m_a.ret();
}

// [SECTION] Function
bool TAssembler::Run(const Label& entry) {
  m_labels.reserve(m_ir.labelCount);
  for (uint32_t i = 0; i < m_ir.labelCount; ++i) m_labels.push_back(m_a.newLabel());
  m_poolLabel = m_a.newLabel();
  Layout();
  // Entries on a cache line: where a function starts must not decide how
  // fast its calls and returns are (on 16 bytes, as native code has them,
  // the same fib ran at 0.60 or 0.70 of gcc's as the module's other
  // functions moved it).
  m_a.align(AlignMode::kCode, 64);
  m_a.bind(entry);
  if (m_a.logger()) m_a.commentf("function %s", m_ir.func->name);
  const size_t first = EarlyReturn();
  Prologue();
  Arguments();
  if (first) {
    size_t next = first;
    while (next < m_ir.ins.size() && m_ir.ins[next].code == kNop) ++next;
    if (!LabelRunAt(next, m_bodyTarget)) m_a.jmp(m_labels[m_bodyTarget]);
  }

  // Loop tops (targets of a backward branch) start on a 16-byte boundary.
  std::vector<char> loopTop(m_ir.labelCount, 0);
  {
    std::vector<char> placed(m_ir.labelCount, 0);
    for (const TIns& ins : m_ir.ins) {
      if (ins.code == MIR_LABEL) placed[ins.ops[0].label] = 1;
      if ((IsJump(ins) || IsCondBranch(ins)) && placed[ins.ops[0].label]) loopTop[ins.ops[0].label] = 1;
    }
  }
  for (uint32_t r = 1; r < m_alloc.reloaded.size(); ++r) {
    if (m_alloc.reloaded[r]) m_reloaded.push_back(r);
  }
  size_t skip = SIZE_MAX;  // a jump that a branch took over
  for (const TIns& ins : m_ir.ins) {
    if (ins.code == kNop) continue;
    const uint32_t index = static_cast<uint32_t>(&ins - m_ir.ins.data());
    if (index < first || index == skip) continue;
    switch (ins.Info().shape) {
      case TShape::Unary: Unary(ins); break;
      case TShape::Binary:
        if (IsComparison(ins.Info().operation)) {
          if (ins.Info().in == TClass::Int) {
            CompareInt(ins);
          } else {
            CompareFloat(ins);
          }
        } else if (ins.Info().in != TClass::Int) {
          BinaryFloat(ins);
        } else if (ins.Info().operation == TOperation::Div || ins.Info().operation == TOperation::Mod) {
          Divide(ins);
        } else {
          BinaryInt(ins);
        }
        break;
      case TShape::Jump: m_a.jmp(m_labels[ins.ops[0].label]); break;
      case TShape::Branch1:
      case TShape::Branch2: {
        // A branch over a jump ("if not c goto A; goto B; A:", the moves
        // between emitting nothing) becomes one branch: "if c goto B".
        size_t jump = index + 1;
        while (jump < m_ir.ins.size() && Silent(m_ir.ins[jump])) ++jump;
        if (jump < m_ir.ins.size() && IsJump(m_ir.ins[jump]) && LabelRunAt(jump + 1, ins.ops[0].label)) {
          TIns inverted = ins;
          inverted.flags ^= kNegate;
          Branch(inverted, m_labels[m_ir.ins[jump].ops[0].label]);
          skip = jump;
        } else {
          Branch(ins, m_labels[ins.ops[0].label]);
        }
        break;
      }
      case TShape::Call:
        Call(ins);
        if (!m_reloaded.empty() && !IsNoreturnCall(ins)) Reload(index);
        break;
      case TShape::Ret: Ret(ins); break;
      case TShape::Alloca: {
        const size_t at = static_cast<size_t>(&ins - m_ir.ins.data());
        const x86::Mem area = x86::ptr(x86::rsp, static_cast<int32_t>(m_allocaOffset[at]));
        if (InReg(ins.ops[0].reg)) {
          m_a.lea(Gp(ins.ops[0].reg), area);
        } else {
          m_a.lea(kS1, area);
          m_a.mov(Slot(ins.ops[0].reg), kS1);
        }
        break;
      }
      case TShape::Label:
        if (loopTop[ins.ops[0].label]) m_a.align(AlignMode::kCode, 16);
        m_a.bind(m_labels[ins.ops[0].label]);
        break;
      case TShape::Invalid: Fail("unsupported instruction"); break;
    }
    if (!m_reloaded.empty()) Keep(Def(m_ir, ins));
    if (!m_ok) return false;
  }
  for (auto& emit : m_cold) emit();
  if (!m_pool.empty()) {
    m_a.align(AlignMode::kData, 16);
    m_a.bind(m_poolLabel);
    m_a.embed(m_pool.data(), m_pool.size());
  }
  return m_ok;
}

}  // namespace

bool AssembleFunction(x86::Assembler& a, TFuncIr& ir, const TFuncLabels& labels, const Label& entry) {
  TLiveness live;
  BuildLiveness(ir, live);
  TAllocation alloc;
  AllocateRegisters(ir, live, alloc);
  TAssembler assembler(a, ir, live, alloc, labels);
  return assembler.Run(entry);
}

}  // namespace mir
