// The check of a function literal (FunctionNode::Check). Where a function
// pointer is expected, or for the inner literal of a closure, the literal
// is a plain function of its own, registered with the class being checked
// (type FuncPtr). Everywhere else it becomes a closure object: a generated
// class "ScopeNode%x" (for a bound method "ScopeNode" + T_m, made once per
// method) with one variable per capture and a virtual "Call" that calls a
// new plain inner literal holding the body with the parameters followed by
// the captured values; the literal's value is the creation of that class
// (type Func).
//
// [SECTION] The plain form
// [SECTION] Bound methods
// [SECTION] The closure form

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/NameTable.h"

namespace {

const TTypeKind kExpectedNone = kNemraKindVoid;

TTypeKind ExpectedKind(const ScopeContext& context) {
  return context.expectedType ? context.expectedType->EffectiveKind() : kExpectedNone;
}

// [SECTION] The plain form

bool CheckPlain(FunctionNode& literal, ScopeContext& context) {
  if (literal.type.EffectiveKind() == kNemraKindFuncPtr) return true;
  const TypeDesc* expected = ExpectedKind(context) == kNemraKindFuncPtr ? context.expectedType : nullptr;
  context.RegisterClosure(&literal);
  TStackGuard onNodeStack(context.nodeStack, static_cast<INode*>(&literal));
  {
    TScopeGuard scope(context, true);
    int32_t index = 0;
    for (size_t i = 0; i < literal.params.size(); ++i) {
      bpParam* param = literal.params[i].get();
      if (!param) continue;
      if (param->type.EffectiveKind() == kNemraKindVoid && expected && i + 1 < expected->args.size()) {
        param->type = expected->args[i];
      }
      param->type.Resolve(context, param);
      if (param->type.EffectiveKind() != kNemraKindVoid) {
        context.DefineParameter(param, &param->type, index++, param->nameId);
      } else {
        context.AddError(&literal, "Can't resolve type of param");
      }
    }
    // The body sees no expectation of the expression the literal stands in.
    TExpectedTypeGuard noExpectation(context, nullptr);
    if (literal.body) literal.body->Check(context);
  }
  literal.type = TypeDesc(kNemraKindFuncPtr);
  for (const auto& param : literal.params) {
    if (param && param->type.EffectiveKind() != kNemraKindVoid) literal.type.args.push_back(param->type);
  }
  literal.type.args.push_back(literal.returnType);
  return true;
}

// A single untyped parameter takes its type from an expected Func.
void InferSingleParameter(FunctionNode& literal, ScopeContext& context) {
  if (literal.params.size() != 1 || !literal.params[0]) return;
  bpParam& param = *literal.params[0];
  if (param.type.EffectiveKind() == kNemraKindVoid) {
    if (ExpectedKind(context) == kNemraKindFunc && !context.expectedType->args.empty()) {
      param.type = context.expectedType->args.front();
      param.type.Resolve(context, &param);
    }
  } else {
    param.type.Resolve(context, &param);
  }
  if (param.type.EffectiveKind() == kNemraKindVoid) context.AddError(&literal, "Can't resolve type of param from context");
}

// [SECTION] Bound methods

// The call a bound-method closure's body makes: the body itself, a return
// of it, or a block holding one of the two.
FunctionCallNode* BoundCall(INode* body) {
  if (body && body->kind == TNodeKind::Block) {
    auto* block = static_cast<BlockNode*>(body);
    body = block->statements.size() == 1 ? block->statements.front().get() : nullptr;
  }
  if (body && body->kind == TNodeKind::Return) body = static_cast<ReturnNode*>(body)->value.get();
  return NodeIf<FunctionCallNode>(body, TNodeKind::FunctionCall);
}

// The closure class made before for the method, null when none: kept in
// the method for a script method, in the batch for an engine method (which
// outlives the batch that owns the class).
bool IsGlobalMethod(const FunctionDef& method) { return !method.ownerClass || method.ownerClass->isBuiltin; }

ClassDef* CachedClass(const ScopeContext& context, const FunctionDef& method) {
  if (!IsGlobalMethod(method)) return method.closureClassCache;
  for (const auto& [function, cls] : context.boundMethodClasses) {
    if (function == &method) return cls;
  }
  return nullptr;
}

void CacheClass(ScopeContext& context, FunctionDef& method, ClassDef* cls) {
  if (IsGlobalMethod(method)) {
    context.boundMethodClasses.emplace_back(&method, cls);
  } else {
    method.closureClassCache = cls;
  }
}

// The closure form's type: Func of the parameter types and the return type.
void SetFuncType(FunctionNode& literal, ScopeContext& context, const TypeDesc& returns) {
  literal.type = TypeDesc(kNemraKindFunc);
  for (const auto& param : literal.params) {
    if (param) literal.type.args.push_back(param->type);
  }
  literal.type.args.push_back(returns);
  literal.type.Resolve(context, &literal);
}

// Whether a bound method's class takes the literal's captures: its
// constructor's parameters (after this) have the captures' types.
bool CapturesFit(const ClassDef& cls, const FunctionNode& literal) {
  const FunctionDef* constructor =
      cls.constructors && !cls.constructors->functions.empty() ? cls.constructors->functions.front() : nullptr;
  if (!constructor || constructor->params.size() != literal.captures.size() + 1) return false;
  for (size_t i = 0; i < literal.captures.size(); ++i) {
    const bpParam* param = constructor->params[i + 1].get();
    if (!param || !literal.captures[i] || !param->type.Equals(literal.captures[i]->type)) return false;
  }
  return true;
}

std::unique_ptr<NewNode> Creation(const FunctionNode& literal, const ClassDef& cls) {
  auto creation = std::make_unique<NewNode>(literal.range);
  creation->type = TypeDesc::Named(kNemraKindClass, cls.nameId);
  for (const auto& capture : literal.captures) {
    if (capture) creation->arguments.push_back(std::make_unique<VarNode>(capture->nameId, literal.range, false));
  }
  return creation;
}

// Checks the bound call in the literal's scope; the method it calls and
// the suffix of its class's name ("T_m"). False when the body fails.
bool CheckBoundCall(FunctionNode& literal, ScopeContext& context, FunctionDef*& method, std::string& suffix) {
  {
    // The body's return belongs to the literal, not to the function around it.
    TStackGuard onNodeStack(context.nodeStack, static_cast<INode*>(&literal));
    TScopeGuard scope(context, true);
    int32_t index = 0;
    for (const auto& param : literal.params) {
      if (param) context.DefineParameter(param.get(), &param->type, index++, param->nameId);
    }
    for (const auto& capture : literal.captures) {
      if (capture) context.DefineParameter(capture.get(), &capture->type, capture->index, capture->nameId);
    }
    TExpectedTypeGuard noExpectation(context, nullptr);
    if (!literal.body->Check(context)) return false;
  }
  FunctionCallNode* call = BoundCall(literal.body.get());
  auto* access = call ? NodeIf<IndexNode>(call->callee.get(), TNodeKind::Index) : nullptr;
  const TypeDesc* objectType = access && access->object ? access->object->TypeOf() : nullptr;
  method = access ? AsFunctionDef(access->resolved) : nullptr;
  if (method && objectType) {
    suffix = objectType->ToString(TRefPrefix::Suppress) + "_" + GetInternedName(method->nameId);
  }
  return true;
}

// [SECTION] The closure form

// K: the class variable of a capture; this is kept as "_this".
int16_t CaptureSlot(const bpCapture& capture) {
  return capture.nameId == kNameThis ? static_cast<int16_t>(InternName("_this")) : capture.nameId;
}

std::unique_ptr<IndexNode> ThisMember(int16_t nameId, TokenRange range) {
  return MemberAccess(GeneratedName(kNameThis, range), nameId, range);
}

// The closure class with its constructor, variables and "Call"; the body
// moves into the inner literal that "Call" calls.
ClassDef* MakeClosureClass(FunctionNode& literal, ScopeContext& context, const std::string& suffix) {
  const TokenRange at = literal.range;
  auto inner = std::make_unique<FunctionNode>(at);
  inner->body = std::move(literal.body);
  inner->isPlain = 1;
  for (const auto& param : literal.params) {
    if (param) inner->params.push_back(std::make_unique<bpParam>(param->nameId, param->type, at));
  }
  literal.innerLiteral = inner.get();

  auto made = std::make_unique<ClassDef>(at);
  made->isBuiltin = 0;
  made->isClosureClass = 1;
  made->nameId = suffix.empty() ? InternGeneratedName("ScopeNode%x")
                                : static_cast<int16_t>(InternName("ScopeNode" + suffix));
  ClassDef& cls = *made;
  auto constructor = FunctionDef::FunctionDefForClass(&cls, kFunctionConstructor);
  constructor->body = std::make_unique<BlockNode>();
  FunctionDef& build = *constructor;
  cls.constructors = std::make_unique<OverloadNode>(std::move(constructor));
  cls.destructor = FunctionDef::FunctionDefForClass(&cls, kFunctionDestructor);

  auto call = std::make_unique<FunctionDef>(at);
  call->nameId = static_cast<int16_t>(InternName("Call"));
  call->virtualMode = kVirtualVirtual;
  call->ownerClass = &cls;
  call->signature = literal.type;
  call->signature.kind = kNemraKindMemFuncPtr;
  call->body = std::make_unique<BlockNode>();
  call->body->range = at;
  call->params.push_back(std::make_unique<bpParam>(kNameThis, TypeDesc::Named(kNemraKindClass, cls.nameId),
                                                   TokenRangeNone()));
  std::vector<std::unique_ptr<INode>> arguments;
  for (const auto& param : literal.params) {
    if (!param) continue;
    call->params.push_back(std::make_unique<bpParam>(param->nameId, param->type, at));
    arguments.push_back(std::make_unique<VarNode>(param->nameId, TokenRangeNone(), false));
  }
  call->returnType = literal.returnType;
  if (context.expectedType && !context.expectedType->args.empty()) call->returnType = context.expectedType->args.back();
  for (const auto& capture : literal.captures) {
    if (!capture) continue;
    const int16_t slot = CaptureSlot(*capture);
    auto variable = std::make_unique<VariableDef>(slot, std::make_unique<TypeDesc>(capture->type), -1);
    variable->range = at;
    variable->mode = capture->mode;
    cls.variables.push_back(std::move(variable));
    build.params.push_back(std::make_unique<bpParam>(slot, capture->type, TokenRangeNone()));
    build.body->statements.push_back(std::make_unique<AssignNode>(
        ThisMember(slot, TokenRangeNone()), std::make_unique<VarNode>(slot, TokenRangeNone(), false), TokenRangeNone()));
    inner->params.push_back(std::make_unique<bpParam>(capture->nameId, capture->type, at));
    arguments.push_back(ThisMember(slot, TokenRangeNone()));
  }
  // A return type the call must have reaches the body's returns.
  if (call->returnType.EffectiveKind() != kNemraKindVoid) {
    inner->returnType = call->returnType;
    inner->returnTypeKnown = 1;
  }
  FunctionDef& callFunction = *call;
  call->body->statements.push_back(std::make_unique<ReturnNode>(
      std::make_unique<FunctionCallNode>(std::move(inner), arguments, at), false, at));
  cls.functions.push_back(std::move(call));

  const int16_t name = cls.nameId;
  context.AddLocalClass(name, std::move(made));
  cls.Declare(context);
  // A "Call" without a return type takes the one its body returns.
  const bool inferred = callFunction.returnType.EffectiveKind() == kNemraKindVoid;
  if (inferred) callFunction.returnType = TypeDesc(kNemraKindGraphPoint);
  cls.Check(context);
  if (inferred && callFunction.returnType.kind == kNemraKindGraphPoint) callFunction.returnType = TypeDesc();
  literal.returnType = callFunction.returnType;
  if (!callFunction.signature.args.empty()) callFunction.signature.args.back() = callFunction.returnType;
  return &cls;
}

}  // namespace

