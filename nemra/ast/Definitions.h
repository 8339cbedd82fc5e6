// Syntax-tree nodes of definitions: functions (with their engine forms),
// interface functions, properties, interface properties, class variables,
// enums, extension blocks and overload sets. ClassDef has its own header.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "nemra/ast/ExpressionNodes.h"

struct StateMachineInfo;
// Frees a StateMachineInfo (CoroutineLowering.h), where the record is known.
struct TStateMachineDelete {
  void operator()(StateMachineInfo* info) const;
};

// Function kinds.
inline constexpr int32_t kFunctionPlain = -1;
inline constexpr int32_t kFunctionEngineSpecial = -2;  // native constructors and destructors
inline constexpr int32_t kFunctionConstructor = 0;
inline constexpr int32_t kFunctionDestructor = 1;
inline constexpr int32_t kFunctionStaticConstructor = 2;
inline constexpr int32_t kFunctionStaticDestructor = 3;
inline constexpr int32_t kFunctionStructCopy = 4;

// Virtual modes.
inline constexpr uint8_t kVirtualNone = 0;
inline constexpr uint8_t kVirtualVirtual = 1;
inline constexpr uint8_t kVirtualOverride = 2;
inline constexpr uint8_t kVirtualAbstract = 3;

// One entry of a constructor's initialiser list: name(arguments).
struct InitialiserEntry {
  int16_t nameId = 0;
  std::vector<std::unique_ptr<INode>> arguments;
};

class FunctionDef : public INode {
 public:
  int16_t nameId = 0;
  std::vector<std::unique_ptr<bpParam>> params;  // an implicit this is added by the declaration
  std::vector<InitialiserEntry> initialisers;
  std::vector<int16_t> typeParameters;  // of a generic function
  int32_t vtableSlot = -1;              // A
  std::unique_ptr<VarDefNode> thisDef;  // A: the implicit this of a constructor
  int32_t functionKind = kFunctionPlain;
  uint64_t nativeAddress = 0;  // engine API functions; 0 for script functions
  // An engine function that may run script code before it returns (calls
  // back into scripts, raises their events, releases script objects).
  uint8_t runsScriptCode = 0;
  // An engine function whose direct calls the code generator may emit as
  // this MIR instruction, which gives the native's result (Math.Sqrt as
  // MIR_DSQRT); 0 for none. The native stays: a function value calls it, as
  // does code for a machine without the instruction.
  int32_t inlineCode = 0;
  uint8_t virtualMode = kVirtualNone;
  uint8_t isStatic = 0;
  uint8_t isChecked = 0;  // A
  int32_t codeIndex = -1;  // G
  std::unique_ptr<BlockNode> body;        // null for a declaration without body
  std::unique_ptr<INode> preLoweringBody;  // A: the body before coroutine lowering
  TypeDesc returnType;
  TypeDesc signature;  // A: kind 16 or 17: the parameter types, then the return type
  ClassDef* ownerClass = nullptr;  // A
  void* entryPoint = nullptr;      // G: the compiled code
  void* mirItem = nullptr;         // G: set once the function is compiled
  void* allocatingItem = nullptr;  // G: a class constructor's allocating wrapper
  void* allocatingEntry = nullptr; // G: the wrapper's code
  uint64_t codeStart = 0;          // G
  int32_t codeSize = 0;            // G
  StateMachineInfo* stateMachine = nullptr;  // A: shared with the state machine's function
  // A: a lowered coroutine function owns its state machine's record
  // (stateMachine points at it); the machine's state function only borrows it.
  std::unique_ptr<StateMachineInfo, TStateMachineDelete> ownedStateMachine;
  uint8_t isCoroutine = 0;                   // A
  ClassDef* closureClassCache = nullptr;     // A

