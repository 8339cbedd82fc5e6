// The script language's global name table: every class, member and parameter
// name is known by a 16-bit id, created the first time the name is interned.
#pragma once

#include <cstdint>
#include <string_view>

// The id of the name, entering it on first use. Ids count from 1; 0 is the
// id of no name (given when the table is full).
uint16_t InternName(std::string_view utf8Name);
