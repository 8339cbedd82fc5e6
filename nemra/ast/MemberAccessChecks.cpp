// The check of IndexNode: member access a.b and a?.b, and indexing a[b].
// A member access reaches an enum value, a built-in member of an array
// class, a variable, a property or a method (an overload chosen by the
// call's arguments, a generic method instantiated for them, a method used
// as a function value turned into a closure); indexing reaches an array's
// element or slice, or the class's "Index", "Refindex" or the pair "Index"
// and "Newindex".
//
// [SECTION] Bound methods
// [SECTION] Indexing
// [SECTION] Member access

#include <string>

#include "base/CompilerWarnings.h"
#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

// [SECTION] Bound methods

namespace {

// The closure that stands for a method used as a function value: it
// captures the object variable weakly and calls a copy of the access with
// its parameters "_arg1", "_arg2", ... An object that is a member of this
// (b for this.b, or a coroutine's parameter kept in its machine) is no
// variable to capture: the closure captures this and reaches it through it.
std::unique_ptr<FunctionNode> BoundMethod(const IndexNode& access, const TypeDesc& methodType, bool isReference) {
  auto closure = std::make_unique<FunctionNode>(access.range);
  const auto* object = static_cast<const VarNode*>(access.object.get());
  const int16_t captured = object->rewrite ? static_cast<int16_t>(kNameThis) : object->nameId;
  closure->captures.push_back(std::make_unique<bpCapture>(captured, true, kVariableWeak, TokenRangeNone()));
  std::vector<std::unique_ptr<INode>> arguments;
  for (size_t i = 1; i + 1 < methodType.args.size(); ++i) {
    const int16_t parameter = static_cast<int16_t>(InternName("_arg" + std::to_string(i)));
    closure->params.push_back(std::make_unique<bpParam>(parameter, methodType.args[i], TokenRangeNone()));
    arguments.push_back(GeneratedName(parameter, TokenRangeNone()));
  }
  auto call = std::make_unique<FunctionCallNode>(access.Clone(TTypeSubstitution{}), arguments, access.range);
  auto body = std::make_unique<BlockNode>();
  body->range = access.range;
  const bool returnsValue = !methodType.args.empty() && methodType.args.back().EffectiveKind() != kNemraKindVoid;
  if (returnsValue) {
    body->statements.push_back(std::make_unique<ReturnNode>(std::move(call), false, access.range));
  } else {
    body->statements.push_back(std::move(call));
  }
  closure->body = std::move(body);
  closure->isMethodReference = isReference ? 1 : 0;
  return closure;
}

std::string JoinPrinted(const std::vector<TypeDesc>& types) {
  std::string text;
  CORV_IGNORE_STRING_OVERLAP_BEGIN  // GCC 12's false overlap report (base/CompilerWarnings.h)
  for (size_t i = 0; i < types.size(); ++i) text += (i ? "," : "") + types[i].ToString(TRefPrefix::Keep);
  CORV_IGNORE_STRING_OVERLAP_END
  return text;
}

}  // namespace

// [SECTION] Indexing

