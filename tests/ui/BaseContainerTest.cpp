// The root: window routing with modality, hover and capture, deferred
// deletion, the clip stack on the device scissor, the cursor, and what its
// destructor deletes.
#include "ui/core/BaseContainer.h"

#include "UiTestSupport.h"
#include "media/pictures/TPictureIO.h"

using namespace ui_test;

namespace {

// Sets a flag when it is deleted.
class TTracked : public Container {
 public:
  // The flag is a local of the test body while the root outlives that body, so a tracked component
  // has to be deleted before the test returns; otherwise the destructor would write through a
  // dangling pointer.
  TTracked(const char* name, bool* deleted) : Container(name), m_deleted(deleted) {}
  ~TTracked() override { *m_deleted = true; }

 private:
  bool* m_deleted;
};

using BaseContainerTest = UiTest;

// The window covers (0, 0) to (300, 300) and the dialog (100, 100) to (150, 150), so (10, 10) hits
// the window alone and (120, 120) hits both. Log entries are the component's name and the number
// of the event kind.
TEST_F(BaseContainerTest, NoWindowBelowAModalDialogGetsAClick) {
  auto* window = Made<Container>("window", 0, 0, 300, 300);
  auto* dialog = Made<Container>("dialog", 100, 100, 50, 50);
  log.Watch(window);
  log.Watch(dialog);
  root->AddComponent(window);
  root->AddModalComponent(dialog);
  EXPECT_TRUE(root->HasVisibleModalWindow());
  EXPECT_EQ(root->GetFocusedChild(), dialog) << "a modal window takes the focus";
  // Drops what adding the windows and moving the focus logged, so that the check below sees
  // nothing but the clicks.
  log.Take();
  // The click counts as handled although no component saw it: the root swallows it on the modal
  // dialog's behalf.
  EXPECT_TRUE(Send(kEventLeftDown, 10, 10));
  EXPECT_TRUE(Send(kEventLeftUp, 10, 10));
  EXPECT_TRUE(log.Take().empty());
  Send(kEventMouseMove, 120, 120);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"window 15", "dialog 14", "dialog 13"}))
      << "the window was hovered by the resting mouse";
  Send(kEventMouseMove, 10, 10);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"dialog 15"})) << "leaving the dialog, and nothing below";
  EXPECT_EQ(root->GetHoveredChild(), nullptr);
  // The dialog stays in the window list; being hidden is enough to open the windows below to the
  // mouse again.
  dialog->Hide();
  Send(kEventMouseMove, 10, 10);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"window 14", "window 13"})) << "a hidden dialog stops nothing";
}

// All three components lie under (50, 50). Once the window list changes in the middle of routing,
// the root gives up on its windows for this event and falls back to its own children.
TEST_F(BaseContainerTest, AWindowChangeDuringRoutingSendsTheEventToTheRootsChildren) {
  auto* below = Made<Container>("below", 0, 0, 200, 200);
  auto* top = Made<Container>("top", 0, 0, 200, 200);
  Component* background = Made("background", 0, 0, 640, 480);
  root->AppendChild(background);
  root->AddComponent(below);
  root->AddComponent(top);
  log.Watch(below);
  log.Watch(background);
  // Returning false leaves the event unhandled, so routing has to go on after the list it was
  // walking has lost an entry.
  top->AddEventHandler(kEventMouseMove, [this, top](Event*) {
    root->RemoveComponent(top);
    return false;
  });
  Send(kEventMouseMove, 50, 50);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"background 14", "background 13"}))
      << "the window below is skipped";
  // RemoveComponent took the window out of the root without deleting it, so the test deletes it,
  // and does so after the event has fully returned from its handler.
  delete top;
}

