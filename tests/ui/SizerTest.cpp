// The sizers: rows and columns, groups and margins, grids, forms and the
// layout description.
#include "ui/core/Sizer.h"

#include "UiTestSupport.h"
#include "ui/core/BuildLayout.h"
#include "ui/core/FormSizer.h"
#include "ui/core/GridSizer.h"
#include "ui/skin/CssSkinnedObject.h"

using namespace ui_test;

namespace {

// A component whose minimum is set (kUnsetSize leaves a side unset).
Component* Sized(const char* name, float minWidth, float minHeight) {
  // Nothing here deletes the component. Adding it to a sizer also makes it a child of the
  // container that uses the sizer, which ARowSharesItsWidth checks, so a test that adds it nowhere
  // has to delete it itself.
  auto* c = new Component(name);
  c->SetMinSize(minWidth, minHeight);
  return c;
}

// A skinned component with margins.
class TSkinned : public CssSkinnedObject, public Component {
 public:
  // The margins are given as left, top, right, bottom; the expected bounds in
  // SkinMarginsAreKeptFreeAroundAComponent depend on that order.
  TSkinned(float minWidth, float minHeight, const TSkinEdges& margins) : Component("skinned") {
    SetMinSize(minWidth, minHeight);
    SetMargins(margins);
  }
};

// The tests work on exact sizes: they put a sizer on a container of known size, lay it out and
// compare the resulting bounds with sums worked out by hand.
class SizerTest : public UiTest {
 protected:
  // The panel gets its 200 by 200 before a sizer or items exist, so a test has to call Layout or
  // Resize once it has added its items to an AlignSizer or a GridSizer.
  SizerTest() : panel("panel") { panel.Resize(200, 200); }

  // Gives back the sizer in its own type, so that a test can go on with calls such as Flatten or
  // AddRow. The tests attach a sizer first and add items to it afterwards.
  template <class S>
  S* Use(S* sizer) {
    panel.SetSizer(sizer);
    return sizer;
  }
  static TRectF Bounds(const Component* c) { return c->GetBounds(); }
  // Compares floats exactly, which works because the expected positions and sizes are whole
  // numbers. The name is printed with a failure since one test checks several components.
  static void ExpectBounds(const Component* c, float x, float y, float w, float h) {
    EXPECT_EQ(c->GetX(), x) << c->GetName();
    EXPECT_EQ(c->GetY(), y) << c->GetName();
    EXPECT_EQ(c->GetWidth(), w) << c->GetName();
    EXPECT_EQ(c->GetHeight(), h) << c->GetName();
  }

  Container panel;
};

// With three labels 60 of the 200 are used and the other 140 stay empty. A list beside a label of
// 20 gets 200 - 20 = 180. Two items of 150 both exceed half of 200, so they get 100 each, less
// than their minimum. In the last case 30 fits and is kept, and the item of 180 has to do with the
// 170 that remain.
TEST_F(SizerTest, AColumnGivesSetMinimumsTheirSizeAndTheRestToUnsetItems) {
  struct TCase {
    const char* what;
    std::vector<float> minimums;  // heights; kUnsetSize for unset
    std::vector<float> heights;
    std::vector<float> tops;
  };
  const TCase cases[] = {
      {"three labels", {20, 20, 20}, {20, 20, 20}, {0, 20, 40}},
      {"a label and a list", {20, kUnsetSize}, {20, 180}, {0, 20}},
      {"two too tall for a share", {150, 150}, {100, 100}, {0, 100}},
      {"one fits, one does not after it", {30, 180}, {30, 170}, {0, 30}},
  };
  for (const TCase& c : cases) {
    Container column("panel");
    column.Resize(80, 200);
    auto* sizer = new AlignSizer(kSizerColumn);
    column.SetSizer(sizer);
    std::vector<Component*> items;
    for (float m : c.minimums) {
      // The width is left unset, so that the check below for 80 shows the column stretching its
      // items across.
      items.push_back(Sized("item", kUnsetSize, m));
      sizer->AddComponent(items.back());
    }
    column.Layout();
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i]->GetHeight(), c.heights[i]) << c.what << " " << i;
      EXPECT_EQ(items[i]->GetY(), c.tops[i]) << c.what << " " << i;
      EXPECT_EQ(items[i]->GetWidth(), 80.0f) << "the cross axis is filled";
    }
  }
}

