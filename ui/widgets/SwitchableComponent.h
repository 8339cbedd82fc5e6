// SwitchableComponent: a place in the tree that stands for one content
// component at a time and can be switched to another. The content is not
// its child: it takes the switchable's place, bounds and parent. Switching,
// and forwarding drawing and events to the content, come with the widgets;
// a left press on a switchable does not move the focus to it.
#pragma once

#include "ui/core/Component.h"

class SwitchableComponent : public Component {
 public:
  // With ownsContent the switchable deletes its contents.
  explicit SwitchableComponent(Component* content = nullptr, bool ownsContent = false);
  // The content loses its parent; an owned content is deleted.
  ~SwitchableComponent() override;

  Component* GetContent() const { return m_content; }
  bool OwnsContent() const { return m_ownsContent; }

 protected:
  Component* m_content;
  bool m_ownsContent;
};
