// The interfaces of the running game: those shown, their arrangement on
// the screen and their drawing.
#pragma once

#include <vector>

class TCorObjRef;
class TGInterface;
class TextScrollPane;

class TWorldInterfaces {
 public:
  // The shown interfaces in the order they were shown (a copy).
  virtual std::vector<TGInterface*> GetShownInterfaces() const = 0;
  // Every interface object of the game (a copy).
  virtual std::vector<TGInterface*> GetInterfaceObjects() const = 0;
  // Positions the shown interfaces and gives interfaces with item slots the
  // current character's items; changed is the interface whose visibility
  // changed (null for none).
  virtual void ArrangeInterfaces(bool visibilityChanged, TGInterface* changed) = 0;
  // The shown interfaces become those of the current character.
  virtual void RefreshShownInterfaces() = 0;
  // Draws the shown interfaces, unless a menu scene hides them.
  virtual void DrawInterfaces() = 0;
  // The first shown interface whose data object is the reference; null.
  virtual TGInterface* FindShownInterface(const TCorObjRef& interfaceRow) const = 0;
  // The shown text scroll panes in the order they were shown (not owned).
  virtual std::vector<TextScrollPane*>& GetTextScrollPanes() = 0;

 protected:
  ~TWorldInterfaces() = default;
};

// Null while no game is running.
TWorldInterfaces* GetWorldInterfaces();
// The running game installs its own (not owned), null takes it out; returns
// the one installed before.
TWorldInterfaces* InstallWorldInterfaces(TWorldInterfaces* interfaces);
// Takes the interface out when it is the one installed.
void UninstallWorldInterfaces(const TWorldInterfaces* interfaces);
