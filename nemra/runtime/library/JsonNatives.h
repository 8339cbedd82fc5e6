// The natives of "Json" and "JsonDocument": Parse reads a UTF-8 text into
// a RapidJSON document (iteratively, so nesting depth costs no stack) and
// GetString reads a string member of its root object. The other members
// answer with their fixed results: Serialize "", Deserialize null,
// GetInt 0, Len 0, IndexInt null.
#pragma once

#include <cstdint>

extern "C" {
// The document, or null after logging "json parse error %d, at %d" (the
// RapidJSON error code and byte offset).
void* JsonParse(const void* json);
void* JsonSerialize(void* result, void* object);
void* JsonDeserialize(const void* json);
// "" unless the root is an object whose member name is a string.
void* JsonDocumentGetString(void* self, void* result, const void* name);
int32_t JsonDocumentGetInt(void* self, const void* name);
int32_t JsonDocumentLen(void* self);
void* JsonDocumentIndexInt(void* self, int32_t index);
}
