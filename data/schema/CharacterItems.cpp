// Adding, finding and removing a character's items, and scrolling the
// item interfaces that show them.
#include "data/schema/CharacterItems.h"

#include <cstdlib>

#include "data/schema/SchemaIds.h"
#include "data/schema/SchemaValues.h"

namespace F = SchemaId;

namespace {

// Each operation here reads the character's whole item list into a local vector, checks or changes
// that vector, and writes the whole list back if needed. Objects are matched by key, and testing
// for the key before appending is what keeps an item from being listed twice. Only
// CharacterAddItem can go on to scroll the interfaces, after the write and with the new item
// count.
bool Contains(const std::vector<TCorObjRef>& list, const TObjectKey& key) {
  for (const TCorObjRef& entry : list) {
    if (entry.GetKey() == key) {
      return true;
    }
  }
  return false;
}

// The result is a separate vector: changing it does nothing to the character until WriteItems
// stores it.
std::vector<TCorObjRef> CarriedItems(const TCorObjRef& character) {
  std::vector<TCorObjRef> items;
  character.GetLinks(F::CharacterItems, TLinkOrder::Stored, items);
  return items;
}

// Replaces the whole list, so callers must pass every item that is to stay. The local copy of the
// reference gives SetLinks a non-const handle to the same object.
void WriteItems(const TCorObjRef& character, const std::vector<TCorObjRef>& items) {
  TCorObjRef target(character);
  target.SetLinks(F::CharacterItems, items, true);
}

// Moves each item interface's window forward, in whole steps, until the last
// of carried items is inside [pos, pos + slots).
void ScrollItemInterfaces(const TCorObjRef& character, int carried) {
  std::vector<TCorObjRef> interfaces;
  character.GetLinks(F::CharacterInterfaces, TLinkOrder::Stored, interfaces);
  for (TCorObjRef& itemInterface : interfaces) {
    std::vector<TCorObjRef> buttons;
    itemInterface.GetLinks(F::InterfaceButtons, TLinkOrder::Stored, buttons);
    int slots = 0;
    for (const TCorObjRef& button : buttons) {
      // Only placeholder buttons show items; counting other buttons, such as scroll arrows, would
      // make the window look larger than it is.
      if (button.GetIntAs<TButtonType>(F::ButtonType) == TButtonType::Placeholder) {
        ++slots;
      }
    }
    // Without slots the window is empty, and no scroll position could bring an item into it.
    if (slots == 0) {
      continue;
    }
    // The step may be stored with either sign, but the scroll here goes forward only. A step of
    // zero is skipped below, as it would divide by zero.
    const int step = std::abs(itemInterface.GetInt(F::InterfaceScrollStepSize));
    int position = itemInterface.GetInt(F::InterfaceItemsScrollPosition);
    if (step == 0 || position + slots >= carried) {
      continue;
    }
    // Jump straight to the first whole step that reaches the last item.
    const long long missing = static_cast<long long>(carried) - slots - position;
    // Division rounded up; missing is at least 1 here. With 11 items, 4 slots, position 0 and step
    // 3, missing is 7, steps is (7 + 2) / 3 = 3 and the position becomes 9, so the window [9, 13)
    // holds the last index, 10.
    const long long steps = (missing + step - 1) / step;
    position = static_cast<int>(position + steps * step);
    itemInterface.SetInt(F::InterfaceItemsScrollPosition, position, kSetIfChanged);
  }
}

}  // namespace

bool CharacterAddItem(const TCorObjRef& character, const TCorObjRef& item, bool scroll) {
  if (character.IsEmpty() || item.IsEmpty()) {
    return false;
  }
  std::vector<TCorObjRef> items = CarriedItems(character);
  if (Contains(items, item.GetKey())) {
    return false;
  }
  items.push_back(item);
  WriteItems(character, items);
  if (scroll) {
    ScrollItemInterfaces(character, static_cast<int>(items.size()));
  }
  return true;
}

void CharacterAddItems(const TCorObjRef& character, const std::vector<TCorObjRef>& newItems) {
  if (character.IsEmpty()) {
    return;
  }
  std::vector<TCorObjRef> items = CarriedItems(character);
  for (const TCorObjRef& item : newItems) {
    // The test runs against the growing list, not the stored one, which is how a repeat within
    // newItems is dropped too.
    if (!item.IsEmpty() && !Contains(items, item.GetKey())) {
      items.push_back(item);
    }
  }
  WriteItems(character, items);
}

bool CharacterHasItem(const TCorObjRef& character, const TCorObjRef& item) {
  if (character.IsEmpty() || item.IsEmpty()) {
    return false;
  }
  return Contains(CarriedItems(character), item.GetKey());
}

bool CharacterRemoveItem(const TCorObjRef& character, const TCorObjRef& item) {
  if (character.IsEmpty() || item.IsEmpty()) {
    return false;
  }
  std::vector<TCorObjRef> items = CarriedItems(character);
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].GetKey() == item.GetKey()) {
      // Erasing shifts the later indices, but the loop is left right after the write. One match is
      // enough, since the list holds an object at most once.
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
      WriteItems(character, items);
      return true;
    }
  }
  return false;
}
