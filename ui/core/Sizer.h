// Sizers: the layout object of a container. A sizer holds items, each a
// component of its owner container or a nested sizer it owns, computes their
// minimum size (CalcMin) and gives each item its rectangle (Layout). Sizes
// follow the components' minimum sizes: an item whose minimum is set gets
// exactly that when there is room, items whose minimum is unset share what
// is left, and the cross axis is always filled. AlignSizer, here, stacks
// its items in a row or a column; GridSizer and FormSizer are beside it.
// A skinned component's margins are kept free around it.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/core/Component.h"

class Container;

class Sizer {
 public:
  Sizer() = default;
  // Nested sizers are deleted by the sizer that holds them.
  virtual ~Sizer() = default;
  Sizer(const Sizer&) = delete;
  Sizer& operator=(const Sizer&) = delete;

  // Places the items in the area (the owner's size for the container's own
  // sizer, the rectangle given for a nested one) and lays each one out.
  virtual void Layout() = 0;
  // Measures the items into the minimum size.
  virtual void CalcMin() = 0;
  virtual bool HasVisibleItems() = 0;
  // The layout inspector's drawing of the items.
  virtual void DrawDebug() = 0;
  // The component after a nested sizer or after a component, in insertion
  // order; null at the end or where a sizer follows.
  virtual Component* NextAfterSizer(Sizer* sizer);
  virtual Component* NextAfter(Component* component);

  Container* GetOwner() const { return m_owner; }
  // Set by Container::SetSizer and by the sizer that nests this one.
  void SetOwner(Container* owner) { m_owner = owner; }
  Sizer* GetParent() const { return m_parent; }
  void SetParent(Sizer* parent) { m_parent = parent; }
  // The area of a nested sizer (its enclosing sizer sets it).
  void SetArea(int32_t x, int32_t y, int32_t width, int32_t height);
  int32_t GetAreaX() const { return m_x; }
  int32_t GetAreaY() const { return m_y; }
  int32_t GetAreaWidth() const { return m_width; }
  int32_t GetAreaHeight() const { return m_height; }
  // Space kept free inside the area.
  void SetMargins(float left, float top, float right, float bottom);
  float GetMinWidth() const { return m_minWidth; }
  float GetMinHeight() const { return m_minHeight; }

 protected:
  // The area inside the margins: the owner's size for the container's own
  // sizer, the given rectangle for a nested one; truncated to ints.
  struct TArea {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
  };
  TArea InnerArea() const;
  // The inspector's outline of the area: the owner's whole size for the
  // container's own sizer (stored as its area), else the area given.
  void InspectArea();

  Container* m_owner = nullptr;  // not owned
  Sizer* m_parent = nullptr;     // not owned; null for the container's own
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  float m_marginLeft = 0;
  float m_marginTop = 0;
  float m_marginRight = 0;
  float m_marginBottom = 0;
  float m_minWidth = kUnsetSize;  // unbounded until measured
  float m_minHeight = kUnsetSize;
};

// AlignSizer orientations.
inline constexpr int32_t kSizerRow = 0;
inline constexpr int32_t kSizerColumn = 1;
// AddComponent's position for "after every item so far".
inline constexpr int32_t kAppendPosition = -1;

class AlignSizer : public Sizer {
 public:
  explicit AlignSizer(int32_t orientation = kSizerRow) : m_orientation(orientation) {}
  ~AlignSizer() override;

  void Layout() override;
  void CalcMin() override;
  bool HasVisibleItems() override;
  void DrawDebug() override;
  Component* NextAfter(Component* component) override;

  // Appends the item and makes the component a child of the owner. Items
  // are placed by (group, position); position kAppendPosition is the
  // current item count, and a larger group keeps an item behind every item
  // of smaller groups.
  void AddComponent(Component* component, int32_t position = kAppendPosition, int32_t group = 0);
  // Nests a sizer (owned from now on); nothing is added to the children.
  void AddSizer(Sizer* sizer, int32_t position = kAppendPosition, int32_t group = 0);
  // Deletes the nested sizers and forgets the items; the components stay
  // children of the owner.
  void ClearItems();

  int32_t GetOrientation() const { return m_orientation; }
  void SetOrientation(int32_t orientation) { m_orientation = orientation; }

 private:
  struct TItem {
    Component* component;  // not owned (a child of the owner), or
    Sizer* sizer;          // owned
    int32_t position;
    int32_t group;
  };

  std::vector<TItem> m_items;  // insertion order
  int32_t m_orientation;
};

// The minimum size of a component item with its skin margins around it
// (unset stays unset), after the component has measured itself.
struct TItemMinimum {
  float width;
  float height;
};
TItemMinimum MeasureWithMargins(Component* component);
