// The root container: window routing with hover, capture and modality,
// deferred deletion, the clip stack and scissor, drawing of the overlay and
// the mouse cursor.
//
// [SECTION] Cursors
// [SECTION] Construction and deferred deletion
// [SECTION] Routing
// [SECTION] Windows and pop-ups
// [SECTION] Drawing
// [SECTION] Clipping
#include "ui/core/BaseContainer.h"

#include <SDL.h>

#include <algorithm>

#include "graphicslib/GraphicsSubSystem.h"
#include "media/fonts/TFreetypeFont.h"
#include "media/pictures/TPictureIO.h"
#include "render/TRenderer.h"
#include "ui/core/EventKinds.h"
#include "ui/skin/SkinDefaultFont.h"

// ---------------------------------------------------------------------------
// [SECTION] Cursors
// ---------------------------------------------------------------------------

namespace {

// Each SDL cursor is created the first time its kind is asked for and then kept, so switching back
// to a kind costs only an SDL_SetCursor call.
class TSdlCursorDevice : public TCursorDevice {
 public:
  void SetSystemCursor(int sdlCursor) override {
    // An index outside SDL's range, such as the -1 from SystemCursorOf, picks no new cursor:
    // SDL_SetCursor(nullptr) only redraws the current one.
    if (sdlCursor < 0 || sdlCursor >= SDL_NUM_SYSTEM_CURSORS) {
      SDL_SetCursor(nullptr);
      return;
    }
    // Made once per kind; SDL makes none under the offscreen driver.
    if (!m_made[sdlCursor]) {
      // Marked before the creation and whatever its result, so a kind for which SDL returned null
      // is not tried again at every change.
      m_made[sdlCursor] = true;
      m_cursors[sdlCursor] = SDL_CreateSystemCursor(SDL_SystemCursor(sdlCursor));
    }
    if (m_cursors[sdlCursor] != nullptr) SDL_SetCursor(m_cursors[sdlCursor]);
  }
  void ShowSystemCursor(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

 private:
  SDL_Cursor* m_cursors[SDL_NUM_SYSTEM_CURSORS] = {};
  bool m_made[SDL_NUM_SYSTEM_CURSORS] = {};
};

TSdlCursorDevice& SdlCursors() {
  // Kept for the whole process: SDL's cursors outlive every root.
  static TSdlCursorDevice* const device = new TSdlCursorDevice();
  return *device;
}

TCursorDevice* g_cursorDevice = nullptr;

}  // namespace

// Kinds lie one above SDL's numbers: kCursorHand is 12 and gives 11, SDL_SYSTEM_CURSOR_HAND. The
// default kind shares the arrow. Any other kind, kCursorCustom included if it lies outside this
// range, gives -1.
int SystemCursorOf(int32_t kind) {
  if (kind == kCursorDefault || kind == kCursorArrow) return SDL_SYSTEM_CURSOR_ARROW;
  if (kind > kCursorArrow && kind <= kCursorHand) return kind - 1;
  return -1;
}

// The device is only pointed to, not owned, so it must stay alive while it is set. Null goes back
// to the SDL device.
void SetCursorDevice(TCursorDevice* device) { g_cursorDevice = device; }

TCursorDevice& GetCursorDevice() { return g_cursorDevice != nullptr ? *g_cursorDevice : SdlCursors(); }

void SetSystemCursor(int32_t kind) { GetCursorDevice().SetSystemCursor(SystemCursorOf(kind)); }

static_assert(SDL_SYSTEM_CURSOR_HAND == kCursorHand - 1, "cursor kinds follow SDL's system cursors");

// ---------------------------------------------------------------------------
// [SECTION] Construction and deferred deletion
// ---------------------------------------------------------------------------

namespace {

// The root constructed last. Its destructor clears this only if it still points to that root, so
// destroying an older root leaves a newer one in place.
BaseContainer* g_root = nullptr;
// Components of other containers waiting for the root's next routed event.
std::vector<Component*> g_deferredDeletions;
// Set while (and after) the root is destroyed: windows taking themselves
// out from their destructors then change nothing.
bool g_rootDestroyed = false;

bool Holds(const std::vector<Component*>& list, const Component* component) {
  return std::find(list.begin(), list.end(), component) != list.end();
}

// Moves a list out and deletes what it held, until deleting adds nothing.
template <class Forget>
void DeleteAll(std::vector<Component*>& list, Forget forget) {
  // A destructor may queue further components in this same list. Swapping it into a batch keeps
  // the loop's iterators valid, and the outer loop picks up the additions.
  while (!list.empty()) {
    std::vector<Component*> batch;
    batch.swap(list);
    for (Component* component : batch) {
      forget(component);
      delete component;
    }
  }
}

}  // namespace

BaseContainer* GetRootContainer() { return g_root; }

// A component already waiting is not queued again, since DeleteAll would delete it twice.
void DeleteComponentLater(Component* component) {
  if (component == nullptr || Holds(g_deferredDeletions, component)) return;
  g_deferredDeletions.push_back(component);
}

// Takes the components of a dying parent out of the queue where the parent will delete them
// itself. One that is no longer among its children stays queued, but loses its pointer to the
// parent.
void ForgetDeferredDeletionsOf(const Container* parent) {
  std::erase_if(g_deferredDeletions, [parent](Component* component) {
    if (component->GetParent() != parent) return false;
    // Still a child: the parent deletes it itself. Otherwise it outlives
    // its parent, unparented.
    if (parent->HasChild(component)) return true;
    // Without this, the later deletion would call ForgetChild on a parent that no longer exists.
    component->SetParent(nullptr);
    return false;
  });
}

BaseContainer::BaseContainer() : Container("basecontainer") {
  m_dirty = true;
  g_root = this;
  // An earlier root may have left this set, and RemoveComponent would then do nothing for the new
  // root.
  g_rootDestroyed = false;
}

// The order matters: components of other containers go first, while their parents still exist,
// then the windows, then the root's own queues. Pop-ups still shown are only detached.
BaseContainer::~BaseContainer() {
  g_rootDestroyed = true;
  DeleteAll(g_deferredDeletions, [this](Component* component) {
    if (Container* parent = component->GetParent()) parent->ForgetChild(component);
    ForgetChild(component);
  });
  while (!m_windows.empty()) {
    Component* window = m_windows.front();
    // Both lists lose the window before it is deleted, so code run by its destructor no longer
    // finds it listed.
    m_windows.erase(m_windows.begin());
    m_modal.erase(m_modal.begin());
    ForgetChild(window);
    if (Holds(m_pendingDeletions, window)) continue;  // deleted with them below
    if (window->IsOwnedByRoot()) {
      delete window;
    } else {
      // The owner may delete the window long after the root is gone, so it must not keep pointing
      // here.
      window->SetParent(nullptr);  // its owner deletes it
    }
  }
  DeleteAll(m_pendingDeletions, [](Component*) {});
  DeleteAll(m_popupDeletions, [](Component*) {});
  for (Component* popup : m_popups) popup->SetParent(nullptr);  // shown pop-ups are their owners'
  m_popups.clear();
  if (g_root == this) g_root = nullptr;
}

// Called from HandleEvent for the outermost event only. Each component is forgotten by the root
// before it is deleted, and those from the shared queue by their parent as well.
void BaseContainer::RunDeferredDeletions() {
  DeleteAll(g_deferredDeletions, [this](Component* component) {
    if (Container* parent = component->GetParent()) parent->ForgetChild(component);
    ForgetChild(component);
  });
  DeleteAll(m_pendingDeletions, [this](Component* component) { ForgetChild(component); });
  DeleteAll(m_popupDeletions, [this](Component* component) { ForgetChild(component); });
}

void BaseContainer::DeleteLater(Component* component) {
  // Both queues are searched, because a component waiting in each of them would be deleted twice.
  if (component == nullptr || Holds(m_pendingDeletions, component) || Holds(g_deferredDeletions, component)) return;
  m_pendingDeletions.push_back(component);
}

// ---------------------------------------------------------------------------
// [SECTION] Routing
// ---------------------------------------------------------------------------

namespace {

bool IsKeyboardKind(int32_t kind) {
  return kind == kEventKeyDown || kind == kEventKeyRouted || kind == kEventKeyUp || kind == kEventCharacter;
}

bool IsPointerKind(int32_t kind) {
  // The range test relies on the button kinds being numbered without a gap from kEventLeftDown to
  // kEventRightUp.
  return (kind >= kEventLeftDown && kind <= kEventRightUp) || kind == kEventDoubleClick || kind == kEventMouseMove;
}

}  // namespace

bool BaseContainer::DispatchEvent(Event* event) { return HandleEvent(event); }

bool BaseContainer::HandleEvent(Event* event) {
  // Focus and layout events concern the root as a container. They skip the windows, and they
  // neither run deletions nor count as routing.
  if (event->kind == kEventFocusGained || event->kind == kEventFocusLost || event->kind == kEventLayout) {
    return Container::HandleEvent(event);
  }
  // Deletion waits for an event from outside the tree: a capture, release
  // or other event that a handler sends to the root while the handler (and
  // maybe a closing window's code) still runs deletes nothing.
  ++m_routingDepth;
  if (m_routingDepth == 1) RunDeferredDeletions();
  // The flag must tell RouteAmongWindows only of changes made during this routing, so the outer
  // value is set aside. If a handler closes a window and then sends a capture event, the nested
  // call clears the flag, and the merge below restores it for the outer loop.
  const bool outerChanged = m_windowsChanged;
  m_windowsChanged = false;
  // Stored before routing, so a handler that opens a pop-up or window during this event already
  // works with the new position.
  if (event->kind == kEventMouseMove) {
    m_mouseX = float(event->x);
    m_mouseY = float(event->y);
  }
  const bool result = RouteAmongWindows(event);
  // A nested routing must not hide a window change from the routing around it.
  if (m_routingDepth > 1) m_windowsChanged = m_windowsChanged || outerChanged;
  --m_routingDepth;
  return result;
}

// Walks from the last window to the first, the reverse of the drawing order, so the window drawn
// on top is asked first. The root's own children get the event only when no window ends the
// routing.
bool BaseContainer::RouteAmongWindows(Event* event) {
  for (size_t i = m_windows.size(); i-- > 0;) {
    if (i >= m_windows.size()) continue;
    Component* window = m_windows[i];
    // Read before the event is delivered, since a handler may change the lists and leave the index
    // pointing at another window.
    const bool modal = m_modal[i];
    if (!window->IsVisible()) continue;
    bool result = false;
    if (OfferToWindow(window, modal, event, result)) return result;
    // After a window was added or removed, the index no longer fits the list. The walk stops and
    // the root's own children get the event.
    if (m_windowsChanged) return Container::HandleEvent(event);
    if (modal) return true;  // windows below a modal one get nothing
  }
  return Container::HandleEvent(event);
}

// Returning true ends the walk with the value in result; false lets RouteAmongWindows go on to the
// next window, unless this one is modal or the list changed.
bool BaseContainer::OfferToWindow(Component* window, bool modal, Event* event, bool& result) {
  const int32_t kind = event->kind;
  result = true;
  if (IsKeyboardKind(kind)) {
    // Keys go to the focused child, whichever window is being asked, and end the routing even if
    // that child ignores them.
    if (m_focusedChild == nullptr) return false;
    m_focusedChild->HandleEvent(event);
    return true;
  }
  if (IsPointerKind(kind)) {
    if (window->IsMouseTransparent()) return false;
    // A captured child gets pointer events wherever the mouse is, so a drag goes on outside its
    // bounds. The hover state does not change meanwhile.
    if (m_capturedChild != nullptr) {
      SendTranslated(m_capturedChild, event);
      return true;
    }
    if (window->Contains(float(event->x), float(event->y))) {
      if (window != m_hoveredChild) {
        if (m_hoveredChild != nullptr) SendEvent(m_hoveredChild, kEventMouseLeave);
        m_hoveredChild = window;
        SendEvent(window, kEventMouseEnter);
      }
      const bool taken = SendTranslated(window, event);
      // While the window is still the hovered one, the event stops here even if it was not taken,
      // so nothing beneath is clicked through it. Only if handling moved the hover away does an
      // untaken event travel on.
      return m_hoveredChild == window || taken;
    }
    // The mouse is outside a modal window and nothing below may take over the hover, so it is
    // ended here. Other windows keep it in this method until another window takes it.
    if (modal && m_hoveredChild == window) {
      SendEvent(window, kEventMouseLeave);
      m_hoveredChild = nullptr;
    }
    return false;
  }
  if (kind == kEventCapture) {
    // Only recorded, not consumed: returning false lets the walk continue. The release event below
    // works the same way.
    m_capturedChild = event->subject;
    return false;
  }
  if (kind == kEventRelease) {
    m_capturedChild = nullptr;
    return false;
  }
  return window->HandleEvent(event);
}

// ---------------------------------------------------------------------------
// [SECTION] Windows and pop-ups
// ---------------------------------------------------------------------------

bool BaseContainer::HasWindow(const Component* component) const { return Holds(m_windows, component); }

bool BaseContainer::HasVisibleModalWindow() const {
  for (size_t i = 0; i < m_windows.size(); ++i) {
    // m_modal runs parallel to m_windows: entry i of both belongs to the same window, so each
    // insertion or removal must touch both lists.
    if (m_modal[i] && m_windows[i]->IsVisible()) return true;
  }
  return false;
}

void BaseContainer::ListWindow(Component* window, bool modal) {
  m_windows.push_back(window);
  m_modal.push_back(modal);
  window->SetParent(this);
}

// Lets a window that opens under a resting mouse react at once, without waiting for a real move.
// With the mouse at (130, 80) and the window at (100, 50), the window is sent a move at (30, 30).
void BaseContainer::HoverUnderMouse(Component* window) {
  if (window->IsMouseTransparent() || !window->Contains(m_mouseX, m_mouseY)) return;
  if (m_hoveredChild != nullptr && m_hoveredChild != window) SendEvent(m_hoveredChild, kEventMouseLeave);
  m_hoveredChild = window;
  Event move(kEventMouseMove);
  move.x = int(m_mouseX - window->GetX());
  move.y = int(m_mouseY - window->GetY());
  window->DispatchEvent(&move);
}

void BaseContainer::AddComponent(Component* window) {
  if (window == nullptr || HasWindow(window)) return;
  TRectF bounds = window->GetBounds();
  // Pulls the window back from the right and bottom edges only. In a root 800 wide, a window 200
  // wide at x 700 moves to 600; one 1000 wide ends at -200, its left part outside.
  if (bounds.x + bounds.width > m_width) bounds.x = m_width - bounds.width;
  if (bounds.y + bounds.height > m_height) bounds.y = m_height - bounds.height;
  window->SetBounds(bounds);
  ListWindow(window, false);
  m_windowsChanged = true;
  window->Layout();
  HoverUnderMouse(window);
}

// Unlike AddComponent, this keeps the window's bounds as they are, even beyond the root's edges,
// and asks for the focus.
void BaseContainer::AddModalComponent(Component* window) {
  // A window listed twice would be deleted twice by the destructor.
  if (window == nullptr || HasWindow(window)) return;
  ListWindow(window, true);
  window->RequestFocus();
  window->Layout();
  HoverUnderMouse(window);
}

// A window is only taken out and left to its owner, while a pop-up is also queued for deletion.
// Nothing is deleted here, since the caller may be running inside the component.
void BaseContainer::RemoveComponent(Component* component) {
  if (g_rootDestroyed) return;
  ForgetChild(component);
  const auto at = std::find(m_windows.begin(), m_windows.end(), component);
  if (at != m_windows.end()) {
    // The position is worked out before m_windows.erase, which invalidates the iterator.
    m_modal.erase(m_modal.begin() + (at - m_windows.begin()));
    m_windows.erase(at);
    m_windowsChanged = true;
    component->SetParent(nullptr);
  }
  if (Holds(m_popups, component)) {
    std::erase(m_popups, component);
    m_popupDeletions.push_back(component);
  }
}

void BaseContainer::ChildRemoved(Component* child) {
  // Walking backwards keeps the indexes still to be visited valid after an erase.
  for (size_t i = m_windows.size(); i-- > 0;) {
    if (m_windows[i] != child) continue;
    m_windows.erase(m_windows.begin() + std::ptrdiff_t(i));
    m_modal.erase(m_modal.begin() + std::ptrdiff_t(i));
    m_windowsChanged = true;
  }
  std::erase(m_popups, child);
  ForgetChild(child);
}

void BaseContainer::ShowPopup(Component* popup) {
  // The position is that of the last mouse move routed through the root, not one asked from the
  // system.
  popup->SetPosition(int(m_mouseX), int(m_mouseY));
  popup->SetParent(this);
  popup->CalculateMinSize();
  SendEvent(popup, kEventLeftDown);
  m_popups.push_back(popup);
}

Component* BaseContainer::ComponentAt(float x, float y) {
  for (size_t i = m_windows.size(); i-- > 0;) {
    Component* window = m_windows[i];
    // Hidden and mouse-transparent windows are passed over, as for pointer events. The first
    // window that matches gives the answer, in its own coordinates, and those below are not
    // searched.
    if (window->IsVisible() && !window->IsMouseTransparent() && window->Contains(x, y)) {
      return window->ComponentAt(x - window->GetX(), y - window->GetY());
    }
  }
  return Container::ComponentAt(x, y);
}

void BaseContainer::Resize(int width, int height) {
  m_dirty = true;
  m_width = float(width);
  m_height = float(height);
  // Last, so that the layout sees the new size.
  Layout();
}

void BaseContainer::Layout() {
  m_dirty = true;
  Container::Layout();
}

void BaseContainer::Restyle() { Container::Restyle(); }

void BaseContainer::LocalToScreen(int&, int&) {}

// ---------------------------------------------------------------------------
// [SECTION] Drawing
// ---------------------------------------------------------------------------

void BaseContainer::AddOverlayDrawer(const void* key, std::function<void()> drawer) {
  // One key holds one drawer at most. Adding under a known key replaces the old drawer and moves
  // it to the end, so it is drawn above the others.
  RemoveOverlayDrawers(key);
  m_overlayDrawers.push_back({key, std::move(drawer)});
}

void BaseContainer::RemoveOverlayDrawers(const void* key) {
  std::erase_if(m_overlayDrawers, [key](const TOverlayDrawer& entry) { return entry.key == key; });
}

void BaseContainer::PostTask(std::function<void()> task) { m_postDrawTasks.push_back(std::move(task)); }

void BaseContainer::Draw() {
  g_drawOrigin = TPointF{0, 0};
  // Cleared before drawing, so that a Layout or Resize called while drawing marks the root dirty
  // again and is not lost.
  m_dirty = false;
  Container::Draw();
  // The list is read again after every window: drawing may close one.
  for (size_t i = 0; i < m_windows.size(); ++i) {
    Component* window = m_windows[i];
    if (!window->IsVisible()) continue;
    // Each window draws relative to its own corner. The origin returns to zero afterwards, since
    // the overlay drawers and the cursor use root coordinates.
    g_drawOrigin = TPointF{window->GetX(), window->GetY()};
    window->Draw();
    g_drawOrigin = TPointF{0, 0};
  }
  const std::vector<TOverlayDrawer> drawers = m_overlayDrawers;  // a drawer may remove itself
  for (const TOverlayDrawer& entry : drawers) entry.drawer();
  // The latest first; tasks posted meanwhile run in this pass too.
  while (!m_postDrawTasks.empty()) {
    // Moved out and popped before it runs: the task may post another, which could reallocate the
    // list and would otherwise be the one popped.
    std::function<void()> task = std::move(m_postDrawTasks.back());
    m_postDrawTasks.pop_back();
    task();
  }
  UpdateCursor();
  // The picture is drawn last, above windows and overlays, with its hot spot on the mouse. For a
  // mouse at (100, 60) and a hot spot of (4, 2), its corner lies at (96, 58).
  if (m_shownCursor != nullptr && m_shownCursorKind == kCursorCustom && m_shownCursor->picture != nullptr) {
    TPictureIO* picture = m_shownCursor->picture;
    picture->EnsureTexture(TPictureLoadMode::kCachedTexture);
    picture->DrawStretched(TRect(int(m_mouseX - float(m_shownCursor->hot_x)), int(m_mouseY - float(m_shownCursor->hot_y)),
                                 picture->GetWidth(), picture->GetHeight()),
                           1.0f);
  }
}

void BaseContainer::UpdateCursor() {
  CustomCursor* picture = nullptr;
  const int32_t kind = QueryCursor(picture);
  // Called for every frame, so the device is touched only when something changed. Going from one
  // custom picture to another swaps the pointer alone, as the system cursor is already hidden.
  if (kind == m_shownCursorKind && picture == m_shownCursor) return;
  if (kind == kCursorCustom) {
    if (m_shownCursorKind != kCursorCustom) GetCursorDevice().ShowSystemCursor(false);
  } else if (m_shownCursorKind == kCursorCustom) {
    GetCursorDevice().ShowSystemCursor(true);
  }
  m_shownCursorKind = kind;
  m_shownCursor = picture;
  if (kind != kCursorCustom) SetSystemCursor(kind);
}

void BaseContainer::DrawDebug() {
  TFreetypeFont& font = SkinDefaultFont();
  // The font is shared with the rest of the interface, so its text colour is put back at the end.
  const int previousColour = font.GetTextColour();
  font.SetTextColour(0xFFFFFF);
  font.SetSubpixelBackground(0);
  Container::DrawDebug();
  for (size_t i = 0; i < m_windows.size(); ++i) {
    Component* window = m_windows[i];
    if (!window->IsVisible()) continue;
    g_drawOrigin = TPointF{window->GetX(), window->GetY()};
    if (g_renderer != nullptr) {
      // A black ground hides the debug output of the root and of lower windows behind this one.
      g_renderer->FillRect(TRect(int(g_drawOrigin.x), int(g_drawOrigin.y), int(window->GetWidth()),
                                 int(window->GetHeight())),
                           0x000000, 1.0f);
    }
    window->DrawDebug();
    g_drawOrigin = TPointF{0, 0};
  }
  font.SetTextColour(previousColour);
}

// ---------------------------------------------------------------------------
// [SECTION] Clipping
// ---------------------------------------------------------------------------

void BaseContainer::SetScissorTo(const TRectF& rect) {
  // Without a graphics subsystem the clip stack still works and only the device call is left out.
  // In a root 600 high, a rectangle at y 100 with height 50 starts at row 450 from the bottom.
  if (gGraphicsSubSystem == nullptr) return;
  // The device counts rows from the bottom.
  gGraphicsSubSystem->EnableScissor(int(rect.x), int(m_height - rect.height - rect.y), int(rect.width),
                                    int(rect.height));
}

void BaseContainer::PushClipRect(const TRectF& rect) {
  TRectF clip;
  if (m_clipStack.empty()) {
    // The outermost clip gets a margin of one unit on the left, top and bottom, while its right
    // edge stays: (10, 10, 100, 50) becomes (9, 9, 101, 52).
    clip = TRectF(rect.x - 1, rect.y - 1, rect.width + 1, rect.height + 2);
  } else {
    // A nested clip can only shrink. Inside (9, 9, 101, 52), a request for (50, 40, 100, 100)
    // leaves (50, 40, 60, 21).
    const TRectF& top = m_clipStack.back();
    const float left = std::max(rect.x, top.x);
    const float upper = std::max(rect.y, top.y);
    const float right = std::min(rect.x + rect.width, top.x + top.width);
    const float lower = std::min(rect.y + rect.height, top.y + top.height);
    clip = TRectF(left, upper, right - left, lower - upper);
    // Rectangles that do not overlap give a negative size, which must not reach the scissor. Clips
    // pushed inside an empty one come out empty too.
    if (clip.width <= 0 || clip.height <= 0) clip.width = clip.height = 0;
  }
  SetScissorTo(clip);
  // Pushed even when empty, so that each PushClipRect is matched by one PopClipRect.
  m_clipStack.push_back(clip);
}

void BaseContainer::PopClipRect() {
  if (!m_clipStack.empty()) m_clipStack.pop_back();
  // The enclosing clip was stored already intersected, so it can be set again as it stands. With
  // none left, drawing is no longer limited.
  if (!m_clipStack.empty()) {
    SetScissorTo(m_clipStack.back());
  } else if (gGraphicsSubSystem != nullptr) {
    gGraphicsSubSystem->DisableScissor();
  }
}

void BaseContainer::ReapplyClip() {
  if (!m_clipStack.empty()) SetScissorTo(m_clipStack.back());
}

TRect BaseContainer::GetClipRect() const {
  if (m_clipStack.empty()) return TRect(0, 0, int(m_width), int(m_height));
  const TRectF& top = m_clipStack.back();
  // Rows are counted from the bottom, as in SetScissorTo, so the result is not in the coordinates
  // PushClipRect takes.
  return TRect(int(top.x), int(m_height - top.height - top.y), int(top.width), int(top.height));
}
