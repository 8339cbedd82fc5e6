// The list box over a data provider: clicks with Ctrl and Shift, the
// arrows and type-ahead, drags that reorder the selected rows, in-place
// editing and how it ends, row geometry (filtered providers too), drawing
// of rows, dragged rows and long texts, the wheel step of a scroll pane
// around it, a selection that never outlives its items, and the check
// list box.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "media/fonts/TFreetypeFont.h"
#include "ui/core/EventKinds.h"
#include "ui/core/ScrollPane.h"
#include "ui/widgets/CheckListBox.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/ScrollBar.h"
#include "ui/widgets/StringDataProviders.h"

namespace {

using ui_test::TTestEvent;
using ui_test::WidgetTest;
using Selection = std::vector<uint64_t>;

// A string provider that notes what the list box asks of it; rows in
// `hidden` are not shown while it is filtered.
class TNotingProvider : public StringVecDataProvider {
 public:
  // The optional flag lets a test see when the provider is destroyed; it must outlive the
  // provider.
  explicit TNotingProvider(std::vector<std::string> items, bool* deleted = nullptr) : m_deleted(deleted) {
    SetStrings(items);
  }
  ~TNotingProvider() override {
    if (m_deleted != nullptr) *m_deleted = true;
  }
  void MoveItem(uint64_t from, uint64_t to) override {
    // Noted before the base class acts, so the list holds the indexes exactly as the list box
    // asked for them.
    moves.emplace_back(from, to);
    StringVecDataProvider::MoveItem(from, to);
  }
  void SetItemText(uint64_t index, const std::string& text) override {
    edits.push_back(std::to_string(index) + " " + text);
    StringVecDataProvider::SetItemText(index, text);
  }
  void OnSelectionChanged(const std::vector<uint64_t>& selection) override {
    // Selections made silently do not arrive here, so tests use an empty list as proof of silence.
    told.push_back(selection);
    StringVecDataProvider::OnSelectionChanged(selection);
  }
  bool IsItemShown(int index) override { return hidden.count(index) == 0; }
  bool HandleMouse(Event& event) override {
    // The row under the pointer travels in the event's extra field.
    mouse.push_back(std::to_string(event.kind) + " row " + std::to_string(event.extra));
    // Answering true keeps the event from the list box's own handling; false lets it go on to
    // select, drag or edit.
    return takeMouse;
  }
  void DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject*, TListRowState state) override {
    // Called for each row as it is drawn, so the notes tell which rows were drawn, in what order,
    // in what state and at what height.
    overlays.push_back(std::to_string(index) + (HasFlag(state, TListRowState::Selected) ? " selected" : "") +
                       (HasFlag(state, TListRowState::Hovered) ? " hovered" : "") + " @" +
                       std::to_string(int(rect.y)));
  }

  std::vector<std::pair<uint64_t, uint64_t>> moves;
  std::vector<std::string> edits;
  std::vector<Selection> told;
  std::vector<std::string> mouse;
  std::vector<std::string> overlays;
  std::set<int> hidden;
  bool takeMouse = false;

 private:
  bool* m_deleted;
};

std::vector<std::string> Items(DataProvider& provider) {
  std::vector<std::string> out;
  for (uint64_t i = 0; i < provider.GetCount(); ++i) out.emplace_back(provider.GetItemText(i));
  return out;
}

constexpr int32_t kKeyF2 = kKeyF1 + 1;

// Modifiers of a mouse event; held: the left button is down.
struct TMods {
  bool control = false;
  bool shift = false;
  bool held = false;
};

// Each byte of an ASCII text as a typed character.
void Type(Component* target, const std::string& ascii) {
  for (char c : ascii) {
    TTestEvent e(kEventCharacter);
    // The step through uint8_t keeps a byte of 0x80 or more from becoming a negative key. Since
    // bytes are sent singly, only ASCII arrives as the right characters.
    e.key = int32_t(uint8_t(c));
    target->HandleEvent(&e);
  }
}

// The item paddings: 2 above and below each row, 3 left of the text.
constexpr char kListCss[] = "listboxitem { padding-top: 2px; padding-bottom: 2px; padding-left: 3px; } ";

// The members are public because the tables of lambdas in the tests reach them through a
// ListBoxTest reference, which protected access would not allow from a derived test class.
// MakeList may be called again within a test; it replaces the provider and list pointers but does
// not reset the notice count.
class ListBoxTest : public WidgetTest {
 public:
  // A test that loads another style sheet puts kListCss in front of its own rules, since the row
  // geometry used by the helpers depends on these paddings.
  ListBoxTest() { LoadSkinCss(kListCss); }

  // A list of the items in a window at (x, y), laid out (which styles its
  // rows); kind-30 notices are counted.
  ListBox* MakeList(std::vector<std::string> items, float width = 200, float height = 300, float x = 0, float y = 0) {
    provider = new TNotingProvider(std::move(items));
    list = Placed(new ListBox(provider), width, height, x, y);
    // The row height is read by Row and RowY, so the rows must be styled before a helper aims at
    // one.
    list->Layout();
    list->AddEventHandler(kEventSelectionChanged, [this](Event*) { return ++notices, false; });
    return list;
  }
  int Row() const { return list->GetRowHeight(); }
  // The middle of row k (list-local).
  int RowY(int k) const { return 2 + k * Row() + Row() / 2; }

