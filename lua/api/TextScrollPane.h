// A scrollable text pane that a script made ("Corvantine.TextScrollPane"):
// its drawing, its owner (the button it belongs to; empty for a pane of its
// own, which the frame painter draws) and its mouse handling. The panes come
// with the script's text panes; until then a pane draws nothing, has no
// owner and takes no mouse event.
#pragma once

#include "base/Geometry.h"
#include "data/TCorObjRef.h"

class TextScrollPane {
 public:
  TextScrollPane() = default;
  virtual ~TextScrollPane() = default;
  TextScrollPane(const TextScrollPane&) = delete;
  TextScrollPane& operator=(const TextScrollPane&) = delete;

  void Draw();
  const TCorObjRef& GetOwner() const { return m_owner; }
  // kind: a mouse kind (1 move, 2 to 5 left-button kinds); true when the
  // pane took the event.
  bool HandleMouseEvent(int kind, const TPoint& position);

 protected:
  TCorObjRef m_owner;
};
