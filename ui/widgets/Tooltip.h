// Tooltips: Tooltip is a small skinned box ("tooltip") showing a text
// wrapped at 500 pixels less its paddings, at most 101 lines; the script
// editor also shows one on its own (SetText, SetBounds, FitToScreen).
// TooltipHolder gives a widget a tooltip that appears on the 31st drawn
// frame after the mouse came to rest on the widget (moves of up to 4 pixels
// count as rest) and goes when the mouse leaves it. The owner calls the
// holder's HandleEvent first in its own event handling and Tick at the start
// of every draw; the holder finds its owner by a checked cast. A shown
// tooltip is a window of the root that the mouse passes through. Main
// thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/core/Component.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/widgets/WidgetBasics.h"

class BaseContainer;

class Tooltip : public Component, public CssSkinnedObject {
 public:
  // The width a tooltip's text wraps at, not scaled.
  static constexpr int kWrapWidth = 500;

  // Empty, no lines, size 0 x 0; not owned by the root it is shown in and
  // passed through by the mouse.
  Tooltip();

  // Takes nothing.
  bool HandleEvent(Event* event) override;
  // The skin in the fitted size, then the lines.
  void Draw() override;

  // Replaces the text and wraps it.
  void SetText(const std::string& utf8);
  const std::string& GetText() const { return m_text; }
  void WrapText();
  // Styles the tooltip, measures the lines into its size and, when it sits
  // under a root, moves it left and up to stay inside the root.
  void FitToScreen();

  const std::vector<TTextLine>& GetLines() const { return m_lines; }
  int32_t GetFittedWidth() const { return m_fittedWidth; }
  int32_t GetFittedHeight() const { return m_fittedHeight; }

 private:
  float LineStep();

  std::string m_text;
  int32_t m_fittedWidth = 0;
  int32_t m_fittedHeight = 0;
  std::vector<TTextLine> m_lines;
  TLineSlots m_lineSlots;
};

class TooltipHolder {
 public:
  // Drawn frames at rest before the tooltip shows.
  static constexpr int32_t kRestFrames = 31;
  // A move of more than this many pixels on either axis starts a new rest.
  static constexpr int32_t kRestSlack = 4;

  TooltipHolder() = default;
  // Takes a shown tooltip out of its root first.
  virtual ~TooltipHolder();
  TooltipHolder(const TooltipHolder&) = delete;
  TooltipHolder& operator=(const TooltipHolder&) = delete;

  // An empty text shows no tooltip.
  void SetTooltip(const std::string& utf8);
  const std::string& GetTooltipText() const { return m_tooltipText; }
  // Moves, enter and leave; the owner ignores the result.
  bool HandleEvent(Event* event);
  // One drawn frame of the owner.
  void Tick();
  // Shows the tooltip at once unless it is shown.
  void ShowNow();
  // Named apart from Component::Hide, which every owner also has.
  void HideTooltip();

  bool IsTooltipShown() const { return m_shown; }
  Tooltip& GetTooltip() { return m_tooltip; }
  int32_t GetHoverFrames() const { return m_hoverFrames; }

 private:
  // The root the tooltip was shown in, while it still exists.
  BaseContainer* LiveRoot() const;
  void Show(Component& owner);

  std::string m_tooltipText;
  Tooltip m_tooltip;
  float m_lastMouseX = 0;
  float m_lastMouseY = 0;
  int32_t m_hoverFrames = 0;
  bool m_shown = false;
  bool m_hovering = false;
  BaseContainer* m_shownIn = nullptr;  // not owned
};
