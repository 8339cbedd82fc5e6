// The member-level declarations the class declaration leans on: the member
// table with its duplicate and overload rules, extension blocks, properties
// (with the backing variable and accessors of an automatic one), the
// signatures of functions with the hidden parameters of constructors and
// destructors, the check of a class's variable initialisers, and the
// binding of a closure's captured names.
//
// [SECTION] The member table
// [SECTION] Extensions
// [SECTION] Properties
// [SECTION] Signatures
// [SECTION] Variable initialisers
// [SECTION] Captures

#include <cstdio>
#include <string>

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

// [SECTION] The member table

namespace {

const char* NameText(int16_t nameId) { return GetInternedName(nameId); }

// Two same-name functions in one table: one of the two replaces the other,
// or they become an overload set (the new one first). Reports a function
// that only repeats the other.
void EnterFunction(ClassDef& cls, ScopeContext& context, INode*& entry, FunctionDef* function) {
  // The entry is a reference into the table's slot, so assigning to it changes the table itself. A
  // name met for the first time takes the function as it is.
  if (!entry) {
    entry = function;
    return;
  }
  // Declaring into a table that already holds this very function changes nothing. Without this
  // test it would be reported as a duplicate of itself.
  if (entry == function) return;
  // Once a name has an overload set, later functions go straight into it. The comparisons below
  // are for two single functions.
  if (OverloadNode* set = AsOverload(entry)) {
    set->Add(function);
    return;
  }
  FunctionDef* existing = AsFunctionDef(entry);
  if (!existing) {
    FormatDiagnostic(context, function, "Name %s is already taken", NameText(function->nameId));
    return;
  }
  // The full comparison comes before the one of parameters alone, so that an exact repeat gets the
  // more precise message. A second int f(int) is reported here, while float f(int) beside int
  // f(int) is reported by the next test. In both cases the earlier function keeps the slot.
  if (function->signature.Equals(existing->signature)) {
    FormatDiagnostic(context, function, "%s already exists with these parameters", NameText(function->nameId));
    return;
  }
  if (function->signature.SameParameters(existing->signature)) {
    FormatDiagnostic(context, function, "%s cannot be only different by return type", NameText(function->nameId));
    return;
  }
  // An override meeting an abstract function takes the slot without MatchesOverride being asked.
  // For other pairs that comparison decides between replacing the entry and forming an overload
  // set.
  if ((existing->virtualMode == kVirtualAbstract && function->virtualMode == kVirtualOverride) ||
      function->signature.MatchesOverride(existing->signature)) {
    entry = function;
    return;
  }
  std::unique_ptr<OverloadNode> set = OverloadNode::Borrowing();
  set->Add(existing);
  set->Add(function);
  // The table keeps a bare pointer and the class owns the set through mergedOverloads. The pointer
  // has to be read before the move, which leaves the local variable null.
  entry = set.get();
  cls.mergedOverloads.push_back(std::move(set));
}

}  // namespace

// The base class goes first into the same table, so members of this class meet the inherited
// entries and can replace them or be checked against them. A class recorded as its own base is not
// followed, which would recurse without end.
void ClassDef::DeclareMembers(ScopeContext& context, IdHashMap<INode*>& table) {
  if (baseClass && baseClass != this) baseClass->DeclareMembers(context, table);
  for (size_t i = 0; i < functions.size(); ++i) {
    if (FunctionDef* function = functions[i].get()) EnterFunction(*this, context, table.GetOrAdd(function->nameId), function);
  }
  // ExtensionDef::Declare lists a function here when its name was still free in the class.
  // Entering the list again lets a table filled later contain those functions too; they are
  // written to the slot without the checks of EnterFunction.
  for (FunctionDef* function : extensionFunctions) {
    if (function) table.GetOrAdd(function->nameId) = function;
  }
  for (const auto& variable : variables) {
    if (!variable) continue;
    INode*& entry = table.GetOrAdd(variable->nameId);
    // The same variable met again is silent, so a table can be filled twice. On a real clash the
    // message is given and the new variable still takes the slot.
    if (entry && entry != variable.get()) {
      FormatDiagnostic(context, variable.get(), "Name %s is already taken", NameText(variable->nameId));
    }
    entry = variable.get();
  }
  for (const auto& property : properties) {
    if (!property) continue;
    INode*& entry = table.GetOrAdd(property->nameId);
    if (entry && entry != property.get()) {
      const char* name = NameText(property->nameId);
      // A property may replace another property if the types are equal, the earlier one is virtual
      // and the new one says override. The tests stop at the first failure, so one property gives
      // one message: an int Size redeclared as float reports the types, whether or not it is
      // virtual. The slot goes to the new property in either case.
      auto* inherited = NodeIf<FieldDef>(entry, TNodeKind::FieldDef);
      if (!inherited) {
        FormatDiagnostic(context, property.get(), "Name %s is already taken", name);
      } else if (!inherited->type.Equals(property->type)) {
        FormatDiagnostic(context, property.get(), "Can't override field %s, different types", name);
      } else if (!inherited->isVirtual) {
        FormatDiagnostic(context, property.get(), "Can't override field %s, is not virtual", name);
      } else if (!property->isOverride) {
        FormatDiagnostic(context, property.get(), "Field %s must have override specifier", name);
      }
    }
    entry = property.get();
  }
  // Interface members are entered last and replace whatever holds their name, without a message.
  for (const auto& function : interfaceFunctions) {
    if (function) table.GetOrAdd(function->nameId) = function.get();
  }
  for (const auto& property : interfaceProperties) {
    if (property) table.GetOrAdd(property->nameId) = property.get();
  }
}

