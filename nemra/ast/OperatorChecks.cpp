// The checks of the expressions that are neither names nor calls:
// assignment, is and as, ??, ?:, ranges, array and map literals,
// interpolated strings, default(T) and the literals. A node that cannot
// know its own type (an empty array or map, an integer in a float context,
// a creation without a type) takes it from the expected type; conversions
// are reported by ScopeContext::CheckConversion and, unless said otherwise,
// do not fail the node.
//
// [SECTION] Assignment
// [SECTION] Type tests and casts
// [SECTION] ?? and ?:, ranges
// [SECTION] Array and map literals
// [SECTION] Strings, default values, literals

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

// [SECTION] Assignment

namespace {

// True when the access was resolved to a field definition. AssignNode asks this to leave
// wantsReference unset for properties. A null access gives false.
bool ResolvesToProperty(const IndexNode* access) {
  return access && access->resolved && access->resolved->kind == TNodeKind::FieldDef;
}

}  // namespace

// Checks the target first to learn what it resolves to, sets wantsReference where a place to store
// into is needed, then checks it again so that the flag takes effect. Only then is the value
// checked, because it takes its expected type from the target.
bool AssignNode::Check(ScopeContext& context) {
  if (!target || !value) return false;
  if (target->kind == TNodeKind::Index) {
    auto* access = static_cast<IndexNode*>(target.get());
    if (!access->Check(context)) return false;
    if (!ResolvesToProperty(access)) {
      if (access->isMemberAccess) {
        // A member that is not a property is stored into through a reference to its place.
        access->wantsReference = 1;
      } else {
        const TypeDesc* objectType = access->object ? access->object->TypeOf() : nullptr;
        // An indexed element gives a reference when the object is an array or its class has the
        // kNameRefindex member. Other objects keep the flag unset.
        if (KindOf(objectType) == kNemraKindArray ||
            (objectType && ClassDef::FindMember(objectType->classDef, kNameRefindex, &context))) {
          access->wantsReference = 1;
        }
      }
    }
  } else if (target->kind == TNodeKind::Var) {
    auto* name = static_cast<VarNode*>(target.get());
    if (!name->Check(context)) return false;
    // A bare name may have been rewritten into a member access by its check. If that access leads
    // to a property, the name must not ask for a reference, just as if the access had been written
    // out.
    const auto* access = name->rewrite && name->rewrite->kind == TNodeKind::Index
                             ? static_cast<const IndexNode*>(name->rewrite.get())
                             : nullptr;
    if (!ResolvesToProperty(access)) name->wantsReference = 1;
  }
  // The second check for Index and Var targets, now with the flag set, and the first for other
  // kinds. MakeReference runs only once the check has succeeded.
  if (!target->Check(context) || !target->MakeReference(context, false)) return false;
  const auto* access = target->kind == TNodeKind::Index ? static_cast<const IndexNode*>(target.get()) : nullptr;
  // An element access that resolved to a function is stored by calling that function, so the
  // search for an Assign member below is skipped for it.
  const bool throughNewindex = access && AsFunctionDef(access->resolved);

  const TypeDesc* targetType = target->TypeOf();
  // A copy, so that clearing isRef does not touch the target's own type. The value is expected as
  // the plain type even though the target is now a reference.
  TypeDesc valueType = targetType ? *targetType : TypeDesc();
  valueType.isRef = 0;
  if (!CheckExpecting(context, value.get(), &valueType)) return false;
  // The wanted type comes first and the given type second. A mismatch is reported, but the
  // assignment goes on.
  context.CheckConversion(&valueType, value->TypeOf(), this, false);
  if (throughNewindex) return true;

  switch (valueType.EffectiveKind()) {
    case kNemraKindString:
    case kNemraKindClass:
    case kNemraKindStruct:
    case kNemraKindArray:
    case kNemraKindFunc:
    case kNemraKindRange:
      // These kinds are stored through the Assign member of their class. If the class or the
      // member is missing, an error is reported and the node still counts as checked. Kinds not
      // listed need no such function.
      if (!target->Check(context)) return false;
      assignFunction = valueType.classDef ? ClassDef::FindMember(valueType.classDef, kNameAssign, &context) : nullptr;
      if (!assignFunction) context.AddError(this, "left has no assign operator");
      return true;
    default: return true;
  }
}

// [SECTION] Type tests and casts

