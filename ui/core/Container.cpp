// The container: owned children drawn in order, the sizer's layout, and
// the routing of events to the focused, hovered or capturing child.
#include "ui/core/Container.h"

#include <algorithm>

#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/core/Sizer.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/widgets/SwitchableComponent.h"

namespace {

// Passes each event to the children, draws them and lets the sizer place them. Events run through
// the container's own handlers first, then go down by three remembered child pointers (focused,
// hovered, capturing), while focus and capture changes climb to the parent so that each level
// records the path. Handlers may remove children at nearly every step, so pointers are set before
// a child is told and compared again afterwards. Drawing shifts a global origin for each child and
// puts it back. Layout applies styles, then runs the sizer, then sends the layout event down.
bool IsButtonKind(int32_t kind) {
  return (kind >= kEventLeftDown && kind <= kEventRightUp) || kind == kEventDoubleClick;
}

// A left press gives the focus to the child under the mouse, unless the
// child stands for other components (a switchable, a container with
// children): the press goes on to the component that takes it.
bool TakesFocusOnPress(Component* child) {
  if (dynamic_cast<SwitchableComponent*>(child) != nullptr) return false;
  const Container* container = dynamic_cast<Container*>(child);
  return container == nullptr || container->GetChildren().empty();
}

}  // namespace

bool SendTranslated(Component* child, Event* event) {
  TPositionRestore restore(event);
  // The subtraction is done in float and the result cut toward zero: 10 over a child at 2.5 gives
  // 7. A capturing child can get negative positions.
  event->x = int(float(event->x) - child->GetX());
  event->y = int(float(event->y) - child->GetY());
  return child->HandleEvent(event);
}

Container::Container(std::string name) : Component(std::move(name)) {}

Container::~Container() {
  ForgetDeferredDeletionsOf(this);
  // Taken out first: a child's destructor may look at its parent's lists.
  std::vector<Component*> children;
  children.swap(m_children);
  // The list is already empty here, so a child's destructor that has itself removed from this
  // container does not disturb the loop.
  for (Component* child : children) delete child;
  delete m_sizer;
  m_sizer = nullptr;
}

bool Container::HandleEvent(Event* event) {
  TPositionRestore restore(event);
  if (m_scrollOwner != nullptr) {
    // The reverse of the shift in Draw: with a vertical offset of -40, a position of 10 in the
    // visible area becomes 50 in the content.
    event->x -= m_scrollX;
    event->y -= m_scrollY;
  }
  RunHandlers(event);  // a handler that takes the event does not stop the routing
  return RouteEvent(event);
}