// Both minimums of 150 are larger than the equal share of 200 / 2 = 100, so the row gives 100 to
// each. The minimum height of 10 does not hold the items back: across the row they fill the full
// 200.
TEST_F(SizerTest, ARowSharesItsWidth) {
  auto* sizer = Use(new AlignSizer(kSizerRow));
  Component* a = Sized("a", 150, 10);
  Component* b = Sized("b", 150, 10);
  sizer->AddComponent(a);
  sizer->AddComponent(b);
  panel.Layout();
  ExpectBounds(a, 0, 0, 100, 200);
  ExpectBounds(b, 100, 0, 100, 200);
  EXPECT_EQ(a->GetParent(), &panel);
  EXPECT_EQ(panel.GetChildren().size(), 2u);
}

// The last argument of AddComponent is the group and the one before it the position. The item of
// group 1 is added first and has the lowest position, 0, yet it is placed at 20, below both items
// of group 0.
TEST_F(SizerTest, GroupsComeInOrderWhateverThePositions) {
  auto* sizer = Use(new AlignSizer(kSizerColumn));
  Component* late = Sized("late", kUnsetSize, 10);
  Component* early = Sized("early", kUnsetSize, 10);
  Component* second = Sized("second", kUnsetSize, 10);
  sizer->AddComponent(late, 0, 1);
  sizer->AddComponent(early, 5, 0);
  sizer->AddComponent(second, 7, 0);
  panel.Layout();
  EXPECT_EQ(early->GetY(), 0.0f);
  EXPECT_EQ(second->GetY(), 10.0f);
  EXPECT_EQ(late->GetY(), 20.0f);
  EXPECT_EQ(sizer->NextAfter(late), early) << "NextAfter goes by insertion order";
  // The item added last has no successor, so the result is null even though another item is laid
  // out below it.
  EXPECT_EQ(sizer->NextAfter(second), nullptr);
}

// Along its direction a sizer adds up the minimums, across it takes the largest, and the margins
// are added to both. The column of {30, 10} and {50, 20} is therefore 50 + 3 wide and 30 + 7 high.
// One unset item along the direction makes that whole sum unset, while the other side is still
// computed. Empty sizers are a case of their own: the column's width is 0 without margins and the
// row's height is unset.
TEST_F(SizerTest, MinimumsOfRowsAndColumns) {
  struct TCase {
    const char* what;
    int32_t orientation;
    std::vector<TPointF> items;
    float minWidth, minHeight;
  };
  const TCase cases[] = {
      {"empty column", kSizerColumn, {}, 0, 3 + 4},
      {"empty row", kSizerRow, {}, 1 + 2, kUnsetSize},
      {"column", kSizerColumn, {{30, 10}, {50, 20}}, 50 + 1 + 2, 10 + 20 + 3 + 4},
      {"row", kSizerRow, {{30, 10}, {50, 20}}, 30 + 50 + 1 + 2, 20 + 3 + 4},
      {"column with an unset height", kSizerColumn, {{30, kUnsetSize}, {50, 20}}, 53, kUnsetSize},
      {"row with an unset width", kSizerRow, {{kUnsetSize, 10}}, kUnsetSize, 17},
  };
  for (const TCase& c : cases) {
    Container owner("panel");
    auto* sizer = new AlignSizer(c.orientation);
    owner.SetSizer(sizer);
    // The order is left, top, right, bottom: 1 + 2 go to the width and 3 + 4 to the height. Four
    // different values make a mixed-up side show in the results.
    sizer->SetMargins(1, 3, 2, 4);
    // The points serve as pairs of minimums, x for the width and y for the height.
    for (const TPointF& m : c.items) sizer->AddComponent(Sized("item", m.x, m.y));
    sizer->CalcMin();
    EXPECT_EQ(sizer->GetMinWidth(), c.minWidth) << c.what;
    EXPECT_EQ(sizer->GetMinHeight(), c.minHeight) << c.what;
  }
}