  explicit FunctionDef(TokenRange range) : INode(TNodeKind::FunctionDef, range) {}
  // The reader's blank function (virtualMode 1 until the reader sets it).
  static std::unique_ptr<FunctionDef> FunctionDefBlank();
  // A generated constructor, destructor or static destructor of a class.
  static std::unique_ptr<FunctionDef> FunctionDefForClass(ClassDef* owner, int32_t functionKind);
  // An engine method: MemFuncPtr<parameter, return>, virtual.
  static std::unique_ptr<FunctionDef> FunctionDefEngineMethod(int16_t nameId, const TypeDesc& returnType,
                                                              const TypeDesc* parameterType = nullptr);
  // An engine function: FuncPtr<parameters..., return> at a native address.
  static std::unique_ptr<FunctionDef> FunctionDefEngine(int16_t nameId, uint64_t nativeAddress,
                                                        const TypeDesc& returnType,
                                                        std::initializer_list<TypeDesc> parameterTypes = {});

  // The check of the function's body in a scope of its own: parameters,
  // the initialiser list and the base constructor, the body, the return
  // rule; a coroutine function is then lowered into its state-machine
  // classes and checked again (FunctionChecks.cpp).
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;

  // Resolves the parameter and return types into the signature (the
  // declaration pass), adding the hidden parameters of constructors and
  // destructors (MemberDeclaration.cpp).
  void ResolveSignature(ScopeContext& context);
  // "(" + the signature's type arguments, return type last, joined by "," + ")".
  std::string ParameterText() const;
  // Generates the function's code (the code generator's hook); false without one.
  bool CompileToMir(TMirModuleContext& module);
};

// A function declared in an interface.
class IFunctionDef : public INode {
 public:
  int16_t nameId = 0;
  std::vector<std::unique_ptr<bpParam>> params;
  TypeDesc returnType;
  TypeDesc signature;  // kind 17: the parameter types only
  int32_t vtableSlot = -1;

  explicit IFunctionDef(TokenRange range = TokenRangeNone()) : INode(TNodeKind::IFunctionDef, range) {}
  // The engine form: MemFuncPtr<parameters...>, the return type kept apart.
  static std::unique_ptr<IFunctionDef> IFunctionDefEngine(int16_t nameId, const TypeDesc& returnType,
                                                          std::initializer_list<TypeDesc> parameterTypes = {});
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
  std::string ParameterText() const;
};

// A property of a class.
class FieldDef : public INode {
 public:
  ClassDef* ownerClass = nullptr;  // A
  uint8_t isInstance = 1;          // the check sets it to !isStatic
  TypeDesc type;
  int16_t nameId = 0;
  std::unique_ptr<FunctionDef> getter;
  std::unique_ptr<FunctionDef> setter;
  std::unique_ptr<INode> initialValue;  // auto-properties only
  uint64_t nativeGetter = 0;  // engine properties: the declaration and check leave them alone
  void* nativeSetter = nullptr;
  uint8_t setterRunsScripts = 0;  // the native setter may run script code (listeners of the field)
  uint8_t isVirtual = 0;
  uint8_t isOverride = 0;
  uint8_t isStatic = 0;
  uint8_t isAuto = 0;
  uint8_t isReadOnly = 0;
  int32_t extraArgument = -1;  // A
  int32_t vtableSlot = -1;     // A: the getter's slot; the setter's is the next

  explicit FieldDef(TokenRange range = TokenRangeNone()) : INode(TNodeKind::FieldDef, range) {}
  // An engine property (the type is copied); read-only without a setter.
  static std::unique_ptr<FieldDef> FieldDefEngine(int16_t nameId, const TypeDesc& type, uint64_t nativeGetter,
                                                  void* nativeSetter, bool isInstance);
  // Declares the property: an automatic one gets its backing variable (in
  // the class on top of classStack) and accessors; accessors get their
  // names "<name>_get" and "<name>_set" and their signatures.
  void Declare(ScopeContext& context);
  // Checks the accessors and the default value; false for a property
  // without any getter (ClassChecks.cpp).
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// A property declared in an interface.
class IFieldDef : public INode {
 public:
  int16_t nameId = 0;
  TypeDesc type;
  uint8_t hasSetter = 0;
  int32_t vtableSlot = -1;

