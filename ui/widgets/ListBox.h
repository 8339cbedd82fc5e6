// ListBox: the one list widget of the developer overlay, a container with
// its own scrolling over a data provider. The scroll pane adds no scroll
// offsets of its own for list-box content, and the host hands typed
// characters to a focused list box. The list itself (items, selection,
// drawing, editing) comes with the dialogs and lists; for now it keeps its
// provider and answers nothing more.
#pragma once

#include <cstdint>

#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

class DataProvider;

class ListBox : public CssSkinnedObject, public Container {
 public:
  ListBox() : Container("listbox") {}

  // Shows the provider (its owner becomes this list box); null detaches the
  // current one, whose owner is cleared.
  void SetDataProvider(DataProvider* provider);
  DataProvider* GetDataProvider() const { return m_provider; }
  // Forgets the measured size of an item (-1: of every item), so that it is
  // measured again at the next layout. The list measures nothing yet.
  void InvalidateItem(int64_t index);

 private:
  DataProvider* m_provider = nullptr;
};
