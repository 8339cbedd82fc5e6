// The kinds of field values and the size of each kind's stored form. The
// codes are part of the schema and the file formats; 5 and 19 are gaps, not
// kinds: no storage, and every value operation ignores them.
#pragma once

enum TFieldKind : int {
  FK_BOOL = 0,
  FK_INT = 1,
  FK_STRING = 2,
  FK_PATH = 3,
  FK_FLOAT = 4,
  FK_NONE_5 = 5,
  FK_RECTLIST = 6,
  FK_SPRITELIST = 7,
  FK_POINTLIST = 8,
  FK_STRINGLIST = 9,
  FK_INTLIST = 10,
  FK_PATHLIST = 11,
  FK_FLOATLIST = 12,
  FK_POINT = 13,
  FK_RECT = 14,
  FK_SPRITE = 15,
  FK_LINK = 16,
  FK_LINKLIST = 17,
  FK_TEXTLIST = 18,
  FK_NONE_19 = 19,
  FK_BOOLLIST = 20,
};

inline constexpr int kFieldKindCount = 21;

// Bytes of each kind's stored form (TFieldKind.cpp checks them against the
// stored types).
inline constexpr unsigned char kFieldKindSizes[kFieldKindCount] = {
    1, 4, 16, 16, 4, 0, 24, 24, 24, 24, 24, 24, 24, 8, 16, 64, 12, 24, 24, 0, 32,
};
// Bytes of the kind's stored form; 0 for 5, 19 and every code outside 0..20.
inline int FieldKindSize(int kind) {
  return kind >= 0 && kind < kFieldKindCount ? kFieldKindSizes[kind] : 0;
}
// True for the codes 0..20 except the gaps 5 and 19.
bool IsValidFieldKind(int kind);
// True for the kinds whose value is a list (rect list ... bool list).
bool IsListKind(int kind);
// The kind's name for messages ("bool", "int", ..., "bool list"); "none" otherwise.
const char16_t* FieldKindName(int kind);