TEST_F(BaseContainerTest, AWindowAddedUnderTheRestingMouseGetsAMoveAtOnce) {
  auto* first = Made<Container>("first", 0, 0, 100, 100);
  root->AddComponent(first);
  Send(kEventMouseMove, 30, 40);
  auto* second = Made<Container>("second", 20, 20, 100, 100);
  log.WatchPositions(first);
  log.WatchPositions(second);
  // Adding the window replays the mouse's last position. The point (30, 40) lies inside both
  // windows, so the first one is left and the second, at (20, 20), gets the move in its own
  // coordinates: (10, 20).
  root->AddComponent(second);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"second 18 @0,0", "first 15 @0,0", "second 13 @10,20"}));
  EXPECT_EQ(root->GetHoveredChild(), second);
  auto* away = Made<Container>("away", 300, 300, 10, 10);
  root->AddComponent(away);
  EXPECT_EQ(root->GetHoveredChild(), second) << "not under the mouse: no hover";
}

// A window that reaches past the right or bottom edge is shifted back by the overhang: x = 640 -
// 100 = 540 and y = 480 - 50 = 430. With a width of 700 the same rule gives 640 - 700 = -60, with
// no clamp at zero afterwards.
TEST_F(BaseContainerTest, AddedWindowsAreMovedBackInside) {
  auto* wide = Made<Container>("wide", 600, 470, 100, 50);
  root->AddComponent(wide);
  EXPECT_EQ(wide->GetX(), 540.0f);
  EXPECT_EQ(wide->GetY(), 430.0f);
  auto* huge = Made<Container>("huge", 0, 0, 700, 100);
  root->AddComponent(huge);
  EXPECT_EQ(huge->GetX(), -60.0f) << "larger than the root: it ends at a negative position";
  root->AddComponent(huge);
  EXPECT_EQ(root->GetWindows().size(), 2u) << "a window is listed once";
}

TEST_F(BaseContainerTest, RemovingTheCapturingWindowClearsTheCapture) {
  auto* holder = Made<Container>("holder", 0, 0, 100, 100);
  auto* other = Made<Container>("other", 200, 0, 100, 100);
  Component* handle = Made("handle", 0, 0, 10, 10);
  holder->AppendChild(handle);
  root->AddComponent(holder);
  root->AddComponent(other);
  // The capture is recorded along the parent chain: the leaf asks for it, and the root notes its
  // own direct window, the holder, rather than the leaf.
  handle->CaptureMouse();
  ASSERT_EQ(root->GetCapturedChild(), holder);
  log.Watch(other);
  // Were the capture left in place, later mouse events would still go to the removed window, and
  // to freed memory once it is deleted.
  root->RemoveComponent(holder);
  EXPECT_EQ(root->GetCapturedChild(), nullptr);
  EXPECT_EQ(holder->GetParent(), nullptr);
  Send(kEventLeftDown, 250, 50);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"other 14", "other 5", "other 0"}))
      << "the click goes by position again";
  delete holder;
}

// Three routes are checked: keys go to the focused window alone, a file drop is offered to every
// window starting with the last added, and a handler that returns true ends that walk.
TEST_F(BaseContainerTest, KeysGoToTheFocusedWindowAndOtherKindsToEachWindowInTurn) {
  auto* lower = Made<Container>("lower", 0, 0, 100, 100);
  Component* upper = Made("upper", 200, 0, 100, 100);  // a leaf window answers with its handlers
  root->AddComponent(lower);
  root->AddComponent(upper);
  // (400, 400) is outside both windows, which keeps hover events out of the logs that follow.
  Send(kEventMouseMove, 400, 400);  // nothing hovered
  log.Watch(lower);
  log.Watch(upper);
  EXPECT_FALSE(Send(kEventKeyDown)) << "without a focused window the root's own routing answers";
  lower->RequestFocus();
  log.Take();
  EXPECT_TRUE(Send(kEventKeyDown));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"lower 2"}));
  EXPECT_FALSE(Send(kEventFileDrop));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"upper 28", "lower 28"})) << "from the top down";
  upper->AddEventHandler(kEventBuildProgress, [](Event*) { return true; });
  EXPECT_TRUE(Send(kEventBuildProgress));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"upper 29"})) << "taken by the upper window";
}

