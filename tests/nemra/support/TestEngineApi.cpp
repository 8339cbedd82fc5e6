// The tests' engine-API registration (see the header).

#include "nemra/support/TestEngineApi.h"

#include "nemra/ast/CheckSupport.h"

namespace {

// Fills the script compiler's global tables with classes, operators, generics, type names and
// natives for tests to compile against. The constructor empties the tables, installs the object as
// the AST hooks, registers the classes that later steps look up, then the type names and natives,
// and resolves the shared types last. The helpers that build classes and enums hand ownership to
// Keep and put plain pointers in the tables, so the entries must not outlive the object. The
// engine functions and natives registered here share the address of one empty function: they serve
// type checking and code generation, not calls that need a result.
void FakeNative() {}
uint64_t FakeAddress() { return reinterpret_cast<uint64_t>(&FakeNative); }

}  // namespace

// Interning gives equal texts the same id, so types, members and table keys made separately from
// one name match. The cast keeps 16 bits: an id above 32767 would no longer be the one the intern
// table gave.
int16_t Name(std::string_view text) { return static_cast<int16_t>(InternName(text)); }

// Only the name and the arguments are set and no table is consulted, so the class may be
// registered later, or the name may be a type parameter such as T.
TypeDesc ClassType(std::string_view name, std::initializer_list<TypeDesc> args) {
  TypeDesc type = TypeDesc::Named(kNemraKindClass, Name(name));
  type.args = args;
  return type;
}

TypeDesc StructType(std::string_view name, std::initializer_list<TypeDesc> args) {
  TypeDesc type = TypeDesc::Named(kNemraKindStruct, Name(name));
  type.args = args;
  return type;
}

TypeDesc KindType(TTypeKind kind, bool isRef) { return TypeDesc(kind, isRef); }

// The arguments list the parameter types first and the return type last; a default TypeDesc there
// means no result. {objectType, intType, TypeDesc()} is thus a function of an object and an int
// that returns nothing.
TypeDesc FuncType(TTypeKind kind, std::initializer_list<TypeDesc> args) {
  TypeDesc type(kind);
  type.args = args;
  return type;
}

// Works on its own copy, so the caller's type stays a plain value and can be used for the next
// parameter, as in {RefOf(type), type}.
TypeDesc RefOf(TypeDesc type) {
  type.isRef = 1;
  return type;
}

