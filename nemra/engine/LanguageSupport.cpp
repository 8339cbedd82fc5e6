// What the language itself needs of the engine API: the built-in array
// class and its natives, the classes of the kinds any, enum, byte and
// IntPtr, the root classes object and pobject with their operators, Debug,
// the generic interfaces Enumerator and Enumerable, the enum Ease, and the
// global natives generated code reaches by name.

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "base/Clock.h"
#include "base/Log.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ObjectStores.h"
#include "nemra/ast/ScopeContext.h"
#include "nemra/ast/ScriptString.h"
#include "nemra/engine/CoreSteps.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/engine/TimerNatives.h"
#include "nemra/runtime/frontend/CallGuard.h"
#include "nemra/runtime/frontend/RuntimeStore.h"
#include "nemra/runtime/frontend/ValueTexts.h"
#include "nemra/runtime/library/ScriptArrays.h"
#include "nemra/runtime/objects/SmallNatives.h"

namespace {

// The inline codes of the comparisons: MIR's EQ and NE on 64-bit operands,
// EQS and NES on 32-bit ones.
constexpr uint64_t kInlineEq64 = 68;
constexpr uint64_t kInlineNe64 = 73;
// The 32-bit pair serves enum and byte, the 64-bit pair IntPtr, object and pobject. A code takes
// the place a native's address has in other registrations, so it has to match the operand width of
// the type it is registered for.
constexpr uint64_t kInlineEq32 = 69;
constexpr uint64_t kInlineNe32 = 74;

// Whether a debugger (any tracer) is attached to the process.
bool UnderTracer() {
  // If the file cannot be opened, the first getline fails and the answer is false, so Debug.Break
  // logs instead of trapping.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // The label is ten characters long, so substr(10) leaves the blank and the number, and stol
    // skips the blank. A tracer of 4321 gives true; 0 means that no process is tracing.
    if (line.rfind("TracerPid:", 0) == 0) return std::stol(line.substr(10)) != 0;
  }
  return false;
}

// A class of a built-in kind that has no type name of its own ("enum").
ClassDef* KindClass(TTypeKind kind, std::string_view name) {
  // A kind that already has a class keeps it, so functions added by the caller join the existing
  // ones.
  if (ClassDef* existing = PrimitiveKindClass(kind)) return existing;
  auto made = ClassDef::ClassDefBlank();
  made->nameId = EngineName(name);
  made->constructors = std::make_unique<OverloadNode>();
  // Ownership passes to the run's store here; the kind table below and the caller hold plain
  // pointers to the same class.
  ClassDef* cls = KeepForRun(std::move(made));
  PrimitiveKindClasses().GetOrAdd(kind) = cls;
  return cls;
}

// Enters both operators with the same operand type and a bool result. neqFirst only chooses which
// of the two comes first in the class's function list: object and pobject have Neq first, while
// enum, byte and IntPtr have Eq first.
void AddComparisons(ClassDef* cls, const TypeDesc& type, uint64_t eq, uint64_t ne, bool neqFirst) {
  const TypeDesc boolType = KindOf(kNemraKindBool);
  if (neqFirst) AddNativeFunction(cls, "Neq", ne, boolType, {type, type});
  AddNativeFunction(cls, "Eq", eq, boolType, {type, type});
  if (!neqFirst) AddNativeFunction(cls, "Neq", ne, boolType, {type, type});
}

// An abstract member of Enumerator or Enumerable: an empty body, marked as
// a native member, so a deriving class supplies the body.
void AddAbstractMethod(ClassDef* cls, int16_t nameId, const TypeDesc& self, const TypeDesc& returns) {
  auto method = std::make_unique<FunctionDef>(TokenRangeNone());
  method->nameId = nameId;
  method->functionKind = kFunctionEngineSpecial;
  method->virtualMode = kVirtualAbstract;
  method->returnType = returns;
  method->body = std::make_unique<BlockNode>();
  method->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  // The signature repeats the receiver and puts the result last: MoveNext becomes {Enumerator<T>,
  // bool}. It has to agree with the params and returnType set above.
  method->signature = TypeDesc(kNemraKindMemFuncPtr);
  method->signature.args = {self, returns};
  // A plain back pointer; the class owns the method through its functions list, which takes it on
  // the next line.
  method->ownerClass = cls;
  cls->functions.push_back(std::move(method));
}