TEST_F(BaseContainerTest, ADialogClosingItselfIsDeletedAtTheNextRoutedEvent) {
  bool deleted = false;
  auto* dialog = new TTracked("dialog", &deleted);
  dialog->SetBounds(TRectF(100, 100, 100, 100));
  Component* button = Made("button", 10, 10, 30, 20);
  dialog->AppendChild(button);
  root->AddModalComponent(dialog);
  // The handler runs on a child of the dialog it closes, so deleting the dialog here would free
  // the button and this very lambda while they are in use. DeleteLater queues the dialog, and the
  // queue is emptied when a later event enters the root from outside any other dispatch.
  button->AddEventHandler(kEventLeftDown, [this, dialog, button, &deleted](Event*) {
    root->RemoveComponent(dialog);
    root->DeleteLater(dialog);
    root->DeleteLater(dialog);  // once only
    // Still running inside the dialog: an event it sends the root deletes nothing.
    TTestEvent nested(kEventMouseMove, 0, 0);
    root->DispatchEvent(&nested);
    EXPECT_FALSE(deleted);
    // Reads the button after the nested dispatch; had that emptied the queue, this would be a use
    // after free.
    EXPECT_EQ(button->GetName(), "button");
    return true;
  });
  Send(kEventMouseMove, 115, 115);
  Send(kEventLeftDown, 115, 115);
  EXPECT_FALSE(deleted);
  // The window leaves the list at once; only the deletion of the object waits.
  EXPECT_TRUE(root->GetWindows().empty());
  // Focus and layout events are routed as in any container: no deletion.
  for (int32_t kind : {kEventFocusGained, kEventFocusLost, kEventLayout}) {
    TTestEvent e(kind, 0, 0, root.get());
    root->DispatchEvent(&e);
    EXPECT_FALSE(deleted) << kind;
  }
  Send(kEventMouseMove, 0, 0);
  EXPECT_TRUE(deleted);
}

TEST_F(BaseContainerTest, DeleteComponentLaterDeletesAChildItsParentForgot) {
  auto* window = Made<Container>("window", 0, 0, 100, 100);
  bool deleted = false;
  auto* page = new TTracked("page", &deleted);
  page->SetBounds(TRectF(0, 0, 50, 50));
  window->AppendChild(page);
  root->AddComponent(window);
  // The move and the focus request make the window hold two pointers to the page, which the
  // deletion further down has to clear.
  Send(kEventMouseMove, 10, 10);
  page->RequestFocus();
  ASSERT_EQ(window->GetHoveredChild(), page);
  window->ClearChildren();  // out of the list; the window still points to it
  DeleteComponentLater(page);
  DeleteComponentLater(page);  // once only
  EXPECT_FALSE(deleted);
  // (11, 11) is still inside the page's old bounds. The queue is emptied before the event is
  // routed, so the window does not pass the move to the deleted page through its old hover
  // pointer.
  Send(kEventMouseMove, 11, 11);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(window->GetFocusedChild(), nullptr);
  EXPECT_EQ(window->GetHoveredChild(), nullptr);
}

TEST_F(BaseContainerTest, ADeferredComponentOutlivesAParentDeletedFirst) {
  auto* window = Made<Container>("window", 0, 0, 100, 100);
  bool pageDeleted = false;
  bool keptDeleted = false;
  auto* page = new TTracked("page", &pageDeleted);
  auto* kept = new TTracked("kept", &keptDeleted);
  root->AddComponent(Holding(window, {page, kept}));
  window->RemoveChild(page);
  DeleteComponentLater(page);
  // The window's destructor deletes this one first, so its entry must also leave the queue;
  // otherwise the next routed event would delete it a second time.
  DeleteComponentLater(kept);  // still a child: the window deletes it itself
  // The window is deleted while still added to the root, and the event below lands at (1, 1),
  // inside its old bounds: a stale entry in the root's list would be used after the free.
  delete window;
  EXPECT_TRUE(keptDeleted);
  EXPECT_FALSE(pageDeleted);
  EXPECT_EQ(page->GetParent(), nullptr);
  Send(kEventMouseMove, 1, 1);  // the page goes without touching its parent (ASan)
  EXPECT_TRUE(pageDeleted);
}

