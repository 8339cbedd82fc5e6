// The console over the finished frame: the command bar with the prompt, the
// typed line and its blinking caret; below it a page of output lines or
// one of the viewers; and the suggestion box under the word being typed.
// Everything is measured again each frame from the console's fields.
#include <algorithm>

#include "base/Clock.h"
#include "devtools/console/ConsoleDrawing.h"
#include "devtools/console/DevConsole.h"
#include "devtools/profiler/FrameStatistics.h"
#include "devtools/stats/PerformanceOverlay.h"
#include "runtime/AnimationLookups.h"
#include "world/WorldPointer.h"

namespace {

// Draw works from the top down: the bar fixes the caret's position, the page or viewer starts one
// line below it, and the suggestion box comes last so that it covers both. Drawing also updates
// state: the input scroll, the caret phase, the box position, the output page and the viewer index
// are corrected here to fit what the current frame can show. Positions and sizes come from the
// canvas, with the font selected before anything is measured.
constexpr uint64_t kCaretBlinkMs = 400;
constexpr uint32_t kRowColour = 0x000000;
constexpr uint32_t kSelectedRowColour = 0x0000D0;
constexpr uint32_t kBoxFrameColour = 0xA0A0A0;
constexpr float kRowAlpha = 0.7f;
constexpr float kSelectedRowAlpha = 0.9f;

TPoint CursorPosition() {
  TWorldPointer* input = GetWorldPointer();
  return input != nullptr ? input->GetLastHoverPosition() : TPoint();
}

}  // namespace

void TDevConsole::Draw() {
  // Ahead of the open test, so frames are counted and the overlay can show while the console is
  // closed.
  UpdateFrameTimeStatistics();
  if (m_statistics) DrawPerformanceOverlay();
  if (!m_open) return;

  TConsoleCanvas& canvas = GetConsoleCanvas();
  canvas.SelectFont(m_fontIndex);
  const int lineHeight = canvas.GetLineHeight();
  // A canvas without fonts reports zero, and DrawOutputPage divides by this height.
  if (lineHeight <= 0) return;
  const int width = canvas.GetWidth();
  const int height = canvas.GetHeight();

  // The line jumps by half the width when the caret nears either edge.
  const int caretOffset = canvas.MeasureText(m_input.substr(0, size_t(std::clamp(m_caret, 0, int(m_input.size())))));
  // With a width of 1000 and no scroll, a caret at 850 passes 800 and the scroll becomes 500,
  // putting it at 350. Moved back to 650 it stands at 150, below 200, and the scroll returns to 0.
  // A jump lands between the two limits, so the line does not flip back on the next frame.
  if (caretOffset - m_inputScroll > int(float(width) * 0.8f)) {
    m_inputScroll += width / 2;
  } else if (caretOffset - m_inputScroll < int(float(width) * 0.2f) && m_inputScroll > 0) {
    m_inputScroll = std::max(m_inputScroll - width / 2, 0);
  }

  canvas.FillRect(TRect(0, m_topMargin, width, lineHeight), m_barColour, m_barAlpha);
  const int prompt = canvas.MeasureText(u"> ");
  // Prompt, text and caret all start from this value, so they scroll together.
  const int x = m_margin - m_inputScroll;
  canvas.DrawText(u">", TPoint(x, m_topMargin), m_textAlpha);
  canvas.DrawText(m_input, TPoint(x + prompt, m_topMargin), m_textAlpha);
  const int caretX = x + prompt + caretOffset;
  const uint64_t now = FrameMs();
  // The phase flips once more than 400 ms have passed since the last flip, so the blink follows
  // the clock and not the frame rate.
  if (now - m_caretStartMs > kCaretBlinkMs) {
    m_caretStartMs = now;
    m_caretPhase = !m_caretPhase;
  }
  if (m_caretPhase) canvas.DrawText(u"_", TPoint(caretX, m_topMargin), m_textAlpha);
  // The box takes the caret's position once per request and then keeps it, so it stays put while
  // the caret moves on.
  if (m_boxXPending) {
    m_boxX = caretX;
    m_boxXPending = false;
  }

  const int y0 = m_topMargin + lineHeight;
  switch (m_viewerMode) {
    case kViewerTextures: DrawTextureViewer(y0, lineHeight); break;
    case kViewerAnimation: DrawAnimationViewer(y0, lineHeight); break;
    default: DrawOutputPage(y0, width, height, lineHeight); break;
  }
  if (m_shownCount > 0) DrawSuggestionBox(lineHeight);
}

