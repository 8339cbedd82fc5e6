// The defaults of the list data providers' optional operations.
#include "ui/widgets/DataProvider.h"

// Leaves a provider without overrides plain: items count as shown, the list box draws the rows,
// and mouse events stay with the list box.
void DataProvider::DrawItemOverlay(const TRectF&, int, CssSkinnedObject*, TListRowState) {}

void DataProvider::PrepareItem(int) {}

void DataProvider::DrawItem(int, const TRectF&, CssSkinnedObject*, TListRowState, int, int, TextCacheSlot*) {}

bool DataProvider::IsItemShown(int) { return true; }

bool DataProvider::HasCustomDraw() { return false; }

bool DataProvider::HandleMouse(Event&) { return false; }
