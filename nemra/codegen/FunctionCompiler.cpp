// One function definition becomes one MIR function (a class constructor
// two: its body and its allocating entry "...ccp"): ordinary functions and
// methods, constructors with their table and count set-up and field
// initialisation, destructors that release every field and call the base's,
// the static constructor and destructor that own the class's static block
// "<Class>::__s", struct copies, and function literals. Also the MIR names,
// the calling convention (BeginMirFunction) and callee operands.
//
//   receiver "thisArg" (methods) | "stackret" (block results) | parameters
//
// [SECTION] Names   [SECTION] Calling convention   [SECTION] Callees
// [SECTION] Constructors   [SECTION] Destructors and statics
// [SECTION] Struct copies   [SECTION] Functions and literals

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "base/Flags.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/codegen/CodegenNatives.h"
#include "nemra/codegen/EmitSupport.h"
#include "nemra/codegen/ScriptLayouts.h"

// [SECTION] Names
namespace {

// Turns an address into lower-case hex digits without a prefix, so 0x1f40 gives "1f40". A 64-bit
// address needs at most 16 digits and the terminator, which fits the 24 bytes. Names built from it
// differ between runs, because they follow where the node was allocated.
std::string HexName(const void* address) {
  char text[24];
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
  return text;
}

// Constructors, destructors and their static forms get fixed dotted names in place of their own
// name id. Other kinds, struct copies among them, fall to the default and use the interned name.
const char* NamePart(const FunctionDef& function) {
  switch (function.functionKind) {
    case kFunctionConstructor: return ".ctor";
    case kFunctionDestructor: return ".dtor";
    case kFunctionStaticConstructor: return ".sctor";
    case kFunctionStaticDestructor: return ".sdtor";
    default: return GetInternedName(function.nameId);
  }
}

}  // namespace

// A null class gives an empty string, so callers can join the result without a test of their own.
std::string ClassNameText(const ClassDef* cls) { return cls ? GetInternedName(cls->nameId) : ""; }

// Joins owner, name part and parameter text, so overloads in one class differ by their parameters:
// a constructor of Foo starts "Foo::.ctor". A function without a class uses its node's address as
// owner, which keeps two free functions of the same name apart. Forward references in
// FunctionOperand are made by this same name, so definition and use must both go through here.
std::string MirFunctionName(const FunctionDef& function) {
  const std::string owner = function.ownerClass ? ClassNameText(function.ownerClass) : HexName(&function);
  return owner + "::" + NamePart(function) + function.ParameterText();
}

// A field with an accessor function takes that function's MIR name, so a call by field and a call
// by function meet at one symbol. Without one the name is made up: field Size of class Foo gives
// "Foo::F_Size" for reading and "Foo::FSet_Size" for writing.
std::string FieldAccessorName(const FieldDef& field, bool setter, const CodeGenContext& context) {
  const FunctionDef* accessor = setter ? field.setter.get() : field.getter.get();
  if (accessor) return MirFunctionName(*accessor);
  (void)context;
  const std::string owner = field.ownerClass ? ClassNameText(field.ownerClass) : HexName(&field);
  return owner + (setter ? "::FSet_" : "::F_") + GetInternedName(field.nameId);
}

// The node's address makes the name unique among live literals; the type text after the comma adds
// the signature.
std::string LambdaMirName(const FunctionNode& literal) {
  return "fn:" + HexName(&literal) + "," + literal.type.ToString();
}

// A null class gives just "::__s". CompileStaticConstructor creates the block under this name.
std::string StaticBlockName(const ClassDef* cls) {
  return (cls ? ClassNameText(cls) : std::string()) + "::__s";
}

// Gives the entry that CompileStaticConstructor fills when it creates the block.
MIR_item_t StaticBlockOf(const ClassDef* cls) { return StaticBlockItem(cls); }

