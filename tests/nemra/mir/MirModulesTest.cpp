// Modules of the MIR layer: forwards, imports and bss across modules, code
// ranges, a frame's alloca grown after it was placed, the division handler,
// and the faults that MIR would end the process for, logged here instead
// with the module left without code and the next module unharmed.
#include "MirFixture.h"
#include "support/LogCapture.h"

namespace {

using namespace mir_test;

// The parameter is the level that each test hands to m.Gen, so nothing in a test body may depend
// on one particular level.
class MirModules : public ::testing::TestWithParam<unsigned> {};

TEST_P(MirModules, ForwardsImportsAndBssAcrossModules) {
  TMir m;
  // M0: the static block "Counter::__s" and bump(), which reaches it through
  // a forward declared before the block (add out, offset, reference).
  MIR_module_t first = m.Module("M0");
  // Made in M0 but used by the calls in M1 too, so it must stay valid after M0 is linked.
  MIR_item_t proto = m.Proto("proto_l", MIR_T_I64, {});
  MIR_item_t forward = MIR_new_forward(m.ctx, "Counter::__s");
  MIR_item_t bump = m.Func("Counter::bump", MIR_T_I64, {});
  const MIR_reg_t at = m.Reg(MIR_T_I64, "at");
  const MIR_reg_t v = m.Reg(MIR_T_I64, "v");
  // The register gets the block's address plus 8, so bump() counts in word 1 and leaves words 0
  // and 2 alone.
  m.Emit(MIR_ADD, {m.R(at), m.I(8), m.Ref(forward)});
  m.Emit(MIR_ADD, {m.R(v), m.M(MIR_T_I64, 0, at), m.I(1)});
  m.Emit(MIR_MOV, {m.M(MIR_T_I64, 0, at), m.R(v)});
  m.Ret(m.R(v));
  m.End();
  // Defined only after the function that refers to it, so the forward has to be tied to this item
  // later. The 24 bytes are the three words checked for zero below.
  MIR_item_t block = MIR_new_bss(m.ctx, "Counter::__s", 24);
  MIR_item_t other = MIR_new_bss(m.ctx, "Other::__s", 8);
  m.Link(first);
  ASSERT_NE(block->addr, nullptr);
  // Kept so that the check after the call can tell whether generating or running code moved the
  // block, whose address M1 is about to import.
  void* const blockAt = block->addr;
  EXPECT_NE(block->addr, other->addr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block->addr) % 16, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int64_t*>(block->addr)[i], 0);
  auto bumpFn = reinterpret_cast<int64_t (*)()>(m.Gen(bump, GetParam()));
  ASSERT_NE(bumpFn, nullptr);
  EXPECT_EQ(bumpFn(), 1);
  EXPECT_EQ(block->addr, blockAt);

  // M1: the same block through an import (add out, reference, offset), and
  // bump() of the earlier module, through M0's proto.
  Imports()["Counter::__s"] = block->addr;
  MIR_module_t second = m.Module("M1");
  MIR_item_t twice = m.Func("Counter::twice", MIR_T_I64, {});
  const MIR_reg_t a2 = m.Reg(MIR_T_I64, "at");
  const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
  // Operands are the proto, the callee, then the result. The counter already stands at 1 from the
  // direct call above, so these two calls return 2 and 3, and the second overwrites the first in
  // r.
  m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(bump), m.R(r)});
  m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(bump), m.R(r)});
  m.Emit(MIR_ADD, {m.R(a2), m.Ref(MIR_new_import(m.ctx, "Counter::__s")), m.I(8)});
  // The load has to see what the calls stored: r is 3 and word 1 is 3, giving 6. A value of the
  // word read before the calls would give 4.
  m.Emit(MIR_ADD, {m.R(r), m.R(r), m.M(MIR_T_I64, 0, a2)});
  m.Ret(m.R(r));
  m.End();
  m.Link(second);
  auto twiceFn = reinterpret_cast<int64_t (*)()>(m.Gen(twice, GetParam()));
  ASSERT_NE(twiceFn, nullptr);
  EXPECT_EQ(twiceFn(), 3 + 3);
  EXPECT_EQ(static_cast<int64_t*>(block->addr)[1], 3);
  // Word 0 stays zero, which shows that both ways of adding the offset reached word 1 and not the
  // start of the block.
  EXPECT_EQ(static_cast<int64_t*>(block->addr)[0], 0);
}

