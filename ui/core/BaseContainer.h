// BaseContainer: the root of the widget tree, one object known to every
// component through GetRoot. Besides its own children (laid out over the
// whole screen by its sizer) it holds the top-level windows in z-order, the
// last on top, and decides which window gets each event; it owns the clip
// stack that becomes the device scissor, deletes closed components at a
// safe moment, sets the mouse cursor and draws the overlay.
//
// The host (the developer window) creates the root, builds the tree,
// resizes and draws it every frame and feeds it toolkit events made from
// SDL input through DispatchEvent. Routing of one event:
//   1. kinds 0, 1, 18: as any container (focus among windows, layout of the
//      root's children); nothing below
//   2. deferred deletions (only when the event comes from outside the tree,
//      not from a handler that is still running)
//   3. a move stores the mouse position
//   4. the windows from the top: keys to the focused window, mouse events
//      to the capturing window or the one under the mouse (hover tracked),
//      other kinds offered to each window until one takes them
//   5. after each window: a window added or removed meanwhile sends the
//      event to the root's children; a modal window stops it
//   6. otherwise the root's children, as any container routes
// Main thread only.
//
// [SECTION] Cursors
// [SECTION] BaseContainer
// [SECTION] Deferred deletion
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "ui/core/Container.h"

// ---------------------------------------------------------------------------
// [SECTION] Cursors
// ---------------------------------------------------------------------------

// Cursor kinds (Component::SetCursorKind). Kinds 0 to 12 are SDL's system
// cursors, kind n > 1 being SDL cursor n - 1; kind 13 draws the component's
// CustomCursor picture in place of the system cursor.
inline constexpr int32_t kCursorDefault = 0;
inline constexpr int32_t kCursorArrow = 1;
inline constexpr int32_t kCursorText = 2;
inline constexpr int32_t kCursorWait = 3;
inline constexpr int32_t kCursorCrosshair = 4;
inline constexpr int32_t kCursorWaitArrow = 5;
inline constexpr int32_t kCursorSizeNwse = 6;
inline constexpr int32_t kCursorSizeNesw = 7;
inline constexpr int32_t kCursorSizeWe = 8;
inline constexpr int32_t kCursorSizeNs = 9;
inline constexpr int32_t kCursorSizeAll = 10;
inline constexpr int32_t kCursorNo = 11;
inline constexpr int32_t kCursorHand = 12;
inline constexpr int32_t kCursorCustom = 13;

// The SDL_SystemCursor of a kind 0 to 12; -1 for any other kind.
int SystemCursorOf(int32_t kind);

// Where the root's cursor changes go: SDL's mouse by default.
class TCursorDevice {
 public:
  virtual ~TCursorDevice() = default;
  // An SDL_SystemCursor value, or -1 for none.
  virtual void SetSystemCursor(int sdlCursor) = 0;
  virtual void ShowSystemCursor(bool shown) = 0;
};

// Installs a device (not owned); null goes back to SDL's.
void SetCursorDevice(TCursorDevice* device);
TCursorDevice& GetCursorDevice();

// Sets the system cursor of a kind 0 to 12; any other kind sets none. SDL's
// cursors are made once per kind; one SDL cannot make (the offscreen video
// driver makes none) is skipped.
void SetSystemCursor(int32_t kind);

// ---------------------------------------------------------------------------
// [SECTION] BaseContainer
// ---------------------------------------------------------------------------

class BaseContainer : public Container {
 public:
  // Named "basecontainer", dirty; becomes the global root.
  BaseContainer();
  // Deletes the deferred components, the windows it owns (one by one, each
  // taken out first), the pending deletions, then its children and sizer.
  // Windows not owned by the root and shown pop-ups are left to their
  // owners, unparented.
  ~BaseContainer() override;

