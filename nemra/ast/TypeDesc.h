// The script type descriptor: a small value record of kind, reference flag,
// name and type arguments, bound by resolution to the class or enum it
// stands for. Copied freely (only the argument list is on the heap); the
// checks compare, print and measure types with it, the code generator asks
// it for sizes, box information and release routines.
//
// Resolution, substitution and member lookup: TypeResolve.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "nemra/ast/TypeKind.h"

class INode;
class ClassDef;
class EnumDef;
class ScopeContext;
struct BoxTypeInfo;
struct TTypeSubstitution;

// Whether a type's text leads with "ref " when the type is a reference.
enum class TRefPrefix : uint8_t { Keep, Suppress };

// TypeDesc::ReleaseFunction: IgnoreRef releases a reference type even when
// it is held by reference (a ref parameter); Weak asks for the weak release.
enum class TReleaseFlags : uint8_t { None = 0, IgnoreRef = 1, Weak = 2 };
CORV_FLAGS(TReleaseFlags)

inline constexpr size_t kMaxTypeNesting = 32;

struct TypeDesc {
  TTypeKind kind = kNemraKindVoid;  // any byte above 23 counts as kNemraKindNone
  uint8_t isRef = 0;
  int16_t nameId = 0;
  // Element type of an array; type arguments of a generic instance; the
  // parameter types and then the return type of a function type.
  std::vector<TypeDesc> args;
  ClassDef* classDef = nullptr;  // set by resolution; not owned
  EnumDef* enumDef = nullptr;    // kinds 10 and 20 naming an enum; not owned

  TypeDesc() = default;
  explicit TypeDesc(TTypeKind kind, bool isRef = false) : kind(kind), isRef(isRef ? 1 : 0) {}
  // A class, struct, enum or native pointer type of that name.
  static TypeDesc Named(TTypeKind kind, int16_t nameId) {
    TypeDesc type(kind);
    type.nameId = nameId;
    return type;
  }
  static TypeDesc WithArgument(TTypeKind kind, const TypeDesc& argument);
  static TypeDesc WithMovedArgument(TTypeKind kind, TypeDesc&& argument);
  static TypeDesc WithTwoArguments(TTypeKind kind, const TypeDesc& a, const TypeDesc& b);
  static TypeDesc WithThreeArguments(TTypeKind kind, const TypeDesc& a, const TypeDesc& b, const TypeDesc& c);

  // The kind as every rule reads it: kinds outside 0-23 are kind 15.
  TTypeKind EffectiveKind() const { return kind < kNemraKindCount ? kind : kNemraKindNone; }

  // The source name of a kind ("int", "void", "<>" for the graph kinds, the
  // enum's name for kind 10, "type" for 20); "" for 12-19 and 21.
  static std::string KindName(TTypeKind kind, int16_t nameId = 0);
  // The type as a script writes it ("ref int[]", "List<int>", "Func<int,string>").
  std::string ToString(TRefPrefix prefix = TRefPrefix::Keep) const;
  // ToString, except that a type name (kind 20) is its bare name.
  std::string DisplayName(TRefPrefix prefix = TRefPrefix::Keep) const;

  // Storage size of a value in bytes (a struct: its class's size).
  int32_t SizeOf() const;
  bool IsRefCounted() const;  // class, array, closure
  bool IsBlockValue() const;  // string, struct, range
  bool IsNumeric() const;     // bool, int, char, float, enum
  bool IsBoxable() const;

  // Type identity of the checks: kinds, argument lists and (for class,
  // struct and native pointer kinds) names; isRef and the bound
  // definitions do not count. One way: "object" equals the null type,
  // the null type does not equal "object".
  bool Equals(const TypeDesc& other) const;
  // Same kind and argument count, and equal arguments but the last (the
  // return type of a function type).
  bool SameParameters(const TypeDesc& other) const;
  // Whether a function of this signature overrides one of the other's.
  bool MatchesOverride(const TypeDesc& other) const;
  // Whether a value of the source type may be stored where this type is
  // expected: equal types, or reference-counted kinds whose source class is
  // the target class, implements it or derives from it.
  bool IsAssignableFrom(const TypeDesc* source) const;
  // Equals and IsAssignableFrom against a node's type; a float type takes
  // an integer literal outright.
  bool AcceptsNode(const INode* node) const;
  bool IsAssignableFromNode(const INode* node) const;

  // The bucket of the type in a table of that many buckets.
  uint32_t Hash(uint32_t bucketCount) const;
  // How a value of the type is held in a box: one shared record per
  // distinct type, made on first use and never freed.
  const BoxTypeInfo* BoxInfo() const;
  // The routine generated code calls to release a value of the type when it
  // goes out of scope; null when nothing is released.
  void* ReleaseFunction(TReleaseFlags flags = TReleaseFlags::None) const;

  // Binds the type to its class or enum in place (may change the kind);
  // false after an error that makes the type unusable. The node is where
  // messages go (may be null). Type arguments nest at most kMaxTypeNesting
  // levels ("type arguments nest too deep").
  bool Resolve(ScopeContext& context, INode* node);
  // A copy with the type parameters replaced by the type arguments; class
  // and enum pointers are cleared, so the copy is resolved again.
  TypeDesc Substitute(const TTypeSubstitution& substitution) const;
  // A copy with isRef set.
  TypeDesc CopyAsReference() const {
    TypeDesc copy = *this;
    copy.isRef = 1;
    return copy;
  }
};

// Equals, one way (see there).
inline bool operator==(const TypeDesc& a, const TypeDesc& b) { return a.Equals(b); }
inline bool operator!=(const TypeDesc& a, const TypeDesc& b) { return !a.Equals(b); }

// Type parameter names (of a generic class or function) and the type
// arguments that replace them, entry by entry; both empty for a plain copy.
struct TTypeSubstitution {
  std::span<const int16_t> names;
  std::span<const TypeDesc> arguments;

  bool Empty() const { return names.empty(); }
  // The argument of a type parameter name, null when the name is none.
  const TypeDesc* Find(int16_t nameId) const {
    for (size_t i = 0; i < names.size() && i < arguments.size(); ++i) {
      if (names[i] == nameId) return &arguments[i];
    }
    return nullptr;
  }
};

// The process-wide constant types of the built-in kinds. The engine-API
// registration resolves them once (the enum and IntPtr constants then get
// the classes of their kinds); literals report them as their types.
struct TSharedTypes {
  TypeDesc voidType{kNemraKindVoid};
  TypeDesc stringType{kNemraKindString};
  TypeDesc wstringType = TypeDesc::Named(kNemraKindStruct, 6);  // "wstring"
  TypeDesc boolType{kNemraKindBool};
  TypeDesc intType{kNemraKindInt};
  TypeDesc byteType{kNemraKindByte};
  TypeDesc charType{kNemraKindChar};
  TypeDesc floatType{kNemraKindFloat};
  TypeDesc nullType = TypeDesc::Named(kNemraKindClass, 3);  // "null"
  TypeDesc enumType{kNemraKindEnum};
  TypeDesc doubleType{kNemraKindDouble};
  TypeDesc longType{kNemraKindLong};
  TypeDesc intPtrType{kNemraKindIntPtr};
};
TSharedTypes& SharedTypes();