// [SECTION] Calling convention
namespace {

// What OpenFunction needs to declare a function. A result of MIR_T_UNDEF means no MIR result:
// either the function is void, or structReturn is set and the value is written through the
// "stackret" pointer.
struct TFunctionShape {
  MIR_type_t result = MIR_T_UNDEF;
  bool structReturn = false;
  std::vector<TMirArgument> arguments;
};

// What the signature's first argument is: the receiver, passed first; or
// left out of the arguments (a wrapper's object, which it makes itself).
enum class TFirstArgument : uint8_t { None = 0, Receiver = 1, Skipped = 2 };
CORV_FLAGS(TFirstArgument)

// The shape of a function of that signature: receiver, struct-return
// pointer, then the parameters named by the nodes at their positions.
TFunctionShape ShapeOf(const TypeDesc& signature, const std::vector<std::unique_ptr<bpParam>>& params,
                       TFirstArgument first, const TypeDesc* resultOverride) {
  // The signature's args hold the parameters first and the result type last. With args {Foo, int,
  // string, float} and a receiver, the arguments become thisArg, then the ones at positions 1 and
  // 2, and the result is float. With Skipped, thisArg is left out and the other two stay.
  const bool hasReceiver = HasFlag(first, TFirstArgument::Receiver);
  const bool skipFirst = HasFlag(first, TFirstArgument::Skipped);
  TFunctionShape shape;
  const TypeDesc& result = resultOverride ? *resultOverride
                           : signature.args.empty() ? SharedTypes().voidType
                                                    : signature.args.back();
  if (result.EffectiveKind() != kNemraKindVoid) {
    // A block value does not fit a MIR result, so the caller passes the memory for it. A reference
    // to a block is a plain pointer and takes the ordinary path below.
    if (result.IsBlockValue() && !result.isRef) {
      shape.structReturn = true;
    } else {
      shape.result = MirTypeOf(result.EffectiveKind(), result.isRef != 0);
    }
  }
  // The last entry of args is the result, hence one less. An empty list must be tested first, as
  // the unsigned subtraction would wrap around.
  const size_t parameterCount = signature.args.empty() ? 0 : signature.args.size() - 1;
  if (hasReceiver && parameterCount >= 1) {
    shape.arguments.push_back(
        {MirTypeOf(signature.args[0].EffectiveKind(), signature.args[0].isRef != 0), "thisArg", TArgumentRole::Receiver});
  }
  // The order is part of the calling convention: receiver, then the result pointer, then the
  // parameters. Receiver() relies on thisArg being the first register.
  if (shape.structReturn) shape.arguments.push_back({MIR_T_P, "stackret", TArgumentRole::StructReturn});
  // The index runs over signature positions, and params is read at the same index, so its entry 0
  // stands for the receiver when there is one.
  for (size_t i = (hasReceiver || skipFirst) ? 1 : 0; i < parameterCount; ++i) {
    std::string name;
    if (i < params.size() && params[i]) name = GetInternedName(params[i]->nameId);
    // A parameter with no node or an empty name still needs a MIR name; position 2 becomes "arg2".
    if (name.empty()) name = "arg" + std::to_string(i);
    const TypeDesc& type = signature.args[i];
    shape.arguments.push_back({MirTypeOf(type.EffectiveKind(), type.isRef != 0), name, TArgumentRole::Parameter});
  }
  return shape;
}

}  // namespace

// Opens the MIR function and records its item on the definition, in mirItem for the body or
// allocatingItem for the wrapper. The caller emits the code and must call MIR_finish_func before
// another function is opened, since MIR builds one function at a time.
void BeginMirFunction(TMirModuleContext& batch, FunctionDef& function, const TypeDesc& signature,
                      CodeGenContext& context, bool wrapper) {
  const bool classConstructor = function.functionKind == kFunctionConstructor && function.ownerClass &&
                                !function.ownerClass->isStruct;
  // A class constructor's body gives back the object it initialised.
  const TypeDesc* resultOverride = nullptr;
  TypeDesc objectType;
  // The object type is copied from the receiver's type with the reference mark cleared, so the
  // result is the object pointer itself. It replaces the signature's own result type, and applies
  // to the body and the wrapper alike.
  if (classConstructor && !signature.args.empty()) {
    objectType = signature.args.front();
    objectType.isRef = 0;
    resultOverride = &objectType;
  }
  const size_t parameterCount = signature.args.empty() ? 0 : signature.args.size() - 1;
  // A wrapper has no receiver to take, as it allocates the object. Its first signature argument is
  // marked Skipped below, so its parameter registers hold just the constructor's real parameters.
  const bool hasReceiver = !function.isStatic && parameterCount >= 1 && !wrapper;
  const TFunctionShape shape =
      ShapeOf(signature, function.params,
              FlagIf(hasReceiver, TFirstArgument::Receiver) |
                  FlagIf(wrapper && parameterCount >= 1 && !function.isStatic, TFirstArgument::Skipped),
              resultOverride);
  // The compile functions read this later to decide whether they must append a return without
  // value.
  context.resultType = resultOverride ? *resultOverride
                       : signature.args.empty() ? TypeDesc()
                                                : signature.args.back();
  // The suffix keeps the allocating entry apart from the constructor body, which has the same
  // owner, name and parameters.
  const std::string name = MirFunctionName(function) + (wrapper ? "ccp" : "");
  MIR_item_t item = context.OpenFunction(batch, name.c_str(), shape.result, shape.arguments);
  if (signature.EffectiveKind() == kNemraKindMemFuncPtr) context.hasThis = 1;
  batch.emittedFunctions.push_back(&function);
  if (wrapper) {
    function.allocatingItem = item;
  } else {
    // CompileFunction refuses a function whose mirItem is set, so recording it here also stops a
    // second compilation. It is set before the body is emitted, so a recursive call refers
    // straight to this item.
    function.mirItem = item;
  }
}

