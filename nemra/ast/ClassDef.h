// The syntax-tree node of a class, struct or interface, with what the
// analysis and the code generator keep in it: the member table, the bases
// and interfaces, generic definition and instances, the object layout, the
// method tables and the run-time type records (ClassRecords.h).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/HashMap.h"
#include "nemra/ast/Definitions.h"

// The analysis's tables by name id: 128 buckets, never rehashed.
template <class Value>
using IdHashMap = TBucketHashMap<int16_t, Value>;
inline constexpr uint32_t kIdHashMapBuckets = 128;

class ClassDef : public INode {
 public:
  int16_t nameId = 0;
  uint8_t isSealed = 0;
  // Progress marks of the declaration, the checks and the code generator.
  uint8_t isDeclared = 0;         // ClassDef::Declare has run
  uint8_t staticsChecked = 0;     // ClassDef::CheckStaticVariables has run
  uint8_t variablesChecked = 0;   // the variable initialisers were checked
  uint8_t isChecked = 0;          // the class check has run
  uint8_t functionsCompiled = 0;  // CompileFunctions has run
  uint8_t isInitialised = 0;      // the compile drivers ran its static constructor
  uint8_t isBuiltin = 0;          // no source position: engine classes, blank classes
  uint8_t isInterface = 0;
  uint8_t firstSlotMark = 0;      // engine interfaces: members numbered from 1
  uint8_t defaultBaseMark = 0;    // "pobject": the default base of native pointer classes
  void* hierarchy = nullptr;            // A: the hierarchy record (ClassRecords.h)
  std::vector<void*> locators;          // A: the locators of the class's views
  void* runtimeType = nullptr;          // A: the run-time type record
  void* (*nativeTableFunction)() = nullptr;  // engine classes: yields the native method table
  ClassDef* genericDefinition = nullptr;     // A: of an instance
  std::vector<TypeDesc> typeArguments;       // A: of an instance
  ClassDef* baseClass = nullptr;             // A
  int32_t slotCount = 0;                     // A: the next free virtual-table slot
  std::unique_ptr<uint64_t[]> staticData;    // A: the values of the static variables, zeroed
  uint32_t staticSize = 0;                   // A: bytes of the static variables
  int32_t instanceSize = 0;                  // A: bytes of an object, header and base included
  std::vector<void*> virtualSlots;           // A: the primary method table's slots
  // A: the method tables, primary first, then one per interface; each
  // allocation's first word is the locator word (MethodTable gives the
  // pointer objects hold).
  std::vector<std::unique_ptr<uint64_t[]>> methodTables;
  std::vector<uint32_t> interfaceOffsets;            // A: per interface, its table pointer's offset
  std::vector<std::vector<void*>> interfaceSlots;    // A: per interface, its slots
  // A (the class check): the functions of the virtual table, entry 0 the
  // destructor, and per interface the implementing functions by the
  // interface function's slot; entries may be null. The code generator
  // fills virtualSlots and interfaceSlots from them.
  std::vector<FunctionDef*> virtualTable;
  std::vector<std::vector<FunctionDef*>> interfaceTables;
  std::vector<ClassDef*> interfaces;                 // A: implemented interfaces, the bases' included
  std::vector<std::unique_ptr<IFunctionDef>> interfaceFunctions;
  std::vector<std::unique_ptr<IFieldDef>> interfaceProperties;
  std::vector<std::unique_ptr<FieldDef>> properties;
  std::vector<std::unique_ptr<VariableDef>> variables;
  std::vector<std::unique_ptr<FunctionDef>> functions;  // plain and generic functions
  std::unique_ptr<OverloadNode> constructors;
  std::unique_ptr<FunctionDef> destructor;
  std::unique_ptr<FunctionDef> staticConstructor;
  std::unique_ptr<FunctionDef> staticDestructor;  // A
  std::vector<TypeDesc> bases;                    // the base class and interfaces as written
  std::vector<int16_t> typeParameters;            // of a generic definition
  std::vector<FunctionNode*> closures;            // A: function literals of the class
  std::vector<FunctionDef*> extensionFunctions;   // A: attached by extension blocks (owned by them)
  std::vector<void*> nativeTables;                // A: engine classes: the method tables of their provider
  IdHashMap<INode*> members{kIdHashMapBuckets};   // A: name id to member definition
  std::vector<std::unique_ptr<INode>> mergedOverloads;  // A: sets made by member lookup
  std::vector<std::unique_ptr<uint64_t[]>> ownedBlocks; // A: the type-information records
  uint8_t isStruct = 0;
  uint8_t isNativePointer = 0;  // A: its values are kind 21
  uint8_t isArrayClass = 0;     // A: "T[]", made by the runtime for a concrete T
  uint8_t isClosureClass = 0;   // A: made for a function literal ("ScopeNode...")
  void* boxDestroy = nullptr;   // G: a struct's value routines
  void* boxAssign = nullptr;
  void* boxCopy = nullptr;
  uint32_t size = 0;        // A: size of a struct value
  TypeDesc elementType;     // A: of an array class
  int32_t elementSize = 0;  // A: of an array class
  int32_t layoutWord = -2;  // A

