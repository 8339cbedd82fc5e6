// Small stateless byte operations: Base64 (RFC 4648), SHA-1 (FIPS 180) and
// MD5 (RFC 1321) digests with their lower-case hex forms and the
// "WIDTHxHEIGHT" size-string parser. All are reentrant.
#pragma once

#include <cstdint>
#include <string>

#include "base/WString.h"

extern const char* const kBase64Alphabet;

std::string Base64Encode(const void* bytes, int32_t length);
// Stops quietly at the first "=" or character outside the alphabet.
std::string Base64Decode(const std::string& text);

void Sha1Calc(const void* bytes, int32_t length, uint8_t digest[20]);
// Writes 40 hex characters and a terminating NUL into out (41 bytes).
void Sha1ToHexString(const uint8_t digest[20], char out[41]);

void Md5Calc(const void* bytes, int32_t length, uint8_t digest[16]);
// The 32 lower-case hex characters of the MD5 digest.
std::string Md5HexOfBuffer(const void* bytes, int32_t length);

// Lower-case hex of count bytes, two characters per byte in byte order.
std::string BytesToHex(const uint8_t* bytes, size_t count);

// Digits, a lower-case "x", digits and nothing else; outputs untouched on false.
bool ParseSizeString(const WString& text, int32_t* width, int32_t* height);