void BeginLambdaFunction(TMirModuleContext& batch, FunctionNode& literal, ClassDef* owner,
                         const TypeDesc& signature, CodeGenContext& context) {
  // Only a literal of the Func kind takes its first signature argument as a receiver; for the
  // other kinds it is an ordinary parameter.
  const bool hasReceiver = signature.EffectiveKind() == kNemraKindFunc;
  const TFunctionShape shape =
      ShapeOf(signature, literal.params, FlagIf(hasReceiver, TFirstArgument::Receiver), nullptr);
  context.resultType = signature.args.empty() ? TypeDesc() : signature.args.back();
  const std::string name = LambdaMirName(literal);
  literal.mirItem = context.OpenFunction(batch, name.c_str(), shape.result, shape.arguments);
  // The two lists run in parallel: the owner at index i belongs to the literal at index i. Push to
  // both or to neither.
  batch.emittedLambdas.push_back(&literal);
  batch.emittedLambdaOwners.push_back(owner);
}

// [SECTION] Callees
namespace {

// Two loads: the table pointer from the object's header, then the entry at 8 bytes per slot, so
// slot 3 is read at offset 24. The same temporary holds first the table and then the function
// address.
MIR_op_t ThroughTable(CodeGenContext& context, int32_t objectRegister, int32_t slot) {
  const MIR_op_t vptr = context.NewTemp("vptr");
  context.Emit(MIR_MOV, vptr, context.Mem(MIR_T_I64, kHeaderTableOffset, context.RegOp(objectRegister)));
  context.Emit(MIR_MOV, vptr, context.Mem(MIR_T_I64, 8 * static_cast<int64_t>(slot), vptr));
  return vptr;
}

// Three cases in order: a native function is imported by address, a function already opened is
// referred to by its item, and any other gets a forward declaration by name. The forward is
// resolved by name, so the function must later be defined under the same MirFunctionName.
MIR_op_t FunctionOperand(CodeGenContext& context, FunctionDef& function) {
  if (function.nativeAddress != 0) {
    return context.ImportNative(MirFunctionName(function).c_str(), reinterpret_cast<void*>(function.nativeAddress));
  }
  if (function.mirItem) return MIR_new_ref_op(context.ctx, static_cast<MIR_item_t>(function.mirItem));
  return MIR_new_ref_op(context.ctx, MIR_new_forward(context.ctx, MirFunctionName(function).c_str()));
}

}  // namespace

