// The dialog window: showing, closing, the layout of its title bar and
// content, drawing, and moving and resizing by the mouse.
#include "ui/widgets/Dialog.h"

#include <algorithm>

#include "media/fonts/TFreetypeFont.h"
#include "render/TRenderer.h"
#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"
#include "ui/core/Sizer.h"
#include "ui/skin/Skin.h"
#include "ui/widgets/WidgetBasics.h"

namespace {

// The title's text background: the title bar and five of its ancestors.
constexpr int kTitleBackgroundDepth = 0;

// Sizes before UI scaling; the constructor and ShowSized multiply them by the scale.
constexpr float kDefaultSide = 600;
constexpr float kSmallWidth = 400;
constexpr float kSmallHeight = 200;

}  // namespace

// Only the content is a child. The title bar and the close item are members that Layout attaches
// by setting their parent, so they are styled and drawn by hand.
Dialog::Dialog() : Container("dialog"), m_content(new CssContainer("content")) {
  const float scale = GetUiScale();
  SetBounds(TRectF(0, 0, kDefaultSide * scale, kDefaultSide * scale));
  AppendChild(m_content);
}

Dialog::~Dialog() {
  // The embedded parts only point here; they are no children.
  m_titleBar.SetParent(nullptr);
  m_closeItem.SetParent(nullptr);
}

void Dialog::SetTitle(const std::string& utf8) {
  // The slot caches the drawn title, so without this the old text could go on being shown.
  m_titleSlot.Invalidate();
  m_title = utf8;
}

// The sizer belongs to the content area, not to the dialog; without one, Layout stops before
// placing the content.
void Dialog::SetSizer(Sizer* sizer) { m_content->SetSizer(sizer); }

void Dialog::SetScaledRect(const TRectF& rect) {
  const float scale = GetUiScale();
  SetBounds(TRectF(rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale));
}

// Deliberately empty: the dialog's size comes from its bounds, and from Layout when the size is
// fixed, not from a measured minimum.
void Dialog::CalculateMinSize() {}

// ---------------------------------------------------------------------------
// Showing and closing
// ---------------------------------------------------------------------------

void Dialog::CentreOn(const BaseContainer& root) {
  // Centres with the current size: 600 wide in a root of 1000 gives x = 200. The size must
  // therefore be final before the call.
  m_x = root.GetWidth() / 2 - m_width / 2;
  m_y = root.GetHeight() / 2 - m_height / 2;
}

void Dialog::Show(BaseContainer* root) {
  if (root == nullptr) return;
  root->AddComponent(this);
  CentreOn(*root);
}

// Does not wait for the dialog: it returns false on either path, and the outcome arrives later
// through onClose.
bool Dialog::ShowModal(BaseContainer* root, std::function<void(bool)> onClose) {
  m_onClose = std::move(onClose);
  if (root == nullptr) return false;
  root->AddModalComponent(this);
  // Comes before the centring, because a dialog of fixed size can change its height here.
  Layout();
  CentreOn(*root);
  return false;
}

void Dialog::Close(bool result) {
  // A second close (a button and Escape in one pass) would call back twice.
  if (m_closed) return;
  // Set before the callback runs, so a callback that calls Close again returns at once.
  m_closed = true;
  // Read before the callback, which may change where the dialog is attached.
  BaseContainer* root = GetRoot();
  if (m_onClose) m_onClose(result);
  if (root == nullptr) return;
  root->RemoveComponent(this);
  // Close is reached from the dialog's own HandleEvent, so deleting it at once would free the
  // object while its method is still running. Without a root, nothing here deletes it.
  root->DeleteLater(this);
}

namespace {

// Sets the scaled size; the position given here is replaced when ShowModal centres the dialog.
// With a null dialog or root it returns without calling onClose.
bool ShowSized(Dialog* dialog, BaseContainer* root, float width, float height, std::function<void(bool)> onClose) {
  if (dialog == nullptr || root == nullptr) return false;
  const float scale = GetUiScale();
  dialog->SetBounds(TRectF(root->GetWidth() / 2 - width / 2, root->GetHeight() / 2 - height / 2, width * scale,
                           height * scale));
  return dialog->ShowModal(root, std::move(onClose));
}

}  // namespace

bool Dialog::ShowSmall(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onClose) {
  return ShowSized(dialog, root, kSmallWidth, kSmallHeight, std::move(onClose));
}

bool Dialog::ShowLarge(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onClose) {
  return ShowSized(dialog, root, kDefaultSide, kDefaultSide, std::move(onClose));
}

// ---------------------------------------------------------------------------
// Layout and drawing
// ---------------------------------------------------------------------------

