// The passive pieces of a panel: fixed empty space (the host lets the mouse
// pass through it to the game), a separator, a titled frame, a skinned
// container with an optional fixed minimum width, a style carrier for items
// an owner draws itself, a bar stacking its children, and a paint box whose
// content a function draws.
#pragma once

#include <cstdint>
#include <string>

#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

// "emptyspace": best and minimum size as given, not scaled.
class EmptySpace : public Component {
 public:
  EmptySpace(float width, float height);
};

// "staticline": minimum height 5; takes no event and draws nothing.
class StaticLine : public Component {
 public:
  StaticLine();

  bool HandleEvent(Event* event) override;
  void Draw() override;
};

// "staticbox": its title just above its top edge and its children; its
// margins leave the title room (left 5, top line height + 5, right 5,
// bottom 5). No skin of its own.
class StaticBox : public Container, public CssSkinnedObject {
 public:
  explicit StaticBox(const std::string& title);

  void Draw() override;
  void Layout() override;
  void CalculateMinSize() override;

  const std::string& GetTitle() const { return m_title; }

 private:
  std::string m_title;
};

// A skinned container: its paddings become its sizer's insets, and a fixed
// minimum width wins over what the children need.
class CssContainer : public Container, public CssSkinnedObject {
 public:
  explicit CssContainer(const std::string& name);

  void Draw() override;
  void CalculateMinSize() override;

  // The minimum width from now on, times the UI scale.
  void SetFixedMinWidth(int pixels);

 private:
  int32_t m_fixedMinWidth = -1;
};

// The resolved style of the items an owner draws itself; never drawn.
class ItemStyle : public CssSkinnedObject, public Component {
 public:
  explicit ItemStyle(const std::string& name) : Component(name) {}
};

// "bar": its children in a row or a column; best and minimum width 25.
class Bar : public Container {
 public:
  // kSizerColumn stacks the children, kSizerRow lines them up.
  explicit Bar(int32_t orientation);

  void Draw() override;
};

// "paintbox": the skin, then whatever the paint function draws.
class Viewport : public Component, public CssSkinnedObject {
 public:
  using TPaint = void (*)(Viewport* viewport);

  Viewport();

  void Draw() override;

  // Set before the first draw; without one only the skin is drawn.
  void SetPaint(TPaint paint) { m_paint = paint; }

 private:
  TPaint m_paint = nullptr;
};
