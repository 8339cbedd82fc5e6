// Event routing inside containers: handler lists, hover tracking, the
// focus rule of a left press, capture, and the queue of pending events.
#include "ui/core/Container.h"

#include "UiTestSupport.h"
#include "ui/widgets/SwitchableComponent.h"

using namespace ui_test;

namespace {

// Feeds synthetic events into containers and compares what their children recorded. Route hands an
// event straight to a stand-alone panel and returns the panel's answer, while Send goes through
// the root in screen coordinates. The log notes the component's name and the event kind as a
// number, plus the local position where WatchPositions is used. Take returns the notes and empties
// the log, so tests call it to drop the setup's events before the step they check. Hover, focus
// and capture are state kept in the containers, so the order of the events matters.
class EventRoutingTest : public UiTest {
 protected:
  // A panel of 100 x 100 at the origin, with its own log.
  EventRoutingTest() : panel("panel") { panel.SetBounds(TRectF(0, 0, 100, 100)); }

  bool Route(int32_t kind, int32_t x = 0, int32_t y = 0) {
    TTestEvent e(kind, x, y);
    return panel.HandleEvent(&e);
  }

  Container panel;
};

TEST_F(EventRoutingTest, AnEveryKindHandlerSeesEveryKind) {
  Component* a = Made("a", 0, 0, 10, 10);
  panel.AppendChild(a);
  log.Watch(a);
  Route(kEventMouseMove, 5, 5);
  panel.Layout();
  // A key goes to the focused child, so without this request the key below would not reach "a".
  a->RequestFocus();
  Route(kEventKeyDown);
  Route(kEventMouseMove, 50, 50);
  // Entering gives 14 and then the move 13, the layout 18, the focus 0 and the key 2. The last
  // move lies outside the child, so it brings only the leave, 15.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"a 14", "a 13", "a 18", "a 0", "a 2", "a 15"}));
}

TEST_F(EventRoutingTest, AHandlerThatTakesTheEventDoesNotStopTheRouting) {
  Component* a = Made("a", 0, 0, 10, 10);
  panel.AppendChild(a);
  int seen = 0;
  panel.AddEventHandler(kEventKeyDown, [](Event*) { return true; });
  // The comma expression counts the call and answers false; it is registered second, so it would
  // run after the handler that takes the key.
  panel.AddEventHandler(kEventKeyDown, [&seen](Event*) { return ++seen, false; });
  log.Watch(a);
  a->RequestFocus();
  // Drops the note of the focus gained, leaving only the key for the check below.
  log.Take();
  EXPECT_FALSE(Route(kEventKeyDown)) << "the handler's answer is not the container's";
  EXPECT_EQ(seen, 0) << "handlers after the one that took it do not run";
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"a 2"}));
}

TEST_F(EventRoutingTest, HoverMovesFromChildToChildInOrder) {
  Component* a = Made("a", 0, 0, 10, 10);
  Component* b = Made("b", 11, 0, 10, 10);
  Holding(&panel, {a, b});
  log.WatchPositions(a);
  log.WatchPositions(b);
  Route(kEventMouseMove, 5, 5);
  log.Take();
  Route(kEventMouseMove, 15, 5);
  // Leave comes before enter, and both carry position 0,0. The move is in the child's own
  // coordinates: 15 - 11 = 4 across, 5 down.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"a 15 @0,0", "b 14 @0,0", "b 13 @4,5"}));
  EXPECT_EQ(panel.GetHoveredChild(), b);
  EXPECT_TRUE(b->IsHovered());
}

TEST_F(EventRoutingTest, LeavingTheLastChildForBareAreaForgetsIt) {
  Component* a = Made("a", 0, 0, 10, 10);
  panel.AppendChild(a);
  // With true the watching handler takes what it sees, which makes the child's answer
  // distinguishable from the panel's own false over bare area.
  log.Watch(a, true);
  EXPECT_TRUE(Route(kEventMouseMove, 5, 5)) << "the hit child's answer";
  log.Take();
  EXPECT_FALSE(Route(kEventMouseMove, 50, 50));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"a 15"}));
  EXPECT_EQ(panel.GetHoveredChild(), nullptr);
}

