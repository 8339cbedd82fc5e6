// Small number and text conversions shared by the project formats.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/WString.h"

WString IntToWString(int32_t value);
WString UIntToWString(uint32_t value);
WString LongToWString(int32_t value);
WString ULongToWString(uint32_t value);
// UTF-8 text given as {data, length}; "" for null data.
WString StringRefToWString(const char* data, size_t length);
// The C library's decimal conversion of the bytes of [begin, end) (the "C"
// numeric conventions); 0 for an empty range.
float RangeToFloat(const char* begin, const char* end);
uint32_t RangeToUInt(const char* begin, const char* end);
WString RangeToWString(const char* begin, const char* end);