// [SECTION] Extensions

void ExtensionDef::Declare(ScopeContext& context) {
  // The extended type by name: the built-in array class, a built-in kind or
  // a class.
  ClassDef* cls = nullptr;
  TypeDesc extended;
  if (extendedType == "Array") {
    cls = BuiltinArrayClass();
    extended = TypeDesc(kNemraKindArray);
  } else {
    const int16_t nameId = static_cast<int16_t>(InternName(extendedType));
    // Built-in kinds are looked up before classes, so a name in both is taken as the built-in
    // kind.
    const TTypeKind* kind = PrimitiveTypeNames().Find(nameId);
    extended = kind ? TypeDesc(*kind) : TypeDesc::Named(kNemraKindClass, nameId);
    if (extended.Resolve(context, nullptr)) cls = extended.classDef;
  }
  // A type that did not resolve to a class ends the declaration here, and none of the extension's
  // functions is entered.
  if (!cls) return;
  // The Array branch does not go through Resolve, so the class is set here for both paths.
  extended.classDef = cls;

  for (const auto& node : functions) {
    FunctionDef* function = AsFunctionDef(node.get());
    if (!function) continue;
    if (function->virtualMode != kVirtualNone) {
      context.AddError(function, "extension can't be virtual or override");
      continue;
    }
    function->ownerClass = cls;
    // With type parameters the signature is left unresolved here. That is why the two duplicate
    // tests further down also ask for an empty typeParameters.
    if (typeParameters.empty()) {
      // The hidden "this" of an extension of a built-in kind is a value of
      // that kind, not a class of its name.
      if (extended.EffectiveKind() != kNemraKindClass && !function->params.empty() && function->params[0] &&
          function->params[0]->nameId == kNameThis && function->params[0]->range.first == -1) {
        // This has to precede ResolveSignature, which copies the parameter types into the
        // signature. A this parameter whose range does not start at -1 keeps its type.
        function->params[0]->type = extended;
      }
      function->ResolveSignature(context);
    }
    // From here the function goes into the class's own member table under nearly the same rules as
    // in EnterFunction: a free name, an existing set, a repeat, an override, or a new set owned by
    // the class.
    INode*& entry = cls->members.GetOrAdd(function->nameId);
    if (!entry) {
      entry = function;
      cls->extensionFunctions.push_back(function);
    } else if (OverloadNode* set = AsOverload(entry)) {
      set->Add(function);
    } else if (FunctionDef* existing = AsFunctionDef(entry)) {
      if (typeParameters.empty() && function->signature.Equals(existing->signature)) {
        FormatDiagnostic(context, function, "%s already exists with these parameters", NameText(function->nameId));
      } else if (typeParameters.empty() && function->signature.SameParameters(existing->signature)) {
        FormatDiagnostic(context, function, "%s cannot be only different by return type", NameText(function->nameId));
      } else if (function->signature.MatchesOverride(existing->signature)) {
        entry = function;
      } else {
        std::unique_ptr<OverloadNode> set = OverloadNode::Borrowing();
        set->Add(existing);
        set->Add(function);
        entry = set.get();
        cls->mergedOverloads.push_back(std::move(set));
      }
    } else {
      FormatDiagnostic(context, function, "Name %s is already taken", NameText(function->nameId));
    }
  }
}

