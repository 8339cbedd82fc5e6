// The classes of the native class table: one built-in class per record,
// with its constructors, destructor, natives, abstract declarations,
// properties and data members, each native the one its record names.

#include <cstring>
#include <string>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/NameTable.h"
#include "nemra/ast/ScriptObject.h"
#include "nemra/engine/CoreSteps.h"
#include "nemra/engine/RegistrationSupport.h"
#include "nemra/engine/NativeClassTable.h"
#include "nemra/runtime/bindings/NativeTables.h"
#include "nemra/runtime/objects/ClassShells.h"
#include "nemra/runtime/objects/CorObjects.h"

// The native constructors as generated code calls them: the object under
// construction first, and it comes back as the result.
extern "C" {
// Used where the base is Game, which has no id to pass on. AddBase registers the address of this
// function, not that of CorObjInitFrom, because the constructor it describes returns the class and
// so the object has to come back.
void* BehaviourInitFrom(void* object, void* other) {
  CorObjInitFrom(object, other);
  return object;
}
void* BehaviourInitFromWithId(void* object, void* other, int32_t id) {
  CorObjInitFromWithId(object, other, id);
  return object;
}
void* PluginInit(void* object) {
  EditorPluginInit(object);
  return object;
}
void* SoundSourceInit(void* object) {
  AudioSourceInit(object);
  return object;
}
}