namespace {

bool IsObjectClass(const TypeDesc* type) { return IsClassNamed(type, kNameObject); }

// The target class is the source class, one of its interfaces, or reached
// from its base.
bool ClassReaches(const ClassDef* source, const ClassDef* target) {
  // A type without a class, such as a function type, reaches nothing.
  if (!source || !target) return false;
  if (source == target) return true;
  // Compares only the interfaces that the source class lists itself; the base class is left to the
  // call below.
  for (const ClassDef* face : source->interfaces) {
    if (face == target) return true;
  }
  return ClassDef::IsDerivedFrom(target, source->baseClass);
}

// Closures are counted references too, but they have no class to test at run time, so they are
// kept out.
bool IsRefCountedNoClosure(const TypeDesc* type) {
  return type && type->IsRefCounted() && type->EffectiveKind() != kNemraKindFunc;
}

}  // namespace

// Decides which of several casts is meant, the first that fits winning: a test at run time, a
// native pointer to a function pointer, boxing, unboxing, then a class relation known now. Unlike
// most conversions, a cast that fits none fails the node.
bool AsNode::Check(ScopeContext& context) {
  // The variable is defined before anything can fail, so later uses of the name are still found
  // after an error in the cast. A nameId of 0 means that no variable was named.
  if (nameId != 0) context.DefineVariable(this, nameId);
  if (!declaredType || !declaredType->Resolve(context, this)) return false;
  if (!CheckExpecting(context, initialiser.get(), declaredType.get())) return false;
  const TypeDesc* source = initialiser->TypeOf();
  const TypeDesc* target = declaredType.get();
  if (IsRefCountedNoClosure(source) && IsRefCountedNoClosure(target)) return true;  // tested when it runs
  if (KindOf(source) == kNemraKindIntPtr && KindOf(target) == kNemraKindFuncPtr) return true;
  // Boxing: a boxable value cast to object. The box information comes from the source here and
  // from the target when unboxing, so it describes the value type in both directions.
  if (source && source->IsBoxable() && IsObjectClass(target)) {
    isBox = 1;
    boxInfo = source->BoxInfo();
    return true;
  }
  if (target->IsBoxable() && IsObjectClass(source)) {
    isUnbox = 1;
    boxInfo = target->BoxInfo();
    return true;
  }
  if (source && ClassReaches(source->classDef, target->classDef)) return true;
  context.AddError(this, "types cannot be coerced");
  return false;
}

// Failures of the two checks below are not returned at once. The types are looked at regardless,
// and a null declared type ends in the error unless the source is of kind kNemraKindClassOf.
bool IsNode::Check(ScopeContext& context) {
  if (nameId != 0) context.DefineVariable(this, nameId);
  if (initialiser) initialiser->Check(context);
  if (declaredType) declaredType->Resolve(context, this);
  const TypeDesc* source = initialiser ? initialiser->TypeOf() : nullptr;
  const TypeDesc* target = declaredType.get();
  const TTypeKind sourceKind = KindOf(source);
  // The answer is found at run time, so even two classes with no relation pass here. The source
  // must be a class or an array, and closures are refused as targets.
  if ((sourceKind == kNemraKindClass || sourceKind == kNemraKindArray) && IsRefCountedNoClosure(target)) return true;
  // Only a source typed as object can hold a boxed value. A test for a boxable type on any other
  // class falls through to the error.
  if (target && target->IsBoxable() && sourceKind == kNemraKindClass && IsObjectClass(source)) {
    isUnbox = 1;
    boxInfo = target->BoxInfo();
    return true;
  }
  if (sourceKind == kNemraKindClassOf) return true;
  context.AddError(this, "cannot check unrelated types");
  return false;
}

// [SECTION] ?? and ?:, ranges

bool OptNode::Check(ScopeContext& context) {
  if (!value || !fallback) return false;
  if (!value->Check(context) || !fallback->Check(context)) return false;
  const TypeDesc* left = value->TypeOf();
  context.CheckConversion(left, &SharedTypes().nullType, fallback.get(), false);
  if (left && left->classDef) {
    equalsFunction = ClassDef::FindMember(left->classDef, kNameEq, &context);
    context.CheckConversion(left, fallback->TypeOf(), fallback.get(), false);
    return true;
  }
  context.AddError(this, "node has no class");
  return false;
}

bool TernaryNode::Check(ScopeContext& context) {
  if (!condition || !thenValue || !elseValue) return false;
  // Each part is checked with no expected type. An empty array literal in a branch therefore
  // cannot take its type from the place where the whole expression stands.
  for (INode* part : {condition.get(), thenValue.get(), elseValue.get()}) {
    if (!CheckExpecting(context, part, nullptr)) return false;
  }
  context.CheckConversion(&SharedTypes().boolType, condition->TypeOf(), condition.get(), false);
  // The first result sets the type and the second must convert to it, so swapping the two can
  // change what is reported.
  context.CheckConversion(thenValue->TypeOf(), elseValue->TypeOf(), elseValue.get(), false);
  return true;
}