// Gives the operand to call for a definition. The object register is needed for table dispatch and
// for function pointers kept in an object; passing -1 for a virtual function forces a direct call
// to exactly that function. A null or unsupported definition gives the constant 0.
MIR_op_t CodeGenContext::CalleeOperand(INode* definition, int32_t objectRegister) {
  if (!definition) return IntOp(0);
  switch (definition->kind) {
    case TNodeKind::FunctionDef: {
      auto& function = static_cast<FunctionDef&>(*definition);
      // A script function is reported to the batch even when the call goes through the table.
      if (function.nativeAddress == 0 && batch) batch->Reach(&function);
      if (function.virtualMode != kVirtualNone && function.vtableSlot >= 0 && objectRegister >= 0) {
        return ThroughTable(*this, objectRegister, function.vtableSlot);
      }
      return FunctionOperand(*this, function);
    }
    // A variable holding a function pointer: the pointer is loaded from the static block or from
    // the object. For an instance variable, staticOffset is its offset within the object.
    case TNodeKind::VariableDef: {
      auto& variable = static_cast<VariableDef&>(*definition);
      const MIR_op_t pointer = NewTemp("fptr");
      if (variable.isStatic) {
        const MIR_op_t address = StaticAddress(variable);
        Emit(MIR_MOV, pointer, Mem(MIR_T_I64, 0, address));
      } else if (objectRegister >= 0) {
        Emit(MIR_MOV, pointer, Mem(MIR_T_I64, variable.staticOffset, RegOp(objectRegister)));
      }
      return pointer;
    }
    case TNodeKind::FieldDef: {
      auto& field = static_cast<FieldDef&>(*definition);
      // A getter written in script comes first. Otherwise the address is nativeGetter, then the
      // getter's own native address, and 0 when there is neither.
      if (field.getter && field.getter->nativeAddress == 0) {
        if (batch) batch->Reach(field.getter.get());
        return FunctionOperand(*this, *field.getter);
      }
      const uint64_t native = field.nativeGetter ? field.nativeGetter
                              : field.getter      ? field.getter->nativeAddress
                                                  : 0;
      return ImportNative(FieldAccessorName(field, false, *this).c_str(), reinterpret_cast<void*>(native));
    }
    case TNodeKind::IFunctionDef:
      return ThroughTable(*this, objectRegister, static_cast<IFunctionDef&>(*definition).vtableSlot);
    case TNodeKind::IFieldDef:
      return ThroughTable(*this, objectRegister, static_cast<IFieldDef&>(*definition).vtableSlot);
    default:
      return IntOp(0);
  }
}

