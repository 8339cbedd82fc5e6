// The run-time records of classes: object sizes, the type-information
// records (locators, hierarchy and base records), interface offsets, the
// method tables and the hand-over of a class's functions to the code
// generator, and the type-tested cast that searches the records.

#include "nemra/ast/ClassRecords.h"

#include <algorithm>
#include <cstring>

#include "base/Log.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/Nodes.h"
#include "nemra/ast/RuntimeSeams.h"
#include "nemra/ast/ScriptMemory.h"

namespace {

// The class and its bases, nearest first; a chain that comes back to a
// class already on it (a broken declaration) ends there.
std::vector<const ClassDef*> BaseChain(const ClassDef* cls) {
  std::vector<const ClassDef*> chain;
  for (const ClassDef* level = cls; level; level = level->baseClass) {
    if (std::find(chain.begin(), chain.end(), level) != chain.end()) break;
    chain.push_back(level);
  }
  return chain;
}

// A zeroed block of words that the class keeps.
uint64_t* NewBlock(ClassDef& cls, size_t words) {
  // Growing ownedBlocks moves only the owning pointers, not the words they point to, so block
  // addresses already stored in other records stay valid for as long as the class keeps them.
  cls.ownedBlocks.push_back(std::make_unique<uint64_t[]>(words));
  return cls.ownedBlocks.back().get();
}

// Copies runtimeType and hierarchy as they are at the time of the call, so both must be set first.
// Words not written here keep the zeros of the block, the signature among them.
void* NewLocator(ClassDef& cls, int32_t offset, int32_t index) {
  uint64_t* locator = NewBlock(cls, kLocatorWords);
  StoreAt<int32_t>(locator, kLocatorOffset, offset);
  StoreAt<void*>(locator, kLocatorTypeRecord, cls.runtimeType);
  StoreAt<void*>(locator, kLocatorHierarchy, cls.hierarchy);
  StoreAt<int32_t>(locator, kLocatorIndex, index);
  StoreAt<const ClassDef*>(locator, kLocatorClass, &cls);
  return locator;
}

// The record belongs to owner, but typeRecord may belong to another class, whose records must then
// live as long as this one.
void* NewBaseRecord(ClassDef& owner, void* typeRecord, int32_t contained, int32_t displacement) {
  uint64_t* record = NewBlock(owner, kBaseRecordWords);
  StoreAt<void*>(record, kBaseTypeRecord, typeRecord);
  StoreAt<int32_t>(record, kBaseContainedCount, contained);
  StoreAt<int32_t>(record, kBaseMemberDisplacement, displacement);
  StoreAt<int32_t>(record, kBaseTableDisplacement, -1);  // no virtual base
  return record;
}

}  // namespace

// The chain starts with this class, so back() is valid and gives the root, which alone decides on
// the 16-byte header. A class with no bases and variables of 4 and 8 bytes yields 16 + 4 + 8 = 28;
// two interfaces raise that to 44 when they are asked for. Variables without a type add nothing.
int64_t ClassDef::ComputeSize(bool withInterfaces) const {
  const std::vector<const ClassDef*> chain = BaseChain(this);
  int64_t size = chain.back()->isStruct ? 0 : 16;
  for (const ClassDef* level : chain) {
    for (const auto& variable : level->variables) {
      if (!variable || variable->isStatic) continue;
      if (const TypeDesc* type = variable->TypeOf()) size += type->SizeOf();
    }
  }
  // The class's own list already holds the interfaces of its bases.
  if (withInterfaces) size += 8 * static_cast<int64_t>(interfaces.size());
  return size;
}

// The table word stays zero here; CompileFunctions fills it only for a class that has no locators
// by then.
void ClassDef::MakeRuntimeType() {
  if (runtimeType) return;
  uint64_t* record = NewBlock(*this, kTypeRecordWords);
  StoreAt<const char*>(record, kTypeRecordName, GetInternedName(nameId));
  runtimeType = record;
}