// [SECTION] Properties

namespace {

int16_t AccessorName(int16_t property, const char* suffix) {
  return static_cast<int16_t>(InternName(std::string(NameText(property)) + suffix));
}

// The object an accessor reaches the backing variable through: this, or
// the class by name for a static property.
std::unique_ptr<INode> AccessorObject(const FieldDef& property) {
  // Without an owner class a static property falls back to name id 0, the empty name.
  const int16_t name = property.isStatic ? (property.ownerClass ? property.ownerClass->nameId : 0) : kNameThis;
  return GeneratedName(name, TokenRangeNone());
}

// Builds an accessor with an empty body, which the caller fills. For an instance property the
// hidden this is already the first parameter, so the setter's value comes second. The signature is
// resolved later, in FieldDef::Declare.
std::unique_ptr<FunctionDef> NewAccessor(const FieldDef& property, const char* suffix, const TypeDesc& returnType) {
  auto accessor = std::make_unique<FunctionDef>(TokenRangeNone());
  accessor->nameId = AccessorName(property.nameId, suffix);
  accessor->returnType = returnType;
  accessor->ownerClass = property.ownerClass;
  if (!property.isStatic && property.ownerClass) {
    accessor->params.push_back(
        std::make_unique<bpParam>(kNameThis, TypeDesc::Named(kNemraKindClass, property.ownerClass->nameId),
                                  TokenRangeNone()));
  }
  accessor->body = std::make_unique<BlockNode>();
  return accessor;
}

}  // namespace

void FieldDef::Declare(ScopeContext& context) {
  // A property with a native getter gets no backing variable or accessor here; its type is all
  // there is to resolve.
  if (nativeGetter != 0) {
    type.Resolve(context, this);
    return;
  }
  if (isAuto) {
    // The backing variable, numbered for the run, in the class being declared.
    char number[16];
    // The buffer holds the underscore, at most eight hex digits and the terminator. If the number
    // is 0x10000000, a property Size gets the backing name _backing_Size_10000000.
    std::snprintf(number, sizeof number, "_%x", NextGeneratedNumber());
    const std::string backingText = std::string("_backing_") + NameText(nameId) + number;
    auto backing = std::make_unique<VariableDef>(static_cast<int16_t>(InternName(backingText)),
                                                 std::make_unique<TypeDesc>(type), -1);
    backing->isBacking = 1;
    backing->isStatic = isStatic;
    backing->ownerClass = ownerClass;
    backing->type->Resolve(context, this);
    if (initialValue) {
      // The range is read before the move, which leaves the property without an initial value.
      // From then on the expression belongs to the backing variable and is checked with the
      // class's variables.
      backing->range = initialValue->range;
      backing->initialiser = std::move(initialValue);
    }
    // The id is saved because the variable is moved into the class next, and the accessor bodies
    // below still need its name.
    const int16_t backingName = backing->nameId;
    if (!context.classStack.empty() && context.classStack.back()) {
      context.classStack.back()->variables.push_back(std::move(backing));
    }

    // The getter's body returns the backing variable, and the setter's body assigns newValue to
    // it. A read-only property gets no setter.
    getter = NewAccessor(*this, "_get", type);
    getter->body->statements.push_back(std::make_unique<ReturnNode>(
        MemberAccess(AccessorObject(*this), backingName, TokenRangeNone()), false, TokenRangeNone()));
    if (!isReadOnly) {
      setter = NewAccessor(*this, "_set", SharedTypes().voidType);
      setter->params.push_back(std::make_unique<bpParam>(kNameNewValue, type, TokenRangeNone()));
      setter->body->statements.push_back(std::make_unique<AssignNode>(
          MemberAccess(AccessorObject(*this), backingName, TokenRangeNone()),
          GeneratedName(kNameNewValue, TokenRangeNone()), TokenRangeNone()));
    }
  }
  // This runs for automatic and written accessors alike, so both are named after the property, as
  // in Size_get and Size_set. isStatic must be set before ResolveSignature, which chooses between
  // a function and a member function pointer by it.
  for (FunctionDef* accessor : {getter.get(), setter.get()}) {
    if (!accessor) continue;
    accessor->nameId = AccessorName(nameId, accessor == getter.get() ? "_get" : "_set");
    accessor->ownerClass = ownerClass;
    accessor->isStatic = isStatic;
    accessor->ResolveSignature(context);
  }
  type.Resolve(context, this);
}

