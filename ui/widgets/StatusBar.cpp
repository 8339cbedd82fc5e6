// The status bar (its cut text, background colour and fields) and the
// resizer grip that drags a target's minimum width.
#include "ui/widgets/StatusBar.h"

#include <algorithm>

#include "base/Log.h"
#include "media/fonts/TFreetypeFont.h"
#include "render/TRenderer.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/Skin.h"

std::string CutAtCharacter(const std::string& utf8, size_t limit) {
  if (utf8.size() <= limit) return utf8;
  size_t cut = limit;
  // Back over continuation bytes to the start of the character cut through.
  while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0u) == 0x80u) --cut;
  return utf8.substr(0, cut);
}

// ---------------------------------------------------------------------------
// StatusBar
// ---------------------------------------------------------------------------

StatusBar::StatusBar() : Container("statusbar") { m_bestHeight = m_minHeight = 20 * GetUiScale(); }

void StatusBar::SetText(const std::string& utf8) {
  m_text = utf8.size() > kMaxTextBytes ? CutAtCharacter(utf8, kMaxTextBytes) + "..." : utf8;
  m_textSlot.Invalidate();
}

void StatusBar::SetFieldText(size_t index, const std::string& utf8) {
  if (m_fields.size() <= index) m_fields.resize(index + 1);
  m_fields[index].text = utf8;
  m_fields[index].slot->Invalidate();
}

void StatusBar::Draw() {
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, m_width, m_height), TSkinState::Normal);
  if (m_backgroundColor != kNoBackground) {
    if (g_renderer != nullptr) {
      g_renderer->FillRect(TRect(int(origin.x), int(origin.y), int(m_width), int(m_height)),
                           uint32_t(m_backgroundColor), 1.0f);
    }
    m_font->SetSavedColour(m_font->GetTextColour());
    m_font->SetTextColour(0);
    m_font->SetSubpixelBackground(m_backgroundColor);
  }
  m_font->DrawString(origin.x + m_padding.left, origin.y + m_padding.top, m_text, 1.0f, m_textSlot.Cache(), false,
                     nullptr);
}

// ---------------------------------------------------------------------------
// ResizerHandle
// ---------------------------------------------------------------------------

ResizerHandle::ResizerHandle(Component* target, int32_t orientation, TResizerDirection direction)
    : Component("resizer"), m_sign(direction == TResizerDirection::Inverted ? -1 : 1), m_target(target) {
  if (orientation != kResizerUnset) ApplyOrientation(orientation);
}

void ResizerHandle::SetOrientation(int32_t orientation) {
  if (orientation != m_orientation) ApplyOrientation(orientation);
}

void ResizerHandle::ApplyOrientation(int32_t orientation) {
  m_orientation = orientation;
  m_dragging = false;
  m_bestWidth = m_bestHeight = kUnsetSize;
  const float thickness = kThickness * GetUiScale();
  if (orientation == kResizerHorizontal) {
    m_minHeight = m_bestHeight = thickness;
    SetCursorKind(kCursorSizeNs);
  } else {
    m_minWidth = m_bestWidth = thickness;
    SetCursorKind(kCursorSizeWe);
  }
}

void ResizerHandle::ResizeTarget() {
  if (m_target == nullptr) return;
  // A target without a set minimum starts from the width it has.
  const float from = IsSizeSet(m_target->GetMinWidth()) ? m_target->GetMinWidth() : m_target->GetWidth();
  m_target->SetMinWidthAsIs(std::max(from + float(m_sign * m_delta), m_target->GetBestWidth()));
  if (Container* parent = m_target->GetParent()) parent->Layout();
}

bool ResizerHandle::HandleEvent(Event* event) {
  switch (event->kind) {
    case kEventLeftDown:
      CaptureMouse();
      m_dragging = true;
      m_delta = 0;
      break;
    case kEventMouseMove:
      if (!m_dragging) break;
      m_delta = event->x;
      Invalidate();
      ResizeTarget();
      LOG_INF(u"%d", event->x);
      break;
    case kEventLeftUp:
      ResizeTarget();
      if (m_target != nullptr) InvokeIntCallbacks(m_resizedHandlers, int(m_target->GetMinWidth()));
      ReleaseMouse();
      m_dragging = false;
      m_delta = 0;
      break;
    default:
      break;
  }
  return true;
}

void ResizerHandle::Draw() {
  DrawSkin(TRectF(g_drawOrigin.x, g_drawOrigin.y, m_width, m_height),
           FlagIf(!IsEnabled(), TSkinState::Disabled) | FlagIf(IsHovered(), TSkinState::Hovered));
}