// A filled locator list marks the work as done. With one base and two interfaces, count is 4:
// entry 0 is the class itself, entry 1 the base, entries 2 and 3 the interfaces, and there are
// three locators, indexed 0 to 2.
void ClassDef::BuildTypeInfo() {
  if (isStruct || !locators.empty()) return;
  MakeRuntimeType();
  const std::vector<const ClassDef*> chain = BaseChain(this);
  const size_t count = chain.size() + interfaces.size();

  uint64_t* record = NewBlock(*this, kHierarchyWords);
  uint64_t* bases = NewBlock(*this, count);
  uint64_t* cell = NewBlock(*this, 1);
  StoreAt<int32_t>(record, kHierarchyAttributes, 1);
  StoreAt<int32_t>(record, kHierarchyBaseCount, static_cast<int32_t>(count));
  StoreAt<void*>(cell, 0, bases);
  StoreAt<void*>(record, kHierarchyBaseArray, cell);
  // Has to precede the first NewLocator call, which copies this pointer into the locator.
  hierarchy = record;

  locators.push_back(NewLocator(*this, 0, 0));
  size_t at = 0;
  for (const ClassDef* level : chain) {
    ClassDef* base = const_cast<ClassDef*>(level);
    base->MakeRuntimeType();
    // The class and its bases share the start of the object, hence displacement 0. The contained
    // count of 1 makes FindCastTarget treat the following entry as part of this one.
    StoreAt<void*>(bases, static_cast<ptrdiff_t>(8 * at++), NewBaseRecord(*this, base->runtimeType, 1, 0));
  }
  for (size_t i = 0; i < interfaces.size(); ++i) {
    ClassDef* face = interfaces[i];
    // A null interface still takes its entry and locator, so later indexes keep matching the
    // interface list; the search skips the entry because it has no name.
    void* typeRecord = nullptr;
    if (face) {
      face->MakeRuntimeType();
      typeRecord = face->runtimeType;
    }
    // The offset is copied into both records, so interfaceOffsets must be filled before this runs;
    // a missing entry counts as 0.
    const int32_t offset = i < interfaceOffsets.size() ? static_cast<int32_t>(interfaceOffsets[i]) : 0;
    StoreAt<void*>(bases, static_cast<ptrdiff_t>(8 * at++), NewBaseRecord(*this, typeRecord, 0, offset));
    locators.push_back(NewLocator(*this, offset, static_cast<int32_t>(i + 1)));
  }
}

// A result of 0 also stands for an interface that is not listed or has no offset yet, so it does
// not prove that the class implements it.
int32_t ClassDef::InterfaceOffset(const ClassDef* interfaceClass, const ClassDef* cls) {
  if (!cls || interfaceClass == cls) return 0;
  const auto found = std::find(cls->interfaces.begin(), cls->interfaces.end(), interfaceClass);
  const size_t index = static_cast<size_t>(found - cls->interfaces.begin());
  if (found == cls->interfaces.end() || index >= cls->interfaceOffsets.size()) return 0;
  return static_cast<int32_t>(cls->interfaceOffsets[index]);
}

void* ClassDef::MethodTable(size_t index) const {
  return index < methodTables.size() ? methodTables[index].get() + 1 : nullptr;
}

void ClassDef::CompileFunctions(TMirModuleContext& module) {
  if (!typeParameters.empty() || isBuiltin || functionsCompiled) return;
  // Set before any function is handed over, so a nested call for the same class returns at once.
  functionsCompiled = 1;
  if (methodTables.empty() && !isStruct) {
    auto allocate = [this](const std::vector<void*>& slots) {
      // Two slots take five words: word 0 is left zero for the locator, words 1 and 2 hold the
      // slots, and words 3 and 4 are spare. The slot values are copied, so later changes to the
      // lists do not reach the table.
      auto table = std::make_unique<uint64_t[]>(slots.size() + kMethodTableExtraWords);
      for (size_t i = 0; i < slots.size(); ++i) StoreAt<void*>(table.get(), static_cast<ptrdiff_t>(8 * (i + 1)), slots[i]);
      methodTables.push_back(std::move(table));
    };
    allocate(virtualSlots);
    // Interface i gets table i + 1, the same numbering as its locator.
    for (const auto& slots : interfaceSlots) allocate(slots);
    if (locators.empty()) {
      MakeRuntimeType();
      StoreAt<void*>(runtimeType, kTypeRecordTable, MethodTable(0));
    }
  }
  auto compile = [&module](FunctionDef* function) {
    if (function && !function->mirItem) function->CompileToMir(module);
  };
  if (constructors) {
    for (FunctionDef* function : constructors->functions) compile(function);
  }
  compile(destructor.get());
  compile(staticConstructor.get());
  compile(staticDestructor.get());
  for (const auto& function : functions) compile(function.get());
  for (const auto& property : properties) {
    // A property with a native getter has neither accessor compiled, its setter included.
    if (!property || property->nativeGetter != 0) continue;
    compile(property->getter.get());
    compile(property->setter.get());
  }
  for (FunctionNode* closure : closures) {
    if (closure && !closure->mirItem) closure->CompileToMir(*this, module);
  }
}