// [SECTION] Signatures

namespace {

TypeDesc OwnerType(const FunctionDef& function) {
  return TypeDesc::Named(kNemraKindClass, function.ownerClass ? function.ownerClass->nameId : 0);
}

// Lets ResolveSignature add the hidden this just when it is not there yet.
bool FirstIsThis(const FunctionDef& function) {
  return !function.params.empty() && function.params[0] && function.params[0]->nameId == kNameThis;
}

// The parameter types, resolved, as the first type arguments.
void AppendParameterTypes(FunctionDef& function, ScopeContext& context) {
  for (const auto& param : function.params) {
    if (!param) continue;
    // The parameter is resolved first and then copied, so the signature holds the resolved type. A
    // hidden this is included, being an ordinary entry of params; the caller adds the return type
    // afterwards.
    param->type.Resolve(context, param.get());
    function.signature.args.push_back(param->type);
  }
}

}  // namespace

// Builds the function's type as its parameter types followed by the return type. A method int
// f(float) of class C whose params begin with this gives C, float, int. The branches run from
// special to plain: generic definitions, constructors and destructors, native functions, engine
// methods, then the rest.
void FunctionDef::ResolveSignature(ScopeContext& context) {
  if (!typeParameters.empty()) {
    // A generic definition keeps its written types until an instance binds them.
    signature = TypeDesc(isStatic ? kNemraKindFuncPtr : kNemraKindMemFuncPtr);
    for (const auto& param : params) {
      if (param) signature.args.push_back(param->type);
    }
    signature.args.push_back(returnType);
    return;
  }
  // The range test relies on the constructor and destructor kinds standing next to each other in
  // the enum, from kFunctionConstructor to kFunctionStaticDestructor.
  const bool special = ownerClass && functionKind >= kFunctionConstructor && functionKind <= kFunctionStaticDestructor;
  if (special) {
    // A signature built by an earlier call is kept, so a repeated call does not add to it.
    if (!signature.args.empty()) return;
    switch (functionKind) {
      case kFunctionDestructor:
        // The hidden this and destr_id are added together, in the order that the three-part
        // signature below gives: owner, int, and void as the return type.
        if (!FirstIsThis(*this)) {
          params.push_back(std::make_unique<bpParam>(kNameThis, OwnerType(*this), TokenRangeNone()));
          params.push_back(std::make_unique<bpParam>(static_cast<int16_t>(InternName("destr_id")),
                                                     SharedTypes().intType, TokenRangeNone()));
        }
        signature = TypeDesc::WithThreeArguments(kNemraKindMemFuncPtr, OwnerType(*this), SharedTypes().intType,
                                                 SharedTypes().voidType);
        returnType = SharedTypes().voidType;
        signature.Resolve(context, this);
        returnType.Resolve(context, this);
        return;
      case kFunctionStaticConstructor:
      case kFunctionStaticDestructor:
        signature = TypeDesc::WithArgument(kNemraKindFuncPtr, SharedTypes().voidType);
        returnType = SharedTypes().voidType;
        return;
      default: {
        signature = TypeDesc(kNemraKindMemFuncPtr);
        if (!FirstIsThis(*this)) {
          params.insert(params.begin(), std::make_unique<bpParam>(kNameThis, OwnerType(*this), TokenRangeNone()));
        }
        // A struct's constructor takes this by reference. The flag must be set before
        // AppendParameterTypes copies the type into the signature.
        if (ownerClass->isStruct && params[0]) params[0]->type.isRef = 1;
        AppendParameterTypes(*this, context);
        // A struct's constructor fills the object in place and returns void, while a class's
        // constructor returns the class. With one int parameter, struct S gives ref S, int, void,
        // and class C gives C, int, C.
        if (ownerClass->isStruct) {
          signature.args.push_back(SharedTypes().voidType);
        } else {
          returnType = OwnerType(*this);
          returnType.Resolve(context, this);
          signature.args.push_back(returnType);
        }
        signature.Resolve(context, this);
        return;
      }
    }
  }
  if (nativeAddress != 0) {
    // A native function's signature arguments are not rebuilt from params; just the kind is set
    // and the types are resolved.
    signature.kind = functionKind == kFunctionEngineSpecial ? kNemraKindMemFuncPtr : kNemraKindFuncPtr;
    for (const auto& param : params) {
      if (param) param->type.Resolve(context, param.get());
    }
    signature.Resolve(context, this);
    return;
  }
  if (range.first == -1 && params.empty() && !signature.args.empty()) {
    // An engine method made with its signature (its address comes with the
    // class's native table): the signature is the declaration.
    signature.Resolve(context, this);
    return;
  }
  // A plain function or a struct copy: rebuilt each time, so a second call
  // gives the same type.
  signature = TypeDesc(isStatic ? kNemraKindFuncPtr : kNemraKindMemFuncPtr);
  AppendParameterTypes(*this, context);
  returnType.Resolve(context, this);
  signature.args.push_back(returnType);
}