// The class has one type parameter, T, which member types refer to by that name. The base is
// recorded twice, as a type and as a class pointer, and the pointer comes from a lookup by name,
// so object has to be registered before this runs.
ClassDef* NewGenericInterface(std::string_view name) {
  ClassDef* cls = NewEngineClass(name);
  cls->typeParameters.push_back(EngineName("T"));
  cls->bases.push_back(ClassNamed("object"));
  cls->baseClass = FindEngineClass("object");
  return cls;
}

// Entering a name again overwrites its entry, so the last signature, address and flags win. The
// signature is moved into the run's store, and the entry refers to it there.
void AddNative(std::string_view name, TypeDesc signature, void* address, int32_t flags) {
  NativeFunctionMap().GetOrAdd(EngineName(name)) =
      NativeFunctionEntry{KeepTypeForRun(std::move(signature)), address, flags};
}

// Compares addresses only and does not read through the candidate in this loop, because
// EnumIndexByName may pass a leftover value that points to no enum at all.
bool IsKnownEnum(const EnumDef* definition) {
  if (!definition) return false;
  for (IdHashMap<EnumDef*>* table : {&EnumTable(), &ExtraEnumTable()}) {
    for (const auto& entry : *table) {
      if (entry.value == definition) return true;
    }
  }
  // A module's own enums stay with its unit.
  return IsKeptEnum(definition);
}

// The last type is the result and those before it are the parameters: {object, int, void} takes
// two arguments and returns nothing, while {float} takes none.
TypeDesc FunctionType(std::initializer_list<TypeDesc> parametersThenResult) {
  TypeDesc type(kNemraKindFuncPtr);
  type.args = parametersThenResult;
  return type;
}

}  // namespace