  explicit IFieldDef(TokenRange range = TokenRangeNone()) : INode(TNodeKind::IFieldDef, range) {}
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
};

// A variable of a class or struct body.
class VariableDef : public INode {
 public:
  ClassDef* ownerClass = nullptr;  // A
  std::unique_ptr<TypeDesc> type;  // null for var with an initialiser
  int16_t nameId = 0;
  std::unique_ptr<INode> initialiser;
  uint8_t isStatic = 0;
  uint8_t isOutlet = 0;
  // A: the byte offset in the object, or of a static variable in its
  // class's static block; -1 until the class check lays the class out.
  int32_t staticOffset = -1;
  void* staticAddress = nullptr;   // A
  uint8_t isBacking = 0;           // A: an auto-property's backing variable (not stored)
  int32_t mode = kVariablePlain;

  VariableDef() : INode(TNodeKind::VariableDef, TokenRangeNone()) {}
  VariableDef(int16_t nameId, std::unique_ptr<TypeDesc> type, int32_t staticOffset)
      : INode(TNodeKind::VariableDef, TokenRangeNone()), type(std::move(type)), nameId(nameId), staticOffset(staticOffset) {}
  // Resolves the type and checks the initialiser; always true.
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::string PrintSource(int32_t indent) const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;
};

// One value of an enum; uses of it resolve to its IntNode.
struct EnumValue {
  std::string name;
  int32_t value = 0;
  IntNode node;
};
class EnumDef : public INode {
 public:
  int16_t nameId = 0;
  std::vector<EnumValue> values;

  EnumDef() : INode(TNodeKind::EnumDef, TokenRangeNone()) {}
  void AddValue(std::string name, int32_t value) { values.push_back(EnumValue{std::move(name), value, IntNode(value)}); }
};

// An extension of an existing type. The tree creator keeps the source range
// in sourceRange (the header range is none); a node read back from the tree
// format carries it as its header range.
class ExtensionDef : public INode {
 public:
  TokenRange sourceRange;
  std::string extendedType;  // as written
  std::vector<std::unique_ptr<INode>> functions;
  std::vector<std::string> typeParameters;

  ExtensionDef() : INode(TNodeKind::ExtensionDef, TokenRangeNone()) {}
  // Adds the extension's functions to the extended class.
  void Declare(ScopeContext& context);
  // Checks the functions of a non-generic extension; always true.
  bool Check(ScopeContext& context) override;
};

// A set of same-name functions, newest first. A set that member lookup
// makes borrows its functions from the class's function list
// (ownsFunctions 0); every other set owns them.
class OverloadNode : public INode {
 public:
  std::vector<FunctionDef*> functions;
  uint8_t ownsFunctions = 1;
  FunctionDef* chosen = nullptr;  // A
  TypeDesc type;                  // A: the chosen function's type

  OverloadNode() : INode(TNodeKind::Overload, TokenRangeNone()) {}
  // A set holding its first function (owned).
  explicit OverloadNode(std::unique_ptr<FunctionDef> first);
  ~OverloadNode() override;
  // A set that borrows the functions added to it.
  static std::unique_ptr<OverloadNode> Borrowing();

  // A set used as a value inside a call: the function the call's arguments
  // choose exactly (CallChecks.cpp).
  bool Check(ScopeContext& context) override;
  const TypeDesc* TypeOf() const override;
  std::unique_ptr<INode> Clone(const TTypeSubstitution& substitution) const override;
  void Walk(INode* parent, const TNodeVisitor& visitor) override;

  // Puts the function first unless the set already holds it.
  void Add(FunctionDef* function);
  // The first function whose signature equals the type.
  FunctionDef* FindBySignature(const TypeDesc& type) const;
  // The first function whose signature can be overridden by the type.
  FunctionDef* FindOverridden(const TypeDesc& type) const;
  // The overload choices; null when none fits (nothing is reported).
  FunctionDef* ChooseExact(const std::vector<INode*>& arguments) const;
  FunctionDef* ChooseByArguments(const std::vector<INode*>& arguments) const;
  FunctionDef* ChooseConstructor(const std::vector<INode*>& arguments) const;
};