void Dialog::PlaceContent() {
  // What remains inside the paddings and below the title bar: a 600 x 600 dialog with paddings of
  // 10 and a title of 30 puts the content at (10, 40), sized 580 x 550.
  m_content->SetBounds(TRectF(m_padding.left, m_padding.top + float(m_titleHeight),
                              m_width - m_padding.right - m_padding.left,
                              m_height - float(m_titleHeight) - m_padding.bottom - m_padding.top));
  m_content->Layout();
}

// Styles the dialog and its two embedded parts first, since the paddings and the title height feed
// into the placing of the content. With a fixed size, the height then follows the content's
// minimum height.
void Dialog::Layout() {
  ApplyStyle();
  m_titleBar.SetParent(this);
  m_titleBar.ApplyStyle();
  m_closeItem.SetParent(this);
  m_closeItem.ApplyStyle();
  // A style without a height leaves the title height as it was.
  if (m_titleBar.GetStyle().height > 0) m_titleHeight = m_titleBar.GetStyle().height;
  if (m_content->GetSizer() == nullptr) return;
  m_content->ApplyStyle();
  m_content->CalculateMinSize();
  PlaceContent();
  if (!m_sizeFixed) return;
  // The content now has its real width, so it is measured, laid out and measured again before its
  // minimum height is used.
  m_content->CalculateMinSize();
  m_content->Layout();
  m_content->CalculateMinSize();
  if (IsSizeSet(m_content->GetMinHeight())) {
    // Title 30, content 200 and paddings of 10 make a height of 250; the content is then placed
    // once more to match.
    m_height = float(int(float(m_titleHeight) + m_content->GetMinHeight() + m_padding.bottom + m_padding.top));
  }
  PlaceContent();
}

// In dialog coordinates, like the pointer position it is compared with.
TRectF Dialog::GetCloseRect() { return m_closeItem.GetStyle().PlaceRect(TRectF(0, 0, m_width, m_height)); }

// Uses the position of the last mouse move, which HandleMove stores, not that of the press or
// release being handled.
bool Dialog::OverCloseButton() { return RectContains(GetCloseRect(), m_lastPointer); }

void Dialog::Draw() {
  // Repeated at each drawing, so the height keeps up when the content of a dialog of fixed size
  // changes.
  if (m_sizeFixed) Layout();
  const TPointF origin = g_drawOrigin;
  DrawSkin(TRectF(origin.x, origin.y, m_width, m_height), TSkinState::Normal);
  m_titleBar.DrawSkin(TRectF(origin.x + m_padding.left, origin.y + m_padding.top,
                             m_width - m_padding.left - m_padding.right, float(m_titleHeight)),
                      TSkinState::Normal);
  TFreetypeFont& font = *m_titleBar.GetFont();
  FindInheritedTextBackground(&m_titleBar, font, kTitleBackgroundDepth);
  SetWidgetTextColour(m_titleBar, font);
  const TSkinEdges& title = m_titleBar.GetPaddings();
  const float scale = GetUiScale();
  font.DrawString(origin.x + kTitleInsetX * scale + m_padding.left + title.left,
                  origin.y + kTitleInsetY * scale + m_padding.top + title.top, m_title, 1.0f, m_titleSlot.Cache(), false,
                  nullptr);
  if (m_hasCloseButton) {
    // Gets the dialog's whole rectangle, the same one GetCloseRect starts from, since the button's
    // style places it inside.
    m_closeItem.DrawSkin(TRectF(origin.x, origin.y, m_width, m_height),
                         FlagIf(OverCloseButton(), TSkinState::Hovered));
  }
  Container::Draw();
}

void Dialog::DrawDebug() {
  if (g_renderer != nullptr) {
    g_renderer->FillRect(TRect(int(m_x), int(m_y), int(m_width), int(m_height)), 0x000000, 0.9f);
  }
  const TPointF origin = g_drawOrigin;
  for (Component* child : m_children) {
    // Each child's origin is offset from the saved one, not from the previous child's, and the
    // saved origin is restored after the loop.
    g_drawOrigin = TPointF{origin.x + child->GetX(), origin.y + child->GetY()};
    child->DrawDebug();
  }
  g_drawOrigin = origin;
}

// ---------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------

bool Dialog::HandleEvent(Event* event) {
  switch (event->kind) {
    case kEventKeyUp:
      // Escape closes only dialogs that have a close button; in others the key goes on to the
      // container.
      if (event->key == kKeyEscape && m_hasCloseButton) {
        Close(false);
        return true;
      }
      break;
    case kEventLeftDown:
      return HandleLeftDown(event);
    case kEventMouseLeave:
      SetCursorKind(kCursorArrow);
      break;
    case kEventMouseMove:
      return HandleMove(event);
    case kEventLeftUp:
      // No drag is running, so this release may finish a click on the close button; otherwise it
      // goes to the children.
      if (m_dragMode == TDialogDrag::None) {
        if (m_hasCloseButton && OverCloseButton()) {
          Close(false);
          return true;
        }
        break;
      }
      // The end of a move or resize: the captured mouse must be released here, or later events
      // would keep coming to the dialog.
      m_dragMode = TDialogDrag::None;
      ReleaseMouse();
      SetCursorKind(kCursorArrow);
      return true;
    default:
      break;
  }
  return Container::HandleEvent(event);
}