TEST_F(BaseContainerTest, AModalWindowAddedTwiceIsListedAndDeletedOnce) {
  bool deleted = false;
  auto* dialog = new TTracked("dialog", &deleted);
  root->AddModalComponent(dialog);
  // The root deletes the windows in its list, so a second entry for one dialog would mean two
  // deletes of one pointer.
  root->AddModalComponent(dialog);
  EXPECT_EQ(root->GetWindows().size(), 1u);
  root.reset();  // a double delete would show under ASan
  EXPECT_TRUE(deleted);
}

// Three kinds of ownership meet here: a window marked as not owned by the root, an ordinary
// window, and a pop-up given to ShowPopup. The root's destructor deletes the ordinary one and
// leaves the other two to the test.
TEST_F(BaseContainerTest, WindowsTheirOwnersDeleteOutliveTheRoot) {
  bool popupDeleted = false;
  bool windowDeleted = false;
  bool shownDeleted = false;
  auto* popup = new TTracked("completion", &popupDeleted);
  popup->SetOwnedByRoot(false);
  auto* window = new TTracked("window", &windowDeleted);
  auto* shown = new TTracked("tip", &shownDeleted);
  root->AddComponent(popup);
  root->AddComponent(window);
  root->ShowPopup(shown);
  root.reset();
  EXPECT_TRUE(windowDeleted);
  EXPECT_FALSE(popupDeleted);
  EXPECT_FALSE(shownDeleted);
  // The survivor's parent pointer is cleared, so its own destructor, run below, does not reach
  // back into the deleted root.
  EXPECT_EQ(popup->GetParent(), nullptr);
  EXPECT_EQ(GetRootContainer(), nullptr);
  delete popup;  // its owner deletes it later (ASan)
  delete shown;
  EXPECT_TRUE(popupDeleted);
}

TEST_F(BaseContainerTest, APopupRemovedGoesAtTheNextRoutedEvent) {
  bool deleted = false;
  auto* popup = new TTracked("completion", &deleted);
  log.WatchPositions(popup);
  Send(kEventMouseMove, 30, 40);
  // The pop-up is placed at the last mouse position and is sent a press at its own (0, 0).
  root->ShowPopup(popup);
  EXPECT_EQ(popup->GetX(), 30.0f);
  EXPECT_EQ(popup->GetY(), 40.0f);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"completion 5 @0,0", "completion 0 @0,0"}))
      << "the press focuses it";
  EXPECT_EQ(root->ComponentAt(31, 41), root.get()) << "pop-ups are not hit";
  // Unlike a window from AddComponent, which goes back to the caller, a removed pop-up is queued
  // for deletion by the root, so the caller must not delete it as well.
  root->RemoveComponent(popup);
  EXPECT_FALSE(deleted);
  Send(kEventMouseMove, 30, 40);
  EXPECT_TRUE(deleted);
}

TEST_F(BaseContainerTest, TwoPushesAndOnePopLeaveTheFirstRectangle) {
  // Root coordinates in, bottom-up device rows out: (x, 480 - h - y, w, h).
  root->PushClipRect(TRectF(10, 20, 100, 50));
  const TRecordedRect first = Device().State().scissorRect;
  EXPECT_TRUE(Device().State().scissor);
  // In root coordinates the grown rectangle is (9, 19) to (110, 71); its device row is 480 - 52 -
  // 19 = 409.
  EXPECT_EQ((std::vector<int>{first.x, first.y, first.w, first.h}), (std::vector<int>{9, 409, 101, 52}))
      << "grown once: (x - 1, y - 1, w + 1, h + 2)";
  EXPECT_EQ(root->GetClipRect(), TRect(9, 409, 101, 52));
  // A nested rectangle is cut without being grown itself: (50, 10) to (250, 40) against (9, 19) to
  // (110, 71) leaves 60 by 21, at device row 480 - 21 - 19 = 440.
  root->PushClipRect(TRectF(50, 10, 200, 30));
  const TRecordedRect second = Device().State().scissorRect;
  EXPECT_EQ((std::vector<int>{second.x, second.y, second.w, second.h}), (std::vector<int>{50, 440, 60, 21}))
      << "cut to the first: (50, 19) to (110, 40)";
  root->PopClipRect();
  const TRecordedRect back = Device().State().scissorRect;
  EXPECT_EQ((std::vector<int>{back.x, back.y, back.w, back.h}), (std::vector<int>{9, 409, 101, 52}));
  // An empty intersection still takes a place on the stack, with the scissor left on at size zero,
  // so it needs a pop of its own like any other push.
  root->PushClipRect(TRectF(300, 300, 10, 10));
  EXPECT_EQ(Device().State().scissorRect.w, 0) << "no overlap: nothing is drawn";
  EXPECT_EQ(Device().State().scissorRect.h, 0);
  root->PopClipRect();
  // The last pop turns the scissor off, and the clip rectangle reads as the whole root again.
  root->PopClipRect();
  EXPECT_FALSE(Device().State().scissor);
  EXPECT_EQ(root->GetClipRect(), TRect(0, 0, 640, 480));
}