  bool Mouse(int32_t kind, int row, TMods mods = {}, int32_t x = 20) {
    // A negative row aims 10 pixels below the last one. The position is local to the list, as the
    // event goes to it directly and not through the root.
    TTestEvent e(kind, x, row >= 0 ? RowY(row) : 2 + int(provider->GetCount()) * Row() + 10);
    e.control = mods.control;
    e.shift = mods.shift;
    // A press reports the button as down by itself; a move does so only when held is set, which is
    // what tells a drag from hovering.
    e.left_down = mods.held || kind == kEventLeftDown;
    return list->HandleEvent(&e);
  }
  // A move onto the row, a press and a release there.
  void Click(int row, TMods mods = {}) {
    // The move comes first so that the row is the hovered one when the press arrives.
    Mouse(kEventMouseMove, row);
    Mouse(kEventLeftDown, row, mods);
    Mouse(kEventLeftUp, row, mods);
  }
  bool Key(int32_t key, int32_t kind = kEventKeyDown) { return SendTo(list, kind, 0, 0, key); }

  TNotingProvider* provider = nullptr;
  ListBox* list = nullptr;
  int notices = 0;
};

TEST_F(ListBoxTest, ClicksSelectWithCtrlAndShiftAndTellTheProviderAndTheHandlers) {
  MakeList({"0", "1", "2", "3", "4", "5", "6", "7"});
  Click(3);
  // A plain click replaces the selection and is told twice: to the provider with the indexes, and
  // to the handlers as a notice.
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({3}));
  EXPECT_EQ(provider->told, std::vector<Selection>({{3}}));
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(list->GetSelection(), 3);
  Click(5, {.control = true});
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({3, 5}));
  EXPECT_EQ(notices, 2);
  // The range starts after the largest selected row, 5, and each row up to 7 is toggled.
  Click(7, {.shift = true});
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({3, 5, 6, 7})) << "6 and 7 toggled";
  EXPECT_EQ(provider->told.back(), Selection({3, 5, 6, 7}));
  EXPECT_EQ(notices, 2) << "a Shift range tells only the provider";
  // Below the last row with 7 the largest: rows 0 to 6 toggle.
  Click(-1, {.shift = true});
  // Of rows 0 to 6, the selected 3, 5 and 6 go out and 0, 1, 2 and 4 come in; 7 itself is not
  // touched.
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({0, 1, 2, 4, 7}));
  EXPECT_EQ(provider->told.back(), Selection({0, 1, 2, 4, 7}));
  // Ctrl on a selected row takes it out; a click below every row empties.
  Click(4, {.control = true});
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({0, 1, 2, 7}));
  Click(-1);
  EXPECT_TRUE(list->GetSelectedIndexes().empty());
  EXPECT_EQ(provider->told.back(), Selection());
  EXPECT_FALSE(list->IsEditing()) << "no click was on a row already selected";
}

TEST_F(ListBoxTest, APressOnOneOfSeveralSelectedRowsStartsADrag) {
  MakeList({"0", "1", "2", "3", "4", "5", "6"});
  // The false means without notification, which is why the provider has been told nothing when the
  // press is checked.
  list->ToggleSelection(3, false);
  list->ToggleSelection(5, false);
  Mouse(kEventMouseMove, 5);
  // Selecting only row 5 right away would make dragging several rows impossible, so the press
  // leaves the selection alone.
  Mouse(kEventLeftDown, 5);
  EXPECT_TRUE(list->IsDragging());
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({3, 5})) << "unchanged";
  EXPECT_TRUE(provider->told.empty());
  Mouse(kEventLeftUp, 5);
  EXPECT_FALSE(list->IsDragging());
  // Released without having moved, so it was a click after all: the selection shrinks to that row,
  // the provider is told once and no row moves.
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({5}));
  EXPECT_EQ(provider->told, std::vector<Selection>({{5}}));
  EXPECT_TRUE(provider->moves.empty());
}

TEST_F(ListBoxTest, DroppedRowsGoBeforeTheRowUnderThePointerInTheirOrder) {
  struct TCase {
    const char* what;
    Selection selection;
    // Must be one of the selected rows, or the press would select instead of starting a drag.
    int pressOn;
    int dropOn;  // -1: below the last row
    // The calls expected on the provider. The target is counted before the row is taken out:
    // moving 1 to 4 in A B C D E puts B before E.
    std::vector<std::pair<uint64_t, uint64_t>> moves;
    std::vector<std::string> items;
    Selection after;
  };
  // Going down, the source index stays: after B leaves row 1, C has moved up into it, hence 1 to 4
  // twice. Going up, both advance: 3 to 1 puts D before B, then E is still at 4 and goes to 2.
  // Below the last row the target is the item count, 5.
  const TCase cases[] = {
      {"down onto row 4", {1, 2}, 1, 4, {{1, 4}, {1, 4}}, {"A", "D", "B", "C", "E"}, {2, 3}},
      {"below the last row", {1, 2}, 2, -1, {{1, 5}, {1, 5}}, {"A", "D", "E", "B", "C"}, {3, 4}},
      {"up onto row 1", {3, 4}, 3, 1, {{3, 1}, {4, 2}}, {"A", "D", "E", "B", "C"}, {1, 2}},
      // Onto a row between the dragged ones, and onto a dragged row.
      {"between them", {1, 3}, 1, 2, {{1, 2}, {3, 2}}, {"A", "B", "D", "C", "E"}, {1, 2}},
      {"onto one of them", {1, 2, 3}, 1, 3, {{1, 3}, {1, 3}, {3, 3}}, {"A", "B", "C", "D", "E"}, {1, 2, 3}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    MakeList({"A", "B", "C", "D", "E"});
    for (uint64_t s : c.selection) list->ToggleSelection(int64_t(s), false);
    Mouse(kEventMouseMove, c.pressOn);
    Mouse(kEventLeftDown, c.pressOn);
    // A move with the button held, so the release that follows counts as a drop and not as a
    // click.
    Mouse(kEventMouseMove, c.dropOn, {.held = true});
    EXPECT_TRUE(list->IsDragging());
    Mouse(kEventLeftUp, c.dropOn);
    EXPECT_FALSE(list->IsDragging());
    EXPECT_EQ(provider->moves, c.moves);
    EXPECT_EQ(Items(*provider), c.items);
    // The selection follows the moved rows to their new places, so the same items stay selected.
    EXPECT_EQ(list->GetSelectedIndexes(), c.after);
    EXPECT_TRUE(provider->told.empty()) << "a drop selects silently";
    // Each case has its own window. It leaves the root before it is deleted, so the root keeps no
    // pointer to freed memory.
    root->RemoveComponent(list->GetParent());
    delete list->GetParent();
  }
}

TEST_F(ListBoxTest, AMoveWithTheButtonHeldOntoAnotherRowDragsTheSelection) {
  MakeList({"A", "B", "C", "D"});
  Click(0);
  // A single selected row is not dragged by the press alone; the held move onto another row starts
  // it.
  Mouse(kEventLeftDown, 0);
  Mouse(kEventMouseMove, 2, {.held = true});
  EXPECT_TRUE(list->IsDragging());
  Mouse(kEventLeftUp, 2);
  // Row 0 dropped on row 2 goes before C, which is row 1 once A has left its old place.
  EXPECT_EQ(Items(*provider), (std::vector<std::string>{"B", "A", "C", "D"}));
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({1}));
}

