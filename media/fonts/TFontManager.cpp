// The font manager: the font list and its index, selection, the current
// font's text operations and the subtitle message.
#include "media/fonts/TFontManager.h"

#include "graphicslib/Matrix.h"
#include "media/fonts/TextSettings.h"

// Turns a font object or a list position into the current font and passes the text calls on to
// that font. The index and m_current both hold positions in m_fonts, which stay valid because
// fonts are only appended until DropFonts removes them all together. The selection is shared
// state: it lasts until the next select call, subtitle message or DropFonts, so a caller selects
// its font just before it measures or draws.
TFontManager::TFontManager() = default;

TFontManager::~TFontManager() {
  DropFonts();
  m_indexById.Free();
}

void TFontManager::DropFonts() {
  // Cleared first, so that GetCurrentFont answers null and not a deleted font while the list is
  // taken down.
  m_current = -1;
  for (TCFont* font : m_fonts) delete font;
  m_fonts.clear();
  m_indexById.Clear();
}

void TFontManager::Append(const TCorObjRef& fontObject) {
  m_fonts.push_back(new TCFont(fontObject, this));
  // The push comes first, so size - 1 is the new font's position: the third font gets 2. For an id
  // already indexed this overwrites the position; the older font stays in the list, reachable by
  // position, until DropFonts.
  m_indexById.GetOrAdd(uint32_t(fontObject.GetKey().objectId)) = int(m_fonts.size()) - 1;
}

void TFontManager::AddFonts(const std::vector<TCorObjRef>& fontObjects) {
  for (const TCorObjRef& object : fontObjects) Append(object);
}

void TFontManager::SelectFont(const TCorObjRef& fontObject, bool createIfMissing) {
  if (const int* index = m_indexById.Find(uint32_t(fontObject.GetKey().objectId))) {
    m_current = *index;
  } else if (createIfMissing) {
    Append(fontObject);
    m_current = int(m_fonts.size()) - 1;
  } else {
    // The previous selection is dropped too, so later text calls do nothing instead of using the
    // wrong font.
    m_current = -1;
  }
}

void TFontManager::SelectFontByIndex(int& index) {
  const int count = int(m_fonts.size());
  if (count == 0) {
    m_current = -1;
    return;
  }
  if (index < 0) {
    index = count - 1;
  } else if (index >= count) {
    // With 5 fonts, 7 becomes 2 and 5 becomes 0, while any negative index, -1 or -3, has become 4
    // above.
    index %= count;
  }
  m_current = index;
}

TCFont* TFontManager::FindFont(const TCorObjRef& fontObject) const {
  const int* index = m_indexById.Find(uint32_t(fontObject.GetKey().objectId));
  return index != nullptr ? m_fonts[size_t(*index)] : nullptr;
}

TCFont* TFontManager::GetCurrentFont() const { return m_current >= 0 ? m_fonts[size_t(m_current)] : nullptr; }

void TFontManager::UpdateFonts() {
  for (TCFont* font : m_fonts) font->Update();
}

int TFontManager::GetLineHeight() const {
  TCFont* font = GetCurrentFont();
  return font != nullptr ? font->GetLineHeight() : 0;
}

void TFontManager::MeasureText(const WString& text, TTextSize& size) const {
  // Reset before the font check, so a caller never reads an old result when no font is current.
  size = TTextSize();
  if (TCFont* font = GetCurrentFont()) font->MeasureText(text, size);
}

void TFontManager::MeasureLines(const std::vector<WString>& lines, TTextSize& size) const {
  size = TTextSize();
  if (TCFont* font = GetCurrentFont()) font->MeasureLines(lines, size);
}

void TFontManager::WrapText(const WString& text, std::vector<WString>& lines) const {
  // Without a current font, lines keeps whatever the caller had in it.
  if (TCFont* font = GetCurrentFont()) font->WrapText(text, lines);
}

void TFontManager::WrapLines(std::vector<WString>& lines, int maxWidth) const {
  TCFont* font = GetCurrentFont();
  if (font == nullptr) return;
  for (size_t i = 0; i < lines.size();) {
    std::vector<WString> pieces;
    font->WrapToWidth(lines[i], pieces, maxWidth);
    // Fewer than two pieces means no break was made, so the original line stays as it is.
    if (pieces.size() < 2) {
      ++i;
      continue;
    }
    lines.erase(lines.begin() + std::ptrdiff_t(i));
    lines.insert(lines.begin() + std::ptrdiff_t(i), pieces.begin(), pieces.end());
    i += pieces.size();
  }
}

void TFontManager::DrawText(const TMatrix3& matrix, const WString& text, int alignment, const TPoint& anchor,
                            float alpha, bool transformInFont) const {
  TCFont* font = GetCurrentFont();
  if (font == nullptr || text.empty()) return;
  font->DrawText(matrix, text, alignment, anchor, alpha, kFontOwnColour, transformInFont);
}

void TFontManager::DrawLines(const TMatrix3& matrix, const std::vector<WString>& lines, const std::vector<int>& widths,
                             int alignment, const TPoint& anchor, float alpha, TLineDrawFlags flags) const {
  if (TCFont* font = GetCurrentFont())
    font->DrawLines(matrix, lines, widths, alignment, anchor, alpha, kFontOwnColour, flags);
}

void TFontManager::HandleSignal(const TSignalMessage& message, TSignalMessage& reply) {
  reply.code = 0;
  if (message.code != kSignalDrawSubtitle) return;
  reply.code = kSignalDrawSubtitle;
  const int* index = m_indexById.Find(uint32_t(message.value3));
  // This replaces the caller's selection and is not restored afterwards. An unknown id leaves no
  // font current: nothing is drawn, yet the reply is still 8196.
  m_current = index != nullptr ? *index : -1;
  TCFont* font = GetCurrentFont();
  const std::vector<WString> lines = SplitWString(message.text, u'\n');
  std::vector<int> widths;
  widths.reserve(lines.size());
  for (const WString& line : lines) {
    TTextSize size;
    if (font != nullptr) font->MeasureText(line, size);
    // One width for each line, in the same order, as DrawLines gets both lists together.
    widths.push_back(size.width);
  }
  // Subtitles are never kept on screen: the scene is not being drawn.
  TSceneDrawingScope notScene(false);
  if (font != nullptr) {
    const TMatrix3 identity;
    font->DrawLines(identity, lines, widths, eAlignCentered, TPoint(message.value1, message.value2), 1.0f,
                    kFontOwnColour, TLineDrawFlags::KeepOnScreen);
  }
}
