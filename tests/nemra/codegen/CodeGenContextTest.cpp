// The code-generation context: argument and temporary registers numbered
// as MIR numbers them, temporaries reused, frame slots in whole units with
// reuse from the top and the `alloca` following the frame, native imports,
// prototypes of function types, the receiver-first call order, the
// write-back of frame copies after a call, and loads and stores by kind.
// Functions that run are flushed and called.

#include <gtest/gtest.h>

#include <array>

#include "CodegenFixture.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/ImportAddressMap.h"

namespace {

// Emits small functions through a CodeGenContext and compares the context's own records (temps,
// stackSlots, writeBacks, registerCount) with the instructions, register names and prototypes that
// MIR holds. The fixture releases the MIR state around every test, so nothing numbered or imported
// in one test shows up in the next. A function is opened on a batch, filled, and closed with
// MIR_finish_func. Where generated code is to run, a FunctionDef holding the MIR item must also be
// in batch.emittedFunctions before FlushMirModule, and its entryPoint is read after that.
class CodeGenContexts : public TCodegenTest {};

// Generated code reaches these three through their addresses. AddFive writes through the pointer,
// so it changes the copy in the frame and not the register the copy was made from.
extern "C" void AddFive(int32_t* place) { *place += 5; }
// Has the same signature as AddFive, so one prototype serves both. It is called with a null
// pointer below and must not read through it.
extern "C" void LeaveAlone(int32_t*) {}
extern "C" void Nothing() {}

// The type refers to its class by interned name alone, and the name's id is narrowed to 16 bits.
// No ClassDef has to exist for it.
TypeDesc Class(const char* name) {
  return TypeDesc::Named(kNemraKindClass, static_cast<int16_t>(InternName(name)));
}

// The last entry of `args` is the result and the ones before it are parameters in order: {Int,
// Long} is a function taking an int and returning a long. An empty list means neither parameters
// nor result.
TypeDesc Function(TTypeKind kind, std::initializer_list<TypeDesc> args) {
  TypeDesc type(kind);
  type.args.assign(args.begin(), args.end());
  return type;
}

}  // namespace

