// The table check of font files: each table FreeType or HarfBuzz refuses,
// found by comparing the file's table directory with what they took.
#include "media/fonts/FontTableCheck.h"

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <string>
#include <vector>

#include "base/ByteOrder.h"
#include "base/Log.h"
#include "base/Paths.h"

namespace {

// FreeType's error table, as fterrors.h offers to build it.
struct TFreetypeError {
  int code;
  const char* message;
};
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
const TFreetypeError kFreetypeErrors[] =
#include FT_ERRORS_H

// The table's length in the file's directory; 0 when it has none.
FT_ULong TableLength(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 ? length : 0;
}

bool LoadTable(FT_Face face, FT_ULong tag, std::vector<uint8_t>& bytes) {
  FT_ULong length = TableLength(face, tag);
  bytes.resize(length);
  return length > 0 && FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length) == 0;
}

void WarnTable(const WString& path, const char* table, const char16_t* what) {
  if (!IsFirstLogOf("font table " + WStringToUtf8(path) + " " + table)) return;
  LOG_WARN(u"Font file '%s': %s", ShownPath(path), FormatWString(what, MakeWideString(table)));
}

// A cmap FreeType built from the file's own table answers its format; the
// one it makes up from glyph names answers none.
bool HasCharmapFromTable(FT_Face face) {
  for (int i = 0; i < face->num_charmaps; ++i) {
    if (FT_Get_CMap_Format(face->charmaps[i]) >= 0) return true;
  }
  return false;
}

// The largest offset into glyf that loca gives, or -1 when loca is too short
// for the glyphs maxp counts.
int64_t LastGlyphOffset(FT_Face face, const TT_Header& head, unsigned glyphs) {
  std::vector<uint8_t> loca;
  if (!LoadTable(face, TTAG_loca, loca)) return -1;
  const size_t entry = head.Index_To_Loc_Format != 0 ? 4 : 2;
  if (loca.size() < (size_t(glyphs) + 1) * entry) return -1;
  int64_t last = 0;
  for (size_t i = 0; i <= glyphs; ++i) {
    const int64_t offset = entry == 4 ? int64_t(LoadBE32(loca.data() + i * 4))
                                      : int64_t(LoadBE16(loca.data() + i * 2)) * 2;
    if (offset > last) last = offset;
  }
  return last;
}

// Whether one of the first `metrics` advances of hmtx exceeds hhea's
// largest advance (a table of garbage does, a sound one never).
bool AdvancesBeyond(FT_Face face, unsigned metrics, unsigned largest) {
  std::vector<uint8_t> hmtx;
  if (!LoadTable(face, TTAG_hmtx, hmtx)) return false;
  for (size_t i = 0; i < metrics && (i + 1) * 4 <= hmtx.size(); ++i) {
    if (LoadBE16(hmtx.data() + i * 4) > largest) return true;
  }
  return false;
}

}  // namespace

WString FreetypeErrorText(FT_Error error) {
  for (const TFreetypeError& known : kFreetypeErrors) {
    if (known.message != nullptr && known.code == error) return MakeWideString(known.message);
  }
  return FormatWString(u"error %d", static_cast<int>(error));
}

void CheckFontTables(FT_Face face, const WString& path) {
  if (face == nullptr || !FT_IS_SFNT(face)) return;
  if (TableLength(face, TTAG_cmap) > 0 && !HasCharmapFromTable(face)) {
    WarnTable(path, "cmap", u"FreeType refuses its %s table; characters find glyphs by their names only, if at all");
  }
  if (TableLength(face, TTAG_kern) > 0 && !FT_HAS_KERNING(face)) {
    WarnTable(path, "kern", u"FreeType refuses its %s table; texts are not kerned");
  }
  if (TableLength(face, TTAG_GSUB) > 0) {
    hb_face_t* shaping = hb_ft_face_create(face, nullptr);
    // A table HarfBuzz keeps but whose lookups it could not take shapes
    // nothing either.
    if (!hb_ot_layout_has_substitution(shaping) || hb_ot_layout_table_get_lookup_count(shaping, HB_OT_TAG_GSUB) == 0) {
      WarnTable(path, "GSUB", u"HarfBuzz refuses its %s table; joined scripts and ligatures are not shaped");
    }
    hb_face_destroy(shaping);
  }
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const auto* maxp = static_cast<const TT_MaxProfile*>(FT_Get_Sfnt_Table(face, FT_SFNT_MAXP));
  const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
  if (hhea != nullptr && TableLength(face, TTAG_hmtx) < FT_ULong(hhea->number_Of_HMetrics) * 4) {
    WarnTable(path, "hmtx", u"its %s table is shorter than hhea says; the advances read as 0");
  } else if (hhea != nullptr && AdvancesBeyond(face, hhea->number_Of_HMetrics, hhea->advance_Width_Max)) {
    WarnTable(path, "hmtx", u"its %s table gives advances above the largest that hhea names; texts are spread apart");
  }
  const FT_ULong glyf = TableLength(face, TTAG_glyf);
  if (maxp == nullptr || head == nullptr || glyf == 0) return;
  const int64_t last = LastGlyphOffset(face, *head, maxp->numGlyphs);
  if (last < 0) {
    WarnTable(path, "loca", u"its %s table holds fewer glyphs than maxp counts; the glyphs beyond it are empty");
  } else if (last > int64_t(glyf)) {
    WarnTable(path, "loca", u"its %s table places glyphs beyond the glyf table; those glyphs are empty");
  }
}

void WarnUnloadableGlyph(const WString& path, uint32_t glyphIndex, FT_Error error) {
  if (!IsFirstLogOf("font glyph " + WStringToUtf8(path))) return;
  LOG_WARN(u"Font file '%s': FreeType cannot load glyph %d (%s); such glyphs are left out",
           ShownPath(path), static_cast<int>(glyphIndex), FreetypeErrorText(error));
}