TEST_P(MirModules, CodeRangesAreDisjointAcrossModules) {
  TMir m;
  std::vector<MIR_item_t> funcs;
  for (int module = 0; module < 2; ++module) {
    MIR_module_t mod = m.Module(module ? "M1" : "M0");
    for (int i = 0; i < 4; ++i) {
      // The names run from f0 to f7 over both modules, so no two functions of the context share
      // one.
      funcs.push_back(m.Func(("f" + std::to_string(module * 4 + i)).c_str(), MIR_T_D, {MIR_T_D}));
      m.Emit(MIR_DMUL, {m.R(1), m.R(1), m.D(1.0 + i)});  // a constant of its own
      m.Ret(m.R(1));
      m.End();
    }
    m.Link(mod);
  }
  struct TRange {
    uintptr_t start, end;
  };
  std::vector<TRange> ranges;
  for (MIR_item_t item : funcs) {
    void* code = m.Gen(item, GetParam());
    ASSERT_NE(code, nullptr);
    void* start = nullptr;
    size_t size = 0;
    MIR_gen_code_range(m.ctx, item, &start, &size);
    // The range must begin at the very pointer that generation returned, so a caller can go from
    // the function's address to its range.
    EXPECT_EQ(start, code);
    EXPECT_GT(size, 0u);
    ranges.push_back({reinterpret_cast<uintptr_t>(start), reinterpret_cast<uintptr_t>(start) + size});
  }
  for (size_t i = 0; i < ranges.size(); ++i) {
    for (size_t j = i + 1; j < ranges.size(); ++j) {
      // Ranges are half open, so one may end exactly where the next starts. Each pair is compared
      // once, in both orders, since code need not be placed in the order of generation.
      EXPECT_TRUE(ranges[i].end <= ranges[j].start || ranges[j].end <= ranges[i].start) << i << " and " << j;
    }
  }
  // Both outputs start out nonzero, so the checks below pass only if the call with a null item
  // really clears them.
  void* start = &ranges;
  size_t size = 1;
  MIR_gen_code_range(m.ctx, nullptr, &start, &size);
  EXPECT_EQ(start, nullptr);
  EXPECT_EQ(size, 0u);
}

// The code generator places its frame's alloca first and grows its size as
// the function's slots are reserved: the size read is the one at MIR_gen.
TEST_P(MirModules, AllocaGrownAfterItWasPlaced) {
  TMir m;
  MIR_module_t module = m.Module("frame");
  MIR_item_t func = m.Func("frame", MIR_T_I64, {MIR_T_I64});
  const MIR_reg_t sum = m.Reg(MIR_T_I64, "sum");
  m.Emit(MIR_MOV, {m.R(sum), m.R(1)});
  const MIR_reg_t fp = m.Reg(MIR_T_I64, "fp");
  MIR_insn_t alloca = MIR_new_insn(m.ctx, MIR_ALLOCA, m.R(fp), m.I(8));
  // Inserted at the head, before the MOV already emitted, so that fp is set before anything uses
  // it.
  MIR_insert_insn_before(m.ctx, func, DLIST_HEAD(MIR_insn_t, func->u.func->insns), alloca);
  // Eight stores at 0, 512, up to 3584. All but the first lie beyond the 8 bytes the alloca asks
  // for at this point.
  for (int offset = 0; offset < 4096; offset += 512) {
    m.Emit(MIR_MOV, {m.M(MIR_T_I64, offset, fp), m.I(offset)});
  }
  // The operand is changed in place, before linking and generation. The last access covers bytes
  // 3584 to 3591, which fits only in the new size.
  alloca->ops[1] = m.I(4096);
  for (int offset = 0; offset < 4096; offset += 512) {
    m.Emit(MIR_ADD, {m.R(sum), m.R(sum), m.M(MIR_T_I64, offset, fp)});
  }
  const MIR_reg_t aligned = m.Reg(MIR_T_I64, "aligned");
  // The low four bits of the frame's address go into the sum: a frame aligned to 16 adds 0, any
  // other makes the result too large by its misalignment.
  m.Emit(MIR_AND, {m.R(aligned), m.R(fp), m.I(15)});
  m.Emit(MIR_ADD, {m.R(sum), m.R(sum), m.R(aligned)});
  m.Ret(m.R(sum));
  m.End();
  m.Link(module);
  auto fn = reinterpret_cast<int64_t (*)(int64_t)>(m.Gen(func, GetParam()));
  ASSERT_NE(fn, nullptr);
  // The stored offsets add up to 14336, so the result is 14343. A slot overwritten or placed over
  // another would change it.
  EXPECT_EQ(fn(7), 7 + (0 + 512 + 1024 + 1536 + 2048 + 2560 + 3072 + 3584));
}

