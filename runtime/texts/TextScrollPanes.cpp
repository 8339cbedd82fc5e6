// The shown text scroll panes and their entities.

#include "runtime/texts/TextScrollPanes.h"

#include <algorithm>
#include <vector>

#include "entity/EntityComponents.h"
#include "entity/TEntityRegistry.h"
#include "runtime/TGInterface.h"
#include "ui/widgets/TextScrollPane.h"
#include "world/Serving.h"
#include "world/WorldInterfaces.h"

// Shows and hides scroll panes by keeping two records in step: the list of shown panes and a pane
// pointer on the entities of the owner's button. Showing fills the list first and then the
// entities, while removing clears both by comparing pane pointers. Both calls do nothing unless a
// control serves the scripts.
bool ShowTextScrollPane(TextScrollPane* pane) {
  TWorldInterfaces* control = Served(TServed::Scripts, GetWorldInterfaces);
  if (control == nullptr) return false;
  std::vector<TextScrollPane*>& panes = control->GetTextScrollPanes();
  if (std::find(panes.begin(), panes.end(), pane) != panes.end()) return false;
  panes.push_back(pane);
  // A pane without an owner button is still listed, but no entity gets it.
  if (pane->GetOwner().IsEmpty()) return true;
  TEntityRegistry& registry = GetEntityRegistry();
  for (TGInterface* interface : control->GetInterfaceObjects()) {
    const uint32_t entity = interface->GetButtonEntity(pane->GetOwner());
    if (entity == kNoEntity) continue;
    registry.Emplace<TextScrollPane*>(entity, pane);
    if (!registry.Has<ERenderable>(entity)) registry.AddTag<ERenderable>(entity);
  }
  return true;
}

void RemoveTextScrollPane(TextScrollPane* pane) {
  TWorldInterfaces* control = Served(TServed::Scripts, GetWorldInterfaces);
  if (control == nullptr) return;
  std::vector<TextScrollPane*>& panes = control->GetTextScrollPanes();
  panes.erase(std::remove(panes.begin(), panes.end(), pane), panes.end());
  // Every entity that draws this pane lets it go, wherever its button is now.
  TEntityRegistry& registry = GetEntityRegistry();
  TStorage<TextScrollPane*>* storage = registry.FindStorage<TextScrollPane*>();
  if (storage == nullptr) return;
  // A copy, because Remove takes entries out of the same storage while the loop runs.
  const std::vector<uint32_t> entities = storage->Entities();
  for (uint32_t entity : entities) {
    TextScrollPane** component = registry.TryGet<TextScrollPane*>(entity);
    // An entity may meanwhile hold another pane, which must stay.
    if (component != nullptr && *component == pane) registry.Remove<TextScrollPane*>(entity);
  }
}
