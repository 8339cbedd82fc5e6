// One field of a table structure: id, kind, link table, version windows for
// project files and savegames ([from, to), -1 an open end), which files carry
// it, and where its value lives (offset, inline or extra block). A plain
// record copied by value; offset, extra and serialized are assigned by
// TTableStructure::AddField.
#pragma once

#include <cstdint>

struct TFieldDescriptor {
  // Which files carry a field or a table.
  enum : int { kProjectOnly = 0, kSavegameOnly = 1, kBoth = 2 };

  int id = -1;
  int linkTable = -2;  // links and link lists: the target table; -2 when not given
  int kind = -1;
  int projectFrom = -1;
  int projectTo = -1;
  int savegameFrom = -1;
  int savegameTo = -1;
  int mode = kProjectOnly;
  int offset = 0;
  uint8_t extra = 0;       // 1: the value lives in the extra block
  uint8_t serialized = 0;  // 1: files of the load version carry the field

  TFieldDescriptor() = default;
  // The short form: no link table, savegame window open, project files only.
  TFieldDescriptor(int fieldId, int fieldKind, int from, int to)
      : id(fieldId), kind(fieldKind), projectFrom(from), projectTo(to) {}
  // With a link table.
  TFieldDescriptor(int fieldId, int fieldKind, int table, int from, int to)
      : id(fieldId), linkTable(table), kind(fieldKind), projectFrom(from), projectTo(to) {}
  // The full form.
  TFieldDescriptor(int fieldId, int fieldKind, int fileMode, int pFrom, int pTo, int sFrom, int sTo, int table)
      : id(fieldId),
        linkTable(table),
        kind(fieldKind),
        projectFrom(pFrom),
        projectTo(pTo),
        savegameFrom(sFrom),
        savegameTo(sTo),
        mode(fileMode) {}
  static TFieldDescriptor CtorFull(int fieldId, int fieldKind, int fileMode, int pFrom, int pTo, int sFrom, int sTo,
                                   int table) {
    return TFieldDescriptor(fieldId, fieldKind, fileMode, pFrom, pTo, sFrom, sTo, table);
  }

  // mode 2, or mode 1 for a savegame, or mode 0 for a project file.
  bool TakesPartInKind(bool savegame) const {
    return mode == kBoth || (mode == kSavegameOnly && savegame) || (mode == kProjectOnly && !savegame);
  }
  bool IsExtra() const { return extra != 0; }
  bool IsSerialized() const { return serialized != 0; }
};
