// The script language's global name table: every class, member, parameter
// and type name is known by a 16-bit id. Ids 0 to 45 are the predefined
// names below (0 the empty name); a new name gets the next id the first time
// it is interned. Names are never removed, so an id keeps its text for the
// life of the program. One thread at a time; no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "base/HashMap.h"

// The predefined names, at their fixed ids.
enum TPredefinedName : int16_t {
  kNameEmpty = 0,
  kNameObject = 1,
  kNamePObject = 2,
  kNameNull = 3,
  kNameRegex = 4,
  kNameString = 5,
  kNameWString = 6,
  kNameActionParts = 7,  // "__ActionPartsNR"
  kNameSprite = 8,
  kNamePoint = 9,
  kNameText = 10,
  kNameRect = 11,
  kNameMap = 12,
  kNameCoroutineVoid = 13,
  kNameCoroutine = 14,
  kNameMat3 = 15,
  kNameMat4 = 16,
  kNameVec2 = 17,
  kNameVec3 = 18,
  kNameVec4 = 19,
  kNamePath = 20,
  kNameColor = 21,
  kNameDateTime = 22,
  kNameEase = 23,
  kNameEnumerable = 24,
  kNameEnumerator = 25,
  kNameThis = 26,
  kNameDefault = 27,
  kNameGetEnumerator = 28,
  kNameIndex = 29,
  kNameNewValue = 30,
  kNameToString = 31,
  kNameAssign = 32,
  kNameClone = 33,
  kNameNewindex = 34,
  kNameMoveNext = 35,
  kNameCurrent = 36,
  kNameRefindex = 37,
  kNameLen = 38,
  kNameEq = 39,
  kNameResume = 40,
  kNameReset = 41,
  kNameCurrentLower = 42,  // "current"
  kNameIntPtr = 43,
  kNameState = 44,  // "__state"
  kNameAudioSource = 45,
};
inline constexpr int kPredefinedNameCount = 46;
// Ids are int16 in nodes and types: 0 to 32,767.
inline constexpr int kMaxNameCount = 32768;

// One name table. The program has one (below); tests make their own to
// look at the limits.
class TNameTable {
 public:
  TNameTable();
  TNameTable(const TNameTable&) = delete;
  TNameTable& operator=(const TNameTable&) = delete;

  // The id of the name, entering it when new; the empty text is 0 at once.
  // The first non-empty name fills in the predefined names first. A new
  // name beyond id 32,767 is refused: 0, and "too many names" logged once
  // (counted by the watch instead while one lives).
  uint16_t Intern(std::string_view utf8Name);
  // The text of an id; "" for a negative id or one the table does not hold.
  const char* Text(int id);
  // How many names the table holds (the predefined ones once filled).
  int Count() const { return static_cast<int>(m_texts.size()); }

 private:
  void FillPredefined();

  std::vector<std::unique_ptr<char[]>> m_texts;
  TNameIdMap m_ids;
  bool m_refusedLogged = false;
};

// While one lives (the tree creator's run over one script), a name the
// table refuses is counted here instead of logged: the script fails, and
// its compile reports "too many names" once, at the first token whose name
// was refused, rather than every later name colliding with the others.
// One at a time.
class TNameRefusalWatch {
 public:
  TNameRefusalWatch();
  ~TNameRefusalWatch();
  TNameRefusalWatch(const TNameRefusalWatch&) = delete;
  TNameRefusalWatch& operator=(const TNameRefusalWatch&) = delete;

  // Notes the token of a name the table refused (the first stays).
  void NoteToken(int32_t tokenIndex) {
    if (firstToken < 0) firstToken = tokenIndex;
  }

  int32_t refused = 0;      // names refused while it lived
  int32_t firstToken = -1;  // the first refused name's token; -1 unknown
};
// The watch alive now; null when none.
TNameRefusalWatch* ActiveNameRefusalWatch();

// The program's table.
uint16_t InternName(std::string_view utf8Name);
const char* GetInternedName(int id);

// The run-wide counter behind the names the front end makes up (anonymous
// classes "Class%x", backing variables "_backing_%s_%x", the classes of
// state machines): each call gives the next number, so no two generated
// names meet in a table and a run's messages repeat from run to run. It
// starts high, away from the numbers people put in names ("Class1").
uint32_t NextGeneratedNumber();
// InternName of printf(format, NextGeneratedNumber()), the format taking
// one "%x".
int16_t InternGeneratedName(const char* format);
