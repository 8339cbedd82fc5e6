// The texts of script values and the number conversions: the ToString and
// Parse members of the primitive types, the texts of engine-object wrappers,
// of text entries and of any script object, Refcount, and two small string
// routines of the registration. Natives take the result string first (the
// primitive types' members are no class methods), then the value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/WString.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

struct TTextEntry;

// A format is used only with exactly one conversion of the value's kind
// (int "d i u x X o c"; long the same after "ll"; float "f F e E g G a A"),
// flags among "-+ #0", a width and a precision of at most 64 and "%%"
// anywhere; any other format gives the plain text.
enum class TFormatKind : uint8_t { Int, Long, Float };
bool IsSafeValueFormat(std::string_view format, TFormatKind kind);

extern "C" {
void BoolToString(ScriptResult<kTypeString> result, bool value);
void IntToString(ScriptResult<kTypeString> result, int32_t value);
void LongToString(ScriptResult<kTypeString> result, int64_t value);
void FloatToString(ScriptResult<kTypeString> result, float value);
void DoubleToString(ScriptResult<kTypeString> result, double value);
void IntToStringFormat(ScriptResult<kTypeString> result, int32_t value, ScriptArg<kTypeString> format);
void LongToStringFormat(ScriptResult<kTypeString> result, int64_t value, ScriptArg<kTypeString> format);
void FloatToStringFormat(ScriptResult<kTypeString> result, float value, ScriptArg<kTypeString> format);
// strtol with base 0, clamped to the int range; 0 when nothing converts.
int32_t IntParse(ScriptArg<kTypeString> text);
int64_t LongParse(ScriptArg<kTypeString> text);
float FloatParse(ScriptArg<kTypeString> text);
// "{object:null}", or "{<class>:<low 32 bits of the address>}".
void ObjectToString(void* result, void* object);
// "corobj:<name>,<object id>,<table index>" of a wrapper (an engine-object
// reference after the header); "corobj:,-1,-1" for an empty one.
void CorObjToString(void* result, void* wrapper);
// The strong count of the complete object (0 for null).
int32_t ObjectRefcount(void* object);
}

// "{text='%s',sound='%s',language=%d}".
WString TextEntryText(const TTextEntry& entry);
// Backslashes doubled, then a backslash before every apostrophe.
WString EscapeEntryText(const WString& text);
// A lower-case copy, unit by unit (towlower).
WString LowerCaseCopy(const WString& text);
