// TypeDesc: construction, printing, sizes, comparisons, the box-info cache
// and the release routines of each kind.

#include "nemra/ast/TypeDesc.h"

#include <algorithm>
#include <memory>

#include "nemra/ast/ClassDef.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/ast/ScriptString.h"

// [SECTION] Construction

TypeDesc TypeDesc::WithArgument(TTypeKind kind, const TypeDesc& argument) {
  // The argument is copied with its nested args, so the caller's description stays usable and
  // later changes to it do not reach the new type.
  TypeDesc type(kind);
  type.args.push_back(argument);
  return type;
}

TypeDesc TypeDesc::WithMovedArgument(TTypeKind kind, TypeDesc&& argument) {
  TypeDesc type(kind);
  // Takes over the nested args instead of copying them; the caller must not rely on the argument's
  // contents afterwards.
  type.args.push_back(std::move(argument));
  return type;
}

TypeDesc TypeDesc::WithTwoArguments(TTypeKind kind, const TypeDesc& a, const TypeDesc& b) {
  TypeDesc type(kind);
  type.args = {a, b};
  return type;
}

TypeDesc TypeDesc::WithThreeArguments(TTypeKind kind, const TypeDesc& a, const TypeDesc& b, const TypeDesc& c) {
  TypeDesc type(kind);
  type.args = {a, b, c};
  return type;
}

TSharedTypes& SharedTypes() {
  // Built on the first call, so code that runs during static initialisation can use it too. The
  // reference gives callers the same object.
  static TSharedTypes types;
  return types;
}

// [SECTION] Printing

std::string TypeDesc::KindName(TTypeKind kind, int16_t nameId) {
  // A kind from kNemraKindCount up is turned into kNemraKindNone, which has no case here and
  // prints as the empty string.
  switch (kind < kNemraKindCount ? kind : kNemraKindNone) {
    case kNemraKindVoid: return "void";
    case kNemraKindGraphPoint:
    case kNemraKindGraphFlow:
    case kNemraKindGraphPoints: return "<>";
    case kNemraKindAny: return "any";
    case kNemraKindBool: return "bool";
    case kNemraKindInt: return "int";
    case kNemraKindChar: return "char";
    case kNemraKindFloat: return "float";
    case kNemraKindDouble: return "double";
    case kNemraKindLong: return "long";
    // The one kind whose text depends on nameId here.
    case kNemraKindEnum: return GetInternedName(nameId);
    case kNemraKindString: return "string";
    case kNemraKindClassOf: return "type";
    case kNemraKindByte: return "byte";
    default: return "";
  }
}

namespace {
// Calls back into ToString, so nested types print in full. Arguments keep their "ref " and are
// joined without blanks, as in "ref int,float".
std::string JoinArguments(const std::vector<TypeDesc>& args) {
  std::string text;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) text += ",";
    text += args[i].ToString(TRefPrefix::Keep);
  }
  return text;
}
}  // namespace

std::string TypeDesc::ToString(TRefPrefix prefixRule) const {
  // Dropping the prefix affects the outermost type only, since the arguments are printed with
  // Keep.
  const std::string prefix = isRef && prefixRule == TRefPrefix::Keep ? "ref " : "";
  const std::string name = GetInternedName(nameId);
  switch (EffectiveKind()) {
    case kNemraKindClass:
      // Returns before the prefix is used, so the null class prints as "object" even when isRef is
      // set.
      if (nameId == kNameNull) return "object";
      return args.empty() ? prefix + name : prefix + name + "<" + JoinArguments(args) + ">";
    case kNemraKindStruct:
      return args.empty() ? name : name + "<" + JoinArguments(args) + ">";
    case kNemraKindArray:
      if (args.size() != 1) return "Array";
      // An array of int arrays prints its element first, "int[]", and then adds its own brackets:
      // "int[][]".
      return prefix + args[0].ToString(TRefPrefix::Keep) + "[]";
    case kNemraKindFuncPtr: return prefix + "FuncPtr<" + JoinArguments(args) + ">";
    case kNemraKindMemFuncPtr: return prefix + "MemFuncPtr<" + JoinArguments(args) + ">";
    case kNemraKindFunc: return prefix + "Func<" + JoinArguments(args) + ">";
    case kNemraKindRange: return prefix + "range";
    case kNemraKindClassOf: return "Class<" + name + ">";
    case kNemraKindIntPtr: return prefix + (nameId == 0 ? std::string("IntPtr") : name);
    default: return prefix + KindName(kind, nameId);
  }
}