// The hidden item would take 50 and the nested row 10. The shown item at 0 proves that neither
// keeps a place, the row because its single item is hidden.
TEST_F(SizerTest, HiddenItemsAndNestedSizersWithoutVisibleItemsAreLeftOut) {
  auto* sizer = Use(new AlignSizer(kSizerColumn));
  Component* hidden = Sized("hidden", kUnsetSize, 50);
  hidden->Hide();
  Component* shown = Sized("shown", kUnsetSize, 20);
  auto* nested = new AlignSizer(kSizerRow);
  sizer->AddComponent(hidden);
  sizer->AddSizer(nested);
  Component* inside = Sized("inside", 10, 10);
  nested->AddComponent(inside);
  inside->Hide();
  sizer->AddComponent(shown);
  panel.Layout();
  EXPECT_EQ(shown->GetY(), 0.0f);
  EXPECT_EQ(sizer->GetMinHeight(), kUnsetSize) << "CalcMin has not run";
  // Layout places items without filling in the sizer's minimum. CalculateMinSize does compute it
  // and hands the result to the panel: just the 20 of the shown item.
  panel.CalculateMinSize();
  EXPECT_EQ(panel.GetMinHeight(), 20.0f);
}

// The margins take 1 + 3 from the width, which leaves 196, and add 2 + 4 to the 20 of height. The
// next item thus starts at 26 and gets 200 - 26 = 174.
TEST_F(SizerTest, SkinMarginsAreKeptFreeAroundAComponent) {
  auto* sizer = Use(new AlignSizer(kSizerColumn));
  auto* skinned = new TSkinned(kUnsetSize, 20, TSkinEdges{1, 2, 3, 4});
  Component* below = Sized("below", kUnsetSize, kUnsetSize);
  sizer->AddComponent(skinned);
  sizer->AddComponent(below);
  panel.Layout();
  ExpectBounds(skinned, 1, 2, 196, 20);  // its 20 plus 6 of margins fixed
  ExpectBounds(below, 0, 26, 200, 174);
  EXPECT_EQ(skinned->GetMinHeight(), 20.0f) << "the minimum is not changed";
  sizer->CalcMin();
  // The item below has no minimum height, so the column as a whole has none either.
  EXPECT_EQ(sizer->GetMinHeight(), kUnsetSize);
}

// A nested sizer is treated like an item with the minimum of its contents. The row holds nothing
// with a set height, so it gets the 150 left under the top item, and inside it the right item gets
// the 170 left beside the 30.
TEST_F(SizerTest, NestedSizersGetTheirShare) {
  auto* column = Use(new AlignSizer(kSizerColumn));
  Component* top = Sized("top", kUnsetSize, 50);
  auto* row = new AlignSizer(kSizerRow);
  column->AddComponent(top);
  column->AddSizer(row);
  Component* left = Sized("left", 30, kUnsetSize);
  Component* right = Sized("right", kUnsetSize, kUnsetSize);
  row->AddComponent(left);
  row->AddComponent(right);
  panel.Layout();
  ExpectBounds(left, 0, 50, 30, 150);
  ExpectBounds(right, 30, 50, 170, 150);
  // The owner is the container, also for a sizer two levels down; the parent is the sizer directly
  // around it.
  EXPECT_EQ(row->GetOwner(), &panel);
  EXPECT_EQ(row->GetParent(), column);
}

// AddComponent takes the row first and then the column. Rows 1 to 4 hold nothing and take no
// height, so row 5 starts at 10. Column 1 is empty too but does count: it gets 100 - 30 - 30 = 40,
// which puts b at 70.
TEST_F(SizerTest, GridRowsAreTheNumbersUsedAndEmptyColumnsShare) {
  auto* grid = Use(new GridSizer());
  Component* a = Sized("a", 30, 10);
  Component* b = Sized("b", 30, 10);
  grid->AddComponent(a, 0, 0);
  grid->AddComponent(b, 5, 2);
  // Resizing lays the grid out, so no call of Layout follows.
  panel.Resize(100, 100);
  ExpectBounds(a, 0, 0, 30, 10);
  ExpectBounds(b, 70, 10, 30, 10);  // row 5 is the second row; column 1 takes the 40 left
  grid->CalcMin();
  // The empty column adds nothing to the minimum: 30 + 30.
  EXPECT_EQ(grid->GetMinWidth(), 60.0f);
  EXPECT_EQ(grid->GetMinHeight(), 20.0f);
}

