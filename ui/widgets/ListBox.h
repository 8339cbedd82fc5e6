// ListBox: the one list widget of the developer overlay, a container with
// its own scrolling over a data provider. The scroll pane adds no scroll
// offsets of its own for list-box content, and the host hands typed
// characters to a focused list box. The list itself (items, selection,
// drawing, editing) comes with the dialogs and lists.
#pragma once

#include "ui/core/Container.h"
#include "ui/skin/CssSkinnedObject.h"

class ListBox : public CssSkinnedObject, public Container {
 public:
  ListBox() : Container("listbox") {}
};