std::string TypeDesc::DisplayName(TRefPrefix prefix) const {
  // Gives the bare class name where ToString would print "Class<Name>".
  if (EffectiveKind() == kNemraKindClassOf) return GetInternedName(nameId);
  return ToString(prefix);
}

// [SECTION] Sizes and kinds

int32_t TypeDesc::SizeOf() const {
  switch (EffectiveKind()) {
    case kNemraKindBool:
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindFloat:
    case kNemraKindEnum: return 4;
    case kNemraKindAny:
    case kNemraKindDouble:
    case kNemraKindLong:
    case kNemraKindClass:
    case kNemraKindArray:
    case kNemraKindFuncPtr:
    case kNemraKindMemFuncPtr:
    case kNemraKindFunc:
    case kNemraKindClassOf:
    case kNemraKindIntPtr: return 8;
    // MakeBoxInfo takes the string size from kScriptStringSize instead, so a change to the
    // string's layout concerns both places.
    case kNemraKindString: return 32;
    // A struct has size 0 until its class description is set.
    case kNemraKindStruct: return classDef ? static_cast<int32_t>(classDef->size) : 0;
    case kNemraKindRange: return 16;
    case kNemraKindByte: return 1;
    default: return 0;
  }
}

// These are the kinds whose release in ReleaseFunction depends on isRef, and the only ones
// IsAssignableFrom accepts beyond equal types.
bool TypeDesc::IsRefCounted() const {
  const TTypeKind k = EffectiveKind();
  return k == kNemraKindClass || k == kNemraKindArray || k == kNemraKindFunc;
}

// The kinds that SizeOf can make larger than 8 bytes; a struct may also be smaller.
bool TypeDesc::IsBlockValue() const {
  const TTypeKind k = EffectiveKind();
  return k == kNemraKindString || k == kNemraKindStruct || k == kNemraKindRange;
}

bool TypeDesc::IsNumeric() const {
  const TTypeKind k = EffectiveKind();
  // Relies on the order of the kind constants: one inserted between kNemraKindBool and
  // kNemraKindFloat becomes numeric too. IsBoxable depends on the order in the same way.
  return (k >= kNemraKindBool && k <= kNemraKindFloat) || k == kNemraKindEnum;
}

bool TypeDesc::IsBoxable() const {
  const TTypeKind k = EffectiveKind();
  return (k >= kNemraKindBool && k <= kNemraKindString) || k == kNemraKindStruct ||
         (k >= kNemraKindFuncPtr && k <= kNemraKindRange) || k == kNemraKindByte;
}

// [SECTION] Comparisons

bool TypeDesc::Equals(const TypeDesc& other) const {
  const TTypeKind k = EffectiveKind();
  if (k != other.EffectiveKind() || args.size() != other.args.size()) return false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!args[i].Equals(other.args[i])) return false;
  }
  // Only these kinds compare nameId; for the others the kind and the arguments decide.
  if (k == kNemraKindClass || k == kNemraKindStruct || k == kNemraKindIntPtr) {
    // The second test works one way only: object equals the null class, but the null class does
    // not equal object. It therefore matters which side the call is made on.
    return nameId == other.nameId || (other.nameId == kNameNull && nameId == kNameObject);
  }
  return true;
}

bool TypeDesc::SameParameters(const TypeDesc& other) const {
  if (EffectiveKind() != other.EffectiveKind() || args.size() != other.args.size()) return false;
  // Leaves the last argument out, so (int, float, bool) matches (int, float, string). Writing i +
  // 1 < size() rather than i < size() - 1 keeps an empty list from wrapping.
  for (size_t i = 0; i + 1 < args.size(); ++i) {
    if (!args[i].Equals(other.args[i])) return false;
  }
  return true;
}