bool FunctionNode::Check(ScopeContext& context) {
  for (size_t i = 0; i < captures.size(); ++i) {
    if (captures[i] && !captures[i]->Resolve(context, this, static_cast<int32_t>(params.size() + i))) return false;
  }
  if (isPlain || ExpectedKind(context) == kNemraKindFuncPtr) return CheckPlain(*this, context);
  if (innerLiteral) return true;
  InferSingleParameter(*this, context);
  for (const auto& param : params) {
    if (param && param->type.EffectiveKind() != kNemraKindVoid) param->type.Resolve(context, param.get());
  }

  std::string suffix;
  FunctionDef* method = nullptr;
  if (isMethodReference && BoundCall(body.get())) {
    if (!CheckBoundCall(*this, context, method, suffix)) return false;
    ClassDef* cached = method ? CachedClass(context, *method) : nullptr;
    if (cached && CapturesFit(*cached, *this)) {
      closureClass = cached;
      creation = Creation(*this, *cached);
      creation->Check(context);
      SetFuncType(*this, context, method->returnType);
      body.reset();
      return true;
    }
  }

  // A class made for the method with captures of other types keeps its
  // name and cache; this literal gets a class of its own.
  const bool shares = method && !CachedClass(context, *method);
  closureClass = MakeClosureClass(*this, context, shares ? suffix : std::string());
  creation = Creation(*this, *closureClass);
  creation->Check(context);
  {
    TExpectedTypeGuard noExpectation(context, nullptr);
    innerLiteral->Check(context);
  }
  SetFuncType(*this, context, innerLiteral->returnType);
  if (isMethodReference && shares) CacheClass(context, *method, closureClass);
  body.reset();
  return true;
}
