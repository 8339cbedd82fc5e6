// The inline operator table of the number types (see the header).

#include "nemra/support/codegen/InlineOperators.h"

#include "nemra/ast/ObjectStores.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/support/codegen/RuntimeStandIns.h"
#include "nemra/mir/mir.h"

namespace {

// One row of an operator table. The code goes into the native slot, while arity and result choose
// the signature, so one code can serve two operators. For int, {"Add", MIR_ADDS, 2, kSame} becomes
// a function of two ints that returns an int, and {"AddAssign", MIR_ADDS, 2, kUpdate} becomes one
// that takes an int by reference and an int and returns nothing.
struct TOperator {
  const char* name;
  int64_t code;
  int arity;          // 1 or 2 operands
  int result;         // 0 the operand type, 1 bool, 2 void (updates the first operand in place)
};

constexpr int kSame = 0;
constexpr int kBool = 1;
constexpr int kUpdate = 2;

// Turns one row into a function of the class. The native slot receives the operation code instead
// of an address, so the code must reach it unchanged.
void AddOperator(TTestEngineApi& api, ClassDef* cls, TTypeKind kind, const TOperator& op) {
  const TypeDesc operand(kind);
  // An updating operator has the empty type as its result, since the new value goes back through
  // the reference parameter.
  const TypeDesc result = op.result == kBool ? TypeDesc(kNemraKindBool) : op.result == kUpdate ? TypeDesc() : operand;
  std::unique_ptr<FunctionDef> function;
  if (op.result == kUpdate) {
    // The target first, by reference.
    if (op.arity == 1) {
      function = FunctionDef::FunctionDefEngine(Name(op.name), static_cast<uint64_t>(op.code), result,
                                                {TypeDesc(kind, true)});
    } else {
      function = FunctionDef::FunctionDefEngine(Name(op.name), static_cast<uint64_t>(op.code), result,
                                                {TypeDesc(kind, true), operand});
    }
  } else if (op.arity == 1) {
    function = FunctionDef::FunctionDefEngine(Name(op.name), static_cast<uint64_t>(op.code), result, {operand});
  } else {
    function = FunctionDef::FunctionDefEngine(Name(op.name), static_cast<uint64_t>(op.code), result, {operand, operand});
  }
  // All operands are listed as parameters, the left one included, so the operator is marked
  // static.
  function->isStatic = 1;
  api.AddFunction(cls, std::move(function));
}

// Enters a conversion as a one-parameter function that returns the target kind. It does not go
// through api.AddFunction, so the owner class and both lists are filled in here. The overloads of
// one target differ by the type of their parameter.
void AddConversion(ClassDef* cls, TTypeKind to, TTypeKind from, const char* name, int64_t code) {
  auto function = FunctionDef::FunctionDefEngine(Name(name), static_cast<uint64_t>(code), TypeDesc(to), {TypeDesc(from)});
  function->isStatic = 1;
  FunctionDef* raw = function.get();
  raw->ownerClass = cls;
  // Conversions are constructors of the target's class.
  if (!cls->constructors) cls->constructors = std::make_unique<OverloadNode>();
  // The overload node holds only a plain pointer. The class's function list owns the function, so
  // the raw pointer has to be taken before the move below.
  cls->constructors->functions.push_back(raw);
  cls->functions.push_back(std::move(function));
  // With ownership switched off the node does not delete functions that cls->functions deletes as
  // well.
  cls->constructors->ownsFunctions = 0;
}

// Removes the fixture's own entries of that name.
void ClearName(ClassDef* cls, const char* name) {
  const int16_t id = Name(name);
  // The member entry is emptied before the functions are erased, because erasing destroys them and
  // the entry would otherwise still lead to them. The key stays in the table with a null value.
  if (INode** entry = cls->members.Find(id)) *entry = nullptr;
  std::erase_if(cls->functions, [id](const std::unique_ptr<FunctionDef>& function) {
    return function && function->nameId == id;
  });
}

// The table's operators in place of the fixture's entries of their names.
template <size_t N>
void AddOperators(TTestEngineApi& api, TTypeKind kind, const TOperator (&table)[N]) {
  ClassDef* cls = PrimitiveKindClass(kind);
  // All names are cleared before the first operator is added. In a single loop, a second row of
  // the same name would erase the overload just added for the first.
  for (const TOperator& op : table) ClearName(cls, op.name);
  for (const TOperator& op : table) AddOperator(api, cls, kind, op);
}

// Gives the class's functions of that name and number of parameters a
// native body.
void BindNative(ClassDef* cls, int16_t nameId, size_t parameters, uint64_t address) {
  // A missing class is skipped quietly, as is a class with no matching function, so a binding that
  // finds nothing shows up only when the function is used.
  if (!cls) return;
  for (const auto& function : cls->functions) {
    // The signature's list holds one entry for the result besides the parameters. A ToString that
    // takes only the value has 1 parameter and 2 entries, so an overload with an additional format
    // parameter has 3 and keeps its body.
    if (function && function->nameId == nameId && function->signature.args.size() == parameters + 1) {
      function->nativeAddress = address;
    }
  }
}

// The string comparisons of the fixture, by text.
uint8_t StringEq(const void* a, const void* b) { return ScriptStringView(a) == ScriptStringView(b) ? 1 : 0; }
uint8_t StringNeq(const void* a, const void* b) { return ScriptStringView(a) != ScriptStringView(b) ? 1 : 0; }

}  // namespace

