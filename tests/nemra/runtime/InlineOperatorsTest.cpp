// The operator records of int, long, float, double and bool compile to
// their one MIR instruction (the special forms to theirs), never to a call:
// each record is entered in the engine-API fixture as the registration
// enters it, used in a small function, and the function's MIR is read.
// Then natives of every signature shape the records use are called from
// compiled code.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "nemra/ast/Definitions.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/codegen/CodeGenerator.h"
#include "nemra/codegen/MirModule.h"
#include "nemra/mir/mir.h"
#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/support/TestEngineApi.h"
#include "nemra/support/codegen/InlineOperators.h"
#include "nemra/support/codegen/RuntimeStandIns.h"
#include "nemra/support/codegen/TreeBuilder.h"
#include "support/LogCapture.h"

using namespace trees;

namespace {

// Compiles small functions around the inline operator records of the five primitive kinds and
// searches the resulting MIR for the expected instruction. EnterRecords swaps the API's entries
// for a class's records, and Compile then wraps one record in a class with a single method and
// returns that method's instructions. Records of a kind must be entered before code using them is
// compiled, or the API's previous entries would be resolved. The later tests run the compiled
// entry points: edge values of the operators, then natives taken by address from the record
// tables. Type codes without a case fail the test but still yield a type, so the caller can go on.
TypeDesc TypeOfCode(int32_t code) {
  switch (code) {
    case kTypeInt:
      return Int();
    case kTypeRefInt:
      return RefTo(Int());
    case kTypeLong:
      return Long();
    case kTypeFloat:
      return Float();
    case kTypeRefFloat:
      return RefTo(Float());
    case kTypeDouble:
      return Double();
    case kTypeBool:
      return Bool();
    case kTypeByte:
      return Byte();
    case kTypeVoid:
      return Void();
    default:
      ADD_FAILURE() << "type code " << code;
      return Void();
  }
}

// The last return serves "bool" without checking it, so callers pass only the names of the five
// primitive classes.
TTypeKind KindOfClass(const char* name) {
  const std::string text(name);
  if (text == "int") return kNemraKindInt;
  if (text == "long") return kNemraKindLong;
  if (text == "float") return kNemraKindFloat;
  if (text == "double") return kNemraKindDouble;
  return kNemraKindBool;
}

class InlineOperators : public testing::Test {
 protected:
  InlineOperators() : builder(api) {
    // The destructor releases the state as well, so MIR state neither comes in from an earlier
    // test nor goes out to a later one.
    ReleaseMirState();
    AddInlineOperators(api);
    RegisterRuntimeStandIns();
    RegisterFailureImports();  // the real failure routines, under RunScriptGuarded
    InstallCodeGenerator();
  }
  ~InlineOperators() override { ReleaseMirState(); }

