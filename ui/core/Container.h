// Container: a component that owns child components and, optionally, one
// Sizer that lays them out. Focus, hover and capture live here as three
// child pointers on the path from the root, and HandleEvent routes each
// event kind down that path:
//   0 focus gained   record the child the focus came through, tell the old one
//   1 focus lost     down the focus chain, which is cleared
//   2 3 4 22 keys    to the focused child
//   5-10 12 buttons  to the capturing child, else the hovered one (a left
//                    press first gives a leaf the focus)
//   13 move          to the capturing child, else hover tracking (15 to the
//                    child left, 14 to the child entered) and the hit child
//   15 leave         to the hovered child, which is forgotten
//   16 17 25 26 28   to the hovered child, untranslated
//   18 layout        to every child
//   23 24 capture    record or clear the capturing child, tell the parent
// Mouse positions are translated into each child's coordinates on the way
// down and back afterwards.
#pragma once

#include <vector>

#include "ui/core/Component.h"

class Sizer;

class Container : public Component {
 public:
  explicit Container(std::string name);
  // Deletes the children in order, then the sizer.
  ~Container() override;

  bool HandleEvent(Event* event) override;
  // The visible children in order (a container that is a scroll pane's
  // content clips to itself and shifts by its scroll offsets).
  void Draw() override;
  // Takes the size, then lays out.
  void Resize(int width, int height) override;
  // Styles itself and its skinned children, lets the sizer place the
  // children and tells the subtree (kind 18).
  void Layout() override;
  void Restyle() override;
  // The sizer's minimum, unless the size is fixed or there is no sizer.
  void CalculateMinSize() override;
  // Forgets the child as captured, focused and hovered child.
  void ChildRemoved(Component* child) override;
  int32_t QueryCursor(CustomCursor*& picture) override;
  // The last visible child containing the point (edges inclusive) answers
  // for it; otherwise the container itself.
  Component* ComponentAt(float x, float y) override;
  Component* FocusedLeaf() override;
  // The sizer's drawing, or the outline, "Empty" and every child's.
  void DrawDebug() override;

  // Takes ownership of the sizer (a previous one is deleted) and becomes
  // its owner. Children are added through the sizer.
  void SetSizer(Sizer* sizer);
  Sizer* GetSizer() const { return m_sizer; }
  const std::vector<Component*>& GetChildren() const { return m_children; }
  // Appends the child and becomes its parent (what the sizers' adding does).
  void AppendChild(Component* child);
  // Adds the component to the container's row or column sizer at the
  // position of the current child count, in the ordering group, and marks
  // the container for redrawing. Without such a sizer it only becomes a
  // child.
  void AddChildAtEnd(Component* component, int32_t group = 0);
  // Adds a widget behind every item of group 0 (position: child count +
  // 100, group 1) and lets the sizer measure again.
  void AddWidgetAfterAll(Component* widget);
  bool HasChild(const Component* child) const;
  // Takes every occurrence out of the children and forgets it as captured,
  // hovered and focused child. Neither deleted nor unparented.
  void RemoveChild(Component* child);
  // Empties the children without deleting them.
  void ClearChildren() { m_children.clear(); }
  // Clears the captured, hovered and focused child where they are it.
  void ForgetChild(const Component* child);

  Component* GetHoveredChild() const { return m_hoveredChild; }
  Component* GetFocusedChild() const { return m_focusedChild; }
  Component* GetCapturedChild() const { return m_capturedChild; }

 protected:
  // Container routing of one event, without the handlers' pass: what a
  // subclass with its own handlers or routing falls back to.
  bool RouteEvent(Event* event);
  // Applies the style of this container and of its skinned children.
  void ApplyStyles();

  Sizer* m_sizer = nullptr;              // owned
  std::vector<Component*> m_children;    // owned; drawing order
  Component* m_hoveredChild = nullptr;   // not owned
  Component* m_focusedChild = nullptr;
  Component* m_capturedChild = nullptr;
};

// Puts an event's position back when the scope ends: the routing of one
// level moves it into a child's coordinates and back.
class TPositionRestore {
 public:
  explicit TPositionRestore(Event* event) : m_event(event), m_x(event->x), m_y(event->y) {}
  ~TPositionRestore() {
    m_event->x = m_x;
    m_event->y = m_y;
  }
  TPositionRestore(const TPositionRestore&) = delete;
  TPositionRestore& operator=(const TPositionRestore&) = delete;

 private:
  Event* m_event;
  int32_t m_x;
  int32_t m_y;
};

// Sends the event to the child with its position moved into the child's
// coordinates (int(x - child x), likewise y); the event's own position is
// put back afterwards.
bool SendTranslated(Component* child, Event* event);
