// The component's default operations: handler lists, focus and capture
// requests, geometry with the UI scale, paths, cursors and clipping.
#include "ui/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "ui/core/BaseContainer.h"
#include "ui/core/Container.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/Skin.h"

// Gives a widget its default behaviour as a tree node that relies on its parent link. Focus and
// capture requests travel up as events, while points and clip rectangles gain the component's
// position at each level. Whether it is focused, hovered or capturing is not stored here but read
// back from the parent. Events enter through DispatchEvent, which falls through to HandleEvent and
// the handler list unless a subclass overrides it.
TPointF g_drawOrigin;

Component::Component(std::string name) : m_name(std::move(name)) {}

// Derived destructors have already run here, so the parent may compare the pointer or use base
// members, but virtual calls on it reach only Component's versions.
Component::~Component() {
  if (m_parent != nullptr) m_parent->ChildRemoved(this);
}

// The list size is read again on each turn, so a matching handler added during the pass still runs
// for the same event. False also covers the case where no handler matched.
bool Component::RunHandlers(Event* event) {
  // By index, with the callable copied: a handler may add handlers.
  for (size_t i = 0; i < m_handlers.size(); ++i) {
    if (m_handlers[i].kind != event->kind && m_handlers[i].kind != kEveryEventKind) continue;
    const TEventCallback callback = m_handlers[i].callback;
    if (callback(event)) return true;
  }
  return false;
}

bool Component::HandleEvent(Event* event) { return RunHandlers(event); }

void Component::Draw() {}

void Component::Resize(int, int) {}

void Component::Layout() {
  if (CssSkinnedObject* skinned = SkinOf(this)) skinned->ApplyStyle();
}

void Component::Restyle() {
  if (CssSkinnedObject* skinned = SkinOf(this)) skinned->ReapplyStyle();
}

void Component::LocalToScreen(int& x, int& y) {
  x = int(float(x) + m_x);
  y = int(float(y) + m_y);
  if (m_parent != nullptr) m_parent->LocalToScreen(x, y);
}

// The parent is told first, and only if it doesn't already record this child. The component itself
// gets the event either way, and only that second result is returned.
bool Component::RequestFocus() {
  if (m_parent != nullptr && m_parent->GetFocusedChild() != this) {
    DispatchNewEvent(m_parent, kEventFocusGained, this);
  }
  return DispatchNewEvent(this, kEventFocusGained, this);
}

bool Component::DispatchEvent(Event* event) { return HandleEvent(event); }

void Component::CalculateMinSize() {}

void Component::ChildRemoved(Component*) {}

void Component::AppendPath(std::vector<std::string>& path) {
  if (m_parent != nullptr) m_parent->AppendPath(path);
  path.push_back(m_name);
}

int32_t Component::QueryCursor(CustomCursor*& picture) {
  picture = m_customCursor;
  return m_cursorKind;
}

void Component::PushClipRect(const TRectF& rect) {
  if (m_parent == nullptr) return;
  // Only the origin moves: (2, 3, 50, 20) in a component at (10, 40) goes up as (12, 43, 50, 20).
  m_parent->PushClipRect(TRectF(rect.x + m_x, rect.y + m_y, rect.width, rect.height));
}

void Component::SetEnabled(bool enabled) { m_enabled = enabled; }

Component* Component::ComponentAt(float, float) { return this; }

Component* Component::FocusedLeaf() { return this; }

BaseContainer* Component::GetRoot() {
  return m_parent != nullptr ? m_parent->GetRoot() : GetRootContainer();
}

void Component::Invalidate() {
  m_dirty = true;
  // The root can be null before it is made or after it is destroyed; then only the component's own
  // flag is set.
  if (BaseContainer* root = GetRoot()) root->Invalidate();
}

void Component::AddEventHandler(int32_t kind, TEventCallback callback) {
  m_handlers.push_back({kind, std::move(callback)});
}

void Component::SetBounds(const TRectF& bounds) {
  m_x = bounds.x;
  m_y = bounds.y;
  m_width = bounds.width;
  m_height = bounds.height;
}

void Component::SetPosition(int x, int y) {
  m_x = float(x);
  m_y = float(y);
}

void Component::SetSize(float width, float height) {
  m_width = width;
  m_height = height;
}

bool Component::Contains(float px, float py) const {
  // Neighbours share their common edge: with widths of 10 at x = 0 and x = 10, both contain px =
  // 10, so the caller's search order decides.
  return px >= m_x && px <= m_x + m_width && py >= m_y && py <= m_y + m_height;
}

namespace {

// The unset marker must pass through unscaled. At a scale of 1.5 it would become 15000, which
// IsSizeSet takes for a real size; a set 100 becomes 150.
float Scaled(float size) { return IsSizeSet(size) ? size * GetUiScale() : size; }

}  // namespace

// Pass unscaled sizes: a value read back from GetMinWidth would be scaled twice. The fixed flag is
// set even when both sizes are unset.
void Component::SetMinSize(float width, float height) {
  m_fixedSize = true;
  m_minWidth = Scaled(width);
  m_minHeight = Scaled(height);
}

void Component::SetBestSize(float width, float height) {
  m_bestWidth = Scaled(width);
  m_bestHeight = Scaled(height);
}

std::string Component::GetClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  // Falls back to the mangled name if demangling fails. The string copies the text before the
  // buffer, which the demangler allocated with malloc, is freed.
  std::string name = status == 0 && demangled != nullptr ? demangled : mangled;
  std::free(demangled);
  return name;
}

bool Component::IsEnabled() const { return m_enabled && (m_parent == nullptr || m_parent->IsEnabled()); }

bool Component::IsFocused() const { return m_parent != nullptr && m_parent->GetFocusedChild() == this; }

bool Component::IsHovered() const { return m_parent != nullptr && m_parent->GetHoveredChild() == this; }

bool Component::HasMouseCapture() const { return m_parent != nullptr && m_parent->GetCapturedChild() == this; }

void Component::CaptureMouse() {
  if (m_parent != nullptr) DispatchNewEvent(m_parent, kEventCapture, this);
}

void Component::ReleaseMouse() {
  if (m_parent != nullptr) DispatchNewEvent(m_parent, kEventRelease, this);
}

void Component::SetCustomCursor(CustomCursor* cursor) {
  m_customCursor = cursor;
  m_cursorKind = kCursorCustom;
}

void Component::ClipToSelf() {
  // The bounds are already in the parent's coordinates, so they go straight to the parent; this
  // component's own PushClipRect would add its position twice.
  if (m_parent != nullptr) m_parent->PushClipRect(GetBounds());
}

void Component::SetScrollOffsets(int32_t scrollX, int32_t scrollY) {
  m_scrollX = scrollX;
  m_scrollY = scrollY;
}

bool SendEvent(Component* target, int32_t kind, Component* subject) {
  // The event lives on the stack for this call only, so a handler must not keep the pointer.
  Event event(kind, subject);
  return target->HandleEvent(&event);
}

bool DispatchNewEvent(Component* target, int32_t kind, Component* subject) {
  Event event(kind, subject);
  return target->DispatchEvent(&event);
}
