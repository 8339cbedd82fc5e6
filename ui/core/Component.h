// Component: the node of the widget tree and the base of every widget. It
// has a position and size in its parent's coordinates, a minimum and a best
// size for the sizers, visible and enabled flags, the element and style names
// that tie it to the skin, a mouse cursor, an ordered list of event handlers
// and a parent link. Containers (Container.h) own children; the root
// (BaseContainer.h) owns the top-level windows. Main thread only.
//
// Drawing walks the tree with one global draw origin (g_drawOrigin, the
// screen position of the component being drawn): a container adds a child's
// position before drawing the child and takes it off afterwards.
//
// [SECTION] Sizes, cursors, handlers and the draw origin
// [SECTION] Component
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "files/UiEvent.h"
#include "render/RenderTypes.h"

class BaseContainer;
class Container;
class ScrollPane;
class TPictureIO;

// ---------------------------------------------------------------------------
// [SECTION] Sizes, cursors, handlers and the draw origin
// ---------------------------------------------------------------------------

// A minimum (or best) size of exactly this means "not set": the component
// stretches.
inline constexpr float kUnsetSize = 10000.0f;
inline bool IsSizeSet(float size) { return size != kUnsetSize; }

// A picture drawn as the mouse cursor with its hot spot at (hot_x, hot_y).
// Components only point to these; whoever makes one keeps it and its
// picture.
struct CustomCursor {
  TPictureIO* picture = nullptr;
  int32_t hot_x = 0;
  int32_t hot_y = 0;
};

// A handler returns true to stop the handlers after it.
using TEventCallback = std::function<bool(Event*)>;
inline constexpr int32_t kEveryEventKind = -1;

struct TEventHandlerEntry {
  int32_t kind;  // kEveryEventKind: every kind
  TEventCallback callback;
};

// The screen position of the component being drawn; (0, 0) between frames.
extern TPointF g_drawOrigin;

// ---------------------------------------------------------------------------
// [SECTION] Component
// ---------------------------------------------------------------------------

class Component : public EventHandler {
 public:
  // Unattached: geometry 0, minimum size unset, visible and enabled.
  explicit Component(std::string name);
  // Tells the parent (ChildRemoved); queued events for it are dropped.
  ~Component() override;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // --- the operations widgets override ---

  // Runs the handlers whose kind matches, in order, until one returns true.
  bool HandleEvent(Event* event) override;
  // Draws at g_drawOrigin; nothing here.
  virtual void Draw();
  // Nothing here; containers take the size and lay out.
  virtual void Resize(int width, int height);
  // Applies the style of a skinned widget.
  virtual void Layout();
  // Styles a skinned widget from scratch (CssSkinnedObject::ReapplyStyle).
  virtual void Restyle();
  // Moves a point of this component's coordinates into the root's: adds the
  // position (float sum, truncated) and asks the parent.
  virtual void LocalToScreen(int& x, int& y);
  // Takes the keyboard focus: every container from the parent up records
  // the child on the way here, the previous focus chain gets focus-lost
  // events, then this component receives kind 0. Its result.
  virtual bool RequestFocus();
  // The entry for events sent from outside the component's own routing.
  virtual bool DispatchEvent(Event* event);
  // Measures the minimum size; nothing here (widgets measure their text,
  // picture or skin).
  virtual void CalculateMinSize();
  // Called by a child's destructor. Nothing here.
  virtual void ChildRemoved(Component* child);
  // Appends the element names from the root down to this component.
  virtual void AppendPath(std::vector<std::string>& path);
  // The cursor to show over the component and its custom picture.
  virtual int32_t QueryCursor(CustomCursor*& picture);
  // Restricts drawing to a rectangle in this component's coordinates,
  // moving it into the parent's and passing it up; the root turns it into
  // the device scissor. Pair it with BaseContainer::PopClipRect.
  virtual void PushClipRect(const TRectF& rect);
  virtual void SetEnabled(bool enabled);
  // The deepest component at a point of this component's coordinates.
  virtual Component* ComponentAt(float x, float y);
  // The component at the end of the focus chain.
  virtual Component* FocusedLeaf();
  // The parent's root, or the global root without a parent.
  virtual BaseContainer* GetRoot();
  // Marks the component and the root for redrawing.
  virtual void Invalidate();
  // The layout inspector: the outline and the class name.
  virtual void DrawDebug();

  // --- handlers ---
  void AddEventHandler(int32_t kind, TEventCallback callback);

  // --- geometry ---
  float GetX() const { return m_x; }
  float GetY() const { return m_y; }
  float GetWidth() const { return m_width; }
  float GetHeight() const { return m_height; }
  TRectF GetBounds() const { return TRectF(m_x, m_y, m_width, m_height); }
  TPointF GetSize() const { return TPointF{m_width, m_height}; }
  void SetBounds(const TRectF& bounds);
  void SetPosition(int x, int y);
  void SetSize(float width, float height);
  // Edges inclusive: x <= px <= x + width, likewise y (parent coordinates).
  bool Contains(float px, float py) const;

