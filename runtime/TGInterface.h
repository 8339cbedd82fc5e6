// A runtime interface: one panel of the game's user interface (an
// Interfaces row) with its command buttons, action areas and item slots.
// It owns an entity that stands for the panel, one TButton per entry of
// InterfaceButtons (each with a child entity), the TItems of the items in its
// slots, its opacity and fade, its active command and its script
// behaviours. It draws itself, answers hit tests and shows the items of an
// item list in its active placeholder elements with scrolling.
//
// THInterface adds the listener that follows the Interfaces row's changes.
// The game control creates one per Interfaces row, arranges, draws and
// deletes them. Main thread only.
//
// Element kinds (ButtonType, TButtonType): a placeholder (an item slot),
// scroll up and down, a command, an action area, a command group and a
// command in a group.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Clock.h"
#include "base/Geometry.h"
#include "base/HashMap.h"
#include "data/PolygonGeometry.h"
#include "data/TCorObjRef.h"
#include "data/TEventHandlerInterface.h"
#include "data/hooks/ScriptRef.h"
#include "data/schema/SchemaValues.h"
#include "entity/EComponent.h"
#include "media/pictures/TPictureIO.h"

class TButton;
class TItem;
struct FixedUpdateEvent;
struct UpdateEvent;

// The element and item maps (TObjectKeyBucket: data/TObjectKey.h).
using TObjectKeyIndex = TBucketHashMap<TObjectKey, int32_t, TObjectKeyBucket>;

class TGInterface : public EComponent, public TCorObjRef {
 public:
  explicit TGInterface(const TCorObjRef& interfaceRow);
  // Ends the behaviours (under the script guard), destroys the entity and
  // deletes every element and item.
  ~TGInterface() override;

  // ---- set-up and state ------------------------------------------------------
  // The elements, the active command and the state, from the data object.
  void Setup();
  // Picture size, element activity, slot count, the active command's check,
  // item slots; with refreshHover the game control's hover too.
  void Refresh(bool refreshHover);
  // Selects the command button of the command; propagate also makes it the
  // character's and the game's active command.
  void SetActiveCommand(const TCorObjRef& command, bool propagate);
  // InterfaceStandardCommand, else the first command button, becomes
  // InterfaceActiveCommand.
  void ResetActiveCommand();
  TCorObjRef GetActiveCommand() const;
  TCorObjRef GetDataObject() const { return *this; }

  // ---- opacity and visibility --------------------------------------------------
  // A fade from the current opacity; 0 ms sets it at once.
  void SetVisibility(int percent, int milliseconds);
  // Advances the fade and gives every element and item the opacity.
  void UpdateFade();
  int GetVisibility() const;
  float GetAlpha() const { return m_alpha; }
  // Follows InterfaceVisible: refreshed when shown, everything off when
  // hidden.
  void UpdateVisibleFromData();
  bool IsVisible() const { return m_visible; }

  void SetPosition(const TPoint& position) { m_position = position; }
  TPoint GetPosition() const { return m_position; }
  int GetWidth() const { return m_rect.width; }
  int GetHeight() const { return m_rect.height; }
  // The hit rectangle, relative to the position.
  const TRect& GetHitRect() const { return m_rect; }
  // The border polygons become the hit shape and, when there is one, their
  // bounds the hit rectangle (until the next refresh).
  void SetBorder(const std::vector<TPoint>& points);

  // ---- behaviours and savegames -----------------------------------------------
  // The interface's script behaviours, then every button's components.
  void AttachBehaviours();
  void RestoreAfterLoad();
  // Every button and item off, and the interface itself inactive.
  void DeactivateAll();
  // The interface is active (its entity has EActive) while it is one of the
  // current character's shown interfaces; only active interfaces are placed
  // on the screen by the game control's arrangement.
  void Activate();
  void DeleteItems();
  void RestartAnimations();
  void ReattachAnimations();

  // ---- drawing, hit tests, item slots -----------------------------------------
  void Draw();
  // The point (game coordinates) lies on the visible interface.
  bool HitTest(const TPoint& point) const;
  // The element, or the item shown in a slot, under the point; kNoEntity for
  // none or when hidden. The front-most match wins.
  uint32_t FindElementAt(const TPoint& point) const;
  // The element's entity, else the item's; kNoEntity for none.
  uint32_t GetButtonEntity(const TCorObjRef& object) const;
  // The active slot that shows the item; kNoEntity for none.
  uint32_t FindPlaceholderOfItem(uint32_t itemEntity) const;
  // Replaces the shown items (a character's CharacterItems).
  void SetItems(const std::vector<TCorObjRef>& items);
  // The scroll arrows and which items show.
  void UpdateItemSlots();

  // ---- element lists (read by the game control and tests) -----------------------
  const std::vector<TButton*>& GetButtons() const { return m_buttons; }
  const std::vector<TButton*>& GetActionAreas() const { return m_actionAreas; }
  const std::vector<TButton*>& GetCommandButtons() const { return m_commandButtons; }
  const std::vector<TButton*>& GetPlaceholders() const { return m_placeholders; }
  const std::vector<TItem*>& GetItems() const { return m_items; }
  TButton* GetScrollUpButton() const { return m_scrollUpButton; }
  TButton* GetScrollDownButton() const { return m_scrollDownButton; }
  TButton* GetActiveCommandButton() const { return m_activeCommandButton; }
  int32_t GetSlotCount() const { return m_slotCount; }
  const std::vector<TScriptRef>& GetBehaviours() const { return m_behaviours; }
  // The list the script natives AttachBehaviour and RemoveBehaviour change.
  std::vector<TScriptRef>& GetBehaviourList() { return m_behaviours; }

 protected:
  // Element synchronisation after a change of InterfaceButtons.
  void SyncElements();
  // InterfaceItemsScrollPosition kept within the items, then the slots.
  void ClampScrollPosition();

 private:
  static void OnUpdateEvent(TGInterface& owner, const UpdateEvent& event);
  static void OnFixedUpdateEvent(TGInterface& owner, const FixedUpdateEvent& event);
  void FileButton(TButton* button);
  void SelectActiveCommandButton();
  void RebuildButtonIndex();
  void SortButtons();
  int32_t ScrollPosition() const;

  std::vector<TScriptRef> m_behaviours;  // one reference each
  bool m_visible = false;
  float m_alpha = 1.0f;
  float m_fadeFrom = 1.0f;
  float m_fadeTo = 1.0f;
  int32_t m_fadeDuration = 0;
  TRect m_rect;
  TPolygonList m_borderPolygons;
  TPictureIO m_background;
  std::vector<TButton*> m_actionAreas;
  std::vector<TButton*> m_commandButtons;
  std::vector<TItem*> m_items;  // owned
  TButton* m_scrollUpButton = nullptr;
  TButton* m_scrollDownButton = nullptr;
  std::vector<TButton*> m_placeholders;
  std::vector<TButton*> m_buttons;  // owned, every element once
  TObjectKeyIndex m_buttonIndex{128};
  TObjectKeyIndex m_itemIndex{128};
  TButton* m_activeCommandButton = nullptr;
  int32_t m_slotCount = 0;
  TPoint m_position;
  TMonotonicStopwatch m_fadeTimer;
};

class THInterface : public TGInterface, public TEventHandlerInterface {
 public:
  explicit THInterface(const TCorObjRef& interfaceRow);
  ~THInterface() override;
  void OnFieldChanged(int fieldId, TCorvantineObject* linked) override;
};