TEST_F(CodeGenContexts, TemporariesAreNumberedAfterTheArguments) {
  TMirModuleContext batch;
  {
    CodeGenContext context;
    // Register numbers start again at 1 for each function opened, although all three blocks share
    // one batch. Each block finishes its function before the next context opens another.
    MIR_item_t item = context.OpenFunction(batch, "NoParameters", MIR_T_UNDEF, {});
    EXPECT_EQ(context.batch, &batch);
    const MIR_op_t temp = context.NewTemp("value");
    EXPECT_EQ(temp.mode, MIR_OP_REG);
    EXPECT_EQ(temp.u.reg, 1u);
    // MIR counts registers from 1, while the number in a generated name counts the registers made
    // before it. Register 1 is therefore "r0", and register 4, after three arguments, is "r3". The
    // label given to NewTemp does not appear in the name.
    EXPECT_EQ(RegisterName(item, 1), "r0");
    EXPECT_EQ(context.hasThis, 0);
    MIR_finish_func(context.ctx);
  }
  {
    CodeGenContext context;
    const TMirArgument arguments[] = {{MIR_T_P, "thisArg", TArgumentRole::Receiver},
                                      {MIR_T_I32, "count", TArgumentRole::Parameter},
                                      {MIR_T_D, "scale", TArgumentRole::Parameter}};
    MIR_item_t item = context.OpenFunction(batch, "Method", MIR_T_I64, arguments);
    const MIR_op_t temp = context.NewTemp("value");
    EXPECT_EQ(temp.u.reg, 4u);
    EXPECT_EQ(RegisterName(item, 4), "r3");
    EXPECT_EQ(RegisterName(item, 2), "count");
    EXPECT_EQ(context.hasThis, 1);
    // The receiver is listed among the parameters, at register 1, as well as being flagged by
    // hasThis.
    EXPECT_EQ(context.parameterRegisters, (std::vector<int32_t>{1, 2, 3}));
    // -1 means that the function has no argument for a returned structure; 0 is not used for this.
    EXPECT_EQ(context.stackretRegister, -1);
    MIR_finish_func(context.ctx);
  }
  {
    CodeGenContext context;
    const TMirArgument arguments[] = {{MIR_T_P, "thisArg", TArgumentRole::Receiver},
                                      {MIR_T_P, "stackret", TArgumentRole::StructReturn},
                                      {MIR_T_I8, "flag", TArgumentRole::Parameter}};
    context.OpenFunction(batch, "ReturnsAString", MIR_T_UNDEF, arguments);
    // The struct-return pointer takes register 2 but is left out of this list, so the flag's entry
    // is 3. Code that maps a parameter's position to a register has to go through the list instead
    // of adding one to the index.
    EXPECT_EQ(context.parameterRegisters, (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(context.stackretRegister, 2);
    EXPECT_EQ(context.registerCount, 3);
    MIR_finish_func(context.ctx);
  }
}

TEST_F(CodeGenContexts, FreeTemporariesAreTakenAgainAndOtherTypesAreFresh) {
  TMirModuleContext batch;
  CodeGenContext context;
  MIR_item_t item = context.OpenFunction(batch, "Temps", MIR_T_UNDEF, {});
  // The two levels differ so that the checks below can tell which of them a temporary was given.
  context.statementLevel = 2;
  context.blockLevel = 3;
  const MIR_reg_t first = context.NewTemp("a").u.reg;
  // The first temporary is still in use, so the second request cannot take it and gets the next
  // register.
  const MIR_reg_t second = context.NewTemp("b").u.reg;
  EXPECT_EQ(second, first + 1);
  ASSERT_EQ(context.temps.size(), 2u);
  EXPECT_EQ(context.temps[0].level, 2);

  // Marks the second temporary free and kept by hand, and lowers the statement level. Reuse must
  // then reset all three fields: the register comes back in use, not kept, and at level 1 instead
  // of its old 2.
  context.temps[1].isFree = 1;
  context.temps[1].isKept = 1;
  context.statementLevel = 1;
  EXPECT_EQ(context.NewTemp("c").u.reg, second);
  EXPECT_EQ(context.temps[1].isFree, 0);
  EXPECT_EQ(context.temps[1].isKept, 0);
  EXPECT_EQ(context.temps[1].level, 1);

  // No tracked temporary is free at this point, so block scope gets the fresh register 3. Its
  // recorded level is 2, one below blockLevel, whereas a block-scoped frame slot takes blockLevel
  // itself.
  const int32_t kept = context.NewReg(MIR_T_I64, "assign", TValueScope::Block);
  EXPECT_EQ(kept, 3);
  EXPECT_EQ(RegisterName(item, kept), "r2");
  EXPECT_EQ(context.temps[2].isKept, 1);
  EXPECT_EQ(context.temps[2].level, 2) << "a kept temporary belongs to the enclosing block";

  // Registers that are not I64 carry the given label in their names, followed by the same running
  // number: register 4 is "dv3". They raise registerCount to 5 while temps stays at 3, so the two
  // counts must not be taken for one another.
  const int32_t real = context.NewReg(MIR_T_D, "dv");
  const int32_t narrow = context.NewReg(MIR_T_I32, "iv");
  EXPECT_EQ(RegisterName(item, real), "dv3");
  EXPECT_EQ(RegisterName(item, narrow), "iv4");
  // The function's variable array is indexed from 0 and registers from 1, hence the subtraction.
  EXPECT_EQ(VARR_GET(MIR_var_t, item->u.func->vars, static_cast<size_t>(real - 1)).type, MIR_T_D);
  EXPECT_EQ(context.temps.size(), 3u) << "registers of other types are not tracked";
  EXPECT_EQ(context.registerCount, 5);
  MIR_finish_func(context.ctx);
}

TEST_F(CodeGenContexts, FrameSlotsAreWholeUnitsReusedFromTheTop) {
  // One action on the frame and the state expected after it. A free leaves frameSize as it was,
  // because the frame keeps its greatest extent.
  struct TStep {
    int32_t size;  // > 0: reserve; < 0: free the slot of `freeIndex`
    int32_t expected;  // the offset, or nothing for a free
    int32_t frameSize;
    // Index into stackSlots by order of reservation. FreeFrameUnits does not remove the slot's
    // entry, so index 2 still means the third reservation after slot 0 has been freed.
    int freeIndex = -1;
  };
  struct TCase {
    const char* what;
    std::vector<TStep> steps;
  };
  // In the third case units of 4 bytes are free at 0, 4 and 12. A 4-byte request takes 12, and the
  // next one takes 4, the upper unit of the lower run. In the second case the run at 0 has 8
  // bytes, too few for 12, so the slot goes to 16 and the frame ends at 28. In the last case 5
  // bytes occupy 4 to 11, and freeing them makes room for 8.
  const TCase cases[] = {
      {"a freed 8-byte slot at 0 is taken again", {{8, 0, 8}, {-1, 0, 8, 0}, {8, 0, 8}}},
      {"no free run large enough: the frame grows", {{8, 0, 8}, {8, 8, 16}, {-1, 0, 16, 0}, {12, 16, 28}}},
      {"the highest free run is taken first",
       {{8, 0, 8}, {4, 8, 12}, {4, 12, 16}, {-1, 0, 16, 0}, {-1, 0, 16, 2}, {4, 12, 16}, {4, 4, 16}}},
      {"a 1-byte slot holds a whole unit", {{1, 0, 4}, {4, 4, 8}, {-1, 0, 8, 1}, {2, 4, 8}, {4, 8, 12}}},
      {"odd sizes round up", {{3, 0, 4}, {5, 4, 12}, {-1, 0, 12, 1}, {8, 4, 12}}},
  };
  TMirModuleContext batch;
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    CodeGenContext context;
    MIR_item_t item = context.OpenFunction(batch, test.what, MIR_T_UNDEF, {});
    // The return goes in before any slot is reserved, so that the check at the end can tell an
    // alloca inserted at the head from one appended.
    context.Append(MIR_new_ret_insn(context.ctx, 0));
    for (const TStep& step : test.steps) {
      if (step.size > 0) {
        EXPECT_EQ(context.AllocStackSlot(step.size, MIR_op_t{}, TValueScope::Statement), step.expected);
      } else {
        const StackSlot& slot = context.stackSlots[static_cast<size_t>(step.freeIndex)];
        // Frees by offset and size, with the size as the slot recorded it. An odd size has to
        // release its last, partly used unit too, or the 8-byte request in the last case would not
        // fit at 4.
        context.FreeFrameUnits(slot.offset, slot.size);
      }
      EXPECT_EQ(context.frameSize, step.frameSize);
      ASSERT_NE(context.frameAlloca, nullptr);
      // The second operand of the alloca is its size. It is rewritten in place as the frame grows,
      // so code emitted earlier can keep using the same frame base.
      EXPECT_EQ(context.frameAlloca->ops[1].u.i, step.frameSize) << "the alloca follows the frame";
    }
    // The frame base and its alloca come first, before what was emitted earlier.
    const std::vector<MIR_insn_t> insns = InstructionsOf(item);
    // Two instructions, the alloca and the return: reserving several slots must not add a second
    // alloca.
    ASSERT_EQ(insns.size(), 2u);
    EXPECT_EQ(insns[0], context.frameAlloca);
    EXPECT_EQ(insns[0]->code, MIR_ALLOCA);
    EXPECT_EQ(insns[0]->ops[0].u.reg, static_cast<MIR_reg_t>(context.frameBaseRegister));
    EXPECT_EQ(RegisterName(item, context.frameBaseRegister), "fp0");
    MIR_finish_func(context.ctx);
  }
}

TEST_F(CodeGenContexts, SlotsRecordTheirScopeAndLevel) {
  TMirModuleContext batch;
  CodeGenContext context;
  context.OpenFunction(batch, "Levels", MIR_T_UNDEF, {});
  context.statementLevel = 4;
  context.blockLevel = 2;
  const MIR_op_t release = MIR_new_int_op(context.ctx, 1234);
  // A statement-scoped slot takes its level from statementLevel, here 4, and a block-scoped one
  // from blockLevel, here 2. The release operand is stored with the slot as given.
  context.AllocStackSlot(32, release, TValueScope::Statement);
  context.AllocStackSlot(16, MIR_op_t{}, TValueScope::Block);
  ASSERT_EQ(context.stackSlots.size(), 2u);
  EXPECT_EQ(context.stackSlots[0].level, 4);
  EXPECT_EQ(context.stackSlots[0].isStatementScoped, 1);
  EXPECT_EQ(context.stackSlots[0].release.u.i, 1234);
  EXPECT_EQ(context.stackSlots[0].addressRegister, -1);
  EXPECT_EQ(context.stackSlots[1].level, 2);
  EXPECT_EQ(context.stackSlots[1].isStatementScoped, 0);
  // An empty operand has mode MIR_OP_UNDEF, which is how a slot without a release is told from one
  // that has one.
  EXPECT_EQ(context.stackSlots[1].release.mode, MIR_OP_UNDEF);
  MIR_finish_func(context.ctx);
}

TEST_F(CodeGenContexts, ValuesInTheFrameRunWithEveryKind) {
  TMirModuleContext batch;
  FunctionDef function(TokenRangeNone());
  CodeGenContext context;
  MIR_context_t ctx = context.ctx;
  function.mirItem = context.OpenFunction(batch, "FrameSum", MIR_T_D, {});
  // The flush works from this list, and the test reads the code's address from the FunctionDef, so
  // the function is queued as well as opened.
  batch.emittedFunctions.push_back(&function);
  const MIR_op_t sum = MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(context.NewReg(MIR_T_D, "sum")));
  context.Append(MIR_new_insn(ctx, MIR_DMOV, sum, MIR_new_double_op(ctx, 0.0)));
  // Each kind stored and loaded back through its own slot, then added up.
  struct TValue {
    TTypeKind kind;
    MIR_type_t registerType;
    MIR_op_t value;
  };
  // Integer kinds use I64 registers whatever their width in memory. -128 comes back right only if
  // the byte load extends the sign, -70000 needs more than 16 bits, and 1 << 40 would turn into 0
  // if stored as 32 bits. The fractions are exact in binary.
  const TValue values[] = {
      {kNemraKindByte, MIR_T_I64, MIR_new_int_op(ctx, -128)},
      {kNemraKindBool, MIR_T_I64, MIR_new_int_op(ctx, 1)},
      {kNemraKindInt, MIR_T_I64, MIR_new_int_op(ctx, -70000)},
      {kNemraKindLong, MIR_T_I64, MIR_new_int_op(ctx, 1ll << 40)},
      {kNemraKindFloat, MIR_T_F, MIR_new_float_op(ctx, 0.5f)},
      {kNemraKindDouble, MIR_T_D, MIR_new_double_op(ctx, 0.25)},
  };
  for (const TValue& value : values) {
    // Block scope and no frees keep the slots apart, so a store that is too wide could spoil a
    // neighbouring value.
    const int32_t offset = context.AllocStackSlot(TypeDesc(value.kind).SizeOf(), MIR_op_t{}, TValueScope::Block);
    const MIR_op_t reg = MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(context.NewReg(value.registerType, "v")));
    const MIR_insn_code_t move =
        value.registerType == MIR_T_F ? MIR_FMOV : value.registerType == MIR_T_D ? MIR_DMOV : MIR_MOV;
    context.Append(MIR_new_insn(ctx, move, reg, value.value));
    context.EmitStore(value.kind, context.frameBaseRegister, offset, reg);
    context.EmitLoad(value.kind, context.frameBaseRegister, offset, reg);
    const MIR_op_t asDouble = MIR_new_reg_op(ctx, static_cast<MIR_reg_t>(context.NewReg(MIR_T_D, "d")));
    // The sum is kept in a double register, so integers are converted with I2D, floats are widened
    // with F2D and doubles are just moved.
    const MIR_insn_code_t widen =
        value.registerType == MIR_T_F ? MIR_F2D : value.registerType == MIR_T_D ? MIR_DMOV : MIR_I2D;
    context.Append(MIR_new_insn(ctx, widen, asDouble, reg));
    context.Append(MIR_new_insn(ctx, MIR_DADD, sum, sum, asDouble));
  }
  context.Append(MIR_new_ret_insn(ctx, 1, sum));
  MIR_finish_func(ctx);
  ASSERT_TRUE(FlushMirModule(batch));
  // The total, 1099511557649.75, and the partial sums are exact in a double, so plain equality is
  // enough here.
  EXPECT_EQ(CodeAs<double (*)()>(function.entryPoint)(), -128.0 + 1 - 70000 + 1099511627776.0 + 0.75);
}

