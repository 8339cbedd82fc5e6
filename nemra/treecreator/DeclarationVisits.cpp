// The tree creator's visits of declarations: types and signatures as
// written, enums, classes, structs, interfaces and extensions with their
// members sorted into lists, functions, constructors and parameters, member
// variables and properties. Every instance method, accessor and interface
// function gets the hidden first parameter "this" of its owner's type.

#include <utility>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/treecreator/LiteralText.h"
#include "nemra/treecreator/NemraTreeCreator.h"

namespace {

// A built-in type of that name, else a class by name (bound later).
TypeDesc NamedType(antlr4::tree::TerminalNode* name) {
  // A type parameter such as T takes the same path as a class name: nothing is rejected here, and
  // a name missing from the built-in table simply becomes a class type carrying its id.
  const int16_t nameId = NameOf(name);
  if (const TTypeKind* kind = PrimitiveTypeNames().Find(nameId)) return TypeDesc(*kind);
  return TypeDesc::Named(kNemraKindClass, nameId);
}

// Stores the type under the index of its name token. A second visit of the same token overwrites
// the entry, which happens when visitVariable reads one declared type once per variable name. The
// name must not be null, so both callers return early for a type without one.
void RecordTypeAt(antlr4::tree::TerminalNode* name, const TypeDesc& type) {
  TypeAtTokenMap().GetOrAdd(static_cast<int32_t>(name->getSymbol()->getTokenIndex())) = type;
}

// Interns the names in source order and keeps duplicates. A null list, meaning no type parameters
// were written, gives an empty result, so callers can pass the optional context straight in.
std::vector<int16_t> NamesOf(NemraParser::NamelistContext* names) {
  std::vector<int16_t> ids;
  if (!names) return ids;
  for (antlr4::tree::TerminalNode* name : names->NAME()) ids.push_back(NameOf(name));
  return ids;
}

// The type of the hidden "this": the owner by name, with its type
// parameters as arguments (none for interfaces).
TypeDesc SelfType(int16_t ownerName, const std::vector<int16_t>& typeParameters) {
  // For a class Pair with type parameters K and V the result is Pair with the two arguments K and
  // V, each a class type by name. The arguments follow the order of the parameters.
  TypeDesc self = TypeDesc::Named(kNemraKindClass, ownerName);
  for (const int16_t parameter : typeParameters) self.args.push_back(TypeDesc::Named(kNemraKindClass, parameter));
  return self;
}

// The common start of classes, structs and interfaces: range of the whole declaration, name and
// type parameters. The flags isStruct and isInterface are left to the visit that calls it.
std::unique_ptr<ClassDef> StartClass(antlr4::ParserRuleContext* context, const antlr4::Token* name,
                                     NemraParser::NamelistContext* typeParameters) {
  auto cls = std::make_unique<ClassDef>(TokenRangeOfContext(context));
  cls->nameId = NameOf(name);
  cls->typeParameters = NamesOf(typeParameters);
  return cls;
}

}  // namespace

// [SECTION] Types, signatures and enums

antlrcpp::Any NemraTreeCreator::visitType(NemraParser::TypeContext* context) {
  // The order of the steps below matters: type arguments first, then the Class<T> rewrite, then
  // the array levels, then the record for the token, and the reference flag last.
  antlr4::tree::TerminalNode* name = context->NAME();
  if (!name) {
    // Only error recovery leaves a type without its name.
    return antlrcpp::Any(TypeDesc(kNemraKindEnum, context->isRef != nullptr));
  }
  TypeDesc type = NamedType(name);
  // Each argument is a full type visited recursively, so nested arguments also record themselves
  // under their own name tokens.
  for (NemraParser::TypeContext* argument : context->type()) type.args.push_back(VisitType(argument));
  if (name->getText() == "Class" && type.args.size() == 1) {
    // Class<T> names a type as a value: kind 20 named by T's text.
    const std::string text = type.args.front().ToString(TRefPrefix::Keep);
    // The whole descriptor is replaced, so T survives only as the interned text in the name and no
    // longer as an argument. Class with no argument or with several stays an ordinary class type.
    type = TypeDesc::Named(kNemraKindClassOf, static_cast<int16_t>(InternName(text)));
  }
  // One wrap for each pair of brackets, so int with two pairs becomes an array of an array of int.
  // Wrapping after the Class<T> step makes Class<T> with brackets an array of kind 20 values.
  for (size_t i = 0; i < context->arrs().size(); ++i) type = TypeDesc::WithMovedArgument(kNemraKindArray, std::move(type));
  // Recorded with its array levels but before this type's own reference flag is set, so the entry
  // for a reference type lacks that flag while the returned type has it.
  RecordTypeAt(name, type);
  if (context->isRef) type.isRef = 1;
  return antlrcpp::Any(std::move(type));
}