// [SECTION] Constructors
namespace {

// True for a base that needs no constructor or destructor call: none at all, or one of the three
// built-in names. An instance of a generic class is also tested by the name of its generic
// definition.
bool IsImplicitBase(const ClassDef* base) {
  if (!base) return true;
  auto named = [](const ClassDef* cls) {
    return cls && (cls->nameId == kNameObject || cls->nameId == kNameEnumerable || cls->nameId == kNameEnumerator);
  };
  return named(base) || named(base->genericDefinition);
}

// Gives -1 when the function has no parameters. For a method the first register is thisArg, by the
// order set in ShapeOf.
int32_t Receiver(const CodeGenContext& context) {
  return context.parameterRegisters.empty() ? -1 : context.parameterRegisters.front();
}

// Emits a field's value into the object: in place for a block value, else
// stored by kind and counted.
void EmitFieldValue(CodeGenContext& context, const VariableDef& variable, const MIR_op_t& base) {
  const TypeDesc& type = *variable.type;
  int32_t destination = kNoDestination;
  // A block value is built directly at its address in the object, so the store and the count below
  // are skipped for it.
  if (type.IsBlockValue() && !type.isRef) {
    destination = context.NewReg(MIR_T_I64, "assign");
    context.Emit(MIR_ADD, context.RegOp(destination), base, context.IntOp(variable.staticOffset));
  }
  // Cleared first, so that a result left by the previous expression is not stored when this one
  // yields nothing.
  context.result = NoOperand();
  context.resultOwned = 0;
  if (variable.initialiser) {
    EmitValue(variable.initialiser.get(), context, &type, destination);
  } else {
    context.EmitDefaultValue(type, destination);
  }
  if (destination >= 0) return;
  if (IsEmpty(context.result)) return;
  context.EmitStore(type.EffectiveKind(), static_cast<int32_t>(base.u.reg), variable.staticOffset, context.result);
  // The object holds its own count on the value, a weak one for a weak field. CompileDestructor
  // gives back the same kind, so the two choices must stay in step.
  if (type.IsRefCounted() && !type.isRef) {
    context.EmitIncRef(context.result, variable.mode == kVariableWeak ? TRefKind::Weak : TRefKind::Strong, &type);
  }
}

// The entry keeps ownership; the pointers are good only while it lives.
std::vector<INode*> ArgumentsOf(const InitialiserEntry& entry) { return RawPointers(entry.arguments); }

// The body (when there is one), the releases of the function's level and
// a return without value; the function is finished.
void FinishVoidFunction(CodeGenContext& context, INode* body) {
  // The order matters: body, releases, return. Code placed after the return instruction would not
  // run.
  if (body) EmitValue(body, context);
  context.EmitReleaseAll();
  context.Append(MIR_new_ret_insn(context.ctx, 0));
  MIR_finish_func(context.ctx);
}

// Emits, in order: the base or delegated constructor, the header and tables, the fields, the
// remaining initialisers and the body. A class then gets its second function, the allocating
// entry.
void CompileConstructor(FunctionDef& function, TMirModuleContext& batch) {
  ClassDef& cls = *function.ownerClass;
  // Must come first, because the table addresses are written into the code below as constants.
  EnsureMethodTables(cls);
  {
    CodeGenContext context;
    BeginMirFunction(batch, function, function.signature, context, false);
    const int32_t receiver = Receiver(context);
    if (function.thisDef) function.thisDef->index = receiver;
    if (!cls.isStruct) context.returnRegister = receiver;
    bool constructed = false;
    bool delegates = false;
    // This pass handles the entries that name this class or its base and passes over the rest,
    // which are field initialisers handled later. A "this" entry hands the set-up to another
    // constructor of the same class.
    for (InitialiserEntry& entry : function.initialisers) {
      ClassDef* target = nullptr;
      if (entry.nameId == kNameThis) {
        target = &cls;
        delegates = true;
      } else if (cls.baseClass && entry.nameId == cls.baseClass->nameId) {
        target = cls.baseClass;
      }
      if (!target) continue;
      context.BeginStatement();
      EmitConstruct(context, *target, ArgumentsOf(entry), nullptr, receiver, true, nullptr);
      context.EndStatement();
      constructed = true;
    }
    // Without an explicit entry the base is constructed with no arguments, unless it is a built-in
    // one. Structs get no such call.
    if (!constructed && !cls.isStruct && !IsImplicitBase(cls.baseClass)) {
      context.BeginStatement();
      EmitConstruct(context, *cls.baseClass, {}, nullptr, receiver, true, nullptr);
      context.EndStatement();
    }
    const MIR_op_t self = context.RegOp(receiver);
    // The base constructor stored its own table in the header, so this class's table must be
    // written after it. When delegating, the other constructor has already done this and the step
    // is skipped.
    if (!delegates && !cls.isStruct) {
      context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderTableOffset, self),
                   context.IntOp(reinterpret_cast<int64_t>(cls.MethodTable(0))));
      context.Emit(MIR_MOV, context.Mem(MIR_T_I64, kHeaderCountOffset, self), context.IntOp(1));
      // Table 0 belongs to the class itself and table i + 1 to interface i: with two interfaces,
      // tables 1 and 2 go to interfaceOffsets[0] and [1].
      for (size_t i = 0; i < cls.interfaceOffsets.size(); ++i) {
        context.Emit(MIR_MOV, context.Mem(MIR_T_I64, cls.interfaceOffsets[i], self),
                     context.IntOp(reinterpret_cast<int64_t>(cls.MethodTable(i + 1))));
      }
    }
    std::vector<int16_t> initialised;
    // A delegated constructor has already set the fields. EmitFieldValue stores without releasing
    // the old value, so running it again would lose the counts held there.
    if (!delegates) {
      for (const auto& variable : cls.variables) {
        if (!variable || variable->isStatic || !variable->type) continue;
        context.BeginStatement();
        // The declared or default value goes in first, so the field is defined when the
        // constructor's own initialiser runs on it. That initialiser gets no destination and must
        // do the store itself.
        EmitFieldValue(context, *variable, self);
        for (InitialiserEntry& entry : function.initialisers) {
          if (entry.nameId != variable->nameId || entry.arguments.empty()) continue;
          EmitValue(entry.arguments.front().get(), context);
          initialised.push_back(entry.nameId);
        }
        context.EndStatement();
      }
    }
    // Takes the entries not yet emitted. In a delegating constructor that is each field entry,
    // since the loop above did not run; otherwise it is names that matched no variable of this
    // class.
    for (InitialiserEntry& entry : function.initialisers) {
      if (entry.nameId == kNameThis || (cls.baseClass && entry.nameId == cls.baseClass->nameId)) continue;
      if (std::find(initialised.begin(), initialised.end(), entry.nameId) != initialised.end()) continue;
      if (entry.arguments.empty()) continue;
      context.BeginStatement();
      EmitValue(entry.arguments.front().get(), context);
      context.EndStatement();
    }
    if (function.body) EmitValue(function.body.get(), context);
    context.EmitReleaseAll();
    if (cls.isStruct) {
      context.Append(MIR_new_ret_insn(context.ctx, 0));
    } else {
      context.Append(MIR_new_ret_insn(context.ctx, 1, self));
    }
    MIR_finish_func(context.ctx);
  }
  // A struct's memory comes from the caller, so it has no allocating entry.
  if (cls.isStruct) return;
  // The allocating entry: a new block, then the body on it.
  CodeGenContext context;
  // The context above must be closed by now: the body function is finished before this one is
  // opened.
  BeginMirFunction(batch, function, function.signature, context, true);
  const MIR_op_t object = context.NewTemp("object");
  // Operands of a MIR call come in the order prototype, callee, result, arguments; here the one
  // argument is the object's size.
  MIR_op_t allocate[4] = {context.Proto(MIR_T_P, {MIR_T_I64}),
                          context.ImportNative("operator new", reinterpret_cast<void*>(&NrOperatorNew)), object,
                          context.IntOp(cls.ComputeSize(true))};
  context.EmitCallRaw(allocate[0], 4, allocate);
  // The object appears twice, first as the result and then as the receiver. The body returns its
  // receiver, so the register keeps its value. The -1 asks for a direct call to this constructor's
  // body.
  std::vector<MIR_op_t> operands{NoOperand(), context.CalleeOperand(&function, -1), object, object};
  for (int32_t reg : context.parameterRegisters) operands.push_back(context.RegOp(reg));
  context.EmitCall(function.signature, operands.size(), operands.data());
  context.Append(MIR_new_ret_insn(context.ctx, 1, object));
  MIR_finish_func(context.ctx);
}