TEST_F(ListBoxTest, TheArrowsMoveTheSelectionAndStopAtTheEnds) {
  MakeList({"0", "1", "2", "3", "4"});
  // The key counts as taken even though there is no row to start from.
  EXPECT_TRUE(Key(kKeyDown));
  EXPECT_TRUE(list->GetSelectedIndexes().empty()) << "nothing selected: the arrows do nothing";
  list->SelectOnly(0);
  Key(kKeyUp);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({0})) << "the first row again";
  // At the first row the arrow selects it again, and the provider is told even though nothing
  // changed.
  EXPECT_EQ(provider->told, std::vector<Selection>({{0}}));
  Key(kKeyDown);
  // A routed key moves the selection just as a key press does, so the two together go from 0 to 2.
  Key(kKeyDown, kEventKeyRouted);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({2}));
  // Adds row 4 to row 2, so the next arrow has two rows to choose its start from; it goes from 2
  // to 3 and drops 4.
  list->ToggleSelection(4, false);
  Key(kKeyDown);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({3})) << "from the first selected row";
  Key(kKeyDown);
  Key(kKeyDown);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({4})) << "the last row again";
  // Built by hand because Key has no way to set a modifier.
  TTestEvent ctrl(kEventKeyDown);
  ctrl.key = kKeyUp;
  ctrl.control = true;
  list->HandleEvent(&ctrl);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({4})) << "Ctrl: nothing";
  // Hidden rows of a filtered provider are passed over.
  provider->SetFiltered(true);
  // Between 4 and 1 nothing is shown now, so a single step spans both hidden rows in either
  // direction.
  provider->hidden = {2, 3};
  Key(kKeyUp);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({1}));
  // Confirm mode moves silently; Enter selects again with notification.
  list->SetConfirmWithEnter();
  // Forgets the earlier notifications, so that what follows shows that the arrow was silent and
  // Enter told the provider.
  provider->told.clear();
  Key(kKeyDown);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({4}));
  EXPECT_TRUE(provider->told.empty());
  Key(kKeyReturn);
  EXPECT_EQ(provider->told, std::vector<Selection>({{4}}));
  EXPECT_FALSE(list->IsEditing()) << "confirm mode does not edit";
}

TEST_F(ListBoxTest, TypingALetterSelectsTheNextRowStartingWithIt) {
  // Rows 0, 2 and 4 start with an a in either case, and the last starts with a two-byte letter.
  MakeList({"alpha", "Beta", "apple", "cherry", "Avocado", "\xC3\xA9t\xC3\xA9"});
  list->SelectOnly(2);
  struct TCase {
    int32_t typed;
    Selection want;
  };
  // The cases run on one list, so each starts from the row the previous one left: 2, then 4, then
  // round to 0, then 2 again.
  const TCase cases[] = {
      {'a', {4}},   // after 2, either case
      {'a', {0}},   // none after 4: the first before it
      {'A', {2}},
      {'z', {2}},   // no row: unchanged
      {'c', {3}},
      {0xE9, {3}},  // only ASCII matches
  };
  for (const TCase& c : cases) {
    TTestEvent e(kEventCharacter);
    e.key = c.typed;
    list->HandleEvent(&e);
    // The typed 0xE9 is the first letter of the last row, yet row 3 stays selected.
    EXPECT_EQ(list->GetSelectedIndexes(), c.want) << char(c.typed);
  }
  // One for each of the four matches; the two characters without a match notify nobody.
  EXPECT_EQ(provider->told.size(), 4u);
  list->ClearSelection();
  TTestEvent e(kEventCharacter);
  e.key = 'a';
  list->HandleEvent(&e);
  EXPECT_TRUE(list->GetSelectedIndexes().empty()) << "without a selection nothing is searched";
}

TEST_F(ListBoxTest, SelectOnlyTakesOnlyIndexesOfItems) {
  MakeList({"0", "1", "2"});
  list->SelectOnly(1);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({1}));
  // One below the first, one past the last and one far below: each is refused and the old
  // selection stays, also when a toggle asks for notification.
  for (int64_t bad : {int64_t(-1), int64_t(3), int64_t(-5)}) {
    list->SelectOnly(bad);
    list->ToggleSelection(bad, true);
    EXPECT_EQ(list->GetSelectedIndexes(), Selection({1})) << bad;
  }
  EXPECT_TRUE(provider->told.empty()) << "silent";
  EXPECT_EQ(list->GetFirstSelected(), 1);
  list->ClearSelection();
  EXPECT_EQ(list->GetSelection(), -1);
  EXPECT_EQ(list->GetFirstSelected(), -1);
}