  // Marks the size as fixed and stores it, every set value multiplied by
  // the UI scale at the moment of the call.
  void SetMinSize(float width, float height);
  // The same for the best size, without fixing anything.
  void SetBestSize(float width, float height);
  // Stores a minimum width as it is (no UI scale, the fixed flag as it
  // was): what a resizer grip does to its target.
  void SetMinWidthAsIs(float width) { m_minWidth = width; }
  float GetMinWidth() const { return m_minWidth; }
  float GetMinHeight() const { return m_minHeight; }
  TPointF GetMinSize() const { return TPointF{m_minWidth, m_minHeight}; }
  float GetBestWidth() const { return m_bestWidth; }
  float GetBestHeight() const { return m_bestHeight; }
  bool IsFixedSize() const { return m_fixedSize; }

  // --- tree ---
  Container* GetParent() const { return m_parent; }
  // Only the link: the parent's lists are not touched.
  void SetParent(Container* parent) { m_parent = parent; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetStyleName() const { return m_styleName; }
  void SetStyleName(const std::string& name) { m_styleName = name; }
  // The demangled C++ class name, for the layout inspector.
  std::string GetClassName() const;

  // --- flags ---
  void SetVisible(bool visible) { m_visible = visible; }
  void Hide() { m_visible = false; }
  bool IsVisible() const { return m_visible; }
  void Disable() { m_enabled = false; }
  // Own flag and every ancestor's.
  bool IsEnabled() const;
  // The component's own flag alone.
  bool IsOwnEnabled() const { return m_enabled; }
  // This component is the parent's focused, hovered or capturing child.
  bool IsFocused() const;
  bool IsHovered() const;
  bool HasMouseCapture() const;
  void Mark() { m_marked = true; }
  bool IsMarked() const { return m_marked; }
  bool IsDirty() const { return m_dirty; }
  void ClearDirty() { m_dirty = false; }
  // A top-level window whose owner deletes it (completion pop-ups,
  // signature tips, the colour picker's pop-up) is not owned by the root:
  // the root's destructor leaves it to its owner. Owned by default.
  void SetOwnedByRoot(bool owned) { m_ownedByRoot = owned; }
  bool IsOwnedByRoot() const { return m_ownedByRoot; }
  // A window the mouse passes through (a tooltip shown at the mouse): the
  // root neither hovers it nor sends it mouse events nor answers it for a
  // point, so the widget under it keeps the mouse.
  void SetMouseTransparent(bool transparent) { m_mouseTransparent = transparent; }
  bool IsMouseTransparent() const { return m_mouseTransparent; }

  // --- mouse capture ---
  // Every container from the parent to the root records the child on the
  // way here, so mouse events come here wherever they are, until released.
  void CaptureMouse();
  void ReleaseMouse();

  // --- cursor ---
  void SetCursorKind(int32_t kind) { m_cursorKind = kind; }
  // Sets the picture and the custom kind.
  void SetCustomCursor(CustomCursor* cursor);
  int32_t GetCursorKind() const { return m_cursorKind; }
  CustomCursor* GetCustomCursor() const { return m_customCursor; }

  // --- clipping ---
  // Clips drawing to the component's own rectangle (through the parent);
  // pair with BaseContainer::PopClipRect.
  void ClipToSelf();

  // --- scroll pane content ---
  // Minus the scroll pane's horizontal and vertical positions while this
  // container is its content; 0 otherwise.
  int32_t GetScrollX() const { return m_scrollX; }
  int32_t GetScrollY() const { return m_scrollY; }
  void SetScrollOffsets(int32_t scrollX, int32_t scrollY);
  ScrollPane* GetScrollOwner() const { return m_scrollOwner; }
  void SetScrollOwner(ScrollPane* owner) { m_scrollOwner = owner; }

 protected:
  // The handlers' pass of HandleEvent, for overrides that route further.
  bool RunHandlers(Event* event);

  float m_x = 0;
  float m_y = 0;
  float m_width = 0;
  float m_height = 0;
  // The preferred size: widgets set it, the scroll pane copies it from its
  // content; the sizers do not use it.
  float m_bestWidth = 0;
  float m_bestHeight = 0;
  // What the sizers honour; kUnsetSize stretches.
  float m_minWidth = kUnsetSize;
  float m_minHeight = kUnsetSize;
  std::vector<TEventHandlerEntry> m_handlers;
  Container* m_parent = nullptr;  // not owned; the root for a window
  int32_t m_scrollX = 0;
  int32_t m_scrollY = 0;
  ScrollPane* m_scrollOwner = nullptr;  // not owned
  int32_t m_cursorKind = 0;
  CustomCursor* m_customCursor = nullptr;  // not owned
  bool m_visible = true;
  bool m_enabled = true;
  bool m_dirty = false;
  bool m_fixedSize = false;  // SetMinSize was called: a container keeps its minimum
  bool m_marked = false;
  bool m_ownedByRoot = true;
  bool m_mouseTransparent = false;
  std::string m_name;  // the element name in the style path
  std::string m_styleName;
};

// Sends a fresh event of a kind (every other field cleared) to the
// component's HandleEvent, or through its DispatchEvent.
bool SendEvent(Component* target, int32_t kind, Component* subject = nullptr);
bool DispatchNewEvent(Component* target, int32_t kind, Component* subject = nullptr);
