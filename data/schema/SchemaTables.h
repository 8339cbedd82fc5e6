// The game schema as constant data: the 44 tables and the game object, each
// with its names, storage mode, version windows and its field rows in
// declaration order. Declaration order fixes the local index and storage
// order of a table's fields, so it is kept as written (it is not id order).
// Field ids and table ids share one dictionary but are distinct roles: one
// name may serve as both (CommentSetEntries is a table and a field).
#pragma once

#include <cstdint>
#include <span>

// Same codes as the object model's field kinds.
enum class TSchemaKind : int8_t {
  Bool = 0,
  Int = 1,
  String = 2,
  Path = 3,
  Float = 4,
  RectList = 6,
  SpriteList = 7,
  PointList = 8,
  StringList = 9,
  IntList = 10,
  PathList = 11,
  FloatList = 12,
  Point = 13,
  Rect = 14,
  Sprite = 15,
  Link = 16,
  LinkList = 17,
  TextList = 18,
  BoolList = 20,
};

// Storage modes of tables and fields.
inline constexpr int kSchemaModeData = 0;
inline constexpr int kSchemaModeSave = 1;
inline constexpr int kSchemaModeBoth = 2;

inline constexpr int kSchemaNoLinkTable = -2;  // a link of any table
inline constexpr int kSchemaTableCount = 44;

// A version window a..b holds a <= n < b; -1 leaves a bound open.
struct TSchemaFieldRow {
  int16_t fieldId;
  TSchemaKind kind;
  int8_t linkTable;  // table index, or kSchemaNoLinkTable
  int8_t mode;
  int16_t dataFrom;
  int16_t dataUntil;
  int16_t saveFrom;
  int16_t saveUntil;
};

struct TSchemaTableRow {
  int index;       // -1 for the game object
  int tableId;     // dictionary id of the plural name (116 "Game" for the game object)
  int elementId;   // dictionary id of the singular, the element name of one object
  const char* plural;
  const char* singular;
  int mode;
  int dataFrom;
  int dataUntil;
  int saveFrom;
  int saveUntil;
  int savedObjectField;  // the link naming the object a running object runs for, or -1
  std::span<const TSchemaFieldRow> fields;
};

const TSchemaTableRow& SchemaGameRow();
// Row of table index 0..43, the game row for -1, null otherwise.
const TSchemaTableRow* SchemaTableRow(int index);
// The order in which tables are registered, written and built ("Loadings" first).
std::span<const int> SchemaRegistrationOrder();

// a <= version < b with open bounds.
constexpr bool SchemaWindowContains(int from, int until, int version) {
  return (from == -1 || from <= version) && (until == -1 || version < until);
}