TEST_F(CodeGenContexts, LoadsAndStoresMoveByKind) {
  struct TCase {
    TTypeKind kind;
    MIR_insn_code_t move;  // MIR_INVALID_INSN: nothing emitted
    MIR_type_t memory;
  };
  // Bool, char and enum occupy 32 bits in memory and only byte occupies 8, although all of them
  // share MIR_MOV; the memory type alone tells the widths apart. Strings, structs and ranges do
  // not fit one move, so the functions emit nothing for them.
  const TCase cases[] = {
      {kNemraKindBool, MIR_MOV, MIR_T_I32},       {kNemraKindInt, MIR_MOV, MIR_T_I32},
      {kNemraKindChar, MIR_MOV, MIR_T_I32},       {kNemraKindEnum, MIR_MOV, MIR_T_I32},
      {kNemraKindFloat, MIR_FMOV, MIR_T_F},       {kNemraKindDouble, MIR_DMOV, MIR_T_D},
      {kNemraKindByte, MIR_MOV, MIR_T_I8},        {kNemraKindLong, MIR_MOV, MIR_T_I64},
      {kNemraKindClass, MIR_MOV, MIR_T_I64},      {kNemraKindArray, MIR_MOV, MIR_T_I64},
      {kNemraKindFuncPtr, MIR_MOV, MIR_T_I64},    {kNemraKindMemFuncPtr, MIR_MOV, MIR_T_I64},
      {kNemraKindFunc, MIR_MOV, MIR_T_I64},       {kNemraKindClassOf, MIR_MOV, MIR_T_I64},
      {kNemraKindIntPtr, MIR_MOV, MIR_T_I64},     {kNemraKindString, MIR_INVALID_INSN, MIR_T_UNDEF},
      {kNemraKindStruct, MIR_INVALID_INSN, MIR_T_UNDEF}, {kNemraKindRange, MIR_INVALID_INSN, MIR_T_UNDEF},
      {kNemraKindNone, MIR_INVALID_INSN, MIR_T_UNDEF},   {kNemraKindVoid, MIR_INVALID_INSN, MIR_T_UNDEF},
      {kNemraKindAny, MIR_INVALID_INSN, MIR_T_UNDEF},    {kNemraKindGraphPoints, MIR_INVALID_INSN, MIR_T_UNDEF},
      {static_cast<TTypeKind>(200), MIR_INVALID_INSN, MIR_T_UNDEF},
  };
  TMirModuleContext batch;
  CodeGenContext context;
  const TMirArgument base[] = {{MIR_T_P, "base", TArgumentRole::Parameter}};
  // The base pointer is the sole argument and so has register 1, the number passed to EmitLoad and
  // EmitStore below.
  MIR_item_t item = context.OpenFunction(batch, "Moves", MIR_T_UNDEF, base);
  const MIR_op_t value = context.NewTemp("value");
  for (const TCase& test : cases) {
    SCOPED_TRACE(static_cast<int>(test.kind));
    // The cases add to one function, so each looks at what was appended after this count.
    const size_t before = InstructionsOf(item).size();
    // A positive and a negative offset show that the displacement is passed on with its sign.
    context.EmitLoad(test.kind, 1, 24, value);
    context.EmitStore(test.kind, 1, -8, value);
    const std::vector<MIR_insn_t> insns = InstructionsOf(item);
    if (test.move == MIR_INVALID_INSN) {
      EXPECT_EQ(insns.size(), before);
      continue;
    }
    ASSERT_EQ(insns.size(), before + 2);
    const MIR_insn_t load = insns[before];
    const MIR_insn_t store = insns[before + 1];
    EXPECT_EQ(load->code, test.move);
    EXPECT_EQ(store->code, test.move);
    // The destination comes first in a MIR move: a load has its register at operand 0 and memory
    // at 1, and a store has them the other way round.
    EXPECT_EQ(load->ops[0].u.reg, value.u.reg);
    ASSERT_EQ(load->ops[1].mode, MIR_OP_MEM);
    EXPECT_EQ(load->ops[1].u.mem.type, test.memory);
    EXPECT_EQ(load->ops[1].u.mem.disp, 24);
    EXPECT_EQ(load->ops[1].u.mem.base, 1u);
    // Index register 0 means that the address has no index part.
    EXPECT_EQ(load->ops[1].u.mem.index, 0u);
    ASSERT_EQ(store->ops[0].mode, MIR_OP_MEM);
    EXPECT_EQ(store->ops[0].u.mem.type, test.memory);
    EXPECT_EQ(store->ops[0].u.mem.disp, -8);
    EXPECT_EQ(store->ops[1].u.reg, value.u.reg);
  }
  MIR_finish_func(context.ctx);
}