TEST_P(MirModules, DivisionByZeroCallsTheHandler) {
  TMir m;
  MIR_set_division_handler(m.ctx, &CountDivision);
  MIR_module_t module = m.Module("div");
  struct TDiv {
    MIR_insn_code_t code;
    bool immediate;
  };
  // The immediate cases have a divisor already known to be zero at generation, a different
  // situation from a zero that arrives in a register.
  const TDiv cases[] = {{MIR_DIV, false}, {MIR_DIVS, false}, {MIR_MOD, false}, {MIR_MODS, false},
                        {MIR_DIV, true},  {MIR_MODS, true}};
  std::vector<MIR_item_t> items;
  for (const TDiv& c : cases) {
    items.push_back(m.Func(("d" + std::to_string(items.size())).c_str(), MIR_T_I64, {MIR_T_I64, MIR_T_I64}));
    const MIR_reg_t r = m.Reg(MIR_T_I64, "r");
    // Register 2 is the second argument. With an immediate divisor that argument is ignored, and
    // the function divides by zero whatever it is passed.
    m.Emit(c.code, {m.R(r), m.R(1), c.immediate ? m.I(0) : m.R(2)});
    m.Ret(m.R(r));
    m.End();
  }
  m.Link(module);
  for (size_t i = 0; i < items.size(); ++i) {
    auto fn = reinterpret_cast<int64_t (*)(int64_t, int64_t)>(m.Gen(items[i], GetParam()));
    ASSERT_NE(fn, nullptr);
    g_divisions = 0;
    // Execution goes on after the handler returns, and the quotient or remainder is then 0.
    EXPECT_EQ(fn(17, 0), 0) << "case " << i;
    EXPECT_EQ(g_divisions, 1) << "case " << i;
    // Only the register forms can be given another divisor: 17 by 5 gives quotient 3 and remainder
    // 2, and the count stays at 1 because a nonzero divisor must not reach the handler.
    if (!cases[i].immediate) {
      EXPECT_EQ(fn(17, 5), cases[i].code == MIR_DIV || cases[i].code == MIR_DIVS ? 3 : 2) << "case " << i;
      EXPECT_EQ(g_divisions, 1);
    }
  }
}

// [SECTION] Faults logged instead of ending the process
struct TFault {
  const char* what;
  // Part of the expected message, searched for anywhere in the captured log.
  const char* logged;
  void (*build)(TMir& m);  // builds "bad" in the open module "faulty"
};