// The order matters: kind classes come before AddOperators, which finds its class by kind, and the
// shared types are resolved only once the names and classes are registered. Clearing the tables
// first also drops the entries of any instance still alive, so use one at a time.
TTestEngineApi::TTestEngineApi() {
  ClearGlobalTables();
  m_previousHooks = InstallNemraAstHooks(this);
  registration.instantiateGlobally = 1;

  // The kinds' classes first, then the root classes.
  AddKindClass(kNemraKindAny, "any");
  intClass = AddKindClass(kNemraKindInt, "int");
  floatClass = AddKindClass(kNemraKindFloat, "float");
  stringClass = AddKindClass(kNemraKindString, "string");
  AddKindClass(kNemraKindBool, "bool");
  AddKindClass(kNemraKindChar, "char");
  AddKindClass(kNemraKindDouble, "double");
  AddKindClass(kNemraKindLong, "long");
  AddKindClass(kNemraKindByte, "byte");
  enumClass = AddKindClass(kNemraKindEnum, "enum");
  intPtrClass = AddKindClass(kNemraKindIntPtr, "IntPtr");
  const TypeDesc intType(kNemraKindInt);
  const TypeDesc boolType(kNemraKindBool);
  const TypeDesc floatType(kNemraKindFloat);
  const TypeDesc stringType(kNemraKindString);
  // int and float get the full operator set; double, long and byte have a kind class but no
  // functions here.
  AddOperators(intType, boolType, stringType);
  AddOperators(floatType, boolType, stringType);
  const TypeDesc charType(kNemraKindChar);
  AddFunction(PrimitiveKindClass(kNemraKindChar),
              FunctionDef::FunctionDefEngine(kNameEq, FakeAddress(), boolType, {charType, charType}));
  ClassDef* boolClass = PrimitiveKindClass(kNemraKindBool);
  for (const char* name : {"And", "Or", "Xor"}) {
    AddFunction(boolClass, FunctionDef::FunctionDefEngine(Name(name), FakeAddress(), boolType, {boolType, boolType}));
  }
  for (const char* name : {"Eq", "Neq"}) {
    AddFunction(boolClass, FunctionDef::FunctionDefEngine(Name(name), FakeAddress(), boolType, {boolType, boolType}));
  }
  AddFunction(boolClass, FunctionDef::FunctionDefEngine(Name("Not"), FakeAddress(), boolType, {boolType}));
  AddFunction(boolClass, FunctionDef::FunctionDefEngine(kNameToString, FakeAddress(), stringType, {boolType}));
  AddFunction(stringClass,
              FunctionDef::FunctionDefEngine(Name("Add"), FakeAddress(), stringType, {stringType, stringType}));
  for (const char* name : {"Eq", "Neq"}) {
    AddFunction(stringClass,
                FunctionDef::FunctionDefEngine(Name(name), FakeAddress(), boolType, {stringType, stringType}));
  }
  // Assignments take their target by reference as the first parameter and return nothing, while
  // Add above yields a new string.
  AddFunction(stringClass, FunctionDef::FunctionDefEngine(kNameAssign, FakeAddress(), TypeDesc(),
                                                       {RefOf(stringType), stringType}));
  AddFunction(stringClass, FunctionDef::FunctionDefEngine(Name("AddAssign"), FakeAddress(), TypeDesc(),
                                                       {RefOf(stringType), stringType}));
  AddFunction(stringClass, FunctionDef::FunctionDefEngine(kNameToString, FakeAddress(), stringType, {stringType}));
  AddFunction(enumClass, FunctionDef::FunctionDefEngine(kNameIndex, FakeAddress(), TypeDesc(kNemraKindEnum),
                                                        {stringType}));
  AddFunction(intPtrClass, FunctionDef::FunctionDefEngine(kNameToString, FakeAddress(), stringType,
                                                          {TypeDesc(kNemraKindIntPtr)}));

  object = AddClass("object");
  pobject = AddClass("pobject");
  pobject->defaultBaseMark = 1;
  const TypeDesc objectType = ClassType("object");
  AddFunction(object, FunctionDef::FunctionDefEngine(kNameEq, FakeAddress(), boolType, {objectType, objectType}));
  AddFunction(object, FunctionDef::FunctionDefEngine(kNameToString, FakeAddress(), stringType, {objectType}));
  AddFunction(object, FunctionDef::FunctionDefEngine(kNameAssign, FakeAddress(), TypeDesc(),
                                                     {RefOf(objectType), objectType}));

  // Enumerator and Enumerable: generic classes with abstract members, as
  // the engine registers them; a class that derives from one overrides them.
  enumerator = AddGeneric("Enumerator", {"T"});
  enumerator->baseClass = object;
  enumerator->bases.push_back(objectType);  // the instances' base
  // The parameter is written as a class type named T. It is shared by Enumerator, Enumerable and
  // Coroutine, which works because each declares its parameter under that same name.
  const TypeDesc t = ClassType("T");
  AddFunction(enumerator, AbstractMethod(kNameMoveNext, ClassType("Enumerator", {t}), boolType));
  AddFunction(enumerator, AbstractMethod(kNameReset, ClassType("Enumerator", {t}), TypeDesc()));
  // A virtual property, so that a deriving class can override it together with MoveNext and Reset.
  // Coroutine's Current below is a plain variable instead.
  auto current = std::make_unique<FieldDef>();
  current->nameId = kNameCurrent;
  current->type = t;
  current->isVirtual = 1;
  AddProperty(enumerator, std::move(current));
  enumerable = AddGeneric("Enumerable", {"T"});
  enumerable->baseClass = object;
  enumerable->bases.push_back(objectType);
  // Both types use the same T, so the element type carries through: Enumerable of int gives an
  // Enumerator of int.
  AddFunction(enumerable, AbstractMethod(kNameGetEnumerator, ClassType("Enumerable", {t}), ClassType("Enumerator", {t})));
  // Coroutine<T> and CoroutineVoid as the library module has them: a
  // constructor, "Resume" (virtual, false in the base), Coroutine's Current.
  coroutine = AddGeneric("Coroutine", {"T"});
  coroutine->baseClass = object;
  coroutine->bases.push_back(objectType);
  AddCoroutineMembers(coroutine, ClassType("Coroutine", {t}));
  AddVariable(coroutine, "Current", t);
  coroutineVoid = AddClass("CoroutineVoid");
  coroutineVoid->baseClass = object;
  AddCoroutineMembers(coroutineVoid, ClassType("CoroutineVoid"));
  map = AddGeneric("Map", {"K", "V"});
  map->baseClass = object;
  AddFunction(map, FunctionDef::FunctionDefEngine(kNameLen, FakeAddress(), intType, {ClassType("Map", {ClassType("K"), ClassType("V")})}));

  // The built-in array class: what every array class has.
  array = AddClass("Array");
  // The global and the class table hold the same ClassDef, so the functions added below are seen
  // through either.
  BuiltinArrayClass() = array;
  AddFunction(array, FunctionDef::FunctionDefEngine(Name("Clear"), FakeAddress(), TypeDesc(),
                                                    {TypeDesc(kNemraKindArray), intType, intType}));
  AddFunction(array, FunctionDef::FunctionDefEngine(kNameAssign, FakeAddress(), TypeDesc(),
                                                    {RefOf(TypeDesc(kNemraKindArray)), TypeDesc(kNemraKindArray)}));
  AddFunction(array, FunctionDef::FunctionDefEngine(Name("Copy"), FakeAddress(), TypeDesc(),
                                                    {TypeDesc(kNemraKindArray), intType, TypeDesc(kNemraKindArray),
                                                     intType, intType}));

  // No members are added from which a size could be worked out, so it is set by hand.
  wstring = AddClass("wstring");
  wstring->isStruct = 1;
  wstring->size = 32;

  // The built-in type names.
  const std::pair<const char*, TTypeKind> names[] = {
      {"void", kNemraKindVoid},   {"any", kNemraKindAny},         {"int", kNemraKindInt},
      {"string", kNemraKindString}, {"char", kNemraKindChar},     {"bool", kNemraKindBool},
      {"float", kNemraKindFloat}, {"double", kNemraKindDouble},   {"long", kNemraKindLong},
      {"Array", kNemraKindArray}, {"Func", kNemraKindFunc},       {"MemFuncPtr", kNemraKindMemFuncPtr},
      {"FuncPtr", kNemraKindFuncPtr}, {"range", kNemraKindRange}, {"byte", kNemraKindByte},
      {"IntPtr", kNemraKindIntPtr},
  };
  // The kind classes are not in the class table, so "int" leads through this map to its kind and
  // from there to the class. "Array" is entered both here as a kind and above as a class.
  for (const auto& [text, kind] : names) PrimitiveTypeNames().GetOrAdd(Name(text)) = kind;

  AddNative("GetTime", FuncType(kNemraKindFuncPtr, {floatType}), 0);
  AddNative("rangecheck_fail", FuncType(kNemraKindFuncPtr, {TypeDesc()}), 0);
  // The flag marks the natives that suspend their caller; GetTime and rangecheck_fail pass 0.
  AddNative("Delay", FuncType(kNemraKindFuncPtr, {objectType, intType, TypeDesc()}), kNativeSuspendsCaller);
  AddNative("NextFrame", FuncType(kNemraKindFuncPtr, {objectType, TypeDesc()}), kNativeSuspendsCaller);

  // The shared constants, bound once; enum and IntPtr take their kinds' classes.
  TSharedTypes& shared = SharedTypes();
  // The loop goes through pointers so that the shared objects themselves are resolved, not copies.
  for (TypeDesc* type : {&shared.charType, &shared.boolType, &shared.intType, &shared.longType, &shared.wstringType,
                         &shared.stringType, &shared.floatType, &shared.doubleType, &shared.enumType, &shared.byteType,
                         &shared.intPtrType}) {
    type->Resolve(registration, nullptr);
  }
  // Set after the loop so that these classes replace whatever Resolve left in classDef.
  shared.enumType.classDef = PrimitiveKindClass(kNemraKindEnum);
  shared.intPtrType.classDef = PrimitiveKindClass(kNemraKindIntPtr);
}

