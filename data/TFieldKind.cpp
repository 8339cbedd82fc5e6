// The table of stored sizes and names of the field kinds, and the tests
// for valid and list kinds.
#include "data/TFieldKind.h"

#include "data/FieldValue.h"

namespace {

// Measures the size of each kind's stored form from the C++ type that holds it and stops the build
// when the hand-written sizes in the header disagree. The size table, the name table and the list
// mask all depend on the numeric kind codes, so a new kind must be entered in each of them. The
// lookups at the end take an arbitrary int and check its range before they index or shift.
constexpr int kListSize = static_cast<int>(sizeof(TValueList<int>));

// Rows follow the order of the TFieldKind codes; the zero rows for 5 and 19 keep the later codes
// at their own index.
constexpr int kKindSizes[kFieldKindCount] = {
    1,                                  // bool
    4,                                  // int
    static_cast<int>(sizeof(TUtf8Raw)),  // string
    static_cast<int>(sizeof(TUtf8Raw)),  // path
    4,                                  // float
    0,                                  // 5
    kListSize,                          // rect list
    kListSize,                          // sprite list
    kListSize,                          // point list
    kListSize,                          // string list
    kListSize,                          // int list
    kListSize,                          // path list
    kListSize,                          // float list
    static_cast<int>(sizeof(TPoint)),    // point
    static_cast<int>(sizeof(TRect)),     // rect
    static_cast<int>(sizeof(TSpriteRecord)),  // sprite
    static_cast<int>(sizeof(TLink)),     // link
    kListSize,                          // link list
    kListSize,                          // text list
    0,                                  // 19
    static_cast<int>(sizeof(TBitList)),  // bool list
};
// Fixed numbers catch a stored type that changes size even if both size tables were changed along
// with it.
static_assert(kKindSizes[FK_SPRITE] == 64 && kKindSizes[FK_LINK] == 12 && kKindSizes[FK_BOOLLIST] == 32);
static_assert(kKindSizes[FK_RECT] == 16 && kKindSizes[FK_POINT] == 8 && kKindSizes[FK_STRING] == 16);

constexpr bool SizesAgree() {
  for (int kind = 0; kind < kFieldKindCount; ++kind) {
    if (kKindSizes[kind] != kFieldKindSizes[kind]) return false;
  }
  return true;
}
static_assert(SizesAgree(), "kFieldKindSizes must give the stored types' sizes");

const char16_t* const kKindNames[kFieldKindCount] = {
    u"bool",       u"int",        u"string",     u"path",     u"float",      u"none",      u"rect list",
    u"sprite list", u"point list", u"string list", u"int list", u"path list", u"float list", u"point",
    u"rect",       u"sprite",     u"link",       u"link list", u"text list", u"none",      u"bool list",
};

}  // namespace

bool IsValidFieldKind(int kind) { return kind >= 0 && kind < kFieldKindCount && kind != FK_NONE_5 && kind != FK_NONE_19; }

bool IsListKind(int kind) {
  // Bit k stands for kind k: 17 (link list) gives 1, 13 (point) gives 0. The range check comes
  // first because shifting a 32-bit value by a negative count or by 32 and more is undefined.
  constexpr uint32_t kListKinds = (1u << FK_RECTLIST) | (1u << FK_SPRITELIST) | (1u << FK_POINTLIST) |
                                  (1u << FK_STRINGLIST) | (1u << FK_INTLIST) | (1u << FK_PATHLIST) |
                                  (1u << FK_FLOATLIST) | (1u << FK_LINKLIST) | (1u << FK_TEXTLIST) |
                                  (1u << FK_BOOLLIST);
  return kind >= 0 && kind < kFieldKindCount && ((kListKinds >> kind) & 1u) != 0;
}

const char16_t* FieldKindName(int kind) { return kind >= 0 && kind < kFieldKindCount ? kKindNames[kind] : u"none"; }