// [SECTION] Variable initialisers

void ClassDef::CheckStaticVariables(ScopeContext& context) {
  if (!typeParameters.empty() || staticsChecked) return;
  // The flag is set before the work, so a call that comes back to this class while its
  // initialisers are checked returns at once.
  staticsChecked = 1;
  TStackGuard onClassStack(context.classStack, this);
  TStackGuard onNodeStack(context.nodeStack, static_cast<INode*>(this));
  TScopeGuard scope(context, true);
  // The class is set directly, so this type needs no lookup by name. It is a named local because
  // BindName is given its address.
  const TypeDesc self = [this] {
    TypeDesc type = TypeDesc::Named(kNemraKindClass, nameId);
    type.classDef = this;
    return type;
  }();
  if (!isBuiltin && !variables.empty()) context.BindName(&self, nullptr, kNameThis);

  // Going by index and reading the size afresh keeps the loop valid if a check adds a variable,
  // and that one is visited too.
  for (size_t i = 0; i < variables.size(); ++i) {
    VariableDef* variable = variables[i].get();
    if (!variable) continue;
    if (variable->type) variable->type->Resolve(context, this);
    // The declared type, or null for a var, is passed as the expected one. After a failed check no
    // type is inferred from the initialiser.
    if (variable->initialiser && !CheckExpecting(context, variable->initialiser.get(), variable->type.get())) {
      continue;
    }
    if (variable->type) continue;
    if (!variable->initialiser) {
      context.AddError(this, "var needs a value");
      continue;
    }
    const TypeDesc* inferred = variable->initialiser->TypeOf();
    const TTypeKind kind = KindOf(inferred);
    // A value must have a type that a variable can hold. For var x = Foo, where Foo names a class,
    // the initialiser has the kind kNemraKindClassOf and is refused here, as is a void result.
    if (!inferred || kind == kNemraKindVoid || kind == kNemraKindClassOf) {
      context.AddError(this, "type can't be inferred");
      continue;
    }
    // The variable gets its own copy, separate from the type that the initialiser reports.
    variable->type = std::make_unique<TypeDesc>(*inferred);
    variable->type->Resolve(context, this);
  }
}

// [SECTION] Captures

bool bpCapture::Resolve(ScopeContext& context, FunctionNode* closure, int32_t captureIndex) {
  // The position is stored before the search, so it is set even when the name is not found.
  index = captureIndex;
  // Across scope boundaries: a closure captures from the functions around it.
  for (size_t level = context.parameterScopes.size(); level-- > 0;) {
    // Scopes are searched from the innermost outwards: with three of them the levels are 2, 1, 0.
    // The owner and index stored on a match identify the parameter in the same way as in
    // VarNode::Check.
    if (ParameterEntry* entry = context.parameterScopes[level].Find(nameId)) {
      type = entry->type ? *entry->type : TypeDesc();
      localSlot = entry->owner;
      localTag = entry->index;
      return true;
    }
  }
  for (size_t level = context.variableScopes.size(); level-- > 0;) {
    INode** found = context.variableScopes[level].Find(nameId);
    if (!found || !*found) continue;
    localSlot = *found;
    // A captured variable needs a known type. A definition that has none yet does not end the
    // search, which goes on to the scopes further out.
    if (const TypeDesc* valueType = (*found)->TypeOf()) {
      type = *valueType;
      return true;
    }
  }
  FormatDiagnostic(context, closure, "Could not resolve %s for capturing", NameText(nameId));
  return false;
}