// The tables point at classes and signatures this object owns. They are emptied here, before the
// members are destroyed, and the hooks that were active before the constructor come back last.
TTestEngineApi::~TTestEngineApi() {
  ClearGlobalTables();
  InstallNemraAstHooks(m_previousHooks);
}

// With enter false the class is kept alive but cannot be found by name in the class table. Adding
// a name twice makes the table point at the newer class; the older one stays owned.
ClassDef* TTestEngineApi::AddClass(std::string_view name, bool enter) {
  ClassDef* cls = Keep(std::make_unique<ClassDef>(TokenRangeNone()));
  cls->nameId = Name(name);
  if (enter) EngineClassTable().GetOrAdd(cls->nameId) = cls;
  return cls;
}

// Unlike AddClass, it carries a source range and enters no table; a caller that wants it found by
// name must register it.
ClassDef* TTestEngineApi::AddScriptClass(std::string_view name, TokenRange range) {
  ClassDef* cls = Keep(std::make_unique<ClassDef>(range));
  cls->nameId = Name(name);
  return cls;
}

// Parameters are stored as name ids in the given order; member types refer to them by name, as Map
// does with ClassType("K").
ClassDef* TTestEngineApi::AddGeneric(std::string_view name, std::initializer_list<std::string_view> parameters,
                                     bool enter) {
  ClassDef* cls = AddClass(name, enter);
  for (std::string_view parameter : parameters) cls->typeParameters.push_back(Name(parameter));
  return cls;
}

