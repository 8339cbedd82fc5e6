// The switchable's construction and its content's end.
#include "ui/widgets/SwitchableComponent.h"

SwitchableComponent::SwitchableComponent(Component* content, bool ownsContent)
    : Component("switchable"), m_content(content), m_ownsContent(ownsContent) {}

SwitchableComponent::~SwitchableComponent() {
  if (m_content == nullptr) return;
  m_content->SetParent(nullptr);
  if (m_ownsContent) delete m_content;
}