// [SECTION] Destructors and statics
void CompileDestructor(FunctionDef& function, TMirModuleContext& batch) {
  ClassDef& cls = *function.ownerClass;
  CodeGenContext context;
  BeginMirFunction(batch, function, function.signature, context, false);
  const int32_t receiver = Receiver(context);
  const MIR_op_t self = context.RegOp(receiver);
  // The body runs while the fields are still alive; their releases follow, then the base's
  // destructor, and the memory goes last.
  if (function.body) EmitValue(function.body.get(), context);
  for (const auto& variable : cls.variables) {
    if (!variable || variable->isStatic || !variable->type) continue;
    const TypeDesc& type = *variable->type;
    if (type.IsBlockValue() && !type.isRef) {
      const MIR_op_t release = context.GetReleaseFunction(type);
      // An empty operand means the type has nothing to release.
      if (IsEmpty(release)) continue;
      const MIR_op_t address = context.NewTemp("var");
      context.Emit(MIR_ADD, address, self, context.IntOp(variable->staticOffset));
      context.EmitReleaseCall(release, address);
    } else if (type.IsRefCounted() && !type.isRef) {
      const MIR_op_t value = context.NewTemp("stackvar");
      context.EmitLoad(type.EffectiveKind(), receiver, variable->staticOffset, value);
      context.EmitReleaseCall(
          context.ImportCountRelease(variable->mode == kVariableWeak ? TRefKind::Weak : TRefKind::Strong), value,
          &type);
    }
  }
  // The -1 forces a direct call; through the table it would reach the derived destructor again.
  // The 0 tells the base not to free the memory, so one object is deleted once, by the outermost
  // destructor.
  if (!IsImplicitBase(cls.baseClass) && cls.baseClass->destructor) {
    MIR_op_t operands[4] = {context.Proto(MIR_T_UNDEF, {MIR_T_P, MIR_T_I64}),
                            context.CalleeOperand(cls.baseClass->destructor.get(), -1), self, context.IntOp(0)};
    context.EmitCallRaw(operands[0], 4, operands);
  }
  // The second parameter is the delete flag. When it is 0 the branch jumps over the delete call,
  // as in the base call above. Structs do not free their own memory.
  if (!cls.isStruct && context.parameterRegisters.size() >= 2) {
    MIR_insn_t kept = context.NewLabel();
    context.Emit(MIR_BF, context.LabelOp(kept), context.RegOp(context.parameterRegisters[1]));
    MIR_op_t operands[3] = {context.Proto(MIR_T_UNDEF, {MIR_T_P}),
                            context.ImportNative("operator delete", reinterpret_cast<void*>(&NrOperatorDelete)),
                            self};
    context.EmitCallRaw(operands[0], 3, operands);
    context.PlaceLabel(kept);
  }
  // No body is passed, because it was emitted at the start.
  FinishVoidFunction(context, nullptr);
}

