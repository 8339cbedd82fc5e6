// Tabs and notebooks: the pin and close icons and which handlers a press
// runs, tab sizes and the bar's minimum, the notebook's bar and pages (drawn,
// fed events, switched by the tabs), and a notebook built from a layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "ui/core/BuildLayout.h"
#include "ui/core/Sizer.h"
#include "ui/widgets/Notebook.h"
#include "ui/widgets/TabBar.h"

namespace {

using ui_test::TEventLog;
using ui_test::TPixel;
using ui_test::WidgetTest;
using TPage = ui_test::TDrawnPanel;

class TabBarTest : public WidgetTest {};

TEST_F(TabBarTest, APressOnTheCloseIconRunsOnlyTheCloseHandlers) {
  LoadSkinCss("");
  std::vector<std::string> ran;
  auto* tab = new TabButton("Scene", "tab", [&ran] { ran.push_back("click"); }, 0);
  tab->EnablePin();
  tab->EnableClose();
  tab->AddPinHandler([&ran] { ran.push_back("pin"); });
  tab->AddCloseHandler([&ran] { ran.push_back("close"); });
  Placed(tab, 100, 22);
  struct TCase {
    int x;
    const char* want;
  };
  // Close: x > 87; pin: 76 < x < 87; the label elsewhere.
  const TCase cases[] = {{95, "close"}, {88, "close"}, {80, "pin"}, {77, "pin"}, {76, "click"}, {87, "click"},
                         {10, "click"}};
  for (const TCase& c : cases) {
    ran.clear();
    EXPECT_TRUE(SendTo(tab, kEventMouseMove, c.x, 5));
    EXPECT_TRUE(SendTo(tab, kEventLeftDown, c.x, 5));
    EXPECT_EQ(ran, std::vector<std::string>{c.want}) << c.x;
  }
  SendTo(tab, kEventMouseMove, 95, 5);
  SendTo(tab, kEventMouseLeave);
  EXPECT_FALSE(tab->IsCloseHovered());
  // Without the icons enabled the label takes the whole tab.
  auto* plain = new TabButton("Plain", "tab", [&ran] { ran.push_back("click"); }, 0);
  Placed(plain, 100, 22, 0, 40, "other");
  ran.clear();
  SendTo(plain, kEventMouseMove, 95, 5);
  SendTo(plain, kEventLeftDown, 95, 5);
  EXPECT_EQ(ran, std::vector<std::string>{"click"});
}

TEST_F(TabBarTest, TabsDrawTheirIconsAndMeasureTheirLabel) {
  LoadSkinCss("tab { padding-left: 6px; padding-right: 20px; padding-top: 3px; padding-bottom: 3px; }");
  SolidPng("close_small.png", 8, 8, TPixel{255, 255, 255, 255});
  SolidPng("pin_small.png", 8, 8, TPixel{255, 255, 255, 255});
  auto* tab = new TabButton("Scene", "tab", nullptr, 10);
  tab->EnableClose();
  Placed(tab, 100, 22);
  tab->ApplyStyle();
  tab->CalculateMinSize();
  EXPECT_EQ(tab->GetMinWidth(), float(Width("Scene") + 26));
  EXPECT_EQ(tab->GetMinHeight(), float(Font().GetLineHeight() + 6));
  EXPECT_EQ(tab->GetMargins().left, 10.0f);
  tab->CalculateMinSize();
  EXPECT_EQ(tab->GetMargins().left, 10.0f) << "the extra width is added once";

  const std::vector<TRecordedDraw> draws = DrawnAt(tab, 50, 60);
  const std::vector<ui_test::TTexturedQuad> icons = ui_test::TexturedQuads(draws);
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].rect.x, 50.0f + 100 - 13);
  EXPECT_EQ(icons[0].rect.y, 65.0f);
  const float dim = 0x55 / 255.0f;
  EXPECT_EQ(icons[0].colour, (std::vector<float>{dim, dim, dim, 1}));
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(draws);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_TRUE(ui_test::SamePlace(texts[0], Expected({{"Scene", 56, 63}})[0]));

  SendTo(tab, kEventMouseMove, 95, 5);
  tab->EnablePin();
  const std::vector<ui_test::TTexturedQuad> both = ui_test::TexturedQuads(DrawnAt(tab, 50, 60));
  ASSERT_EQ(both.size(), 2u);
  const float bright = 0x99 / 255.0f;
  EXPECT_EQ(both[0].colour, (std::vector<float>{bright, bright, bright, 1}));
  EXPECT_EQ(both[1].rect.x, 50.0f + 100 - 24);
  EXPECT_EQ(both[1].colour, (std::vector<float>{dim, dim, dim, 1}));
}

TEST_F(TabBarTest, ATabBarSelectsTheClickedTabAndMeasuresItsTabs) {
  LoadSkinCss("tab { margin-top: 2px; margin-bottom: 3px; margin-left: 1px; margin-right: 4px; }");
  TabBar* row = Placed(new TabBar(kTabRow, "tabs", "tab"), 300, 30);
  EXPECT_EQ(row->GetMinHeight(), 23.0f);
  row->CalculateMinSize();
  EXPECT_EQ(row->GetMinHeight(), 23.0f) << "nothing without tabs";
  auto* first = new TabButton("First", "tab", nullptr, 0);
  auto* second = new TabButton("Second tab", "tab", nullptr, 0);
  row->AddTab(first);
  row->AddTab(second);
  row->CalculateMinSize();
  EXPECT_EQ(row->GetMinHeight(), float(Font().GetLineHeight() + 5));
  EXPECT_EQ(row->GetMinWidth(), kUnsetSize);
  row->Layout();
  EXPECT_GT(second->GetX(), first->GetX());
  Send(kEventMouseMove, int(second->GetX()) + 2, 5);
  Send(kEventLeftDown, int(second->GetX()) + 2, 5);
  EXPECT_EQ(row->GetSelectedIndex(), 1);
  Send(kEventMouseMove, int(first->GetX()) + 2, 5);
  Send(kEventLeftDown, int(first->GetX()) + 2, 5);
  EXPECT_EQ(row->GetSelectedIndex(), 0);

  TabBar* column = Placed(new TabBar(kTabColumn, "side", "tab"), 100, 200, 400, 0, "sidebar");
  EXPECT_EQ(column->GetMinWidth(), 23.0f);
  column->AddTab(new TabButton("A", "tab", nullptr, 0));
  column->AddTab(new TabButton("Wider", "tab", nullptr, 0));
  column->CalculateMinSize();
  EXPECT_EQ(column->GetMinWidth(), float(Width("Wider") + 5));
  EXPECT_EQ(column->GetMinHeight(), kUnsetSize);
}