bool Container::RouteEvent(Event* event) {
  const int32_t kind = event->kind;
  switch (kind) {
    case kEventFocusGained: {
      if (event->subject == this) return true;
      Component* previous = m_focusedChild;
      // Recorded before the old child is told, so its handlers already see the new focus.
      m_focusedChild = event->subject;
      if (previous != nullptr && previous != event->subject) DispatchNewEvent(previous, kEventFocusLost);
      // The climb stops at the first parent that already has this container as its focused child;
      // moving the focus between two siblings changes only this level.
      if (m_parent != nullptr && m_parent->GetFocusedChild() != this) {
        DispatchNewEvent(m_parent, kEventFocusGained, this);
      }
      return false;
    }
    case kEventFocusLost:
      // Sent down while the pointer still holds; each container below clears its own link in the
      // same way.
      if (m_focusedChild != nullptr) m_focusedChild->HandleEvent(event);
      m_focusedChild = nullptr;
      return false;
    case kEventKeyDown:
    case kEventKeyRouted:
    case kEventKeyUp:
    case kEventCharacter:
      if (m_focusedChild != nullptr) m_focusedChild->HandleEvent(event);
      return false;
    case kEventMouseMove: {
      // Under capture, hover is left as it was: no enter or leave is sent, and the child gets
      // moves outside its bounds too.
      if (m_capturedChild != nullptr) {
        SendTranslated(m_capturedChild, event);
        return true;
      }
      Component* hit = nullptr;
      // The first match in list order wins, so of two overlapping children the earlier one gets
      // the move.
      for (size_t i = 0; i < m_children.size(); ++i) {
        Component* child = m_children[i];
        if (child->IsVisible() && child->Contains(float(event->x), float(event->y))) {
          hit = child;
          break;
        }
      }
      bool result = false;
      if (hit != nullptr) {
        if (hit != m_hoveredChild) {
          if (m_hoveredChild != nullptr) SendEvent(m_hoveredChild, kEventMouseLeave);
          // Set before the enter event: if its handler removes the child, ForgetChild clears this
          // pointer, and the comparison below notices.
          m_hoveredChild = hit;
          SendEvent(hit, kEventMouseEnter);
        }
        // The enter handler may have taken the child away.
        if (m_hoveredChild == hit) result = SendTranslated(hit, event);
      }
      // Also reached when no child was hit. A hovered child that has since been hidden stays
      // hovered until the mouse is outside its bounds.
      if (m_hoveredChild != nullptr && !m_hoveredChild->Contains(float(event->x), float(event->y))) {
        SendEvent(m_hoveredChild, kEventMouseLeave);
        m_hoveredChild = nullptr;
      }
      return result;
    }
    case kEventMouseLeave:
      if (m_hoveredChild != nullptr) m_hoveredChild->HandleEvent(event);
      m_hoveredChild = nullptr;
      return false;
    case kEventWheelAway:
    case kEventWheelToward:
    case kEventRoutedLikeWheel25:
    case kEventRoutedLikeWheel26:
    case kEventFileDrop:
      // The hovered child's answer goes up: a scroll pane does not scroll
      // when something inside it took the wheel.
      return m_hoveredChild != nullptr && m_hoveredChild->HandleEvent(event);
    case kEventLayout:
      for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->HandleEvent(event);
      return false;
    case kEventCapture:
      // Each level names itself to its parent as the capturing child, so later mouse events follow
      // the chain from the root down to the component.
      m_capturedChild = event->subject;
      if (m_parent != nullptr) DispatchNewEvent(m_parent, kEventCapture, this);
      return false;
    case kEventRelease:
      m_capturedChild = nullptr;
      if (m_parent != nullptr) DispatchNewEvent(m_parent, kEventRelease, this);
      return false;
    default:
      break;
  }
  if (!IsButtonKind(kind)) return false;
  if (m_capturedChild != nullptr) {
    SendTranslated(m_capturedChild, event);
    return true;
  }
  if (m_hoveredChild == nullptr) {
    // A press on none of the children gives the focus to the container itself.
    if (kind == kEventLeftDown) RequestFocus();
    return false;
  }
  Component* hovered = m_hoveredChild;
  if (kind == kEventLeftDown && TakesFocusOnPress(hovered)) hovered->RequestFocus();
  // Only the pointers are compared, since the child may no longer exist after the focus handlers
  // ran.
  if (m_hoveredChild != hovered) return true;  // the focus change took it away
  const bool result = SendTranslated(hovered, event);
  // If the child was dropped while it handled the button, the event counts as taken, whatever it
  // answered.
  return m_hoveredChild == nullptr ? true : result;
}

void Container::Draw() {
  const TPointF origin = g_drawOrigin;
  if (m_scrollOwner != nullptr) {
    if (m_parent != nullptr) m_parent->PushClipRect(GetBounds());
    g_drawOrigin.x += float(m_scrollX);
    g_drawOrigin.y += float(m_scrollY);
  }
  // Taken after the scroll shift, so that each child's position is added to the same base: with
  // the base at (100, 50), a child at (10, 5) draws from (110, 55).
  const TPointF content = g_drawOrigin;
  // The count is read again after every child: a child may remove siblings.
  for (size_t i = 0; i < m_children.size(); ++i) {
    Component* child = m_children[i];
    if (!child->IsVisible()) continue;
    g_drawOrigin.x = content.x + child->GetX();
    g_drawOrigin.y = content.y + child->GetY();
    child->Draw();
    g_drawOrigin = content;
  }
  if (m_scrollOwner != nullptr) {
    if (BaseContainer* root = GetRoot()) root->PopClipRect();
  }
  g_drawOrigin = origin;
}

void Container::Resize(int width, int height) {
  m_width = float(width);
  m_height = float(height);
  Layout();
}

void Container::ApplyStyles() {
  if (CssSkinnedObject* skinned = SkinOf(this)) skinned->ApplyStyle();
  // Only direct children are styled here; a child container styles its own children when it is
  // laid out or measured.
  for (Component* child : m_children) {
    if (CssSkinnedObject* skinned = SkinOf(child)) skinned->ApplyStyle();
  }
}