  // The class's inline records in place of the fixture's entries of their
  // names, operators as methods, Init and Init2 as constructors.
  void EnterRecords(const NativeClassDesc& desc) {
    ClassDef* cls = PrimitiveKindClass(KindOfClass(desc.name));
    ASSERT_NE(cls, nullptr);
    // Two passes over the table, which ends at a null name. The old entries of every inline name
    // go before any record is added; in a single pass, a second record of the same name would
    // erase the first one just entered.
    for (const NativeBinding* m = desc.methods; m->name; ++m) {
      if (!m->function.IsInline()) continue;
      const int16_t id = Name(m->name);
      // The name stays in the member table and only its node becomes null.
      if (INode** entry = cls->members.Find(id)) *entry = nullptr;
      if (cls->constructors) {
        // The constructor node holds plain pointers, and the predicate reads nameId through them.
        // They must go before the erase on cls->functions, which destroys the functions they point
        // to.
        std::erase_if(cls->constructors->functions, [id](FunctionDef* f) { return f && f->nameId == id; });
      }
      std::erase_if(cls->functions, [id](const std::unique_ptr<FunctionDef>& f) { return f && f->nameId == id; });
    }
    for (const NativeBinding* m = desc.methods; m->name; ++m) {
      if (!m->function.IsInline()) continue;
      auto function = FunctionDef::FunctionDefEngine(Name(m->name), m->function.Value(),
                                                     TypeOfCode(static_cast<int32_t>(m->resultType)));
      // Walks from the last parameter to the first and inserts at the front, so the order comes
      // out right: for (a, b) first b goes in, then a before it. The test happens before the
      // decrement, so the unsigned index ends cleanly at 0 and a record without parameters skips
      // the loop.
      for (size_t i = CountParams(m->params); i-- > 0;) {
        function->signature.args.insert(function->signature.args.begin(), TypeOfCode(m->params[i].type));
      }
      function->isStatic = 1;
      if (std::string_view(m->name).starts_with("Init")) {
        // Taken before function is moved from. The pointer stays valid, because the move hands
        // over ownership and leaves the FunctionDef where it is.
        FunctionDef* raw = function.get();
        raw->ownerClass = cls;
        if (!cls->constructors) cls->constructors = std::make_unique<OverloadNode>();
        cls->constructors->functions.push_back(raw);
        // cls->functions owns the constructor, so the overload node may only refer to it; with two
        // owners it would be deleted twice.
        cls->constructors->ownsFunctions = 0;
        cls->functions.push_back(std::move(function));
      } else {
        api.AddFunction(cls, std::move(function));
      }
    }
  }

  // A static function using the record once; its MIR instructions.
  std::vector<MIR_insn_t> Compile(const NativeBinding& m, const NativeClassDesc& desc) {
    // One test compiles many records with the same builder, so the counter keeps the class names
    // apart: Uses1, Uses2 and so on.
    ClassDef* cls = builder.NewClass(("Uses" + std::to_string(++m_count)).c_str());
    std::vector<TParam> params;
    const size_t count = CountParams(m.params);
    for (size_t i = 0; i < count; ++i) {
      TypeDesc type = TypeOfCode(m.params[i].type);
      // The compiled function takes plain values even where the record wants a reference; the
      // reference is made from a local variable further down.
      type.isRef = 0;
      params.push_back({i == 0 ? "a" : "b", type});
    }
    const TypeDesc result = TypeOfCode(static_cast<int32_t>(m.resultType));
    FunctionDef* run = builder.AddMethod(cls, "Run", params, result, TMethod::Static);
    const std::string_view name(m.name);
    // Constructor records are reached through a conversion to the class's own kind, and the
    // record's name is handed along to tell Init from Init2.
    if (name.starts_with("Init")) {
      run->body = Seq(Return(Convert(KindOfClass(desc.name), Arg(run, 0), m.name)));
    } else if (result.kind == kNemraKindVoid) {
      // A record without a result can only act through its reference parameter, so it needs a
      // variable to refer to. The argument is stored in x, and UseRef passes x on.
      auto local = Var("x", params[0].type, Arg(run, 0));
      // Fetched while local still owns the node; the bodies below move local away and refer to x
      // in the same expression.
      VarDefNode* x = local.get();
      if (count == 1) {
        run->body = Seq(N(std::move(local)), Op(m.name, UseRef(x)));
      } else {
        run->body = Seq(N(std::move(local)), Op(m.name, UseRef(x), Arg(run, 1)));
      }
    } else if (count == 1) {
      run->body = Seq(Return(Op(m.name, Arg(run, 0))));
    } else {
      run->body = Seq(Return(Op(m.name, Arg(run, 0), Arg(run, 1))));
    }
    builder.Seal(cls);
    // A fatal assertion can't be used in a function that returns a value, so a failure is only
    // noted here and the code goes on.
    EXPECT_TRUE(CompileToNative(std::vector<ClassDef*>{cls}));
    std::vector<MIR_insn_t> insns;
    auto* item = static_cast<MIR_item_t>(run->mirItem);
    // Without a MIR item the list stays empty, which the caller's assertion on insns.empty() turns
    // into a stop.
    if (!item) return insns;
    // The vector holds pointers to instructions that belong to the MIR function, so it must not be
    // used after ReleaseMirState.
    for (MIR_insn_t insn = item->u.func->insns.head; insn; insn = insn->insn_link.next) insns.push_back(insn);
    return insns;
  }

