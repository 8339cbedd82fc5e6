// The data-format version that this program reads as its own and writes:
// game files, savegames and their XML forms carry it in their header, and
// data of an older version is read through that version's schema and
// upgraded.
#pragma once

inline constexpr int kDataFormatVersion = 203;
