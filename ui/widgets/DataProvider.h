// DataProvider: the source of a list box's items. A list box owns no items;
// it asks its provider how many there are, what each says and whether it is
// shown, and tells it when the user selected, edited or moved items. Every
// list of the developer overlay implements one (string lists, the developer
// window's lists, the script editor's function list, the completion lists).
// A provider serves one list box at a time, which sets `owner`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Flags.h"
#include "render/RenderTypes.h"

class CssSkinnedObject;
class Event;
class ListBox;
class TextCacheSlot;

// How a row is drawn: under the pointer, selected, both or neither.
enum class TListRowState : int32_t { None = 0, Hovered = 1, Selected = 2 };
CORV_FLAGS(TListRowState)

class DataProvider {
 public:
  DataProvider() = default;
  // Frees nothing of its own.
  virtual ~DataProvider() = default;
  DataProvider(const DataProvider&) = delete;
  DataProvider& operator=(const DataProvider&) = delete;

  // The number of items; every index the list box passes is below it.
  virtual uint64_t GetCount() = 0;
  // The item's NUL-terminated UTF-8 text, valid until the provider changes.
  virtual const char* GetItemText(uint64_t index) = 0;
  // Takes the item out of `from` and puts it back right before the item
  // that held `to` before the removal; `to` equal to the count appends.
  virtual void MoveItem(uint64_t from, uint64_t to) = 0;
  // Commits the in-place edit of an item.
  virtual void SetItemText(uint64_t index, const std::string& text) = 0;
  // After every drawn row (screen pixels): decorations. Nothing here.
  virtual void DrawItemOverlay(const TRectF& rect, int index, CssSkinnedObject* itemStyle, TListRowState state);
  // The list box's whole selection, ascending, after a change the user made.
  virtual void OnSelectionChanged(const std::vector<uint64_t>& selection) = 0;
  // Just before the list box asks IsItemShown for an item or draws it.
  // Nothing here.
  virtual void PrepareItem(int index);
  // Draws a row in place of the list box, when HasCustomDraw answers true;
  // the text's pen position and the row's text cache come with it. Nothing
  // here.
  virtual void DrawItem(int index, const TRectF& rect, CssSkinnedObject* itemStyle, TListRowState state, int textX,
                        int textY, TextCacheSlot* cache);
  // Asked only while the provider is filtered; true here.
  virtual bool IsItemShown(int index);
  // False here.
  virtual bool HasCustomDraw();
  // Offered presses, double clicks, moves and some releases over the list
  // before the list box acts (the event's `extra` is the row under the
  // pointer, -1 for none); true takes the event. False here.
  virtual bool HandleMouse(Event& event);

  // The list box may edit items in place (true by default).
  bool IsEditable() const { return m_editable; }
  void SetEditable(bool editable) { m_editable = editable; }
  // Only the items IsItemShown answers true for are shown (false by default).
  bool IsFiltered() const { return m_filtered; }
  void SetFiltered(bool filtered) { m_filtered = filtered; }
  // The list box showing the provider; set by the list box.
  ListBox* GetOwner() const { return m_owner; }
  void SetOwner(ListBox* owner) { m_owner = owner; }

 private:
  bool m_editable = true;
  bool m_filtered = false;
  ListBox* m_owner = nullptr;  // not owned
};
