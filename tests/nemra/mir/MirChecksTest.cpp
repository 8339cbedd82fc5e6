// Checks and reads that an earlier one already gave, in the code generator's
// shapes: at level 2 a null check after an access through the same
// register, a range check the same index passed against the same count, and
// a second read of a count or of an element are the code of the function
// written without them; and where a register, an array or memory changes in
// between, level 2 fails and reads exactly where level 0 does.
#include <cstring>

#include "MirBothLevels.h"

namespace {

using namespace mir_test;
using namespace mir_shapes;

// f(a, b, i, j): two arrays and two ints.
using TFn = int64_t (*)(void*, void*, int32_t, int32_t);
const std::vector<std::pair<MIR_type_t, const char*>> kParams = {
    {MIR_T_P, "a"}, {MIR_T_P, "b"}, {MIR_T_I32, "i"}, {MIR_T_I32, "j"}};
constexpr MIR_reg_t kA = 1, kB = 2, kI = 3, kJ = 4;

// The counts of arrays that no test allocates: above 2^32.
constexpr int64_t kHugeCount = (int64_t(1) << 32) + 5;

// A test's store routine that writes a[i] = value behind the code's back.
void Poke(void* array, int32_t index, int32_t value) {
  std::memcpy(static_cast<char*>(array) + kArrayData + 4 * index, &value, 4);
}

// One function of the table, on a (its elements 0, 10, 20, ...) and b.
struct TCase {
  const char* what;
  std::function<void(TEmitter& e, MIR_context_t ctx)> build;
  int64_t countA, countB;  // elements of a and b (int, 4 bytes)
  int32_t i, j;
  int64_t result;          // when it passes
  TFailure failure;
  bool nullB = false;      // b is null
};

// A load of a's element x as int: the generator's "arridx" place.
MIR_reg_t Element(TEmitter& e, MIR_reg_t array, MIR_reg_t x) {
  const MIR_reg_t value = e.NewReg(MIR_T_I32, "arridx");
  e.Emit(MIR_MOV, {e.R(value), e.Element(MIR_T_I32, array, x, 4)});
  return value;
}

// x = a[i]; a[j] = 5; y = a[i]; return x * 100 + y (i and j as the case
// passes them: the same place or another).
void ReadStoreRead(TEmitter& e, MIR_context_t) {
  const MIR_reg_t x = Element(e, kA, kI);
  e.Emit(MIR_MOV, {e.Element(MIR_T_I32, kA, kJ, 4), e.I(5)});
  const MIR_reg_t y = Element(e, kA, kI);
  const MIR_reg_t t = e.NewReg(MIR_T_I64, "tmp");
  e.Emit(MIR_MUL, {e.R(t), e.R(x), e.I(100)});
  e.Emit(MIR_ADD, {e.R(t), e.R(t), e.R(y)});
  e.Ret({e.R(t)});
}

TEST(MirChecks, WhatChangesInBetweenKeepsItsCheckAndRead) {
  const std::vector<TCase> cases = {
      {"a null check after an access through a rewritten register",
       [](TEmitter& e, MIR_context_t) {
         // x = #a; a = b; check a: b is null
         const MIR_reg_t x = e.NewReg(MIR_T_I64, "arridx");
         e.Emit(MIR_MOV, {e.R(x), e.Count(kA)});
         e.Emit(MIR_MOV, {e.R(kA), e.R(kB)});
         e.NullCheck(kA);
         e.Ret({e.R(x)});
       },
       3, 0, 0, 0, 3, TFailure::NullCheck, true},
      {"a null check after an access through the same register",
       [](TEmitter& e, MIR_context_t) {
         const MIR_reg_t x = e.NewReg(MIR_T_I64, "arridx");
         e.Emit(MIR_MOV, {e.R(x), e.Count(kA)});
         e.NullCheck(kA);
         e.Ret({e.R(x)});
       },
       3, 0, 0, 0, 3, TFailure::None},
      {"the same index checked again after it changed",
       [](TEmitter& e, MIR_context_t) {
         // check a[i]; a[i] = 1; i = j; check a[i]; a[i] = 2
         e.RangeCheck(kI, kA);
         e.Emit(MIR_MOV, {e.Element(MIR_T_I32, kA, kI, 4), e.I(1)});
         e.Emit(MIR_MOV, {e.R(kI), e.R(kJ)});
         e.RangeCheck(kI, kA);
         e.Emit(MIR_MOV, {e.Element(MIR_T_I32, kA, kI, 4), e.I(2)});
         e.Ret({e.R(kI)});
       },
       4, 0, 1, 4, 0, TFailure::RangeCheck},
      {"the same index checked again against another array",
       [](TEmitter& e, MIR_context_t) {
         // check a[i]; a = b; check a[i]
         e.RangeCheck(kI, kA);
         e.Emit(MIR_MOV, {e.R(kA), e.R(kB)});
         e.RangeCheck(kI, kA);
         e.Ret({e.R(kI)});
       },
       4, 2, 3, 0, 0, TFailure::RangeCheck},
      {"a count cut to 32 bits beside the count itself",
       [](TEmitter& e, MIR_context_t) {
         // int n = #a; check a[i]; return i + n (i above the low half of the count)
         const MIR_reg_t n = e.NewReg(MIR_T_I32, "n");
         e.Emit(MIR_MOV, {e.R(n), e.Count(kA)});
         e.RangeCheck(kI, kA);
         const MIR_reg_t sum = e.NewReg(MIR_T_I64, "tmp");
         e.Emit(MIR_ADD, {e.R(sum), e.R(kI), e.R(n)});
         e.Ret({e.R(sum)});
       },
       kHugeCount, 0, 7, 0, 12, TFailure::None},
      {"an element read again after a store of its type to the same place",
       &ReadStoreRead,
       4, 0, 2, 2, 2005, TFailure::None},
      {"an element read again after a store elsewhere",
       &ReadStoreRead,
       4, 0, 2, 3, 2020, TFailure::None},
      {"an element read again after a call that writes it",
       [](TEmitter& e, MIR_context_t ctx) {
         // x = a[i]; Poke(a, i, 9); y = a[i]; return x * 100 + y
         const MIR_reg_t x = Element(e, kA, kI);
         MIR_item_t poke = MIR_new_import(ctx, "mir_test_poke");
         e.Emit(MIR_CALL, {e.ProtoRef("proto_pii", MIR_T_UNDEF, {MIR_T_P, MIR_T_I32, MIR_T_I32}),
                           MIR_new_ref_op(ctx, poke), e.R(kA), e.R(kI), e.I(9)});
         const MIR_reg_t y = Element(e, kA, kI);
         const MIR_reg_t t = e.NewReg(MIR_T_I64, "tmp");
         e.Emit(MIR_MUL, {e.R(t), e.R(x), e.I(100)});
         e.Emit(MIR_ADD, {e.R(t), e.R(t), e.R(y)});
         e.Ret({e.R(t)});
       },
       4, 0, 1, 0, 1009, TFailure::None},
      {"an element read after it was stored",
       [](TEmitter& e, MIR_context_t) {
         // a[i] = j; a[0] = 7; return a[i] (7 when i is 0)
         e.Emit(MIR_MOV, {e.Element(MIR_T_I32, kA, kI, 4), e.R(kJ)});
         const MIR_reg_t zero = e.NewReg(MIR_T_I64, "idx");
         e.Emit(MIR_MOV, {e.R(zero), e.I(0)});
         e.Emit(MIR_MOV, {e.Element(MIR_T_I32, kA, zero, 4), e.I(7)});
         e.Ret({e.R(Element(e, kA, kI))});
       },
       4, 0, 0, 3, 7, TFailure::None},
  };
  ImportFailures();
  Imports()["mir_test_poke"] = reinterpret_cast<void*>(&Poke);
  const TBothLevels<TFn> fns(static_cast<int>(cases.size()), kParams,
                             [&](TEmitter& e, MIR_context_t ctx, int i) { cases[i].build(e, ctx); });
  ASSERT_TRUE(fns.AllGenerated());
  for (size_t k = 0; k < cases.size(); ++k) {
    const TCase& c = cases[k];
    for (int level = 0; level < 2; ++level) {
      // Counts above what a test allocates lie: nothing reads past 4.
      TArray a(std::min<int64_t>(c.countA, 4), 4), b(std::min<int64_t>(c.countB, 4), 4);
      std::memcpy(static_cast<char*>(a.Object()) + kArrayCount, &c.countA, 8);
      for (int n = 0; n < std::min<int64_t>(c.countA, 4); ++n) a.Elements<int32_t>()[n] = 10 * n;
      int64_t result = -1;
      const TFailure failure = CatchFailure(
          [&] { result = fns.At(level, static_cast<int>(k))(a.Object(), c.nullB ? nullptr : b.Object(), c.i, c.j); });
      EXPECT_EQ(failure, c.failure) << c.what << ", level " << level * 2;
      if (c.failure == TFailure::None) {
        EXPECT_EQ(result, c.result) << c.what << ", level " << level * 2;
      }
    }
  }
}

// At level 2 a function with a repeated check or read compiles to code of the
// size of the same function without it (byte for byte but for the calls of
// the failure routines, which are relative to where each function lies).
TEST(MirChecksCode, ARepeatedCheckOrReadIsTheCodeWithout) {
  using TBuild = std::function<void(TEmitter&)>;
  struct TPair {
    const char* what;
    TBuild repeated, once;
  };
  // s = a[i] + a[i], the two reads as the generator makes them (each checked).
  auto sum = [](TEmitter& e, bool twice) {
    e.NullCheck(kA);
    e.RangeCheck(kI, kA);
    const MIR_reg_t x = Element(e, kA, kI);
    MIR_reg_t y = x;
    if (twice) {
      e.NullCheck(kA);
      e.RangeCheck(kI, kA);
      y = Element(e, kA, kI);
    }
    const MIR_reg_t s = e.NewReg(MIR_T_I64, "tmp");
    e.Emit(MIR_ADD, {e.R(s), e.R(x), e.R(y)});
    e.Ret({e.R(s)});
  };
  // n = #a; check a[i]; a[i] = n: the count read once for both.
  auto count = [](TEmitter& e, bool twice) {
    e.NullCheck(kA);
    const MIR_reg_t n = e.NewReg(MIR_T_I64, "arridx");
    e.Emit(MIR_MOV, {e.R(n), e.Count(kA)});
    MIR_insn_t ok = e.NewLabel();
    if (twice) {
      e.Emit(MIR_UBLT, {e.L(ok), e.R(kI), e.Count(kA)});
    } else {
      e.Emit(MIR_UBLT, {e.L(ok), e.R(kI), e.R(n)});
    }
    e.CallFailure("rangecheck_fail");
    e.Place(ok);
    e.Emit(MIR_MOV, {e.Element(MIR_T_I32, kA, kI, 4), e.R(n)});
    e.Ret({e.R(n)});
  };
  // b's store, a null check of b after it.
  auto checkedAfterStore = [](TEmitter& e, bool checked) {
    e.Emit(MIR_MOV, {e.Mem(MIR_T_I32, 24, kB), e.R(kJ)});
    if (checked) e.NullCheck(kB);
    e.Ret({e.R(kJ)});
  };
  const TPair pairs[] = {
      {"a[i] + a[i]", [&](TEmitter& e) { sum(e, true); }, [&](TEmitter& e) { sum(e, false); }},
      {"the count of a read twice", [&](TEmitter& e) { count(e, true); }, [&](TEmitter& e) { count(e, false); }},
      {"a null check after a store through the register", [&](TEmitter& e) { checkedAfterStore(e, true); },
       [&](TEmitter& e) { checkedAfterStore(e, false); }},
  };
  ImportFailures();
  for (const TPair& pair : pairs) {
    TMir m;
    TProtoCache protos;
    MIR_module_t module = m.Module("pairs");
    TEmitter first(m.ctx, protos, "repeated", MIR_T_I64, kParams);
    pair.repeated(first);
    first.Finish();
    TEmitter second(m.ctx, protos, "once", MIR_T_I64, kParams);
    pair.once(second);
    second.Finish();
    // A function after both, so that each one's code runs to the next entry.
    TEmitter after(m.ctx, protos, "after", MIR_T_I64, kParams);
    after.Ret({after.R(kJ)});
    after.Finish();
    m.Link(module);
    ASSERT_NE(m.Gen(first.Item()), nullptr) << pair.what;
    void* starts[2] = {};
    size_t sizes[2] = {};
    MIR_gen_code_range(m.ctx, first.Item(), &starts[0], &sizes[0]);
    MIR_gen_code_range(m.ctx, second.Item(), &starts[1], &sizes[1]);
    ASSERT_TRUE(starts[0] && starts[1]) << pair.what;
    EXPECT_EQ(sizes[0], sizes[1]) << pair.what;
  }
}

}  // namespace