// [SECTION] The cast

int64_t FindCastTarget(const void* hierarchy, const void* sourceTypeRecord, int32_t sourceOffset,
                       const void* targetTypeRecord) {
  if (!hierarchy || !targetTypeRecord) return -1;
  const int32_t count = LoadAt<int32_t>(hierarchy, kHierarchyBaseCount);
  const void* cell = LoadAt<const void*>(hierarchy, kHierarchyBaseArray);
  const void* bases = cell ? LoadAt<const void*>(cell, 0) : nullptr;
  if (!bases || count <= 0) return -1;
  // Type records are compared by their names.
  auto nameOf = [](const void* typeRecord) -> const char* {
    return typeRecord ? LoadAt<const char*>(typeRecord, kTypeRecordName) : nullptr;
  };
  const char* targetName = nameOf(targetTypeRecord);
  const char* sourceName = nameOf(sourceTypeRecord);
  if (!targetName) return -1;

  int32_t targetIndex = -1;
  int32_t targetContained = 0;
  int64_t targetDisplacement = -1;
  int64_t result = -1;
  bool crossSource = false;
  for (int32_t i = 0; i < count; ++i) {
    const void* base = LoadAt<const void*>(bases, 8 * static_cast<ptrdiff_t>(i));
    const char* name = base ? nameOf(LoadAt<const void*>(base, kBaseTypeRecord)) : nullptr;
    if (!name) continue;
    const int32_t contained = LoadAt<int32_t>(base, kBaseContainedCount);
    const int32_t displacement = LoadAt<int32_t>(base, kBaseMemberDisplacement);
    // A further match replaces the target only outside the range of the current one: a match at
    // entry 0 with contained count 1 covers entries 0 and 1, so the next can be taken from entry 2
    // on.
    const bool beyondTarget = targetIndex < 0 || i > targetIndex + targetContained;
    if (std::strcmp(name, targetName) == 0 && beyondTarget) {
      targetIndex = i;
      targetContained = contained;
      targetDisplacement = displacement;
    }
    // The name alone is not enough: the entry must also lie at the offset of the view the cast
    // starts from.
    if (sourceName && std::strcmp(name, sourceName) == 0 && displacement == sourceOffset) {
      if (targetIndex >= 0 && i <= targetIndex + targetContained) {
        // The source lies inside the target match: a cast up the hierarchy.
        if (result >= 0 && result != targetDisplacement) return -1;  // ambiguous
        result = targetDisplacement;
      } else {
        // The source lies outside the target's range or comes before any target match. Casting
        // from a class at entry 0 to its interface at entry 2 with displacement 24 sets this flag
        // first; the target found later then supplies the 24.
        crossSource = true;
      }
    }
  }
  if (result >= 0) return result;
  return crossSource ? targetDisplacement : -1;
}

extern "C" void* ScriptDynamicCast(void* object, const void* sourceTypeRecord, const void* targetTypeRecord,
                                   int32_t failFlag) {
  // A null object gives null even when the cast must succeed, and no failure is reported.
  if (!object) return nullptr;
  const void* table = LoadAt<const void*>(object, 0);
  const void* locator = table ? LoadAt<const void*>(table, -8) : nullptr;
  if (locator) {
    const int32_t offset = LoadAt<int32_t>(locator, kLocatorOffset);
    // The displacements found count from the start of the complete object, so the view's own
    // offset is taken off first. From a view at offset 24 to the class itself, found is 0 and the
    // result is object - 24.
    unsigned char* complete = static_cast<unsigned char*>(object) - offset;
    const int64_t found =
        FindCastTarget(LoadAt<const void*>(locator, kLocatorHierarchy), sourceTypeRecord, offset, targetTypeRecord);
    if (found >= 0) return complete + found;
  }
  if (failFlag != kCastMayFail) {
    // Generated code cannot take an exception: the runtime's failure guard
    // leaves the script call instead.
    LOG_ERR(u"Bad dynamic_cast!");
    GetNemraAstHooks().DynamicCastFailed();
  }
  return nullptr;
}