TEST_F(BaseContainerTest, ClipRectanglesOfNestedComponentsArriveInRootCoordinates) {
  auto* window = Made<Container>("window", 100, 50, 200, 200);
  Component* leaf = Made("leaf", 10, 20, 30, 40);
  window->AppendChild(leaf);
  root->AddComponent(window);
  // The leaf sits at (100 + 10, 50 + 20) = (110, 70) in the root. Grown as an outermost rectangle
  // it becomes (109, 69) with size 31 by 42, then its row is flipped from the bottom. ClipToSelf
  // pushes it, hence the pop below.
  leaf->ClipToSelf();
  EXPECT_EQ(root->GetClipRect(), TRect(109, 480 - 42 - 69, 31, 42));
  root->PopClipRect();
}

TEST_F(BaseContainerTest, CursorKindsMapToSdlsSystemCursors) {
  for (int32_t kind = 0; kind <= 12; ++kind) {
    // Kinds 0 and 1 share the arrow, so the rest are shifted down by one: kind 2 gives 1 and kind
    // 12 gives 11.
    EXPECT_EQ(SystemCursorOf(kind), kind <= 1 ? 0 : kind - 1) << kind;
  }
  EXPECT_EQ(SystemCursorOf(kCursorCustom), -1);
  EXPECT_EQ(SystemCursorOf(-1), -1);
  SetCursorDevice(nullptr);
  for (int32_t kind = -1; kind <= 14; ++kind) SetSystemCursor(kind);  // SDL without cursors: skipped, no error
  // Puts the fixture's recording device back, since SetCursorDevice changes state outside this
  // test's locals.
  SetCursorDevice(&cursors);
}

TEST_F(BaseContainerTest, TheRootShowsTheHoveredComponentsCursor) {
  auto* window = Made<Container>("window", 0, 0, 100, 100);
  Component* text = Made("text", 0, 0, 50, 50);
  Component* picture = Made("picture", 50, 50, 50, 50);
  root->AddComponent(Holding(window, {text, picture}));
  text->SetCursorKind(kCursorText);
  std::vector<uint8_t> pixels(4 * 4 * 4, 0xFF);  // opaque: nothing is trimmed
  TPictureIO cursorPicture;
  ASSERT_TRUE(cursorPicture.UploadExternalPixels(pixels.data(), 4, 4, 4));
  CustomCursor custom{&cursorPicture, 1, 2};
  picture->SetCustomCursor(&custom);
  EXPECT_EQ(picture->GetCursorKind(), kCursorCustom);

  Send(kEventMouseMove, 10, 10);
  root->Draw();
  EXPECT_EQ(cursors.set, (std::vector<int>{1})) << "the text beam";
  EXPECT_TRUE(cursors.shown.empty());
  root->Draw();
  EXPECT_EQ(cursors.set.size(), 1u) << "set only when it changes";

  Send(kEventMouseMove, 70, 80);
  // The custom cursor is drawn by the root as a picture of its own. With the mouse at (70, 80) and
  // the hot spot at (1, 2), its first corner lands at (69, 78).
  const std::vector<TRecordedDraw> drawn = Drawn([&] { root->Draw(); });
  EXPECT_EQ(cursors.shown, (std::vector<bool>{false})) << "the system cursor is hidden";
  EXPECT_EQ(cursors.set.size(), 1u);
  ASSERT_EQ(drawn.size(), 1u);
  const std::vector<float> v = VertexFloats(drawn[0]);
  EXPECT_EQ((std::vector<float>{v[0], v[1]}), (std::vector<float>{69, 78})) << "at the mouse less the hot spot";

  Send(kEventMouseMove, 90, 10);  // over the window, not over a child: kind 0
  root->Draw();
  // Going back from a custom to a system cursor takes two steps: the system cursor is shown again,
  // and its shape is set.
  EXPECT_EQ(cursors.shown, (std::vector<bool>{false, true}));
  EXPECT_EQ(cursors.set, (std::vector<int>{1, 0})) << "the arrow again";
}