// A new entry must make "bad" the last function of its module, since the test picks the last
// function item it finds.
const TFault kFaults[] = {
    {"an unsupported code", "instruction udiv is not supported",
     [](TMir& m) {
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       m.Emit(MIR_UDIV, {m.R(1), m.R(1), m.I(3)});
       m.Ret(m.R(1));
       m.End();
     }},
    {"a rounding with SSE4.1 turned off", "needs SSE4.1",
     [](TMir& m) {
       MIR_set_sse41(m.ctx, 0);
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       const MIR_reg_t d = m.Reg(MIR_T_D, "d");
       m.Emit(MIR_DFLOOR, {m.R(d), m.D(1.5)});
       m.Ret(m.R(1));
       m.End();
     }},
    {"a float register in an integer add", "an input that is no integer value",
     [](TMir& m) {
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       // Never given a value: its type alone is the fault.
       const MIR_reg_t f = m.Reg(MIR_T_F, "f");
       m.Emit(MIR_ADD, {m.R(1), m.R(1), m.R(f)});
       m.Ret(m.R(1));
       m.End();
     }},
    {"a wrong operand count", "instruction add needs 3 operands, not 2",
     [](TMir& m) {
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       m.Emit(MIR_ADD, {m.R(1), m.R(1)});
       m.Ret(m.R(1));
       m.End();
     }},
    {"a register that does not exist", "register 9 does not exist",
     [](TMir& m) {
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       // The function has just its one argument, register 1, so 9 was never created.
       m.Emit(MIR_MOV, {m.R(1), m.R(9)});
       m.Ret(m.R(1));
       m.End();
     }},
    {"an unresolved import", "import NoSuchRoutine of module faulty is not defined",
     [](TMir& m) {
       MIR_item_t proto = m.Proto("proto_", MIR_T_UNDEF, {});
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(MIR_new_import(m.ctx, "NoSuchRoutine"))});
       m.Ret(m.R(1));
       m.End();
     }},
    {"an unresolved forward", "forward Missing::f has no definition in module faulty",
     [](TMir& m) {
       MIR_item_t proto = m.Proto("proto_", MIR_T_UNDEF, {});
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       m.Emit(MIR_CALL, {m.Ref(proto), m.Ref(MIR_new_forward(m.ctx, "Missing::f"))});
       m.Ret(m.R(1));
       m.End();
     }},
    {"a label of another function", "label operand of a label outside the function",
     [](TMir& m) {
       // A complete function of its own, so the label is properly placed, only not in the function
       // that jumps to it.
       m.Func("other", MIR_T_UNDEF, {});
       MIR_insn_t label = m.NewLabel();
       m.Place(label);
       m.Ret();
       m.End();
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       m.Emit(MIR_JMP, {m.L(label)});
       m.Ret(m.R(1));
       m.End();
     }},
    {"a repeated function name", "repeated declaration of bad in module faulty",
     [](TMir& m) {
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       m.Ret(m.R(1));
       m.End();
       m.Func("bad", MIR_T_I64, {MIR_T_I64});
       m.Ret(m.R(1));
       m.End();
     }},
    {"two results", "function bad has 2 results",
     [](TMir& m) {
       MIR_type_t two[] = {MIR_T_I64, MIR_T_I64};
       MIR_var_t arg = {MIR_T_I64, "a0", 0};
       // The array form is called directly to pass two result types, and m.func is set by hand so
       // that the helpers below work on this function.
       m.func = MIR_new_func_arr(m.ctx, "bad", 2, two, 1, &arg);
       m.Ret(m.R(1));
       m.End();
     }},
};

TEST_P(MirModules, FaultsAreLoggedAndTheModuleGetsNoCode) {
  for (const TFault& fault : kFaults) {
    // Made before the context, so it captures messages from building, linking and generation
    // alike, and anew for each fault, so no earlier fault's message can satisfy the checks.
    TLogCapture log(LOG_ERROR);
    TMir m;
    MIR_module_t faulty = m.Module("faulty");
    fault.build(m);
    MIR_item_t bad = nullptr;
    // There is no break: the last function wins, which skips "other" in the label case and takes
    // the later item where a name is repeated.
    for (MIR_item_t item = faulty->items.head; item; item = item->item_link.next) {
      if (item->item_type == MIR_func_item) bad = item;
    }
    m.Link(faulty);
    ASSERT_NE(bad, nullptr) << fault.what;
    EXPECT_EQ(m.Gen(bad, GetParam()), nullptr) << fault.what;
    EXPECT_TRUE(log.Contains(fault.logged)) << fault.what << ": " << log.Text();
    EXPECT_TRUE(log.Contains("MIR: ")) << fault.what;
    // The next module is made as if nothing had happened.
    MIR_module_t next = m.Module("next");
    // Built in the same context as the faulty module, so a fault that left state behind would show
    // here.
    MIR_item_t good = m.Func("good", MIR_T_I64, {MIR_T_I64});
    m.Emit(MIR_ADD, {m.R(1), m.R(1), m.I(1)});
    m.Ret(m.R(1));
    m.End();
    m.Link(next);
    auto fn = reinterpret_cast<int64_t (*)(int64_t)>(m.Gen(good, GetParam()));
    ASSERT_NE(fn, nullptr) << fault.what;
    EXPECT_EQ(fn(41), 42);
  }
}