namespace {

// A base named here gives the class a wrapper around an engine object: AddBase then adds the
// reference field, a constructor taking the base, and a destructor.
constexpr const char* kBehaviourBases[] = {"Object", "Game", "Scene", "Button", "Character", "Interface"};

// Exact, case-sensitive match. strcmp needs a real string, so AddBase returns on a null base name
// before it asks.
bool IsBehaviourBase(const char* name) {
  for (const char* base : kBehaviourBases) {
    if (std::strcmp(base, name) == 0) return true;
  }
  return false;
}

// Changes A to Z alone, independent of the locale, and works on its own copy. AddBase uses it to
// make a parameter name from a class name: "Character" gives "character".
std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

TypeDesc SelfOf(const ClassDef& cls) { return TypeDesc::Named(kNemraKindClass, cls.nameId); }

// A native constructor (marked as a native member) whose function type
// takes the object under construction, then the declared parameters, and
// returns the class.
void AddNativeConstructor(ClassDef& cls, uint64_t address, std::vector<TypeDesc> declared,
                          const std::vector<std::string_view>& names) {
  // The two lists run in parallel and the loop below indexes both by the parameter count, so names
  // needs at least as many entries as declared. For the base Scene the parameters are the class,
  // Scene and int, named this, scene and id.
  std::vector<TypeDesc> parameters{SelfOf(cls)};
  std::vector<std::string_view> parameterNames{"this"};
  parameters.insert(parameters.end(), declared.begin(), declared.end());
  parameterNames.insert(parameterNames.end(), names.begin(), names.end());
  auto constructor = std::make_unique<FunctionDef>(TokenRangeNone());
  constructor->nameId = EngineName("Init");
  constructor->nativeAddress = address;
  constructor->functionKind = kFunctionEngineSpecial;
  constructor->returnType = SelfOf(cls);
  constructor->signature = TypeDesc(kNemraKindMemFuncPtr);
  for (size_t i = 0; i < parameters.size(); ++i) {
    constructor->params.push_back(std::make_unique<bpParam>(EngineName(parameterNames[i]), parameters[i], TokenRangeNone()));
    constructor->signature.args.push_back(parameters[i]);
  }
  // The return type closes the argument list, after all parameters. For the base Scene the
  // signature reads class, Scene, int, class.
  constructor->signature.args.push_back(SelfOf(cls));
  constructor->ownerClass = &cls;
  // The list takes a raw pointer, so ownership leaves the unique_ptr here, once the definition is
  // complete.
  cls.constructors->functions.push_back(constructor.release());
}

// The native destructor: (the class, int) returning void.
void AddNativeDestructor(ClassDef& cls, uint64_t address) {
  auto destructor = std::make_unique<FunctionDef>(TokenRangeNone());
  destructor->nativeAddress = address;
  destructor->functionKind = kFunctionEngineSpecial;
  destructor->returnType = VoidType();
  destructor->params.push_back(std::make_unique<bpParam>(kNameThis, SelfOf(cls), TokenRangeNone()));
  destructor->params.push_back(std::make_unique<bpParam>(EngineName("destr_id"), KindOf(kNemraKindInt), TokenRangeNone()));
  destructor->signature = TypeDesc(kNemraKindMemFuncPtr);
  // Same layout as for constructors: the parameters in order, then the return type, here void.
  destructor->signature.args = {SelfOf(cls), KindOf(kNemraKindInt), VoidType()};
  destructor->ownerClass = &cls;
  cls.destructor = std::move(destructor);
}

void AddBase(ClassDef& cls, const NativeClassDesc& desc) {
  // A record without a base gets no base entry and no constructor or destructor from this
  // function.
  if (!desc.baseName) return;
  const std::string base = desc.baseName;
  if (IsBehaviourBase(desc.baseName)) {
    // The engine reference the wrapper holds, right after the object's
    // header; scripts see it as a plain pointer (never counted).
    AddDataMember(&cls, "obj", KindOf(kNemraKindIntPtr), static_cast<int32_t>(kObjectHeaderSize));
    // Game is the one wrapper base without an ID field, and its constructor takes just the game.
    // The other bases get both the field and an id parameter.
    if (base != "Game") {
      // Where the initialiser stores it: right after the reference, whatever
      // the base class lays out after its header.
      AddDataMember(&cls, "ID", KindOf(kNemraKindInt), static_cast<int32_t>(kObjectHeaderSize) + 8);
      // The name list passed below holds views into this string, so it has to live until
      // AddNativeConstructor has turned the names into ids.
      const std::string parameter = LowerCase(base);
      AddNativeConstructor(cls, Address(&BehaviourInitFromWithId), {ClassNamed(base), KindOf(kNemraKindInt)},
                           {parameter, "id"});
    } else {
      AddNativeConstructor(cls, Address(&BehaviourInitFrom), {ClassNamed("Game")}, {"game"});
    }
    AddNativeDestructor(cls, Address(&CorObjReferenceDestroy));
    cls.bases.push_back(ClassNamed(base));
    return;
  }
  // Two special cases, one found by the class's own name and the other by its base. Both take a
  // constructor without declared parameters and a destructor, and both are registered under
  // "object" instead of the base in the record.
  if (std::strcmp(desc.name, "EditorPlugin") == 0 || base == "AudioSource") {
    const bool plugin = std::strcmp(desc.name, "EditorPlugin") == 0;
    AddNativeConstructor(cls, plugin ? Address(&PluginInit) : Address(&SoundSourceInit), {}, {});
    AddNativeDestructor(cls, Address(&EmptyDestroy));
    cls.bases.push_back(ClassNamed("object"));
    return;
  }
  // Any other base is recorded by name alone; constructors then come from the Init records in the
  // method table.
  cls.bases.push_back(ClassNamed(base));
}

std::vector<TypeDesc> ParameterTypes(const NativeParam* params, size_t count) {
  std::vector<TypeDesc> types;
  for (size_t i = 0; i < count; ++i) types.push_back(TypeOfCode(params[i].type));
  return types;
}

std::string MemberText(const NativeClassDesc& desc, const NativeBinding& binding) {
  return std::string(desc.name) + "." + binding.name;
}

// An abstract member: the class becomes an interface of the engine.
void AddAbstract(ClassDef& cls, const NativeClassDesc& desc, const NativeBinding& binding, size_t count) {
  // A single abstract record is enough to turn the whole class into an interface; further ones set
  // the same values again and add their declaration.
  cls.isInterface = 1;
  cls.firstSlotMark = desc.callbackFlag;
  auto declaration = std::make_unique<IFunctionDef>();
  declaration->nameId = EngineName(binding.name);
  declaration->returnType = TypeOfCode(static_cast<int32_t>(binding.resultType));
  for (size_t i = 0; i < count; ++i) {
    // Parameter names are optional in a record; without them each parameter gets name id 0.
    const int16_t name = binding.paramNames ? EngineName(binding.paramNames[i]) : static_cast<int16_t>(0);
    declaration->params.push_back(std::make_unique<bpParam>(name, TypeOfCode(binding.params[i].type), TokenRangeNone()));
  }
  cls.interfaceFunctions.push_back(std::move(declaration));
}

// Whether the class already has a function of that name and those
// parameter types (vec2's Mul, Add and Sub stand twice in its table): the
// second would be a duplicate member.
bool RepeatsMember(const ClassDef& cls, const char* name, const std::vector<TypeDesc>& parameters) {
  const int16_t id = EngineName(name);
  for (const auto& function : cls.functions) {
    if (!function || function->nameId != id) continue;
    const std::vector<TypeDesc>& args = function->signature.args;
    // A signature ends with its return type, so a function of two parameters has three entries.
    // The return type is not compared: two functions that differ in nothing else count as the same
    // member.
    if (args.size() != parameters.size() + 1) continue;
    bool same = true;
    for (size_t i = 0; i < parameters.size() && same; ++i) same = args[i].Equals(parameters[i]);
    if (same) return true;
  }
  return false;
}

void AddMethods(ClassDef& cls, const NativeClassDesc& desc) {
  // Index into the prototype's table for the next virtual method. It starts at 1 and moves just
  // when a virtual is registered, so the virtual records must stand in table order: virtual,
  // plain, virtual reads entries 1 and 2.
  int32_t hook = 1;
  // The method list may be null, and otherwise ends at the first record without a name.
  for (int32_t m = 0; desc.methods && desc.methods[m].name; ++m) {
    const NativeBinding& binding = desc.methods[m];
    const size_t count = CountParams(binding.params);
    const bool abstract = binding.isVirtual == kNativeAbstract;
    // A record with a refused count is reported and left out, and the loop goes on with the next
    // one.
    if (!IsAllowedParameterCount(count, abstract)) {
      RegistrationInternalError(MemberText(desc, binding) + " has " + std::to_string(count) + " parameters");
      continue;
    }
    if (abstract) {
      AddAbstract(cls, desc, binding, count);
      continue;
    }
    // The address of a virtual is read from the prototype's table further down, so a missing
    // prototype or table has to be caught before that.
    if (binding.isVirtual && !(desc.prototype && desc.prototype->table)) {
      RegistrationInternalError(MemberText(desc, binding) + " is a hook of a class without a prototype");
      continue;
    }
    std::vector<TypeDesc> parameters = ParameterTypes(binding.params, count);
    TypeDesc result = TypeOfCode(static_cast<int32_t>(binding.resultType));
    std::vector<std::string_view> names;
    if (binding.paramNames) {
      for (size_t i = 0; i < count; ++i) names.emplace_back(binding.paramNames[i]);
    }
    const bool isInit = std::strcmp(binding.name, "Init") == 0;
    if (isInit && count >= 1 && result.EffectiveKind() == kNemraKindVoid) {
      // The first argument is the storage initialised: scripts see a
      // constructor of the others that gives the value.
      result = parameters.front();
      // The storage was passed by reference, but the value is returned as itself. An Init of (ref
      // vec2, float, float) returning void is thus registered as Init of (float, float) returning
      // vec2. The name of the storage goes too, to keep names and types in step.
      result.isRef = 0;
      parameters.erase(parameters.begin());
      if (!names.empty()) names.erase(names.begin());
    }
    // Compared after the Init rewrite, so that the parameters checked are the ones that get
    // registered.
    if (RepeatsMember(cls, binding.name, parameters)) continue;
    uint64_t address = binding.function.Value();
    if (binding.isVirtual) {
      // For a virtual the table entry replaces the function address given in the record.
      address = reinterpret_cast<uint64_t>(desc.prototype->table[hook]);
      ++hook;
    }
    FunctionDef* function =
        AddNativeFunction(&cls, binding.name, address, result, std::move(parameters), binding.isStatic == 0, names);
    if (binding.isVirtual) function->virtualMode = kVirtualVirtual;
    function->runsScriptCode = binding.runsScriptCode;
    function->inlineCode = binding.inlineCode;
  }
}

void AddProperties(ClassDef& cls, const NativeClassDesc& desc) {
  for (int32_t p = 0; desc.properties && desc.properties[p].name; ++p) {
    const NativeProperty& property = desc.properties[p];
    const uint64_t getter = property.getter.Value();
    const uint64_t setter = property.setter.Value();
    FieldDef* added =
        AddNativeProperty(&cls, property.name, TypeOfCode(property.type), getter, reinterpret_cast<void*>(setter),
                          FlagIf(property.objectReceiver != 0, TNativeProperty::Receiver) |
                              FlagIf(property.isStatic != 0, TNativeProperty::Static));
    // AddNativeProperty can give null, in which case there is no field to mark.
    if (added) added->setterRunsScripts = property.setterRunsScripts;
  }
}

void AddFields(ClassDef& cls, const NativeClassDesc& desc) {
  for (size_t f = 0; desc.fields && desc.fields[f].name; ++f) {
    AddDataMember(&cls, desc.fields[f].name, TypeOfCode(desc.fields[f].type), desc.fields[f].offset);
  }
}

}  // namespace