TEST_F(ListBoxTest, ThePointerReachesTheProviderFirst) {
  MakeList({"0", "1", "2"});
  provider->mouse.clear();  // the move of the window's arrival under the mouse
  // Remembered before the provider starts taking events, to show afterwards that a taken move does
  // not change the hovered row.
  const int32_t hover = list->GetHoverItem();
  provider->takeMouse = true;
  Mouse(kEventMouseMove, 1);
  Mouse(kEventLeftDown, 1);
  Mouse(kEventDoubleClick, 2);
  // Move, press and double click are offered with their row; since each is taken, no selection or
  // edit follows.
  EXPECT_EQ(provider->mouse, (std::vector<std::string>{"13 row 1", "5 row 1", "12 row 2"}));
  EXPECT_TRUE(list->GetSelectedIndexes().empty()) << "the provider took the press";
  EXPECT_EQ(list->GetHoverItem(), hover) << "and the move";
  provider->takeMouse = false;
  provider->mouse.clear();
  Click(1);
  Click(1);  // a click on the selected row: offered on release, then edited
  // The first click's release is not offered. The second click presses a row already selected, so
  // its release is offered, and because the provider declines it, editing begins.
  EXPECT_EQ(provider->mouse, (std::vector<std::string>{"13 row 1", "5 row 1", "13 row 1", "5 row 1", "6 row 1"}));
  EXPECT_TRUE(list->IsEditing());
}

// ---------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------

TEST_F(ListBoxTest, EditingStartsOnTheFirstSelectedRowWithItsText) {
  MakeList({"zero", "one", "two"});
  list->SelectOnly(1);
  // Two rows are selected; the edit must open on the lower index, 1.
  list->ToggleSelection(2, false);
  Key(kKeyF2);
  ASSERT_TRUE(list->IsEditing());
  TextBox& box = list->GetEditBox();
  EXPECT_EQ(box.GetText(), "one");
  // The text "one" has three characters, so the caret stands at 3.
  EXPECT_EQ(box.Carets()[0], (TextBoxCaret{3, 3, 3, 0})) << "the caret at the end";
  EXPECT_EQ(box.GetParent(), list);
  EXPECT_EQ(box.GetX(), 0.0f);
  EXPECT_EQ(box.GetY(), float(list->GetItemTop(1)));
  EXPECT_EQ(box.GetWidth(), 200.0f);
  // The box keeps its own minimum height and is not squeezed into the row's.
  EXPECT_EQ(box.GetHeight(), box.GetMinHeight());
  // Both hold at once: the list has the focus in its window, and the box has it within the list.
  EXPECT_TRUE(box.IsFocused());
  EXPECT_TRUE(list->IsFocused());
  // The hit test gives the list and not the box on top of it, so the list must pass mouse events
  // on to the box itself.
  EXPECT_EQ(list->ComponentAt(5, float(RowY(1))), list) << "the edit box is reached through the list";
  EXPECT_TRUE(box.IsSingleLine());
}

