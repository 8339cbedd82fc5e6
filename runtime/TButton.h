// The interface button as the action parts reach it. Buttons, their
// pictures and components come with the buttons; until then showing a
// picture does nothing.
#pragma once

class TButton {
 public:
  // Shows the active picture (true) or the inactive one.
  void ShowActiveSprite(bool active);
};
