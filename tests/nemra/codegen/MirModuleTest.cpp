// The code generator's MIR modules: "M0" first and the next module only
// after a flush that had functions, code addresses and ranges of what a
// flush generated (bodies, allocating wrappers, lambdas), prototypes shared
// by shape across modules, a module MIR refuses, the release at shutdown,
// and the batch's reach lists.

#include <gtest/gtest.h>

#include "CodegenFixture.h"
#include "LogCapture.h"
#include "nemra/codegen/ImportAddressMap.h"

namespace {

// These tests follow functions from emission to execution: a function is emitted into the open MIR
// module, its definition is listed in a batch, and a flush turns the module into native code and
// writes the addresses back into the listed definitions. The open module, its counter and the
// prototype cache are shared state that outlives a single batch, so the tests check them before
// and after flushes and releases. A function must be finished and listed before the flush that is
// to give it an entry point. The last test needs no MIR and checks only how a batch collects what
// it reaches.
class MirModules : public TCodegenTest {};

// The unused pointer gives the function the shape "I32 and pointer in, I64 out", so it can be
// called through the prototype "protolip".
extern "C" int64_t AddSeven(int32_t value, void*) { return value + 7; }

}  // namespace

TEST_F(MirModules, ModulesOpenInOrderAndOnlyAfterAFlushWithFunctions) {
  CodeGenContext first;
  EXPECT_STREQ(OpenModuleName(), "M0");
  TMirModuleContext batch;
  EXPECT_TRUE(FlushMirModule(batch));
  EXPECT_STREQ(OpenModuleName(), "M0") << "an empty flush keeps the module open";
  // The counter is 0 while M0 is open, so the empty flush did not use up a number.
  EXPECT_EQ(MirState().moduleCounter, 0);

  // The batch holds a pointer to this definition, so it must live until the flush has filled it in
  // and emptied the list.
  FunctionDef answer(TokenRangeNone());
  QueueConstant(batch, answer, "Answer", 42);
  EXPECT_TRUE(FlushMirModule(batch));
  EXPECT_STREQ(OpenModuleName(), "M1");
  EXPECT_TRUE(batch.emittedFunctions.empty());
  ASSERT_NE(answer.entryPoint, nullptr);
  EXPECT_EQ(CodeAs<int64_t (*)()>(answer.entryPoint)(), 42);
  EXPECT_EQ(answer.codeStart, reinterpret_cast<uint64_t>(answer.entryPoint));
  EXPECT_GT(answer.codeSize, 0);

  FunctionDef again(TokenRangeNone());
  QueueConstant(batch, again, "Again", -1);
  EXPECT_TRUE(FlushMirModule(batch));
  EXPECT_STREQ(OpenModuleName(), "M2");
  EXPECT_EQ(CodeAs<int64_t (*)()>(again.entryPoint)(), -1);
  EXPECT_EQ(CodeAs<int64_t (*)()>(answer.entryPoint)(), 42) << "earlier code stays";
}

TEST_F(MirModules, AConstructorsSecondEntryIsItsWrapperAndLambdasGetTheirCode) {
  TMirModuleContext batch;
  FunctionDef constructor(TokenRangeNone());
  constructor.mirItem = EmitConstant(batch, "C::.ctor()", 1);
  // The three bodies return 1, 2 and 3, so a mix-up of the entries would show in the values called
  // below.
  constructor.allocatingItem = EmitConstant(batch, "C::.ctor()ccp", 2);
  // The constructor is listed twice because it has two emitted items; one flush has to fill both
  // entryPoint and allocatingEntry.
  batch.emittedFunctions = {&constructor, &constructor};
  FunctionNode literal;
  literal.mirItem = EmitConstant(batch, "fn:1,int", 3);
  // Lambdas have a list of their own, as their code address is stored in the literal's node and
  // not in a function definition.
  batch.emittedLambdas = {&literal};

  ASSERT_TRUE(FlushMirModule(batch));
  ASSERT_NE(constructor.entryPoint, nullptr);
  ASSERT_NE(constructor.allocatingEntry, nullptr);
  ASSERT_NE(literal.entryPoint, nullptr);
  EXPECT_EQ(CodeAs<int64_t (*)()>(constructor.entryPoint)(), 1);
  EXPECT_EQ(CodeAs<int64_t (*)()>(constructor.allocatingEntry)(), 2);
  EXPECT_EQ(CodeAs<int64_t (*)()>(literal.entryPoint)(), 3);
  EXPECT_GT(literal.codeSize, 0);
  EXPECT_EQ(literal.codeStart, reinterpret_cast<uint64_t>(literal.entryPoint));
  EXPECT_TRUE(batch.emittedLambdas.empty());
}