TEST_F(TabBarTest, ANotebookShowsItsFirstPageUntilAnotherTabIsClicked) {
  LoadSkinCss("");
  std::vector<std::string> drawn;
  Notebook* notebook = Placed(new Notebook(), 300, 200, 10, 20);
  // Without pages: only the bar draws, no event is taken.
  Send(kEventMouseMove, 50, 100);
  EXPECT_FALSE(SendTo(notebook, kEventMouseMove, 40, 80));
  EXPECT_FALSE(SendTo(notebook, kEventLeftDown, 40, 80));
  EXPECT_FALSE(SendTo(notebook, kEventKeyDown));
  DrawnAt(notebook, 10, 20);
  EXPECT_TRUE(drawn.empty());

  auto* one = new TPage("one", &drawn);
  auto* two = new TPage("two", &drawn);
  notebook->AddPage("One", one);
  notebook->AddPage("Two", two);
  EXPECT_EQ(notebook->GetSelectedPage(), 0);
  EXPECT_EQ(one->GetParent(), notebook);
  EXPECT_EQ(one->GetWidth(), 300.0f);
  EXPECT_EQ(one->GetHeight(), 175.0f);
  notebook->Layout();
  EXPECT_EQ(notebook->GetTabBar().GetHeight(), 25.0f);
  root->Draw();
  EXPECT_EQ(drawn, std::vector<std::string>{"one @10,45"}) << "below the bar";

  // The page gets events in its own coordinates; the bar gets them too.
  TEventLog pageLog;
  pageLog.WatchPositions(one);
  Send(kEventMouseMove, 60, 80);
  EXPECT_EQ(pageLog.Take(), std::vector<std::string>{"one 13 @50,35"});

  // A click on the second tab switches the page from the next frame on.
  const std::vector<Component*>& tabs = notebook->GetTabBar().GetChildren();
  ASSERT_EQ(tabs.size(), 2u);
  const int tabX = 10 + int(tabs[1]->GetX()) + 2;
  TEventLog twoLog;
  twoLog.Watch(two);
  Send(kEventMouseMove, tabX, 25);
  Send(kEventLeftDown, tabX, 25);
  EXPECT_EQ(notebook->GetSelectedPage(), 1);
  for (const std::string& line : twoLog.Take()) EXPECT_NE(line, "two 5") << "the press was the tab's alone";
  EXPECT_EQ(notebook->GetTabBar().GetSelectedIndex(), 1);
  drawn.clear();
  root->Draw();
  EXPECT_EQ(drawn, std::vector<std::string>{"two @10,45"});
  notebook->SetSelectedPage(7);
  drawn.clear();
  root->Draw();
  EXPECT_TRUE(drawn.empty());
}

TEST_F(TabBarTest, ANotebookIsBuiltFromALayoutOfPageNodes) {
  LoadSkinCss("");
  auto* panel = new Container("panel");
  Component* a = new Component("a");
  Component* b = new Component("b");
  Component* c = new Component("c");
  BuildLayout(LayoutNode("notebook", LayoutNode("First", LayoutNode("v", a, b)), LayoutNode("Second", LayoutNode("h", c)),
                         static_cast<Component*>(nullptr) /* not a page node: skipped */),
              panel);
  ASSERT_EQ(panel->GetChildren().size(), 1u);
  auto* notebook = dynamic_cast<Notebook*>(panel->GetChildren()[0]);
  ASSERT_NE(notebook, nullptr);
  ASSERT_EQ(notebook->GetPages().size(), 2u);
  const std::vector<Component*>& tabs = notebook->GetTabBar().GetChildren();
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(static_cast<TabButton*>(tabs[0])->GetLabel(), "First");
  EXPECT_EQ(static_cast<TabButton*>(tabs[1])->GetLabel(), "Second");
  EXPECT_EQ(tabs[0]->GetName(), "notebookButton");
  EXPECT_EQ(notebook->GetTabBar().GetName(), "notebookTab");
  Container* first = notebook->GetPages()[0];
  EXPECT_EQ(first->GetName(), "tab");
  EXPECT_EQ(first->GetChildren(), (std::vector<Component*>{a, b}));
  EXPECT_EQ(notebook->GetPages()[1]->GetChildren(), std::vector<Component*>{c});
  auto* column = dynamic_cast<AlignSizer*>(first->GetSizer());
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetOrientation(), kSizerColumn);

  Placed(panel, 400, 300);
  panel->Layout();
  EXPECT_EQ(notebook->GetWidth(), 400.0f);
  EXPECT_EQ(first->GetWidth(), 400.0f);
  EXPECT_EQ(first->GetHeight(), 275.0f);
  EXPECT_EQ(b->GetY(), 137.0f);
}

}  // namespace
