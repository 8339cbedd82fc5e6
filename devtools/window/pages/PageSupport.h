// What the page builders share: a page container with its root sizer, a
// widget in a scroll pane, a list in a scroll pane, the game object and its
// links, and the selection of a list within its provider's rows.
#pragma once

#include <cstdint>
#include <vector>

#include "data/TCorObjRef.h"
#include "ui/core/Container.h"
#include "ui/core/Sizer.h"

class ListBox;
class DataProvider;
class ScrollPane;

// A page's container (empty name) with an AlignSizer of the orientation.
Container* NewPageContainer(int32_t orientation, AlignSizer*& sizer);
// A nested column (or row) appended to a sizer.
AlignSizer* AddColumn(AlignSizer& into, int32_t orientation = kSizerColumn);
// The component inside a new scroll pane appended to the sizer; the pane.
ScrollPane* AddScrolled(AlignSizer& into, Container* content);
// A list box on the provider, in a scroll pane appended to the sizer.
ListBox* AddList(AlignSizer& into, DataProvider* provider, ScrollPane** pane = nullptr);

// The game object of the running game; empty without one.
TCorObjRef DevGameObject();
// Links of a field in the link order (sorted), or as stored.
std::vector<TCorObjRef> SortedLinks(const TCorObjRef& object, int fieldId);
std::vector<TCorObjRef> StoredLinks(const TCorObjRef& object, int fieldId);
// Every object of a table of the running game, in table order.
std::vector<TCorObjRef> TableObjects(int tableIndex);

// The list's selection when it lies below count, else -1.
int32_t SelectionWithin(const ListBox& list, size_t count);