// Entered by kind only, which is where PrimitiveKindClass finds it.
ClassDef* TTestEngineApi::AddKindClass(TTypeKind kind, std::string_view name) {
  ClassDef* cls = AddClass(name, false);
  PrimitiveKindClasses().GetOrAdd(kind) = cls;
  return cls;
}

// Values count up from 0 in list order: {"Red", "Green"} gives Red 0 and Green 1.
EnumDef* TTestEngineApi::AddEnum(std::string_view name, std::initializer_list<std::string_view> values) {
  EnumDef* found = Keep(std::make_unique<EnumDef>());
  found->nameId = Name(name);
  int32_t value = 0;
  for (std::string_view text : values) found->AddValue(std::string(text), value++);
  EnumTable().GetOrAdd(found->nameId) = found;
  return found;
}

// The class owns the function through its functions list, while members only points at it. The raw
// pointer is taken first because the move empties the unique_ptr.
FunctionDef* TTestEngineApi::AddFunction(ClassDef* cls, std::unique_ptr<FunctionDef> function) {
  FunctionDef* raw = function.get();
  raw->ownerClass = cls;
  cls->functions.push_back(std::move(function));
  // GetOrAdd makes a null entry for a new name, and the reference lets the branches below replace
  // it in place. If the name already belongs to a field or variable, no branch applies: the
  // function is owned but not reachable by name.
  INode*& entry = cls->members.GetOrAdd(raw->nameId);
  if (!entry) {
    entry = raw;
  } else if (entry->kind == TNodeKind::Overload) {
    static_cast<OverloadNode*>(entry)->Add(raw);
  } else if (entry->kind == TNodeKind::FunctionDef) {
    // A second function of the name turns the entry into a set, and later ones join it: the two
    // ToString functions of int end up in one. The set only borrows its functions, and
    // mergedOverloads keeps it alive. The entry must be written before the move, which would leave
    // set null.
    auto set = OverloadNode::Borrowing();
    set->Add(static_cast<FunctionDef*>(entry));
    set->Add(raw);
    entry = set.get();
    cls->mergedOverloads.push_back(std::move(set));
  }
  return raw;
}

// Replaces any member already under that name; only functions are merged.
FieldDef* TTestEngineApi::AddProperty(ClassDef* cls, std::unique_ptr<FieldDef> property) {
  FieldDef* raw = property.get();
  raw->ownerClass = cls;
  cls->properties.push_back(std::move(property));
  cls->members.GetOrAdd(raw->nameId) = raw;
  return raw;
}

VariableDef* TTestEngineApi::AddVariable(ClassDef* cls, std::string_view name, const TypeDesc& type, bool isStatic) {
  auto variable = std::make_unique<VariableDef>(Name(name), std::make_unique<TypeDesc>(type), -1);
  VariableDef* raw = variable.get();
  raw->ownerClass = cls;
  raw->isStatic = isStatic ? 1 : 0;
  cls->variables.push_back(std::move(variable));
  cls->members.GetOrAdd(raw->nameId) = raw;
  return raw;
}

// The self and return types appear in params, returnType and signature, so a change to one must be
// made in all three. The owner class is still unset; AddFunction fills it in.
std::unique_ptr<FunctionDef> TTestEngineApi::AbstractMethod(int16_t nameId, const TypeDesc& self,
                                                           const TypeDesc& returns) {
  auto method = std::make_unique<FunctionDef>(TokenRangeNone());
  method->nameId = nameId;
  method->functionKind = kFunctionEngineSpecial;
  method->virtualMode = kVirtualAbstract;
  method->returnType = returns;
  method->body = std::make_unique<BlockNode>();
  method->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  method->signature = FuncType(kNemraKindMemFuncPtr, {self, returns});
  return method;
}

