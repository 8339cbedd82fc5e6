// Checked syntax trees by hand (see the header).

#include "nemra/support/codegen/TreeBuilder.h"

#include <algorithm>

#include "nemra/ast/ScriptObject.h"

namespace trees {

namespace {

// Builds syntax trees in the state that checking would leave them in, with members, types and
// signatures already filled in on the nodes. TTreeBuilder declares classes and their members, and
// the free functions make the expressions and statements that go into the bodies. Seal comes after
// a class's fields, methods and interfaces are added and after its base is sealed, since it
// derives offsets, virtual slots and type information from them. Child nodes are owned by the
// parent they are moved into, while links to declarations, locals and loops are raw pointers, so
// their targets must outlive the nodes that use them.
TypeDesc Resolved(TTypeKind kind) {
  TypeDesc type(kind);
  type.classDef = PrimitiveKindClass(kind);
  return type;
}

// The type of a node as the checks leave it.
TypeDesc TypeOfValue(const INode* node) {
  // A null node and a node without a type both give the default TypeDesc, the same value that
  // Void() returns, so callers need no null test.
  const TypeDesc* type = node ? node->TypeOf() : nullptr;
  return type ? *type : TypeDesc();
}

std::unique_ptr<VarNode> Name(const char* text) {
  return std::make_unique<VarNode>(::Name(text), TokenRangeNone(), true);
}

// The operator of a kind's class by name and operand count.
FunctionDef* OperatorOf(TTypeKind kind, const char* name, size_t operands) {
  // Looks only at the kind's own class. The member table holds either one function or an Overload
  // node for a name, and both are tried; the first function with the right count wins, without a
  // look at its parameter types. Null means that nothing fits, and callers then go on with an
  // empty signature.
  ClassDef* cls = PrimitiveKindClass(kind);
  INode** entry = cls ? cls->members.Find(::Name(name)) : nullptr;
  INode* member = entry ? *entry : nullptr;
  auto fits = [operands](FunctionDef* function) {
    // A signature lists the operands and then the result, so a binary operator on ints has three
    // entries and a unary one has two.
    return function && function->signature.args.size() == operands + 1;
  };
  if (member && member->kind == TNodeKind::FunctionDef && fits(static_cast<FunctionDef*>(member))) {
    return static_cast<FunctionDef*>(member);
  }
  if (member && member->kind == TNodeKind::Overload) {
    for (FunctionDef* function : static_cast<OverloadNode*>(member)->functions) {
      if (fits(function)) return function;
    }
  }
  return nullptr;
}

std::unique_ptr<IndexNode> Member(TNode object, INode* resolved, const TypeDesc& type, int16_t nameId) {
  auto access = std::make_unique<IndexNode>(std::move(object), std::make_unique<StringVarNode>(nameId),
                                            TokenRangeNone(), true);
  // The declaration is attached directly, so the name id only labels the access. A null
  // declaration is stored as it is.
  access->resolved = resolved;
  access->type = type;
  return access;
}

TNode MakeCall(TNode callee, TNodes arguments, const TypeDesc& type) {
  auto call = std::make_unique<FunctionCallNode>(std::move(callee), arguments, TokenRangeNone());
  // The call carries the callee's whole signature, result last, and not just the result type.
  call->type = type;
  return call;
}

int16_t NameIdOf(const FunctionDef* function) { return function ? function->nameId : 0; }

}  // namespace

// [SECTION] Types
TypeDesc Void() { return TypeDesc(); }
TypeDesc Int() { return Resolved(kNemraKindInt); }
TypeDesc Long() { return Resolved(kNemraKindLong); }
TypeDesc Float() { return Resolved(kNemraKindFloat); }
TypeDesc Double() { return Resolved(kNemraKindDouble); }
TypeDesc Bool() { return Resolved(kNemraKindBool); }
TypeDesc Byte() { return Resolved(kNemraKindByte); }
TypeDesc Char() { return Resolved(kNemraKindChar); }
TypeDesc Str() { return Resolved(kNemraKindString); }
// No class is attached here, unlike the types above that go through Resolved.
TypeDesc RangeType() { return TypeDesc(kNemraKindRange); }

TypeDesc ObjectType() {
  TypeDesc type = TypeDesc::Named(kNemraKindClass, kNameObject);
  ClassDef** found = EngineClassTable().Find(kNameObject);
  type.classDef = found ? *found : nullptr;
  return type;
}

TypeDesc Of(ClassDef* cls) {
  TypeDesc type = TypeDesc::Named(cls->isStruct ? kNemraKindStruct : kNemraKindClass, cls->nameId);
  type.classDef = cls;
  return type;
}

TypeDesc RefTo(TypeDesc type) {
  type.isRef = 1;
  return type;
}

TypeDesc FuncPtrOf(std::vector<TypeDesc> parametersThenResult) {
  TypeDesc type(kNemraKindFuncPtr);
  type.args = std::move(parametersThenResult);
  return type;
}

// [SECTION] Declarations
TTreeBuilder::TTreeBuilder(TTestEngineApi& api) : m_api(api) {}

ClassDef* TTreeBuilder::NewClass(const char* name, ClassDef* base) {
  ClassDef* cls = m_api.AddScriptClass(name);
  cls->baseClass = base ? base : m_api.object;
  // Seal reads this set without a null test, so it has to exist even while it is empty.
  cls->constructors = std::make_unique<OverloadNode>();
  return cls;
}

ClassDef* TTreeBuilder::NewStruct(const char* name) {
  ClassDef* cls = m_api.AddScriptClass(name);
  cls->isStruct = 1;
  cls->constructors = std::make_unique<OverloadNode>();
  return cls;
}

TypeDesc TTreeBuilder::ArrayOf(const TypeDesc& element) {
  // The array class has to be made before the lookup below, which finds it by name: an element
  // type printed as int is looked up as int[].
  m_api.EnsureArrayClass(element, m_api.registration);
  const int16_t nameId = ::Name(element.ToString(TRefPrefix::Suppress) + "[]");
  ClassDef** found = EngineClassTable().Find(nameId);
  TypeDesc type = TypeDesc::WithArgument(kNemraKindArray, element);
  type.nameId = nameId;
  type.classDef = found ? *found : nullptr;
  // Only a missing size is filled in; one that the class already has is kept.
  if (type.classDef && type.classDef->elementSize == 0) type.classDef->elementSize = element.SizeOf();
  return type;
}

VariableDef* TTreeBuilder::AddField(ClassDef* cls, const char* name, const TypeDesc& type, int32_t mode,
                                    TNode initialiser) {
  VariableDef* field = m_api.AddVariable(cls, name, type);
  field->mode = mode;
  field->initialiser = std::move(initialiser);
  return field;
}

VariableDef* TTreeBuilder::AddStatic(ClassDef* cls, const char* name, const TypeDesc& type, TNode initialiser) {
  VariableDef* field = m_api.AddVariable(cls, name, type, true);
  field->initialiser = std::move(initialiser);
  return field;
}

FunctionDef* TTreeBuilder::AddMethod(ClassDef* cls, const char* name, std::vector<TParam> params,
                                     const TypeDesc& result, TMethod kind) {
  auto function = std::make_unique<FunctionDef>(TokenRange{1, 1});
  function->nameId = ::Name(name);
  function->returnType = result;
  // The kind decides the shape of the signature. A static method has just its parameters and the
  // result, while the others get the object in front, in both params and signature. For int F(int)
  // in class C that is {int, int} when static and {C, int, int} otherwise, so Arg(function, 0) is
  // the first parameter in one case and the object in the other.
  function->isStatic = kind == TMethod::Static ? 1 : 0;
  function->virtualMode = kind == TMethod::Virtual ? kVirtualVirtual
                          : kind == TMethod::Override ? kVirtualOverride
                                                      : kVirtualNone;
  function->signature = TypeDesc(function->isStatic ? kNemraKindFuncPtr : kNemraKindMemFuncPtr);
  if (!function->isStatic) {
    function->params.push_back(std::make_unique<bpParam>(kNameThis, Of(cls), TokenRangeNone()));
    function->signature.args.push_back(Of(cls));
  }
  for (const TParam& param : params) {
    function->params.push_back(std::make_unique<bpParam>(::Name(param.name), param.type, TokenRangeNone()));
    function->signature.args.push_back(param.type);
  }
  function->signature.args.push_back(result);
  // The body starts empty for the caller to fill through the returned pointer; the function itself
  // goes to the class on the next line.
  function->body = std::make_unique<BlockNode>();
  return m_api.AddFunction(cls, std::move(function));
}

FunctionDef* TTreeBuilder::AddConstructor(ClassDef* cls, std::vector<TParam> params) {
  auto function = std::make_unique<FunctionDef>(TokenRange{1, 1});
  function->nameId = cls->nameId;
  function->functionKind = kFunctionConstructor;
  function->ownerClass = cls;
  // A struct's constructor works on its object through a reference and returns nothing; a class's
  // takes the object and returns it. With one int parameter the signature is {ref S, int, void}
  // for a struct S and {C, int, C} for a class C.
  const TypeDesc self = cls->isStruct ? RefTo(Of(cls)) : Of(cls);
  const TypeDesc result = cls->isStruct ? TypeDesc() : Of(cls);
  function->returnType = result;
  function->signature = TypeDesc(kNemraKindMemFuncPtr);
  function->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  function->signature.args.push_back(self);
  for (const TParam& param : params) {
    function->params.push_back(std::make_unique<bpParam>(::Name(param.name), param.type, TokenRangeNone()));
    function->signature.args.push_back(param.type);
  }
  function->signature.args.push_back(result);
  function->body = std::make_unique<BlockNode>();
  if (!cls->constructors) cls->constructors = std::make_unique<OverloadNode>();
  FunctionDef* raw = function.get();
  // The set holds raw pointers, hence the release. Constructors do not pass through the class's
  // function list, whose owners Seal sets, so ownerClass is set by hand above.
  cls->constructors->functions.push_back(function.release());
  return raw;
}

FunctionDef* TTreeBuilder::AddStructCopy(ClassDef* value) {
  auto function = std::make_unique<FunctionDef>(TokenRangeNone());
  function->nameId = kNameClone;
  // The function kind is what marks this as the copy; no body is made for it here. Both the object
  // and the source are references to the struct, and the result is void.
  function->functionKind = kFunctionStructCopy;
  const TypeDesc self = RefTo(Of(value));
  function->params.push_back(std::make_unique<bpParam>(kNameThis, self, TokenRangeNone()));
  function->params.push_back(std::make_unique<bpParam>(::Name("source"), self, TokenRangeNone()));
  function->signature = TypeDesc(kNemraKindMemFuncPtr);
  function->signature.args = {self, self, TypeDesc()};
  return m_api.AddFunction(value, std::move(function));
}

FieldDef* TTreeBuilder::AddProperty(ClassDef* cls, const char* name, const TypeDesc& type, FunctionDef* getter,
                                    FunctionDef* setter, bool isVirtual) {
  auto property = std::make_unique<FieldDef>();
  property->nameId = ::Name(name);
  property->type = type;
  property->isVirtual = isVirtual ? 1 : 0;
  property->isReadOnly = setter ? 0 : 1;
  // The accessors move from the class's functions to the property.
  auto take = [cls](FunctionDef* accessor) -> std::unique_ptr<FunctionDef> {
    if (!accessor) return nullptr;
    // Moving the accessor out leaves a null entry, which erase_if then removes. That invalidates
    // the loop's iterators, so the lambda must return from inside the loop and not go on with it.
    for (auto& function : cls->functions) {
      if (function.get() != accessor) continue;
      std::unique_ptr<FunctionDef> taken = std::move(function);
      std::erase_if(cls->functions, [](const std::unique_ptr<FunctionDef>& f) { return !f; });
      INode** entry = cls->members.Find(taken->nameId);
      // The name is unbound only if it still stands for this accessor; an Overload node or another
      // member under the same name is left alone. The key stays in the table with a null value, so
      // lookups have to test the value as well as the entry.
      if (entry && *entry == accessor) *entry = nullptr;
      return taken;
    }
    return nullptr;
  };
  property->getter = take(getter);
  property->setter = take(setter);
  return m_api.AddProperty(cls, std::move(property));
}

ClassDef* TTreeBuilder::NewInterface(const char* name) {
  ClassDef* face = m_api.AddScriptClass(name);
  face->isInterface = 1;
  return face;
}

IFunctionDef* TTreeBuilder::AddInterfaceFunction(ClassDef* face, const char* name, std::vector<TParam> params,
                                                 const TypeDesc& result) {
  auto function = std::make_unique<IFunctionDef>();
  function->nameId = ::Name(name);
  function->returnType = result;
  function->signature = TypeDesc(kNemraKindMemFuncPtr);
  function->params.push_back(std::make_unique<bpParam>(kNameThis, Of(face), TokenRangeNone()));
  function->signature.args.push_back(Of(face));
  for (const TParam& param : params) {
    function->params.push_back(std::make_unique<bpParam>(::Name(param.name), param.type, TokenRangeNone()));
    function->signature.args.push_back(param.type);
  }
  // As the declaration leaves it: the return type last.
  function->signature.args.push_back(result);
  // The slot is the function's index in the list, so it must be read before the push_back below:
  // the first function gets 0, the second 1.
  function->vtableSlot = static_cast<int32_t>(face->interfaceFunctions.size());
  IFunctionDef* raw = function.get();
  face->members.GetOrAdd(raw->nameId) = raw;
  face->interfaceFunctions.push_back(std::move(function));
  return raw;
}

// This only records the interface. Its pointer gets an offset in LayOut, so the call has to come
// before Seal.
void TTreeBuilder::Implement(ClassDef* cls, ClassDef* face) { cls->interfaces.push_back(face); }

std::unique_ptr<FunctionNode> TTreeBuilder::AddLambda(ClassDef* cls, std::vector<TParam> params,
                                                      const TypeDesc& result) {
  auto literal = std::make_unique<FunctionNode>();
  literal->isPlain = 1;
  literal->returnType = result;
  literal->type = TypeDesc(kNemraKindFuncPtr);
  for (const TParam& param : params) {
    literal->params.push_back(std::make_unique<bpParam>(::Name(param.name), param.type, TokenRangeNone()));
    literal->type.args.push_back(param.type);
  }
  literal->type.args.push_back(result);
  literal->body = std::make_unique<BlockNode>();
  // The class keeps a plain pointer while the caller owns the literal. The literal must therefore
  // be moved into a tree that lives as long as the class's closure list is used.
  cls->closures.push_back(literal.get());
  return literal;
}

FunctionDef* TTreeBuilder::Native(const char* name, void* address, const TypeDesc& result, std::vector<TypeDesc> params) {
  auto function = FunctionDef::FunctionDefEngine(::Name(name), reinterpret_cast<uint64_t>(address), result);
  // The parameters are inserted in front, so that whatever FunctionDefEngine put in the signature
  // stays behind them.
  function->signature.args.insert(function->signature.args.begin(), params.begin(), params.end());
  function->isStatic = 1;
  // The builder owns the natives. Each is a separate heap object, so pointers returned earlier
  // stay valid when the vector grows, but not beyond the builder's life.
  m_natives.push_back(std::move(function));
  return m_natives.back().get();
}

void LayOut(ClassDef* cls) {
  // Bases are laid out first, up to the nearest builtin one, because this class starts from its
  // base's size and interface offsets.
  if (cls->baseClass && !cls->baseClass->isBuiltin) LayOut(cls->baseClass);
  // The header (objects) or nothing (structs), or where the base ends; the
  // base's interface pointers, then the class's own, then its fields.
  int64_t offset = cls->isStruct ? 0 : kObjectHeaderSize;
  // A class is laid out again each time a class derived from it is, so the offsets are rebuilt
  // from nothing. Inherited interfaces are already in the list by then, and the search below keeps
  // them from being added twice.
  cls->interfaceOffsets.clear();
  if (cls->baseClass && !cls->baseClass->isBuiltin) {
    // The base's interfaces come first, at the base's offsets.
    const std::vector<ClassDef*>& inherited = cls->baseClass->interfaces;
    for (size_t i = 0; i < inherited.size(); ++i) {
      if (std::find(cls->interfaces.begin(), cls->interfaces.end(), inherited[i]) == cls->interfaces.end()) {
        // interfaceOffsets[k] belongs to interfaces[k], and the base's offsets are copied to the
        // front, so the base's interfaces must stand there in the same order. With {A, B} in the
        // base and {C} here the list becomes {A, C} and then {A, B, C}.
        cls->interfaces.insert(cls->interfaces.begin() + static_cast<ptrdiff_t>(std::min(i, cls->interfaces.size())),
                               inherited[i]);
      }
    }
    offset = cls->baseClass->ComputeSize(true);
    cls->interfaceOffsets = cls->baseClass->interfaceOffsets;
  }
  // Entries copied from the base already have offsets, so only the remaining interfaces take a new
  // pointer of 8 bytes each. With three interfaces of which two are inherited, the loop runs once.
  while (cls->interfaceOffsets.size() < cls->interfaces.size()) {
    cls->interfaceOffsets.push_back(static_cast<uint32_t>(offset));
    offset += 8;
  }
  int32_t staticOffset = 0;
  // Static variables count from 0 in a space of their own, and the others go on from the interface
  // pointers. Both kinds store the result in staticOffset, so isStatic has to be read along with
  // it. No padding is added: fields of 4 and 8 bytes after offset 24 land at 24 and 28, and the
  // next at 36.
  for (const auto& variable : cls->variables) {
    variable->ownerClass = cls;
    const TypeDesc* type = variable->TypeOf();
    const int32_t size = type ? type->SizeOf() : 0;
    if (variable->isStatic) {
      variable->staticOffset = staticOffset;
      staticOffset += size;
    } else {
      variable->staticOffset = static_cast<int32_t>(offset);
      offset += size;
    }
  }
  cls->staticSize = static_cast<uint32_t>(staticOffset);
  // Only a struct has its size stored here; for a base class LayOut asks ComputeSize instead.
  if (cls->isStruct) cls->size = static_cast<uint32_t>(offset);
}

void TTreeBuilder::Seal(ClassDef* cls) {
  LayOut(cls);
  bool anyStatic = false;
  for (const auto& variable : cls->variables) anyStatic = anyStatic || variable->isStatic;
  // A class without a constructor gets one with no parameters and an empty body, so New with no
  // arguments has something to call.
  if (cls->constructors->functions.empty()) AddConstructor(cls, {});
  if (!cls->destructor) {
    auto destructor = FunctionDef::FunctionDefForClass(cls, kFunctionDestructor);
    destructor->params.push_back(std::make_unique<bpParam>(kNameThis, Of(cls), TokenRangeNone()));
    destructor->params.push_back(std::make_unique<bpParam>(::Name("destr_id"), Int(), TokenRangeNone()));
    destructor->signature = TypeDesc(kNemraKindMemFuncPtr);
    // The destructor takes the object and an int and returns nothing; the signature must match the
    // two parameters pushed above.
    destructor->signature.args = {Of(cls), Int(), TypeDesc()};
    cls->destructor = std::move(destructor);
  }
  if (anyStatic) {
    // Any static variable brings both functions, even when none of them has an initialiser.
    // Neither takes parameters, so the signature holds only the void result.
    for (int32_t kind : {kFunctionStaticConstructor, kFunctionStaticDestructor}) {
      auto special = FunctionDef::FunctionDefForClass(cls, kind);
      special->isStatic = 1;
      special->signature = TypeDesc(kNemraKindFuncPtr);
      special->signature.args = {TypeDesc()};
      (kind == kFunctionStaticConstructor ? cls->staticConstructor : cls->staticDestructor) = std::move(special);
    }
  }
  // Virtual slots: 0 is the destructor; an override takes its base's slot.
  cls->slotCount = cls->baseClass ? std::max(cls->baseClass->slotCount, 1) : 1;
  for (const auto& function : cls->functions) {
    function->ownerClass = cls;
    if (function->virtualMode == kVirtualOverride && cls->baseClass) {
      // The base method is found by name alone, and its slot is copied only if the name stands for
      // a single function there. The search starts at the base, since this class's own table would
      // give back the override itself.
      INode* found = ClassDef::FindMember(cls->baseClass, function->nameId, nullptr);
      if (found && found->kind == TNodeKind::FunctionDef) {
        function->vtableSlot = static_cast<FunctionDef*>(found)->vtableSlot;
      }
    } else if (function->virtualMode == kVirtualVirtual) {
      function->vtableSlot = cls->slotCount++;
    }
  }
  for (const auto& property : cls->properties) {
    for (FunctionDef* accessor : {property->getter.get(), property->setter.get()}) {
      if (accessor) accessor->ownerClass = cls;
    }
    if (property->isVirtual) {
      // A virtual property reserves two slots in a row, also when it has no setter, and stores the
      // first: with a count of 3 it gets slot 3 and the count becomes 5.
      property->vtableSlot = cls->slotCount;
      cls->slotCount += 2;
    }
  }
  cls->isDeclared = 1;
  // The type information comes last, once offsets, slots, the constructor and the destructor are
  // in place. Structs get none here.
  if (!cls->isStruct) cls->BuildTypeInfo();
}

// [SECTION] Expressions
TNode I(int32_t value) { return std::make_unique<IntNode>(value); }
TNode L(int64_t value) { return std::make_unique<Int64Node>(value); }
TNode F(float value) { return std::make_unique<FloatNode>(value); }
TNode D(double value) { return std::make_unique<DoubleNode>(value); }
TNode B(bool value) { return std::make_unique<BoolNode>(value); }
TNode Ch(int32_t code) { return std::make_unique<CharNode>(code); }
TNode Null() { return std::make_unique<NullNode>(); }

TNode S(const char* text, bool wide) {
  auto literal = std::make_unique<StringNode>(text);
  literal->isWide = wide ? 1 : 0;
  return literal;
}

TNode Interpolated(const char* head, TNodes parts) {
  auto literal = std::make_unique<StringNode>(head);
  literal->partsWrapped = 1;
  // The three lists run in parallel, so each part adds one entry to every one of them: an empty
  // format, a 0 and the part itself.
  for (TNode& part : parts) {
    literal->formats.emplace_back();
    literal->wrappedParts.push_back(0);
    literal->parts.push_back(std::move(part));
  }
  return literal;
}

TNode Use(VarDefNode* local) {
  auto name = Name("local");
  name->nameId = local->nameId;
  // The link to the declaration is this pointer; the name is only copied along. It stays valid
  // when the declaration is moved into a block, because the move passes on the unique_ptr and not
  // the node.
  name->capture = local;
  return name;
}

TNode UseRef(VarDefNode* local) {
  auto name = Name("local");
  name->nameId = local->nameId;
  name->capture = local;
  name->wantsReference = 1;
  // The type is set here because it has to be a reference to the local's type.
  name->type = RefTo(*local->TypeOf());
  return name;
}

TNode Arg(FunctionDef* function, int32_t position) {
  auto name = Name("param");
  // The position indexes the signature, where the object of an instance method is 0 and its first
  // declared parameter is 1. The last entry is the result, so the position must stay below the
  // signature's size less one.
  name->localTag = position;
  name->type = function->signature.args[static_cast<size_t>(position)];
  if (name->type.isRef) {
    // Reading a ref parameter gives the value it refers to, so the reference moves out of the type
    // and into the isDereferenced flag. ArgRef keeps the type as it was declared.
    name->type.isRef = 0;
    name->isDereferenced = 1;
  }
  return name;
}

TNode ArgRef(FunctionDef* function, int32_t position) {
  auto name = Name("param");
  name->localTag = position;
  name->type = function->signature.args[static_cast<size_t>(position)];
  name->wantsReference = 1;
  return name;
}

TNode Loop(ForeachNode* loop) {
  auto name = Name("loop");
  name->nameId = loop->nameId;
  name->localSlot = loop;
  name->type = loop->elementType;
  // For an array, ForIn stores the type of the whole collection, so one level is taken off here: a
  // loop over int[][] has a variable of type int[]. For a range the stored type is already int and
  // passes unchanged.
  if (name->type.EffectiveKind() == kNemraKindArray && !name->type.args.empty()) {
    name->type = name->type.classDef ? name->type.classDef->elementType : name->type.args.front();
  }
  return name;
}

TNode LambdaArg(FunctionNode* literal, int32_t position) {
  auto name = Name("param");
  name->localTag = position;
  // A plain literal has no object in front, so position 0 is its first declared parameter.
  name->type = literal->type.args[static_cast<size_t>(position)];
  return name;
}

void AddInitialiser(FunctionDef* constructor, int16_t nameId, TNodes arguments) {
  InitialiserEntry entry;
  entry.nameId = nameId;
  entry.arguments = std::move(arguments);
  constructor->initialisers.push_back(std::move(entry));
}

TNode ClassValue(ClassDef* cls) {
  auto name = Name("class");
  name->nameId = cls->nameId;
  name->classDef = cls;
  name->type = TypeDesc::Named(kNemraKindClassOf, cls->nameId);
  // The value stands for the class itself and serves as the object of static calls and static
  // fields.
  name->type.classDef = cls;
  return name;
}

TNode Op(const char* name, TNode a, TNode b) {
  // The type has to be read before a is moved into the callee below, after which it is null. The
  // left operand alone picks the operator; the type of b is not looked at, so the caller converts
  // it first where the kinds differ.
  const TypeDesc type = TypeOfValue(a.get());
  FunctionDef* function = OperatorOf(type.EffectiveKind(), name, 2);
  const TypeDesc signature = function ? function->signature : TypeDesc();
  auto callee = Member(std::move(a), function, signature, ::Name(name));
  TNodes arguments;
  arguments.push_back(std::move(b));
  return MakeCall(std::move(callee), std::move(arguments), signature);
}

TNode Op(const char* name, TNode a) {
  const TypeDesc type = TypeOfValue(a.get());
  // One operand means a signature of two entries, which keeps a unary operator apart from a binary
  // one of the same name.
  FunctionDef* function = OperatorOf(type.EffectiveKind(), name, 1);
  const TypeDesc signature = function ? function->signature : TypeDesc();
  auto callee = Member(std::move(a), function, signature, ::Name(name));
  return MakeCall(std::move(callee), {}, signature);
}

namespace {
TNode ReferenceComparison(const char* name, TNode a, TNode b) {
  ClassDef** object = EngineClassTable().Find(kNameObject);
  // The operator is looked up in Object and not in the operand's class, so one that the class
  // declares itself plays no part. The operand types are not read, which lets a null literal stand
  // on either side.
  INode** entry = object && *object ? (*object)->members.Find(::Name(name)) : nullptr;
  auto* function = entry && *entry && (*entry)->kind == TNodeKind::FunctionDef ? static_cast<FunctionDef*>(*entry)
                                                                               : nullptr;
  const TypeDesc signature = function ? function->signature : TypeDesc();
  auto callee = Member(std::move(a), function, signature, ::Name(name));
  TNodes arguments;
  arguments.push_back(std::move(b));
  return MakeCall(std::move(callee), std::move(arguments), signature);
}
}  // namespace

TNode RefEq(TNode a, TNode b) { return ReferenceComparison("Eq", std::move(a), std::move(b)); }
TNode RefNeq(TNode a, TNode b) { return ReferenceComparison("Neq", std::move(a), std::move(b)); }

TNode Convert(TTypeKind to, TNode value, const char* name) {
  ClassDef* cls = PrimitiveKindClass(to);
  // The source kind must be read before the value is moved into the arguments; afterwards there is
  // no node to ask.
  const TTypeKind from = TypeOfValue(value.get()).EffectiveKind();
  auto creation = std::make_unique<NewNode>();
  creation->type = Resolved(to);
  creation->arguments.push_back(std::move(value));
  // The constructor that the checks choose: the one from the value's kind.
  if (cls && cls->constructors) {
    for (FunctionDef* function : cls->constructors->functions) {
      if (function->nameId == ::Name(name) && !function->signature.args.empty() &&
          function->signature.args.front().EffectiveKind() == from) {
        // Move it to the front, where ChooseConstructor finds it first.
        auto& list = cls->constructors->functions;
        // The rotation brings the chosen constructor to the front and keeps the order of the
        // others: {a, b, c} with c chosen becomes {c, a, b}. It reorders the list that the loop is
        // walking, so the break must follow. The list belongs to the primitive's class, and the
        // new order stays after this call.
        std::rotate(list.begin(), std::find(list.begin(), list.end(), function),
                    std::find(list.begin(), list.end(), function) + 1);
        break;
      }
    }
  }
  return creation;
}

TNode CallStatic(FunctionDef* function, TNodes arguments) {
  // The function's ownerClass is dereferenced for the class value, so it must be set before the
  // call is built; Seal does this for a class's methods.
  auto callee = Member(ClassValue(function->ownerClass), function, function->signature, NameIdOf(function));
  return MakeCall(std::move(callee), std::move(arguments), function->signature);
}

TNode CallMethod(TNode object, FunctionDef* function, TNodes arguments) {
  auto callee = Member(std::move(object), function, function->signature, NameIdOf(function));
  return MakeCall(std::move(callee), std::move(arguments), function->signature);
}

TNode CallInterface(TNode object, IFunctionDef* function, TNodes arguments) {
  TypeDesc type = function->signature;
  type.args.push_back(function->returnType);
  auto callee = Member(std::move(object), function, type, function->nameId);
  return MakeCall(std::move(callee), std::move(arguments), type);
}

TNode CallNative(FunctionDef* native, TNodes arguments) {
  auto callee = Name("native");
  callee->nameId = native->nameId;
  // The address, the name and the signature are copied onto the node, so the call keeps no pointer
  // to the native's declaration.
  callee->nativeAddress = reinterpret_cast<void*>(native->nativeAddress);
  callee->type = native->signature;
  return MakeCall(std::move(callee), std::move(arguments), native->signature);
}

TNode CallValue(TNode callee, TNodes arguments) {
  // The callee's own type serves as the signature, so it must be a value of function pointer type,
  // with the parameters first and the result last.
  const TypeDesc type = TypeOfValue(callee.get());
  return MakeCall(std::move(callee), std::move(arguments), type);
}

TNode FieldOf(TNode object, VariableDef* field) {
  return Member(std::move(object), field, *field->type, field->nameId);
}

TNode FieldRef(TNode object, VariableDef* field) {
  // The reference is asked for twice, by the type and by the flag below, and the two have to
  // agree. StaticRef does the same.
  auto access = Member(std::move(object), field, RefTo(*field->type), field->nameId);
  access->wantsReference = 1;
  return access;
}

TNode StaticOf(VariableDef* field) {
  // The class comes from the field's ownerClass, which LayOut sets, so static accesses are built
  // after the class is sealed.
  return Member(ClassValue(field->ownerClass), field, *field->type, field->nameId);
}

TNode StaticRef(VariableDef* field) {
  auto access = Member(ClassValue(field->ownerClass), field, RefTo(*field->type), field->nameId);
  access->wantsReference = 1;
  return access;
}

TNode PropertyOf(TNode object, FieldDef* property) {
  return Member(std::move(object), property, property->type, property->nameId);
}

TNode Elem(TNode array, TNode index) {
  const TypeDesc type = TypeOfValue(array.get());
  auto access = std::make_unique<IndexNode>(std::move(array), std::move(index), TokenRangeNone(), false);
  // The access resolves to the array's class, which also supplies the element type. An array type
  // therefore has to come from ArrayOf, which attaches the class; without one the element would
  // have the default, void type.
  access->resolved = type.classDef;
  access->type = type.classDef ? type.classDef->elementType : TypeDesc();
  return access;
}

TNode ElemRef(TNode array, TNode index) {
  TNode access = Elem(std::move(array), std::move(index));
  // The cast holds because Elem makes an IndexNode on its only path.
  auto* node = static_cast<IndexNode*>(access.get());
  node->wantsReference = 1;
  node->type.isRef = 1;
  return access;
}

TNode LenOf(TNode array) {
  const TypeDesc type = TypeOfValue(array.get());
  // The length resolves to the array's class itself and not to a member; kNameLen tells it apart
  // from other accesses.
  return Member(std::move(array), type.classDef, Int(), kNameLen);
}

TNode New(ClassDef* cls, TNodes arguments) {
  auto creation = std::make_unique<NewNode>();
  creation->type = Of(cls);
  creation->arguments = std::move(arguments);
  return creation;
}

TNode NewArray(const TypeDesc& arrayType, TNode length) {
  auto creation = std::make_unique<NewNode>();
  creation->type = arrayType;
  // Arrays use the same node as objects; the array type marks the single argument as the length.
  creation->arguments.push_back(std::move(length));
  return creation;
}

TNode ArrayLit(const TypeDesc& arrayType, TNodes elements) {
  auto literal = std::make_unique<ArrayConstructor>();
  literal->type = arrayType;
  literal->elementType = arrayType.classDef ? arrayType.classDef->elementType : TypeDesc();
  literal->elements = std::move(elements);
  return literal;
}

TNode RangeOf(TNode start, TNode end, int32_t op) {
  auto range = std::make_unique<RangeNode>();
  range->rangeOperator = op;
  range->lower = std::move(start);
  range->upper = std::move(end);
  range->type = RangeType();
  return range;
}

TNode Assign(TNode target, TNode value) {
  TypeDesc type = TypeOfValue(target.get());
  // A target built as a reference must be judged by the type it refers to, so the flag is dropped
  // before the tests below.
  type.isRef = 0;
  auto assign = std::make_unique<AssignNode>(std::move(target), std::move(value), TokenRangeNone());
  // Any reference-counted target uses the assignment found in Object, whatever its own class is,
  // while a block value uses that of its own class. For other types, and where the lookup finds
  // nothing, the node has no assignment function set.
  if (type.IsRefCounted()) {
    ClassDef** object = EngineClassTable().Find(kNameObject);
    INode** entry = object && *object ? (*object)->members.Find(kNameAssign) : nullptr;
    assign->assignFunction = entry ? *entry : nullptr;
  } else if (type.IsBlockValue() && type.classDef) {
    INode** entry = type.classDef->members.Find(kNameAssign);
    assign->assignFunction = entry ? *entry : nullptr;
  }
  return assign;
}

TNode Ternary(TNode condition, TNode thenValue, TNode elseValue) {
  auto node = std::make_unique<TernaryNode>();
  node->condition = std::move(condition);
  node->thenValue = std::move(thenValue);
  node->elseValue = std::move(elseValue);
  return node;
}

TNode Opt(TNode value, TNode fallback) {
  auto node = std::make_unique<OptNode>();
  // The result has the type of the value, which must be read before the next line moves the value
  // away.
  node->type = TypeOfValue(value.get());
  node->value = std::move(value);
  node->fallback = std::move(fallback);
  return node;
}

TNode Box(TNode value) {
  auto cast = std::make_unique<AsNode>();
  cast->isBox = 1;
  // The box information describes the value's type, so it is read before the value is moved; the
  // declared type of the result is Object. Unbox goes the other way and takes both from the
  // target.
  cast->boxInfo = TypeOfValue(value.get()).BoxInfo();
  cast->declaredType = std::make_unique<TypeDesc>(ObjectType());
  cast->initialiser = std::move(value);
  return cast;
}

TNode Unbox(TNode value, const TypeDesc& target) {
  auto cast = std::make_unique<AsNode>();
  cast->isUnbox = 1;
  cast->boxInfo = target.BoxInfo();
  cast->declaredType = std::make_unique<TypeDesc>(target);
  cast->initialiser = std::move(value);
  return cast;
}

TNode CastTo(TNode value, const TypeDesc& target) {
  auto cast = std::make_unique<AsNode>();
  cast->declaredType = std::make_unique<TypeDesc>(target);
  cast->initialiser = std::move(value);
  return cast;
}

std::unique_ptr<IsNode> IsA(TNode value, const TypeDesc& target, const char* variable) {
  auto test = std::make_unique<IsNode>();
  test->declaredType = std::make_unique<TypeDesc>(target);
  test->initialiser = std::move(value);
  // Without a variable the name id is 0 and the test binds nothing; UsePattern is meant for a test
  // that was given a name.
  test->nameId = variable ? ::Name(variable) : 0;
  return test;
}

std::unique_ptr<IsNode> IsBoxOf(TNode value, const TypeDesc& target, const char* variable) {
  auto test = IsA(std::move(value), target, variable);
  test->isUnbox = 1;
  test->boxInfo = target.BoxInfo();
  return test;
}

TNode UsePattern(IsNode* test) {
  auto name = Name("pattern");
  name->nameId = test->nameId;
  // The test itself acts as the declaration of the pattern variable. Callers keep its raw pointer
  // before they move the test into a condition.
  name->capture = test;
  name->type = *test->declaredType;
  return name;
}

// [SECTION] Statements
std::unique_ptr<VarDefNode> Var(const char* name, const TypeDesc& type, TNode initialiser, int32_t mode) {
  // The typed pointer lets the caller keep the raw VarDefNode for Use and UseRef before the
  // declaration goes into a block.
  return std::make_unique<VarDefNode>(std::make_unique<TypeDesc>(type), ::Name(name), std::move(initialiser),
                                      TokenRangeNone(), mode);
}

TNode Return(TNode value) { return std::make_unique<ReturnNode>(std::move(value), false, TokenRangeNone()); }

std::unique_ptr<BlockNode> Block(TNodes statements) {
  auto block = std::make_unique<BlockNode>();
  block->statements = std::move(statements);
  return block;
}

TNode If(TNode condition, std::unique_ptr<BlockNode> thenBlock, TNode elseBlock) {
  return std::make_unique<BranchNode>(std::move(condition), std::move(thenBlock), std::move(elseBlock),
                                      TokenRangeNone());
}

std::unique_ptr<WhileNode> While(TNode condition, bool doWhile) {
  // The body starts empty, because a Break or Continue inside it needs the loop's address: the
  // loop is made first and the body filled afterwards. For and ForIn work the same way.
  return std::make_unique<WhileNode>(std::move(condition), std::make_unique<BlockNode>(), TokenRangeNone(), doWhile);
}

std::unique_ptr<ForNode> For(TNodes init, TNode condition, TNode step) {
  return std::make_unique<ForNode>(init, std::move(condition), std::move(step), std::make_unique<BlockNode>(),
                                   TokenRangeNone());
}

std::unique_ptr<ForeachNode> ForIn(const char* name, TNode collection) {
  auto loop = std::make_unique<ForeachNode>();
  loop->nameId = ::Name(name);
  const TypeDesc type = TypeOfValue(collection.get());
  // A range gives int elements at once; any other collection stores its whole type, which Loop
  // then reduces to the element type.
  loop->elementType = type.EffectiveKind() == kNemraKindRange ? Int() : type;
  loop->collection = std::move(collection);
  loop->body = std::make_unique<BlockNode>();
  return loop;
}

std::unique_ptr<SwitchNode> Switch(TNode subject) {
  auto node = std::make_unique<SwitchNode>();
  node->subject = std::move(subject);
  return node;
}

void AddCase(SwitchNode& node, TNodes values, std::unique_ptr<BlockNode> body) {
  // Values and bodies are matched by index, so both lists have to grow together, one entry per
  // case.
  node.caseValues.push_back(std::move(values));
  node.caseBodies.push_back(std::move(body));
}

TNode Break(INode* target) {
  auto node = std::make_unique<BreakNode>();
  // The target is named by its node and not by nesting, so a break can leave an outer loop by
  // taking that loop's pointer. The target owns the body that this node goes into, which keeps the
  // pointer valid.
  node->target = target;
  return node;
}

TNode Continue(INode* target) {
  auto node = std::make_unique<ContinueNode>();
  node->target = target;
  return node;
}

}  // namespace trees