// Needs a fixture that has already registered its classes, since they are looked up by kind here.
// Call it once per fixture: the number and bool tables replace entries of their names, but the
// conversions are appended to the constructors, so a second call would enter them twice.
void AddInlineOperators(TTestEngineApi& api) {
  ClassDef* intClass = PrimitiveKindClass(kNemraKindInt);
  ClassDef* longClass = PrimitiveKindClass(kNemraKindLong);
  ClassDef* floatClass = PrimitiveKindClass(kNemraKindFloat);
  ClassDef* doubleClass = PrimitiveKindClass(kNemraKindDouble);
  // The int rows use MIR's 32-bit instructions, those ending in S. Ge and Le are the strict
  // comparisons and Geq and Leq the inclusive ones: for 3 and 3, Ge gives false and Geq gives
  // true.
  const TOperator ints[] = {
      {"Add", MIR_ADDS, 2, kSame},        {"Sub", MIR_SUBS, 2, kSame},       {"Mul", MIR_MULS, 2, kSame},
      {"Div", MIR_DIVS, 2, kSame},        {"Mod", MIR_MODS, 2, kSame},       {"Bor", MIR_ORS, 2, kSame},
      {"Band", MIR_ANDS, 2, kSame},       {"Shl", MIR_LSHS, 2, kSame},       {"Shr", MIR_RSHS, 2, kSame},
      {"Xor", MIR_XORS, 2, kSame},        {"Bnot", 1002, 1, kSame},          {"Neg", MIR_NEGS, 1, kSame},
      {"Ge", MIR_GTS, 2, kBool},          {"Le", MIR_LTS, 2, kBool},         {"Geq", MIR_GES, 2, kBool},
      {"Leq", MIR_LES, 2, kBool},         {"Eq", MIR_EQS, 2, kBool},         {"Neq", MIR_NES, 2, kBool},
      {"AddAssign", MIR_ADDS, 2, kUpdate}, {"SubAssign", MIR_SUBS, 2, kUpdate}, {"MulAssign", MIR_MULS, 2, kUpdate},
      {"DivAssign", MIR_DIVS, 2, kUpdate}, {"ModAssign", MIR_MODS, 2, kUpdate}, {"Inc", 1003, 1, kUpdate},
      {"Dec", 1004, 1, kUpdate},
  };
  AddOperators(api, kNemraKindInt, ints);
  // The long rows use the 64-bit instructions without the S. With the int forms, the upper half of
  // a value such as 4294967296 would be lost.
  const TOperator longs[] = {
      {"Add", MIR_ADD, 2, kSame},        {"Sub", MIR_SUB, 2, kSame},        {"Mul", MIR_MUL, 2, kSame},
      {"Div", MIR_DIV, 2, kSame},        {"Mod", MIR_MOD, 2, kSame},        {"Bor", MIR_OR, 2, kSame},
      {"Band", MIR_AND, 2, kSame},       {"Shl", MIR_LSH, 2, kSame},        {"Shr", MIR_RSH, 2, kSame},
      {"Xor", MIR_XOR, 2, kSame},        {"Neg", MIR_NEG, 1, kSame},        {"Ge", MIR_GT, 2, kBool},
      {"Le", MIR_LT, 2, kBool},          {"Geq", MIR_GE, 2, kBool},         {"Leq", MIR_LE, 2, kBool},
      {"Eq", MIR_EQ, 2, kBool},          {"Neq", MIR_NE, 2, kBool},         {"AddAssign", MIR_ADD, 2, kUpdate},
      {"SubAssign", MIR_SUB, 2, kUpdate}, {"Inc", 1008, 1, kUpdate},         {"Dec", 1009, 1, kUpdate},
  };
  AddOperators(api, kNemraKindLong, longs);
  // Mod and ModAssign share a special form here, as they do for double below, while the other rows
  // are plain MIR instructions of the matching precision.
  const TOperator floats[] = {
      {"Add", MIR_FADD, 2, kSame}, {"Sub", MIR_FSUB, 2, kSame}, {"Mul", MIR_FMUL, 2, kSame},
      {"Div", MIR_FDIV, 2, kSame}, {"Mod", 1010, 2, kSame},     {"Neg", MIR_FNEG, 1, kSame},
      {"Ge", MIR_FGT, 2, kBool},   {"Le", MIR_FLT, 2, kBool},   {"Geq", MIR_FGE, 2, kBool},
      {"Leq", MIR_FLE, 2, kBool},  {"Eq", MIR_FEQ, 2, kBool},   {"Neq", MIR_FNE, 2, kBool},
      {"AddAssign", MIR_FADD, 2, kUpdate}, {"SubAssign", MIR_FSUB, 2, kUpdate},
      {"MulAssign", MIR_FMUL, 2, kUpdate}, {"DivAssign", MIR_FDIV, 2, kUpdate}, {"ModAssign", 1010, 2, kUpdate},
  };
  AddOperators(api, kNemraKindFloat, floats);
  const TOperator doubles[] = {
      {"Add", MIR_DADD, 2, kSame}, {"Sub", MIR_DSUB, 2, kSame}, {"Mul", MIR_DMUL, 2, kSame},
      {"Div", MIR_DDIV, 2, kSame}, {"Mod", 1011, 2, kSame},     {"Neg", MIR_DNEG, 1, kSame},
      {"Ge", MIR_DGT, 2, kBool},   {"Le", MIR_DLT, 2, kBool},   {"Geq", MIR_DGE, 2, kBool},
      {"Leq", MIR_DLE, 2, kBool},  {"Eq", MIR_DEQ, 2, kBool},   {"Neq", MIR_DNE, 2, kBool},
      {"AddAssign", MIR_DADD, 2, kUpdate}, {"SubAssign", MIR_DSUB, 2, kUpdate},
      {"MulAssign", MIR_DMUL, 2, kUpdate}, {"DivAssign", MIR_DDIV, 2, kUpdate}, {"ModAssign", 1011, 2, kUpdate},
  };
  AddOperators(api, kNemraKindDouble, doubles);
  // The operand type is already bool, so kSame gives the comparisons a bool result too. Xor on the
  // values 0 and 1 yields 0 or 1 again, so the plain integer instruction is enough.
  const TOperator bools[] = {
      {"And", 1005, 2, kSame}, {"Or", 1006, 2, kSame}, {"Not", 1007, 1, kSame},
      {"Xor", MIR_XOR, 2, kSame}, {"Eq", MIR_EQ, 2, kSame}, {"Neq", MIR_NE, 2, kSame},
  };
  AddOperators(api, kNemraKindBool, bools);
  // Enum values compare as their 32-bit numbers.
  const TOperator enums[] = {{"Eq", MIR_EQS, 2, kBool}, {"Neq", MIR_NES, 2, kBool}};
  for (const TOperator& op : enums) AddOperator(api, PrimitiveKindClass(kNemraKindEnum), kNemraKindEnum, op);

  // The reference comparisons of objects, which accept null.
  BindNative(api.object, kNameEq, 2, reinterpret_cast<uint64_t>(&EqualityTest));
  const TypeDesc objectType = ClassType("object");
  // BindNative only changes functions a class already has, so Neq is entered as a new function
  // with its full signature, unlike Eq above.
  api.AddFunction(api.object, FunctionDef::FunctionDefEngine(Name("Neq"), reinterpret_cast<uint64_t>(&ReferenceInequality),
                                                             TypeDesc(kNemraKindBool), {objectType, objectType}));

  // The fixture's Assign of strings and arrays, string's Eq and Neq and
  // int's ToString with working bodies.
  BindNative(PrimitiveKindClass(kNemraKindString), kNameAssign, 2, reinterpret_cast<uint64_t>(&StringAssign));
  // These two compare the text, so two separate string objects with the same characters are equal,
  // unlike the reference comparison used for objects.
  BindNative(PrimitiveKindClass(kNemraKindString), kNameEq, 2, reinterpret_cast<uint64_t>(&StringEq));
  BindNative(PrimitiveKindClass(kNemraKindString), Name("Neq"), 2, reinterpret_cast<uint64_t>(&StringNeq));
  BindNative(BuiltinArrayClass(), kNameAssign, 2, reinterpret_cast<uint64_t>(&ObjectAssign));
  BindNative(intClass, kNameToString, 1, reinterpret_cast<uint64_t>(&StandInIntToString));

  // The class is the target's and the last kind is the source's. MIR_F2I drops the fraction, so
  // 2.9 becomes 2 and -2.9 becomes -2.
  AddConversion(intClass, kNemraKindInt, kNemraKindFloat, "Init", MIR_F2I);
  AddConversion(intClass, kNemraKindInt, kNemraKindDouble, "Init", MIR_D2I);
  AddConversion(intClass, kNemraKindInt, kNemraKindLong, "Init", 1001);
  AddConversion(longClass, kNemraKindLong, kNemraKindInt, "Init", 1012);
  AddConversion(longClass, kNemraKindLong, kNemraKindFloat, "Init", MIR_F2I);
  AddConversion(floatClass, kNemraKindFloat, kNemraKindInt, "Init", MIR_I2F);
  AddConversion(floatClass, kNemraKindFloat, kNemraKindDouble, "Init", MIR_D2F);
  // Init2 only gives the function another name; it lands in the same constructor list as the Init
  // overloads. MIR_I2F reads a 64-bit integer, so the same instruction serves int and long
  // sources.
  AddConversion(floatClass, kNemraKindFloat, kNemraKindLong, "Init2", MIR_I2F);
  AddConversion(doubleClass, kNemraKindDouble, kNemraKindInt, "Init", MIR_I2D);
  AddConversion(doubleClass, kNemraKindDouble, kNemraKindFloat, "Init", MIR_F2D);
  AddConversion(doubleClass, kNemraKindDouble, kNemraKindLong, "Init2", MIR_I2D);
}