// Takes the larger of the recorded size and the end of each static variable: with a recorded size
// of 0 and an 8-byte variable at offset 16 the block is 24 bytes. A negative offset counts as 0,
// and the result is at least 8.
int64_t StaticBlockSize(const ClassDef& cls) {
  int64_t size = cls.staticSize;
  for (const auto& variable : cls.variables) {
    if (!variable || !variable->isStatic || !variable->type) continue;
    size = std::max<int64_t>(size, std::max(variable->staticOffset, 0) + variable->type->SizeOf());
  }
  return std::max<int64_t>(size, 8);
}

void CompileStaticConstructor(FunctionDef& function, TMirModuleContext& batch) {
  ClassDef& cls = *function.ownerClass;
  CodeGenContext context;
  BeginMirFunction(batch, function, function.signature, context, false);
  // The block is created and recorded before the loop, which computes addresses in it. A bss item
  // starts as zeros.
  StaticBlockItem(&cls) =
      MIR_new_bss(context.ctx, StaticBlockName(&cls).c_str(), static_cast<size_t>(StaticBlockSize(cls)));
  for (const auto& variable : cls.variables) {
    if (!variable || !variable->isStatic || !variable->type) continue;
    const TypeDesc& type = *variable->type;
    context.BeginStatement();
    const MIR_op_t address = context.StaticAddress(*variable);
    const bool block = type.IsBlockValue() && !type.isRef;
    // A block value is built in place through the register holding its address; other values come
    // back in context.result and are stored below.
    const int32_t destination = block ? static_cast<int32_t>(address.u.reg) : kNoDestination;
    context.result = NoOperand();
    if (variable->initialiser) {
      EmitValue(variable->initialiser.get(), context, &type, destination);
    } else {
      context.EmitDefaultValue(type, destination);
    }
    if (!block && !IsEmpty(context.result)) {
      context.EmitStore(type.EffectiveKind(), static_cast<int32_t>(address.u.reg), 0, context.result);
      if (type.IsRefCounted() && !type.isRef) {
        context.EmitIncRef(context.result, variable->mode == kVariableWeak ? TRefKind::Weak : TRefKind::Strong);
      }
    }
    context.EndStatement();
  }
  // The class's own static constructor body comes last, so it finds each static variable already
  // initialised.
  FinishVoidFunction(context, function.body.get());
}

void CompileStaticDestructor(FunctionDef& function, TMirModuleContext& batch) {
  ClassDef& cls = *function.ownerClass;
  CodeGenContext context;
  BeginMirFunction(batch, function, function.signature, context, false);
  for (const auto& variable : cls.variables) {
    if (!variable || !variable->isStatic || !variable->type) continue;
    const TypeDesc& type = *variable->type;
    const MIR_op_t address = context.StaticAddress(*variable);
    if (type.IsBlockValue() && !type.isRef) {
      const MIR_op_t release = context.GetReleaseFunction(type);
      // Skips a block type that has nothing to release.
      if (IsEmpty(release)) continue;
      MIR_op_t operands[3] = {context.Proto(MIR_T_UNDEF, {MIR_T_P}), release, address};
      context.EmitCallRaw(operands[0], 3, operands);
    } else if (type.IsRefCounted() && !type.isRef) {
      const MIR_op_t value = context.NewTemp("tmp");
      context.Emit(MIR_MOV, value, context.Mem(MIR_T_I64, 0, address));
      // Emptied first: a second release finds null.
      context.Emit(MIR_MOV, context.Mem(MIR_T_I64, 0, address), context.IntOp(0));
      MIR_op_t operands[3] = {
          context.Proto(MIR_T_UNDEF, {MIR_T_P}),
          context.ImportCountRelease(variable->mode == kVariableWeak ? TRefKind::Weak : TRefKind::Strong), value};
      context.EmitCallRaw(operands[0], 3, operands);
    }
  }
  FinishVoidFunction(context, function.body.get());
}

