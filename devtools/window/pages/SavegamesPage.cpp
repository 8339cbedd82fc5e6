// The Savegames page: the game's bookmarks and savegames, loaded, written
// over, written anew after the highest number, or deleted. The page owns
// its savegame objects: they go with it (or at its next reload).
#include <memory>

#include "base/WString.h"
#include "data/schema/SchemaIds.h"
#include "data/schema/TCorvantineGame.h"
#include "devtools/window/DeveloperWindow.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"
#include "render/TRenderer.h"
#include "scene/savegames/TMSavegame.h"
#include "ui/core/EventKinds.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/StringDataProviders.h"
#include "world/WorldSavegames.h"

namespace F = SchemaId;

namespace {

using TSavegames = std::vector<std::unique_ptr<TMSavegame>>;

constexpr int kSnapshotDivisor = 6;

// At 1920 x 1080 and the divisor 6 a snapshot is 320 x 180.
TPoint SnapshotSize() {
  const TPoint resolution = DevGameObject().GetPoint(F::GameWindowResolution);
  return TPoint(resolution.x / kSnapshotDivisor, resolution.y / kSnapshotDivisor);
}

// The page's rows and savegame objects, shared by its callbacks; freed with
// the list box (its provider holds the last reference).
class TSavegameRows : public StringVecDataProvider {
 public:
  // Row i of the list shows entries[i]. The list has one row more than there are entries: the last
  // one, "<new>", has no object.
  TSavegames entries;
  std::vector<int> bookmarks;  // the numbers listed, ascending
  std::vector<int> savegames;
};

// Destroys the old objects, lists the numbers afresh and makes one object and one text for each,
// in the same order, so that a row's index is also its entry's. With bookmarks {0, 1} and
// savegames {0, 1, 2} the entries are 0 to 4 and "<new>" is row 5. References to earlier entries
// do not survive this call.
void Reload(TSavegameRows& rows) {
  rows.entries.clear();
  std::vector<int>& bookmarks = rows.bookmarks;
  std::vector<int>& savegames = rows.savegames;
  bookmarks.clear();
  savegames.clear();
  ListBookmarkNumbers(bookmarks);
  ListSavegameNumbers(savegames);
  const TPoint size = SnapshotSize();
  std::vector<std::string> texts;
  auto add = [&](bool bookmark, int number) {
    rows.entries.push_back(std::make_unique<TMSavegame>(bookmark, number, size.x, size.y, DevGameRegistry()));
    texts.push_back(WStringToUtf8(rows.entries.back()->GetFilePath()));
  };
  for (int k : bookmarks) add(true, k);
  for (int k : savegames) add(false, k);
  texts.push_back("<new>");
  rows.SetStrings(texts);
}

}  // namespace

// Takes back() for the highest number, so both vectors must be ascending. Savegames decide
// whenever there are some: savegames {0, 4} and bookmarks {9} give 5, and the gap after 0 is not
// filled. Without savegames, bookmarks {2} give 3; with neither the first number is 0.
int NextSavegameNumber(const std::vector<int>& bookmarks, const std::vector<int>& savegames) {
  if (!savegames.empty()) return savegames.back() + 1;
  if (!bookmarks.empty()) return bookmarks.back() + 1;
  return 0;
}

void BuildSavegamesPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Savegames));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  auto* rows = new TSavegameRows;
  ListBox* list = AddList(*row, rows);
  rows->SetEditable(false);
  AlignSizer* column = AddColumn(*row);
  auto* reload = new Button("Reload");
  auto* load = new Button("Load");
  auto* save = new Button("Save");
  auto* remove = new Button("Delete");
  for (Button* b : {reload, load, save, remove}) column->AddComponent(b);
  // Nothing is selected yet; the selection callback below enables the buttons to suit the row.
  load->Disable();
  save->Disable();
  remove->Disable();

  reload->Actions().AddClickHandler([rows] { Reload(*rows); });
  rows->SelectionCallbacks().push_back([rows, load, save, remove](int i) {
    // The index of "<new>": with 6 rows it is 5. That row can be saved to, but there is nothing in
    // it to load or delete.
    const int last = int(rows->GetCount()) - 1;
    load->SetEnabled(i != last);
    save->SetEnabled(true);
    remove->SetEnabled(i != last);
  });
  load->Actions().AddClickHandler([rows, list] {
    // Bounded by the entries, not by the rows, so that "<new>" does not count as a selection here.
    const int32_t i = SelectionWithin(*list, rows->entries.size());
    if (i >= 0 && GetWorldSavegames() != nullptr) GetWorldSavegames()->LoadSavegame(*rows->entries[size_t(i)]);
  });
  save->Actions().AddClickHandler([rows, list, reload] {
    const int32_t s = list->GetSelection();
    const int32_t n = int32_t(rows->GetCount());
    // Bounded by the rows this time, since "<new>" is a valid target for saving.
    if (GetWorldSavegames() == nullptr || s < 0 || s >= n) return;
    if (s == n - 1) {
      const TPoint size = SnapshotSize();
      const int number = NextSavegameNumber(rows->bookmarks, rows->savegames);
      // A local object is enough: the reload at the end of this handler finds the new savegame by
      // its number and makes the list's own object.
      TMSavegame fresh(false, number, size.x, size.y, DevGameRegistry());
      if (g_renderer != nullptr) g_renderer->TakeScreenshot(false);
      GetWorldSavegames()->SaveSavegame(fresh);
    } else {
      GetWorldSavegames()->SaveSavegame(*rows->entries[size_t(s)]);
    }
    // Frees the entry just written, so nothing after this line may use it.
    reload->Actions().RunClickHandlers();
  });
  remove->Actions().AddClickHandler([rows, list, reload] {
    const int32_t i = SelectionWithin(*list, rows->entries.size());
    if (i < 0) return;
    // The file must go before the reload, which destroys the object that deletes it.
    rows->entries[size_t(i)]->DeleteFile();
    reload->Actions().RunClickHandlers();
  });
  list->AddEventHandler(kEventDoubleClick, [rows, list, load, save](Event*) {
    const int32_t s = list->GetSelection();
    if (s < 0) return true;
    // The index just past the entries is the "<new>" row, so a double click there saves, while on
    // another row it loads.
    if (size_t(s) == rows->entries.size()) {
      save->Actions().RunClickHandlers();
    } else {
      load->Actions().RunClickHandlers();
    }
    return true;
  });
  // No periodic work: the list changes with Reload, or after a save or delete made on this page.
  window.SetRefreshCallback([] {});
  // Fills the list for the first time, by the same path as a click.
  reload->Actions().RunClickHandlers();
  window.ShowPage(page);
}