TEST_F(MirModules, PrototypesAreSharedByShapeAcrossModules) {
  CodeGenContext context;
  const MIR_type_t lip[] = {MIR_T_I32, MIR_T_P};
  const MIR_type_t p[] = {MIR_T_P};
  // The name spells the shape: "l" for the I64 result, then "i" and "p" for the I32 and pointer
  // arguments. Without a result the first letter is "_", as in "proto_p".
  MIR_item_t protolip = GetCallProtoItem(MIR_T_I64, 2, lip);
  MIR_item_t protop = GetCallProtoItem(MIR_T_UNDEF, 1, p);
  ASSERT_NE(protolip, nullptr);
  ASSERT_NE(protop, nullptr);
  EXPECT_STREQ(protolip->u.proto->name, "protolip");
  EXPECT_STREQ(protop->u.proto->name, "proto_p");
  EXPECT_EQ(protop->u.proto->nres, 0u);
  // The mark is part of the key: the same types with StructReturn give a separate prototype with
  // "_s" at its end.
  EXPECT_STREQ(GetCallProtoItem(MIR_T_UNDEF, 1, p, TProtoMark::StructReturn)->u.proto->name, "proto_p_s");
  EXPECT_EQ(GetCallProtoItem(MIR_T_I64, 2, lip), protolip);

  // Flush M0 with a function, then call a native in M1 through M0's prototype.
  TMirModuleContext batch;
  FunctionDef first(TokenRangeNone());
  // An empty flush would keep M0 open, so a function is queued just to reach M1.
  QueueConstant(batch, first, "First", 0);
  ASSERT_TRUE(FlushMirModule(batch));
  ASSERT_STREQ(OpenModuleName(), "M1");
  EXPECT_EQ(GetCallProtoItem(MIR_T_I64, 2, lip), protolip);
  EXPECT_EQ(GetCallProtoItem(MIR_T_UNDEF, 1, p), protop);
  // Three shapes were asked for: "protolip", "proto_p" and "proto_p_s". The repeated requests,
  // even from M1, added nothing.
  EXPECT_EQ(ProtoCache().Count(), 3);

  CodeGenContext caller;
  FunctionDef callerDef(TokenRangeNone());
  const TMirArgument arguments[] = {{MIR_T_I32, "value", TArgumentRole::Parameter}};
  callerDef.mirItem = caller.OpenFunction(batch, "Caller", MIR_T_I64, arguments);
  const MIR_op_t result = caller.NewTemp("result");
  // The operands of a MIR call are the prototype, the callee, the result and then the arguments.
  // Register 1 is the parameter "value", and the integer 0 is passed as the null pointer.
  MIR_op_t call[] = {MIR_new_ref_op(caller.ctx, protolip),
                     caller.ImportNative("AddSeven", reinterpret_cast<void*>(&AddSeven)), result,
                     MIR_new_reg_op(caller.ctx, 1), MIR_new_int_op(caller.ctx, 0)};
  // The count covers all five operands, including the prototype that is also passed on its own.
  caller.EmitCallRaw(call[0], 5, call);
  caller.Append(MIR_new_ret_insn(caller.ctx, 1, result));
  MIR_finish_func(caller.ctx);
  batch.emittedFunctions.push_back(&callerDef);
  ASSERT_TRUE(FlushMirModule(batch));
  // The argument travels through the generated caller into AddSeven and back: 35 + 7 = 42.
  EXPECT_EQ(CodeAs<int64_t (*)(int32_t)>(callerDef.entryPoint)(35), 42);
}

TEST_F(MirModules, AModuleMirRefusesGetsNoCodeAndTheNextModuleOpens) {
  struct TCase {
    const char* what;
    void (*emit)(CodeGenContext& context);
  };
  const TCase cases[] = {
      {"an import never entered in the map",
       [](CodeGenContext& context) {
         // Nothing registers this name, so the resolver has no address to give when the module is
         // linked.
         const MIR_op_t callee = MIR_new_ref_op(context.ctx, MIR_new_import(context.ctx, "NeverRegistered"));
         MIR_op_t call[] = {GetCallProto(MIR_T_UNDEF, 0, nullptr), callee};
         context.EmitCallRaw(call[0], 2, call);
       }},
      {"a forward never defined",
       [](CodeGenContext& context) {
         // A forward only promises a definition, and this module never supplies one.
         const MIR_op_t callee = MIR_new_ref_op(context.ctx, MIR_new_forward(context.ctx, "Missing::F()"));
         MIR_op_t call[] = {GetCallProto(MIR_T_UNDEF, 0, nullptr), callee};
         context.EmitCallRaw(call[0], 2, call);
       }},
      {"an instruction with a wrong operand",
       [](CodeGenContext& context) {
         // The first operand of an ADD receives the result, which an integer constant cannot do.
         context.Append(MIR_new_insn(context.ctx, MIR_ADD, MIR_new_int_op(context.ctx, 1),
                                     MIR_new_int_op(context.ctx, 2), MIR_new_int_op(context.ctx, 3)));
       }},
  };
  TMirModuleContext batch;
  for (const TCase& fault : cases) {
    SCOPED_TRACE(fault.what);
    // The name is read before the flush, since another module is open afterwards.
    const std::string refused = OpenModuleName();
    TLogCapture log(LOG_ERROR);
    FunctionDef good(TokenRangeNone());
    // This function is well formed but shares the module with the faulty one. MIR refuses the
    // module as a whole, so it gets no code either.
    QueueConstant(batch, good, "Good", 5);
    FunctionDef bad(TokenRangeNone());
    {
      CodeGenContext context;
      bad.mirItem = context.OpenFunction(batch, "Bad", MIR_T_UNDEF, {});
      fault.emit(context);
      // The function is still ended properly, so that the injected fault is the only thing wrong
      // with it.
      context.Append(MIR_new_ret_insn(context.ctx, 0));
      MIR_finish_func(context.ctx);
      batch.emittedFunctions.push_back(&bad);
    }
    EXPECT_FALSE(FlushMirModule(batch));
    EXPECT_EQ(good.entryPoint, nullptr);
    EXPECT_EQ(bad.entryPoint, nullptr);
    EXPECT_EQ(bad.codeSize, 0);
    // The list must be emptied on failure too: both definitions die at the end of this pass, while
    // the batch goes on to the next case.
    EXPECT_TRUE(batch.emittedFunctions.empty());
    EXPECT_TRUE(log.Contains("MIR: ")) << log.Text();
    EXPECT_TRUE(log.Contains("Nemra: module " + refused + " was refused by MIR")) << log.Text();
    EXPECT_STRNE(OpenModuleName(), refused.c_str());

    // The same batch is used again, which shows that a refusal leaves nothing behind that blocks
    // later functions.
    FunctionDef next(TokenRangeNone());
    QueueConstant(batch, next, "Next", 9);
    ASSERT_TRUE(FlushMirModule(batch));
    EXPECT_EQ(CodeAs<int64_t (*)()>(next.entryPoint)(), 9);
  }
}