// Up to seven parameters pass for any method, and exactly sixteen for one that is not abstract: 7
// passes, 8 to 15 fail, 16 passes unless abstract, 17 fails.
bool IsAllowedParameterCount(size_t count, bool abstract) { return count <= 7 || (!abstract && count == 16); }

void RegisterNativeClasses() {
  const auto table = NativeClassTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const NativeClassDesc& desc = table[i];
    ClassDef* cls = NewEngineClass(desc.name);
    // A positive size marks a value type, which needs its size and the destroy, copy and assign
    // functions for boxed values. With size 0 the class stays a reference type and these fields
    // are not touched.
    if (desc.valueSize > 0) {
      cls->isStruct = 1;
      cls->size = static_cast<uint32_t>(desc.valueSize);
      cls->boxDestroy = reinterpret_cast<void*>(desc.destroyFn);
      cls->boxCopy = reinterpret_cast<void*>(desc.cloneFn);
      cls->boxAssign = reinterpret_cast<void*>(desc.assignFn);
    }
    if (desc.handleFlag & kNativeFlagHandle) cls->isNativePointer = 1;
    // The base goes first, so the obj and ID fields it may add come before the data members of the
    // record.
    AddBase(*cls, desc);
    AddMethods(*cls, desc);
    AddProperties(*cls, desc);
    AddFields(*cls, desc);
  }
}
