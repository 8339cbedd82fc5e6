// The native addresses that generated code imports by name: the code
// generator enters every import name it emits with its routine's address
// before the module is linked, and the link step asks MirImportResolver for
// each import of the module. One map for the process, never emptied.
#pragma once

#include <string_view>

#include "base/HashMap.h"

// 128 buckets, chained, never resized; a name hashes with the engine's name
// hash, its bytes taken as signed (NameBucket), and is found again only by
// the same length and bytes.
inline constexpr uint32_t kImportAddressBuckets = 128;
TNameHashMap<void*>& ImportAddressMap();

// Enters the address under the name, replacing an earlier address.
void RegisterNativeImport(std::string_view name, void* address);

// The import resolver handed to MIR_link: the address entered under the
// name, or null for a name never entered (the link then reports the import
// as undefined and the module gets no code).
void* MirImportResolver(const char* name);