TEST_F(MirModules, ReleaseFinishesTheContextAndTheNextStartsAtM0) {
  TMirModuleContext batch;
  FunctionDef answer(TokenRangeNone());
  QueueConstant(batch, answer, "Answer", 42);
  // This puts an entry in the prototype cache, so that the count of 0 after the release means
  // something.
  GetCallProtoItem(MIR_T_I64, 0, nullptr);
  ASSERT_TRUE(FlushMirModule(batch));
  RegisterNativeImport("KeptAcrossRelease", reinterpret_cast<void*>(&AddSeven));
  // The generated code belongs to the MIR context, so the answer's entry point is not called after
  // this.
  ReleaseMirState();
  EXPECT_EQ(ProtoCache().Count(), 0);
  // The import map is not part of the released state: names registered earlier still resolve.
  EXPECT_EQ(MirImportResolver("KeptAcrossRelease"), reinterpret_cast<void*>(&AddSeven));
  CodeGenContext fresh;
  EXPECT_STREQ(OpenModuleName(), "M0");
  EXPECT_EQ(MirState().moduleCounter, 0);
  ReleaseMirState();
  ReleaseMirState();  // a second release finds nothing to do
}

TEST(CompileBatch, ReachRecordsFunctionsOnceAndClassesForTheirSpecialMembers) {
  ClassDef owner(TokenRangeNone());
  ClassDef other(TokenRangeNone());
  struct TCase {
    int32_t kind;
    // Null stands for a function without an owner class. A constructor then has no class to record
    // and is listed as a plain function would be.
    ClassDef* ownerClass;
    bool reachesClass;
  };
  const TCase cases[] = {
      {kFunctionPlain, &owner, false},           {kFunctionEngineSpecial, &owner, false},
      {kFunctionConstructor, nullptr, false},    {kFunctionConstructor, &owner, true},
      {kFunctionDestructor, &owner, true},       {kFunctionStaticConstructor, &other, true},
      {kFunctionStaticDestructor, &owner, true}, {kFunctionStructCopy, &owner, true},
  };
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.kind);
    TMirModuleContext batch;
    FunctionDef function(TokenRangeNone());
    function.functionKind = test.kind;
    function.ownerClass = test.ownerClass;
    // The second call must not add a second entry, and null must add none, so exactly one list
    // ends up with one element.
    batch.Reach(&function);
    batch.Reach(&function);
    batch.Reach(nullptr);
    if (test.reachesClass) {
      EXPECT_TRUE(batch.reachedFunctions.empty());
      ASSERT_EQ(batch.reachedClasses.size(), 1u);
      EXPECT_EQ(batch.reachedClasses[0], test.ownerClass);
    } else {
      EXPECT_TRUE(batch.reachedClasses.empty());
      ASSERT_EQ(batch.reachedFunctions.size(), 1u);
      EXPECT_EQ(batch.reachedFunctions[0], &function);
    }
  }
  TMirModuleContext batch;
  batch.ReachClass(&owner);
  batch.ReachClass(nullptr);
  batch.ReachClass(&other);
  batch.ReachClass(&owner);
  // Classes keep the order in which they were first reached; the repeated owner and the null leave
  // no trace.
  EXPECT_EQ(batch.reachedClasses, (std::vector<ClassDef*>{&owner, &other}));
}