void Container::Layout() {
  ApplyStyles();
  if (m_sizer != nullptr) {
    if (m_scrollOwner != nullptr) {
      // Scrolled content is at least as large as its minimum.
      CalculateMinSize();
      // The size only grows: a width of 200 with a minimum of 320 becomes 320, while 400 stays.
      // This must come before the sizer runs, which works from the owner's size.
      if (IsSizeSet(m_minWidth) && m_minWidth > m_width) m_width = m_minWidth;
      if (IsSizeSet(m_minHeight) && m_minHeight > m_height) m_height = m_minHeight;
    }
    m_sizer->Layout();
  }
  // Sent even without a sizer, and after the placing, so that handlers find the new bounds.
  DispatchNewEvent(this, kEventLayout);
}

void Container::Restyle() {
  Component::Restyle();
  for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Restyle();
}

void Container::CalculateMinSize() {
  // In both cases the minimum set earlier stays as it is.
  if (m_sizer == nullptr || m_fixedSize) return;
  ApplyStyles();
  m_sizer->CalcMin();
  m_minWidth = m_sizer->GetMinWidth();
  m_minHeight = m_sizer->GetMinHeight();
}

void Container::ChildRemoved(Component* child) { ForgetChild(child); }

int32_t Container::QueryCursor(CustomCursor*& picture) {
  if (m_hoveredChild != nullptr) {
    // A separate variable, so that a child answering with the default cursor leaves the caller's
    // picture untouched.
    CustomCursor* childPicture = nullptr;
    const int32_t kind = m_hoveredChild->QueryCursor(childPicture);
    if (kind != kCursorDefault) {
      picture = childPicture;
      return kind;
    }
  }
  return Component::QueryCursor(picture);
}

Component* Container::ComponentAt(float x, float y) {
  // Scrolled content answers in its own coordinates, as its events do.
  if (m_scrollOwner != nullptr) {
    x -= float(m_scrollX);
    y -= float(m_scrollY);
  }
  // Goes from last to first, because later children are drawn over earlier ones. The test comes
  // before the decrement, so three children give 2, 1, 0 and an empty list gives no pass.
  for (size_t i = m_children.size(); i-- > 0;) {
    Component* child = m_children[i];
    if (child->IsVisible() && child->Contains(x, y)) return child->ComponentAt(x - child->GetX(), y - child->GetY());
  }
  return this;
}

// Follows the focused children down; a container without one is the end of the chain.
Component* Container::FocusedLeaf() { return m_focusedChild != nullptr ? m_focusedChild->FocusedLeaf() : this; }

void Container::SetSizer(Sizer* sizer) {
  // Setting the same sizer again must not delete it. Null is allowed and leaves the container
  // without a sizer.
  if (sizer == m_sizer) return;
  delete m_sizer;
  m_sizer = sizer;
  if (sizer != nullptr) sizer->SetOwner(this);
}

void Container::AppendChild(Component* child) {
  // Duplicates are not checked: a component must be appended once only, since the destructor
  // deletes every entry.
  m_children.push_back(child);
  child->SetParent(this);
}

void Container::AddChildAtEnd(Component* component, int32_t group) {
  // The cast also gives null for a grid or form sizer; the component then becomes a child without
  // being an item of that sizer.
  if (auto* sizer = dynamic_cast<AlignSizer*>(m_sizer)) {
    sizer->AddComponent(component, int32_t(m_children.size()), group);
  } else {
    AppendChild(component);
  }
  Invalidate();
}

void Container::AddWidgetAfterAll(Component* widget) {
  constexpr int32_t kBehindGroup = 1;
  constexpr int32_t kBehindOffset = 100;
  if (auto* sizer = dynamic_cast<AlignSizer*>(m_sizer)) {
    sizer->AddComponent(widget, int32_t(m_children.size()) + kBehindOffset, kBehindGroup);
    // Renews the sizer's minimum only; this method does not start a layout.
    sizer->CalcMin();
  } else {
    AppendChild(widget);
  }
}

bool Container::HasChild(const Component* child) const {
  return std::find(m_children.begin(), m_children.end(), child) != m_children.end();
}

void Container::RemoveChild(Component* child) {
  // The sizer is not touched, so an item there may still name the child.
  std::erase(m_children, child);
  ForgetChild(child);
}

void Container::ForgetChild(const Component* child) {
  // The child is compared, never dereferenced, so this also works for one that is being destroyed.
  if (m_capturedChild == child) m_capturedChild = nullptr;
  if (m_focusedChild == child) m_focusedChild = nullptr;
  if (m_hoveredChild == child) m_hoveredChild = nullptr;
}