TEST_F(EventRoutingTest, ALeftPressFocusesOnlyALeaf) {
  // The subjects of the focus events each component receives.
  std::vector<std::string> subjects;
  auto watchFocus = [&subjects](Component* c) {
    // Notes both receiver and subject, because a focus event passes through the containers on its
    // way to the leaf while its subject stays the leaf.
    c->AddEventHandler(kEventFocusGained, [&subjects, c](Event* e) {
      subjects.push_back(c->GetName() + "<" + e->subject->GetName());
      return false;
    });
  };
  auto* group = Made<Container>("group", 0, 0, 50, 50);
  Component* leaf = Made("leaf", 0, 0, 10, 10);
  Holding(group, {leaf});
  auto* empty = Made<Container>("empty", 60, 0, 20, 20);
  auto* switchable = new SwitchableComponent();
  switchable->SetBounds(TRectF(60, 60, 20, 20));
  Holding(&panel, {group, empty, switchable});
  // The casts give the list's elements one common type. The switchable is not watched; its case is
  // checked through the focused child.
  for (Component* c : {static_cast<Component*>(group), leaf, static_cast<Component*>(empty)}) watchFocus(c);

  // A container with children passes the press on; its hovered leaf takes
  // the focus, which reaches the group only as the leaf's.
  Route(kEventMouseMove, 5, 5);
  Route(kEventLeftDown, 5, 5);
  EXPECT_EQ(subjects, (std::vector<std::string>{"group<leaf", "leaf<leaf"}));
  EXPECT_EQ(panel.FocusedLeaf(), leaf);
  // A container without children is focused like a leaf (and, pressed on
  // its bare area, asks for the focus once more itself).
  subjects.clear();
  Route(kEventMouseMove, 65, 5);
  Route(kEventLeftDown, 65, 5);
  EXPECT_EQ(subjects, (std::vector<std::string>{"empty<empty", "empty<empty"}));
  EXPECT_EQ(panel.FocusedLeaf(), empty);
  // A switchable stands for its content and is not focused.
  Route(kEventMouseMove, 65, 65);
  Route(kEventLeftDown, 65, 65);
  // The press on the switchable leaves the focus where the previous press put it.
  EXPECT_EQ(panel.GetFocusedChild(), empty);
}

TEST_F(EventRoutingTest, ACapturedSliderGetsAReleaseFarOutside) {
  auto* window = Made<Container>("window", 100, 100, 50, 50);
  Component* slider = Made("slider", 10, 10, 10, 10);
  Component* other = Made("other", 30, 30, 10, 10);
  root->AddComponent(Holding(window, {slider, other}));
  log.WatchPositions(slider);
  log.WatchPositions(other);
  Send(kEventMouseMove, 115, 115);
  Send(kEventLeftDown, 115, 115);
  // Capture is requested directly on the slider; from here on its containers send it the mouse
  // wherever the pointer is.
  slider->CaptureMouse();
  EXPECT_TRUE(slider->HasMouseCapture());
  log.Take();
  Send(kEventMouseMove, 135, 135);  // over the other child: still the slider's
  Send(kEventLeftUp, 600, 400);
  // The slider's corner is at 100 + 10 = 110 on both axes, so 135 becomes 25, and 600,400 becomes
  // 490,290, far beyond its 10 by 10 size.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"slider 13 @25,25", "slider 6 @490,290"}));
  // Releasing must clear the capture in every container up to the root; one left behind would keep
  // steering the mouse to the slider.
  slider->ReleaseMouse();
  EXPECT_EQ(window->GetCapturedChild(), nullptr);
  EXPECT_EQ(root->GetCapturedChild(), nullptr);
  // Same point as the captured move, but now the hover catches up: the slider is left and "other",
  // at 130, is entered and gets the move at 5,5.
  Send(kEventMouseMove, 135, 135);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"slider 15 @0,0", "other 14 @0,0", "other 13 @5,5"}));
}

TEST_F(EventRoutingTest, ADeletedComponentsQueuedEventsAreNeverDelivered) {
  auto* gone = new Component("gone");
  Component kept("kept");
  log.Watch(gone);
  log.Watch(&kept);
  QueueEvent(gone, TTestEvent(kEventBuildProgress));
  QueueEvent(&kept, TTestEvent(kEventBuildProgress));
  QueueEvent(gone, TTestEvent(kEventLoadSaveProgress));
  QueueEvent(&kept, TTestEvent(kEventLoadSaveProgress));
  // Deleted while two of its events are still queued; delivering either would touch freed memory.
  // The other component's two events keep their order.
  delete gone;
  DrainPendingEvents();
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"kept 29", "kept 38"}));
}

TEST_F(EventRoutingTest, KeysFollowTheFocusChain) {
  auto* group = Made<Container>("group", 0, 0, 50, 50);
  Component* leaf = Made("leaf", 0, 0, 10, 10);
  Component* second = Made("second", 20, 0, 10, 10);
  Holding(&panel, {Holding(group, {leaf, second})});
  log.Watch(leaf);
  log.Watch(second);
  leaf->RequestFocus();
  second->RequestFocus();
  // The old holder loses the focus (1) before the new one gains it (0).
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"leaf 0", "leaf 1", "second 0"}));
  for (int32_t kind : {kEventKeyDown, kEventKeyRouted, kEventKeyUp, kEventCharacter}) Route(kind);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"second 2", "second 3", "second 4", "second 22"}));
  Route(kEventFocusLost);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"second 1"}));
  // A focus loss sent to the panel reaches the focused leaf and also clears the chain, so the
  // panel itself is now the end of it and later keys reach no child.
  EXPECT_EQ(panel.FocusedLeaf(), &panel);
  Route(kEventKeyDown);
  EXPECT_TRUE(log.Take().empty());
}

}  // namespace
