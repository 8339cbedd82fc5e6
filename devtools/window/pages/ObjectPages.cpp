// The Scenes, Characters and Actions pages: scenes found by name and
// entered, the current character and outfit chosen by a double click, and
// the running actions with the part each one executes.
#include <memory>

#include "data/schema/SchemaIds.h"
#include "devtools/window/DataProviders.h"
#include "devtools/window/DeveloperWindow.h"
#include "devtools/window/Pages.h"
#include "devtools/window/pages/PageSupport.h"
#include "scene/TSceneControl.h"
#include "ui/core/EventKinds.h"
#include "ui/core/ScrollPane.h"
#include "ui/text/TextBox.h"
#include "ui/widgets/Button.h"
#include "ui/widgets/Label.h"
#include "ui/widgets/ListBox.h"
#include "world/WorldScene.h"

namespace F = SchemaId;
namespace T = SchemaTable;

namespace {

// The search box at the top of a column; each edit filters the provider
// from a fresh read of the source.
TextBox* AddSearchBox(AlignSizer& column, SearchableCorObjProvider* provider,
                      std::function<std::vector<TCorObjRef>()> source) {
  auto* search = new TextBox();
  search->SetSingleLine();
  search->SetPlaceholder("Search");
  // The source is called again at each edit, so deleting characters can bring back rows that a
  // longer search text had removed.
  search->AddChangedCallback([provider, search, source] { provider->SetFilter(source(), search); });
  column.AddComponent(search);
  return search;
}

// The last entry equal to the target, or the mark as it was.
void MarkEqual(int32_t& mark, const std::vector<TCorObjRef>& entries, const TCorObjRef& target) {
  // An empty target leaves the mark where it was, so a game without a current object does not
  // clear it.
  if (target.IsEmpty()) return;
  for (size_t i = 0; i < entries.size(); ++i) {
    // The loop doesn't stop at the first match: with equal entries at 1 and 4 the mark ends at 4.
    if (entries[i].Equals(target)) mark = int32_t(i);
  }
}

// The provider's object at the list's selection; empty outside its rows.
TCorObjRef SelectedOf(const ListBox& list, const std::vector<TCorObjRef>& objects) {
  const int32_t i = SelectionWithin(list, objects.size());
  return i >= 0 ? objects[size_t(i)] : TCorObjRef();
}

// A double click handler that always reports the event as handled.
void OnDoubleClick(ListBox* list, std::function<void()> action) {
  list->AddEventHandler(kEventDoubleClick, [action](Event*) {
    action();
    return true;
  });
}

}  // namespace

// Switches the view to the scene with a fade and gives no order to the character, unlike
// ChangeToScene. An empty scene or a missing world scene makes it do nothing.
void ShowSelectedScene(const TCorObjRef& scene) {
  if (scene.IsEmpty() || GetWorldScene() == nullptr) return;
  GetWorldScene()->GetSceneControl()->ChangeScene(scene, TSceneChange::Fade);
}

TCorObjRef FirstPlacedObject(const TCorObjRef& scene) {
  for (const TCorObjRef& object : StoredLinks(scene, F::SceneObjects)) {
    // Both coordinates must be above zero, so an object at (0, 50) is passed over and one at (10,
    // 20) is taken. The links are searched in stored order, which need not be the sorted order
    // used by the lists.
    const TPoint at = object.GetPoint(F::ObjectPosition);
    if (at.x > 0 && at.y > 0) return object;
  }
  return TCorObjRef();
}

// Enters a scene by sending the current character to an object in it, so a scene without a placed
// object can't be entered this way and gives false. True means that the move was queued, not that
// the character has arrived.
bool ChangeToScene(const TCorObjRef& scene) {
  if (scene.IsEmpty() || GetWorldScene() == nullptr) return false;
  const TCorObjRef object = FirstPlacedObject(scene);
  if (object.IsEmpty()) return false;
  GetWorldScene()->GetSceneControl()->QueueCharacterToObject(GetWorldScene()->GetCurrentCharacterObject(), object, false,
                                                           -1);
  return true;
}

void BuildScenesPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Scenes));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  AlignSizer* column = AddColumn(*row);
  auto* scenes = new SearchableCorObjProvider;
  // The first fill sets the objects directly; later changes to this list come from the search box.
  scenes->Objects = SortedLinks(DevGameObject(), F::GameSceneLinks);
  AddSearchBox(*column, scenes, [] { return SortedLinks(DevGameObject(), F::GameSceneLinks); });
  AlignSizer* buttons = AddColumn(*column, kSizerRow);
  ListBox* sceneList = AddList(*column, scenes);
  column->AddComponent(new Label("Waysystems"));
  auto* waySystems = new SearchableCorObjProvider;
  ScrollPane* wayPane = nullptr;
  ListBox* wayList = AddList(*column, waySystems, &wayPane);
  wayPane->SetMinSize(kUnsetSize, 100);

  scenes->ObjectListeners.push_back([waySystems](TCorObjRef scene) {
    // Selecting no scene empties the way systems. This list has no search box, so null is passed
    // in its place.
    waySystems->SetFilter(scene.IsEmpty() ? std::vector<TCorObjRef>() : SortedLinks(scene, F::SceneWaySystems),
                          nullptr);
  });
  // The row is looked up in the provider's objects at the time of the click, because the search
  // can change which scene a row number stands for.
  OnDoubleClick(sceneList, [sceneList, scenes] { ShowSelectedScene(SelectedOf(*sceneList, scenes->Objects)); });
  OnDoubleClick(wayList, [wayList, waySystems] {
    const TCorObjRef way = SelectedOf(*wayList, waySystems->Objects);
    // The way system becomes current in the scene that owns it, which is its parent, whether or
    // not that scene is the one being played.
    if (!way.IsEmpty()) way.GetParent().SetLink(F::SceneCurrentWaySystem, way, true);
  });
  auto* change = new Button("Change to scene");
  change->Actions().AddClickHandler([sceneList, scenes] { ChangeToScene(SelectedOf(*sceneList, scenes->Objects)); });
  auto* show = new Button("Show scene");
  show->Actions().AddClickHandler([sceneList, scenes] { ShowSelectedScene(SelectedOf(*sceneList, scenes->Objects)); });
  buttons->AddComponent(change);
  buttons->AddComponent(show);

  // A refresh only moves the mark to the current scene. It does not read the scene list again, so
  // the filter and the selection stay as they are.
  window.SetRefreshCallback([scenes] {
    MarkEqual(scenes->MarkedIndex, scenes->Objects, DevGameObject().GetLink(F::GameCurrentScene));
  });
  window.ShowPage(page);
}

void BuildCharactersPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Characters));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  AlignSizer* left = AddColumn(*row);
  auto* characters = new SearchableCorObjProvider;
  characters->Objects = SortedLinks(DevGameObject(), F::GameCharacterLinks);
  AddSearchBox(*left, characters, [] { return SortedLinks(DevGameObject(), F::GameCharacterLinks); });
  ListBox* characterList = AddList(*left, characters);
  auto* outfits = new SearchableCorObjProvider;
  ListBox* outfitList = AddList(*row, outfits);

  // The old outfits are dropped and the list invalidated before the new ones go in. The selection
  // is trimmed last, because it has to be measured against the new row count; with no character
  // the list stays empty.
  characters->ObjectListeners.push_back([outfits, outfitList](TCorObjRef character) {
    outfits->Objects.clear();
    outfitList->InvalidateItem(-1);
    if (!character.IsEmpty()) outfits->Objects = SortedLinks(character, F::CharacterOutfits);
    outfitList->TrimSelection();
  });
  window.SetRefreshCallback([characters, characterList, outfits] {
    MarkEqual(characters->MarkedIndex, characters->Objects, DevGameObject().GetLink(F::GameCurrentCharacter));
    const TCorObjRef selected = SelectedOf(*characterList, characters->Objects);
    if (!selected.IsEmpty()) {
      // The mark shows what the selected character wears, who need not be the current character
      // marked in the other list.
      MarkEqual(outfits->MarkedIndex, outfits->Objects, selected.GetLink(F::CharacterCurrentOutfit));
    }
  });
  OnDoubleClick(characterList, [characterList, characters] {
    const TCorObjRef character = SelectedOf(*characterList, characters->Objects);
    // Only this double click changes who is played, and it needs a world scene; selecting a row
    // just shows that character's outfits.
    if (!character.IsEmpty() && GetWorldScene() != nullptr) GetWorldScene()->SetCurrentCharacter(character, false, TCorObjRef());
  });
  OnDoubleClick(outfitList, [characterList, characters, outfitList, outfits] {
    TCorObjRef character = SelectedOf(*characterList, characters->Objects);
    const TCorObjRef outfit = SelectedOf(*outfitList, outfits->Objects);
    // The outfit is set on the selected character, so others than the current one can be dressed
    // too. Both lists need a valid selection.
    if (!character.IsEmpty() && !outfit.IsEmpty()) character.SetLink(F::CharacterCurrentOutfit, outfit, true);
  });
  window.ShowPage(page);
}

void BuildActionsPage(TDeveloperWindow& window) {
  window.BeginPage(int(TDevPage::Actions));
  AlignSizer* row = nullptr;
  Container* page = NewPageContainer(kSizerRow, row);
  auto* running = new SearchableCorObjProvider;
  running->Objects = TableObjects(T::ActiveActions);
  ListBox* runningList = AddList(*AddColumn(*row), running);
  auto* parts = new CorObjProvider;
  ListBox* partList = AddList(*AddColumn(*row), parts);

  // An entry in the table of active actions is not the action itself: its link leads to the action
  // that owns the parts, while the entry holds the index of the part being executed.
  running->ObjectListeners.push_back([parts, partList](TCorObjRef active) {
    // An empty entry leaves the parts as they are, so the last action's parts stay visible after
    // it has finished.
    if (active.IsEmpty()) return;
    const TCorObjRef action = active.GetLink(F::ActionSavedObject);
    partList->InvalidateItem(-1);
    parts->Objects = SortedLinks(action, F::ActionActionParts);
    // The index is used directly as a row number, so the parts must stay in link order for the
    // mark to fall on the right one.
    parts->MarkedIndex = active.GetInt(F::ActionActionPartIndex);
    partList->TrimSelection();
  });
  // The first action is selected only after the listener above is in place, so that a notification
  // from the selection can reach it.
  if (!running->Objects.empty()) runningList->ToggleSelection(0, true);
  window.SetRefreshCallback([running, runningList] {
    running->Objects = TableObjects(T::ActiveActions);
    runningList->InvalidateItem(-1);
    const int32_t i = runningList->GetSelection();
    // The listeners run at every refresh even if the selection has not moved, because the executed
    // part changes while the row stays the same. A selection past the end of the new table is
    // passed on as an empty reference.
    InvokeObjRefCallbacks(running->ObjectListeners, i >= 0 && size_t(i) < running->Objects.size()
                                                        ? running->Objects[size_t(i)]
                                                        : TCorObjRef());
  });
  window.ShowPage(page);
}