// Either bound may be missing. Failed bounds are reported but do not fail the range, and its type
// is set in any case, so the nodes around it can still be checked.
bool RangeNode::Check(ScopeContext& context) {
  const TypeDesc* intType = &SharedTypes().intType;
  for (INode* bound : {upper.get(), lower.get()}) {
    if (bound) CheckExpecting(context, bound, intType);
  }
  for (INode* bound : {lower.get(), upper.get()}) {
    if (bound) context.CheckConversion(intType, bound->TypeOf(), bound, false);
  }
  type = TypeDesc(kNemraKindRange);
  type.Resolve(context, this);
  return true;
}

// [SECTION] Array and map literals

bool ArrayConstructor::Check(ScopeContext& context) {
  const TypeDesc* outer = context.expectedType;
  const bool hasExpected = KindOf(outer) == kNemraKindArray && outer->args.size() == 1;
  // Copied because the guard below points the context at this local. It is declared before the
  // guard and so outlives it.
  const TypeDesc expectedElement = hasExpected ? outer->args[0] : TypeDesc();
  auto finish = [this, &context]() {
    type = TypeDesc::WithArgument(kNemraKindArray, elementType);
    type.Resolve(context, this);
    return true;
  };
  if (elements.empty()) {
    // With no elements the expected array type is the one source for the element type; without it
    // the literal fails.
    if (!hasExpected) {
      context.AddError(this, "can't infer type of empty array");
      return false;
    }
    elementType = expectedElement;
    return finish();
  }
  std::unique_ptr<TExpectedTypeGuard> elementExpectation;
  // From here to the end of the method the context expects the element type, not the array type.
  // Without an expected array, the outer expected type stays in force for the first element.
  if (hasExpected) elementExpectation = std::make_unique<TExpectedTypeGuard>(context, &expectedElement);

  INode* first = elements.front().get();
  if (!first) return false;
  // What the first element is checked under; a second check under the same
  // type would change nothing (and nested literals would check their
  // elements twice per level).
  const TypeDesc* firstExpected = context.expectedType;
  const TypeDesc firstExpectation = firstExpected ? *firstExpected : TypeDesc();
  if (!first->Check(context)) return false;
  const TypeDesc* firstType = first->TypeOf();
  // The first element sets the type for the others: in [1, 2.5] with nothing expected, 2.5 is held
  // against the type of 1.
  elementType = firstType ? *firstType : TypeDesc();

  // Elements of a derived class in a literal of the expected base class.
  if (const TypeDesc* current = context.expectedType;
      current && current->classDef && ClassReaches(elementType.classDef, current->classDef)) {
    elementType = *current;
  }
  for (const auto& element : elements) {
    if (!element) continue;
    // The first element is skipped only if it was checked under the very type now chosen. If
    // nothing was expected, it is checked again under its own type.
    if (element.get() == first && firstExpected && elementType.Equals(firstExpectation)) continue;
    if (!CheckExpecting(context, element.get(), &elementType)) return false;
  }
  for (const auto& element : elements) {
    if (!element) continue;
    const TypeDesc* elementValue = element->TypeOf();
    // An element without a type is compared as void, so CheckConversion gets a type in every case.
    context.CheckConversion(&elementType, elementValue ? elementValue : &SharedTypes().voidType, element.get(), false);
  }
  return finish();
}

bool MapConstructor::Check(ScopeContext& context) {
  const TypeDesc* outer = context.expectedType;
  const bool hasExpected = IsClassNamed(outer, kNameMap) && outer->args.size() == 2;
  auto finish = [this, &context]() {
    // The map is an ordinary class type under the name kNameMap with two arguments, key then
    // value. finish fails if resolving yields no class.
    type = TypeDesc::WithTwoArguments(kNemraKindClass, keyType, valueType);
    type.nameId = kNameMap;
    keyType.Resolve(context, this);
    valueType.Resolve(context, this);
    return type.Resolve(context, this) && type.classDef;
  };
  if (keys.empty() && values.empty()) {
    if (!hasExpected) {
      context.AddError(this, "can't infer type of empty map");
      return false;
    }
    keyType = outer->args[0];
    valueType = outer->args[1];
    return finish();
  }
  for (const auto* list : {&keys, &values}) {
    for (const auto& entry : *list) {
      // Entries are checked with no expected type even when the map's type is known, so an empty
      // array as a value cannot infer its type here. Unlike in ArrayConstructor, the entries are
      // only compared with the expected types afterwards.
      if (entry && !CheckExpecting(context, entry.get(), nullptr)) return false;
    }
  }
  if (hasExpected) {
    keyType = outer->args[0];
    valueType = outer->args[1];
  } else {
    // With nothing expected, the first key and the first value set the two types on their own, and
    // later entries must convert to them.
    const TypeDesc* firstKey = !keys.empty() && keys[0] ? keys[0]->TypeOf() : nullptr;
    const TypeDesc* firstValue = !values.empty() && values[0] ? values[0]->TypeOf() : nullptr;
    keyType = firstKey ? *firstKey : TypeDesc();
    valueType = firstValue ? *firstValue : TypeDesc();
  }
  // The types are resolved before the entries are compared, because finish resolves keyType and
  // valueType in place.
  if (!finish()) return false;
  for (const auto& key : keys) {
    if (key) context.CheckConversion(&keyType, key->TypeOf(), key.get(), false);
  }
  for (const auto& entry : values) {
    if (entry) context.CheckConversion(&valueType, entry->TypeOf(), entry.get(), false);
  }
  return true;
}

