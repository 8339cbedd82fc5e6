// Random bytes from the operating system, for secrets.
#pragma once

#include <cstddef>
#include <cstdint>

// False when the system could not give count bytes.
bool FillSecureRandom(uint8_t* out, size_t count);
