// The small constructors the engine API's registration steps share: engine
// classes found or made in the shared class table, value types, and native
// functions and properties added to a class (the declaration pass later
// enters them into the class's member table and resolves their types).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "nemra/ast/GlobalTables.h"
#include "nemra/ast/TypeDesc.h"

// The interned id of a name.
int16_t RegistrationName(std::string_view name);
// A copy of a built-in type table entry (objects/TypeTable.h).
TypeDesc BuiltinTypeCopy(int32_t code);
// The array type of an element type ("Character[]").
TypeDesc ArrayOf(const TypeDesc& element);

// The engine class of that name; null when none.
ClassDef* FindEngineClass(std::string_view name);
// The engine class of that name, made blank (built-in, an empty
// constructor set) and entered when there is none.
ClassDef* EngineClassNamed(std::string_view name);
// Marks a class as a value type of size bytes with its value operations
// (each may be null).
void MakeValueClass(ClassDef* cls, uint32_t size, void* cleanUp, void* clone, void* assign);

// How a native function is called: a native member (the receiver first,
// kind -2), a plain function of its class, or a static one.
enum class TNativeForm : uint8_t { Member, Plain, Static };
// A native function of the class taking the parameter types (the receiver
// first for a member); declared with parameter types only.
FunctionDef* AddNativeFunction(ClassDef* cls, std::string_view name, const void* address, const TypeDesc& result,
                               std::vector<TypeDesc> params, TNativeForm form);
// A constructor of the class: a plain native taking the parameters and
// returning the new object.
FunctionDef* AddNativeConstructor(ClassDef* cls, const void* address, const TypeDesc& result,
                                  std::vector<TypeDesc> params);
// A property with native accessors (read-only without a setter). receiver:
// the accessors receive the object; extraArgument: the int passed last (an
// engine field id), -1 for none.
FieldDef* AddNativeProperty(ClassDef* cls, std::string_view name, const TypeDesc& type, const void* getter,
                            const void* setter, bool isStatic, bool receiver, int32_t extraArgument = -1);
