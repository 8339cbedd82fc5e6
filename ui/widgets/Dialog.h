// Dialog: the top-level window of the developer overlay - a skinned frame
// ("dialog") with a title bar ("dialogtitle"), an optional close button
// ("close"), edges that resize it, a title bar that moves it, and one
// content container ("content", its only child) that holds whatever it
// shows. It is shown on the root as an ordinary window or modally with a
// callback told how it was closed; a closed dialog leaves the root and is
// deleted at the root's next event. Sizes scale with the UI scale.
//
// A left press (dialog-local x, y; ml/mt/mr/mb the dialog's margins)
//   x - ml < 4            resizes the left edge      (not for a fixed size)
//   x > width - mr - 4    the right edge
//   y - mt < 4            the top edge
//   y > height - mb - 4   the bottom edge
//   over the close button waits for the release, which closes with false
//   above titleHeight + pt moves the dialog
// and otherwise goes to the content (every length times the UI scale).
// Resized sides stay at least 300 pixels; a fixed-size dialog's height
// follows its content at every draw.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"
#include "ui/skin/TextCacheSlot.h"
#include "ui/widgets/StaticWidgets.h"

class BaseContainer;
class Sizer;

// What a press on the dialog started (Dialog::GetDragMode).
enum class TDialogDrag : int32_t { None = 0, LeftEdge = 1, RightEdge = 2, TopEdge = 3, BottomEdge = 4, Move = 5 };

// The carrier of the title bar's style; no behaviour of its own.
class DialogTitle : public CssSkinnedObject, public Component {
 public:
  DialogTitle() : Component("dialogtitle") {}
};

class Dialog : public CssSkinnedObject, public Container {
 public:
  // Edges within this many pixels of a side resize it (times the UI scale,
  // as the other lengths here).
  static constexpr float kEdgeZone = 4;
  // Resizing keeps both sides at least this long.
  static constexpr float kMinSide = 300;
  // The title is drawn this far right and down of the title bar's paddings.
  static constexpr float kTitleInsetX = 10;
  static constexpr float kTitleInsetY = 5;

  // 600 x 600 times the UI scale at (0, 0), titled "Dialog", with a close
  // button; not on the root.
  Dialog();
  ~Dialog() override;

  bool HandleEvent(Event* event) override;
  void Draw() override;
  // Styles the dialog, the title bar and the close button, then places and
  // lays out the content (when it has a sizer).
  void Layout() override;
  // Nothing: a dialog's size is its own.
  void CalculateMinSize() override;
  // Its own rectangle filled black, then the children's.
  void DrawDebug() override;

  void SetTitle(const std::string& utf8);
  const std::string& GetTitle() const { return m_title; }
  // The content's sizer (owned by the content); the content is laid out
  // only when it has one.
  void SetSizer(Sizer* sizer);
  // Edges do not resize; the height follows the content.
  void SetFixedSize() { m_sizeFixed = true; }
  bool HasFixedSize() const { return m_sizeFixed; }
  void SetCloseButton(bool shown) { m_hasCloseButton = shown; }
  bool HasCloseButton() const { return m_hasCloseButton; }
  // The rectangle, each value times the UI scale.
  void SetScaledRect(const TRectF& rect);

  // An ordinary window of the root, centred.
  void Show(BaseContainer* root);
  // A modal window of the root, focused, laid out and centred; `onClose`
  // learns how it was closed. False.
  bool ShowModal(BaseContainer* root, std::function<void(bool)> onClose);
  // The callback (once), then off the root and deleted at its next event.
  // Later calls do nothing.
  void Close(bool result);

  // The dialog at (root width / 2 - 200, root height / 2 - 100), 400 x 200
  // (ShowLarge: 600 x 600) times the UI scale, shown modally. False.
  static bool ShowSmall(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onClose);
  static bool ShowLarge(Dialog* dialog, BaseContainer* root, std::function<void(bool)> onClose);

  CssContainer* GetContent() const { return m_content; }
  DialogTitle& GetTitleBar() { return m_titleBar; }
  ItemStyle& GetCloseItem() { return m_closeItem; }
  int32_t GetTitleHeight() const { return m_titleHeight; }
  TDialogDrag GetDragMode() const { return m_dragMode; }
  bool IsClosed() const { return m_closed; }
  // The close button's place (dialog-local), from the close style.
  TRectF GetCloseRect();

 private:
  // x = root width / 2 - width / 2, likewise y.
  void CentreOn(const BaseContainer& root);
  // The content's rectangle inside the paddings and below the title bar,
  // laid out.
  void PlaceContent();
  bool OverCloseButton();
  bool HandleLeftDown(Event* event);
  bool HandleMove(Event* event);
  // The new rectangle while an edge or the title bar is dragged.
  void Drag(const Event& event);
  void SetCursorByEdge(const Event& event);

  DialogTitle m_titleBar;
  ItemStyle m_closeItem{"close"};
  std::function<void(bool)> m_onClose;
  TextCacheSlot m_titleSlot;
  std::string m_title = "Dialog";
  TPointF m_dragAnchor{0, 0};
  TPointF m_lastPointer{0, 0};
  int32_t m_titleHeight = 0;
  TDialogDrag m_dragMode = TDialogDrag::None;
  bool m_sizeFixed = false;  // SetFixedSize (Component's m_fixedSize is the minimum's)
  CssContainer* m_content;  // the only child
  bool m_hasCloseButton = true;
  bool m_closed = false;
};