  // Declared before builder, which is constructed from it; members are constructed in this order
  // and destroyed in reverse.
  TTestEngineApi api;
  TTreeBuilder builder;
  int m_count = 0;
};

// Tests presence only, not how often or where the instruction stands.
bool Has(const std::vector<MIR_insn_t>& insns, MIR_insn_code_t code) {
  return std::any_of(insns.begin(), insns.end(), [code](MIR_insn_t insn) { return insn->code == code; });
}

TEST_F(InlineOperators, EveryOperatorRecordIsItsInstruction) {
  int checked = 0;
  for (const char* kind : {"int", "long", "float", "double", "bool"}) {
    const NativeClassDesc& desc = *FindRuntimeClass(kind);
    EnterRecords(desc);
    int position = 0;
    // position advances on records that are not inline too, since continue still runs the loop's
    // step. The number in the trace is therefore the record's index in the class's table.
    for (const NativeBinding* m = desc.methods; m->name; ++m, ++position) {
      if (!m->function.IsInline()) continue;
      SCOPED_TRACE(std::string(kind) + "." + m->name + " #" + std::to_string(position));
      const int32_t code = m->function.opCode;
      const std::vector<MIR_insn_t> insns = Compile(*m, desc);
      ASSERT_FALSE(insns.empty());
      ++checked;
      // The two remainders are the exception to the rule that no call may appear. They leave the
      // loop turn here, before that rule and the switch apply.
      if (code == kOpFloatRemainder || code == kOpDoubleRemainder) {
        EXPECT_TRUE(Has(insns, MIR_CALL));  // the C library's fmodf, fmod
        continue;
      }
      EXPECT_FALSE(Has(insns, MIR_CALL));
      switch (code) {
        case kOpIntFromLong:
          EXPECT_TRUE(Has(insns, MIR_MOV));
          break;
        // The complement is an exclusive or with -1, which flips every bit: 5 becomes -6. In MIR
        // the names ending in S are the 32-bit forms, which int uses; the long cases look for the
        // 64-bit ones.
        case kOpIntComplement:
          EXPECT_TRUE(Has(insns, MIR_XORS));
          break;
        case kOpIntIncrement:
          EXPECT_TRUE(Has(insns, MIR_ADDS));
          break;
        case kOpIntDecrement:
          EXPECT_TRUE(Has(insns, MIR_SUBS));
          break;
        case kOpLongIncrement:
          EXPECT_TRUE(Has(insns, MIR_ADD));
          break;
        case kOpLongDecrement:
          EXPECT_TRUE(Has(insns, MIR_SUB));
          break;
        case kOpLogicalNot:
          // An exclusive or with 1 turns 0 into 1 and 1 into 0, and a branch on true or on false
          // gives the same result, so each of the three is accepted.
          EXPECT_TRUE(Has(insns, MIR_XOR) || Has(insns, MIR_BT) || Has(insns, MIR_BF));
          break;
        case kOpLogicalAnd:
        case kOpLogicalOr:
        case kOpLongFromInt:
          break;  // branches; the value unchanged
        default:
          // Codes below 1000 are MIR instruction codes themselves, so the cast is enough. A
          // special form from 1000 up needs its own case above, and stops the test here until it
          // has one.
          ASSERT_LT(code, 1000);
          EXPECT_TRUE(Has(insns, static_cast<MIR_insn_code_t>(code))) << "MIR code " << code;
      }
    }
  }
  // One term for each kind, in the order of the outer loop, 113 in all. The sum keeps the test
  // from passing when records are skipped, and a term must change when inline records are added to
  // or removed from its table.
  EXPECT_EQ(checked, 33 + 33 + 21 + 20 + 6);
}

TEST_F(InlineOperators, LongComplementAndNumberEdgesRunAsInstructions) {
  for (const char* kind : {"int", "long"}) EnterRecords(*FindRuntimeClass(kind));
  ClassDef* cls = builder.NewClass("LongBits");
  FunctionDef* bnot = builder.AddMethod(cls, "Bnot", {{"a", Long()}}, Long(), TMethod::Static);
  bnot->body = Seq(Return(Op("Bnot", Arg(bnot, 0))));
  FunctionDef* divide = builder.AddMethod(cls, "Divide", {{"a", Int()}, {"b", Int()}}, Int(), TMethod::Static);
  divide->body = Seq(Return(Op("Div", Arg(divide, 0), Arg(divide, 1))));
  FunctionDef* truncate = builder.AddMethod(cls, "Truncate", {{"a", Long()}}, Int(), TMethod::Static);
  truncate->body = Seq(Return(Convert(kNemraKindInt, Arg(truncate, 0))));
  builder.Seal(cls);
  ASSERT_TRUE(CompileToNative(std::vector<ClassDef*>{cls}));
  // All 64 bits must flip; a complement done in 32 bits would get the upper half wrong.
  EXPECT_EQ(reinterpret_cast<int64_t (*)(int64_t)>(bnot->entryPoint)(0x0F0F0F0F0F0F0F0FLL),
            static_cast<int64_t>(0xF0F0F0F0F0F0F0F0ULL));
  // The argument is 2^32 + 1. Keeping the low 32 bits leaves 1.
  EXPECT_EQ(reinterpret_cast<int32_t (*)(int64_t)>(truncate->entryPoint)(0x100000001LL), 1);
  const auto div = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(divide->entryPoint);
  // The true quotient is 2^31, one more than an int can hold. C++ leaves this division undefined
  // and the x86 instruction traps on it, while compiled script code has to wrap around to
  // INT32_MIN.
  EXPECT_EQ(div(INT32_MIN, -1), INT32_MIN);
  // Division by zero: the MIR layer's handler fails the script.
  TLogCapture log(LOG_ERROR);
  // The guard turns the script's failure into false; the calls above run without it because they
  // are expected to succeed.
  EXPECT_FALSE(RunScriptGuarded([&] { div(1, 0); }));
  EXPECT_NE(log.Text().find("fail: division by zero"), std::string::npos) << log.Text();
}

// [SECTION] Natives of every shape, called from compiled code
uint64_t AddressOf(const char* cls, const char* member, int overload = 0) {
  const NativeBinding* methods = FindRuntimeClass(cls)->methods;
  for (; methods->name; ++methods) {
    // The counter only drops when the name matches, since && stops at the first false operand.
    // With overload 1, the first match compares 1 and leaves 0, and the second match is taken.
    if (std::strcmp(methods->name, member) == 0 && overload-- == 0) return methods->function.Value();
  }
  ADD_FAILURE() << cls << "." << member;
  return 0;
}
void* Address(const char* cls, const char* member, int overload = 0) {
  return reinterpret_cast<void*>(AddressOf(cls, member, overload));
}
TNodes List2(TNode a, TNode b) {
  TNodes list;
  list.push_back(std::move(a));
  list.push_back(std::move(b));
  return list;
}

TEST_F(InlineOperators, NativesOfEveryShapeAreCalledFromCompiledCode) {
  ClassDef* vec2 = builder.NewStruct("vec2");
  builder.AddField(vec2, "x", Float());
  builder.AddField(vec2, "y", Float());
  builder.Seal(vec2);
  const TypeDesc v = Of(vec2);
  // Scalars to a struct result (the storage first), structs by address to
  // a struct and to a float, floats to a float, strings to a string (the
  // storage first) and to an int, chars to a bool, a range and an int to a
  // bool.
  FunctionDef* make = builder.Native("MakeVec2", Address("vec2", "Init", 1), v, {Float(), Float()});
  // The last argument of Address picks among records of one name. The types given here must agree
  // with that very record, because the address carries no signature.
  FunctionDef* add = builder.Native("AddVec2", Address("vec2", "Add", 0), v, {v, v});
  FunctionDef* dot = builder.Native("DotVec2", Address("vec2", "Dot"), Float(), {v, v});
  FunctionDef* max = builder.Native("MaxFloat", Address("Math", "Max", 2), Float(), {Float(), Float()});
  FunctionDef* concat = builder.Native("Concat", Address("string", "Add", 0), Str(), {Str(), Str()});
  FunctionDef* indexOf = builder.Native("IndexOf", Address("string", "IndexOf", 0), Int(), {Str(), Str()});
  FunctionDef* charEq = builder.Native("CharEq", Address("char", "Eq"), Bool(), {Char(), Char()});
  FunctionDef* contains = builder.Native("Contains", Address("range", "Contains"), Bool(), {RangeType(), Int()});

  ClassDef* cls = builder.NewClass("Shapes");
  FunctionDef* geometry = builder.AddMethod(cls, "Geometry", {}, Float(), TMethod::Static);
  // Both struct results of MakeVec2 go straight on as arguments of AddVec2: (3, 4) + (1, 2) = (4,
  // 6).
  auto sum = Var("sum", v, CallNative(add, List2(CallNative(make, List2(F(3), F(4))), CallNative(make, List2(F(1), F(2))))));
  VarDefNode* ps = sum.get();
  // The dot product is 16 + 36 = 52, and the maximum of 52 and 1 leaves it unchanged.
  geometry->body = Seq(N(std::move(sum)), Return(CallNative(max, List2(CallNative(dot, List2(Use(ps), Use(ps))), F(1)))));
  FunctionDef* text = builder.AddMethod(cls, "Text", {}, Int(), TMethod::Static);
  // The joined string is "abcd", where "cd" starts at index 2.
  text->body = Seq(Return(CallNative(indexOf, List2(CallNative(concat, List2(S("ab"), S("cd"))), S("cd")))));
  FunctionDef* flags = builder.AddMethod(cls, "Flags", {{"c", Char()}, {"n", Int()}}, Int(), TMethod::Static);
  // c is compared with itself, so the outer condition holds and n alone decides. The range 1 to 3
  // includes its end: 3 gives 2, while 4 falls through to 0.
  flags->body = Seq(If(CallNative(charEq, List2(Arg(flags, 0), Arg(flags, 0))),
                       Seq(If(CallNative(contains, List2(RangeOf(I(1), I(3)), Arg(flags, 1))), Seq(Return(I(2))))),
                       nullptr),
                    Return(I(0)));
  builder.Seal(cls);
  ASSERT_TRUE(CompileToNative(std::vector<ClassDef*>{cls}));
  float dotted = 0;
  EXPECT_TRUE(RunScriptGuarded([&] { dotted = reinterpret_cast<float (*)()>(geometry->entryPoint)(); }));
  EXPECT_EQ(dotted, 52.0f);  // (4, 6) · (4, 6)
  // Starts at a value that differs from the expected index, so a call that never stored its result
  // can't pass.
  int32_t at = -1;
  EXPECT_TRUE(RunScriptGuarded([&] { at = reinterpret_cast<int32_t (*)()>(text->entryPoint)(); }));
  EXPECT_EQ(at, 2);
  const auto run = reinterpret_cast<int32_t (*)(int32_t, int32_t)>(flags->entryPoint);
  EXPECT_EQ(run('x', 3), 2);
  EXPECT_EQ(run('x', 4), 0);
}

}  // namespace
