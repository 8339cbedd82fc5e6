// The page builders' shared helpers over the toolkit and the game data.
#include "devtools/window/pages/PageSupport.h"

#include "data/schema/TCorvantineGame.h"
#include "devtools/window/Pages.h"
#include "ui/core/ScrollPane.h"
#include "ui/widgets/ListBox.h"
#include "world/WorldRegistry.h"

// Gives the page builders short ways to create nested layouts and to read game data. A builder
// starts with NewPageContainer, adds columns, panes and lists to the sizer it gets back, and fills
// them through the link and table helpers. Access to the game runs through DevGameRegistry, and
// without a registry the game object and the table results come back empty, so callers need not
// test for it.
TCorvantine* DevGameRegistry() {
  return GetWorldRegistry() != nullptr ? GetWorldRegistry()->GetGameRegistry() : nullptr;
}

// The sizer is handed back through the reference because callers add their widgets to it and not
// to the container.
Container* NewPageContainer(int32_t orientation, AlignSizer*& sizer) {
  auto* page = new Container("");
  sizer = new AlignSizer(orientation);
  page->SetSizer(sizer);
  return page;
}

AlignSizer* AddColumn(AlignSizer& into, int32_t orientation) {
  auto* column = new AlignSizer(orientation);
  into.AddSizer(column);
  return column;
}

ScrollPane* AddScrolled(AlignSizer& into, Container* content) {
  auto* pane = new ScrollPane(content);
  into.AddComponent(pane);
  return pane;
}

ListBox* AddList(AlignSizer& into, DataProvider* provider, ScrollPane** pane) {
  auto* list = new ListBox(provider);
  ScrollPane* scroll = AddScrolled(into, list);
  if (pane != nullptr) *pane = scroll;
  return list;
}

TCorObjRef DevGameObject() {
  TCorvantine* registry = DevGameRegistry();
  return registry != nullptr ? registry->GetGameObjectRef() : TCorObjRef();
}

std::vector<TCorObjRef> SortedLinks(const TCorObjRef& object, int fieldId) {
  std::vector<TCorObjRef> links;
  object.GetLinks(fieldId, TLinkOrder::ByOrder, links);
  return links;
}

std::vector<TCorObjRef> StoredLinks(const TCorObjRef& object, int fieldId) {
  std::vector<TCorObjRef> links;
  object.GetLinks(fieldId, TLinkOrder::Stored, links);
  return links;
}

std::vector<TCorObjRef> TableObjects(int tableIndex) {
  std::vector<TCorObjRef> objects;
  if (TCorvantine* registry = DevGameRegistry()) registry->GetTableObjects(tableIndex, objects, false);
  return objects;
}

// The selection can outlive a shorter refill of the rows: selection 4 with three rows gives -1, as
// does an empty list.
int32_t SelectionWithin(const ListBox& list, size_t count) {
  const int32_t i = list.GetSelection();
  return i >= 0 && size_t(i) < count ? i : -1;
}