// [SECTION] Struct copies
void CompileStructCopy(FunctionDef& function, TMirModuleContext& batch) {
  ClassDef& cls = *function.ownerClass;
  CodeGenContext context;
  BeginMirFunction(batch, function, function.signature, context, false);
  // Expects the target in the first register and the source in the second. With fewer parameters
  // no field is copied and the function is just a return.
  const bool twoArguments = context.parameterRegisters.size() >= 2;
  const int32_t target = twoArguments ? context.parameterRegisters[0] : -1;
  const int32_t source = twoArguments ? context.parameterRegisters[1] : -1;
  for (const auto& variable : cls.variables) {
    if (!twoArguments || !variable || variable->isStatic || !variable->type) continue;
    const TypeDesc& type = *variable->type;
    context.BeginStatement();
    if (type.IsBlockValue() && !type.isRef) {
      const MIR_op_t from = context.NewTemp("source");
      const MIR_op_t to = context.NewTemp("target");
      context.Emit(MIR_ADD, from, context.RegOp(source), context.IntOp(variable->staticOffset));
      context.Emit(MIR_ADD, to, context.RegOp(target), context.IntOp(variable->staticOffset));
      // A nested struct is copied by address through its own copy, not loaded as a value.
      context.EmitStructCopy(to, from, type);
    } else {
      const MIR_op_t value = context.AllocResult(&type, kNoDestination, "t", TResultFlags::NoRelease);
      context.EmitLoad(type.EffectiveKind(), source, variable->staticOffset, value);
      // The target's old value is overwritten without a release, so the target must hold no counts
      // that still need giving back. The count added below is for the second holder of the value.
      context.EmitStore(type.EffectiveKind(), target, variable->staticOffset, value);
      if (type.IsRefCounted() && !type.isRef) {
        context.EmitIncRef(value, variable->mode == kVariableWeak ? TRefKind::Weak : TRefKind::Strong);
      }
    }
    context.EndStatement();
  }
  FinishVoidFunction(context, nullptr);
}

}  // namespace

// [SECTION] Functions and literals
bool CompileFunction(FunctionDef& function, TMirModuleContext& batch) {
  // False means that nothing was emitted: the function is generic, native or already compiled.
  // Members of a generic class are refused on the next line for the same reason as generic
  // functions, as their types are still open.
  if (!function.typeParameters.empty() || function.nativeAddress != 0 || function.mirItem) return false;
  if (function.ownerClass && !function.ownerClass->typeParameters.empty()) return false;
  // Relies on the enum order: the special kinds start at kFunctionConstructor. A kind from there
  // on without a case leaves the switch and is compiled like an ordinary function.
  if (function.functionKind >= kFunctionConstructor && function.ownerClass) {
    switch (function.functionKind) {
      case kFunctionConstructor: CompileConstructor(function, batch); return true;
      case kFunctionDestructor: CompileDestructor(function, batch); return true;
      case kFunctionStaticConstructor: CompileStaticConstructor(function, batch); return true;
      case kFunctionStaticDestructor: CompileStaticDestructor(function, batch); return true;
      case kFunctionStructCopy: CompileStructCopy(function, batch); return true;
      default: break;
    }
  }
  CodeGenContext context;
  BeginMirFunction(batch, function, function.signature, context, false);
  if (function.body) EmitValue(function.body.get(), context);
  // A void function may run off its end, and a block result was written through "stackret", so
  // both need a return without value. Other results must be returned by the body itself.
  if (context.resultType.EffectiveKind() == kNemraKindVoid ||
      (context.resultType.IsBlockValue() && !context.resultType.isRef)) {
    context.EmitReleaseAll();
    context.Append(MIR_new_ret_insn(context.ctx, 0));
  }
  MIR_finish_func(context.ctx);
  return true;
}

// False means nothing was emitted: the literal is already compiled, has no body or makes a
// closure. The owner is recorded beside the literal in the batch.
bool CompileLiteral(FunctionNode& literal, ClassDef& owner, TMirModuleContext& batch) {
  // A capturing literal runs as the call method of its closure class.
  if (literal.mirItem || !literal.body || literal.creation) return false;
  CodeGenContext context;
  BeginLambdaFunction(batch, literal, &owner, literal.type, context);
  EmitValue(literal.body.get(), context);
  if (context.resultType.EffectiveKind() == kNemraKindVoid ||
      (context.resultType.IsBlockValue() && !context.resultType.isRef)) {
    context.EmitReleaseAll();
    context.Append(MIR_new_ret_insn(context.ctx, 0));
  }
  MIR_finish_func(context.ctx);
  return true;
}
