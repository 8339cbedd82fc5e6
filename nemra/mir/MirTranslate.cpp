// Reads one MIR function into the layer's working form (MirIr.h), checking
// every instruction against its code: operand count and modes, the class of
// each register, memory type, label and item. A malformed instruction is
// logged with its function and position and fails the module.
#include <cstdarg>
#include <cstdio>

#include "nemra/mir/MirIr.h"

namespace mir {

namespace {

class TReader {
 public:
  TReader(MIR_context_t ctx, TFuncIr& ir, void* marker) : m_ctx(ctx), m_ir(ir), m_marker(marker) {}

  bool Read(MIR_insn_t insn, int position);

 private:
  void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Operand(const MIR_op_t& op, TOp& out);
  bool IntReg(uint32_t reg);
  bool Input(const MIR_op_t& op, TClass cls, bool refAllowed, TOp& out);
  bool Output(const MIR_op_t& op, TClass cls, TOp& out);
  bool LabelOp(const MIR_op_t& op, TOp& out);
  bool ReadCall(MIR_insn_t insn, TIns& ins);
  bool ReadRet(MIR_insn_t insn, TIns& ins);

  MIR_context_t m_ctx;
  TFuncIr& m_ir;
  void* m_marker;
  MIR_insn_t m_insn = nullptr;
  int m_position = 0;
  bool m_ok = true;
};

TClass ClassOfType(MIR_type_t type) {
  return type == MIR_T_F ? TClass::Float : type == MIR_T_D ? TClass::Double : TClass::Int;
}

const char* ClassName(TClass cls) {
  return cls == TClass::Float ? "float" : cls == TClass::Double ? "double" : "integer";
}

void TReader::Fail(const char* format, ...) {
  char text[320];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ReportError(m_ctx, m_ir.module, "function %s, instruction %d (%s): %s", m_ir.func->name, m_position,
              CodeInfo(m_insn->code).name, text);
  m_ok = false;
}

bool TReader::IntReg(uint32_t reg) {
  if (reg == 0) return true;
  if (reg >= m_ir.regType.size()) {
    Fail("register %u does not exist", reg);
    return false;
  }
  if (!IsIntType(m_ir.regType[reg])) {
    Fail("register %u is no integer register", reg);
    return false;
  }
  return true;
}

bool TReader::Operand(const MIR_op_t& op, TOp& out) {
  out = TOp();
  switch (op.mode) {
    case MIR_OP_REG:
      if (op.u.reg == 0 || op.u.reg >= m_ir.regType.size()) {
        Fail("register %u does not exist", op.u.reg);
        return false;
      }
      out = TOp::Reg(op.u.reg);
      return true;
    case MIR_OP_INT:
    case MIR_OP_UINT:
      out = TOp::Int(op.u.i);
      return true;
    case MIR_OP_FLOAT:
      out.kind = TOpKind::Float;
      out.i = 0;
      out.f = op.u.f;
      return true;
    case MIR_OP_DOUBLE:
      out.kind = TOpKind::Double;
      out.d = op.u.d;
      return true;
    case MIR_OP_MEM: {
      const MIR_mem_t& mem = op.u.mem;
      const MIR_type_t type = mem.type;
      if (!IsIntType(type) && type != MIR_T_F && type != MIR_T_D) {
        Fail("memory operand of an unsupported type");
        return false;
      }
      if (!IntReg(mem.base) || !IntReg(mem.index)) return false;
      if (mem.index && mem.scale != 1 && mem.scale != 2 && mem.scale != 4 && mem.scale != 8) {
        Fail("memory operand with index scale %u", mem.scale);
        return false;
      }
      out.kind = TOpKind::Mem;
      out.memType = static_cast<uint8_t>(type);
      out.reg = mem.base;
      out.index = mem.index;
      out.scale = mem.index ? mem.scale : 0;
      out.immutable = mem.immutable ? 1 : 0;
      out.i = mem.disp;
      return true;
    }
    case MIR_OP_REF: {
      MIR_item_t item = op.u.ref;
      if (!item) {
        Fail("reference to no item");
        return false;
      }
      if (item->item_type == MIR_forward_item) {
        if (!item->ref_def) {
          Fail("forward %s has no definition", item->u.forward_id);
          return false;
        }
        item = item->ref_def;
      }
      out.kind = TOpKind::Ref;
      out.ref = item;
      return true;
    }
    case MIR_OP_LABEL:
      return LabelOp(op, out);
    default:
      Fail("operand of an unsupported mode %d", static_cast<int>(op.mode));
      return false;
  }
}

bool TReader::LabelOp(const MIR_op_t& op, TOp& out) {
  const MIR_label_t label = op.mode == MIR_OP_LABEL ? op.u.label : nullptr;
  if (!label || label->code != MIR_LABEL || label->data != m_marker) {
    Fail("label operand of a label outside the function");
    return false;
  }
  out = TOp::Label(static_cast<uint32_t>(label->ops[0].u.i));
  return true;
}

bool TReader::Input(const MIR_op_t& op, TClass cls, bool refAllowed, TOp& out) {
  if (!Operand(op, out)) return false;
  bool fits = false;
  switch (out.kind) {
    case TOpKind::Reg: fits = ClassOfType(m_ir.TypeOf(out.reg)) == cls; break;
    case TOpKind::Int: fits = cls == TClass::Int; break;
    case TOpKind::Float: fits = cls == TClass::Float; break;
    case TOpKind::Double: fits = cls == TClass::Double; break;
    case TOpKind::Mem: fits = ClassOfType(static_cast<MIR_type_t>(out.memType)) == cls; break;
    case TOpKind::Ref:
      fits = refAllowed && cls == TClass::Int &&
             (out.ref->item_type == MIR_func_item || out.ref->item_type == MIR_import_item ||
              out.ref->item_type == MIR_bss_item);
      break;
    default: break;
  }
  if (!fits) Fail("an input that is no %s value", ClassName(cls));
  return fits;
}

bool TReader::Output(const MIR_op_t& op, TClass cls, TOp& out) {
  if (!Operand(op, out)) return false;
  bool fits = false;
  if (out.kind == TOpKind::Reg) fits = ClassOfType(m_ir.TypeOf(out.reg)) == cls;
  if (out.kind == TOpKind::Mem) fits = ClassOfType(static_cast<MIR_type_t>(out.memType)) == cls;
  if (!fits) Fail("an output that is no %s register or memory", ClassName(cls));
  if (fits && out.kind == TOpKind::Mem && out.immutable) {
    Fail("a store to immutable memory");
    return false;
  }
  return fits;
}

bool TReader::ReadCall(MIR_insn_t insn, TIns& ins) {
  if (insn->nops < 2 || insn->ops[0].mode != MIR_OP_REF || !insn->ops[0].u.ref ||
      insn->ops[0].u.ref->item_type != MIR_proto_item) {
    Fail("call without a proto");
    return false;
  }
  const MIR_proto_t proto = insn->ops[0].u.ref->u.proto;
  const size_t nargs = proto->args->els_num;
  if (insn->nops != 2 + proto->nres + nargs) {
    Fail("call through %s with %u operands", proto->name, insn->nops);
    return false;
  }
  ins.ops[0].kind = TOpKind::Ref;
  ins.ops[0].ref = insn->ops[0].u.ref;
  TOp& callee = ins.ops[1];
  if (!Operand(insn->ops[1], callee)) return false;
  const bool calleeFits =
      (callee.kind == TOpKind::Ref &&
       (callee.ref->item_type == MIR_func_item || callee.ref->item_type == MIR_import_item)) ||
      callee.kind == TOpKind::Int || (callee.kind == TOpKind::Reg && IsIntType(m_ir.TypeOf(callee.reg)));
  if (!calleeFits) {
    Fail("callee that is no function, import, address or integer register");
    return false;
  }
  ins.nops = 2;
  ins.callFirst = static_cast<uint32_t>(m_ir.callOps.size());
  ins.callCount = insn->nops - 2;
  size_t at = 2;
  for (uint32_t r = 0; r < proto->nres; ++r, ++at) {
    TOp out;
    if (!Operand(insn->ops[at], out)) return false;
    if (!out.IsReg() || ClassOfType(m_ir.TypeOf(out.reg)) != ClassOfType(proto->res_types[r])) {
      Fail("call result that is no register of the proto's result type");
      return false;
    }
    m_ir.callOps.push_back(out);
  }
  for (size_t a = 0; a < nargs; ++a, ++at) {
    TOp arg;
    if (!Input(insn->ops[at], ClassOfType(proto->args->varr[a].type), true, arg)) return false;
    m_ir.callOps.push_back(arg);
  }
  return true;
}

bool TReader::ReadRet(MIR_insn_t insn, TIns& ins) {
  if (insn->nops != m_ir.func->nres) {
    Fail("ret with %u values in a function of %u results", insn->nops, m_ir.func->nres);
    return false;
  }
  ins.nops = static_cast<uint8_t>(insn->nops);
  return insn->nops == 0 || Input(insn->ops[0], ClassOfType(m_ir.func->res_types[0]), false, ins.ops[0]);
}

bool TReader::Read(MIR_insn_t insn, int position) {
  m_insn = insn;
  m_position = position;
  const TCodeInfo& info = CodeInfo(insn->code);
  TIns ins;
  ins.code = static_cast<uint16_t>(insn->code);
  if (info.internal) {
    Fail("the instruction is not supported");
    return false;
  }
  if (IsRounding(insn->code) && !m_ctx->sse41) {
    Fail("the instruction needs SSE4.1, which this machine does not have");
    return false;
  }
  bool ok = false;
  switch (info.shape) {
    case TShape::Unary:
    case TShape::Binary: {
      const unsigned want = info.shape == TShape::Unary ? 2 : 3;
      if (insn->nops != want) break;
      ins.nops = static_cast<uint8_t>(want);
      const bool refAllowed = info.operation == TOperation::Mov || info.operation == TOperation::Add;
      ok = Output(insn->ops[0], info.out, ins.ops[0]);
      for (unsigned i = 1; ok && i < want; ++i) ok = Input(insn->ops[i], info.in, refAllowed, ins.ops[i]);
      break;
    }
    case TShape::Jump:
      ins.nops = 1;
      ok = insn->nops == 1 && LabelOp(insn->ops[0], ins.ops[0]);
      break;
    case TShape::Branch1:
    case TShape::Branch2: {
      const unsigned want = info.shape == TShape::Branch1 ? 2 : 3;
      if (insn->nops != want) break;
      ins.nops = static_cast<uint8_t>(want);
      ok = LabelOp(insn->ops[0], ins.ops[0]);
      for (unsigned i = 1; ok && i < want; ++i) ok = Input(insn->ops[i], info.in, false, ins.ops[i]);
      break;
    }
    case TShape::Call: ok = ReadCall(insn, ins); break;
    case TShape::Ret: ok = ReadRet(insn, ins); break;
    case TShape::Alloca:
      ins.nops = 2;
      ok = insn->nops == 2 && Output(insn->ops[0], TClass::Int, ins.ops[0]);
      if (ok && !ins.ops[0].IsReg()) {
        Fail("alloca into memory");
        ok = false;
      }
      if (ok && (insn->ops[1].mode != MIR_OP_INT || insn->ops[1].u.i < 0 || insn->ops[1].u.i > (1 << 30))) {
        Fail("alloca whose size is no constant from 0 to 2^30");
        ok = false;
      }
      if (ok) ins.ops[1] = TOp::Int(insn->ops[1].u.i);
      break;
    case TShape::Label:
      ins.nops = 1;
      ins.ops[0] = TOp::Label(static_cast<uint32_t>(insn->ops[0].u.i));
      ok = true;
      break;
    case TShape::Invalid:
      Fail("the instruction is not supported");
      return false;
  }
  if (!ok) {
    if (m_ok) Fail("malformed operands");
    return false;
  }
  m_ir.ins.push_back(ins);
  return true;
}

}  // namespace

bool TranslateFunction(MIR_context_t ctx, MIR_item_t item, TFuncIr& ir) {
  MIR_func_t func = item->u.func;
  TMirFunc* ex = Ex(func);
  ir.ctx = ctx;
  ir.module = Ex(item->module);
  ir.item = item;
  ir.func = func;
  ir.regType.assign(1, static_cast<uint8_t>(MIR_T_UNDEF));
  for (const MIR_var_t& var : ex->varList) ir.regType.push_back(static_cast<uint8_t>(var.type));
  // Labels of this function carry this reading's mark and their number.
  void* marker = reinterpret_cast<void*>(static_cast<uintptr_t>(++ctx->translations));
  size_t count = 0;
  for (MIR_insn_t insn = func->insns.head; insn; insn = insn->insn_link.next, ++count) {
    if (insn->code == MIR_LABEL) {
      insn->data = marker;
      insn->ops[0].u.i = ir.NewLabel();
    }
  }
  ir.ins.reserve(count + 8);
  TReader reader(ctx, ir, marker);
  int position = 0;
  for (MIR_insn_t insn = func->insns.head; insn; insn = insn->insn_link.next, ++position) {
    if (!reader.Read(insn, position)) return false;
  }
  // A function that runs off its end returns (zero when it has a result).
  const bool ends = !ir.ins.empty() && (ir.ins.back().code == MIR_RET || ir.ins.back().code == MIR_JMP);
  if (!ends) {
    TIns ret;
    ret.code = MIR_RET;
    ret.nops = static_cast<uint8_t>(func->nres);
    if (func->nres) {
      const MIR_type_t type = func->res_types[0];
      ret.ops[0] = TOp::Int(0);
      if (type == MIR_T_F) ret.ops[0].kind = TOpKind::Float;
      if (type == MIR_T_D) ret.ops[0].kind = TOpKind::Double;
    }
    ir.ins.push_back(ret);
  }
  return true;
}

}  // namespace mir
