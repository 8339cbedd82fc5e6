// What the generator emits, read on the MIR layer's instructions: an array
// element's checks and single typed move, a comparison used as a condition,
// an increment of a local in its register, a constant negated at emission,
// the calling convention, and the names of functions, allocating entries,
// static blocks and modules.

#include <gtest/gtest.h>

#include <string>

#include "GeneratorFixture.h"

using namespace trees;

namespace {

// Compiles hand-built trees and inspects the MIR functions they became: which instructions and
// calls are there, their operands, and the names and signatures of the items. Body turns a
// compiled function's instruction list into a vector, which Count and Calls then search. A
// function therefore has to be compiled before its shape is read, because its mirItem is followed
// directly. Where a shape could be right and the meaning wrong, the test also runs the code and
// checks the result.
class GeneratedShapes : public TGeneratorTest {
 protected:
  // The vector keeps the list's order and holds MIR's own instruction pointers, not copies, so it
  // belongs to the MIR state it was read from.
  static std::vector<MIR_insn_t> Body(FunctionDef* function) {
    std::vector<MIR_insn_t> body;
    for (MIR_insn_t insn = static_cast<MIR_item_t>(function->mirItem)->u.func->insns.head; insn;
         insn = insn->insn_link.next) {
      body.push_back(insn);
    }
    return body;
  }
  static int Count(const std::vector<MIR_insn_t>& body, MIR_insn_code_t code) {
    return static_cast<int>(std::count_if(body.begin(), body.end(), [code](MIR_insn_t insn) { return insn->code == code; }));
  }
  // Operand 0 of a MIR call is the prototype and operand 1 the callee. A callee that is not an
  // imported item, such as an address in a register, gives the empty string.
  static std::string CalleeName(MIR_insn_t call) {
    if (call->code != MIR_CALL || call->ops[1].mode != MIR_OP_REF) return "";
    const MIR_item_t item = call->ops[1].u.ref;
    return item->item_type == MIR_import_item ? item->u.import_id : "";
  }
  // Calls to unnamed callees stay in the list as empty strings, so an unexpected call still makes
  // a comparison fail.
  static std::vector<std::string> Calls(const std::vector<MIR_insn_t>& body) {
    std::vector<std::string> names;
    for (MIR_insn_t insn : body) {
      if (insn->code == MIR_CALL) names.push_back(CalleeName(insn));
    }
    return names;
  }
};

TEST_F(GeneratedShapes, AnArrayElementIsCheckedThenReadByOneTypedMove) {
  ClassDef* cls = builder.NewClass("Shapes");
  const TypeDesc ints = builder.ArrayOf(Int());
  FunctionDef* read = builder.AddMethod(cls, "Read", {{"a", ints}, {"i", Int()}}, Int(), TMethod::Static);
  read->body = Seq(Return(Elem(Arg(read, 0), Arg(read, 1))));
  ASSERT_TRUE(Compile({cls}));
  const std::vector<MIR_insn_t> body = Body(read);
  // The order matters: the range check needs the array's length, which can be read only once the
  // array is known not to be null.
  EXPECT_EQ(Calls(body), (std::vector<std::string>{"nullcheck_fail", "rangecheck_fail"}));
  ASSERT_EQ(Count(body, MIR_BNE), 1) << "the null check";
  // One unsigned comparison refuses both ends: an index of -1 becomes a huge unsigned number and
  // is not below the length.
  ASSERT_EQ(Count(body, MIR_UBLT), 1) << "the unsigned range check";
  int moves = 0;
  for (MIR_insn_t insn : body) {
    // A MIR_MOV with a memory source is a load. The checks below hold for each one found, so the
    // range check may not fetch the length by a MIR_MOV of its own.
    if (insn->code != MIR_MOV || insn->ops[1].mode != MIR_OP_MEM) continue;
    ++moves;
    const MIR_mem_t& memory = insn->ops[1].u.mem;
    EXPECT_EQ(memory.type, MIR_T_I32);
    // The elements start 24 bytes into the array and are 4 bytes apart, so element 3 is read at 24
    // + 3 * 4 = 36.
    EXPECT_EQ(memory.disp, 24);
    EXPECT_EQ(memory.scale, 4);
    // Parameters take the first registers of a function, counted from 1: a is register 1 and i is
    // register 2.
    EXPECT_EQ(memory.base, 1u) << "the array";
    EXPECT_EQ(memory.index, 2u) << "the index";
  }
  EXPECT_EQ(moves, 1);
  // The length is the 64-bit word at 16.
  FunctionDef* length = builder.AddMethod(cls, "Length", {{"a", ints}}, Int(), TMethod::Static);
  length->body = Seq(Return(LenOf(Arg(length, 0))));
  ReleaseMirState();
  // The class was compiled once already. Its mark is cleared so that the new method is generated
  // too, and the item of Read is dropped because it came from the released state.
  cls->functionsCompiled = 0;
  read->mirItem = nullptr;
  ASSERT_TRUE(CompileToNative(std::vector<ClassDef*>{cls}));
  bool lengthRead = false;
  for (MIR_insn_t insn : Body(length)) {
    // The word is 64 bits wide although the script sees an int, and it ends at 24, where the
    // elements begin.
    if (insn->code == MIR_MOV && insn->ops[1].mode == MIR_OP_MEM && insn->ops[1].u.mem.type == MIR_T_I64 &&
        insn->ops[1].u.mem.disp == 16) {
      lengthRead = true;
    }
  }
  EXPECT_TRUE(lengthRead);
}

TEST_F(GeneratedShapes, ConditionsIncrementsAndConstantNegations) {
  ClassDef* cls = builder.NewClass("Shapes");
  FunctionDef* branch = builder.AddMethod(cls, "Branch", {{"a", Int()}, {"b", Int()}}, Int(), TMethod::Static);
  // The operator Le is the strict comparison: it becomes a less-than branch, and equal arguments
  // take the false way, as the call with 2 and 2 shows at the end.
  branch->body = Seq(If(Op("Le", Arg(branch, 0), Arg(branch, 1)), Seq(Return(I(1)))), Return(I(0)));
  FunctionDef* step = builder.AddMethod(cls, "Step", {}, Int(), TMethod::Static);
  auto x = Var("x", Int(), I(4));
  VarDefNode* px = x.get();
  step->body = Seq(N(std::move(x)), Op("Inc", UseRef(px)), Return(Use(px)));
  FunctionDef* negate = builder.AddMethod(cls, "Negate", {}, Bool(), TMethod::Static);
  negate->body = Seq(Return(Op("Not", B(true))));
  FunctionDef* flip = builder.AddMethod(cls, "Flip", {{"flag", Bool()}}, Bool(), TMethod::Static);
  flip->body = Seq(Return(Op("Not", Arg(flip, 0))));
  ASSERT_TRUE(Compile({cls}));

  const std::vector<MIR_insn_t> branchBody = Body(branch);
  ASSERT_EQ(Count(branchBody, MIR_BLTS), 1);
  const auto compare = std::find_if(branchBody.begin(), branchBody.end(),
                                    [](MIR_insn_t insn) { return insn->code == MIR_BLTS; });
  // Makes sure that an instruction follows the branch before compare[1] is read.
  ASSERT_NE(compare + 1, branchBody.end());
  EXPECT_EQ(compare[1]->code, MIR_JMP) << "to the false label";
  // The branch must test the operands themselves. MIR_LTS would first put 0 or 1 in a register,
  // and MIR_BF would then branch on it.
  EXPECT_EQ(Count(branchBody, MIR_LTS), 0) << "no value of the comparison";
  EXPECT_EQ(Count(branchBody, MIR_BF), 0);

  const std::vector<MIR_insn_t> stepBody = Body(step);
  ASSERT_EQ(Count(stepBody, MIR_ADDS), 1);
  for (MIR_insn_t insn : stepBody) {
    if (insn->code != MIR_ADDS) continue;
    EXPECT_EQ(insn->ops[0].mode, MIR_OP_REG);
    // The same register as target and first source means x = x + 1 in place, without a temporary.
    EXPECT_EQ(insn->ops[1].u.reg, insn->ops[0].u.reg) << "in the variable's register";
    EXPECT_EQ(insn->ops[2].mode, MIR_OP_INT);
    EXPECT_EQ(insn->ops[2].u.i, 1);
  }
  for (MIR_insn_t insn : stepBody) {
    EXPECT_FALSE(insn->code == MIR_MOV && (insn->ops[0].mode == MIR_OP_MEM || insn->ops[1].mode == MIR_OP_MEM))
        << "no load or store";
  }

  const std::vector<MIR_insn_t> negateBody = Body(negate);
  // The negation of true is worked out while generating, so what remains is a return of the
  // immediate 0.
  ASSERT_EQ(negateBody.size(), 1u) << "only the return";
  EXPECT_EQ(negateBody.front()->code, MIR_RET);
  EXPECT_EQ(negateBody.front()->ops[0].mode, MIR_OP_INT);
  EXPECT_EQ(negateBody.front()->ops[0].u.i, 0);

  const std::vector<MIR_insn_t> flipBody = Body(flip);
  ASSERT_EQ(Count(flipBody, MIR_XOR), 1);
  for (MIR_insn_t insn : flipBody) {
    if (insn->code == MIR_XOR) {
      // The flag arrives in register 1. Flipping it there would change the parameter for later
      // reads, so the result needs another register.
      EXPECT_NE(insn->ops[0].u.reg, 1u) << "the parameter's register stays as it is";
    }
  }
  // Starts at a value that neither call returns, so a call that stored nothing would be noticed.
  int32_t result = -1;
  auto code = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(branch->entryPoint);
  EXPECT_TRUE(RunGuarded([&] { result = code(1, 2); }));
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(RunGuarded([&] { result = code(2, 2); }));
  EXPECT_EQ(result, 0);
}

TEST_F(GeneratedShapes, NamesOfFunctionsEntriesStaticsAndModules) {
  // The number in the module's name goes up by one with each Compile in this test: M0, then M1,
  // then M2.
  EXPECT_STREQ(MirState().currentModule->name, "M0");
  ClassDef* cls = builder.NewClass("C");
  FunctionDef* constructor = builder.AddConstructor(cls, {{"n", Int()}});
  builder.AddStatic(cls, "count", Int(), I(3));
  FunctionDef* method = builder.AddMethod(cls, "Method", {{"x", Int()}}, Int());
  // In an instance method argument 0 is the receiver, so x is argument 1. In a static method the
  // parameters start at 0.
  method->body = Seq(Return(Arg(method, 1)));
  ClassDef* value = builder.NewStruct("V");
  builder.AddField(value, "x", Int());
  FunctionDef* valueConstructor = builder.AddConstructor(value, {{"x", Int()}});
  ASSERT_TRUE(Compile({cls, value}));
  EXPECT_STREQ(MirState().currentModule->name, "M1");

  // Valid for function items only, since it reads the func member of the item's union. The static
  // block below is a bss item and is read through u.bss.
  auto nameOf = [](void* item) { return std::string(static_cast<MIR_item_t>(item)->u.func->name); };
  // The list in parentheses holds the receiver's type, the parameter types and last the result. A
  // class constructor returns the object, hence the final C, while the struct constructor below
  // ends in void. The allocating entry adds "ccp" to the same name.
  EXPECT_EQ(nameOf(constructor->mirItem), "C::.ctor(C,int,C)");
  EXPECT_EQ(nameOf(constructor->allocatingItem), "C::.ctor(C,int,C)ccp");
  EXPECT_EQ(nameOf(method->mirItem), "C::Method(C,int,int)");
  EXPECT_EQ(nameOf(cls->destructor->mirItem), "C::.dtor(C,int,void)");
  EXPECT_EQ(nameOf(cls->staticConstructor->mirItem), "C::.sctor(void)");
  EXPECT_EQ(nameOf(valueConstructor->mirItem), "V::.ctor(V,int,void)");
  EXPECT_EQ(valueConstructor->allocatingItem, nullptr) << "a struct constructor has one function";
  MIR_item_t block = StaticBlockItem(cls);
  ASSERT_NE(block, nullptr);
  EXPECT_STREQ(block->u.bss->name, "C::__s");

  // The calling convention: the receiver first, the parameter after it.
  MIR_func_t func = static_cast<MIR_item_t>(method->mirItem)->u.func;
  ASSERT_EQ(func->nargs, 2u);
  EXPECT_STREQ(VARR_GET(MIR_var_t, func->vars, 0).name, "thisArg");
  EXPECT_EQ(VARR_GET(MIR_var_t, func->vars, 0).type, MIR_T_P);
  EXPECT_STREQ(VARR_GET(MIR_var_t, func->vars, 1).name, "x");
  EXPECT_EQ(VARR_GET(MIR_var_t, func->vars, 1).type, MIR_T_I32);
  ASSERT_EQ(func->nres, 1u);
  EXPECT_EQ(func->res_types[0], MIR_T_I32);

  // A later batch reaches the statics through an import of the block.
  ClassDef* later = builder.NewClass("Later");
  FunctionDef* read = builder.AddMethod(later, "Read", {}, Int(), TMethod::Static);
  read->body = Seq(Return(StaticOf(cls->variables.front().get())));
  // Stores the initial 3 in count. Read belongs to another class and just loads the value, so this
  // has to happen before it runs.
  ASSERT_TRUE(Run(cls->staticConstructor.get()));
  ASSERT_TRUE(Compile({later}));
  EXPECT_STREQ(MirState().currentModule->name, "M2");
  int32_t count = 0;
  ASSERT_TRUE(Run(read, &count));
  EXPECT_EQ(count, 3);
  bool imported = false;
  for (MIR_insn_t insn : Body(read)) {
    for (unsigned i = 0; i < insn->nops; ++i) {
      // The reference may sit in any operand. It must be an import item and not the bss item
      // itself, because the block was defined in the module of the earlier batch.
      if (insn->ops[i].mode == MIR_OP_REF && insn->ops[i].u.ref->item_type == MIR_import_item &&
          std::string(insn->ops[i].u.ref->u.import_id) == "C::__s") {
        imported = true;
      }
    }
  }
  EXPECT_TRUE(imported);
}

TEST_F(GeneratedShapes, AStructResultComesBackThroughTheCallersFrame) {
  ClassDef* pair = builder.NewStruct("Pair");
  VariableDef* left = builder.AddField(pair, "left", Int());
  VariableDef* right = builder.AddField(pair, "right", Int());
  builder.AddConstructor(pair, {{"l", Int()}, {"r", Int()}});
  ClassDef* cls = builder.NewClass("Maker");
  FunctionDef* make = builder.AddMethod(cls, "Make", {{"n", Int()}}, Of(pair));
  TNodes arguments;
  // Tree arguments do not count the hidden result pointer: n is argument 1 here, though it is the
  // third parameter of the MIR function.
  arguments.push_back(Arg(make, 1));
  arguments.push_back(Op("Mul", Arg(make, 1), I(2)));
  make->body = Seq(Return(New(pair, std::move(arguments))));
  FunctionDef* run = builder.AddMethod(cls, "Run", {}, Int(), TMethod::Static);
  auto maker = Var("maker", Of(cls), New(cls));
  VarDefNode* pm = maker.get();
  TNodes makeArguments;
  makeArguments.push_back(I(21));
  auto made = Var("made", Of(pair), CallMethod(Use(pm), make, std::move(makeArguments)));
  VarDefNode* pd = made.get();
  run->body = Seq(N(std::move(maker)), N(std::move(made)),
                  Return(Op("Add", FieldOf(Use(pd), left), FieldOf(Use(pd), right))));
  builder.Seal(pair);
  auto& ctor = pair->constructors->functions.front();
  // Argument 0 is the struct being built, and 1 and 2 are l and r. With n = 21 the fields become
  // 21 and 42, which add up to 63.
  ctor->body = Seq(Assign(FieldRef(Arg(ctor, 0), left), Arg(ctor, 1)), Assign(FieldRef(Arg(ctor, 0), right), Arg(ctor, 2)));
  ASSERT_TRUE(Compile({pair, cls}));
  MIR_func_t func = static_cast<MIR_item_t>(make->mirItem)->u.func;
  ASSERT_EQ(func->nargs, 3u);
  EXPECT_STREQ(VARR_GET(MIR_var_t, func->vars, 0).name, "thisArg");
  EXPECT_STREQ(VARR_GET(MIR_var_t, func->vars, 1).name, "stackret");
  EXPECT_STREQ(VARR_GET(MIR_var_t, func->vars, 2).name, "n");
  // The struct is written through stackret, so the MIR function itself returns nothing.
  EXPECT_EQ(func->nres, 0u);
  int32_t sum = 0;
  ASSERT_TRUE(Run(run, &sum));
  EXPECT_EQ(sum, 63);
  EXPECT_EQ(allocator.Live(), 0);
}

}  // namespace
