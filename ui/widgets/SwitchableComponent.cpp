// The switchable: its content put in its place, the forwarding, and the
// switch with the old content's deferred end.
#include "ui/widgets/SwitchableComponent.h"

#include "ui/core/BaseContainer.h"
#include "ui/core/EventKinds.h"

SwitchableComponent::SwitchableComponent(Component* content, bool ownsContent)
    : Component("switchable"), m_content(content), m_ownsContent(ownsContent) {}

SwitchableComponent::~SwitchableComponent() {
  if (m_content == nullptr) return;
  m_content->SetParent(nullptr);
  if (m_ownsContent) delete m_content;
}

void SwitchableComponent::PlaceContent() {
  m_content->SetBounds(GetBounds());
  m_content->SetParent(m_parent);
}

bool SwitchableComponent::HandleEvent(Event* event) { return m_content != nullptr && m_content->HandleEvent(event); }

bool SwitchableComponent::DispatchEvent(Event* event) {
  return m_content != nullptr && m_content->DispatchEvent(event);
}

void SwitchableComponent::Draw() {
  if (m_content != nullptr) m_content->Draw();
}

void SwitchableComponent::Resize(int width, int height) {
  if (m_content == nullptr) return;
  PlaceContent();
  m_content->Resize(width, height);
}

void SwitchableComponent::Layout() {
  if (m_content == nullptr) return;
  PlaceContent();
  m_content->Layout();
}

void SwitchableComponent::Restyle() {
  if (m_content != nullptr) m_content->Restyle();
}

int32_t SwitchableComponent::QueryCursor(CustomCursor*& picture) {
  if (m_content == nullptr) return Component::QueryCursor(picture);
  return m_content->QueryCursor(picture);
}

Component* SwitchableComponent::ComponentAt(float x, float y) {
  return m_content != nullptr ? m_content->ComponentAt(x, y) : this;
}

void SwitchableComponent::DrawDebug() {
  if (m_content != nullptr) m_content->DrawDebug();
}

void SwitchableComponent::SwitchTo(Component* content) {
  if (m_parent != nullptr) DispatchNewEvent(m_parent, kEventFocusLost);
  Component* old = m_content;
  m_content = content;
  if (old != nullptr && old != content) {
    if (m_ownsContent) {
      DeleteComponentLater(old);
    }
  }
  if (m_parent != nullptr) {
    m_parent->Layout();
    m_parent->Layout();
  }
}