bool TypeDesc::MatchesOverride(const TypeDesc& other) const {
  const TTypeKind k = EffectiveKind();
  const TTypeKind otherKind = other.EffectiveKind();
  // Classes and structs are matched by kind and name alone; their arguments are not looked at.
  if (otherKind == kNemraKindClass || otherKind == kNemraKindStruct) return k == otherKind && nameId == other.nameId;
  if (k == kNemraKindIntPtr && otherKind == kNemraKindIntPtr) return nameId == other.nameId;
  if (k != otherKind) return false;
  if (args.empty() || args.size() != other.args.size()) return false;
  // The first argument is the this parameter of a member function; its
  // class is not compared.
  if (args[0].EffectiveKind() != kNemraKindClass || other.args[0].EffectiveKind() != kNemraKindClass) return false;
  // Runs through the last argument, which SameParameters leaves out.
  for (size_t i = 1; i < args.size(); ++i) {
    if (!args[i].Equals(other.args[i])) return false;
  }
  return true;
}

bool TypeDesc::IsAssignableFrom(const TypeDesc* source) const {
  if (!source) return false;
  if (Equals(*source)) return true;
  // Beyond equal types, only references can be assigned, and both sides need their class
  // description for the checks below.
  if (!IsRefCounted() || !source->IsRefCounted() || !classDef || !source->classDef) return false;
  const ClassDef* from = source->classDef;
  if (from == classDef) return true;
  // Looks only at the interfaces listed on the source's own class.
  if (std::find(from->interfaces.begin(), from->interfaces.end(), classDef) != from->interfaces.end()) return true;
  // Starts at the base class because the source's own class was already compared above.
  return ClassDef::IsDerivedFrom(classDef, from->baseClass);
}

namespace {
bool IsIntLiteral(const INode* node) { return node && node->kind == TNodeKind::Int; }
}  // namespace

bool TypeDesc::AcceptsNode(const INode* node) const {
  // An int literal is accepted for float although its own type is int; other int expressions go on
  // to the type comparison. A null node is rejected inside IsIntLiteral.
  if (EffectiveKind() == kNemraKindFloat && IsIntLiteral(node)) return true;
  const TypeDesc* type = node ? node->TypeOf() : nullptr;
  return type && Equals(*type);
}

// Looser than AcceptsNode, which wants equal types: here a class that IsAssignableFrom accepts
// will do as well.
bool TypeDesc::IsAssignableFromNode(const INode* node) const {
  if (!node) return false;
  if (EffectiveKind() == kNemraKindFloat && IsIntLiteral(node)) return true;
  return IsAssignableFrom(node->TypeOf());
}

// [SECTION] Box information and release routines

uint32_t TypeDesc::Hash(uint32_t bucketCount) const {
  const int32_t k = EffectiveKind();
  const int32_t n = nameId;
  // Kind 3, nameId 2 and one argument of kind 4 give 3 * 23054 + 2 * 23 + 1 = 69209; the loop adds
  // 4 + 46, and 69259 % 128 is bucket 11. The casts make overflow and negative values wrap in a
  // defined way. bucketCount must not be 0.
  uint32_t h = static_cast<uint32_t>(k) * 23054u + static_cast<uint32_t>(n) * 23u + static_cast<uint32_t>(args.size());
  for (const TypeDesc& argument : args) {
    // The argument's own name is not mixed in, so types that differ only there share a bucket and
    // Equals has to tell them apart.
    h += static_cast<uint32_t>(static_cast<int32_t>(argument.EffectiveKind())) + static_cast<uint32_t>(n) * 23u;
  }
  return h % bucketCount;
}