// The form of a type used in the list of bases: a name with type arguments, without the array,
// reference and Class<T> handling of visitType. A missing name gives a class type with name id 0.
antlrcpp::Any NemraTreeCreator::visitTplname(NemraParser::TplnameContext* context) {
  antlr4::tree::TerminalNode* name = context->NAME();
  if (!name) return antlrcpp::Any(TypeDesc::Named(kNemraKindClass, 0));
  TypeDesc type = NamedType(name);
  for (NemraParser::TypeContext* argument : context->type()) type.args.push_back(VisitType(argument));
  RecordTypeAt(name, type);
  return antlrcpp::Any(std::move(type));
}

antlrcpp::Any NemraTreeCreator::visitTypeList(NemraParser::TypeListContext* context) {
  // A signature: kind 16 named by the function's name with its written type
  // arguments ("Add<int>"), the parameter types as arguments.
  TypeDesc signature(kNemraKindFuncPtr);
  // The arguments of the descriptor are the parameter types. The type arguments of the function
  // end up in its name instead, so the two lists cannot be confused.
  for (NemraParser::TypeContext* parameter : context->type()) signature.args.push_back(VisitType(parameter));
  std::string name = TextOf(context->NAME());
  // Without a type argument list the plain function name is interned, with no empty brackets
  // added.
  if (NemraParser::TypelistContext* typeArguments = context->typelist()) {
    name += "<";
    bool first = true;
    for (NemraParser::TypeContext* argument : typeArguments->type()) {
      // The separator has no space, whatever the source had. Type arguments int and float
      // therefore give "Add<int,float>", and different spacing in the source leads to the same
      // interned name.
      if (!first) name += ",";
      first = false;
      name += VisitType(argument).ToString(TRefPrefix::Keep);
    }
    name += ">";
  }
  // Interned only once the text is complete, because the id stands for the full name including its
  // type arguments.
  signature.nameId = static_cast<int16_t>(InternName(name));
  return antlrcpp::Any(std::move(signature));
}

// Returns the types as a list, which is empty when none were written. The inner typelist rule
// builds nothing when visited, so its types are read from the context here.
antlrcpp::Any NemraTreeCreator::visitTypes(NemraParser::TypesContext* context) {
  TTypeList types;
  if (NemraParser::TypelistContext* list = context->typelist()) {
    for (NemraParser::TypeContext* type : list->type()) types.push_back(VisitType(type));
  }
  return antlrcpp::Any(std::move(types));
}

// Passes on the result of the inner type unchanged; this rule adds no information of its own to
// the descriptor.
antlrcpp::Any NemraTreeCreator::visitTypeEof(NemraParser::TypeEofContext* context) {
  return antlrcpp::Any(VisitType(context->type()));
}