TEST_F(ListBoxTest, EnterKeypadEnterFocusLossAndAClickOutsideCommitAndEscapeCancels) {
  struct TCase {
    const char* what;
    // Receives the fixture as an argument, which lets one table hold different ways to end the
    // edit without capturing anything.
    std::function<void(ListBoxTest&)> end;
    bool committed;
  };
  const TCase cases[] = {
      {"Enter", [](ListBoxTest& t) { t.Key(kKeyReturn); }, true},
      {"keypad Enter", [](ListBoxTest& t) { t.Key(kKeyPadEnter); }, true},
      {"focus loss", [](ListBoxTest& t) { SendTo(t.list, kEventFocusLost); }, true},
      {"a click below the box", [](ListBoxTest& t) { t.Mouse(kEventLeftUp, 2); }, true},
      {"Escape", [](ListBoxTest& t) { t.Key(kKeyEscape); }, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    MakeList({"zero", "one", "two"});
    std::vector<std::string> callbacks;
    list->EditCommittedCallbacks().push_back([&] { callbacks.push_back("committed"); });
    list->EditCancelledCallbacks().push_back([&] { callbacks.push_back("cancelled"); });
    list->SelectOnly(0);
    // Enter opens the editor when none is open and commits when one is, so the first case uses the
    // same key for both.
    Key(kKeyReturn);
    ASSERT_TRUE(list->IsEditing());
    Type(list, "!");  // typed into the edit box through the list
    EXPECT_EQ(list->GetEditBox().GetText(), "zero!");
    c.end(*this);
    EXPECT_FALSE(list->IsEditing());
    // The box is taken out of the list at the end of an edit; it is not left behind as a hidden
    // child.
    EXPECT_EQ(list->GetEditBox().GetParent(), nullptr);
    EXPECT_EQ(provider->edits, c.committed ? std::vector<std::string>{"0 zero!"} : std::vector<std::string>());
    // Exactly one callback runs for each edit, and Escape writes nothing to the provider.
    EXPECT_EQ(callbacks, std::vector<std::string>{c.committed ? "committed" : "cancelled"});
    EXPECT_EQ(Items(*provider)[0], c.committed ? "zero!" : "zero");
    root->RemoveComponent(list->GetParent());
    delete list->GetParent();
  }
}

TEST_F(ListBoxTest, AClickInsideTheEditBoxStaysInIt) {
  MakeList({"zero", "one"});
  list->SelectOnly(1);
  Key(kKeyF2);
  ASSERT_EQ(list->GetEditBox().Carets()[0].position, 3u);
  // Pressed at x 0, in front of the text, so a press that reaches the box has to move the caret
  // away from 3.
  Mouse(kEventLeftDown, 1, {}, 0);
  Mouse(kEventLeftUp, 1, {}, 0);
  EXPECT_TRUE(list->IsEditing());
  EXPECT_LT(list->GetEditBox().Carets()[0].position, 3u) << "the click placed the caret in the box";
  // Closes the editor before the test ends, so the open edit is not left to the teardown.
  list->CancelEditFlag();
}

TEST_F(ListBoxTest, AProviderThatIsNotEditableNeverEdits) {
  MakeList({"zero", "one"});
  provider->SetEditable(false);
  list->SelectOnly(0);
  // From here each way into the editor is tried: Enter, F2, a double click, a click on the
  // selected row and the direct call.
  Key(kKeyReturn);
  Key(kKeyF2);
  Mouse(kEventDoubleClick, 0);
  Click(0);
  // The second click is the one that would edit, because its row is already selected.
  Click(0);
  list->BeginEdit();
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(list->GetEditBox().GetParent(), nullptr);
}

TEST_F(ListBoxTest, AnEditCommitsOnlyToAnItemThatIsStillThere) {
  MakeList({"zero", "one", "two"});
  std::vector<std::string> callbacks;
  list->EditCommittedCallbacks().push_back([&] { callbacks.push_back("committed"); });
  list->EditCancelledCallbacks().push_back([&] { callbacks.push_back("cancelled"); });
  list->SelectOnly(2);
  list->BeginEdit();
  ASSERT_TRUE(list->IsEditing());
  // Row 2 is being edited and only row 0 remains; a commit now would write to an index that no
  // longer exists.
  provider->SetStrings({"zero"});  // the edited row went away
  Key(kKeyReturn);
  EXPECT_FALSE(list->IsEditing());
  EXPECT_TRUE(provider->edits.empty());
  // Enter would normally commit, but with the item gone the edit ends as cancelled, so listeners
  // still hear that it is over.
  EXPECT_EQ(callbacks, std::vector<std::string>{"cancelled"});
  EXPECT_EQ(Items(*provider), std::vector<std::string>{"zero"});
  // A selection the provider no longer has opens no edit box.
  provider->SetStrings({"a", "b", "c"});
  list->SelectOnly(2);
  provider->SetStrings({"a"});
  list->BeginEdit();
  EXPECT_FALSE(list->IsEditing());
}

TEST_F(ListBoxTest, CancelEditFlagClosesTheBoxWithoutCallbacks) {
  MakeList({"zero"});
  int called = 0;
  list->EditCommittedCallbacks().push_back([&] { ++called; });
  list->EditCancelledCallbacks().push_back([&] { ++called; });
  list->SelectOnly(0);
  list->BeginEdit();
  // Escape runs the cancelled callbacks; here the editor closes without telling anyone.
  list->CancelEditFlag();
  EXPECT_FALSE(list->IsEditing());
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(provider->edits.empty());
}

TEST_F(ListBoxTest, AClickOnAnotherWidgetCommitsAndKeepsTheFocusThere) {
  MakeList({"zero"}, 200, 100);
  Component* other = ui_test::Made("other", 0, 150, 100, 20);
  list->GetParent()->AppendChild(other);
  // The window must be tall enough to contain the widget at 150 to 170, or the click would miss
  // it.
  list->GetParent()->SetBounds(TRectF(0, 0, 200, 200));
  list->SelectOnly(0);
  list->BeginEdit();
  Send(kEventMouseMove, 10, 160);
  Send(kEventLeftDown, 10, 160);
  EXPECT_FALSE(list->IsEditing());
  // The text was not changed, yet the commit still writes it to the provider.
  EXPECT_EQ(provider->edits, std::vector<std::string>{"0 zero"});
  EXPECT_TRUE(other->IsFocused()) << "the commit does not take the focus back";
}

// ---------------------------------------------------------------------------
// Geometry and drawing
// ---------------------------------------------------------------------------

TEST_F(ListBoxTest, RowsArePlacedByTheLineHeightAndThePaddings) {
  LoadSkinCss(std::string(kListCss) + "listbox { padding-top: 5px; padding-left: 4px; }");
  MakeList({"0", "1", "2", "3", "4", "5"});
  const int l = Font().GetLineHeight();
  // The line height plus the row paddings, 2 above and 2 below.
  ASSERT_EQ(Row(), l + 4);
  // The list's top padding of 5 adds to the fixed 2; the minimum height below does not include it.
  EXPECT_EQ(list->GetItemTop(0), 2 + 5);
  EXPECT_EQ(list->GetItemTop(3), 3 * Row() + 7);
  list->CalculateMinSize();
  EXPECT_EQ(list->GetMinHeight(), float(6 * Row() + 4));
  struct TCase {
    int y;
    int row;
  };
  // Above the first row the answer is row 0, while below the last it is -1. Row 0 covers 7 up to 7
  // + Row() - 1, and the next pixel belongs to row 1.
  const TCase cases[] = {{-50, 0}, {0, 0}, {7, 0}, {7 + Row() - 1, 0}, {7 + Row(), 1}, {7 + 6 * Row() - 1, 5},
                         {7 + 6 * Row(), -1}};
  for (const TCase& c : cases) EXPECT_EQ(list->ItemAt(c.y), c.row) << c.y;
  // Scrolled by 10: every row is 10 higher.
  list->SetScrollOffsets(0, -10);
  EXPECT_EQ(list->GetItemTop(1), Row() + 7 - 10);
  EXPECT_EQ(list->ItemAt(7 + Row() - 10), 1);
  list->SetScrollOffsets(0, 0);
  // A filtered provider counts only its shown rows.
  provider->SetFiltered(true);
  provider->hidden = {1, 2};
  // Rows 0, 3, 4 and 5 remain, so row 3 takes the second place, row 5 the fourth, and the fifth
  // place is empty.
  EXPECT_EQ(list->GetItemTop(3), Row() + 7);
  EXPECT_EQ(list->ItemAt(7), 0);
  EXPECT_EQ(list->ItemAt(7 + Row()), 3);
  EXPECT_EQ(list->ItemAt(7 + 3 * Row()), 5);
  EXPECT_EQ(list->ItemAt(7 + 4 * Row()), -1);

  // Without a provider there is nothing to count or draw, and each call must cope with that.
  ListBox empty;
  empty.CalculateMinSize();
  EXPECT_EQ(empty.GetMinHeight(), kUnsetSize);
  EXPECT_EQ(empty.ItemAt(0), -1);
  EXPECT_FALSE(SendTo(&empty, kEventLeftDown)) << "no provider: nothing taken";
}

TEST_F(ListBoxTest, RowsDrawTheirSkinTextAndOverlayInsideTheClip) {
  LoadSkinCss(std::string(kListCss) + "listboxitem { background-color: #102030; }");
  MakeList({"first", "second", "third"}, 200, 300, 10, 20);
  list->SelectOnly(1);
  const std::vector<TRecordedDraw> draws = DrawnAt(list, 10, 20);
  const std::vector<ui_test::TDrawnShape> fills = ui_test::Fills(draws);
  const int l = Font().GetLineHeight();
  ASSERT_EQ(fills.size(), 3u);
  // Row k: the text at y = 2 + 2 + k * R, the row 2 above it.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(fills[size_t(k)].rect, TRect(10, 20 + 2 + k * Row(), 200, l + 4)) << k;
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(draws);
  ASSERT_EQ(texts.size(), 3u);
  // Drawn at 10,20, the text starts 3 in from the left and 2 + 2 down: x 13 and y 24 for row 0,
  // one row lower here.
  EXPECT_TRUE(ui_test::SamePlace(texts[1], Expected({{"second", 10 + 3, float(20 + 4 + Row())}})[0]));
  EXPECT_EQ(provider->overlays, (std::vector<std::string>{"0 @" + std::to_string(22), "1 selected @" +
                                                          std::to_string(22 + Row()),
                                                          "2 @" + std::to_string(22 + 2 * Row())}));
  EXPECT_EQ(list->GetRowCacheCount(), 3u);
  for (const TRecordedDraw& d : draws) EXPECT_TRUE(d.state.scissor) << "rows draw inside the list's clip";
  // A clip left behind would cut off whatever is drawn after the list.
  EXPECT_FALSE(Device().State().scissor) << "the clip is popped after the rows";
}

TEST_F(ListBoxTest, RowsDrawAtMostTwoHundredBytesOfWholeCharacters) {
  // After 199 single bytes the accented letter takes bytes 200 and 201. A plain cut at 200 would
  // halve it, so the row ends at 199.
  const std::string accented = std::string(199, 'x') + "\xC3\xA9" + "tail";  // é across byte 200
  MakeList({std::string(250, 'y'), accented}, 4000, 300);
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(DrawnAt(list));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(ui_test::SamePlace(texts[0], Expected({{std::string(200, 'y'), 3, 4}})[0]));
  EXPECT_TRUE(ui_test::SamePlace(texts[1], Expected({{std::string(199, 'x'), 3, float(4 + Row())}})[0]));
}

TEST_F(ListBoxTest, RowsOutsideTheViewAreNotDrawn) {
  MakeList({"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  list->SetSize(200, float(3 * Row()));
  // Row k now starts at 2 + (k - 2) * Row(). Row 1 ends at 2, just inside the view, and row 5
  // starts at 2 + 3 * Row(), 2 pixels below its end.
  list->SetScrollOffsets(0, -2 * Row());
  DrawnAt(list);
  const std::vector<std::string> overlays = provider->overlays;
  ASSERT_FALSE(overlays.empty());
  EXPECT_EQ(overlays.front().substr(0, 2), "1 ") << "row 1 still reaches into the view";
  EXPECT_EQ(overlays.back().substr(0, 2), "4 ") << "row 5 starts below the view";
}

TEST_F(ListBoxTest, DraggedRowsAreDrawnWhereTheyWouldGo) {
  MakeList({"A", "B", "C", "D", "E"});
  list->ToggleSelection(0, false);
  list->ToggleSelection(1, false);
  Mouse(kEventMouseMove, 0);
  Mouse(kEventLeftDown, 0);
  Mouse(kEventMouseMove, 3, {.held = true});
  DrawnAt(list);
  const int top = 2;
  // The height of a place in the list. Places and row indexes differ during a drag: row 3 stands
  // in place 5 here, pushed down by the two dragged rows.
  auto at = [&](int slot) { return std::to_string(top + slot * Row()); };
  EXPECT_EQ(provider->overlays, (std::vector<std::string>{"2 @" + at(2), "0 hovered @" + at(3), "1 hovered @" + at(4),
                                                          "3 hovered @" + at(5), "4 @" + at(6)}))
      << "rows 0 and 1 leave their places empty and stand before the hovered row";
  provider->overlays.clear();
  // With no row under the pointer nothing is pushed down: rows 2 to 4 keep their places, and the
  // dragged ones follow, now drawn as selected.
  Mouse(kEventMouseMove, -1, {.held = true});
  DrawnAt(list);
  EXPECT_EQ(provider->overlays, (std::vector<std::string>{"2 @" + at(2), "3 @" + at(3), "4 @" + at(4),
                                                          "0 selected @" + at(5), "1 selected @" + at(6)}))
      << "below the last row: after it";
}

TEST_F(ListBoxTest, AProviderDrawingItsOwnRowsGetsThePenAndTheRowCache) {
  class TCustom : public StringVecDataProvider {
   public:
    bool HasCustomDraw() override { return true; }
    // Notes where the row and its text start, and the cache it is handed, in place of drawing any
    // text.
    void DrawItem(int index, const TRectF& rect, CssSkinnedObject*, TListRowState, int textX, int textY,
                  TextCacheSlot* cache) override {
      rows.push_back(std::to_string(index) + " " + std::to_string(int(rect.y)) + " pen " + std::to_string(textX) +
                     "," + std::to_string(textY));
      caches.push_back(cache);
    }
    std::vector<std::string> rows;
    std::vector<TextCacheSlot*> caches;
  };
  auto* custom = new TCustom();
  custom->SetStrings({"a", "b"});
  // Built without MakeList, so the fixture's provider stays null here and the Mouse helper must
  // not be used with a row below the last.
  list = Placed(new ListBox(custom), 200, 100, 0, 0);
  list->Layout();
  const std::vector<TRecordedDraw> draws = DrawnAt(list, 5, 6);
  EXPECT_TRUE(ui_test::TextDraws(draws).empty());
  // Drawn at 5,6: the row starts at 6 + 2 = 8, and the pen stands at 5 + 3 = 8 across and 8 + 2 =
  // 10 down.
  EXPECT_EQ(custom->rows, (std::vector<std::string>{"0 8 pen 8,10", "1 " + std::to_string(8 + Row()) + " pen 8," +
                                                                        std::to_string(10 + Row())}));
  ASSERT_EQ(custom->caches.size(), 2u);
  // Sharing one slot would make the rows overwrite each other's prepared text.
  EXPECT_NE(custom->caches[0], custom->caches[1]);
}

TEST_F(ListBoxTest, AScrollPaneAroundTheListScrollsThreeRowsAWheelStep) {
  provider = new TNotingProvider(std::vector<std::string>(40, "row"));
  list = new ListBox(provider);
  auto* pane = new ScrollPane(list);
  Placed(pane, 200, 100);
  pane->Layout();
  list->Layout();
  // The step follows the row height, so it is checked after the list has been laid out and its
  // rows styled.
  EXPECT_EQ(pane->GetWheelStep(), 3 * Row());
  TTestEvent wheel(kEventWheelToward);
  wheel.wheel = -1;
  // Not taking the wheel event is what leaves it for the pane around the list.
  EXPECT_FALSE(list->HandleEvent(&wheel)) << "the pane scrolls, not the list";
  // Appending a row below the view scrolls it into view.
  list->ToggleSelection(20, false);
  EXPECT_GT(pane->GetVerticalBar()->GetScrollPosition(), 0);
  // The pane is 100 high, so a row starting no lower than 100 - Row() is visible down to its last
  // pixel.
  EXPECT_LE(list->GetItemTop(20), 100 - Row());
}

// ---------------------------------------------------------------------------
// Ownership and stale selections
// ---------------------------------------------------------------------------

TEST_F(ListBoxTest, TheListDeletesItsProviderAndASelectionNeverOutlivesTheItems) {
  bool deleted = false;
  auto* owned = new TNotingProvider({"a", "b", "c"}, &deleted);
  // Made without a window, so the test deletes it itself; the provider goes with the list and must
  // not be deleted again.
  auto* standalone = new ListBox(owned);
  standalone->ToggleSelection(2, false);
  owned->SetStrings({"a"});
  EXPECT_EQ(standalone->GetSelectedIndexes(), Selection()) << "dropped by SetStrings";
  delete standalone;
  EXPECT_TRUE(deleted);

  // A provider that shrinks behind the list's back: events and drawing
  // first drop what is gone.
  class TShrinking : public StringVecDataProvider {
   public:
    // Overrides only the count, so items vanish with no call that could tell the list to drop
    // them.
    uint64_t GetCount() override { return count; }
    uint64_t count = 5;
  };
  auto* shrinking = new TShrinking();
  shrinking->SetStrings({"a", "b", "c", "d", "e"});
  list = Placed(new ListBox(shrinking), 200, 300);
  list->Layout();
  list->ToggleSelection(1, false);
  list->ToggleSelection(4, false);
  shrinking->count = 3;
  // Handling an event compares the selection with the current count first: with 3 items left,
  // index 4 goes and 1 stays.
  SendTo(list, kEventMouseMove, 0, 0);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({1}));
  list->ToggleSelection(2, false);
  shrinking->count = 2;
  // The same check when drawing: index 2 is gone once the count is 2, and no event was needed in
  // between.
  DrawnAt(list);
  EXPECT_EQ(list->GetSelectedIndexes(), Selection({1}));
}

TEST_F(ListBoxTest, InvalidatingRowsMakesTheirTextsPreparedAgain) {
  MakeList({"a", "b"});
  // The first draw prepares the row texts, so there is something cached to invalidate.
  DrawnAt(list);
  const size_t before = ui_test::TextDraws(DrawnAt(list)).size();
  EXPECT_EQ(before, 2u);
  list->InvalidateItem(5);   // beyond the caches: nothing
  // A negative index stands for all rows; after it, the changed text must appear in the next draw.
  list->InvalidateItem(-1);  // every row
  provider->SetItemText(0, "changed");
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(DrawnAt(list));
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_TRUE(ui_test::SamePlace(texts[0], Expected({{"changed", 3, 4}})[0]));
}

// ---------------------------------------------------------------------------
// Check list box
// ---------------------------------------------------------------------------

class CheckListBoxTest : public WidgetTest {
 protected:
  CheckListBoxTest() { LoadSkinCss(std::string(kListCss) + "checkbox { padding-left: 20px; }"); }
};

TEST_F(CheckListBoxTest, AReleaseInTheCheckZoneTogglesTheMark) {
  // No provider is passed in: the check list box is its own, as the comparison below shows, so
  // items are added to it directly.
  auto* checks = Placed(new CheckListBox(), 200, 300);
  checks->Layout();
  checks->AddItem("one");
  checks->AddItem("two");
  EXPECT_FALSE(checks->IsEditable());
  EXPECT_EQ(checks->GetDataProvider(), checks);
  std::vector<int> toggled;
  std::vector<int> selected;
  checks->CheckCallbacks().push_back([&](int row) { toggled.push_back(row); });
  checks->SelectionCallbacks().push_back([&](int value) { selected.push_back(value); });
  // Two pixels into row 1: past the fixed 2 and the whole of row 0.
  const int y = 2 + checks->GetRowHeight() + 2;  // row 1
  SendTo(checks, kEventMouseMove, 34, y);
  // No press came before it: a release alone toggles, and 34 is the last x that counts as the
  // check zone.
  SendTo(checks, kEventLeftUp, 34, y);
  EXPECT_TRUE(checks->IsChecked(1));
  EXPECT_EQ(toggled, std::vector<int>{1});
  SendTo(checks, kEventLeftUp, 35, y);
  EXPECT_TRUE(checks->IsChecked(1)) << "x 35 is the text";
  EXPECT_EQ(toggled, std::vector<int>{1});
  SendTo(checks, kEventLeftUp, 10, 2 + 5 * checks->GetRowHeight());
  EXPECT_EQ(toggled, std::vector<int>{1}) << "below the rows";
  // The press on the text selects row 1, yet the selection callbacks receive 0 and not the row; a
  // listener has to ask the list for it.
  SendTo(checks, kEventLeftDown, 50, y);
  EXPECT_EQ(selected, std::vector<int>{0}) << "selection callbacks get 0";
  SendTo(checks, kEventLeftUp, 50, y);
  EXPECT_FALSE(checks->IsEditing());
  // A row that does not exist reads as unchecked.
  EXPECT_FALSE(checks->IsChecked(7));
}

TEST_F(CheckListBoxTest, ItemsAndMarksChangeTogether) {
  CheckListBox checks;
  EXPECT_TRUE(checks.IsEmpty());
  checks.AddItem("a");
  checks.AddItemNoInvalidate("b");
  checks.AddItem("c");
  checks.SetChecked(2, true);
  // Index 9 has no item, so neither this mark nor the text set below has any effect.
  checks.SetChecked(9, true);
  checks.SetText(1, "B");
  checks.SetText(9, "x");
  EXPECT_STREQ(checks.GetText(1), "B");
  EXPECT_STREQ(checks.GetText(-1), "");
  // Selects "c", which moves to index 1 when "a" is removed. The mark moves along, but the
  // selection is held by index, so 2 is dropped and not shifted.
  checks.ToggleSelection(2, false);
  checks.RemoveItem(0);
  EXPECT_EQ(checks.GetCount(), 2u);
  EXPECT_STREQ(checks.GetItemText(0), "B");
  EXPECT_TRUE(checks.IsChecked(1)) << "the mark moved with its item";
  EXPECT_EQ(checks.GetSelectedIndexes(), Selection()) << "index 2 is gone";
  checks.RemoveItem(5);
  EXPECT_EQ(checks.GetCount(), 2u);
  // As a provider it ignores both requests, so a drag or an edit cannot separate the items from
  // their marks.
  checks.MoveItem(0, 2);
  checks.SetItemText(0, "z");
  EXPECT_STREQ(checks.GetItemText(0), "B") << "neither reordered nor edited";
  checks.ToggleSelection(1, false);
  checks.Clear();
  EXPECT_TRUE(checks.IsEmpty());
  EXPECT_TRUE(checks.GetSelectedIndexes().empty());
  EXPECT_FALSE(checks.IsChecked(0));
}

TEST_F(CheckListBoxTest, ARowDrawsItsTextAfterTheCheckBoxAndTheMarkWhenChecked) {
  // Gives the checked mark a visible fill of 8 by 8, which is how the drawing below can be
  // recognised as the mark.
  LoadSkinCss(std::string(kListCss) +
              "checkbox { padding-left: 20px; } checkbox glyph:checked { background-color: #00ff00; width: 8px; "
              "height: 8px; }");
  auto* checks = Placed(new CheckListBox(), 200, 300);
  checks->Layout();
  checks->AddItem("one");
  checks->AddItem("two");
  checks->SetChecked(1, true);
  const std::vector<TRecordedDraw> draws = DrawnAt(checks, 10, 20);
  const std::vector<ui_test::TTextDraw> texts = ui_test::TextDraws(draws);
  ASSERT_EQ(texts.size(), 2u);
  // 3 of row padding, 20 of check box padding and 5 more put the text 28 in from the left edge.
  EXPECT_TRUE(ui_test::SamePlace(texts[0], Expected({{"one", 10 + 3 + 20 + 5, 24}})[0]));
  const std::vector<ui_test::TDrawnShape> fills = ui_test::Fills(draws);
  ASSERT_EQ(fills.size(), 1u) << "one mark";
  // Only row 1 is checked: its mark stands 5 in from the left, at the top of that row.
  EXPECT_EQ(fills[0].rect, TRect(10 + 5, 20 + 2 + checks->GetRowHeight(), 8, 8));
}

}  // namespace
