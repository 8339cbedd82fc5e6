// The one registry of the game's fonts, owned by the game control: one
// TCFont per font object, in order of creation, indexed by object id.
// Everything that measures or draws text selects a font here (by its font
// object or its position) and then measures, wraps or draws with that
// current font. As a signal receiver it draws the subtitle lines the movie
// player sends (message 8196). Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/HashMap.h"
#include "base/TSignalSlot.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "media/fonts/TCFont.h"

struct TMatrix3;

// Draw subtitle lines: text split at line feeds, centred at (value1,
// value2), in the font of object id value3.
constexpr int32_t kSignalDrawSubtitle = 8196;

class TFontManager : public TSignalSlot {
 public:
  static constexpr uint32_t kIndexBuckets = 128;

  TFontManager();
  // Deletes every font in list order.
  ~TFontManager() override;
  TFontManager(const TFontManager&) = delete;
  TFontManager& operator=(const TFontManager&) = delete;

  // A font for each object in order, appended and indexed (an object added
  // again is indexed to its newest font); the current font stays.
  void AddFonts(const std::vector<TCorObjRef>& fontObjects);
  // Deletes every font in list order and empties the index; no font is
  // current. A game that replaces the running one starts from here, so a
  // font file of the same name is read again from the new game's files.
  void DropFonts();
  // The indexed font of the object becomes current; a missing one is
  // created first with createIfMissing, else no font is current.
  void SelectFont(const TCorObjRef& fontObject, bool createIfMissing);
  // Empty list: no font, index unchanged. A negative index selects the last
  // font, one past the end wraps (index mod count); index is set to the
  // position selected.
  void SelectFontByIndex(int& index);
  // The indexed font of the object or null; the current font stays.
  TCFont* FindFont(const TCorObjRef& fontObject) const;
  TCFont* GetCurrentFont() const;
  int GetFontCount() const { return int(m_fonts.size()); }
  const std::vector<TCFont*>& GetFonts() const { return m_fonts; }
  // Once per main-loop pass: TCFont::Update of every font in list order.
  void UpdateFonts();

  // With the current font (zero sizes, nothing drawn or wrapped without one).
  int GetLineHeight() const;
  void MeasureText(const WString& text, TTextSize& size) const;
  void MeasureLines(const std::vector<WString>& lines, TTextSize& size) const;
  // The font object's own line width and auto-break setting.
  void WrapText(const WString& text, std::vector<WString>& lines) const;
  // Each line too wide for maxWidth is replaced by its pieces, which are
  // not wrapped again.
  void WrapLines(std::vector<WString>& lines, int maxWidth) const;
  // In the font's own colour; nothing for an empty text.
  void DrawText(const TMatrix3& matrix, const WString& text, int alignment, const TPoint& anchor, float alpha,
                bool transformInFont) const;
  void DrawLines(const TMatrix3& matrix, const std::vector<WString>& lines, const std::vector<int>& widths,
                 int alignment, const TPoint& anchor, float alpha, TLineDrawFlags flags) const;

  // Answers 8196 (kSignalDrawSubtitle) and leaves every other reply at 0.
  void HandleSignal(const TSignalMessage& message, TSignalMessage& reply) override;

 private:
  void Append(const TCorObjRef& fontObject);

  TBucketHashMap<uint32_t, int> m_indexById{kIndexBuckets};
  std::vector<TCFont*> m_fonts;
  int m_current = -1;  // a position in m_fonts: appending never moves it
};