TEST_F(CodeGenContexts, ImportsAreEnteredInTheMapAndMadeOncePerModule) {
  TMirModuleContext batch;
  // These serve only as two distinct addresses; nothing calls them.
  int first = 0, second = 0;
  CodeGenContext context;
  const MIR_op_t a = context.ImportNative("CodegenTest::Routine", &first);
  // The second import of a name returns the item made by the first, yet the map takes the new
  // address. Code that already refers to the item therefore resolves to the later address.
  const MIR_op_t b = context.ImportNative("CodegenTest::Routine", &second);
  EXPECT_EQ(a.mode, MIR_OP_REF);
  EXPECT_EQ(a.u.ref, b.u.ref);
  EXPECT_EQ(a.u.ref->item_type, MIR_import_item);
  EXPECT_EQ(MirImportResolver("CodegenTest::Routine"), &second) << "the later address replaces the earlier";
  const MIR_op_t failure = context.ImportNative("CodegenTest::Fail", &first, TNativeReturn::Never);
  EXPECT_NE(failure.u.ref, a.u.ref);

  FunctionDef function(TokenRangeNone());
  // Queues a function so that the flush has something to compile. The flush ends the open module,
  // and the import made afterwards belongs to a new one.
  QueueConstant(batch, function, "Flushed", 0);
  ASSERT_TRUE(FlushMirModule(batch));
  CodeGenContext later;
  EXPECT_NE(later.ImportNative("CodegenTest::Routine", &second).u.ref, a.u.ref) << "each module imports anew";
}