  explicit ClassDef(TokenRange range) : INode(TNodeKind::ClassDef, range), isBuiltin(range.first == -1 ? 1 : 0) {}
  // The reader's blank class (built-in until the reader clears it).
  static std::unique_ptr<ClassDef> ClassDefBlank();

  void Walk(INode* parent, const TNodeVisitor& visitor) override;
  std::string PrintSource(int32_t indent) const override;

  // Declaration (the analysis's declaration pass, ClassDeclaration.cpp):
  // declares the class once: bases and interfaces, special members,
  // signatures, native tables, the member table, virtual slots.
  void Declare(ScopeContext& context);
  // Fills a member table with the class's members, the base's first
  // (MemberDeclaration.cpp).
  void DeclareMembers(ScopeContext& context, IdHashMap<INode*>& table);
  // Checks the initialisers of all variables once, inferring the types of
  // var variables (MemberDeclaration.cpp).
  void CheckStaticVariables(ScopeContext& context);
  // Appends the class's virtual table (entry i is the function or accessor
  // of slot i; entry 0 the destructor) to the list.
  void CollectVirtualTable(std::vector<FunctionDef*>& table) const;
  // The class check, once (ClassChecks.cpp): the bodies of the special
  // members and functions, the base first, the object and static layout,
  // the interface tables, the abstract, virtual and override rules, the
  // properties and the virtual table.
  bool Check(ScopeContext& context) override;

  // Whether cls, or a class up its base chain, is target or lists target
  // among its interfaces.
  static bool IsDerivedFrom(const ClassDef* target, const ClassDef* cls);
  // A new instance of a generic class: its members cloned with the type
  // arguments; neither entered in a table nor declared.
  static std::unique_ptr<ClassDef> Instantiate(ClassDef& genericDefinition,
                                               const std::vector<TypeDesc>& typeArguments);
  // The member of that name: the class's own, a function of its generic
  // definition (instantiated on first use) or of its base's generic
  // definition, or a member of the built-in array class for an array class.
  // Null when none (and for a null class); the context may be null.
  static INode* FindMember(ClassDef* cls, int16_t nameId, ScopeContext* context);

  // Checks the arguments and the named member values of an object creation
  // of this class, reporting at node.
  void CheckConstruction(ScopeContext& context, const std::vector<INode*>& arguments,
                         std::vector<NewInitialiser>& namedValues, INode* node);

  // Runtime class records (ClassRecords.cpp).
  // An object's size; with interfaces, its allocation size.
  int64_t ComputeSize(bool withInterfaces) const;
  // The locators, hierarchy and base records; once, not for structs.
  void BuildTypeInfo();
  // Makes the run-time type record when the class has none.
  void MakeRuntimeType();
  // The offset of the interface's table pointer in an object of cls.
  static int32_t InterfaceOffset(const ClassDef* interfaceClass, const ClassDef* cls);
  // Allocates the method tables and hands every function to the code
  // generator once.
  void CompileFunctions(TMirModuleContext& module);
  // The pointer objects hold for method table i (one word past its
  // allocation); null when there is none.
  void* MethodTable(size_t index) const;
};
