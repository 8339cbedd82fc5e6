// The completion pop-up every language service shows under the caret of
// its script editor: a list box in a scroll pane over CompletionData, the
// candidates with an icon, the name and a grey detail word. While it is
// installed, the editor offers every event first to the pop-up's key hook:
// Up and Down move the list's selection, Escape hides the pop-up, Tab puts
// the selected item into the text (Accept); a click on an item does the
// same through the model. What an accepted item writes beyond its name is
// the service's insertion rule.
//
//   Show: sort (CompletionNameLess), drop equal neighbours, select item 0,
//         put the pane on top of the root at the caret
//   Accept: the word before the caret -> the service's rule -> the text
//           replaced -> Relayout (the service's Refresh) -> the editor's
//           changed callbacks -> hidden
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "media/fonts/TextDrawing.h"
#include "ui/widgets/DataProvider.h"

class CompletionPopup;
class Event;
class Tooltip;
class ListBox;
class ScriptEditor;
class ScrollPane;

// One candidate. `owner` is the service's (the node a Nemra item stands
// for); `display` is made at the first draw.
struct CompletionItem {
  std::string name;
  std::string detail;
  int32_t icon = 0;
  const void* owner = nullptr;
  std::string display;
};

// The icons an item may take (indexes into the model's picture names).
enum class TCompletionIcon : int32_t { Class = 0, Enum = 1, Interface = 2, Local = 3, Method = 4, Var = 5 };

// Where a pop-up or tip under the caret of the editor begins (screen
// pixels): right of the caret's row text, one line below the row.
TPointF PointUnderCaret(ScriptEditor& editor);

// The sort order of completion lists: byte by byte with ASCII letters in
// upper case; a proper prefix first; equal names are not less.
bool CompletionNameLess(const std::string& a, const std::string& b);

// The list model of a pop-up: its items, drawn with icon, name and detail.
class CompletionData : public DataProvider {
 public:
  // The detail word's colour.
  static constexpr uint32_t kDetailColour = 0x666666;

  // Not editable; the six icon pictures in SVG above a UI scale of 1, PNG
  // otherwise.
  explicit CompletionData(CompletionPopup* popup);

  uint64_t GetCount() override { return m_items.size(); }
  const char* GetItemText(uint64_t index) override;
  void MoveItem(uint64_t, uint64_t) override {}
  void SetItemText(uint64_t, const std::string&) override {}
  // A selection the user made (not one an arrow key forwarded) accepts the
  // selected item; the editor gets the focus back.
  void OnSelectionChanged(const std::vector<uint64_t>& selection) override;
  // The row's skin, the icon, then name and detail (the detail in grey).
  void DrawItem(int index, const TRectF& rect, CssSkinnedObject* itemStyle, TListRowState state, int textX,
                int textY, TextCacheSlot* cache) override;
  bool HasCustomDraw() override { return true; }

  std::vector<CompletionItem>& Items() { return m_items; }
  const std::string& IconName(TCompletionIcon icon) const { return m_iconNames[size_t(icon)]; }
  bool IsForwardingKey() const { return m_forwardingKey; }
  void SetForwardingKey(bool forwarding) { m_forwardingKey = forwarding; }

 private:
  bool m_forwardingKey = false;
  CompletionPopup* m_popup;  // not owned
  std::array<std::string, 6> m_iconNames;
  std::vector<CompletionItem> m_items;
  std::vector<TextColorRange> m_detailRanges;
};

// What an acceptance writes: text replaces [start, caret); the caret then
// stands caretAdvance bytes after start's insertion point (-1: after the
// text). The service's rule may change all three.
struct TCompletionInsert {
  int64_t start = 0;
  std::string text;
  int64_t caretAdvance = -1;
};