TEST_F(SizerTest, AGridCellKeepsASetMinimumAndFillsAnUnsetOne) {
  // A cell 100 wide (the column's widest) and 30 high (the unset row).
  auto* grid = Use(new GridSizer());
  Component* c = Sized("c", 40, kUnsetSize);
  Component* wide = Sized("wide", 100, 10);
  grid->AddComponent(c, 0, 0);
  grid->AddComponent(wide, 1, 0);
  panel.Resize(100, 40);
  // The row of c has no set height and takes 40 - 10 = 30, which c fills. Its width of 40 is set,
  // so c keeps it although the column is 100 wide.
  ExpectBounds(c, 0, 0, 40, 30);
  ExpectBounds(wide, 0, 30, 100, 10);
  grid->CalcMin();
  EXPECT_EQ(grid->GetMinHeight(), kUnsetSize);

  // Every column set: the rest of the width stays empty; one unset column
  // takes all of it.
  for (bool flexible : {false, true}) {
    Container owner("panel");
    auto* columns = new GridSizer();
    owner.SetSizer(columns);
    Component* x = Sized("x", 20, 10);
    Component* y = Sized("y", 20, 10);
    columns->AddComponent(x, 0, 0);
    columns->AddComponent(y, 0, 1);
    Component* z = flexible ? Sized("z", kUnsetSize, 10) : nullptr;
    if (z != nullptr) columns->AddComponent(z, 0, 2);
    // The two set columns use 40 of the 100. Without z the other 60 are not given to x or y; with
    // z its column starts at 40 and gets them.
    owner.Resize(100, 40);
    EXPECT_EQ(y->GetX(), 20.0f);
    EXPECT_EQ(y->GetWidth(), 20.0f);
    if (z != nullptr) ExpectBounds(z, 40, 0, 60, 10);
  }
}

// Cells (0,0), (0,1), (1,0) and (1,1) become one column in that order, so cell i ends at x 0 and y
// 10 * i.
TEST_F(SizerTest, FlattenKeepsTheReadingOrder) {
  auto* grid = Use(new GridSizer());
  Component* cells[4];
  for (int i = 0; i < 4; ++i) {
    cells[i] = Sized("cell", 10, 10);
    grid->AddComponent(cells[i], i / 2, i % 2);
  }
  grid->Flatten();
  panel.Layout();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(cells[i]->GetX(), 0.0f) << i;
    EXPECT_EQ(cells[i]->GetY(), float(10 * i)) << i;
  }
}

TEST_F(SizerTest, ClearingAGridDeletesItsComponentsLater) {
  auto* window = Made<Container>("window", 0, 0, 100, 100);
  auto* grid = new GridSizer();
  window->SetSizer(grid);
  grid->AddComponent(Sized("a", 10, 10), 0, 0);
  grid->AddComponent(Sized("b", 10, 10), 0, 1);
  root->AddComponent(window);
  // The components leave the window at once but are still alive here; they are freed while the
  // next event is handled. Deleting them by hand in between would free them twice.
  grid->Clear();
  EXPECT_TRUE(window->GetChildren().empty());
  Send(kEventMouseMove, 5, 5);  // deleted here (ASan would see a leak or a double delete)
  EXPECT_FALSE(grid->HasVisibleItems());
}

// Dividing 501 by 200 gives a little over two and is rounded up to three, below the allowed
// maximum of four. The first two columns take one field each, and the last one keeps the remaining
// three even though they are taller than the area.
TEST_F(SizerTest, AFormFlowsIntoTheColumnsItNeeds) {
  panel.Resize(300, 200);
  auto* form = Use(new FormSizer());
  form->SetMaxColumns(4);
  std::vector<Component*> fields;
  for (int i = 0; i < 5; ++i) {
    fields.push_back(Sized("field", kUnsetSize, 100));
    // The bounds are read without a call of Layout, so a form has to place its rows as they are
    // added.
    form->AddRow(fields.back());
  }
  // 1 + 5 x 100 = 501 in 200: three columns of 100.
  const std::vector<float> xs = {0, 100, 200, 200, 200};
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(fields[i]->GetX(), xs[i]) << i;
    EXPECT_EQ(fields[i]->GetWidth(), 80.0f) << "the column less 20";
  }
}