TEST_F(BaseContainerTest, DrawingVisitsChildrenWindowsOverlaysAndTasks) {
  std::vector<std::string> order;
  // Records the draw origin at the moment of its Draw, which shows that the origin is moved along
  // with the nesting: the inner painter sees (100 + 10, 50 + 20) = (110, 70).
  struct TPainter : Component {
    TPainter(const char* name, std::vector<std::string>& order) : Component(name), order(order) {}
    void Draw() override {
      order.push_back(GetName() + " " + std::to_string(int(g_drawOrigin.x)) + "," + std::to_string(int(g_drawOrigin.y)));
    }
    std::vector<std::string>& order;
  };
  auto* background = new TPainter("background", order);
  background->SetBounds(TRectF(5, 6, 10, 10));
  root->AppendChild(background);
  auto* window = Made<Container>("window", 100, 50, 100, 100);
  auto* inside = new TPainter("inside", order);
  inside->SetBounds(TRectF(10, 20, 10, 10));
  window->AppendChild(inside);
  root->AddComponent(window);
  auto* hidden = new TPainter("hidden", order);
  hidden->Hide();
  root->AddComponent(hidden);
  // Its address serves as the key that identifies the overlay drawer; the value is not used.
  int key = 0;
  root->AddOverlayDrawer(&key, [&order] { order.push_back("overlay 1"); });
  root->AddOverlayDrawer(&key, [&order] { order.push_back("overlay 2"); });  // replaces the first
  root->PostTask([&order] { order.push_back("task 1"); });
  // Tasks run last posted first, and one posted by a running task joins the same pass: task 2
  // runs, posts task 3, which is now the newest and runs before task 1.
  root->PostTask([&order, this] {
    order.push_back("task 2");
    root->PostTask([&order] { order.push_back("task 3"); });
  });
  root->Draw();
  EXPECT_EQ(order, (std::vector<std::string>{"background 5,6", "inside 110,70", "overlay 2", "task 2", "task 3",
                                             "task 1"}));
  EXPECT_FALSE(root->IsDirty());
  EXPECT_EQ(g_drawOrigin.x, 0.0f);
  order.clear();
  root->RemoveOverlayDrawers(&key);
  // Tasks are gone after one run and the overlay was removed by its key, so the second drawing
  // holds just the components.
  root->Draw();
  EXPECT_EQ(order, (std::vector<std::string>{"background 5,6", "inside 110,70"}));
}

// The background covers all three points, so the first two answers show that windows are searched
// before the root's own children. (150, 150) misses the leaf, which spans (110, 110) to (120,
// 120), and yields the window itself.
TEST_F(BaseContainerTest, ComponentAtLooksAtWindowsFirst) {
  Component* background = Made("background", 0, 0, 640, 480);
  root->AppendChild(background);
  auto* window = Made<Container>("window", 100, 100, 100, 100);
  Component* leaf = Made("leaf", 10, 10, 10, 10);
  window->AppendChild(leaf);
  root->AddComponent(window);
  EXPECT_EQ(root->ComponentAt(115, 115), leaf);
  EXPECT_EQ(root->ComponentAt(150, 150), window);
  EXPECT_EQ(root->ComponentAt(50, 50), background);
}

}  // namespace
