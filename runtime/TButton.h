// The interface button as the action parts and the command state reach it.
// Buttons, their pictures, components and behaviours come with the buttons;
// until then showing a picture does nothing and a button has no behaviour.
#pragma once

#include <vector>

class TButton {
 public:
  // Shows the active picture (true) or the inactive one.
  void ShowActiveSprite(bool active);
  // The script behaviours of the button's components.
  const std::vector<void*>& GetBehaviours() const { return m_behaviours; }

 private:
  std::vector<void*> m_behaviours;
};