// AddRow takes the field first and the label second. The border leaves 300 - 2 * 10 = 280, of
// which 20 stay free as in the columns above. The label uses 50 and a gap of 4, so the field
// starts at 64 and is 206 wide; without a label the field gets 260.
TEST_F(SizerTest, FormRowsWithLabels) {
  panel.Resize(300, 200);
  auto* form = Use(new FormSizer());
  form->SetRowGap(4);
  form->SetBorder(10);
  Component* label = Sized("label", 50, 10);
  Component* field = Sized("field", kUnsetSize, 20);
  Component* unset = Sized("unset", kUnsetSize, kUnsetSize);
  form->AddRow(field, label);
  form->AddRow(unset);
  ExpectBounds(label, 10, 10 + 10 - 5, 50, 10);  // centred on the row
  ExpectBounds(field, 10 + 50 + 4, 10, 280 - 20 - 50 - 4, 20);
  ExpectBounds(unset, 10, 10 + 20 + 4, 260, 30);  // an unset field row is 30 high
}

// A border of 20 above and below uses up a height of 40 and leaves nothing to divide by. Zero
// columns and an area of one pixel are the other risky divisors. In each case the field must come
// out with its own height of 40.
TEST_F(SizerTest, AFormNeverDividesByZero) {
  struct TCase {
    const char* what;
    float width, height;
    int32_t border, maxColumns;
  };
  const TCase cases[] = {
      {"borders as large as the area", 100, 40, 20, 1},
      {"no columns asked", 100, 100, 0, 0},
      {"a one-pixel area", 1, 1, 0, 3},
  };
  for (const TCase& c : cases) {
    Container owner("panel");
    owner.Resize(int(c.width), int(c.height));
    auto* form = new FormSizer();
    owner.SetSizer(form);
    form->SetBorder(c.border);
    form->SetMaxColumns(c.maxColumns);
    Component* field = Sized("field", kUnsetSize, 40);
    form->AddRow(field);
    form->Layout();
    EXPECT_EQ(field->GetHeight(), 40.0f) << c.what;
  }
  Container owner("panel");
  owner.Resize(100, 50);
  auto* form = new FormSizer();
  owner.SetSizer(form);
  Component* a = Sized("a", kUnsetSize, 40);
  Component* b = Sized("b", kUnsetSize, 40);
  form->AddRow(a);
  form->AddRow(b);
  // Two fields of 40 do not fit in a height of 50, but without SetMaxColumns the second stays in
  // the first column.
  EXPECT_EQ(b->GetX(), 0.0f) << "one column unless more are allowed";
}

// "v" makes a column and "h" a row. None of the components has a minimum, so title and row share
// the height at 100 each, and the two buttons share the width of the row.
TEST_F(SizerTest, BuildLayoutMakesNestedSizers) {
  Component* title = new Component("title");
  Component* ok = new Component("ok");
  Component* cancel = new Component("cancel");
  BuildLayout(LayoutNode("v", title, LayoutNode("h", ok, cancel)), &panel);
  auto* column = dynamic_cast<AlignSizer*>(panel.GetSizer());
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetOrientation(), kSizerColumn);
  // The nesting exists in the sizers alone: the panel holds the three components side by side, in
  // the order in which the description names them.
  EXPECT_EQ(panel.GetChildren(), (std::vector<Component*>{title, ok, cancel}));
  panel.Layout();
  ExpectBounds(title, 0, 0, 200, 100);
  ExpectBounds(ok, 0, 100, 100, 100);
  ExpectBounds(cancel, 100, 100, 100, 100);

  Container other("panel");
  Component* lone = new Component("lone");
  BuildLayout(LayoutNode("grid", lone), &other);
  EXPECT_EQ(other.GetSizer(), nullptr) << "an unknown name builds nothing";
  // Nothing was built, so no container has taken the component and the test has to free it.
  delete lone;
  // The tag is 1 where the single child is itself a node, and 0 for one component or two. These
  // nodes are made and not built, so the buttons stay with the panel.
  EXPECT_EQ(LayoutNode("v", LayoutNode("h", ok)).tag, 1);
  EXPECT_EQ(LayoutNode("v", ok).tag, 0);
  EXPECT_EQ(LayoutNode("v", ok, cancel).tag, 0);
}

}  // namespace