  bool HandleEvent(Event* event) override;
  bool DispatchEvent(Event* event) override;
  // Children, then windows bottom up, overlay drawers, post-draw tasks,
  // then the cursor.
  void Draw() override;
  void Resize(int width, int height) override;
  void Layout() override;
  // The root and its children, not the windows.
  void Restyle() override;
  void LocalToScreen(int& x, int& y) override;
  // A window destroyed while listed leaves the list.
  void ChildRemoved(Component* child) override;
  // r in root coordinates: the first rectangle grows by one pixel to the
  // left and top and by one to the right and two at the bottom; further
  // ones are cut to the top one. Sets the scissor and pushes.
  void PushClipRect(const TRectF& rect) override;
  // Windows from the top, then the root's children from the last.
  Component* ComponentAt(float x, float y) override;
  BaseContainer* GetRoot() override { return this; }
  void Invalidate() override { m_dirty = true; }
  // White texts, each visible window over a black fill.
  void DrawDebug() override;

  // --- windows ---
  // A non-modal window, moved back inside on the right and at the bottom,
  // laid out; under the resting mouse it is hovered and gets a move at once.
  // Nothing for a window already listed.
  void AddComponent(Component* window);
  // A modal window: it takes the focus and windows below it get nothing.
  // Nothing for a window already listed.
  void AddModalComponent(Component* window);
  // Takes a window (or a shown pop-up) out; not deleted. Nothing while the
  // root is being destroyed.
  void RemoveComponent(Component* component);
  // Deletes the component at the next routed event (once).
  void DeleteLater(Component* component);
  bool HasWindow(const Component* component) const;
  bool HasVisibleModalWindow() const;
  const std::vector<Component*>& GetWindows() const { return m_windows; }

  // --- pop-ups ---
  // At the mouse, parented to the root, measured, sent a left press; not
  // drawn, hit or routed by the root. RemoveComponent hands it to the root
  // for deletion.
  void ShowPopup(Component* popup);

  // --- clipping ---
  void PopClipRect();
  // The scissor set to the top rectangle again.
  void ReapplyClip();
  // The top rectangle in the device's bottom-up rows, or the whole root.
  TRect GetClipRect() const;

  // --- drawing hooks ---
  // Replaces every drawer under the key.
  void AddOverlayDrawer(const void* key, std::function<void()> drawer);
  void RemoveOverlayDrawers(const void* key);
  // Runs once after the next draw (the latest first).
  void PostTask(std::function<void()> task);

  float GetMouseX() const { return m_mouseX; }
  float GetMouseY() const { return m_mouseY; }

 private:
  struct TOverlayDrawer {
    const void* key;
    std::function<void()> drawer;
  };

  // Steps 2 to 6 of the routing.
  bool RouteAmongWindows(Event* event);
  // One window's turn; true when it ended the routing (result in result).
  bool OfferToWindow(Component* window, bool modal, Event* event, bool& result);
  void RunDeferredDeletions();
  // Hover moves to the window under a resting mouse: the old hovered window
  // gets 15, the window a move at the mouse.
  void HoverUnderMouse(Component* window);
  void ListWindow(Component* window, bool modal);
  void UpdateCursor();
  void SetScissorTo(const TRectF& rect);

  // The windows, the last on top, owned unless a window says otherwise
  // (Component::SetOwnedByRoot), and one modal flag each.
  std::vector<Component*> m_windows;
  std::vector<bool> m_modal;
  std::vector<Component*> m_pendingDeletions;  // owned
  std::vector<Component*> m_popups;            // not owned
  std::vector<Component*> m_popupDeletions;    // owned
  bool m_windowsChanged = false;
  CustomCursor* m_shownCursor = nullptr;
  int32_t m_shownCursorKind = 0;
  float m_mouseX = 0;
  float m_mouseY = 0;
  std::vector<TOverlayDrawer> m_overlayDrawers;
  std::vector<TRectF> m_clipStack;  // root coordinates
  std::vector<std::function<void()>> m_postDrawTasks;
  int m_routingDepth = 0;  // nested root routings of one outside event
};

// The one root; null before it is made and after it is destroyed.
BaseContainer* GetRootContainer();

// ---------------------------------------------------------------------------
// [SECTION] Deferred deletion
// ---------------------------------------------------------------------------

// Deletes a component that lives inside another container (a switchable's
// old content, a grid's items) at the root's next routed event, after its
// parent and the root have forgotten it. The caller takes it out of its
// parent's children first.
void DeleteComponentLater(Component* component);
// A container going away: its deferred components that are still its
// children leave the list (it deletes them itself), the others lose their
// parent link. Called by Container's destructor.
void ForgetDeferredDeletionsOf(const Container* parent);