TEST(MirModulesApi, RegistersNumberedByCreationAndItemsReused) {
  TMir m;
  MIR_module_t module = m.Module("api");
  MIR_item_t func = m.Func("f", MIR_T_I64, {MIR_T_P, MIR_T_I32, MIR_T_D});
  // Numbers start at 1 and the three arguments take 1 to 3, so the first new register is 4
  // whatever its name says. Its entry in vars is at index 3, one less than its number.
  EXPECT_EQ(m.Reg(MIR_T_I64, "r3"), 4u);
  EXPECT_EQ(m.Reg(MIR_T_D, "d4"), 5u);
  EXPECT_EQ(VARR_LENGTH(MIR_var_t, func->u.func->vars), 5u);
  EXPECT_STREQ(VARR_GET(MIR_var_t, func->u.func->vars, 3).name, "r3");
  m.Ret(m.R(4));
  m.End();
  // Only an address for the import to resolve to; the function is never called.
  Imports()["x"] = reinterpret_cast<void*>(&std::abort);
  MIR_item_t import = MIR_new_import(m.ctx, "x");
  EXPECT_EQ(MIR_new_import(m.ctx, "x"), import);
  // Made after f is already defined, so a forward may follow its definition; linking ties it to
  // that function.
  MIR_item_t forward = MIR_new_forward(m.ctx, "f");
  EXPECT_EQ(MIR_new_forward(m.ctx, "f"), forward);
  m.Link(module);
  EXPECT_EQ(forward->ref_def, func);
  EXPECT_EQ(func->module, module);
}

// The roundings need SSE4.1, which a context may also be told not to use;
// every other implemented code is always there.
TEST(MirModulesApi, RoundingsAreAvailableWhereSse41Is) {
  TMir m;
  // Asked of the processor running the test, so the expectations hold on machines with and without
  // SSE4.1.
  const bool sse41 = __builtin_cpu_supports("sse4.1") != 0;
  for (MIR_insn_code_t code : {MIR_FFLOOR, MIR_DFLOOR, MIR_FCEIL, MIR_DCEIL, MIR_FTRUNC, MIR_DTRUNC}) {
    EXPECT_EQ(MIR_insn_available_p(m.ctx, code) != 0, sse41) << code;
  }
  for (MIR_insn_code_t code : {MIR_ADD, MIR_DSQRT, MIR_FABS, MIR_DMAX, MIR_FMIN, MIR_CALL}) {
    EXPECT_TRUE(MIR_insn_available_p(m.ctx, code)) << code;
  }
  EXPECT_FALSE(MIR_insn_available_p(m.ctx, MIR_UDIV));
  EXPECT_FALSE(MIR_insn_available_p(m.ctx, MIR_EXT32));  // the generator's own
  EXPECT_FALSE(MIR_insn_available_p(m.ctx, MIR_INSN_BOUND));
  MIR_set_sse41(m.ctx, 0);
  EXPECT_FALSE(MIR_insn_available_p(m.ctx, MIR_DFLOOR));
  EXPECT_TRUE(MIR_insn_available_p(m.ctx, MIR_DSQRT));
  MIR_set_sse41(m.ctx, 1);
  // Compared with the processor's answer and not with true: turning the setting back on cannot
  // supply instructions the machine lacks.
  EXPECT_EQ(MIR_insn_available_p(m.ctx, MIR_DFLOOR) != 0, sse41);
}

TEST(MirModulesMisuse, ItemsOutsideAModuleAreLogged) {
  TLogCapture log(LOG_ERROR);
  TMir m;
  EXPECT_EQ(MIR_new_import(m.ctx, "x"), nullptr);
  EXPECT_EQ(MIR_new_bss(m.ctx, "b", 8), nullptr);
  EXPECT_EQ(m.Func("f", MIR_T_UNDEF, {}), nullptr);
  MIR_finish_module(m.ctx);
  // One message for each of the four calls above, so none fails silently and none logs twice.
  EXPECT_EQ(log.Count("MIR: "), 4);
  EXPECT_TRUE(log.Contains("import x created with no module open"));
  EXPECT_TRUE(log.Contains("MIR_finish_module with no module open"));
}

INSTANTIATE_TEST_SUITE_P(Levels, MirModules, ::testing::ValuesIn(kLevels));

}  // namespace