// These four rules yield no usable value when visited. Their parents walk the contexts directly:
// visitTypes reads a typelist, visitClassDef the bases, NamesOf a namelist, and visitType only
// counts the arrs.
antlrcpp::Any NemraTreeCreator::visitTypelist(NemraParser::TypelistContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitTplnamelist(NemraParser::TplnamelistContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitNamelist(NemraParser::NamelistContext*) { return antlrcpp::Any(0); }
antlrcpp::Any NemraTreeCreator::visitArrs(NemraParser::ArrsContext*) { return antlrcpp::Any(0); }

antlrcpp::Any NemraTreeCreator::visitEnumDef(NemraParser::EnumDefContext* context) {
  auto enumDef = std::make_unique<EnumDef>();
  enumDef->nameId = NameOf(context->name);
  // Unnumbered values follow the one before; the count wraps like the literals.
  uint32_t next = 0;
  // An enum without a value list is still returned, with its name and no values.
  if (context->values) {
    for (NemraParser::EnumValueContext* value : context->values->enumValue()) {
      // For A, B = 5, C the numbers are 0, 5 and 6: a literal replaces the running count for its
      // own value, and the count continues from there.
      uint32_t number = next;
      if (NemraParser::T_intContext* literal = value->t_int()) {
        number = static_cast<uint32_t>(IntLiteralValue(literal->getText()));
      }
      // Unsigned arithmetic makes the step past the largest number well defined. After 2147483647
      // the next value is stored as -2147483648, and after -1 the count is back at 0.
      next = number + 1;
      enumDef->AddValue(TextOf(value->name), static_cast<int32_t>(number));
    }
  }
  return NodeResult(std::move(enumDef));
}

antlrcpp::Any NemraTreeCreator::visitEnumlist(NemraParser::EnumlistContext*) { return antlrcpp::Any(); }
antlrcpp::Any NemraTreeCreator::visitEnumValue(NemraParser::EnumValueContext*) { return antlrcpp::Any(); }

// [SECTION] Classes, structs, interfaces and extensions

antlrcpp::Any NemraTreeCreator::visitStructDef(NemraParser::StructDefContext* context) {
  // A struct takes only member variables here. The constructor overload and the lists of
  // functions, properties and bases that visitClassDef fills are not touched by this visit.
  std::unique_ptr<ClassDef> cls = StartClass(context, context->name, context->tplNames);
  cls->isStruct = 1;
  for (NemraParser::VariableContext* variable : context->variable()) {
    // One declaration may name several variables, so its visit returns a list, and each entry
    // becomes a member of its own.
    for (auto& member : AnyAsNodesOf<VariableDef>(Visit(variable))) cls->variables.push_back(std::move(member));
  }
  return NodeResult(std::move(cls));
}

antlrcpp::Any NemraTreeCreator::visitClassDef(NemraParser::ClassDefContext* context) {
  std::unique_ptr<ClassDef> cls = StartClass(context, context->name, context->tplNames);
  cls->isSealed = context->isSealed ? 1 : 0;
  // Built once, after StartClass has set the name and type parameters it is made from, and then
  // used for the methods and property accessors below.
  const TypeDesc self = SelfType(cls->nameId, cls->typeParameters);
  // Members kind by kind, each kind in source order.
  for (NemraParser::VariableContext* variable : context->variable()) {
    for (auto& member : AnyAsNodesOf<VariableDef>(Visit(variable))) cls->variables.push_back(std::move(member));
  }
  // Functions with type parameters go into the same list as the plain ones, ahead of them. The
  // order in that list is therefore not the source order when a class mixes both kinds.
  for (NemraParser::TplfunctionContext* function : context->tplfunction()) {
    AppendMember(cls->functions, VisitNodeOf<FunctionDef>(function), self);
  }
  for (NemraParser::FunctionContext* function : context->function()) {
    AppendMember(cls->functions, VisitNodeOf<FunctionDef>(function), self);
  }
  for (NemraParser::ClassfieldContext* field : context->classfield()) {
    std::unique_ptr<FieldDef> property = VisitNodeOf<FieldDef>(field);
    // A property that gave no node is skipped, so the list holds no null entries.
    if (!property) continue;
    // Static accessors have no instance and get no hidden parameter. An automatic property may
    // have neither accessor, hence the two null checks. An instance setter already carries its new
    // value parameter from visitClassfield, and "this" goes in front of it.
    if (!property->isStatic) {
      if (property->getter) InsertThis(*property->getter, self);
      if (property->setter) InsertThis(*property->setter, self);
    }
    cls->properties.push_back(std::move(property));
  }
  // Never null, even without constructors; a later destructor or static
  // constructor replaces an earlier one.
  cls->constructors = std::make_unique<OverloadNode>();
  for (NemraParser::ConstructorContext* constructor : context->constructor()) {
    // Constructors, destructors and static constructors share one grammar rule, so the kind set by
    // visitConstructor decides where each one is filed. No hidden "this" is inserted for them
    // here.
    std::unique_ptr<FunctionDef> function = VisitNodeOf<FunctionDef>(constructor);
    if (!function) continue;
    switch (function->functionKind) {
      case kFunctionDestructor: cls->destructor = std::move(function); break;
      case kFunctionStaticConstructor: cls->staticConstructor = std::move(function); break;
      // The overload's list takes raw pointers, so release() gives up the unique_ptr's ownership
      // at this point.
      default: cls->constructors->functions.push_back(function.release()); break;
    }
  }
  // The bases stay in source order, and no distinction between a base class and an interface is
  // made here.
  if (context->bases) {
    for (NemraParser::TplnameContext* base : context->bases->tplname()) cls->bases.push_back(VisitType(base));
  }
  return NodeResult(std::move(cls));
}

antlrcpp::Any NemraTreeCreator::visitInterfaceDef(NemraParser::InterfaceDefContext* context) {
  std::unique_ptr<ClassDef> cls = StartClass(context, context->name, context->tplNames);
  cls->isInterface = 1;
  const TypeDesc self = SelfType(cls->nameId, {});
  for (NemraParser::IfunctionContext* function : context->ifunction()) {
    std::unique_ptr<IFunctionDef> declaration = VisitNodeOf<IFunctionDef>(function);
    if (!declaration) continue;
    // Inserted after visitIfunction has filled the written parameters, so that "this" comes before
    // them.
    InsertThis(*declaration, self);
    cls->interfaceFunctions.push_back(std::move(declaration));
  }
  for (NemraParser::IclassfieldContext* field : context->iclassfield()) {
    // Interface properties hold no accessor functions, so there is nothing to give a hidden
    // parameter to.
    if (auto property = VisitNodeOf<IFieldDef>(field)) cls->interfaceProperties.push_back(std::move(property));
  }
  return NodeResult(std::move(cls));
}

antlrcpp::Any NemraTreeCreator::visitExtensionDef(NemraParser::ExtensionDefContext* context) {
  auto extension = std::make_unique<ExtensionDef>();
  extension->sourceRange = TokenRangeOfContext(context);
  extension->extendedType = TextOf(context->name);
  // The extension keeps its names as text, while SelfType needs ids. The names are therefore
  // interned separately, in the same order as the type parameters.
  std::vector<int16_t> parameterIds;
  if (context->tplNames) {
    for (antlr4::tree::TerminalNode* name : context->tplNames->NAME()) extension->typeParameters.push_back(name->getText());
  }
  const int16_t extendedId = static_cast<int16_t>(InternName(extension->extendedType));
  for (const std::string& parameter : extension->typeParameters) {
    parameterIds.push_back(static_cast<int16_t>(InternName(parameter)));
  }
  const TypeDesc self = SelfType(extendedId, parameterIds);
  for (NemraParser::TplfunctionContext* function : context->tplfunction()) {
    // The same order as in a class: functions with type parameters first, then the plain ones,
    // each list in source order.
    AppendMember(extension->functions, VisitNodeOf<FunctionDef>(function), self);
  }
  for (NemraParser::FunctionContext* function : context->function()) {
    AppendMember(extension->functions, VisitNodeOf<FunctionDef>(function), self);
  }
  return NodeResult(std::move(extension));
}

antlrcpp::Any NemraTreeCreator::visitIfunction(NemraParser::IfunctionContext* context) {
  // Only the declaration is built, without a body. The hidden "this" is missing from the
  // parameters until visitInterfaceDef inserts it, since the owner is not known here.
  auto declaration = std::make_unique<IFunctionDef>(TokenRangeOfContext(context));
  declaration->nameId = NameOf(context->name);
  declaration->params = AnyAsNodesOf<bpParam>(Visit(context->paramlist()));
  declaration->returnType = VisitType(context->ret);
  return NodeResult(std::move(declaration));
}

antlrcpp::Any NemraTreeCreator::visitIclassfield(NemraParser::IclassfieldContext* context) {
  auto property = std::make_unique<IFieldDef>(TokenRangeOfContext(context));
  property->type = VisitType(context->type());
  property->nameId = NameOf(context->NAME());
  // An interface property records merely whether it can be set; there is no accessor body to
  // visit.
  property->hasSetter = context->hasSet ? 1 : 0;
  return NodeResult(std::move(property));
}

// [SECTION] Functions, constructors and parameters

namespace {

// A return type written with no name (error recovery) is void.
bool HasReturnType(NemraParser::TypeContext* type) { return type && !type->children.empty(); }

}  // namespace

antlrcpp::Any NemraTreeCreator::visitFunction(NemraParser::FunctionContext* context) {
  auto function = std::make_unique<FunctionDef>(TokenRangeOfContext(context));
  // Override wins when both words are present, so such a function is marked kVirtualOverride.
  function->virtualMode = context->isOverride ? kVirtualOverride : context->isVirtual ? kVirtualVirtual : kVirtualNone;
  function->isStatic = context->isStatic ? 1 : 0;
  function->nameId = NameOf(context->name);
  function->body = VisitBlock(context->block());
  // Holds just the written parameters. The visit of the owning class or extension supplies the
  // hidden "this" later, through AppendMember.
  function->params = AnyAsNodesOf<bpParam>(Visit(context->paramlist()));
  if (HasReturnType(context->ret)) function->returnType = VisitType(context->ret);
  // Must follow the assignment of the return type, which replaces the whole descriptor and would
  // discard a flag set earlier.
  if (context->isRef) function->returnType.isRef = 1;
  return NodeResult(std::move(function));
}

// Like visitFunction, but with type parameters and without a virtual mode or a reference flag on
// the function itself.
antlrcpp::Any NemraTreeCreator::visitTplfunction(NemraParser::TplfunctionContext* context) {
  auto function = std::make_unique<FunctionDef>(TokenRangeOfContext(context));
  function->isStatic = context->isStatic ? 1 : 0;
  function->nameId = NameOf(context->name);
  function->body = VisitBlock(context->block());
  function->params = AnyAsNodesOf<bpParam>(Visit(context->paramlist()));
  if (HasReturnType(context->ret)) function->returnType = VisitType(context->ret);
  function->typeParameters = NamesOf(context->tplNames);
  return NodeResult(std::move(function));
}

antlrcpp::Any NemraTreeCreator::visitConstructor(NemraParser::ConstructorContext* context) {
  // The owner files constructors by kind; their name is not kept.
  auto function = std::make_unique<FunctionDef>(TokenRangeOfContext(context));
  // Static is tested first, then the destructor name; whatever remains is an ordinary constructor.
  // visitClassDef relies on this kind to file the function.
  function->functionKind = context->isStatic   ? kFunctionStaticConstructor
                           : context->dtorName ? kFunctionDestructor
                                               : kFunctionConstructor;
  function->body = VisitBlock(context->block());
  function->params = AnyAsNodesOf<bpParam>(Visit(context->paramlist()));
  // The base-class and member constructors named before the body.
  for (NemraParser::SubconstructorContext* initialiser : context->subconstructor()) {
    // Each entry pairs a name with its argument expressions. Whether the name means a base class
    // or a member is not decided here, and the entries keep their source order.
    InitialiserEntry entry;
    entry.nameId = NameOf(initialiser->name);
    entry.arguments = VisitNodes(initialiser->args);
    function->initialisers.push_back(std::move(entry));
  }
  return NodeResult(std::move(function));
}

antlrcpp::Any NemraTreeCreator::visitSubconstructor(NemraParser::SubconstructorContext*) { return antlrcpp::Any(0); }

antlrcpp::Any NemraTreeCreator::visitParamlist(NemraParser::ParamlistContext* context) {
  TNodeList params;
  for (NemraParser::ParamContext* param : context->param()) {
    // Parameters that gave no node are left out, so the list can be shorter than the number of
    // parameter contexts after a syntax error.
    if (auto node = VisitNode(param)) params.push_back(std::move(node));
  }
  return antlrcpp::Any(std::move(params));
}

antlrcpp::Any NemraTreeCreator::visitParam(NemraParser::ParamContext* context) {
  TypeDesc type = VisitType(context->type());
  // Adds to the flag the type may already carry: either mark is enough to make the parameter a
  // reference, and a missing mark here does not clear the other.
  if (context->isRef) type.isRef = 1;
  antlr4::tree::TerminalNode* name = context->NAME();
  // The range covers the name alone, so a position in the parameter's type is outside it. Only a
  // parameter without a name falls back to the whole context.
  const TokenRange range = name ? TokenRangeOfTerminal(name) : TokenRangeOfContext(context);
  return NodeResult(std::make_unique<bpParam>(NameOf(name), type, range));
}

// [SECTION] Member variables and properties

antlrcpp::Any NemraTreeCreator::visitVariable(NemraParser::VariableContext* context) {
  TNodeList variables;
  // Unowned is tested before weak and wins if both are present. The mode applies to every name in
  // the declaration.
  const int32_t mode = context->isUnowned ? kVariableUnowned : context->isWeak ? kVariableWeak : kVariablePlain;
  // Makes a fresh node for each name with the modifiers they share. The range is that of the whole
  // declaration, so variables declared together have equal ranges.
  auto start = [&]() {
    auto variable = std::make_unique<VariableDef>();
    variable->range = TokenRangeOfContext(context);
    variable->isStatic = context->isStatic ? 1 : 0;
    variable->isOutlet = context->isOutlet ? 1 : 0;
    variable->mode = mode;
    return variable;
  };
  // Each name owns its own copy of the declared type.
  for (NemraParser::Variableinner_typeContext* inner : context->variableinner_type()) {
    std::unique_ptr<VariableDef> variable = start();
    // Visited again for each name rather than moved or shared, because the node owns its
    // descriptor through a unique_ptr. Two names declared as int get two separate descriptors.
    if (context->type()) variable->type = std::make_unique<TypeDesc>(VisitType(context->type()));
    variable->nameId = NameOf(inner->NAME());
    // An argument list after the name builds a construction of the declared type from those
    // arguments; otherwise the initialiser comes from the expression.
    variable->initialiser = inner->explist() ? MakeVariableConstruction(context->type(), inner->explist())
                                             : VisitNode(inner->exp());
    variables.push_back(std::move(variable));
  }
  // These names come without a declared type, so the type pointer is left as the new node has it
  // and only the initialiser is filled.
  for (NemraParser::Variableinner_varContext* inner : context->variableinner_var()) {
    std::unique_ptr<VariableDef> variable = start();
    variable->nameId = NameOf(inner->NAME());
    variable->initialiser = VisitNode(inner->exp());
    variables.push_back(std::move(variable));
  }
  // A list even for a single variable; visitStructDef and visitClassDef read it back with
  // AnyAsNodesOf.
  return antlrcpp::Any(std::move(variables));
}

antlrcpp::Any NemraTreeCreator::visitVariableinner_var(NemraParser::Variableinner_varContext*) {
  return antlrcpp::Any(0);
}
antlrcpp::Any NemraTreeCreator::visitVariableinner_type(NemraParser::Variableinner_typeContext*) {
  return antlrcpp::Any(0);
}
antlrcpp::Any NemraTreeCreator::visitSetvariable(NemraParser::SetvariableContext*) { return antlrcpp::Any(0); }

// The accessors decide the flags: "get; set;" gives an automatic, writable property without
// functions, "=> e" gives a getter and a read-only property, and two blocks give both functions.
antlrcpp::Any NemraTreeCreator::visitClassfield(NemraParser::ClassfieldContext* context) {
  auto property = std::make_unique<FieldDef>(TokenRangeOfContext(context));
  property->type = VisitType(context->type());
  property->nameId = NameOf(context->NAME());
  property->isVirtual = context->isVirtual ? 1 : 0;
  property->isOverride = context->isOverride ? 1 : 0;
  property->isStatic = context->isStatic ? 1 : 0;
  property->initialValue = VisitNode(context->init);

  // The getter: a block, an expression ("=> e" alone or after "get"), or
  // none for "get;" (an automatic property).
  if (context->getBlock) {
    property->getter = std::make_unique<FunctionDef>(TokenRangeOfContext(context->getBlock));
    property->getter->body = VisitBlock(context->getBlock);
  } else if (NemraParser::ExpContext* expression = context->arrowExp ? context->arrowExp : context->getExp) {
    // The body is a block holding the return of the expression.
    const TokenRange range = TokenRangeOfContext(expression);
    property->getter = std::make_unique<FunctionDef>(range);
    property->getter->body = std::make_unique<BlockNode>();
    property->getter->body->range = range;
    // The block, the return and the getter all use the range of the expression, since no braces or
    // return keyword exist in the source to point at.
    property->getter->body->statements.push_back(std::make_unique<ReturnNode>(VisitNode(expression), false, range));
  } else {
    property->isAuto = 1;
  }
  // Done once for both getter forms. An automatic property has no getter to receive the type.
  if (property->getter) property->getter->returnType = property->type;

  // The setter: read-only without "set"; a function only for a setter
  // block after a getter function ("set;" and a setter block after "get;"
  // build none).
  if (!context->hasSet) {
    property->isReadOnly = 1;
  } else if (property->getter && context->setBlock) {
    property->setter = std::make_unique<FunctionDef>(TokenRangeOfContext(context->setBlock));
    property->setter->body = VisitBlock(context->setBlock);
    // The parameter is implicit in the source, so it has no token range. Its type is the
    // property's, and it is the only parameter until visitClassDef inserts "this" for an instance
    // property.
    property->setter->params.push_back(std::make_unique<bpParam>(kNameNewValue, property->type, TokenRangeNone()));
  }
  return NodeResult(std::move(property));
}