extern "C" {

void NemraDebugBreak() {
  // A trap without a debugger would end the player.
  if (UnderTracer()) {
    // The signal goes to the calling thread, so the debugger stops where the script asked for the
    // break.
    std::raise(SIGTRAP);
    return;
  }
  LOG_INF(u"Debug.Break");
}

void NemraDebugPrint(const void* text) {
  // The level is tested before the text is converted, so a disabled log costs no string. The text
  // is passed as an argument to the format, which keeps percent signs in a script's string from
  // being read as conversions.
  if (!text || !LogEnabled(LOG_INFO)) return;
  LogUtf8Message(LOG_INFO, u"%s", std::string(ScriptStringView(text)));
}

float NemraGetTime() {
  // The watch is built on the first call and shared by all later ones, so successive times can be
  // subtracted from one another. An elapsed 1500 ms is returned as 1.5.
  static const TMonotonicStopwatch watch;
  return static_cast<float>(watch.ElapsedMs()) / 1000.0f;
}

int32_t EnumIndexByName(const void* name, const void* enumDefinition) {
  // Only an index access (Ease["SineIn"]) passes the enum; a plain call
  // (Ease.Index("SineIn")) leaves anything in its place.
  const auto* definition = static_cast<const EnumDef*>(enumDefinition);
  // The definition has to pass this test before its values are read below. A null name, an unknown
  // enum and a name without a match all give -1.
  if (!name || !IsKnownEnum(definition)) return -1;
  const std::string_view text = ScriptStringView(name);
  for (const EnumValue& value : definition->values) {
    // Returns the member's value, not its position in the list; if a name occurs twice, the first
    // one counts.
    if (value.name == text) return value.value;
  }
  return -1;
}

void IntPtrToString(void* result, void* pointer) {
  char text[32];
  // Lower-case hexadecimal without a prefix: address 0x1F becomes "1f" and null becomes "0". A
  // 64-bit value needs at most 16 digits and the terminator, which fits the 32 bytes.
  std::snprintf(text, sizeof text, "%llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer)));
  StringInitChar(result, text);
}

}  // extern "C"

void RegisterArrayClass() {
  const int16_t name = EngineName("Array");
  auto made = ClassDef::ClassDefBlank();
  made->nameId = name;
  made->constructors = std::make_unique<OverloadNode>();
  // The class is owned elsewhere from here on; the pointer is also stored as the built-in array
  // class, so both lead to the functions added below.
  ClassDef* array = AdoptEngineClass(name, std::move(made));
  BuiltinArrayClass() = array;
  const TypeDesc arrayType = ClassNamed("Array");
  const TypeDesc intType = KindOf(kNemraKindInt);
  // Both release the counted elements they clear or overwrite, whose
  // destructors may run script code.
  MarkRunsScriptCode(AddNativeFunction(array, "Clear", Address(&ArrayClear), VoidType(), {arrayType, intType, intType}));
  MarkRunsScriptCode(AddNativeFunction(array, "Copy", Address(&ArrayCopy), VoidType(),
                                       {arrayType, intType, arrayType, intType, intType}));
  // One GetHashCode overload for each argument type, entered in this order. The class kind needs a
  // name as well, so the loop gives it object in place of the bare kind.
  const std::pair<TTypeKind, uint64_t> hashes[] = {
      {kNemraKindString, Address(&HashOfString)}, {kNemraKindInt, Address(&HashOfInt)},
      {kNemraKindFloat, Address(&HashOfFloat)},   {kNemraKindDouble, Address(&HashOfDouble)},
      {kNemraKindLong, Address(&HashOfLong)},     {kNemraKindClass, Address(&HashOfObject)},
      {kNemraKindIntPtr, Address(&HashOfIntPtr)},
  };
  for (const auto& [kind, address] : hashes) {
    const TypeDesc argument = kind == kNemraKindClass ? ClassNamed("object") : KindOf(kind);
    AddNativeFunction(array, "GetHashCode", address, intType, {argument});
  }
}

void RegisterKindAndRootClasses() {
  const TypeDesc boolType = KindOf(kNemraKindBool);
  const TypeDesc stringType = KindOf(kNemraKindString);
  KindClass(kNemraKindAny, "any");

  const TypeDesc enumType = KindOf(kNemraKindEnum);
  ClassDef* enumClass = KindClass(kNemraKindEnum, "enum");
  AddComparisons(enumClass, enumType, kInlineEq32, kInlineNe32, false);
  // Only the value is passed, without its enum definition, so the text cannot be the member's
  // name.
  AddNativeFunction(enumClass, "ToString", Address(&IntToString), stringType, {enumType});
  // Declared with the name alone although the native takes a second argument, which is why
  // EnumIndexByName has to check that argument before using it.
  AddNativeFunction(enumClass, "Index", Address(&EnumIndexByName), enumType, {stringType});

  const TypeDesc byteType = KindOf(kNemraKindByte);
  ClassDef* byteClass = KindClass(kNemraKindByte, "byte");
  AddComparisons(byteClass, byteType, kInlineEq32, kInlineNe32, false);
  AddNativeFunction(byteClass, "ToString", Address(&ByteToString), stringType, {byteType});
  AddNativeFunction(byteClass, "ToString", Address(&ByteToStringFormat), stringType, {byteType, stringType});

  const TypeDesc pointerType = KindOf(kNemraKindIntPtr);
  ClassDef* pointerClass = KindClass(kNemraKindIntPtr, "IntPtr");
  AddComparisons(pointerClass, pointerType, kInlineEq64, kInlineNe64, false);
  AddNativeFunction(pointerClass, "ToString", Address(&IntPtrToString), stringType, {pointerType});

  const TypeDesc objectType = ClassNamed("object");
  ClassDef* object = NewEngineClass("object");
  // Equality is identity: the 64-bit comparison looks at the two references, so separate objects
  // with equal contents are unequal.
  AddComparisons(object, objectType, kInlineEq64, kInlineNe64, true);
  AddNativeFunction(object, "ToString", Address(&ObjectToString), stringType, {objectType});
  // The first parameter is a reference to the place being stored into, since the native has to
  // change the variable itself and not a copy of its value.
  AddNativeFunction(object, "Assign", Address(&ObjectAssign), VoidType(), {RefOfType(objectType), objectType});
  AddNativeProperty(object, "Refcount", KindOf(kNemraKindInt), Address(&ObjectRefcount), nullptr,
                    TNativeProperty::Receiver);

  const TypeDesc pobjectType = ClassNamed("pobject");
  ClassDef* pobject = NewEngineClass("pobject");
  pobject->defaultBaseMark = 1;
  AddComparisons(pobject, pobjectType, kInlineEq64, kInlineNe64, true);
  // Stores go through PointerAssign here, not through object's ObjectAssign, so the two root
  // classes must not be given each other's native.
  AddNativeFunction(pobject, "Assign", Address(&PointerAssign), VoidType(), {RefOfType(pobjectType), pobjectType});
}

void RegisterDebugClass() {
  ClassDef* debug = NewEngineClass("Debug");
  AddNativeFunction(debug, "Break", Address(&NemraDebugBreak), VoidType(), {});
  AddNativeFunction(debug, "Print", Address(&NemraDebugPrint), VoidType(), {KindOf(kNemraKindString)});
  AddNativeProperty(debug, "Stack", KindOf(kNemraKindString), Address(&DebugStack), nullptr, TNativeProperty::Static);
}

void RegisterEnumeratorInterfaces() {
  // Matches the type parameter by its name, so it has to be the same "T" that NewGenericInterface
  // enters.
  const TypeDesc t = ClassNamed("T");
  ClassDef* enumerator = NewGenericInterface("Enumerator");
  const TypeDesc enumeratorOfT = GenericNamed("Enumerator", {t});
  AddAbstractMethod(enumerator, kNameMoveNext, enumeratorOfT, KindOf(kNemraKindBool));
  AddAbstractMethod(enumerator, kNameReset, enumeratorOfT, VoidType());
  auto current = std::make_unique<FieldDef>();
  current->nameId = kNameCurrent;
  current->type = t;
  // Current is a virtual property with no accessor attached here, the counterpart of the abstract
  // methods above.
  current->isVirtual = 1;
  current->ownerClass = enumerator;
  enumerator->properties.push_back(std::move(current));

  ClassDef* enumerable = NewGenericInterface("Enumerable");
  AddAbstractMethod(enumerable, kNameGetEnumerator, GenericNamed("Enumerable", {t}), enumeratorOfT);
}

void RegisterEaseEnum() {
  static constexpr const char* kForms[] = {"Back",   "Bounce", "Circ", "Cubic", "Elastic", "Linear",
                                           "None",   "Quad",   "Quart", "Quint", "Sine"};
  static constexpr const char* kWays[] = {"In", "Out", "InOut"};
  EnumDef* ease = NewEngineEnum("Ease");
  // Values run on across both loops, so a member's value is form index * 3 + way index: BackIn is
  // 0, CubicOut is 3 * 3 + 1 = 10, SineIn is 30 and SineInOut is 32. Inserting or moving a form or
  // a way renumbers the members after it.
  int32_t value = 0;
  for (const char* form : kForms) {
    for (const char* way : kWays) ease->AddValue(std::string(form) + way, value++);
  }
}

void EnterGlobalNatives() {
  const TypeDesc objectType = ClassNamed("object");
  AddNative("GetTime", FunctionType({KindOf(kNemraKindFloat)}), reinterpret_cast<void*>(&NemraGetTime), 0);
  AddNative("rangecheck_fail", FunctionType({VoidType()}), reinterpret_cast<void*>(&rangecheck_fail), 0);
  // Delay and NextFrame carry the flag for natives that suspend their caller; the other two are
  // entered with 0 as ordinary calls.
  AddNative("Delay", FunctionType({objectType, KindOf(kNemraKindInt), VoidType()}),
            reinterpret_cast<void*>(&NemraDelay), kNativeSuspendsCaller);
  AddNative("NextFrame", FunctionType({objectType, VoidType()}), reinterpret_cast<void*>(&NemraNextFrame),
            kNativeSuspendsCaller);
}

void EnterGameNative(void* gameWrapper, ScopeContext& context) {
  TypeDesc type = ClassNamed("Game");
  // The type is resolved before it is moved into the table, as the entry is made from it in its
  // finished form.
  type.Resolve(context, nullptr);
  // Unlike the other entries, this one has a class type and an object's address instead of a
  // function's. Calling again with another wrapper replaces the pointer, and the table does not
  // own the wrapper.
  AddNative("game", std::move(type), gameWrapper, 0);
}
