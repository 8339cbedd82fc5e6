// The Values, Conditions and Items pages: a searchable list of game objects
// beside an editor of the selected one (a value's integer, a condition's
// state, the current character's items).
#include "data/schema/CharacterItems.h"
#include "data/schema/SchemaIds.h"
#include "devtools/window/DataProviders.h"
#include "devtools/window/DeveloperWindow.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"
#include "ui/core/EventKinds.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/ListBox.h"
#include "ui/widgets/RadioButton.h"
#include "ui/widgets/Spinner.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The Conditions page's switch "current scene only" (on at start) and the
// scene its list was last built from (-1: all conditions); both outlive
// the page.
bool g_currentSceneOnly = true;
int32_t g_shownSceneId = -1;

TextBox* NewSearchBox() {
  auto* search = new TextBox();
  search->SetSingleLine();
  search->SetPlaceholder("Search");
  return search;
}

// Both links are read at each call, so a callback that runs long after the page was built acts on
// the scene or character of that moment.
TCorObjRef CurrentScene() { return DevGameObject().GetLink(F::GameCurrentScene); }
TCorObjRef CurrentCharacter() { return DevGameObject().GetLink(F::GameCurrentCharacter); }

// The set that the search filters, chosen by the switch as it stands at the call.
std::vector<TCorObjRef> ConditionSource() {
  if (!g_currentSceneOnly) return TableObjects(T::Conditions);
  return SortedLinks(CurrentScene(), F::SceneConditions);
}

}  // namespace

void BuildValuesPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Values));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  AlignSizer* left = AddColumn(*row);
  TextBox* search = NewSearchBox();
  left->AddComponent(search);
  auto* values = new SearchableCorObjProvider;
  values->Objects = TableObjects(T::Values);
  ListBox* list = AddList(*left, values);
  auto* spinner = new Spinner(9999999, -9999999, 0);
  AddColumn(*row)->AddComponent(spinner);

  // Each change filters the whole table again, not the rows left by the last filter, so shortening
  // the search text can bring rows back.
  search->AddChangedCallback([values, search] { values->SetFilter(TableObjects(T::Values), search); });
  values->ObjectListeners.push_back([spinner](TCorObjRef value) { spinner->SetValue(value.GetInt(F::ValueInt)); });
  // The filter may have replaced Objects since the page was built, so the index is checked against
  // the present size. Without a selected value the number is dropped.
  spinner->AddChangedHandler([values, list](int n) {
    const int32_t i = SelectionWithin(*list, values->Objects.size());
    if (i >= 0) values->Objects[size_t(i)].SetInt(F::ValueInt, n, kSetIfChanged);
  });
  window.ShowPage(page);
}

void BuildConditionsPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Conditions));
  // The list below starts with all conditions, and -1 says so. With the switch on and scene 12
  // current, the first refresh sees 12 != -1 and narrows the list; with the switch off it has
  // nothing to do.
  g_shownSceneId = -1;
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  AlignSizer* left = AddColumn(*row);
  TextBox* search = NewSearchBox();
  left->AddComponent(search);
  auto* only = new CheckBox("current scene only");
  only->SetChecked(g_currentSceneOnly);
  left->AddComponent(only);
  auto* conditions = new SearchableCorObjProvider;
  conditions->Objects = TableObjects(T::Conditions);
  ListBox* list = AddList(*left, conditions);
  AlignSizer* right = AddColumn(*row);
  auto* isTrue = new RadioButton("true");
  auto* isFalse = new RadioButton("false");
  right->AddComponent(isTrue);
  right->AddComponent(isFalse);

  search->AddChangedCallback([conditions, search] { conditions->SetFilter(ConditionSource(), search); });
  // Does not touch the list: the next refresh does. Switching on forgets the scene, which forces a
  // rebuild even if it has not changed. Switching off keeps the old id, say 12, and the refresh
  // takes an id other than -1 as the sign that all conditions must be loaded again.
  only->AddChangedHandler([](bool on) {
    g_currentSceneOnly = on;
    if (on) g_shownSceneId = -1;
  });
  conditions->ObjectListeners.push_back([isTrue, isFalse](TCorObjRef condition) {
    if (condition.IsEmpty()) return;
    const bool state = condition.GetBool(F::ConditionValue);
    // Both buttons are set from the one state, so they cannot disagree after a condition is shown.
    isTrue->SetChecked(state);
    isFalse->SetChecked(!state);
  });
  // Shared by both buttons. After the write it runs the listeners, as a selection does, so the
  // buttons are set again from the stored state: choosing "true" also clears "false".
  auto set = [conditions, list](bool state) {
    const int32_t i = SelectionWithin(*list, conditions->Objects.size());
    if (i < 0) return;
    TCorObjRef condition = conditions->Objects[size_t(i)];
    condition.SetBool(F::ConditionValue, state, kSetIfChanged);
    InvokeObjRefCallbacks(conditions->ObjectListeners, condition);
  };
  // The handlers ignore their argument; which button was chosen decides the state.
  isTrue->AddSelectedHandler([set](bool) { set(true); });
  isFalse->AddSelectedHandler([set](bool) { set(false); });

  // Rebuilds only when the list no longer matches the switch and the scene. It may run often, and
  // filtering each time would redo the list for nothing.
  window.SetRefreshCallback([conditions, search] {
    const int32_t id = CurrentScene().GetKey().objectId;
    if (g_currentSceneOnly) {
      // This scene's conditions are already listed.
      if (id == g_shownSceneId) return;
      g_shownSceneId = id;
      conditions->SetFilter(SortedLinks(CurrentScene(), F::SceneConditions), search);
    } else if (g_shownSceneId != -1) {
      // Reached when the switch went off after a scene's list was shown; the -1 set next keeps
      // later refreshes from loading the table again.
      conditions->SetFilter(TableObjects(T::Conditions), search);
      g_shownSceneId = -1;
    }
  });
  window.ShowPage(page);
}

// The left list holds the game's items, the right one those of the current character. Adding and
// removing change the character alone; the refresh callback then brings the right list up to date.
void BuildItemsPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Items));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  AlignSizer* left = AddColumn(*row);
  TextBox* search = NewSearchBox();
  left->AddComponent(search);
  auto* items = new SearchableCorObjProvider;
  items->Objects = SortedLinks(DevGameObject(), F::GameItems);
  ListBox* itemList = AddList(*left, items);
  AlignSizer* right = AddColumn(*row);
  auto* remove = new Button("Remove Item");
  right->AddComponent(remove);
  auto* carried = new CorObjProvider;
  ListBox* carriedList = AddList(*right, carried);

  search->AddChangedCallback([items, search] { items->SetFilter(SortedLinks(DevGameObject(), F::GameItems), search); });
  // The character is looked up at the click, so the item goes to whoever is current then.
  itemList->AddEventHandler(kEventDoubleClick, [items, itemList](Event*) {
    const int32_t i = SelectionWithin(*itemList, items->Objects.size());
    if (i >= 0) CharacterAddItem(CurrentCharacter(), items->Objects[size_t(i)], false);
    return true;
  });
  remove->Actions().AddClickHandler([carried, carriedList] {
    // The refresh replaces the carried objects while the page is open, so a selection may have
    // outlived its row; hence the check against the present size.
    const int32_t i = SelectionWithin(*carriedList, carried->Objects.size());
    if (i >= 0) CharacterRemoveItem(CurrentCharacter(), carried->Objects[size_t(i)]);
  });
  // Reads the links again at each refresh without comparing, which also picks up a change of
  // character and items gained or lost in the game itself.
  window.SetRefreshCallback([carried, carriedList] {
    carried->Objects.clear();
    carriedList->InvalidateItem(-1);
    carried->Objects = SortedLinks(CurrentCharacter(), F::CharacterItems);
  });
  window.ShowPage(page);
}
