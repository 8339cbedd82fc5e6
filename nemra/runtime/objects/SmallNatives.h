// Small natives of the engine API: the GetHashCode overloads, the texts of a
// byte (read as signed 8 bits) and the script call stack of Debug.Stack.
// Results that are strings are written into the caller's buffer (receiver
// first for members, the result first for the value types' functions).
#pragma once

#include <cstdint>
#include <string_view>

// The one-at-a-time hash in a 64-bit accumulator (the native map's name
// hash, low 32 bits).
int32_t ScriptTextHash(std::string_view text);

extern "C" {
int32_t HashOfString(const void* string);
int32_t HashOfInt(int32_t value);
int32_t HashOfFloat(float value);
int32_t HashOfDouble(double value);
int32_t HashOfLong(int64_t value);
int32_t HashOfObject(void* object);
int32_t HashOfIntPtr(void* pointer);
// "-1" for 0xFF. With a format: one integer conversion (the int rules of
// ToString), the text cut to 15 characters; any other format gives the plain
// text.
void ByteToString(void* result, uint8_t value);
void ByteToStringFormat(void* result, uint8_t value, const void* format);
// The stack trace of the running script call.
void DebugStack(void* result);
}
