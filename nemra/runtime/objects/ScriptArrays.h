// Script arrays made by natives: the header (table, count 1, length) and the
// elements packed from byte 24, in one block. The table is the compiled
// array class of that name ("int[]", "string[]") where one exists, else a
// native one whose destroy releases what the elements own (strings, object
// references, the engine's sprites and text entries).
#pragma once

#include <cstdint>

enum class TArrayElements { Plain, Strings, Objects, Sprites, Texts };

// The table of the compiled array class of that name (a script class, else
// an engine class); null when there is none.
void* CompiledArrayTable(const char* className);
// A new array of length zeroed elements; null when out of memory.
void* NewScriptArray(const char* className, int32_t elementSize, int64_t length, TArrayElements elements);
// The length of an array (0 for null) and its first element.
int64_t ScriptArrayLength(const void* array);
unsigned char* ScriptArrayElements(void* array);