namespace {

// a[b] once a and b are checked: an array's element or slice, else the
// class's operator function.
bool CheckIndexing(IndexNode& node, ScopeContext& context) {
  const TypeDesc* objectType = node.object->TypeOf();
  const TypeDesc* indexType = node.member->TypeOf();
  if (!objectType || !indexType) {
    context.AddError(&node, "can't index field");
    return false;
  }
  ClassDef* cls = objectType->classDef;
  if (cls && cls->isArrayClass && (KindOf(indexType) == kNemraKindInt || KindOf(indexType) == kNemraKindRange)) {
    node.type = KindOf(indexType) == kNemraKindInt ? cls->elementType : *objectType;
    if (node.wantsReference) node.type.isRef = 1;
    node.type.Resolve(context, &node);
    node.resolved = cls;
    return true;
  }
  const bool onClassValue = objectType->EffectiveKind() == kNemraKindClassOf;
  std::vector<INode*> operands;
  if (!onClassValue) operands.push_back(node.object.get());
  operands.push_back(node.member.get());
  // The operator function, an overload set narrowed by the operands.
  auto operatorFunction = [&](int16_t name, bool& missing) -> FunctionDef* {
    INode* found = ClassDef::FindMember(cls, name, &context);
    missing = !found;
    if (OverloadNode* set = AsOverload(found)) return set->ChooseExact(operands);
    return AsFunctionDef(found);
  };
  auto shape = [&](const FunctionDef& function, bool withVoid) {
    TypeDesc signature(function.signature.EffectiveKind() == kNemraKindMemFuncPtr ? kNemraKindMemFuncPtr
                                                                                  : kNemraKindFuncPtr);
    if (!onClassValue) signature.args.push_back(*node.object->TypeOf());
    signature.args.push_back(*indexType);
    signature.args.push_back(function.signature.args.empty() ? function.returnType : function.signature.args.back());
    if (withVoid) signature.args.push_back(SharedTypes().voidType);
    return signature;
  };
  auto returnTypeOf = [](const FunctionDef& function) {
    return function.signature.args.empty() ? function.returnType : function.signature.args.back();
  };
  auto noFunction = [&](int16_t name) {
    FormatDiagnostic(context, &node, "type %s has no %s function", PrintedType(node.object->TypeOf()),
                     GetInternedName(name));
    return false;
  };
  const int16_t operatorName = node.wantsReference ? kNameRefindex : kNameIndex;
  bool missing = false;
  if (FunctionDef* function = operatorFunction(operatorName, missing)) {
    const TypeDesc signature = shape(*function, false);
    context.CheckConversion(&function->signature, &signature, &node, false);
    node.type = returnTypeOf(*function);
    node.type.Resolve(context, &node);
    node.resolved = function;
    return true;
  }
  if (!missing || !node.wantsReference) return noFunction(operatorName);
  if (!node.allowsWriteBack) {
    context.AddError(&node, "can't ref function/field");
    return false;
  }
  // Read through "Index", written back through "Newindex".
  FunctionDef* reader = operatorFunction(kNameIndex, missing);
  if (!reader) return noFunction(kNameIndex);
  FunctionDef* writer = nullptr;
  INode* found = ClassDef::FindMember(cls, kNameNewindex, &context);
  if (OverloadNode* set = AsOverload(found)) {
    const size_t indexAt = onClassValue ? 0 : 1;
    for (FunctionDef* candidate : set->functions) {
      if (candidate && candidate->signature.args.size() > indexAt &&
          candidate->signature.args[indexAt].Equals(*indexType)) {
        writer = candidate;
      }
    }
  } else {
    writer = AsFunctionDef(found);
  }
  if (!writer) return noFunction(kNameNewindex);
  const TypeDesc readShape = shape(*reader, false);
  if (!context.CheckConversion(&reader->signature, &readShape, &node, false)) return false;
  if (!writer->signature.args.empty() && writer->signature.args[0].isRef && !node.object->TypeOf()->isRef) {
    if (!RecheckAsReference(context, node.object.get()) || !node.object->TypeOf()) return false;
  }
  const TypeDesc writeShape = shape(*reader, true);
  if (!context.CheckConversion(&writer->signature, &writeShape, &node, false)) return false;
  node.type = returnTypeOf(*reader);
  node.type.isRef = 1;
  node.type.Resolve(context, &node);
  node.getter = reader;
  node.resolved = writer;
  return true;
}

}  // namespace

// [SECTION] Member access

