// The built-in type table and the declaration constructors (see the header).

#include "nemra/runtime/objects/TypeTable.h"

#include <array>

#include "nemra/ast/Definitions.h"
#include "nemra/ast/NameTable.h"

namespace {

// An entry with its arguments built from their own specs: an argument may
// come later in the table ("char[]", code 1, names "char", code 5).
TypeDesc BuildEntry(int32_t code) {
  // The index is not checked here; BuildTable passes codes in range, and the recursion below
  // passes codes written in the table.
  const type_table_detail::TEntrySpec& spec = type_table_detail::kSpecs[static_cast<size_t>(code)];
  TypeDesc type(spec.kind, spec.isRef);
  // Unnamed kinds intern nothing and keep the default name id of TypeDesc.
  if (spec.name[0] != '\0') type.nameId = static_cast<int16_t>(InternName(spec.name));
  for (int32_t argument : spec.args) {
    // Skips the unused places (-1). Code 115, for example, gets three arguments from codes 54, 66
    // and 6, in that order. The recursion ends because no entry leads back to itself, a rule that
    // new entries must keep.
    if (argument >= 0) type.args.push_back(BuildEntry(argument));
  }
  return type;
}

std::vector<TypeDesc> BuildTable() {
  std::vector<TypeDesc> table;
  table.reserve(kTypeCodeCount);
  // Pushed in code order, so that an entry's index is its type code, which BuiltinType relies on.
  for (int32_t code = 0; code < kTypeCodeCount; ++code) table.push_back(BuildEntry(code));
  return table;
}

}  // namespace

const TypeDesc* BuiltinType(int32_t code) {
  // Built on the first call, even if that call's code is out of range. The table is const
  // afterwards, so the returned pointers stay valid.
  static const std::vector<TypeDesc> table = BuildTable();
  if (code < 0 || code >= kTypeCodeCount) return nullptr;
  return &table[static_cast<size_t>(code)];
}

void AddEnumMember(std::vector<TEnumMember>& members, std::string_view name, int32_t value) {
  // Appends without looking for a duplicate name or value; the member's constant node is built
  // from the same value.
  members.emplace_back(name, value);
}

TypeDesc ClassTypeNamed(std::string_view name, bool isRef) {
  return KindTypeOfId(kNemraKindClass, static_cast<int16_t>(InternName(name)), isRef);
}
TypeDesc ClassTypeOfId(int16_t nameId, bool isRef) { return KindTypeOfId(kNemraKindClass, nameId, isRef); }
TypeDesc KindTypeNamed(TTypeKind kind, std::string_view name, bool isRef) {
  // The cast keeps the 16 bits of the id but makes them signed, so an id of 40000 is stored as
  // -25536. CompiledArrayTable casts the same way for its lookup.
  return KindTypeOfId(kind, static_cast<int16_t>(InternName(name)), isRef);
}
TypeDesc KindTypeOfId(TTypeKind kind, int16_t nameId, bool isRef) {
  TypeDesc type(kind, isRef);
  type.nameId = nameId;
  return type;
}
TypeDesc KindTypeOfArgument(TTypeKind kind, TTypeKind argumentKind, bool isRef) {
  TypeDesc type(kind, isRef);
  // The argument has a kind and nothing else, which is enough for a primitive such as int; an
  // argument that needs a name goes through GenericTypeNamed.
  type.args.emplace_back(argumentKind);
  return type;
}
TypeDesc GenericTypeNamed(TTypeKind kind, std::string_view name, const TypeDesc& argument) {
  TypeDesc type = KindTypeNamed(kind, name);
  // The argument is copied, so later changes to the caller's descriptor do not reach this type.
  type.args.push_back(argument);
  return type;
}
void AppendClassType(std::vector<TypeDesc>& list, std::string_view name) { list.push_back(ClassTypeNamed(name)); }
void AppendGenericType(std::vector<TypeDesc>& list, TTypeKind kind, std::string_view name, const TypeDesc& argument) {
  list.push_back(GenericTypeNamed(kind, name, argument));
}

std::unique_ptr<FieldDef> MakeNativeProperty(int16_t nameId, const TypeDesc& type, uint64_t getter, void* setter,
                                             bool receiver) {
  auto field = FieldDef::FieldDefEngine(nameId, type, getter, setter, receiver);
  // Written after the node is made, so -1 holds whatever FieldDefEngine put there.
  field->extraArgument = -1;
  return field;
}

std::unique_ptr<FieldDef> MakeBlankField() {
  auto field = std::make_unique<FieldDef>();
  field->isInstance = 1;
  field->extraArgument = -1;
  return field;
}
