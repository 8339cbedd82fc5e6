// The layout inspector's drawing pieces, shared by the components' and the
// sizers' DrawDebug: outlines and fills through the renderer and texts in
// the skin's default font, all relative to g_drawOrigin.
#pragma once

#include <cstdint>
#include <string>

class Component;
class Sizer;

// Colours (0x00BBGGRR) and alphas of the inspector.
inline constexpr uint32_t kInspectComponentColor = 0x00FFFF;  // yellow
inline constexpr float kInspectComponentAlpha = 0.7f;
inline constexpr uint32_t kInspectSizerColor = 0x0000FF;  // red
inline constexpr uint32_t kInspectNestedColor = 0xFF0000;  // blue
inline constexpr float kInspectNestedAlpha = 0.1f;

// The outline of (origin x + x, origin y + y, width, height), truncated.
void InspectOutline(float x, float y, float width, float height, uint32_t colour, float alpha);
// The text at (origin x + x, origin y + y) in the default font, scale 1.
void InspectText(float x, float y, const std::string& text);
// A component item of a sizer: its own drawing with the origin moved by
// its position plus one, and its minimum size as "c %d %d".
void InspectComponentItem(Component* component);
// A nested sizer item: a faint fill inside its area, its own drawing and its
// minimum size as "q %d %d".
void InspectNestedSizer(Sizer* sizer);