namespace {

constexpr uint32_t kBoxInfoBuckets = 128;

struct TBoxInfoEntry {
  TypeDesc key;
  // Held by pointer because a growing bucket moves its entries; the record itself stays where it
  // is.
  std::unique_ptr<BoxTypeInfo> info;
};

// Process-wide, only added to: a record handed out stays valid.
std::vector<TBoxInfoEntry>* BoxInfoBuckets() {
  static std::vector<TBoxInfoEntry> buckets[kBoxInfoBuckets];
  return buckets;
}

// Deduces the signature, so release routines of different types can be returned as the one void*
// that ReleaseFunction hands out. A caller has to cast back to the right signature before calling.
template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

BoxTypeInfo MakeBoxInfo(const TypeDesc& type) {
  BoxTypeInfo info;
  switch (type.EffectiveKind()) {
    case kNemraKindBool:
    case kNemraKindInt:
    case kNemraKindChar:
    case kNemraKindFloat:
    case kNemraKindEnum: info.size = 4; break;
    case kNemraKindString:
      info.destroy = &StringCleanUp;
      info.assign = &StringAssign;
      info.copy = &StringClone;
      info.size = static_cast<int32_t>(kScriptStringSize);
      break;
    case kNemraKindStruct:
    case kNemraKindRange:
      // The value routines come from the class description. Without one only the size is filled in
      // from SizeOf: 16 for a range, 0 for a struct.
      if (const ClassDef* cls = type.classDef) {
        info.destroy = reinterpret_cast<TValueDestroy>(cls->boxDestroy);
        info.assign = reinterpret_cast<TValueAssign>(cls->boxAssign);
        info.copy = reinterpret_cast<TValueCopy>(cls->boxCopy);
        info.size = static_cast<int32_t>(cls->size);
      } else {
        info.size = type.SizeOf();
      }
      break;
    // A closure gets a destroy routine but no assign or copy routine here; the flag marks the box
    // as holding one.
    case kNemraKindFunc:
      info.destroy = reinterpret_cast<TValueDestroy>(&ReleaseClosureRef);
      info.flags = kBoxHoldsClosure;
      info.size = 8;
      break;
    default: info.size = 8; break;
  }
  return info;
}

}  // namespace

const BoxTypeInfo* TypeDesc::BoxInfo() const {
  (void)BoxClassTable();  // boxes need their method table from the first box on
  std::vector<TBoxInfoEntry>& bucket = BoxInfoBuckets()[Hash(kBoxInfoBuckets)];
  for (const TBoxInfoEntry& entry : bucket) {
    // Equal types get the same record, so the routines are worked out only once for them.
    if (entry.key.Equals(*this)) return entry.info.get();
  }
  // MakeBoxInfo reads classDef from this type, not from the key, so clearing the key's pointers
  // afterwards does not affect the record.
  TBoxInfoEntry entry{*this, std::make_unique<BoxTypeInfo>(MakeBoxInfo(*this))};
  entry.key.classDef = nullptr;  // the key is compared by kind, name and arguments only
  entry.key.enumDef = nullptr;
  bucket.push_back(std::move(entry));
  // Read from the bucket, since the move above has emptied entry.info.
  return bucket.back().info.get();
}

void* TypeDesc::ReleaseFunction(TReleaseFlags flags) const {
  // A type held by reference has nothing to release for classes, arrays and closures, and null
  // tells the caller so. IgnoreRef asks for the routine all the same.
  const bool heldByReference = isRef && !HasFlag(flags, TReleaseFlags::IgnoreRef);
  switch (EffectiveKind()) {
    // Strings and structs ignore isRef and the flags.
    case kNemraKindString: return Address(&StringCleanUp);
    case kNemraKindClass:
    case kNemraKindArray:
      if (heldByReference) return nullptr;
      // Weak matters for classes and arrays only; a closure gets ReleaseClosureRef with or without
      // it.
      return HasFlag(flags, TReleaseFlags::Weak) ? Address(&ReleaseWeakRef) : Address(&ReleaseStrongRef);
    // The same destroy routine that MakeBoxInfo stores for a boxed struct.
    case kNemraKindStruct: return classDef ? classDef->boxDestroy : nullptr;
    case kNemraKindFunc: return heldByReference ? nullptr : Address(&ReleaseClosureRef);
    default: return nullptr;
  }
}