// Decides what the press starts, in the order edge, close button, title bar, children. The first
// match wins, so a press in a corner resizes sideways, and an edge goes before a close button that
// overlaps it.
bool Dialog::HandleLeftDown(Event* event) {
  const float x = float(event->x);
  const float y = float(event->y);
  const float zone = kEdgeZone * GetUiScale();
  TDialogDrag edge = TDialogDrag::None;
  if (!m_sizeFixed) {
    if (x - m_margin.left < zone) {
      edge = TDialogDrag::LeftEdge;
    } else if (x > m_width - m_margin.right - zone) {
      edge = TDialogDrag::RightEdge;
    } else if (y - m_margin.top < zone) {
      edge = TDialogDrag::TopEdge;
    } else if (y > m_height - m_margin.bottom - zone) {
      edge = TDialogDrag::BottomEdge;
    }
  }
  if (edge != TDialogDrag::None) {
    CaptureMouse();
    m_dragMode = edge;
    return true;
  }
  if (m_hasCloseButton && OverCloseButton()) {
    m_dragMode = TDialogDrag::None;  // the release closes
    return true;
  }
  if (float(m_titleHeight) + m_padding.top > y) {
    CaptureMouse();
    m_dragMode = TDialogDrag::Move;
    // The grabbed point in dialog coordinates, which Drag keeps under the pointer.
    m_dragAnchor = TPointF{x, y};
    return true;
  }
  return Container::HandleEvent(event);
}

namespace {

// The left (top) edge moves by d; the side never falls below the minimum,
// the far edge staying where it was.
void MoveStartEdge(float& start, float& length, float d, float minimum) {
  start += d;
  length -= d;
  if (length < minimum) {
    // Gives back the part that went too far. Start 100, length 300, minimum 200 and d = 250 first
    // give 350 and 50; taking back 150 leaves start 200 and length 200, with the far edge still at
    // 400.
    start -= minimum - length;
    length = minimum;
  }
}

}  // namespace

void Dialog::Drag(const Event& event) {
  const float px = float(event.x);
  const float py = float(event.y);
  const float minSide = kMinSide * GetUiScale();
  TRectF r = GetBounds();
  switch (m_dragMode) {
    case TDialogDrag::LeftEdge:
      MoveStartEdge(r.x, r.width, px - m_margin.left, minSide);
      break;
    case TDialogDrag::RightEdge:
      // The pointer is relative to the dialog's left side, so its x plus the margin is the new
      // width itself.
      r.width = px + m_margin.right;
      break;
    case TDialogDrag::TopEdge:
      MoveStartEdge(r.y, r.height, py - m_margin.top, minSide);
      break;
    case TDialogDrag::BottomEdge:
      r.height = py + m_margin.bottom;
      break;
    case TDialogDrag::Move:
      // Moves by the pointer's distance from the grabbed point: an anchor at (40, 10) and a
      // pointer at (55, 12) shift the dialog by (15, 2).
      r.x += px - m_dragAnchor.x;
      r.y += py - m_dragAnchor.y;
      break;
    case TDialogDrag::None:
      break;
  }
  // The right and bottom edges get their minimum here; MoveStartEdge has already kept to it for
  // the left and top, where the position must change too.
  if (!m_sizeFixed) {
    r.width = std::max(r.width, minSide);
    r.height = std::max(r.height, minSide);
  }
  SetBounds(r);
}

void Dialog::SetCursorByEdge(const Event& event) {
  const float x = float(event.x);
  const float y = float(event.y);
  const float zone = kEdgeZone * GetUiScale();
  // Has to use the same zones, and sides before top and bottom, as HandleLeftDown, so that the
  // cursor announces the resize a press would start.
  if (x - m_margin.left < zone || x > m_width - m_margin.right - zone) {
    SetCursorKind(kCursorSizeWe);
  } else if (y - m_margin.top < zone || y > m_height - m_margin.bottom - zone) {
    SetCursorKind(kCursorSizeNs);
  } else {
    SetCursorKind(kCursorArrow);
  }
}

bool Dialog::HandleMove(Event* event) {
  // Stored before anything else, because OverCloseButton relies on it for hovering and for clicks.
  m_lastPointer = EventPosition(*event);
  if (m_dragMode != TDialogDrag::None) {
    Drag(*event);
    // Fits the content to the new bounds at each step of the drag; the children do not see these
    // moves.
    Layout();
    return true;
  }
  if (!m_sizeFixed) SetCursorByEdge(*event);
  return Container::HandleEvent(event);
}
