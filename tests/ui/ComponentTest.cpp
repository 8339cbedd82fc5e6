// The component tree: sizes under the UI scale, hit tests, the enabled
// chain, style paths, and what deleting a subtree leaves behind.
#include "ui/core/Component.h"

#include "UiTestSupport.h"
#include "ui/core/Container.h"
#include "ui/core/ScrollPane.h"

using namespace ui_test;

namespace {

using ComponentTest = UiTest;

TEST_F(ComponentTest, SizesTakeTheUiScaleWhenSetAndStayUnsetOtherwise) {
  skin.SetScale(2.0f);
  Component c("label");
  c.SetMinSize(kUnsetSize, 50);
  EXPECT_EQ(c.GetMinWidth(), kUnsetSize);
  EXPECT_EQ(c.GetMinHeight(), 100.0f);
  EXPECT_TRUE(c.IsFixedSize());
  Component best("label");
  best.SetBestSize(30, kUnsetSize);
  EXPECT_EQ(best.GetBestWidth(), 60.0f);
  EXPECT_EQ(best.GetBestHeight(), kUnsetSize);
  EXPECT_FALSE(best.IsFixedSize()) << "a best size fixes nothing";
  skin.SetScale(3.0f);
  EXPECT_EQ(c.GetMinHeight(), 100.0f) << "sizes already set are not rescaled";
}

TEST_F(ComponentTest, ComponentAtAnswersTheLaterOfOverlappingChildrenEdgesIncluded) {
  Container parent("panel");
  parent.SetBounds(TRectF(0, 0, 200, 200));
  Component* first = Made("first", 0, 0, 50, 50);
  Container* second = Made<Container>("second", 25, 25, 50, 50);
  Component* inner = Made("inner", 10, 10, 5, 5);
  Holding(&parent, {first, Holding(second, {inner})});
  struct TCase {
    float x, y;
    Component* expected;
  };
  const TCase cases[] = {
      {10, 10, first},   {30, 30, second}, {75, 75, second},  // the right and bottom edges are inside
      {76, 75, &parent}, {36, 36, inner},  {40, 40, inner},   // inner's far edge, in second's coordinates
      {41, 41, second},
  };
  for (const TCase& c : cases) EXPECT_EQ(parent.ComponentAt(c.x, c.y), c.expected) << c.x << "," << c.y;
  second->Hide();
  EXPECT_EQ(parent.ComponentAt(30, 30), first) << "hidden children are not hit";
}

TEST_F(ComponentTest, IsEnabledNeedsEveryAncestorEnabled) {
  auto* grandparent = new Container("window");
  auto* parent = new Container("panel");
  auto* leaf = new Component("label");
  root->AddComponent(Holding(grandparent, {Holding(parent, {leaf})}));
  EXPECT_TRUE(leaf->IsEnabled());
  grandparent->Disable();
  EXPECT_FALSE(leaf->IsEnabled());
  EXPECT_FALSE(parent->IsEnabled());
  grandparent->SetEnabled(true);
  leaf->SetEnabled(false);
  EXPECT_FALSE(leaf->IsEnabled());
  EXPECT_TRUE(parent->IsEnabled());
}

TEST_F(ComponentTest, AppendPathGoesFromTheRootDown) {
  auto* content = new Container("content");
  auto* pane = new ScrollPane(content);
  auto* label = new Component("label");
  content->AppendChild(label);
  root->AppendChild(pane);
  std::vector<std::string> path;
  label->AppendPath(path);
  EXPECT_EQ(path, (std::vector<std::string>{"basecontainer", "scrollpane", "content", "label"}));
  EXPECT_EQ(label->GetRoot(), root.get());
  Component loose("label");
  EXPECT_EQ(loose.GetRoot(), root.get()) << "without a parent: the global root";
}

TEST_F(ComponentTest, AContainerWithoutASizerKeepsItsSizeAndMinimum) {
  Container c("panel");
  c.SetMinSize(30, 40);
  c.Resize(120, 90);
  c.CalculateMinSize();
  EXPECT_EQ(c.GetSize().x, 120);
  EXPECT_EQ(c.GetSize().y, 90);
  EXPECT_EQ(c.GetMinWidth(), 30);
  EXPECT_EQ(c.GetMinHeight(), 40);
}

TEST_F(ComponentTest, DeletingASubtreeLeavesNoPointerToIt) {
  // window > panel > leaf, with the focus, the hover and the capture on
  // the leaf: every container on the way points down to it.
  auto* window = Made<Container>("window", 100, 100, 200, 200);
  auto* panel = Made<Container>("panel", 10, 10, 100, 100);
  auto* leaf = Made("leaf", 5, 5, 20, 20);
  root->AddComponent(Holding(window, {Holding(panel, {leaf})}));
  Send(kEventMouseMove, 120, 120);
  leaf->RequestFocus();
  leaf->CaptureMouse();
  ASSERT_EQ(panel->GetHoveredChild(), leaf);
  ASSERT_EQ(window->GetFocusedChild(), panel);
  ASSERT_EQ(window->GetCapturedChild(), panel);
  ASSERT_EQ(root->GetCapturedChild(), window);

  // The panel goes on its own (out of the window's list, then deleted): its
  // destructor and its leaf's clear the surviving window's pointers.
  window->ClearChildren();
  delete panel;
  EXPECT_EQ(window->GetHoveredChild(), nullptr);
  EXPECT_EQ(window->GetFocusedChild(), nullptr);
  EXPECT_EQ(window->GetCapturedChild(), nullptr);
  // Routing through the window touches nothing deleted (ASan).
  Send(kEventMouseMove, 121, 121);
  Send(kEventLeftDown, 121, 121);
  Send(kEventKeyDown);

  // Deleting the window itself clears the root's pointers and list.
  delete window;
  EXPECT_EQ(root->GetHoveredChild(), nullptr);
  EXPECT_EQ(root->GetFocusedChild(), nullptr);
  EXPECT_EQ(root->GetCapturedChild(), nullptr);
  EXPECT_TRUE(root->GetWindows().empty());
  Send(kEventMouseMove, 130, 130);
  Send(kEventKeyDown);
}

TEST_F(ComponentTest, LocalToScreenAddsEveryPosition) {
  auto* window = Made<Container>("window", 100, 50, 200, 200);
  auto* panel = Made<Container>("panel", 10, 20, 100, 100);
  auto* leaf = Made("leaf", 1.5f, 2.5f, 20, 20);
  root->AddComponent(Holding(window, {Holding(panel, {leaf})}));
  int x = 3, y = 4;
  leaf->LocalToScreen(x, y);
  EXPECT_EQ(x, 114);  // 3 + 1.5 truncated, then + 10 + 100
  EXPECT_EQ(y, 76);
}

}  // namespace
