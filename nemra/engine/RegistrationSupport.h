// What the steps of the engine API's registration share: the classes they
// make and find, the native members they add, the nodes they keep, and the
// internal error that stops the registration.
//
//   ClassDef* debug = NewEngineClass("Debug");
//   AddNativeFunction(debug, "Print", Address(&DebugPrint), VoidType(), {StringType()});
//   AddNativeProperty(debug, "Stack", StringType(), Address(&DebugStack), nullptr, TNativeProperty::Static);
//
// Classes named after a built-in kind ("string", "int", "IntPtr") go to
// the kind class map, all others to EngineClassTable (the shared class
// table), which owns them. Main thread, during RegisterEngineApi.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Flags.h"
#include "nemra/ast/ClassDef.h"
#include "nemra/ast/Definitions.h"
#include "nemra/ast/TypeDesc.h"

class EnumDef;

template <class F>
uint64_t Address(F* function) {
  return reinterpret_cast<uint64_t>(function);
}

int16_t EngineName(std::string_view text);

// Types by name and kind, unresolved (the declaration pass resolves them).
TypeDesc VoidType();
TypeDesc KindOf(TTypeKind kind, bool isRef = false);
TypeDesc ClassNamed(std::string_view name, bool isRef = false);
TypeDesc RefOfType(TypeDesc type);
TypeDesc GenericNamed(std::string_view name, std::initializer_list<TypeDesc> arguments);
// The entry of a type code of the built-in type table, copied.
TypeDesc TypeOfCode(int32_t code);

// A blank built-in class (no source position) with an empty constructor
// set: in the kind class map when the name is a built-in kind's, else in
// EngineClassTable. An existing class of that name is given back as it is.
ClassDef* NewEngineClass(std::string_view name);
// The class of the name in EngineClassTable, else the class of the
// built-in kind of that name; null when none.
ClassDef* FindEngineClass(std::string_view name);
// FindEngineClass, but a missing class is an internal error of the step.
ClassDef* RequireEngineClass(std::string_view name, const char* step);

// A native function appended to the class's function list (or its
// constructor set for "Init"): the parameter types in order (a member's
// first parameter is its receiver), then the result. member marks it as
// a native member (MemFuncPtr, the receiver passed first); parameter names,
// when given, make its bpParams.
FunctionDef* AddNativeFunction(ClassDef* cls, std::string_view name, uint64_t address, const TypeDesc& result,
                               std::vector<TypeDesc> parameters, bool member = false,
                               const std::vector<std::string_view>& parameterNames = {});
// The function (null stays null), marked as a native that may run script
// code before it returns (calls back into scripts, raises their events,
// releases script objects).
FunctionDef* MarkRunsScriptCode(FunctionDef* function);
// How a native property is reached: its accessors receive the object
// (Receiver, else its value's address); it is the class's (Static), not an
// instance's.
enum class TNativeProperty : uint8_t { None = 0, Receiver = 1, Static = 2 };
CORV_FLAGS(TNativeProperty)

// A property backed by natives; read-only without a setter.
FieldDef* AddNativeProperty(ClassDef* cls, std::string_view name, const TypeDesc& type, uint64_t getter,
                            void* setter, TNativeProperty flags);
// A data member at a byte offset (-1: placed by the class layout).
VariableDef* AddDataMember(ClassDef* cls, std::string_view name, const TypeDesc& type, int32_t offset);
// A blank enum entered in the enum table, owned by the registration.
EnumDef* NewEngineEnum(std::string_view name);

// Keeps a node (a type, a signature, a class outside the tables) until the
// next registration or the end of the run.
template <class T>
T* KeepForRun(std::unique_ptr<T> node);
void KeepNodeForRun(std::unique_ptr<INode> node);
const TypeDesc* KeepTypeForRun(TypeDesc type);

// Logs "engine API registration: internal error: <text>" at error level
// and stops the registration after the running step.
void RegistrationInternalError(const std::string& text);
bool RegistrationStopped();

template <class T>
T* KeepForRun(std::unique_ptr<T> node) {
  T* raw = node.get();
  KeepNodeForRun(std::move(node));
  return raw;
}
