// The small natives that generated code calls and that belong to the code
// generator: allocation that fails the script instead of returning null,
// the wide-string text routines, pointer equality, the unbox routines, the
// dynamic cast in its five-argument form, and the division handler. All are
// plain extern "C" functions of scalars and pointers; none lets a C++
// exception out. The failures go to the runtime through the import map
// ("ScriptFail", "nullcheck_fail", entered by the runtime front end).
#pragma once

#include <cstdint>
#include <string_view>

#include "nemra/ast/ScriptObject.h"
#include "nemra/codegen/ScriptLayouts.h"

extern "C" {
// "operator new": a block of script memory; never null: no memory fails the
// script with "out of memory".
void* NrOperatorNew(int64_t size);
// "operator delete".
void NrOperatorDelete(void* memory);

// The wide string (NrWString) from UTF-8 text.
void* WStringInitEmpty(void* storage);                      // stand-in of "wstring::Init"
void* WStringInitChar(void* storage, const char* utf8);     // "wstring::InitChar"
void WStringAddAssignChar(void* wide, const char* utf8);    // "wstring::AddAssignChar"
void WStringAddAssignWide(void* wide, const void* source);  // stand-in of "wstring::AddAssign"
void WStringCleanUpValue(void* wide);                       // frees the heap text; empty afterwards
void* WStringCloneValue(void* storage, const void* source);

// 1 when the two references are equal (the object == native); its twin.
uint8_t EqualityTest(const void* a, const void* b);
uint8_t ReferenceInequality(const void* a, const void* b);

// The payload of a box of that descriptor; any other object, or null, fails
// the script as a null reference would.
int32_t UnboxInt(const void* box, const BoxTypeInfo* descriptor);  // 4-byte payloads: int, bool, char, enum
float UnboxFloat(const void* box, const BoxTypeInfo* descriptor);
double UnboxDouble(const void* box, const BoxTypeInfo* descriptor);
int64_t UnboxLong(const void* box, const BoxTypeInfo* descriptor);
uint8_t UnboxByte(const void* box, const BoxTypeInfo* descriptor);
// A block payload copied into place (place returned), or the payload word.
void* PUnboxCast(void* place, const void* box, const BoxTypeInfo* descriptor);

// "RTDynamicCast": (object, 0, source type record, target type record,
// 0 for the pointer form): the view of the target, null when none.
void* RTDynamicCast(void* object, int64_t unused, const void* sourceType, const void* targetType, int32_t form);

// MIR's division handler: fails the script with "division by zero".
void NrDivisionByZero(void);
}

// The view of a wide string's units.
std::u16string_view WStringView(const void* wide);

// Fails the running script through the runtime's "ScriptFail" (entered in
// the import map); without a runtime the message is logged and the process
// ends, since the generated code after the failure must not run.
[[noreturn]] void FailScript(const char* message);
// The same through "nullcheck_fail".
[[noreturn]] void FailNullCheck();