TEST_F(CodeGenContexts, FunctionTypesGiveTheirPrototypes) {
  const TypeDesc foo = Class("Foo");
  TypeDesc wstringClass = TypeDesc::Named(kNemraKindClass, kNameWString);
  struct TCase {
    const char* what;
    TypeDesc callee;
    const char* proto;
    bool receiverFirst;  // the two operands after the callee are exchanged
  };
  // The letter after "proto" is the result, with "_" for none, and the rest are arguments. A ref
  // is passed or returned as "l", a 64-bit integer. A result returned through a pointer adds a "p"
  // argument and the ending "_s". A closure adds one more leading "p": {foo, double, Vec2} becomes
  // "pppd", while {double, void} becomes "pd".
  const TCase cases[] = {
      {"no parameters, no result", Function(kNemraKindFuncPtr, {}), "proto_", false},
      {"void result", Function(kNemraKindFuncPtr, {TypeDesc(kNemraKindVoid)}), "proto_", false},
      {"int to long", Function(kNemraKindFuncPtr, {TypeDesc(kNemraKindInt), TypeDesc(kNemraKindLong)}), "protoli",
       false},
      {"ref int to float", Function(kNemraKindFuncPtr, {TypeDesc(kNemraKindInt, true), TypeDesc(kNemraKindFloat)}),
       "protofl", false},
      {"bool to byte", Function(kNemraKindFuncPtr, {TypeDesc(kNemraKindBool), TypeDesc(kNemraKindByte)}), "protobb",
       false},
      {"a range returned", Function(kNemraKindFuncPtr, {foo, TypeDesc(kNemraKindRange)}), "proto_pp_s", false},
      {"a method returning a string", Function(kNemraKindMemFuncPtr, {foo, TypeDesc(kNemraKindString)}),
       "proto_pp_s", true},
      {"a closure on a class returning a struct",
       Function(kNemraKindFunc, {foo, TypeDesc(kNemraKindDouble), TypeDesc::Named(kNemraKindStruct, kNameVec2)}),
       "proto_pppd_s", true},
      {"a wide-string method returning a string",
       Function(kNemraKindMemFuncPtr, {wstringClass, TypeDesc(kNemraKindString)}), "proto_pp_s", false},
      {"a method returning a string by reference",
       Function(kNemraKindMemFuncPtr, {foo, TypeDesc(kNemraKindString, true)}), "protolp", false},
      {"a method of an int returning a string",
       Function(kNemraKindMemFuncPtr, {TypeDesc(kNemraKindInt), TypeDesc(kNemraKindString)}), "proto_pi_s", false},
      {"a closure returning void", Function(kNemraKindFunc, {TypeDesc(kNemraKindDouble), TypeDesc()}), "proto_pd",
       false},
  };
  TMirModuleContext batch;
  CodeGenContext context;
  MIR_item_t item = context.OpenFunction(batch, "Calls", MIR_T_UNDEF, {});
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.what);
    const MIR_op_t proto = context.ProtoForType(test.callee);
    ASSERT_EQ(proto.mode, MIR_OP_REF);
    EXPECT_STREQ(proto.u.ref->u.proto->name, test.proto);

    // A call with a register for each result and argument of the prototype.
    const MIR_proto_t shape = proto.u.ref->u.proto;
    // The first two operands are the places of the prototype and the callee. EmitCall fills in the
    // prototype itself, as the check of ops[0] shows, so a plain 0 will do here.
    std::vector<MIR_op_t> operands = {MIR_new_int_op(context.ctx, 0), MIR_new_int_op(context.ctx, 0)};
    // Result registers precede the arguments in a MIR call, so both are counted.
    for (size_t i = 0; i < shape->nres + VARR_LENGTH(MIR_var_t, shape->args); ++i) {
      operands.push_back(context.NewTemp("operand"));
    }
    // EmitCall gets a pointer to writable operands and may exchange them in place, so the order
    // given is copied first.
    const std::vector<MIR_op_t> given = operands;
    context.EmitCall(test.callee, operands.size(), operands.data());
    const MIR_insn_t call = InstructionsOf(item).back();
    EXPECT_EQ(call->code, MIR_CALL);
    ASSERT_EQ(call->nops, given.size());
    EXPECT_EQ(call->ops[0].u.ref, proto.u.ref);
    for (size_t i = 2; i < given.size(); ++i) {
      // 5 - i exchanges positions 2 and 3, the struct-return pointer and the receiver, and leaves
      // later operands where they were.
      const size_t from = test.receiverFirst && i < 4 ? 5 - i : i;
      EXPECT_EQ(call->ops[i].u.reg, given[from].u.reg) << i;
    }
  }
  MIR_finish_func(context.ctx);
}

