// The switchable component: its content in its place (bounds, parent,
// drawing, events, hit tests), switching from inside the old content with
// the keyboard focus there, and contents it does not own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/SwitchableComponent.h"

namespace {

using ui_test::TEventLog;
using TPanel = ui_test::TDrawnPanel;
using ui_test::WidgetTest;

class SwitchableTest : public WidgetTest {
 protected:
  // A window at (10, 10) with a 30-pixel spacer and the switchable beside it
  // in a row.
  SwitchableComponent* InWindow(SwitchableComponent* switchable) {
    auto* window = new Container("window");
    window->SetBounds(TRectF(10, 10, 330, 200));
    auto* row = new AlignSizer(kSizerRow);
    window->SetSizer(row);
    auto* spacer = new Component("spacer");
    spacer->SetMinSize(30, kUnsetSize);
    row->AddComponent(spacer);
    row->AddComponent(switchable);
    root->AddComponent(window);
    return switchable;
  }
  std::vector<std::string> drawn;
};

TEST_F(SwitchableTest, TheContentTakesTheSwitchablesPlace) {
  LoadSkinCss("");
  auto* content = new TPanel("first", &drawn);
  SwitchableComponent* switchable = InWindow(new SwitchableComponent(content, true));
  EXPECT_EQ(content->GetParent(), switchable->GetParent());
  EXPECT_EQ(content->GetBounds().x, 30.0f);
  EXPECT_EQ(content->GetWidth(), 300.0f);
  EXPECT_EQ(content->GetHeight(), 200.0f);
  root->Draw();
  EXPECT_EQ(drawn, std::vector<std::string>{"first @40,10"});

  TEventLog log;
  log.WatchPositions(content);
  Send(kEventMouseMove, 100, 50);
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"first 14 @0,0", "first 13 @60,40"}));
  EXPECT_EQ(root->ComponentAt(100, 50), content);
  content->SetCursorKind(kCursorHand);
  CustomCursor* picture = nullptr;
  EXPECT_EQ(switchable->QueryCursor(picture), kCursorHand);
}

TEST_F(SwitchableTest, SwitchingAwayFromAFocusedCheckBoxLeavesNoFocusBehind) {
  LoadSkinCss("");
  auto* old = new Container("old");
  old->SetSizer(new AlignSizer(kSizerColumn));
  auto* box = new CheckBox("Switch");
  static_cast<AlignSizer*>(old->GetSizer())->AddComponent(box);
  SwitchableComponent* switchable = InWindow(new SwitchableComponent(old, true));
  auto* next = new TPanel("next", &drawn);
  // The switch happens inside the old content's own handler.
  box->AddChangedHandler([switchable, next](bool) { switchable->SwitchTo(next); });

  Send(kEventMouseMove, 45, 15);
  Send(kEventLeftDown, 45, 15);
  ASSERT_EQ(root->FocusedLeaf(), box);
  Send(kEventLeftUp, 45, 15);
  EXPECT_EQ(switchable->GetContent(), next);
  EXPECT_EQ(old->GetFocusedChild(), nullptr) << "the old panel keeps no focused component";
  EXPECT_NE(root->FocusedLeaf(), box);
  EXPECT_EQ(next->GetParent(), switchable->GetParent());
  EXPECT_EQ(next->GetBounds().x, 30.0f);

  // The next routed event deletes the old panel; nothing points into it.
  Send(kEventMouseMove, 50, 20);
  Component* leaf = root->FocusedLeaf();
  EXPECT_NE(leaf, nullptr);
  EXPECT_FALSE(leaf->GetName() == "checkbox");
  Send(kEventLeftDown, 50, 20);
  Send(kEventLeftUp, 50, 20);
  Send(kEventKeyDown, 0, 0);
  drawn.clear();
  root->Draw();
  EXPECT_EQ(drawn, std::vector<std::string>{"next @40,10"});
}

TEST_F(SwitchableTest, AContentTheSwitchableDoesNotOwnLivesOn) {
  LoadSkinCss("");
  auto* kept = new TPanel("kept", &drawn);
  SwitchableComponent* switchable = InWindow(new SwitchableComponent(kept, false));
  auto* other = new TPanel("other", &drawn);
  switchable->SwitchTo(other);
  Send(kEventMouseMove, 100, 50);
  Send(kEventLeftDown, 100, 50);
  EXPECT_EQ(kept->GetName(), "kept");
  EXPECT_EQ(kept->GetBounds().x, 30.0f) << "untouched";
  root->Draw();
  EXPECT_EQ(drawn, std::vector<std::string>{"other @40,10"});
  // Switched back, the kept panel shows again; the other is not owned
  // either and goes with the test.
  switchable->SwitchTo(kept);
  drawn.clear();
  root->Draw();
  EXPECT_EQ(drawn, std::vector<std::string>{"kept @40,10"});
  other->SetParent(nullptr);
  delete other;
  root.reset();
  kept->SetParent(nullptr);
  delete kept;
}

TEST_F(SwitchableTest, AnEmptySwitchableDoesNothing) {
  SwitchableComponent switchable;
  EXPECT_FALSE(SendTo(&switchable, kEventLeftDown));
  switchable.Resize(10, 10);
  switchable.Layout();
  EXPECT_TRUE(DrawnAt(&switchable).empty());
  EXPECT_EQ(switchable.ComponentAt(1, 1), &switchable);
  switchable.SwitchTo(nullptr);
}

}  // namespace
