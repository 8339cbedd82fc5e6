// The natives of "Json" and "JsonDocument": Parse reads a UTF-8 text into
// a RapidJSON document (iteratively, so nesting depth costs no stack) and
// GetString reads a string member of its root object. The other members
// answer with their fixed results: Serialize "", Deserialize null,
// GetInt 0, Len 0, IndexInt null.
#pragma once

#include <cstdint>

#include "base/CompilerWarnings.h"
#include "nemra/runtime/bindings/ScriptTypes.h"

CORV_IGNORE_C_LINKAGE_RETURN_BEGIN  // wrapper returns (base/CompilerWarnings.h)
extern "C" {
// The document, or null after logging "json parse error %d, at %d" (the
// RapidJSON error code and byte offset).
ScriptArg<kTypeJsonDocument> JsonParse(ScriptArg<kTypeString> json);
void* JsonSerialize(ScriptResult<kTypeString> result, ScriptArg<kTypeScriptObject> object);
ScriptArg<kTypeScriptObject> JsonDeserialize(ScriptArg<kTypeString> json);
// "" unless the root is an object whose member name is a string.
void* JsonDocumentGetString(ScriptArg<kTypeJsonDocument> self, ScriptResult<kTypeString> result,
                            ScriptArg<kTypeString> name);
int32_t JsonDocumentGetInt(ScriptArg<kTypeJsonDocument> self, ScriptArg<kTypeString> name);
int32_t JsonDocumentLen(ScriptArg<kTypeJsonDocument> self);
ScriptArg<kTypeJsonObject> JsonDocumentIndexInt(ScriptArg<kTypeJsonDocument> self, int32_t index);
}
CORV_IGNORE_C_LINKAGE_RETURN_END
