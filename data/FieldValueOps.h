// Operations on whole field values, dispatched on the kind: assign, compare,
// parse from text, heap size, and hand-over to a project writer. Storage
// pointers address packed field storage (see FieldValue.h) and may be null:
// null stands for the kind's fallback value, with the info-level log line of
// the kind's view. `value` pointers address an ordinary, aligned object of
// the kind's view type (bool, int32_t, float, TUtf8Buffer, TPoint, TRect,
// TSprite, TLink, TValueList<...>, TBitList).
#pragma once

#include <cstdint>

#include "data/FieldValue.h"

class TProjectFileWriter;

// Stores a copy of *value; links and link lists are left unchanged (they
// change only through the object's link operations).
void FieldValueAssign(int kind, void* storage, const void* value);
// 0 when equal, -1 when different. Link lists compare as sets (each element
// of the field found in value); text lists and the gap kinds never compare
// equal. Only storage may be null.
int FieldValueCompareTo(int kind, void* storage, const void* value);
// Stores a scalar parsed from [begin, end) (bool, int, float, string, path;
// paths get forward slashes; their bytes from arena when one is given);
// other kinds are ignored.
void FieldValueParse(const char* begin, const char* end, int kind, void* storage, TUtf8Arena* arena = nullptr);
// Heap bytes the value owns.
int64_t FieldValueHeapSize(int kind, void* storage);

// Scalars (bool, int, float, string, path) as an attribute named by fieldId.
void WriteFieldAttribute(TProjectFileWriter& writer, int kind, int fieldId, void* storage);
// Compound kinds as an element named by fieldId; always true.
bool WriteFieldElement(TProjectFileWriter& writer, int kind, int fieldId, void* storage);
// The field's list element with one "Link" element per link.
void WriteLinkListXml(TProjectFileWriter& writer, int fieldId, const TLinkList& links);