void TTestEngineApi::AddCoroutineMembers(ClassDef* cls, const TypeDesc& self) {
  // The constructor lives in its own overload set, not among the members, and an empty body makes
  // it do nothing.
  cls->constructors = std::make_unique<OverloadNode>(FunctionDef::FunctionDefForClass(cls, kFunctionConstructor));
  cls->constructors->functions.front()->body = std::make_unique<BlockNode>();
  auto resume = std::make_unique<FunctionDef>(TokenRangeNone());
  resume->nameId = kNameResume;
  resume->virtualMode = kVirtualVirtual;
  resume->returnType = TypeDesc(kNemraKindBool);
  resume->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  resume->signature = FuncType(kNemraKindMemFuncPtr, {self, TypeDesc(kNemraKindBool)});
  resume->body = std::make_unique<BlockNode>();
  resume->body->statements.push_back(std::make_unique<ReturnNode>(std::make_unique<BoolNode>(false), false,
                                                                  TokenRangeNone()));
  AddFunction(cls, std::move(resume));
}

// The kind's class must already be registered. int receives 32 functions and float 19, since the
// bitwise, shift and Mod operators and Bnot are left out for float.
void TTestEngineApi::AddOperators(const TypeDesc& type, const TypeDesc& boolType, const TypeDesc& stringType) {
  ClassDef* cls = PrimitiveKindClass(type.kind);
  const bool isInt = type.kind == kNemraKindInt;
  std::vector<const char*> arithmetic = {"Add", "Sub", "Mul", "Div"};
  if (isInt) arithmetic.insert(arithmetic.end(), {"Mod", "Shl", "Shr", "Band", "Bor", "Xor"});
  // Each name yields a pair: "Add" gives Add, which returns a new value, and AddAssign, which
  // takes its target by reference and returns nothing.
  for (const char* name : arithmetic) {
    AddFunction(cls, FunctionDef::FunctionDefEngine(Name(name), FakeAddress(), type, {type, type}));
    AddFunction(cls, FunctionDef::FunctionDefEngine(Name(std::string(name) + "Assign"), FakeAddress(), TypeDesc(),
                                                    {RefOf(type), type}));
  }
  for (const char* name : {"Eq", "Neq", "Le", "Leq", "Ge", "Geq"}) {
    AddFunction(cls, FunctionDef::FunctionDefEngine(Name(name), FakeAddress(), boolType, {type, type}));
  }
  AddFunction(cls, FunctionDef::FunctionDefEngine(Name("Neg"), FakeAddress(), type, {type}));
  if (isInt) AddFunction(cls, FunctionDef::FunctionDefEngine(Name("Bnot"), FakeAddress(), type, {type}));
  for (const char* name : {"Inc", "Dec"}) {
    AddFunction(cls, FunctionDef::FunctionDefEngine(Name(name), FakeAddress(), TypeDesc(), {RefOf(type)}));
  }
  AddFunction(cls, FunctionDef::FunctionDefEngine(kNameToString, FakeAddress(), stringType, {type}));
  // Same name as the function above with an extra string parameter, so AddFunction merges the two
  // into an overload set.
  AddFunction(cls, FunctionDef::FunctionDefEngine(kNameToString, FakeAddress(), stringType, {type, stringType}));
}

void TTestEngineApi::AddNative(std::string_view name, TypeDesc signature, int32_t flags) {
  // The map entry keeps a plain pointer to the signature. Each one sits in its own allocation, so
  // growth of the vector does not move it.
  m_signatures.push_back(std::make_unique<TypeDesc>(std::move(signature)));
  NativeFunctionMap().GetOrAdd(Name(name)) = NativeFunctionEntry{m_signatures.back().get(), reinterpret_cast<void*>(&FakeNative), flags};
}

void TTestEngineApi::EnsureArrayClass(const TypeDesc& elementType, ScopeContext& context) {
  MakeArrayClass(elementType, context, FakeAddress());
}

std::vector<std::string> NemraTest::Messages() const {
  std::vector<std::string> messages;
  for (const Diagnostic& diagnostic : context.diagnostics) messages.push_back(diagnostic.message);
  return messages;
}
