// The accessors of engine-field properties: one getter and one setter per
// field kind, shared by every field of that kind; the property passes the
// field id as the last argument (receiver, [result buffer,] [value,] field).
// Getters of an empty reference give the defaults (false, -1, 0, "", (0,0),
// an empty rect, empty arrays, an empty-reference wrapper); setters of one
// do nothing. Every setter notifies the object's listeners.
//
// Arrays are made in one block (24-byte header, elements packed): int,
// float and bool 4 bytes (bool elements 0 or 1), point 8, rect 16, string
// 32, text 40, sprite 64, link 8. Sprites and text entries are held by
// value: the engine's TSprite and TTextEntry (a sprite copy leaves out the
// loaded picture's size).
#pragma once

#include <cstdint>

#include "base/Geometry.h"

extern "C" {
uint8_t FieldGetBool(void* object, int32_t field);
void FieldSetBool(void* object, uint8_t value, int32_t field);
int32_t FieldGetInt(void* object, int32_t field);
void FieldSetInt(void* object, int32_t value, int32_t field);
float FieldGetFloat(void* object, int32_t field);
void FieldSetFloat(void* object, float value, int32_t field);
void* FieldGetString(void* object, void* result, int32_t field);
void FieldSetString(void* object, const void* value, int32_t field);
// A path is the wide string value (nemra/codegen/ScriptLayouts.h NrWString).
void* FieldGetPath(void* object, void* result, int32_t field);
void FieldSetPath(void* object, const void* value, int32_t field);
void* FieldGetPoint(void* object, void* result, int32_t field);
void FieldSetPoint(void* object, const void* value, int32_t field);
void* FieldGetRect(void* object, void* result, int32_t field);
void FieldSetRect(void* object, const void* value, int32_t field);
// The result is raw storage that receives a TSprite.
void* FieldGetSprite(void* object, void* result, int32_t field);
void FieldSetSprite(void* object, const void* value, int32_t field);

void* FieldGetBools(void* object, int32_t field);
void FieldSetBools(void* object, void* array, int32_t field);
void* FieldGetInts(void* object, int32_t field);
void FieldSetInts(void* object, void* array, int32_t field);
void* FieldGetFloats(void* object, int32_t field);
void FieldSetFloats(void* object, void* array, int32_t field);
void* FieldGetPoints(void* object, int32_t field);
void FieldSetPoints(void* object, void* array, int32_t field);
void* FieldGetRects(void* object, int32_t field);
void FieldSetRects(void* object, void* array, int32_t field);
// String lists and path lists alike.
void* FieldGetStrings(void* object, int32_t field);
void FieldSetStrings(void* object, void* array, int32_t field);
void* FieldGetSprites(void* object, int32_t field);
void FieldSetSprites(void* object, void* array, int32_t field);
// Text lists: each element a text entry (text, sound file, language id).
void* FieldGetTexts(void* object, int32_t field);
void FieldSetTexts(void* object, void* array, int32_t field);

void* FieldGetLink(void* object, int32_t field);
void FieldSetLink(void* object, void* value, int32_t field);
// A new CorLinks mirroring the field (its existing targets, sorted).
void* FieldGetLinks(void* object, int32_t field);
// Null ends the script call ("links is null"); the field keeps its value.
void FieldSetLinks(void* object, void* value, int32_t field);
}

// The getter and setter of a field kind (TFieldKind); null for the kinds
// without a property here.
struct TFieldAccessors {
  void* getter = nullptr;
  void* setter = nullptr;
};
TFieldAccessors FieldAccessorsOf(int fieldKind);
