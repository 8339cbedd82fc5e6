// The process-wide lookup tables of the analysis, filled by the engine-API
// registration and the compile drivers and read by type resolution and the
// name checks: engine and script classes, enums, native functions, the
// built-in type names, the classes of the built-in kinds, the built-in
// array class, and the editor's index of names by token range. One thread
// at a time; created empty at program start.
#pragma once

#include <cstdint>
#include <memory>

#include "nemra/ast/ClassDef.h"

// A native function reachable by name ("GetTime", "Delay", ...).
inline constexpr int32_t kNativeSuspendsCaller = 1;  // the function suspends the calling coroutine
struct NativeFunctionEntry {
  const TypeDesc* signature = nullptr;
  void* address = nullptr;
  int32_t flags = 0;
};

// Engine classes, array and closure-type classes and global generic
// instances (the registration's SharedClassTable).
IdHashMap<ClassDef*>& EngineClassTable();
// The game's script classes once declared.
IdHashMap<ClassDef*>& ScriptClassTable();
IdHashMap<EnumDef*>& EnumTable();
IdHashMap<EnumDef*>& ExtraEnumTable();
IdHashMap<NativeFunctionEntry>& NativeFunctionMap();
// The 16 built-in type names ("int", "Array", "IntPtr", ...) to their kinds
// (the registration's BuiltinTypeKinds).
IdHashMap<TTypeKind>& PrimitiveTypeNames();
// The class holding the methods of a built-in kind (kind 10: the class of
// every enum; kind 21: the class of native pointers).
TBucketHashMap<int32_t, ClassDef*>& PrimitiveKindClasses();
// The one built-in class "Array" whose members every array class has.
ClassDef*& BuiltinArrayClass();
// Every checked name by its token range, for the script editor: each
// VarNode check enters its node (replacing an older entry). It holds a
// whole batch's names, so it has kNameNodeIndexBuckets buckets, not 128.
// The entries point into the trees of the last analysis: the drivers and
// the language service empty it (ClearNameNodeIndex) once they are done
// with an analysis, before its trees go.
// The bucket of a range: its first token times an odd number, plus its
// length, so the one-token ranges of names spread over every bucket.
struct TTokenRangeBucket {
  static uint32_t Bucket(const TokenRange& range, uint32_t bucketCount) {
    const uint32_t first = static_cast<uint32_t>(range.first);
    return (first * 31u + (static_cast<uint32_t>(range.last) - first)) % bucketCount;
  }
};
using TNameNodeIndex = TBucketHashMap<TokenRange, VarNode*, TTokenRangeBucket>;
inline constexpr uint32_t kNameNodeIndexBuckets = 16384;
TNameNodeIndex& NameNodeIndex();
void ClearNameNodeIndex();
// Takes out the entries of the names in a tree that is about to be freed
// (the analysis's rewrites below them included).
void ForgetNameNodes(INode* tree);

// The class of a built-in kind, null when none.
ClassDef* PrimitiveKindClass(int32_t kind);

// Enters a class the analysis made (a generic instance, an array or closure
// class) into EngineClassTable; it lives until ClearGlobalTables.
ClassDef* AdoptEngineClass(int16_t nameId, std::unique_ptr<ClassDef> cls);

// Empties every table, frees the adopted classes and unbinds the shared
// type constants: the state before any registration (runtime shutdown, tests).
void ClearGlobalTables();
