// The game control's input (TInputRouter, reached through GetInputRouter):
// the entries the main loop gives one mouse kind, a key, text or controller
// event; the cursor's game position; the click reaction; and the hover, what
// lies under the cursor, with the list of interfaces it is over.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Geometry.h"
#include "base/WString.h"
#include "data/TCorObjRef.h"
#include "data/schema/SchemaValues.h"
#include "world/WorldPointer.h"

class TGameControl;
struct SDL_ControllerButtonEvent;

// The interaction kind a mouse kind gives the active command (0 for kinds
// that give none): MouseKindToInteraction's.
TInteractionKind CommandEventOfMouseKind(TMouseKind kind);

class TInputRouter final : public TWorldPointer {
 public:
  explicit TInputRouter(TGameControl& control) : m_control(control) {}
  TInputRouter(const TInputRouter&) = delete;
  TInputRouter& operator=(const TInputRouter&) = delete;

  // The input entries of the main loop: one mouse kind with the cursor's
  // game position; keys, text and controller events (kind, text, key code,
  // modifiers, repeat, value).
  void MouseEventDispatch(TMouseKind kind, const TPoint& position);
  void KeyEventHandler(TKeyKind kind, const WString& text, int keyCode, uint16_t modifiers, bool repeat, int value);
  void ControllerAxisEvent(int axis, int value, int instanceId);
  void ControllerButtonDown(const SDL_ControllerButtonEvent& event, int instanceId);
  void ControllerButtonUp(const SDL_ControllerButtonEvent& event, int instanceId);
  // The game's reaction to a click, a hold's release or a wheel step: the
  // modal text's next part while the player may not interact, the dialog
  // choices while they are shown, else (unless the current character's
  // animation blocks) the game's mouse actions, the active command on the
  // object under the cursor and the walk to the clicked point.
  void HandleClick(const TPoint& position, TMouseKind kind);
  // What lies under the cursor at the position becomes the current object
  // (the interfaces under it first, else the scene's object), and the
  // interfaces the cursor left start their InterfaceLeaveAction. The
  // position is kept even while the player may not interact; false then,
  // and nothing else changes.
  bool UpdateHover(const TPoint& position) override;
  // Re-evaluates what lies under the last cursor position; false when that
  // position is not valid.
  bool RefreshHover() override;
  // A game starts: the cursor has been over no position yet.
  void ResetHover();
  // The hovered interfaces are forgotten (without their leave actions).
  void ClearHoverList() override { m_hoverList.clear(); }

  // The cursor's game position of the last mouse kind.
  TPoint* GetCursorPosition() { return &m_cursorPosition; }
  const TPoint& GetCursorGamePosition() const override { return m_cursorPosition; }
  const TPoint& GetLastHoverPosition() const override { return m_lastHoverPosition; }
  const TPoint& GetPendingHoverPosition() const override { return m_pendingHoverPosition; }
  // The next mouse kind the main loop would dispatch is dropped (a scene
  // change that finished); Take returns the request and clears it.
  void DiscardPendingMouseInput() override { m_discardPendingMouse = true; }
  bool TakeDiscardPendingMouseInput() {
    const bool discard = m_discardPendingMouse;
    m_discardPendingMouse = false;
    return discard;
  }

 private:
  TGameControl& m_control;
  TPoint m_cursorPosition;
  TPoint m_lastHoverPosition;
  TPoint m_pendingHoverPosition;
  std::vector<TCorObjRef> m_hoverList;
  bool m_discardPendingMouse = false;
};

// The game control's input; null while there is no game control.
TInputRouter* GetInputRouter();
