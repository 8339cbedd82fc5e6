// StatusBar ("statusbar"): a one-line bar showing a status text of at most
// 300 bytes (a longer one is cut at a character boundary and ends in
// "..."), optionally over a solid colour; it keeps further field texts for
// its users without drawing them. ResizerHandle ("resizer"): a thin grip
// between two areas whose drag changes its target's minimum width (never
// below the target's best width) and lays the target's parent out again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CallbackList.h"
#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/TextCacheSlot.h"

class StatusBar : public CssSkinnedObject, public Container {
 public:
  static constexpr size_t kMaxTextBytes = 300;
  static constexpr int32_t kNoBackground = -1;

  // Best and minimum height 20 (times the UI scale), no background colour.
  StatusBar();

  void Draw() override;

  void SetText(const std::string& utf8);
  const std::string& GetText() const { return m_text; }
  // 0x00BBGGRR, or kNoBackground.
  void SetBackgroundColor(int32_t colour) { m_backgroundColor = colour; }
  // Grows the field list to index + 1 entries when needed.
  void SetFieldText(size_t index, const std::string& utf8);
  void ClearFields() { m_fields.clear(); }
  size_t GetFieldCount() const { return m_fields.size(); }
  const std::string& GetFieldText(size_t index) const { return m_fields[index].text; }

 private:
  struct TField {
    std::string text;
    std::unique_ptr<TextCacheSlot> slot = std::make_unique<TextCacheSlot>();
  };

  std::string m_text;
  TextCacheSlot m_textSlot;
  int32_t m_backgroundColor = kNoBackground;
  std::vector<TField> m_fields;
};

// ResizerHandle orientations.
inline constexpr int32_t kResizerUnset = -1;
inline constexpr int32_t kResizerVertical = 0;    // a vertical grip: it has a width
inline constexpr int32_t kResizerHorizontal = 1;  // a horizontal grip: it has a height

// Whether a drag to the right widens the target (Normal) or narrows it.
enum class TResizerDirection { Normal, Inverted };

class ResizerHandle : public Component, public CssSkinnedObject {
 public:
  static constexpr float kThickness = 3;  // pixels, times the UI scale

  // target is not owned.
  ResizerHandle(Component* target, int32_t orientation, TResizerDirection direction);

  // Every event is taken.
  bool HandleEvent(Event* event) override;
  void Draw() override;

  // The grip's thickness and cursor; nothing when unchanged.
  void SetOrientation(int32_t orientation);
  int32_t GetOrientation() const { return m_orientation; }
  bool IsDragging() const { return m_dragging; }
  // Called with the target's new minimum width when a drag ends.
  void AddResizedHandler(std::function<void(int)> handler) { m_resizedHandlers.push_back(std::move(handler)); }

 private:
  void ApplyOrientation(int32_t orientation);
  // The target's minimum width grows by sign x delta, at least its best
  // width; its parent lays out.
  void ResizeTarget();

  TIntCallbackList m_resizedHandlers;
  int32_t m_orientation = kResizerUnset;
  int32_t m_delta = 0;
  int32_t m_sign;
  bool m_dragging = false;
  Component* m_target;  // not owned
};

// The first bytes of a text, at most `limit`, cut at the last character
// boundary at or before it.
std::string CutAtCharacter(const std::string& utf8, size_t limit);