namespace {

// Step 11: the instance of a generic method for the access's (written or
// inferred) type arguments, made once per class under its printed name
// ("Pick<string>(string,int,string)"); null after an error.
FunctionDef* InstantiateMethod(IndexNode& access, FunctionDef& method, const TypeDesc& objectType,
                               ScopeContext& context) {
  const std::vector<int16_t>& parameters = method.typeParameters;
  std::vector<TypeDesc> arguments = access.templateArguments;
  if (!arguments.empty()) {
    // Missing ones from the object, through the type of the first parameter.
    for (size_t j = arguments.size(); j < parameters.size(); ++j) {
      const TypeDesc* formal = !method.params.empty() && method.params[0] ? &method.params[0]->type : nullptr;
      const TypeDesc* bound = formal ? MatchTypeParameter(*formal, &objectType, parameters[j]) : nullptr;
      if (!bound) break;
      arguments.push_back(*bound);
    }
    if (arguments.size() != parameters.size()) {
      context.AddError(&access, "wrong number of template arguments");
      return nullptr;
    }
  }
  // Open ones from the call's list, parameter by parameter: the first
  // parameter that binds one decides; left open, a parameter is "object".
  std::vector<bool> open(parameters.size(), false);
  for (size_t j = arguments.size(); j < parameters.size(); ++j) {
    arguments.push_back(TypeDesc::Named(kNemraKindClass, parameters[j]));
    open[j] = true;
  }
  if (!context.argumentLists.empty()) {
    const std::vector<INode*>& list = context.argumentLists.back();
    for (size_t p = 0; p < method.params.size() && p < list.size(); ++p) {
      if (!method.params[p] || !list[p]) continue;
      for (size_t j = 0; j < parameters.size(); ++j) {
        if (!open[j]) continue;
        const TypeDesc* bound = MatchTypeParameter(method.params[p]->type, list[p]->TypeOf(), parameters[j]);
        if (!bound) continue;
        arguments[j] = *bound;
        open[j] = false;
      }
    }
  }
  for (size_t j = 0; j < parameters.size(); ++j) {
    if (open[j]) arguments[j] = TypeDesc::Named(kNemraKindClass, kNameObject);
  }
  access.templateArguments = arguments;

  const TTypeSubstitution substitution{parameters, access.templateArguments};
  std::vector<TypeDesc> parameterTypes;
  for (const auto& param : method.params) {
    if (param) parameterTypes.push_back(param->type.Substitute(substitution));
  }
  std::string name = std::string(GetInternedName(method.nameId)) + "<" + JoinPrinted(arguments) + ">(" +
                     JoinPrinted(parameterTypes);
  if (!parameterTypes.empty()) name += ",";
  name += method.returnType.Substitute(substitution).ToString(TRefPrefix::Keep) + ")";
  const int16_t instanceName = static_cast<int16_t>(InternName(name));

  ClassDef* cls = objectType.classDef;
  if (INode** existing = cls->members.Find(instanceName); existing && AsFunctionDef(*existing)) {
    return AsFunctionDef(*existing);
  }
  std::unique_ptr<FunctionDef> instance = CloneAs(&method, substitution);
  if (!instance) return nullptr;
  FunctionDef* made = instance.get();
  cls->members.GetOrAdd(instanceName) = made;
  made->ownerClass = cls;
  made->nameId = instanceName;
  cls->functions.push_back(std::move(instance));
  made->ResolveSignature(context);
  made->Check(context);
  return made;
}

// Step 10: statics reached through an object, instance members through a class.
void CheckStaticRules(const INode* member, bool throughClass, ScopeContext& context, const INode* at) {
  if (const auto* variable = NodeIf<VariableDef>(member, TNodeKind::VariableDef)) {
    if (variable->isStatic && !throughClass) context.AddError(at, "var is static, cannot be accessed with object");
    if (!variable->isStatic && throughClass) context.AddError(at, "var cannot be accessed without an object");
  } else if (const auto* property = NodeIf<FieldDef>(member, TNodeKind::FieldDef)) {
    if (property->isStatic && !throughClass) context.AddError(at, "field is static, cannot be accessed with object");
    if (!property->isStatic && throughClass) context.AddError(at, "field cannot be accessed without an object");
  }
}

}  // namespace