// [SECTION] Strings, default values, literals

bool StringNode::Check(ScopeContext& context) {
  if (partsWrapped) {
    // Checked before: the parts that needed it are ToString calls already.
    for (size_t i = 0; i < parts.size(); ++i) {
      if (parts[i] && IsPartWrapped(i)) parts[i]->Check(context);
    }
    return true;
  }
  // Set before the loop, so parts are wrapped at most once. A second pass over a part with a
  // format would apply that format again to the string that ToString returned.
  partsWrapped = 1;
  // One bit for each part, 32 to a word, rounded up: 34 parts need (34 + 31) / 32 = 2 words, and
  // part 33 is bit 1 of word 1.
  wrappedParts.assign((parts.size() + 31) / 32, 0u);
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!parts[i]) continue;
    parts[i]->Check(context);
    const TypeDesc* partType = parts[i]->TypeOf();
    const std::string format = i < formats.size() ? formats[i] : std::string();
    const bool wideValue = isWide && partType && partType->EffectiveKind() == kNemraKindStruct &&
                           partType->nameId == kNameWString;
    // A string is left alone only when it has no format; with one it goes through ToString like
    // other values.
    const bool plainString = KindOf(partType) == kNemraKindString && format.empty();
    if (wideValue || plainString) continue;
    // part.ToString(), or part.ToString("%" + format).
    const TokenRange at = parts[i]->range;
    // The range was read before this because the part is moved into the new call, which leaves
    // parts[i] null until the call is put in its place. A format of .2f becomes the single
    // argument "%.2f".
    std::vector<std::unique_ptr<INode>> arguments;
    if (!format.empty()) arguments.push_back(std::make_unique<StringNode>("%" + format));
    auto call = std::make_unique<FunctionCallNode>(MemberAccess(std::move(parts[i]), kNameToString, at), arguments, at);
    call->Check(context);
    parts[i] = std::move(call);
    wrappedParts[i / 32] |= 1u << (i % 32);
  }
  return true;
}

// Replaces default(T) by the literal or creation that stands for it: zero for numbers and enums, a
// new value for strings, structs and ranges, null for references and pointers.
bool DefaultNode::Check(ScopeContext& context) {
  type.Resolve(context, this);
  switch (type.EffectiveKind()) {
    case kNemraKindBool: rewrite = std::make_unique<BoolNode>(false, range); break;
    case kNemraKindInt:
    case kNemraKindEnum: rewrite = std::make_unique<IntNode>(0, range); break;
    case kNemraKindChar: rewrite = std::make_unique<CharNode>(0, range); break;
    case kNemraKindFloat: rewrite = std::make_unique<FloatNode>(0.0f, range); break;
    case kNemraKindDouble: rewrite = std::make_unique<DoubleNode>(0.0, range); break;
    case kNemraKindLong: rewrite = std::make_unique<Int64Node>(0, range); break;
    case kNemraKindString:
    case kNemraKindStruct:
    case kNemraKindRange: {
      auto creation = std::make_unique<NewNode>(range);
      creation->type = type;
      rewrite = std::move(creation);
      break;
    }
    case kNemraKindClass:
    case kNemraKindArray:
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindFunc:
    case kNemraKindIntPtr: rewrite = std::make_unique<NullNode>(range); break;
    // Drops a rewrite left by an earlier check. A type without a default leaves the node without a
    // rewrite, and the check still succeeds.
    default: rewrite.reset(); break;
  }
  // The rewrite is checked in the same context, so default(int) where a float is expected marks
  // its IntNode as a float.
  return rewrite ? rewrite->Check(context) : true;
}

bool IntNode::Check(ScopeContext& context) {
  // This is how the integers in [1, 2] become floats when an array of float is expected. The flag
  // is only set here, never cleared.
  if (KindOf(context.expectedType) == kNemraKindFloat) asFloat = 1;
  return true;
}
