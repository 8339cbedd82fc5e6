// The checks of bare names: what a VarNode denotes, in this order: the
// scopes of the current function (parameters before locals, level by level
// down to the function's boundary), the batch's and the engine's classes,
// the native functions, the built-in type names, the enums, the script
// classes, the second enum table, and last the members of this (or, in a
// closure class, of the object that made the closure) and the static
// members of the enclosing classes, which become member accesses.

#include <algorithm>

#include "nemra/ast/CheckSupport.h"
#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"

namespace {

template <class Value>
Value* Lookup(IdHashMap<Value*>& table, int16_t nameId) {
  Value** slot = table.Find(nameId);
  return slot ? *slot : nullptr;
}

bool IsStaticMember(const INode* member) {
  if (!member) return false;
  switch (member->kind) {
    case TNodeKind::VariableDef: return static_cast<const VariableDef*>(member)->isStatic != 0;
    case TNodeKind::FunctionDef: return static_cast<const FunctionDef*>(member)->isStatic != 0;
    case TNodeKind::FieldDef: return static_cast<const FieldDef*>(member)->isStatic != 0;
    default: return false;
  }
}

// For the static test of the enclosing classes an overload set is decided
// by its first function.
bool IsStaticForEnclosing(const INode* member) {
  if (const auto* set = member && member->kind == TNodeKind::Overload ? static_cast<const OverloadNode*>(member)
                                                                       : nullptr) {
    return !set->functions.empty() && IsStaticMember(set->functions.front());
  }
  return IsStaticMember(member);
}

}  // namespace

bool VarNode::Check(ScopeContext& context) {
  isDereferenced = 0;
  capture = nullptr;
  classDef = nullptr;
  enumDef = nullptr;
  nativeAddress = nullptr;
  type = TypeDesc();
  NameNodeIndex().GetOrAdd(range) = this;

  // A class, built-in type or enum named as a value (kind 20): never a reference.
  auto refused = [&]() {
    context.AddError(this, "class cannot be converted to ref");
    return false;
  };
  auto classValue = [&](ClassDef* cls) {
    if (wantsReference) return refused();
    classDef = cls;
    type = TypeDesc::Named(kNemraKindClassOf, nameId);
    type.classDef = cls;
    return true;
  };
  auto enumValue = [&](EnumDef* found) {
    if (wantsReference) return refused();
    enumDef = found;
    type = TypeDesc::Named(kNemraKindClassOf, nameId);
    type.enumDef = found;
    type.classDef = SharedTypes().enumType.classDef ? SharedTypes().enumType.classDef : PrimitiveKindClass(kNemraKindEnum);
    return true;
  };

  // The scopes of the current function.
  const TScopeLookup found = context.FindInScopes(nameId);
  if (ParameterEntry* entry = found.parameter) {
    if (wantsReference && !(entry->type && entry->type->isRef)) {
      context.AddError(this, "arg cannot be converted to ref");
      return false;
    }
    type = entry->type ? *entry->type : TypeDesc();
    if (!wantsReference && type.isRef) {
      type.isRef = 0;
      isDereferenced = 1;
    }
    type.Resolve(context, this);
    localSlot = entry->owner;
    localTag = entry->index;
    return true;
  }
  if (INode* definition = found.variable) {
    capture = definition;
    const bool variable = IsVariableDefinition(definition);
    if (variable) {
      std::vector<VarNode*>& uses = static_cast<VarDefNode*>(definition)->uses;
      if (std::find(uses.begin(), uses.end(), this) == uses.end()) uses.push_back(this);
    }
    if (!wantsReference) return true;  // the type stays with the definition
    const TypeDesc* defined =
        variable ? static_cast<VarDefNode*>(definition)->VariableType() : definition->TypeOf();
    if (defined) type = *defined;
    type.isRef = 1;
    type.Resolve(context, this);
    return true;
  }

  // Classes, natives, built-in types and enums.
  ClassDef* cls = Lookup(context.localClasses, nameId);
  if (!cls) cls = Lookup(EngineClassTable(), nameId);
  if (cls) return classValue(cls);
  if (NativeFunctionEntry* native = NativeFunctionMap().Find(nameId)) {
    if (wantsReference) return refused();
    if (native->signature) type = *native->signature;
    nativeAddress = native->address;
    yieldsFlags = static_cast<uint8_t>(native->flags);
    type.Resolve(context, this);
    return true;
  }
  if (const TTypeKind* kind = PrimitiveTypeNames().Find(nameId)) {
    if (ClassDef* kindClass = PrimitiveKindClass(*kind)) return classValue(kindClass);
  }
  EnumDef* enumFound = Lookup(context.localEnums, nameId);
  if (!enumFound) enumFound = Lookup(EnumTable(), nameId);
  if (enumFound) return enumValue(enumFound);
  if ((cls = Lookup(ScriptClassTable(), nameId))) return classValue(cls);
  if ((enumFound = Lookup(ExtraEnumTable(), nameId))) return enumValue(enumFound);

  // Members: of this, of the object a closure class was made by, or a
  // static member of a class being declared or checked.
  if (!isGenerated) {
    auto checkRewrite = [&]() {
      static_cast<IndexNode*>(rewrite.get())->wantsReference = wantsReference;
      return deferRewriteCheck ? true : rewrite->Check(context);
    };
    ParameterEntry* self = context.FindParameter(kNameThis);
    ClassDef* selfClass = self && self->type ? self->type->classDef : nullptr;
    if (selfClass) {
      if (INode* member = ClassDef::FindMember(selfClass, nameId, &context)) {
        if (!rewrite) {
          const int16_t objectName = IsStaticMember(member) ? selfClass->nameId : static_cast<int16_t>(kNameThis);
          rewrite = MemberAccess(GeneratedName(objectName, range), nameId, range, range);
        }
        return checkRewrite();
      }
      const int16_t outerName = static_cast<int16_t>(InternName("__this"));
      auto* outer = NodeIf<VariableDef>(ClassDef::FindMember(selfClass, outerName, &context), TNodeKind::VariableDef);
      ClassDef* outerClass = outer && !outer->isStatic && outer->type ? outer->type->classDef : nullptr;
      if (outerClass && ClassDef::FindMember(outerClass, nameId, &context)) {
        rewrite = MemberAccess(MemberAccess(GeneratedName(kNameThis, range), outerName, range, range), nameId, range,
                               range);
        return checkRewrite();
      }
    }
    for (auto it = context.classStack.rbegin(); it != context.classStack.rend(); ++it) {
      ClassDef* enclosing = *it;
      if (!enclosing || !IsStaticForEnclosing(ClassDef::FindMember(enclosing, nameId, &context))) continue;
      if (!rewrite) rewrite = MemberAccess(GeneratedName(enclosing->nameId, range), nameId, range, range);
      return checkRewrite();
    }
  }
  FormatDiagnostic(context, this, "Can't resolve %s", GetInternedName(nameId));
  return false;
}

bool LocalNode::Check(ScopeContext& context) {
  if (type) type->Resolve(context, this);
  return true;
}