bool IndexNode::Check(ScopeContext& context) {
  if (!object || !member) return false;
  if (pendingObjectCheck >= 0) {
    // The call check has just checked both (FunctionCallNode::PreResolveMember).
    const bool checked = pendingObjectCheck == 1;
    pendingObjectCheck = -1;
    if (!checked) return false;
  } else {
    TExpectedTypeGuard noExpectation(context, nullptr);
    if (!object->Check(context) || !member->Check(context)) return false;
  }
  if (!isMemberAccess) return CheckIndexing(*this, context);

  const int16_t name = MemberNameOf(member.get());
  if (name == 0) return false;
  const TypeDesc* objectType = object->TypeOf();
  if (!objectType) {
    context.AddError(this, "can't index field");
    return false;
  }
  // Enum values by name, reached through the enum's name.
  if (object->kind == TNodeKind::Var && objectType->enumDef) {
    const char* text = GetInternedName(name);
    for (EnumValue& value : objectType->enumDef->values) {
      if (value.name != text) continue;
      type = *objectType;
      type.kind = kNemraKindEnum;
      resolved = &value.node;
      return true;
    }
  }
  ClassDef* cls = objectType->classDef;
  if (!cls) {
    context.AddError(this, "can't index field");
    return false;
  }
  INode* found = ClassDef::FindMember(cls, name, &context);
  if (cls->isArrayClass && (name == kNameLen || name == kNameIntPtr)) {
    type = name == kNameLen ? SharedTypes().intType : SharedTypes().intPtrType;
    resolved = cls;
    return true;
  }
  if (!found) {
    FormatDiagnostic(context, this, "%s has no field %s", PrintedType(objectType), GetInternedName(name));
    return false;
  }
  const bool throughClass = objectType->EffectiveKind() == kNemraKindClassOf;
  const bool boundObject = object->kind == TNodeKind::Var;
  const TypeDesc* expected = context.expectedType;

  if (OverloadNode* set = AsOverload(found)) {
    FunctionDef* chosenFunction = nullptr;
    if (context.argumentLists.empty()) {
      if (!expected) {
        resolved = set;
        context.AddError(this, "could not decide overloaded function");
        return false;
      }
      if (expected->EffectiveKind() == kNemraKindFunc && boundObject) {
        TypeDesc wanted(kNemraKindMemFuncPtr);
        wanted.args.push_back(*objectType);
        wanted.args.insert(wanted.args.end(), expected->args.begin(), expected->args.end());
        if (FunctionDef* function = set->FindBySignature(wanted)) {
          rewrite = BoundMethod(*this, function->signature, false);
          return rewrite->Check(context);
        }
      } else {
        chosenFunction = set->FindBySignature(*expected);
      }
    } else {
      chosenFunction = set->ChooseByArguments(context.argumentLists.back());
    }
    if (!chosenFunction) {
      resolved = set;
      context.AddError(this, "no overloaded function matches arguments");
      return false;
    }
    if (wantsReference) context.AddError(this, "can't ref function");
    if (chosenFunction->typeParameters.empty()) {
      type = chosenFunction->signature;
      type.Resolve(context, this);
      resolved = chosenFunction;
      return true;
    }
    found = chosenFunction;
  }

  CheckStaticRules(found, throughClass, context, this);
  if (FunctionDef* generic = AsFunctionDef(found); generic && !generic->typeParameters.empty()) {
    found = InstantiateMethod(*this, *generic, *objectType, context);
    if (!found) return false;
  }
  const TypeDesc* memberType = found->TypeOf();
  if (!memberType) {
    context.AddError(this, "field has no type");
    return false;
  }
  if (memberType->EffectiveKind() == kNemraKindMemFuncPtr && KindOf(expected) == kNemraKindFunc && boundObject) {
    rewrite = BoundMethod(*this, *memberType, true);
    return rewrite->Check(context);
  }
  type = *memberType;
  if (wantsReference) {
    if (found->kind == TNodeKind::VariableDef) {
      type.isRef = 1;
    } else if (auto* property = NodeIf<FieldDef>(found, TNodeKind::FieldDef); property && allowsWriteBack) {
      if (property->isReadOnly) context.AddError(this, "field is readonly");
      type.isRef = 1;
    } else {
      context.AddError(this, "can't ref function/field");
    }
  }
  type.Resolve(context, this);
  if (isOptionalChain && IsFunctionKind(type.EffectiveKind()) && !type.args.empty() &&
      type.args.back().EffectiveKind() != kNemraKindVoid) {
    context.AddError(this, "optional chaining does currently only work with void functions");
  }
  resolved = found;
  return true;
}