class CompletionPopup {
 public:
  // Pictures of the icons, in TCompletionIcon order (".svg" or ".png").
  static constexpr const char* kIconStems[6] = {"autocompl/class",    "autocompl/enum",   "autocompl/interface",
                                                "autocompl/local",    "autocompl/method", "autocompl/var"};
  // Width and greatest height of the pane, times the UI scale.
  static constexpr float kWidth = 500.0f;
  static constexpr float kMaxHeight = 400.0f;

  // The service's part of an acceptance: given the item and the insertion
  // as far as the word before the caret decides it (start, the item's name).
  using TInsertRule = std::function<void(const CompletionItem& item, TCompletionInsert& insert)>;

  // The model, the list box over it and the pane around the list; nothing
  // is shown or installed yet. The rule may be empty (the name as it is).
  CompletionPopup(ScriptEditor* editor, TInsertRule rule);
  // Takes the pane off the root when it is shown there and the key hook
  // out of the editor, then deletes the pane with the list box and the
  // model.
  ~CompletionPopup();
  CompletionPopup(const CompletionPopup&) = delete;
  CompletionPopup& operator=(const CompletionPopup&) = delete;

  // Makes KeyHook the editor's event filter (replacing the one it had); it
  // stays installed.
  void InstallKeyHook();
  // True lets the editor go on with the event; false consumes it.
  bool KeyHook(Event* event);

  // Sorts the candidates, drops equal neighbours and makes them the list.
  // An empty list stays hidden (false); otherwise the pane goes on top of
  // the editor's root under the caret, with item 0 selected.
  bool Show(std::vector<CompletionItem> candidates);
  // Takes the pane off the root.
  void Hide();
  bool IsShown() const { return m_shown; }
  // Puts the selected item into the text and hides the pop-up; without a
  // selected item it only hides.
  void Accept();
  // Selects (silently) the first item whose name begins with the prefix;
  // nothing when none does.
  void SelectFirstWithPrefix(const std::string& prefix);

  // Text put before the next accepted item (then emptied).
  void SetInsertPrefix(std::string prefix) { m_insertPrefix = std::move(prefix); }
  const std::string& GetInsertPrefix() const { return m_insertPrefix; }

  ScriptEditor* GetEditor() const { return m_editor; }
  ScrollPane* GetPane() const { return m_pane; }
  ListBox* GetList() const { return m_list; }
  CompletionData* GetData() const { return m_data; }

 private:
  // Under the caret's row, 500 wide, the list's height up to 400.
  void Place();

  ScriptEditor* m_editor;  // not owned
  TInsertRule m_rule;
  CompletionData* m_data;  // owned by the list
  ListBox* m_list;         // owned by the pane
  ScrollPane* m_pane;      // owned
  bool m_shown = false;
  bool m_hookInstalled = false;
  std::string m_insertPrefix;
};

// What a language service keeps of its completion: the pop-up and the
// signature tip (made by the first typed character), the mode of the last
// completion and the token anchors of the word completed and of the call
// whose tip shows.
class TCompletionState {
 public:
  // Modes of the completion the pop-up shows.
  static constexpr int32_t kIdentifierCompletion = 0;
  static constexpr int32_t kMemberCompletion = 1;

  // Null until the first typed character.
  CompletionPopup* Popup() const { return m_popup.get(); }
  Tooltip* SignatureTip() const { return m_signatureTip.get(); }
  int32_t CompletionMode() const { return m_completionMode; }
  int32_t CompletionAnchor() const { return m_completionAnchor; }
  int32_t SignatureAnchor() const { return m_signatureAnchor; }

 protected:
  TCompletionState();
  // The service's destructor takes the pop-up and the tip off the root.
  ~TCompletionState();
  TCompletionState(const TCompletionState&) = delete;
  TCompletionState& operator=(const TCompletionState&) = delete;

  std::unique_ptr<CompletionPopup> m_popup;
  std::unique_ptr<Tooltip> m_signatureTip;
  int32_t m_completionMode = kIdentifierCompletion;
  int32_t m_completionAnchor = -1;
  int32_t m_signatureAnchor = -1;
};