void TDevConsole::DrawOutputPage(int y0, int width, int height, int lineHeight) {
  TConsoleCanvas& canvas = GetConsoleCanvas();
  // A target with room for less than a line still pages one line at a time.
  const int perPage = std::max((height - y0) / lineHeight, 1);
  const int count = int(m_output.size());
  // A shorter output can leave the page past the end. With 25 lines, 10 to a page, page index 5
  // becomes 24 / 10 = 2, the last page; an empty output gives 0.
  if (m_outputPage * perPage >= count) m_outputPage = std::max((count - 1) / perPage, 0);
  if (count == 0) return;
  // Rounds up: 25 lines at 10 to a page are (25 + 9) / 10 = 3 pages.
  const int pages = (count + perPage - 1) / perPage;
  const WString pageText = FormatWString(u"Page %d/%d", m_outputPage + 1, pages);
  canvas.DrawText(pageText, TPoint(width - m_margin - canvas.MeasureText(pageText), m_topMargin), m_textAlpha);
  const int first = m_outputPage * perPage;
  // The last page may be short, 25 - 20 = 5 lines here, and the background covers just those.
  const int shown = std::min(count - first, perPage);
  canvas.FillRect(TRect(0, y0, width, lineHeight * shown), m_outputColour, m_outputAlpha);
  for (int i = 0; i < shown; ++i) {
    canvas.DrawText(m_output[size_t(first + i)], TPoint(m_margin, y0 + i * lineHeight), m_textAlpha);
  }
}

void TDevConsole::DrawTextureViewer(int y0, int lineHeight) {
  TConsoleCanvas& canvas = GetConsoleCanvas();
  TPoint position(m_margin + m_viewerOffsetX, y0 + m_viewerOffsetY);
  canvas.DrawText(FormatWString(u"Texture Index: %d/%d", m_viewerIndex + 1, canvas.GetTexturePageCount()), position,
                  m_textAlpha);
  position.y += lineHeight;
  WString description;
  // The position is passed by reference, so the description is placed one line below whatever the
  // call leaves in it.
  if (canvas.DrawTexturePage(m_viewerIndex, position, m_outputColour, m_outputAlpha, description, m_viewerScale,
                             CursorPosition())) {
    position.y += lineHeight;
    canvas.DrawText(description, position, m_textAlpha);
  } else {
    canvas.DrawText(u"Texture Is Empty", position, m_textAlpha);
  }
}

void TDevConsole::DrawAnimationViewer(int y0, int lineHeight) {
  TConsoleCanvas& canvas = GetConsoleCanvas();
  const int count = GetRunningAnimationCount();
  // Animations can end between frames, so the index is pulled back to the last one. With none
  // running it becomes -1 and the heading reads 0/0.
  if (m_viewerIndex >= count) m_viewerIndex = count - 1;
  canvas.DrawText(FormatWString(u"Animation: %d/%d", m_viewerIndex + 1, count), TPoint(m_margin, y0), m_textAlpha);
  const TPoint position(m_margin, y0 + lineHeight);
  std::vector<WString> lines;
  canvas.DrawAnimationPreview(m_viewerIndex, position, m_outputColour, m_outputAlpha, lines);
  lines.push_back(WString());
  lines.push_back(FormatAnimationMemoryLine());
  for (size_t i = 0; i < lines.size(); ++i) {
    canvas.DrawText(lines[i], TPoint(m_margin, position.y + int(i + 1) * lineHeight), m_textAlpha);
  }
}

void TDevConsole::DrawSuggestionBox(int lineHeight) {
  TConsoleCanvas& canvas = GetConsoleCanvas();
  // Also keeps the unsigned subtraction below from wrapping around to a huge row count.
  if (m_firstShown >= m_suggestions.size()) return;
  const bool more = m_shownCount > m_rowLimit;
  // With 12 suggestions shown from the first and a limit of 8, 8 rows are drawn and the box is 9
  // lines high, the extra one for the dots.
  const size_t rows = std::min({more ? m_rowLimit : m_shownCount, m_suggestions.size() - m_firstShown});
  const int boxHeight = int(rows + (more ? 1 : 0)) * lineHeight;
  int boxWidth = 0;
  for (size_t i = 0; i < rows; ++i) boxWidth = std::max(boxWidth, canvas.MeasureText(m_suggestions[m_firstShown + i]));
  const int top = m_topMargin + lineHeight + 2;
  canvas.DrawRect(TRect(m_boxX - 1, m_topMargin + lineHeight + 1, boxWidth + 2, boxHeight + 2), kBoxFrameColour, 1.0f);
  const int selected = int(std::min(m_selectedRow, rows - 1));
  // Rows above and below the selected one are filled separately. One fill for the whole box would
  // lie under the translucent selection colour and darken it.
  if (selected > 0) canvas.FillRect(TRect(m_boxX, top, boxWidth, selected * lineHeight), kRowColour, kRowAlpha);
  if (selected + 1 < int(rows)) {
    canvas.FillRect(TRect(m_boxX, top + (selected + 1) * lineHeight, boxWidth, (int(rows) - selected - 1) * lineHeight),
                    kRowColour, kRowAlpha);
  }
  if (more) {
    const int y = top + int(rows) * lineHeight;
    canvas.FillRect(TRect(m_boxX, y, boxWidth, lineHeight), kBoxFrameColour, kRowAlpha);
    canvas.DrawText(u"...", TPoint(m_boxX, y), 1.0f);
  }
  for (size_t i = 0; i < rows; ++i) {
    const int y = top + int(i) * lineHeight;
    if (int(i) == selected) {
      canvas.FillRect(TRect(m_boxX, y, boxWidth, lineHeight), kSelectedRowColour, kSelectedRowAlpha);
    }
    canvas.DrawText(m_suggestions[m_firstShown + i], TPoint(m_boxX, y), 1.0f);
  }
}
