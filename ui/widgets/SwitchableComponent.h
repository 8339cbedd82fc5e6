// SwitchableComponent ("switchable"): a place in the tree that stands for
// one content component at a time and can be switched to another (the
// developer window's tool panels). The content is not its child: it takes
// the switchable's place, bounds and parent, and the switchable forwards
// drawing, events, layout, restyling, the cursor, hit tests and the
// inspector to it. A switched-away content it owns is deleted at the root's
// next routed event, so code running inside it finishes safely. A left
// press on a switchable does not move the focus to it.
#pragma once

#include "ui/core/Component.h"

class SwitchableComponent : public Component {
 public:
  // With ownsContent the switchable deletes its contents.
  explicit SwitchableComponent(Component* content = nullptr, bool ownsContent = false);
  // The content loses its parent; an owned content is deleted.
  ~SwitchableComponent() override;

  bool HandleEvent(Event* event) override;
  void Draw() override;
  // The content takes the switchable's bounds and parent, then the size.
  void Resize(int width, int height) override;
  // The same, then the content lays itself out.
  void Layout() override;
  void Restyle() override;
  bool DispatchEvent(Event* event) override;
  int32_t QueryCursor(CustomCursor*& picture) override;
  Component* ComponentAt(float x, float y) override;
  void DrawDebug() override;

  // The focus leaves the old content (a focus-lost event through the
  // parent), an owned old content is handed to the root's deferred
  // deletion, and the parent lays out twice.
  void SwitchTo(Component* content);
  Component* GetContent() const { return m_content; }
  bool OwnsContent() const { return m_ownsContent; }

 protected:
  // The content at the switchable's place, under its parent.
  void PlaceContent();

  Component* m_content;
  bool m_ownsContent;
};