TEST_F(CodeGenContexts, ACallTakingAFrameCopysAddressWritesTheCopyBack) {
  TMirModuleContext batch;
  FunctionDef function(TokenRangeNone());
  CodeGenContext context;
  MIR_context_t ctx = context.ctx;
  const TMirArgument arguments[] = {{MIR_T_I32, "value", TArgumentRole::Parameter}};
  function.mirItem = context.OpenFunction(batch, "Bump", MIR_T_I32, arguments);
  batch.emittedFunctions.push_back(&function);
  const int32_t variable = context.parameterRegisters[0];
  const MIR_op_t nothing = GetCallProto(MIR_T_UNDEF, 0, nullptr);
  // The temporary array lives until the end of this statement, which covers the call that reads
  // it.
  const MIR_op_t takesPointer = GetCallProto(MIR_T_UNDEF, 1, std::array{MIR_T_P}.data());
  const TypeDesc refIntToVoid = Function(kNemraKindFuncPtr, {TypeDesc(kNemraKindInt, true), TypeDesc()});

  // Twice: the variable copied to the frame and passed by the copy's
  // address, as a ref argument is; once through each call form.
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "EmitCall" : "EmitCallRaw");
    const int32_t offset = context.AllocStackSlot(4, MIR_op_t{}, TValueScope::Statement);
    // The current value of the register is stored on each pass, so the second pass starts from the
    // result of the first.
    context.EmitStore(kNemraKindInt, context.frameBaseRegister, offset, MIR_new_reg_op(ctx, variable));
    const MIR_op_t address = context.NewTemp("stack");
    context.Append(MIR_new_insn(ctx, MIR_ADD, address, MIR_new_reg_op(ctx, context.frameBaseRegister),
                                MIR_new_int_op(ctx, offset)));
    // Ties the register holding the copy's address to the slot and to the variable's register. A
    // later call that has this address register among its operands triggers the load back into the
    // variable.
    context.writeBacks.push_back(WriteBack{static_cast<int32_t>(address.u.reg), offset, variable, kNemraKindInt});

    // Calls with another argument, or with none, leave the record alone.
    const MIR_op_t other = context.NewTemp("other");
    context.Append(MIR_new_insn(ctx, MIR_MOV, other, MIR_new_int_op(ctx, 0)));
    const MIR_op_t leaveAlone = context.ImportNative("CodegenTest::LeaveAlone", reinterpret_cast<void*>(&LeaveAlone));
    MIR_op_t unrelated[] = {takesPointer, leaveAlone, other};
    context.EmitCallRaw(takesPointer, 3, unrelated);
    MIR_op_t bare[] = {nothing, context.ImportNative("CodegenTest::Nothing", reinterpret_cast<void*>(&Nothing))};
    context.EmitCallRaw(nothing, 2, bare);
    ASSERT_EQ(context.writeBacks.size(), 1u);

    // The prototype operand is again left as 0, because both call forms are given the type or
    // prototype separately.
    const MIR_op_t addFive = context.ImportNative("CodegenTest::AddFive", reinterpret_cast<void*>(&AddFive));
    MIR_op_t call[] = {MIR_new_int_op(ctx, 0), addFive, address};
    if (typed) {
      context.EmitCall(refIntToVoid, 3, call);
    } else {
      context.EmitCallRaw(takesPointer, 3, call);
    }
    EXPECT_TRUE(context.writeBacks.empty()) << "the record is consumed";
    // The load must come directly after the call: earlier it would read the old value, and without
    // it the register would never see the change.
    const MIR_insn_t load = InstructionsOf(static_cast<MIR_item_t>(function.mirItem)).back();
    EXPECT_EQ(load->code, MIR_MOV);
    EXPECT_EQ(load->ops[0].u.reg, static_cast<MIR_reg_t>(variable));
    ASSERT_EQ(load->ops[1].mode, MIR_OP_MEM);
    EXPECT_EQ(load->ops[1].u.mem.type, MIR_T_I32);
    EXPECT_EQ(load->ops[1].u.mem.base, static_cast<MIR_reg_t>(context.frameBaseRegister));
    EXPECT_EQ(load->ops[1].u.mem.disp, offset);
    // Gives the unit back, so the second pass can reserve the same place again.
    context.FreeFrameUnits(offset, 4);
  }
  context.Append(MIR_new_ret_insn(ctx, 1, MIR_new_reg_op(ctx, variable)));
  MIR_finish_func(ctx);
  ASSERT_TRUE(FlushMirModule(batch));
  const auto bump = CodeAs<int32_t (*)(int32_t)>(function.entryPoint);
  // Each pass adds 5, so 10 becomes 15 and then 20. Without the write-back the function would
  // return its argument unchanged.
  EXPECT_EQ(bump(10), 20);
  EXPECT_EQ(bump(-10), 0);
}
