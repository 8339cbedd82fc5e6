// The kinds of the script type descriptor (TypeDesc): one byte, the same
// numbers in the syntax tree, the tree format, the generated code and the
// runtime's constructor slots.
#pragma once

#include <cstdint>

enum TTypeKind : uint8_t {
  kNemraKindVoid = 0,
  kNemraKindGraphPoint = 1,  // a connection point of a blueprint graph node
  kNemraKindGraphFlow = 2,   // a flow connection point of a blueprint graph node
  kNemraKindAny = 3,
  kNemraKindBool = 4,
  kNemraKindInt = 5,
  kNemraKindChar = 6,
  kNemraKindFloat = 7,
  kNemraKindDouble = 8,
  kNemraKindLong = 9,
  kNemraKindEnum = 10,
  kNemraKindString = 11,
  kNemraKindClass = 12,
  kNemraKindStruct = 13,
  kNemraKindArray = 14,
  kNemraKindNone = 15,  // no type; any kind byte above 23 counts as this one
  kNemraKindFuncPtr = 16,
  kNemraKindMemFuncPtr = 17,
  kNemraKindFunc = 18,  // closure
  kNemraKindRange = 19,
  kNemraKindClassOf = 20,  // a class or enum name used as a value ("Class<T>")
  kNemraKindIntPtr = 21,
  kNemraKindByte = 22,
  kNemraKindGraphPoints = 23,  // a repeated connection point of a blueprint graph node
};

inline constexpr int kNemraKindCount = 24;
